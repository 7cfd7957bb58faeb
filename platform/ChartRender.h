#pragma once
// Paints a chart control's data on any painter: the screen widget, a clipboard image, a printer page.
// Axes scale themselves to the data with round tick steps; points never given a value are not drawn.
#include <QColor>
#include <QRectF>

class QPainter;
class ChartData;

// Base text size of the chart in points, before the font targets' percentages.
constexpr double ChartBasePointSize = 8.0;
// Below this no chart text shrinks, however small the window.
constexpr double ChartMinPointSize = 7.0;

void PaintChart(QPainter &p, const QRectF &area, const ChartData &c);

// A round step (1, 2 or 5 times a power of ten) that divides span into about `parts` intervals.
double NiceStep(double span, int parts);
// The colour of a chart colour code 0..15; other codes give an invalid colour.
QColor ChartColourCode(int code);
