#include "output/ResultChart.h"

#include "data/ColHeaders.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/Lists.h"
#include "data/SystemProc.h"
#include "engine/StructMod.h"
#include "platform/ChartData.h"

#include <cmath>
#include <functional>

namespace {

using Values = std::function<float(int row, int col)>;

int ModelCodeOf(const DataSet &d)
{
    return d.Settings(Set::Model);
}

// Label set on the X axis; a value outside 1..8 (a damaged file or workspace) counts as the sequence number.
int ChartAxisOf(const DataSet &d)
{
    return d.ChartAxis >= 1 && d.ChartAxis <= MaxLabels ? d.ChartAxis : 1;
}

QString ColumnLegend(const DataSet &d, int i)
{
    if (ModelCodeOf(d) == ModHomogen) return ResultColLabel(i);
    return i >= 0 && i <= MaxLayers ? d.LayerName(i).trimmed() : QString();
}

QString YTitle(const DataSet &d)
{
    if (ModelCodeOf(d) == ModHomogen) return ListItem(d.ResType + 1, ResStr(ResResultTypes));
    return UnitTitle(QStringLiteral("Thickness"));
}

bool Plottable(float v)
{
    return std::isfinite(v) && v > 0;
}

// The empty marker, or no number at all: nothing was measured or computed there.
bool EmptyValue(float v)
{
    return v == -1.0f || !std::isfinite(v);
}

// Label text to number on a copy, so that the stored label keeps its text and decimal mark.
float LabelNumber(const QString &label)
{
    QString copy = label;
    bool bad = false;
    return ValSng(copy, bad);
}

void SetXAxis(ChartData &c, const DataSet &d, int nPoints)
{
    const int axis = ChartAxisOf(d);
    const bool numeric = axis == 3 || axis == 4 || axis == 5 || axis == 8;
    double maxAbs = 0;
    int maxPoint = 1;
    int p = 0;
    for (int x = 1; x <= nPoints; ++x) {
        if (d.ExpOmit(x)) continue;
        c.SetThisPoint(++p);
        if (axis == 1) {
            c.SetLabel(QLatin1Char(' ') + QString::number(x));
        } else if (!numeric) {
            c.SetLabel(d.ExpLabel(x, axis).trimmed());
        } else {
            float v = LabelNumber(d.ExpLabel(x, axis).str());
            if (axis == 3 && d.DepthColOn) v = v * d.SetSingles(Single::SputterRate);
            c.SetXValue(v);
            if (std::fabs(c.XValue()) > maxAbs) {
                maxAbs = std::fabs(c.XValue());
                maxPoint = p;
            }
        }
    }
    if (numeric && p > 0) {
        // The largest distance from 0 is pulled in a little, so that the scale keeps that point inside.
        c.SetThisPoint(maxPoint);
        c.SetXValue(static_cast<float>(c.XValue()) * 0.9999f);
    }

    QString title = d.LabelName(axis).trimmed();
    if (axis >= 3 && axis <= 5) {
        if (axis == 3 && d.DepthColOn)
            title = UnitTitle(QStringLiteral("Depth"));
        else
            title += QStringLiteral(" (") + d.UnitLabel(axis - 2).trimmed() + QLatin1Char(')');
    }
    c.xTitle = title;
}

bool PlotSeries(ChartData &c, const DataSet &d, const Values &values, int nSets, int nPoints)
{
    if (nSets < 1) return true;
    const bool homogen = ModelCodeOf(d) == ModHomogen;
    c.SetType(6);
    c.SetStyleCode(5);
    c.SetNumSets(nSets);
    c.SetNumPoints(nPoints);
    int s = 0;
    for (int i = 1; i <= nSets && i <= MaxElem; ++i) {
        if (!d.ChartShow(i)) continue;
        // Layer columns are no element columns: the element flags would hide a layer by its number.
        if (homogen && (d.OmitElem(i) || d.IsOxygen(i))) continue;
        c.SetThisSet(++s);
        int p = 0;
        for (int x = 1; x <= nPoints; ++x) {
            if (d.ExpOmit(x)) continue;
            c.SetThisPoint(++p);
            const float v = values(x, i);
            // An empty value is a gap in the curve; 0 and negative results stay visible just above the axis.
            if (EmptyValue(v))
                c.SetNoValue();
            else
                c.SetValue(Plottable(v) ? v : 0.0001f);
        }
        c.SetNumPoints(std::max(p, 2));
        c.SetLegend(ColumnLegend(d, i));
        c.SetSymbol(((i - 1) % 4 + 1) * 2 + 1);
        c.SetStyle(2);
    }
    if (s == 0) {
        c.SetType(0);
        return false;
    }
    c.SetNumSets(s);
    c.SetThisSet(1);
    c.ResetPointData(ChartLabels);
    c.ResetPointData(ChartXValues);
    SetXAxis(c, d, nPoints);
    c.yTitle = YTitle(d);
    return true;
}

void PlotSingle(ChartData &c, const DataSet &d, const Values &values, int n)
{
    c.SetType(1);
    c.SetStyleCode(1);
    c.SetNumSets(1);
    c.SetNumPoints(n);
    for (int i = 1; i <= n && i <= MaxElem; ++i) {
        c.SetThisPoint(i);
        c.SetStyle(0);
        const float v = values(1, i);
        c.SetValue(d.OmitElem(i) || !Plottable(v) || !d.ChartShow(i) ? 0.0 : v);
        c.SetLegend(ColumnLegend(d, i));
    }
    c.ResetPointData(ChartLabels);
    c.xTitle.clear();
    c.yTitle = YTitle(d);
}

// Whether the columns hold a value in any experiment row, shown or omitted. Results without any (a model the
// checks refuse, every row faulted) are no result: the chart shows none rather than empty axes.
bool AnyValue(const Values &values, int nCols, int nRows)
{
    for (int i = 1; i <= nCols && i <= MaxElem; ++i)
        for (int x = 1; x <= nRows; ++x)
            if (!EmptyValue(values(x, i))) return true;
    return false;
}

} // namespace

