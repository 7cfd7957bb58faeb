#include "engine/StructMod.h"
#include "data/ElemCheck.h"
#include "data/Slots.h"
#include "data/SystemProc.h"
#include "engine/Asymmetry.h"
#include "engine/ErrorStatus.h"
#include "engine/Excitation.h"
#include "engine/FpCheck.h"
#include "engine/HomogenMod.h"
#include "engine/TransCalc.h"
#include <algorithm>
#include <cmath>

namespace {
constexpr double kDegToRad = 0.017453292519943278;
constexpr double kRadToDeg = 180.0 / 3.14159265358979;
} // namespace

ModelState &ModelWorkState()
{
    static ModelState state;
    return state;
}

bool IsCurvedModel()
{
    const int16_t geom = DS().Settings(Set::Model);
    return geom == ModSphere || geom == ModCylinder || geom == ModNanotube;
}

int16_t IIfOdd(int16_t A, int16_t B, int16_t C)
{
    return (A % 2 != 0) ? B : C;
}

int16_t ModelRepeats()
{
    DataSet &d = DS();
    if (d.IslandMode == 1) return 1;
    return std::clamp<int16_t>(d.MLRepeat, 1, 5);
}

double TiltDegrees(int16_t x)
{
    const DataSet &d = DS();
    const double v = ValSng(d.ExpLabel(x, 4).trimmed());
    return d.UnitIdx(2) == 0 ? v : v * kRadToDeg;
}

void ClearCalcHistory()
{
    ModelState &m = ModelWorkState();
    m.HistQ.fill(0.0);
    m.HistCover.fill(0.0);
    m.HistRatio.fill(0.0);
    m.HistThick.fill(0.0);
}

void FixBaseElem(int16_t Exper)
{
    DataSet &d = DS();
    if (d.NumElem < 1) return;
    for (int n = 0; n < d.NumElem; ++n) {
        if (d.BaseElem >= 1 && d.BaseElem <= MaxElem && d.Result(Exper, d.BaseElem) > 0) return;
        d.BaseElem = static_cast<int16_t>((d.BaseElem % d.NumElem) + 1);
    }
}

void ReadEmissionCosines(int16_t Exper)
{
    const DataSet &d = DS();
    ModelState &m = ModelWorkState();
    // A blank Tilt label reads as 0: normal emission.
    auto angle = [&d](int x) {
        const double v = ValSng(d.ExpLabel(x, 4).trimmed());
        return d.UnitIdx(2) == 0 ? v * kDegToRad : v;
    };
    if (d.AngleDep) {
        for (int x = 1; x <= d.NumExper; ++x)
            m.ExpCos(x) = std::cos(angle(x));
    } else {
        m.ExpCos(1) = std::cos(angle(Exper));
    }
}

namespace {

// Tube walls crossed along an emission path: thin walls let the signal of several walls through.
void PrepareTubePeriod()
{
    const DataSet &d = DS();
    ModelState &m = ModelWorkState();
    const int N = d.NumLayers;
    for (int j = 1; j <= N; ++j) {
        m.StackSeq(j) = static_cast<int16_t>(j);
        m.StackSeq(2 * N + 2 - j) = static_cast<int16_t>(j);
    }
    m.StackSeq(N + 1) = 0;
    float M = 0;
    for (int k = 1; k <= d.NumElem; ++k)
        M = std::max(M, d.LayerIMFP(0, k));
    float x = d.ModelRadius - d.TubeInnerR;
    if (M > 0) {
        if (x <= 0) x = M / 3;
        const double v =
            std::pow(static_cast<double>(x / M), static_cast<double>(-0.4f)) * static_cast<double>(3.4f) + 0.75;
        // A wall far thinner than the IMFP gives a huge count; it is clamped like any other.
        m.NWalls = (!std::isfinite(v) || v >= 7) ? int16_t(6) : static_cast<int16_t>(std::floor(v));
    }
    m.NWalls = std::clamp<int16_t>(m.NWalls, 1, MaxWalls);
    m.StackRadius = d.ModelRadius;
    ClearFpFaults(); // a pow of a vanishing ratio leaves a flag that is no error of the model
}

void FillStackPosition(int p, int row)
{
    const DataSet &d = DS();
    ModelState &m = ModelWorkState();
    const double molW = d.LayerMolW(row);
    for (int k = 1; k <= d.NumElem; ++k) {
        const float c = d.LayerComp(row, k) == -1.0f ? 0.0f : d.LayerComp(row, k);
        m.StackConc(k, p) = molW == 0 ? 0.0 : static_cast<double>(d.LayerDens(row)) * c / molW;
        const float imfp = d.LayerIMFP(row, k);
        m.StackIMFP(k, p) = imfp == 0 ? 1.0 : imfp;
    }
}

} // namespace

