/*
 * Produces raw line intensities from a model, as a measurement would deliver them. SimulCompute
 * builds one row from the model calculation and the correction factors, SimulOxideLayer one row
 * from a closed formula, and SimulHomogen a whole series by iterating the correction chain
 * directly in the data set. All three scale first with SimulScale and then call AddNoise. The
 * single-row functions only return a SimulRow; SimulStore writes it to the data set as a separate
 * step. They share the data set, the model work state, the noise level and one random generator.
 */
#include "engine/Simulation.h"

#include "data/DataSet.h"
#include "engine/Autofit.h"
#include "engine/CheckMsg.h"
#include "engine/FpCheck.h"
#include "engine/HomogenMod.h"
#include "engine/ModelInt.h"
#include "engine/StructMod.h"

#include <chrono>
#include <cmath>
#include <limits>

// Returned by reference, so assigning to SimNoise() sets the level for later simulations; at 0
// AddNoise does nothing and draws no random numbers.
float &SimNoise()
{
    static float noise = 0;
    return noise;
}

// Created and seeded from the clock on first use. Noise draws share this generator, so the same
// seed followed by the same calls repeats the same noise.
std::mt19937 &ProgramRandom()
{
    static std::mt19937 gen(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return gen;
}

void SeedProgramRandom(uint32_t seed)
{
    ProgramRandom().seed(seed);
}

// Entries 1..n take part; index 0 is ignored. A largest value of 250 passes 2500 and 25000 to
// reach 250000, giving factor 1000.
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
        // Stops for very small values: 1e-35 would need a factor of 1e40, beyond single precision.
        if (!std::isfinite(factor) || !std::isfinite(m)) return false;
    }
    for (int e = 1; e <= n; ++e) {
        // Negative entries mark lines without a value; scaling them would turn the marker -1 into
        // another number.
        if (values[e] < 0) continue;
        const double scaled = static_cast<double>(values[e]) * factor;
        if (scaled > std::numeric_limits<float>::max()) return false;
        values[e] = static_cast<float>(scaled);
    }
    return true;
}

namespace {

// Uniform noise of SimNoise() percent around each value; lines without a value stay empty.
void AddNoise(std::array<float, 21> &values, int n)
{
    const float noise = SimNoise();
    if (!(noise > 0)) return;
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    for (int e = 1; e <= n; ++e) {
        // An empty line uses up no random number.
        if (values[e] < 0) continue;
        const float r = uniform(ProgramRandom());
        const float i = values[e];
        // 2r - 1 spreads the draw over -1 to 1, so 1000 at 5 percent lands between 950 and 1050.
        // The floor at 0 keeps noise from producing a negative value, which would read as empty.
        values[e] = std::max(0.0f, i + (2 * r - 1) * i * noise / 100.0f);
    }
}

} // namespace

