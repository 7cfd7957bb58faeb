/*
 * Fills the angular correction of each experiment and line from the line's asymmetry value and the
 * source angle, and averages the atomic weight per experiment. CalcAsymmetry computes the undamped
 * factors first; method 2 then calls CalcMeanAtW and overwrites them with damped ones. Both work
 * on the shared data set and return the arithmetic fault found, if there is one.
 */
#include "engine/Asymmetry.h"
#include "data/DataSet.h"
#include "engine/Contamination.h"
#include "engine/FpCheck.h"
#include <cmath>

namespace {
constexpr double Pi = 3.14159265358979;
}

CalcError CalcAsymmetry(int16_t method)
{
    DataSet &d = DS();
    if (method < 0 || method > 2) return {};
    FpScope fp;
    // K = -P2(cos a) / 2: 0 at the magic angle, where beta drops out
    const double a = d.SetSingles(Single::SourceAngle) * Pi / 180.0;
    // At 90 degrees the cosine is 0 and k is 0.25; at 0 degrees k is -0.5.
    const float k = static_cast<float>(-(1.5 * std::cos(a) * std::cos(a) - 0.5) / 2.0);
    if (method == 0) {
        for (int x = 1; x <= MaxExp; ++x)
            for (int e = 1; e <= d.NumElem; ++e)
                d.AsymCorr(x, e) = 1.0f;
        return {};
    }
    // An asymmetry of -2 or less counts as not given and stores -1, which the damping pass leaves
    // in place.
    for (int e = 1; e <= d.NumElem; ++e)
        d.AsymCorr(1, e) = d.Asym(e) > -2.0f ? static_cast<float>((1.0f + k * d.Asym(e)) / (4.0 * Pi)) : -1.0f;
    for (int x = 2; x <= d.NumExper; ++x)
        for (int e = 1; e <= d.NumElem; ++e)
            d.AsymCorr(x, e) = d.AsymCorr(1, e);
    if (CalcError err = fp.check()) return err;
    if (method != 2) return {};

    if (CalcError err = CalcMeanAtW()) return err;
    FpScope fpEbel;
    for (int x = 1; x <= d.NumExper; ++x) {
        // Ebel's damping of beta by elastic scattering, stronger in heavier matrices
        const float f = static_cast<float>(1.0205 * std::exp(-0.0093356 * d.MeanAtW(x)));
        for (int e = 1; e <= d.NumElem; ++e)
            if (d.Asym(e) > -2.0f) d.AsymCorr(x, e) = static_cast<float>((1.0f + k * d.Asym(e) * f) / (4.0 * Pi));
    }
    return fpEbel.check();
}

CalcError CalcMeanAtW()
{
    DataSet &d = DS();
    const int16_t carbon = d.Settings(Set::Contam) != ContamNone ? FindCarbon(2) : 0;
    FpScope fp;
    for (int x = 1; x <= d.NumExper; ++x) {
        const int left = d.ExpClass(x) == 3 ? 0 : carbon; // a polymer's carbon is its own
        float w = 0, s = 0;
        for (int k = 1; k <= d.NumElemCalc; ++k) {
            // An index of 0 in left excludes nothing, as k starts at 1; a result of -1 is no
            // amount and must not enter the sums.
            if (k == left || d.Result(x, k) == -1.0f) continue;
            w += d.Result(x, k) * d.CalcAtWeight(k);
            s += d.Result(x, k);
        }
        // Amounts 60 and 40 with weights 28 and 16 give 2320 / 100 = 23.2.
        d.MeanAtW(x) = s > 0 ? w / s : 0.0f;
    }
    return fp.check();
}