void PrepareStack()
{
    DataSet &d = DS();
    ModelState &m = ModelWorkState();
    const int N = d.NumLayers;
    const bool tube = d.Settings(Set::Model) == ModNanotube;
    if (tube) PrepareTubePeriod();

    float largest = 0;
    for (int j = 0; j <= N; ++j)
        for (int k = 1; k <= d.NumElem; ++k)
            largest = std::max(largest, d.LayerIMFP(j, k));
    m.MaxThick = 5.0 * largest;

    if (tube) {
        m.NPeriod = static_cast<int16_t>(2 * N + 1);
        m.NStack = static_cast<int16_t>(m.NPeriod * m.NWalls);
        for (int j = 1; j <= N; ++j) {
            FillStackPosition(j, j);
            FillStackPosition(2 * N + 2 - j, j);
        }
        FillStackPosition(N + 1, 0);
    } else {
        d.MLRepeat = ModelRepeats();
        m.NStack = static_cast<int16_t>(d.MLRepeat * N);
        FillStackPosition(0, 0);
        for (int p = 1; p <= m.NStack; ++p)
            FillStackPosition(p, ((p - 1) % N) + 1);
    }
}

CalcRun PrepareModel(int16_t Exper, bool tellMissing)
{
    DataSet &d = DS();
    ClearCalcHistory();
    d.FitReady = false;
    CalcRun run;
    // A fault of the correction chain ends the preparation; the corrections are redone next time.
    auto failed = [&d, &run](const CalcError &err) {
        d.NeedCalc = true;
        run.fault = err;
        return run;
    };
    if (d.NeedCalc) {
        // While errors already told are pending the factors are redone at every preparation: like those errors,
        // the missing factors are told once, not at every refresh.
        const bool errorsPending = CorrectionErrorsPending();
        d.NeedCalc = false;
        // The checks report in their own way; the preparation goes on regardless.
        run.notices = CheckElements(0).notices;
        run.notices.append(CheckExcitation().notices);
        if (CalcError err = CalcSigma()) return failed(err);
        QString errText;
        const CalcRun trans =
            CalcTransmission(d.NumElem, d.Settings(Set::Transmission), d.SetSingles(Single::TransExponent), d.Titles(2),
                             DSSpan(d.BE), d.ExcEnergy, DSSpan(d.Transm), false, d.TransWarned, errText);
        run.notices.append(trans.notices);
        if (trans.fault) return failed(trans.fault);
        // The damping of Reilman-Ebel needs a composition that a layer model does not have.
        if (CalcError err =
                CalcAsymmetry(d.Settings(Set::Angular) == AngReilmanEbel ? int16_t(1) : d.Settings(Set::Angular)))
            return failed(err);
        if (tellMissing && !errorsPending) {
            QString missing;
            ReportMissingFactors(missing);
            if (!missing.isEmpty())
                run.notices.add(QStringLiteral("Results error(s):\r\n\r\n") + missing, MsgIcon::Exclamation);
        }
    }
    // Level 1 only: the layer model itself accounts for the attenuation. The percentages are derived every
    // time because the homogeneous results share Result and CorrInten.
    if (CalcError err = CorrectIntensities(1)) return failed(err);
    d.NumElemCalc = d.NumElem;
    if (CalcError err = NormalizeResults(-1, 1.0f)) return failed(err);
    FixBaseElem(Exper);
    ReadEmissionCosines(Exper);
    PrepareStack();
    return run;
}

