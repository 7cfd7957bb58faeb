#include "engine/Simulation.h"

#include "data/DataSet.h"
#include "engine/Autofit.h"
#include "engine/CheckMsg.h"
#include "engine/FpCheck.h"
#include "engine/ModelInt.h"
#include "engine/StructMod.h"

#include <chrono>
#include <cmath>
#include <limits>

float &SimNoise()
{
    static float noise = 0;
    return noise;
}

std::mt19937 &ProgramRandom()
{
    static std::mt19937 gen(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return gen;
}

void SeedProgramRandom(uint32_t seed)
{
    ProgramRandom().seed(seed);
}

bool SimulScale(std::array<float, 21> &values, int n, float &factor)
{
    float largest = 0;
    for (int e = 1; e <= n; ++e)
        if (values[e] > largest) largest = values[e];
    factor = 1;
    if (!(largest > 0) || !std::isfinite(largest)) return false;
    float m = largest;
    while (m < 100000.0f) {
        factor *= 10.0f;
        m *= 10.0f;
        if (!std::isfinite(factor) || !std::isfinite(m)) return false;
    }
    for (int e = 1; e <= n; ++e) {
        if (values[e] < 0) continue;
        const double scaled = static_cast<double>(values[e]) * factor;
        if (scaled > std::numeric_limits<float>::max()) return false;
        values[e] = static_cast<float>(scaled);
    }
    return true;
}

SimulRow SimulCompute(int x)
{
    DataSet &d = DS();
    ModelState &m = MS();
    SimulRow row;
    const int n = std::clamp<int>(d.NumElem, 0, MaxElem);
    // The next free experiment counts as one while its corrections and intensities are computed (the
    // per-experiment corrections cover 1..NumExper only); it becomes one for good only when its row is written.
    struct CountAsExperiment {
        int16_t &num, saved;
        CountAsExperiment(int16_t &n, int x) : num(n), saved(n) { num = std::max<int16_t>(n, static_cast<int16_t>(x)); }
        ~CountAsExperiment() { num = saved; }
    } counted(d.NumExper, std::clamp(x, 0, int(MaxExp)));
    d.NeedCalc = true;
    if (const CalcError err = PrepareModel(static_cast<int16_t>(x))) {
        CalcErrorMsg(err);
        return row;
    }
    m.CalcErrPos = m.CalcErrNum = 0;
    CalcModelInt(m.LayerThick, m.Coverage, m.ModelInt);
    if (m.CalcErrPos > 0) {
        ShowCalcError(2); // says where the model calculation failed; the row stays as it was
        return row;
    }
    QStringList missing;
    for (int e = 1; e <= n; ++e) {
        const double t = d.Transm(e), s = d.SigmaEff(e), a = d.AsymCorr(x, e), mi = m.ModelInt(e);
        if (!(t > 0) || !(s > 0) || !(a > 0) || !std::isfinite(t * s * a)) {
            row.values[e] = -1;
            missing << d.ElemSym(e).trimmed() + QLatin1Char(' ') + QString(d.LineName(e)).trimmed();
            continue;
        }
        const long double v = static_cast<long double>(t) * mi * s * a;
        row.values[e] = static_cast<float>(v);
    }
    if (!SimulScale(row.values, n, row.factor)) {
        row.message = QStringLiteral("Nothing was simulated: no line gives a positive intensity that can be "
                                     "scaled.    ");
        if (!missing.isEmpty())
            row.message += QStringLiteral("\r\nCorrection factors missing for: ") + missing.join(QStringLiteral(", ")) +
                           QStringLiteral("    ");
        return row;
    }
    const float noise = SimNoise();
    if (noise > 0) {
        std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
        for (int e = 1; e <= n; ++e) {
            if (row.values[e] < 0) continue;
            const float r = uniform(ProgramRandom());
            const float i = row.values[e];
            row.values[e] = std::max(0.0f, i + (2 * r - 1) * i * noise / 100.0f);
        }
    }
    if (!missing.isEmpty())
        row.message = QStringLiteral("Correction factors missing, written empty: ") +
                      missing.join(QStringLiteral(", ")) + QStringLiteral("    ");
    row.ok = true;
    return row;
}

void SimulStore(int x, const SimulRow &row, const QString &name)
{
    DataSet &d = DS();
    const ModelState &m = MS();
    const int n = std::clamp<int>(d.NumElem, 0, MaxElem);
    for (int e = 1; e <= n; ++e)
        d.Intensity(x, e) = row.values[e];
    for (int j = 1; j <= std::clamp<int>(d.NumLayers, 0, MaxLayers); ++j)
        d.ThickRes(x, j) = static_cast<float>(m.LayerThick(j));
    if (d.IslandMode == 1) d.CoverRes(x) = static_cast<float>(m.Coverage);
    const QString label = name.trimmed().left(15);
    d.ExpLabel(x, 2) = label.isEmpty() ? QStringLiteral("Simulated") : label;
    if (x == d.NumExper + 1) d.NumExper = static_cast<int16_t>(x);
    d.NumExpRows = std::max(d.NumExpRows, d.NumExper);
    d.NeedCalc = true;
    d.Modified = true;
}
