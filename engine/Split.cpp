/*
 * Moves intensity between two lines of one experiment and measures how far its results lie from
 * those of a reference experiment. SplitCheck must accept a move before SplitApply carries it out,
 * because SplitApply tests nothing itself. SplitQSum reads the result table, not the intensities,
 * so a move shows there only after the results have been recomputed. The remaining functions
 * choose step sizes and format numbers.
 */
#include "engine/Split.h"

#include "data/DataSet.h"
#include "platform/core/Locale.h"
#include "platform/core/NumFormat.h"

#include <algorithm>
#include <cmath>

// A largest intensity of 25000 lies in decade 4 and gives step 100, two decades lower. Without a
// positive finite maximum the step is 0.
float SplitDefaultStep()
{
    const DataSet &d = DS();
    const int nExp = std::clamp<int>(d.NumExper, 0, MaxExp);
    const int nElem = std::clamp<int>(d.NumElem, 0, MaxElem);
    float m = d.Intensity(1, 1);
    for (int x = 1; x <= nExp; ++x)
        for (int e = 1; e <= nElem; ++e)
            m = std::max(m, d.Intensity(x, e));
    if (!(m > 0) || !std::isfinite(m)) return 0;
    // The decade from the natural logarithm and a rounded ln 10: 1000 lands in decade 3, 999 in decade 2.
    const double decade = std::floor(std::log(static_cast<double>(m)) / 2.302585);
    const auto step = static_cast<float>(std::pow(10.0, decade - 2));
    return step > 0 ? step : 1;
}

void SplitValidateChoice(int16_t &exp, int16_t &first, int16_t &second)
{
    const DataSet &d = DS();
    if (exp < 1 || exp > std::max<int>(d.NumExper, 1)) exp = 1;
    const int nElem = std::max<int>(d.NumElem, 2);
    const auto outside = [nElem](int e) { return e < 1 || e > nElem; };
    // One line out of range resets both, so 3 and 99 become 1 and 2.
    if (outside(first) || outside(second)) {
        first = 1;
        second = 2;
    }
}

// Normally the lines must share symbol and line name and differ in chemical state. With free set,
// one difference among the three is enough, so a line is never paired with itself.
bool SplitPairAccepted(int a, int b, bool free)
{
    const DataSet &d = DS();
    if (a < 1 || b < 1 || a > MaxElem || b > MaxElem) return false;
    // The stored fixed-width texts are compared as they are.
    const bool sym = d.ElemSym(a) == d.ElemSym(b);
    const bool line = d.LineName(a) == d.LineName(b);
    const bool state = d.ChemState(a) == d.ChemState(b);
    if (sym && line && !state) return true;
    return free && !(sym && line && state);
}

float SplitAmount(int button, float step)
{
    switch (button) {
    case 0:
        return step;
    case 1:
        return 10 * step;
    case 2:
        return -step;
    case 3:
        return -10 * step;
    default:
        return 0;
    }
}

// The sign gives the direction: 50 needs at least 50 on line a, -50 at least 50 on line b. An
// empty line (-1) can't give anything.
bool SplitAmountAccepted(int x, int a, int b, float amount)
{
    const DataSet &d = DS();
    if (amount == 0 || !std::isfinite(amount)) return false;
    if (amount > 0) return d.Intensity(x, a) >= amount;
    return d.Intensity(x, b) >= std::fabs(amount);
}

// The pair test comes first because it also confines a and b to the table before their intensities
// are read.
SplitRefusal SplitCheck(int x, int a, int b, bool free, float amount)
{
    if (!SplitPairAccepted(a, b, free)) return SplitRefusal::Pair;
    if (x < 1 || x > MaxExp || !SplitAmountAccepted(x, a, b, amount)) return SplitRefusal::Amount;
    return SplitRefusal::None;
}

void SplitApply(int x, int a, int b, float amount)
{
    DataSet &d = DS();
    float &from = d.Intensity(x, a);
    float &to = d.Intensity(x, b);
    // The empty marker counts as 0; otherwise a receiving line would end up 1 short.
    if (from == -1) from = 0;
    if (to == -1) to = 0;
    from -= amount;
    to += amount;
}

float SplitQSum(int ref, int x)
{
    const DataSet &d = DS();
    if (ref < 1 || ref > MaxExp || x < 1 || x > MaxExp) return 0;
    const auto value = [](float r) { return r == -1 ? 0.0f : r; };
    float q = 0;
    for (int k = 1; k <= std::clamp<int>(d.NumElemCalc, 0, MaxElem); ++k) {
        if (d.OmitElem(k)) continue;
        const float diff = value(d.Result(ref, k)) - value(d.Result(x, k));
        q += diff * diff;
    }
    return q;
}

float SplitRoundQ(float q)
{
    return static_cast<float>(std::nearbyint(static_cast<double>(q) * 1e4) / 1e4);
}

// Returns 1 when the sum fell, 0 when it rose and -1 when there is nothing to compare or no change
// at four decimals: after 0.5, 0.50003 gives -1 and 0.4 gives 1.
int SplitQTrend(float prevRounded, float q)
{
    if (prevRounded == NoPrevQSum || SplitRoundQ(q) == prevRounded) return -1;
    return prevRounded > q ? 1 : 0;
}

float SplitStepDown(float step)
{
    return std::max(step / 100, 1.0f);
}

// With default 10, step 10 grows to 1000, but 1000 stays because 100000 would pass the limit of
// 1000.
float SplitStepUp(float step, float defaultStep)
{
    const float up = std::max(step * 100, 1.0f);
    return up > 100 * defaultStep ? step : up;
}

QString SplitIntensityText(float v)
{
    if (v == -1) return QString();
    return FormatNum(v, v <= 9999999 ? QStringLiteral("#######0") : QStringLiteral("0.000e+00"));
}

QString SplitQSumText(float q)
{
    const float a = std::fabs(q);
    return FormatNum(q, a >= 0.001f && a <= 1000 ? QStringLiteral("#####0.0000") : QStringLiteral("0.0000e+00"));
}

QString SplitStepText(float step)
{
    // Seven significant digits are what the single-precision step holds.
    QString t = QString::number(static_cast<double>(step), 'g', 7);
    t.replace(QLatin1Char('.'), DecSep);
    return t;
}