QString UnitTitle(const QString &title)
{
    return title + QStringLiteral(" (") + ListItem(DS().Settings(Set::LengthUnit) + 1, ResStr(ResLengthUnits)) +
           QLatin1Char(')');
}

int ChartFontSize(int widthTwips)
{
    return static_cast<int>(std::floor(widthTwips * 0.0033)) + 90;
}

bool BuildResultChart(ChartData &c)
{
    const DataSet &d = DS();
    if (d.NumElemCalc <= 1) {
        c.SetType(0);
        return false;
    }
    c.Reset();
    const Values result = [&d](int x, int k) { return d.Result(x, k); };
    // A layer without a name is no layer of the model: no thickness for it.
    const Values thick = [&d](int x, int j) { return j <= MaxLayers && !UnnamedLayer(j) ? d.ThickRes(x, j) : -1.0f; };
    const int model = ModelCodeOf(d);
    // The oxide thickness is result column 1; the other structure models plot their layers.
    const Values &values = model == ModHomogen || model == ModOxide ? result : thick;
    const int columns = model == ModHomogen ? d.NumElemCalc : model == ModOxide ? 1 : d.NumLayers;
    if (d.NumExper >= 2) {
        if (!AnyValue(values, columns, d.NumExper)) {
            c.SetType(0);
            return false;
        }
        return PlotSeries(c, d, values, columns, d.NumExper);
    }
    if ((model == ModHomogen || (model != ModOxide && d.NumLayers > 1)) && AnyValue(values, columns, 1)) {
        PlotSingle(c, d, values, columns);
        return true;
    }
    c.SetType(0);
    return false;
}

void BuildCompareChart(ChartData &c)
{
    const DataSet &d = DS();
    c.colourSwitch[0] = 1;
    c.SetType(3);
    c.SetStyleCode(0);
    c.startOption[0] = 1;
    c.yTitle = QStringLiteral("Relative intensity");
    c.xTitle.clear();
    c.SetNumSets(2);
    c.SetNumPoints(d.NumElem);
    c.SetThisSet(1);
    c.ResetPointData(ChartLabels);
    c.ResetPointData(ChartXValues);
    c.SetColour(9);
    c.SetStyle(0);
    c.SetLegend(QStringLiteral("Measured"));
    c.SetThisSet(2);
    c.SetColour(12);
    c.SetStyle(0);
    c.SetLegend(QStringLiteral("Calculated"));
    for (int e = 1; e <= d.NumElem; ++e) {
        c.SetThisPoint(e);
        c.SetThisSet(1);
        c.SetLabel(QStringLiteral("  ") + d.ElemSym(e).trimmed() + QLatin1Char(' ') + d.ChemState(e).trimmed());
        c.SetValue(0);
        c.SetThisSet(2);
        c.SetValue(0);
    }
}

bool FillCompareChart(ChartData &c)
{
    const DataSet &d = DS();
    const int x = d.SelExp >= 1 && d.SelExp <= MaxExp ? d.SelExp : 1;
    const int base = d.BaseElem >= 1 && d.BaseElem <= MaxElem ? d.BaseElem : 1;
    for (int e = 1; e <= d.NumElem; ++e) {
        c.SetThisPoint(e);
        c.SetThisSet(1);
        const float r = d.Result(x, e);
        if (r > 0) {
            const float b = d.Result(x, base);
            // A base without a value above 0 or a ratio beyond the number range ends the update, as a trapped
            // error would: the points written so far stay.
            if (!(b > 0)) return false;
            const double ratio = static_cast<double>(r) / b;
            if (!std::isfinite(ratio)) return false;
            c.SetValue(ratio);
        } else {
            c.SetValue(0);
        }
        c.SetThisSet(2);
        const double calc = ModelWorkState().HistRatio(1, e);
        if (!std::isfinite(calc)) return false;
        c.SetValue(calc);
    }
    return true;
}
