#include "engine/Asymmetry.h"
#include "data/DataSet.h"
#include "engine/Contamination.h"
#include "engine/FpCheck.h"
#include "engine/HomogenMod.h"
#include "engine/IMFPcalc.h"
#include "engine/Multiline.h"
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
    const float k = static_cast<float>(-(1.5 * std::cos(a) * std::cos(a) - 0.5) / 2.0);
    if (method == 0) {
        for (int x = 1; x <= MaxExp; ++x)
            for (int e = 1; e <= d.NumElem; ++e)
                d.AsymCorr(x, e) = 1.0f;
        return {};
    }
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
            if (k == left || d.Result(x, k) == -1.0f) continue;
            w += d.Result(x, k) * d.CalcAtWeight(k);
            s += d.Result(x, k);
        }
        d.MeanAtW(x) = s > 0 ? w / s : 0.0f;
    }
    return fp.check();
}

CalcRun PrelimComposition()
{
    DataSet &d = DS();
    CalcRun run;
    auto failed = [&run](const CalcError &err) {
        run.fault = err;
        return run;
    };
    const int16_t method = GetIMFPMethod(1);
    switch (method) {
    case ImfpNone:
    case ImfpExponential: {
        const CalcRun imfp = CalcIMFP(method);
        if (imfp.fault) return imfp;
        run.notices = imfp.notices;
        break;
    }
    case ImfpExplicit:
    case ImfpSeahDench:
    case ImfpJablonski:
    case ImfpGries: {
        // The material-class power law stands in until a composition exists; experiments without a class
        // take experiment 1's, and experiment 1 without one counts as inorganic.
        Vec<int16_t, 40> classes;
        classes(1) = d.ExpClass(1) > 0 ? d.ExpClass(1) : int16_t(2);
        for (int x = 2; x <= MaxExp; ++x)
            classes(x) = d.ExpClass(x) > 0 ? d.ExpClass(x) : classes(1);
        if (CalcError err = JablonskiIMFP(classes, 1, d.IMFPUsed)) return failed(err);
        break;
    }
    default: {
        const CalcRun imfp = CalcIMFP(ImfpNone);
        if (imfp.fault) return imfp;
        run.notices = imfp.notices;
        break;
    }
    }
    if (CalcError err = CalcAsymmetry(d.Settings(Set::Angular) == AngNone ? int16_t(0) : int16_t(1)))
        return failed(err);
    if (CalcError err = CorrectIntensities(2)) return failed(err);
    if (CalcError err = MultilineAverage(d.NumElemCalc, d.CorrInten)) return failed(err);
    if (CalcError err = NormalizeResults(-1, 1.0f)) return failed(err);
    return run;
}