// Each early return leaves ok false; ok becomes true only after scaling and noise. The model state
// supplies the thicknesses and coverage, so they must be set before the call.
SimulRow SimulCompute(int x)
{
    DataSet &d = DS();
    ModelState &m = ModelWorkState();
    SimulRow row;
    const int n = std::clamp<int>(d.NumElem, 0, MaxElem);
    // The next free experiment counts as one while its corrections and intensities are computed (the
    // per-experiment corrections cover 1..NumExper only); it becomes one for good only when its row is written.
    struct CountAsExperiment {
        int16_t &num, saved;
        // Raises the count to x but never lowers it: with 4 experiments, x = 5 gives 5 and x = 2
        // leaves 4. The destructor puts the old count back on every return path.
        CountAsExperiment(int16_t &n, int x) : num(n), saved(n) { num = std::max<int16_t>(n, static_cast<int16_t>(x)); }
        ~CountAsExperiment() { num = saved; }
    } counted(d.NumExper, std::clamp(x, 0, int(MaxExp)));
    d.NeedCalc = true;
    // (the simulation recomputes the factors for every row it makes: the missing ones are told by the model
    // calculation, not at every simulated row)
    const CalcRun prepared = PrepareModel(static_cast<int16_t>(x), false);
    row.notices = prepared.notices;
    if (prepared.fault) {
        row.notices.add(CalcErrorNotice(prepared.fault));
        return row;
    }
    // One experiment of an angle-dependent set is calculated at its own emission angle, also the next free row.
    if (d.AngleDep) m.ExpCos(1) = std::cos(TiltDegrees(static_cast<int16_t>(x)) * M_PI / 180.0);
    // The model calculation sees row x as its only experiment, number 1, which is why the angle of
    // x was put in ExpCos(1).
    m.NExpFit = 1;
    if (const CalcError err = CalcModelInt(m.LayerThick, m.Coverage, m.ModelInt)) {
        // says where the model calculation failed; the row stays as it was
        row.notices.append(CalcErrorNotices(err, FaultInModel));
        return row;
    }
    QStringList missing;
    for (int e = 1; e <= n; ++e) {
        const double t = d.Transm(e), s = d.SigmaEff(e), a = d.AsymCorr(x, e), mi = m.ModelInt(e);
        // The negated comparisons also catch NaN. A line failing here is marked -1 and named in
        // the message, while the other lines go on.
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
    // Noise follows scaling, so the power of ten doesn't depend on the random draw; the largest
    // value may therefore end somewhat below 100000.
    AddNoise(row.values, n);
    if (!missing.isEmpty())
        row.message = QStringLiteral("Correction factors missing, written empty: ") +
                      missing.join(QStringLiteral(", ")) + QStringLiteral("    ");
    row.ok = true;
    return row;
}

// Takes thicknesses and coverage from the current model state, not from the row, so that state
// must still be the one the row was computed with. x may be at most NumExper + 1 for the row to be
// counted.
void SimulStore(int x, const SimulRow &row, const QString &name)
{
    DataSet &d = DS();
    const ModelState &m = ModelWorkState();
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
}

// Solves for the intensities by fixed-point iteration, starting from the amounts themselves. With
// amount 2, intensity 2 and corrected intensity 0.5, the factor i / c is 4 and the next intensity
// 8. If the factor holds, the next round corrects 8 to 2 and nothing changes any more.
Reported<bool> SimulHomogen(const AmountTable &amounts, QString &message)
{
    Reported<bool> run;
    DataSet &d = DS();
    const int n = std::clamp<int>(d.NumElem, 0, MaxElem), nx = std::clamp<int>(d.NumExper, 0, MaxExp);
    message.clear();
    for (int x = 1; x <= nx; ++x)
        for (int e = 1; e <= n; ++e)
            d.Intensity(x, e) = amounts(x, e) > 0 ? amounts(x, e) : 0.0f;
    bool settled = false;
    for (int round = 0; round < 60 && !settled; ++round) {
        d.NeedCalc = true;
        const ResultsRun results = CalcResults(-1);
        run.notices.append(ResultsNotices(results));
        if (results.fault) {
            message = QStringLiteral("The corrections failed.");
            return run;
        }
        // A flag still set after CalcResults counts as a failure even when no fault was reported.
        if (d.NeedCalc) {
            message = QStringLiteral("The corrections could not be computed.");
            return run;
        }
        if (CorrectIntensities(3)) {
            message = QStringLiteral("The corrections failed.");
            return run;
        }
        // Assumed settled until one line moves by more than 1 part in 100000; that line forces
        // another round, up to 60.
        settled = true;
        for (int x = 1; x <= nx; ++x) {
            for (int e = 1; e <= n; ++e) {
                // Lines without an amount keep intensity 0 and need no correction factor.
                if (!(amounts(x, e) > 0)) continue;
                const double i = d.Intensity(x, e), c = d.CorrInten(x, e);
                if (!(c > 0) || !std::isfinite(i / c)) {
                    message = QStringLiteral("No correction factor for ") + d.ElemSym(e).trimmed() + QLatin1Char(' ') +
                              QString(d.LineName(e)).trimmed() + QStringLiteral(" in experiment ") +
                              QString::number(x) + QLatin1Char('.');
                    return run;
                }
                const double next = amounts(x, e) * (i / c);
                if (std::fabs(next / i - 1) > 1e-5) settled = false;
                d.Intensity(x, e) = static_cast<float>(next);
            }
        }
    }
    if (!settled) {
        message = QStringLiteral("The corrections did not settle.");
        return run;
    }
    // One power of ten for the whole series, so that the rows compare as the spectra of one session would.
    std::array<float, 21> largest{};
    // The series maximum goes into slot 1 so that SimulScale with n = 1 finds the common factor;
    // the scaled slot itself is not used.
    for (int x = 1; x <= nx; ++x)
        for (int e = 1; e <= n; ++e)
            largest[1] = std::max(largest[1], d.Intensity(x, e));
    float factor = 1;
    if (!SimulScale(largest, 1, factor)) {
        message = QStringLiteral("No intensity to scale.");
        return run;
    }
    for (int x = 1; x <= nx; ++x) {
        std::array<float, 21> row{};
        for (int e = 1; e <= n; ++e)
            row[e] = static_cast<float>(static_cast<double>(d.Intensity(x, e)) * factor);
        AddNoise(row, n);
        for (int e = 1; e <= n; ++e)
            d.Intensity(x, e) = row[e];
    }
    // The intensities were scaled and perhaps given noise after the last CalcResults, so the
    // results no longer match them.
    d.NeedCalc = true;
    run.value = true;
    return run;
}

// All lines start at -1, so only the metal and oxide lines can receive a value.
SimulRow SimulOxideLayer(int x, double thick)
{
    const DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    SimulRow row;
    const int n = std::clamp<int>(d.NumElem, 0, MaxElem), me = m.MeIdx, ox = m.OxIdx;
    for (int e = 1; e <= n; ++e)
        row.values[e] = -1;
    if (me < 1 || me > n || ox < 1 || ox > n || me == ox) {
        row.message = QStringLiteral("The metal and oxide lines are not marked.");
        return row;
    }
    double cosE = 1.0;
    // Without label column 4 the cosine stays 1, which is emission at angle 0.
    if (d.LabelVis(4) != 0) cosE = std::cos(TiltDegrees(static_cast<int16_t>(x)) * M_PI / 180.0);
    const double lambdaOx = d.LayerIMFP(1, ox), lambdaMe = d.LayerIMFP(1, me) > 0 ? d.LayerIMFP(1, me) : lambdaOx;
    // Metal in layer 0 over oxide in layer 1, each as composition x density / molar weight x IMFP.
    const double R = (double(d.LayerComp(0, me)) * d.LayerDens(0) / d.LayerMolW(0) * d.LayerIMFP(0, me)) /
                     (double(d.LayerComp(1, ox)) * d.LayerDens(1) / d.LayerMolW(1) * lambdaOx);
    if (!(cosE > 0) || !(lambdaOx > 0) || !(R > 0) || !std::isfinite(R) || !(thick >= 0)) {
        row.message = QStringLiteral("The Oxide-Layer model has no emission path or no IMFP for these lines.");
        return row;
    }
    // The metal signal is damped through the oxide; the oxide over metal ratio is the one the thickness is
    // computed from.
    const double metal = std::exp(-thick / (lambdaMe * cosE));
    // Inverts thickness = lambdaOx x cosE x ln(1 + R x oxide / metal). With lambdaOx x cosE = 2, R
    // = 1 and thickness 2 the ratio is 1.718; with the same length for the metal line, metal is
    // 0.368 and oxide 0.632. Thickness 0 gives no oxide signal.
    const double ratio = (std::exp(thick / (lambdaOx * cosE)) - 1) / R;
    row.values[me] = static_cast<float>(metal);
    row.values[ox] = static_cast<float>(metal * ratio);
    if (!SimulScale(row.values, n, row.factor)) {
        row.message = QStringLiteral("The intensities cannot be scaled.");
        return row;
    }
    AddNoise(row.values, n);
    row.ok = true;
    return row;
}
