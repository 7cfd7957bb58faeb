/*
 * Builds the text grid of the applied-corrections viewer from the values stored in the data set,
 * and brings those values up to date when they are due. BuildApplCorrTable only reads the data
 * set: it sizes the grid, fills it with blanks, then writes headers and formatted numbers for the
 * kind asked. UpdateAppliedCorrections therefore has to run first after a change, or the grid
 * shows the old numbers.
 */
#include "engine/ApplCorr.h"

#include "data/DataSet.h"
#include "data/Lists.h"
#include "engine/HomogenMod.h"
#include "engine/ParamStore.h"
#include "platform/core/NumFormat.h"

#include <algorithm>
#include <cmath>

QString AutoNumFormat(int digits, std::span<const float> values)
{
    // ln 10 as a single: an exact power of ten from 10 upward lands one decade low (10 gives 0).
    constexpr double Ln10 = 2.3025851249694824;
    // These bounds cancel out: with no positive finite value the sum stays 0, so the middle decade
    // is 0 and 3 digits give three decimals.
    int lo = 38, hi = -38;
    for (float v : values) {
        if (!(v > 0.0f) || !std::isfinite(v)) continue;
        const int decade = static_cast<int>(std::floor(std::log(static_cast<double>(v)) / Ln10));
        lo = std::min(lo, decade);
        hi = std::max(hi, decade);
    }
    // Floor on a real quotient rounds down below zero too: decades -1 and -2 give -2, where
    // integer division would give -1.
    const int middle = static_cast<int>(std::floor((hi + lo) / 2.0));
    const int low = std::max(2 - digits, -3);
    const int high = std::min(digits + 2, 6);
    // With 3 digits the fixed pattern covers decades -1 to 5. Values 20 and 300 have decades 1 and
    // 2, middle 1, hence two decimals; 0.02 and 0.05 give -2 and turn scientific.
    if (low <= middle && middle <= high) {
        const int k = std::max(digits - middle, 1);
        return QStringLiteral("#####0.") + QString(k, QLatin1Char('0')) + QStringLiteral(";\\ ");
    }
    const int k = std::max(digits - 1, 1);
    return QStringLiteral("0.") + QString(k, QLatin1Char('0')) + QStringLiteral("e+00;\\ ");
}

namespace {
// The part after the semicolon blanks negative numbers, so a line whose angular correction is the
// marker -1 shows no number.
const QString Three = QStringLiteral("########0.000;\\ ");
const QString Two = QStringLiteral("#####0.00;\\ ");
const QString One = QStringLiteral("#####0.0;\\ ");

QString LineLabel(int e)
{
    const DataSet &d = DS();
    return d.ElemSym(e).trimmed() + QLatin1Char(' ') + QString(d.LineName(e));
}

float ContamParameter(int x)
{
    const DataSet &d = DS();
    switch (d.Settings(Set::Contam)) {
    case 2: // Tarvo
        return d.ContThick(x) * 30.0f;
    case 3: // Explicit
        return d.ContamF(x);
    default:
        return d.ContThick(x);
    }
}
} // namespace

ApplCorrTable BuildApplCorrTable(int kind)
{
    const DataSet &d = DS();
    ApplCorrTable t;
    t.caption = QStringLiteral("Applied ");
    static const char *const Words[] = {"", "Cross Section", "Transmission", "Angular", "IMFP", "Contamination"};
    // Leaves before Words is indexed out of range; the caller gets valid = false and a grid of 0
    // rows.
    if (kind < 1 || kind > 5) return t;
    t.valid = true;
    t.caption += QLatin1String(Words[kind]);
    const int nElem = std::clamp<int>(d.NumElem, 0, MaxElem);
    const int nExp = std::clamp<int>(d.NumExper, 0, MaxExp);
    const bool perLine = kind <= 2;
    t.rows = perLine ? MaxElem + 1 : MaxExp + 1;
    // Contamination needs one more column because its parameter takes column 1 and shifts the
    // lines right: 5 lines give 7 columns, against 6 for angular or IMFP.
    t.cols = perLine ? 4 : kind == CorrContam ? nElem + 2 : nElem + 1;
    t.cells.assign(t.rows, QStringList());
    // Each row gets its full width here, since the code below assigns cells by index and never
    // appends.
    for (QStringList &row : t.cells)
        for (int c = 0; c < t.cols; ++c)
            row.append(QString());
    for (int r = 1; r < t.rows; ++r)
        t.cells[r][0] = QString::number(r);
    auto put = [&t](int r, int c, double v, const QString &pattern) { t.cells[r][c] = FormatNum(v, pattern); };

    if (perLine) {
        t.cells[0][1] = QStringLiteral("Element");
        for (int e = 1; e <= nElem; ++e)
            t.cells[e][1] = LineLabel(e);
    }
    switch (kind) {
    case CorrCross: {
        const int set = d.Settings(Set::CrossSection);
        t.cells[0][2] =
            set != 0 && set != d.CSExplicit ? ListItem(set + 1, ResStr(1101)) : QStringLiteral("User defined");
        t.cells[0][3] = QStringLiteral("Corrected");
        for (int e = 1; e <= nElem; ++e) {
            put(e, 2, d.CrossSec(e), Three);
            put(e, 3, d.SigmaEff(e), Three);
        }
        break;
    }
    case CorrTrans: {
        t.cells[0][2] = QStringLiteral("K. E.");
        t.cells[0][3] = QStringLiteral("Transmission");
        std::vector<float> values;
        for (int e = 1; e <= nElem; ++e)
            values.push_back(d.Transm(e));
        // One pattern serves the whole column, chosen from the decades of all transmissions
        // together.
        const QString pattern = AutoNumFormat(3, values);
        for (int e = 1; e <= nElem; ++e) {
            put(e, 2, static_cast<double>(d.ExcEnergy) - d.BE(e), One);
            put(e, 3, d.Transm(e), pattern);
        }
        break;
    }
    case CorrAngular:
    case CorrIMFP:
        for (int e = 1; e <= nElem; ++e) {
            t.cells[0][e] = LineLabel(e);
            for (int x = 1; x <= nExp; ++x)
                put(x, e, kind == CorrAngular ? d.AsymCorr(x, e) : d.IMFPUsed(x, e), kind == CorrAngular ? Three : Two);
        }
        break;
    case CorrContam:
        t.cells[0][1] = QStringLiteral("C factor");
        for (int x = 1; x <= nExp; ++x)
            put(x, 1, ContamParameter(x), Two);
        for (int e = 1; e <= nElem; ++e) {
            t.cells[0][e + 1] = LineLabel(e);
            for (int x = 1; x <= nExp; ++x)
                put(x, e + 1, d.ContCorr(x, e), Three);
        }
        break;
    default:
        break;
    }
    return t;
}

Notices UpdateAppliedCorrections()
{
    DataSet &d = DS();
    if (!d.NeedCalc || d.NumElem < 1) return {};
    if (d.Settings(Set::Model) == ModHomogen) return ResultsNotices(CalcResults(d.ResType));
    return ApplyCorrections();
}
