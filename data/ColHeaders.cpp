#include "data/ColHeaders.h"
#include "data/DataSet.h"
#include <algorithm>
#include <cmath>

namespace {
enum Style : int16_t { SymbolOnly = 1, SymbolState = 2, SymbolLineState = 3, OxideFormula = 4 };

QString OxideTitle(int i)
{
    const DataSet &d = DS();
    const int o = d.CalcOxNum(i);
    const int v = d.CalcValence(i);
    const QString sym = d.CalcSym(i).trimmed();
    // Without a known valence and oxygen number the quantification keeps the column on the element basis: the
    // title names the element, not an oxide the values are not about.
    if (o <= 0 || v <= 0) {
        if (sym == QLatin1String("O")) return (sym + QLatin1Char(' ') + d.CalcChemState(i).trimmed()).trimmed();
        return sym;
    }
    int m = static_cast<int>(std::nearbyint(2.0 * o / v)); // halves to even
    if (m == 0) m = 1;
    QString t = sym;
    if (m > 1) t += QString::number(m);
    t += QLatin1Char('O');
    if (o > 1) t += QString::number(o);
    return t;
}
} // namespace

namespace {
// The style of the Composition window's headers for the current result type and calculation.
int16_t ResultStyle()
{
    const DataSet &d = DS();
    const bool oxideType = d.ResType == 2 || d.ResType == 3 || d.ResType == 6 || d.ResType == 7;
    if (oxideType && d.OxideOK) return OxideFormula;
    if (d.MergeStates) return SymbolOnly;
    if (d.Settings(Set::Multiline) != MlNone) return SymbolState;
    return d.MultiLineMode ? SymbolLineState : SymbolState;
}

QString ResultLabel(int i, int16_t style)
{
    const DataSet &d = DS();
    QString t = d.CalcSym(i).trimmed();
    if (style == OxideFormula) {
        t = OxideTitle(i);
    } else if (style == SymbolLineState || style == SymbolState) {
        if (style == SymbolLineState) t += d.LineName(i).trimmed();
        t = (t + QLatin1Char(' ') + d.CalcChemState(i).trimmed()).trimmed();
    }
    return t;
}

// The header of element line i in the tables of lines.
QString LineLabel(int i, int16_t style)
{
    const DataSet &d = DS();
    QString t = d.ElemSym(i).trimmed();
    if (style == SymbolLineState) t += d.LineName(i).trimmed();
    return (t + QLatin1Char(' ') + d.ChemState(i).trimmed()).trimmed();
}
} // namespace

void SetColLabels(int16_t kind)
{
    DataSet &d = DS();
    if (kind < 1 || kind > 3) return;
    // Lines are named with their line where one element has several lines: found from the element table itself,
    // so that a table shows the same headers whichever calculation ran last.
    bool multi = false;
    for (int a = 1; a <= d.NumElem && !multi; ++a)
        for (int b = a + 1; b <= d.NumElem && !multi; ++b)
            multi =
                d.ElemSym(a).trimmed() == d.ElemSym(b).trimmed() && d.LineName(a).trimmed() != d.LineName(b).trimmed();
    const int16_t plain = multi ? SymbolLineState : SymbolState;
    MakeColLabels(kind, kind == 3 ? ResultStyle() : plain);
    // Lines without a result column (no calculation formed one for this data set) are named as the lines of the
    // data set, never as the results of a data set before.
    if (kind == 3)
        for (int i = std::max<int>(d.NumElemCalc, 0) + 1; i <= d.NumElem; ++i)
            d.ElemHeader(i) = LineLabel(i, plain);
}

QString ResultColLabel(int k)
{
    return ResultLabel(k, ResultStyle());
}

void MakeColLabels(int16_t kind, int16_t style)
{
    DataSet &d = DS();
    if (kind == 1 || kind == 2) {
        for (int i = 1; i <= d.NumElem; ++i)
            d.ElemHeader(i) = LineLabel(i, style);
    } else if (kind == 3) {
        for (int i = 1; i <= d.NumElemCalc; ++i)
            d.ElemHeader(i) = ResultLabel(i, style);
    }
}
