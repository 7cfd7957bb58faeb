/*
 * Derives a carbon overlayer thickness for each experiment and from it an exponential attenuation
 * factor for each line. CalcContamination first resets both tables, then looks up carbon, takes
 * the thickness from the chosen method and fills ContCorr last. Its early returns therefore leave
 * the neutral state, thickness 0 and factor 1.
 */
#include "engine/Contamination.h"
#include "data/DataSet.h"
#include "engine/Excitation.h"
#include "engine/FpCheck.h"
#include <cmath>

namespace {
const QString NoCarbonLine =
    QStringLiteral("- Adventitious carbon not found. No contamination correction.    ") + QStringLiteral("\r\n");

// Adventitious carbon: no chemical state, and the atomic weight of natural carbon (within 0.1 %).
bool IsAdventitiousCarbon(const QString &sym, const QString &state, float atWeight)
{
    // The tolerance lets a rounded 12.000 pass (off by 0.011) but not an isotope weight such as
    // 13.003.
    return QStringView(sym).trimmed() == u"C" && QStringView(state).trimmed().isEmpty() &&
           std::fabs(atWeight - 12.011f) < 0.012011f;
}
} // namespace

int16_t FindCarbon(int16_t mode)
{
    const DataSet &d = DS();
    if (mode == 1) {
        for (int e = 1; e <= d.NumElem; ++e)
            if (IsAdventitiousCarbon(d.ElemSym(e), d.ChemState(e), d.AtWeight(e))) return static_cast<int16_t>(e);
    } else if (mode == 2) {
        for (int k = 1; k <= d.NumElemCalc; ++k)
            if (IsAdventitiousCarbon(d.CalcSym(k), d.CalcChemState(k), d.CalcAtWeight(k)))
                return static_cast<int16_t>(k);
    }
    return 0;
}

CalcError CalcContamination(QString &errText)
{
    DataSet &d = DS();
    for (int x = 1; x <= d.NumExper; ++x) {
        d.ContThick(x) = 0;
        for (int e = 1; e <= d.NumElem; ++e)
            d.ContCorr(x, e) = 1.0f;
    }
    const int16_t method = d.Settings(Set::Contam);
    d.CarbonIdx = FindCarbon(1);
    // With method 0 a missing carbon line is no matter for a message; CarbonIdx is updated all the
    // same.
    if (method > 0 && d.CarbonIdx == 0) {
        errText += NoCarbonLine;
        return {};
    }
    // Method 2 needs carbon twice: its result column for the atomic percent here, its element row
    // for the IMFP in the last loop.
    const int16_t carbonColumn = method == 2 ? FindCarbon(2) : int16_t(0);
    FpScope fp;
    switch (method) {
    case 1: // Evans: a fixed overlayer, attenuation by 1/sqrt(E)
        for (int x = 1; x <= d.NumExper; ++x)
            d.ContThick(x) = 14.3f;
        break;
    case 2: { // Tarvo: d from the carbon atomic percent of the preliminary composition
        const int16_t c = carbonColumn;
        if (c == 0) {
            errText += NoCarbonLine;
            return {};
        }
        // 20 atomic percent gives 0.43; a negative result is held at 0 and so means no correction.
        for (int x = 1; x <= d.NumExper; ++x)
            d.ContThick(x) = std::max(0.0f, 0.0215f * d.Result(x, c));
        break;
    }
    case 3: { // Explicit: the entered factor is 30 times d; an empty factor (-1) means no correction
        const bool perExp = d.Settings(Set::ContamPerExp) == 1;
        // Without separate factors the entry of experiment 1 serves all. A factor of 30 gives 1,
        // and the empty -1 gives -0.033, which is raised to 0.
        for (int x = 1; x <= d.NumExper; ++x)
            d.ContThick(x) = std::max(0.0f, d.ContamF(perExp ? x : 1) / 30.0f);
        break;
    }
    default:
        return {};
    }
    const int c = d.CarbonIdx;
    for (int x = 1; x <= d.NumExper; ++x) {
        const float t = d.ContThick(x);
        for (int e = 1; e <= d.NumElem; ++e) {
            if (method == 1) {
                // The root and the division below need a positive energy; a skipped line keeps its
                // factor of 1.
                if (!LineExcitable(e)) continue;
                const double k = KineticEnergy(e);
                // At 400 eV this is exp(-14.3 / 20), about 0.49; faster electrons lose less.
                d.ContCorr(x, e) = static_cast<float>(std::exp(-t / std::pow(k, 0.5)));
            } else {
                // d counted in IMFPs of the carbon line
                d.ContCorr(x, e) = static_cast<float>(std::exp(-t * d.IMFPUsed(x, c) / d.IMFPUsed(x, e)));
            }
        }
    }
    return fp.check();
}