CalcError StoreCalcHistory()
{
    DataSet &d = DS();
    ModelState &m = ModelWorkState();
    const int ne = d.NumElem;
    const int b = d.AngleDep ? (d.SelExp - 1) * ne : 0;
    // The ratios need a base line with a model intensity in the block they are taken from.
    for (int n = 0; n < ne && m.ModelInt(b + d.BaseElem) == 0; ++n)
        d.BaseElem = static_cast<int16_t>((d.BaseElem % ne) + 1);
    const double base = m.ModelInt(b + d.BaseElem);
    CalcError err;
    for (int k = 1; k <= ne; ++k) {
        m.HistRatio(3, k) = m.HistRatio(2, k);
        m.HistRatio(2, k) = m.HistRatio(1, k);
        double ratio = base == 0 ? 0.0 : m.ModelInt(b + k) / base; // an all-zero model stores empty ratios
        if (!std::isfinite(ratio)) {
            if (!err) err = MakeCalcError(ErrOverflow);
            ratio = 0;
        }
        m.HistRatio(1, k) = ratio;
    }
    for (int j = 1; j <= d.NumLayers; ++j) {
        m.HistThick(3, j) = m.HistThick(2, j);
        m.HistThick(2, j) = m.HistThick(1, j);
        m.HistThick(1, j) = m.LayerThick(j);
    }
    m.HistQ(3) = m.HistQ(2);
    m.HistQ(2) = m.HistQ(1);
    if (d.IslandMode == 1) {
        m.HistCover(3) = m.HistCover(2);
        m.HistCover(2) = m.HistCover(1);
        m.HistCover(1) = m.Coverage;
    }
    return err;
}

void EmptyOxideLayerThick()
{
    DataSet &d = DS();
    d.NumElemCalc = d.NumElem;
    for (int x = 1; x <= d.NumExper; ++x)
        d.Result(x, 1) = -1;
}

CalcError OxideLayerThick()
{
    DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    const int me = m.MeIdx;
    const int ox = m.OxIdx;
    CalcError err;
    EmptyOxideLayerThick();
    if (me < 1 || me > MaxElem || ox < 1 || ox > MaxElem) return err; // lines not marked: nothing computable

    ClearFpFaults();
    // Number density times IMFP of the metal line in the metal over the oxide line in the oxide.
    const float R = (d.LayerComp(0, me) * d.LayerDens(0) / d.LayerMolW(0) * d.LayerIMFP(0, me)) /
                    (d.LayerComp(1, ox) * d.LayerDens(1) / d.LayerMolW(1) * d.LayerIMFP(1, ox));
    const float lambdaOx = d.LayerIMFP(1, ox);
    if (int16_t num = FpFaultNumber(); num != 0 || !std::isfinite(R)) {
        if (num == 0) num = NonFiniteNumber(R);
        return MakeCalcError(num);
    }
    for (int x = 1; x <= d.NumExper; ++x) {
        double cosE = 1.0;
        if (d.LabelVis(4) != 0) {
            const double deg = TiltDegrees(static_cast<int16_t>(x));
            if (!(deg >= 0 && deg < 90)) continue; // no emission path: the model check reports it
            const float v = ValSng(d.ExpLabel(x, 4).trimmed());
            const float rad = d.UnitIdx(2) == 0 ? v * 0.017453292f : v;
            cosE = std::cos(static_cast<double>(rad));
        }
        // Both lines are the same element line: cross section, transmission and asymmetry cancel.
        const float iOx = d.Intensity(x, ox);
        const float iMe = d.Intensity(x, me);
        if (!(iOx > 0 && iMe > 0)) continue;
        ClearFpFaults();
        const float arg = 1 + R * iOx / iMe;
        const double t = cosE * lambdaOx * std::log(static_cast<double>(arg));
        int16_t num = FpFaultNumber();
        if (num == 0) num = NonFiniteNumber(t);
        if (num == 0 && std::fabs(t) > 3.4e38) num = ErrOverflow;
        if (num != 0) {
            if (!err) err = MakeCalcError(num);
            continue;
        }
        d.Result(x, 1) = static_cast<float>(t);
    }
    return err;
}
