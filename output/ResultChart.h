#pragma once
// The result chart as plain functions of the data set: what the Chart window writes into its chart control.
// They never write the data set.
#include <QString>

class ChartData;

// Rebuilds the chart from the results (the window's Redraw without the repaint). Returns true when the chart
// holds a plot that the window should fit and repaint, false when it was left empty.
bool BuildResultChart(ChartData &c);
// The comparison chart of the Layer Calculation window: "Measured" and "Calculated" per element line, all 0.
void BuildCompareChart(ChartData &c);
// Fills the comparison chart with the measured and newest calculated ratios of experiment SelExp. Stops at the
// first ratio that cannot be formed (a base result not above 0, a ratio that is not finite) and returns false:
// the points written so far stay.
bool FillCompareChart(ChartData &c);

// The chart's text size for a window width in twips, in percent of the control's base size.
int ChartFontSize(int widthTwips);
// Title & " (" & length unit & ")", e.g. "Thickness (nm)".
QString UnitTitle(const QString &title);
