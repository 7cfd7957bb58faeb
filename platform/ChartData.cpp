/*
 * Stores the values, labels, legends and colours of one chart for the code that paints it. Writers
 * work on a current set, point or font target, and the setters fill that place; most readers pass
 * the index themselves. Indices start at 1. A setter aimed outside the range does nothing, and a
 * reader answers with a default.
 */
#include "platform/ChartData.h"

#include <algorithm>

// Clears the data and returns to one set and one point, but leaves the chart type, fonts, titles
// and options as they were.
void ChartData::Reset()
{
    numSets_ = numPoints_ = thisSet_ = thisPoint_ = 1;
    for (auto &row : value_)
        row.fill(0.0);
    for (auto &row : given_)
        row.fill(false);
    x_.fill(0.0);
    xGiven_.fill(false);
    for (QString &t : label_)
        t.clear();
    for (QString &t : setLegend_)
        t.clear();
    for (QString &t : pointLegend_)
        t.clear();
    colour_.fill(0);
    symbol_.fill(0);
    styleAttr_.fill(0);
}

void ChartData::SetNumSets(int n)
{
    // Only the count changes: 0 becomes 1, and values stored beyond a lowered count stay in the
    // arrays.
    numSets_ = std::clamp(n, 1, MaxSets);
}

void ChartData::SetNumPoints(int n)
{
    numPoints_ = std::clamp(n, 1, MaxPoints);
}

void ChartData::SetValue(double v)
{
    if (!InSet(thisSet_) || !InPoint(thisPoint_)) return;
    value_[thisSet_][thisPoint_] = v;
    // The separate flag tells a real 0 from a missing value, as both read as 0.0.
    given_[thisSet_][thisPoint_] = true;
}

void ChartData::SetNoValue()
{
    if (!InSet(thisSet_) || !InPoint(thisPoint_)) return;
    value_[thisSet_][thisPoint_] = 0.0;
    given_[thisSet_][thisPoint_] = false;
}

void ChartData::SetXValue(double x)
{
    if (!InPoint(thisPoint_)) return;
    x_[thisPoint_] = x;
    xGiven_[thisPoint_] = true;
}

double ChartData::XValue() const
{
    return InPoint(thisPoint_) ? x_[thisPoint_] : 0.0;
}

void ChartData::SetLabel(const QString &text)
{
    if (InPoint(thisPoint_)) label_[thisPoint_] = text;
}

void ChartData::SetLegend(const QString &text)
{
    if (InSet(thisSet_)) setLegend_[thisSet_] = text;
    // With a single set the text also becomes the current point's legend, so each point can have
    // its own, while the set keeps the last text given.
    if (numSets_ == 1 && InPoint(thisPoint_)) pointLegend_[thisPoint_] = text;
}

void ChartData::SetColour(int code)
{
    if (InSet(thisSet_)) colour_[thisSet_] = code;
}

void ChartData::SetSymbol(int code)
{
    if (InSet(thisSet_)) symbol_[thisSet_] = code;
}

void ChartData::SetStyle(int code)
{
    if (InSet(thisSet_)) styleAttr_[thisSet_] = code;
}

void ChartData::ResetPointData(int kind)
{
    if (kind == ChartLabels) {
        for (QString &t : label_)
            t.clear();
    } else if (kind == ChartXValues) {
        x_.fill(0.0);
        xGiven_.fill(false);
    }
}

void ChartData::SetType(int t)
{
    // Codes other than 1, 3 and 6 select no chart: 2, for example, gives None.
    switch (t) {
    case 1:
        type_ = ChartType::Bars;
        break;
    case 3:
        type_ = ChartType::Compare;
        break;
    case 6:
        type_ = ChartType::XY;
        break;
    default:
        type_ = ChartType::None;
        break;
    }
}

void ChartData::SetFontSize(int size)
{
    if (fontTarget_ >= 1 && fontTarget_ <= FontTargets) fontSize_[fontTarget_] = size;
}

void ChartData::SetFontStyle(int style)
{
    if (fontTarget_ >= 1 && fontTarget_ <= FontTargets) fontStyle_[fontTarget_] = style;
}

int ChartData::FontSize(int target) const
{
    // An unknown target reads as 100, while SetFontSize ignores it.
    return target >= 1 && target <= FontTargets ? fontSize_[target] : 100;
}

int ChartData::FontStyle(int target) const
{
    return target >= 1 && target <= FontTargets ? fontStyle_[target] : 0;
}

bool ChartData::HasValue(int set, int point) const
{
    return InSet(set) && InPoint(point) && given_[set][point];
}

double ChartData::Value(int set, int point) const
{
    return InSet(set) && InPoint(point) ? value_[set][point] : 0.0;
}

bool ChartData::HasXValue(int point) const
{
    return InPoint(point) && xGiven_[point];
}

double ChartData::XValueAt(int point) const
{
    return InPoint(point) ? x_[point] : 0.0;
}

QString ChartData::Label(int point) const
{
    return InPoint(point) ? label_[point] : QString();
}

QString ChartData::SetLegendText(int set) const
{
    return InSet(set) ? setLegend_[set] : QString();
}

QString ChartData::PointLegend(int point) const
{
    return InPoint(point) ? pointLegend_[point] : QString();
}

int ChartData::Colour(int set) const
{
    return InSet(set) ? colour_[set] : 0;
}

int ChartData::Symbol(int set) const
{
    return InSet(set) ? symbol_[set] : 0;
}

bool ChartData::AnyXValue() const
{
    // Only points within the present count are looked at; X values left beyond it do not matter.
    for (int p = 1; p <= numPoints_; ++p)
        if (xGiven_[p]) return true;
    return false;
}

// True when the two charts can differ only in their values and in which values are given. A new
// field that affects the picture has to join this comparison, or a change to it goes unnoticed.
bool ChartData::SameButValues(const ChartData &o) const
{
    // The current set, point and font target only say where the next write goes.
    return type_ == o.type_ && style_ == o.style_ && numSets_ == o.numSets_ && numPoints_ == o.numPoints_ &&
           x_ == o.x_ && xGiven_ == o.xGiven_ && label_ == o.label_ && setLegend_ == o.setLegend_ &&
           pointLegend_ == o.pointLegend_ && colour_ == o.colour_ && symbol_ == o.symbol_ &&
           styleAttr_ == o.styleAttr_ && fontSize_ == o.fontSize_ && fontStyle_ == o.fontStyle_ && title == o.title &&
           xTitle == o.xTitle && yTitle == o.yTitle && freeText == o.freeText && colourSwitch == o.colourSwitch &&
           startOption == o.startOption;
}
