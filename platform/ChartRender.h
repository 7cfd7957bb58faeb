#pragma once
// Paints a chart control's data on any painter: the screen widget, a clipboard image, a printer page.
// Axes scale themselves to the data with round tick steps; points never given a value are not drawn.
#include "platform/ChartData.h"

#include <QColor>
#include <QRectF>
#include <QRegion>
#include <array>

class QPainter;

// Base text size of the chart in points, before the font targets' percentages.
constexpr double ChartBasePointSize = 8.0;
// Below this no chart text shrinks, however small the window.
constexpr double ChartMinPointSize = 7.0;

// Where a chart's values went when it was painted: what a change of values alone has to repaint.
struct ChartPlacement {
    bool valid = false;                               // a frame was drawn and the values mapped into it
    QRectF plot;                                      // the frame
    double yLo = 0, yHi = 0;                          // the value scale
    std::array<double, ChartData::MaxPoints + 1> x{}; // the horizontal position of each point, device units
    double reach = 0; // how far a point's marker, line or bar reaches either side of its position
};

// `visible`, when not empty, is the part of the area that needs painting (the rest keeps what it shows): points
// and bars wholly outside it are left out. What is drawn inside it is the same as in a whole painting.
ChartPlacement PaintChart(QPainter &p, const QRectF &area, const ChartData &c, const QRegion &visible = QRegion());

// The part of `area` that shows other pixels when `after` is painted in place of `before`, which was painted as
// `placed`: empty when they draw alike, the strips around the points whose values changed when nothing else did and
// the value scale stayed, otherwise the whole area.
QRegion ChartChangedRegion(const ChartData &before, const ChartData &after, const ChartPlacement &placed,
                           const QRect &area);

// A round step (1, 2 or 5 times a power of ten) that divides span into about `parts` intervals.
double NiceStep(double span, int parts);
// The colour of a chart colour code 0..15; other codes give an invalid colour.
QColor ChartColourCode(int code);
