/*
 * Samples the transmission at up to 40 evenly spaced kinetic energies for a plot and leaves the
 * evaluation to CalcTransmission, in its quiet mode.
 */
#include "engine/TransPlot.h"

#include "engine/CheckMsg.h"
#include "engine/FpCheck.h"
#include "engine/TransCalc.h"

#include <algorithm>
#include <cmath>

TransPlotGrid TransPlotEnergies(float photonE)
{
    TransPlotGrid g;
    if (!std::isfinite(photonE) || photonE <= 0.0f) return g;
    g.valid = true;
    // floor(E / (50 k)) <= 40 holds exactly when k > E / 2050: the smallest such k, computed directly so that
    // no energy, however large, makes the search run on.
    const double e = photonE;
    // An energy of 1500 gives k = 1, step 50 and 30 points; 3000 gives k = 2, step 100 and again
    // 30 points.
    const double k = std::floor(e / 2050.0) + 1.0;
    g.step = static_cast<float>(50.0 * k);
    g.n = static_cast<int>(std::clamp(std::floor(e / (50.0 * k)), 0.0, 40.0));
    return g;
}

TransPlotPoints TransPlotValues(float photonE, int method, float exponent, QString &transFile)
{
    TransPlotPoints p;
    p.grid = TransPlotEnergies(photonE);
    if (!p.grid.valid) return p;
    std::array<float, 41> be{};
    for (int i = 1; i <= p.grid.n; ++i) {
        be[i] = photonE - static_cast<float>(i) * p.grid.step;
        // Repeats the subtraction CalcTransmission makes, so the plotted energy carries the same
        // rounding as the evaluated one.
        p.kineticE[i] = photonE - be[i];
    }
    bool warned = false;
    QString scratch;
    const CalcRun run = CalcTransmission(p.grid.n, static_cast<int16_t>(method), exponent, transFile, be, photonE,
                                         p.trans, true, warned, scratch);
    p.notices = run.notices;
    if (run.fault) p.notices.add(CalcErrorNotice(run.fault));
    return p;
}
