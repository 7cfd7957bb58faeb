#include "engine/LayerCalc.h"
#include "data/Slots.h"

#include "data/SystemProc.h"
#include "engine/Autofit.h"
#include "engine/FpCheck.h"
#include "engine/ModelCheck.h"
#include "engine/ModelInt.h"
#include "engine/ModelSystem.h"
#include "platform/core/NumFormat.h"
#include "platform/core/Services.h"
#include "platform/core/TypedNumber.h"

#include <cmath>

namespace {
const QString PatRatio = QStringLiteral("###0.000");
const QString PatDiff = QStringLiteral("##0.00");
const QString PatQ = QStringLiteral("#0.0000");
const QString PatThick = QStringLiteral("##0.00");
const QString PatCover = QStringLiteral("#0.000");
const QString Hash = QStringLiteral("#");

// The last accepted trial values, put back when a trial is not computed.
struct TrialValues {
    Vec<double, MaxLayers> thick;
    double cover = 0;
};
TrialValues Current()
{
    return {ModelWorkState().LayerThick, ModelWorkState().Coverage};
}
void Restore(const TrialValues &v)
{
    ModelWorkState().LayerThick = v.thick;
    ModelWorkState().Coverage = v.cover;
}

Notice RatioFaultNotice(int16_t num)
{
    const DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    if (num != ErrOverflow) return CalcErrorNotice(MakeCalcError(num));
    QString text = QStringLiteral("Overflow during calculating intensity ratio.");
    for (int j = 1; j <= d.NumLayers; ++j)
        if (m.LayerThick(j) > 5 * m.MaxThick) {
            text += QStringLiteral("    ") + CrLf + QStringLiteral("Layer ") + QString::number(j) +
                    QStringLiteral(" seems to be too thick.");
            break;
        }
    return {text + QStringLiteral("    "), MsgIcon::Critical};
}

// The model checks of the workbench; their list is told when it differs from the one told last, so that
// another experiment repeats nothing the user has read already.
Notices RunModelChecks(LayerCalcState &Calc)
{
    int16_t flags = 0;
    QString msg;
    CheckModel(flags, msg);
    if (flags < 2) CheckModelSystem(msg, flags);
    ModelWorkState().ModelErr = flags;
    Notices notices = CheckNotices(flags, msg);
    if (msg == Calc.CheckText) return {};
    Calc.CheckText = msg;
    return notices;
}

// An entry's number into `into`; an empty entry keeps it. False when the entry holds no number, or one no stored
// value holds (added to beyond where given).
bool ReadEntry(const QString &text, double &into, RangeRefusal *beyond = nullptr)
{
    if (text.trimmed().isEmpty()) return true;
    if (BeyondStoredRange(text, StoredNumber::Single)) {
        if (beyond) beyond->add(text, StoredNumber::Single);
        return false;
    }
    bool bad = false;
    QString t = text;
    const float v = ValSng(t, bad);
    if (bad || !std::isfinite(v)) return false;
    into = v;
    return true;
}

// Measured ratio of line k to the basis in SelExp, in single precision; 0 where either has no value.
float MeasuredRatio(int k)
{
    const DataSet &d = DS();
    const float a = d.Result(d.SelExp, k), b = d.Result(d.SelExp, d.BaseElem);
    return a > 0 && b > 0 ? a / b : 0.0f;
}

Notices StoreHistory()
{
    Notices notices;
    if (const CalcError err = StoreCalcHistory()) notices.add(CalcErrorNotice(err));
    return notices;
}
} // namespace

QString FormatLimited(double Value, double Limit, const QString &Overflow, const QString &Pattern)
{
    if (!(std::fabs(Value) < Limit)) return Overflow;
    return FormatNum(Value, Pattern);
}

int16_t ThickRow()
{
    return DS().AngleDep ? int16_t(1) : DS().SelExp;
}

void LoadThickness(LayerCalcState &Calc)
{
    const DataSet &d = DS();
    ModelState &m = ModelWorkState();
    const int x = ThickRow();
    for (int j = 1; j <= d.NumLayers; ++j) {
        const float t = d.ThickRes(x, j);
        m.LayerThick(j) = t == -1.0f ? 0.0 : static_cast<double>(t);
    }
    if (d.IslandMode == 1) {
        const float c = d.CoverRes(x);
        m.Coverage = c == -1.0f ? 0.0 : static_cast<double>(c);
    }
    Calc.Computed = false;
}

bool StoreThickness(LayerCalcState &Calc)
{
    if (!Calc.Computed) return false;
    DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    const int x = ThickRow();
    for (int j = 1; j <= d.NumLayers; ++j)
        d.ThickRes(x, j) = static_cast<float>(m.LayerThick(j));
    if (d.IslandMode == 1) d.CoverRes(x) = static_cast<float>(m.Coverage);
    Calc.ThickChanged = true;
    return true;
}

namespace {
// The messages of a preparation followed by its fault.
Notices PreparationNotices(const CalcRun &run)
{
    Notices notices = run.notices;
    if (run.fault) notices.add(CalcErrorNotice(run.fault));
    return notices;
}
} // namespace

Reported<bool> BeginLayerCalc(LayerCalcState &Calc)
{
    DataSet &d = DS();
    Calc = LayerCalcState{};
    ModelWorkState().CalcState = CalcIdle;
    ModelWorkState().NExpFit = d.AngleDep ? std::max<int16_t>(d.NumExper, 1) : int16_t(1);
    Reported<bool> run;
    run.notices = PreparationNotices(PrepareModel(d.SelExp));
    LoadThickness(Calc);
    run.notices.append(RunModelChecks(Calc));
    run.value = d.FitReady;
    return run;
}

Reported<bool> SwitchExperiment(LayerCalcState &Calc, int16_t Exper)
{
    DataSet &d = DS();
    StoreThickness(Calc);
    Reported<bool> run = CheckDataset(Exper);
    if (!run.value) return run;
    d.SelExp = Exper;
    run.notices.append(PreparationNotices(PrepareModel(d.SelExp)));
    LoadThickness(Calc);
    ModelState &m = ModelWorkState();
    if (const CalcError err = CalcModelInt(m.LayerThick, m.Coverage, m.ModelInt))
        run.notices.append(CalcErrorNotices(err, FaultInModel));
    run.notices.append(StoreHistory());
    // The preparation forgot whether the model can be fitted: the checks decide it again, as at opening.
    run.notices.append(RunModelChecks(Calc));
    return run;
}

Notices ShowResults(CalcCells &Cells)
{
    Notices notices;
    DataSet &d = DS();
    ModelState &m = ModelWorkState();
    const int n = d.NumElem;
    ClearFpFaults();
    int16_t fault = 0;
    m.HistQ(1) = 0;
    for (int k = 1; k <= n; ++k) {
        const float meas = MeasuredRatio(k);
        const double diff = m.HistRatio(1, k) - meas;
        m.HistQ(1) += diff * diff;
        const float dev = meas > 0 ? static_cast<float>(diff / meas * 100) : -100.0f;
        if (!fault) fault = FpFaultNumber();
        if (!fault && (!std::isfinite(meas) || !std::isfinite(m.HistQ(1)))) fault = ErrOverflow;
        Cells.measured[k] = FormatLimited(meas, 100000, Hash, PatRatio);
        Cells.diff[k] = FormatLimited(dev, 99.9999, QStringLiteral(" "), PatDiff);
        for (int t = 1; t <= 3; ++t)
            Cells.ratio[t][k] = FormatLimited(m.HistRatio(t, k), 100000, Hash, PatRatio);
    }
    if (fault) notices.add(RatioFaultNotice(fault));
    for (int t = 1; t <= 3; ++t) {
        Cells.q[t] = FormatLimited(m.HistQ(t), 10000, Hash, PatQ);
        for (int j = 1; j <= d.NumLayers; ++j)
            Cells.thick[t][j] = FormatNum(m.HistThick(t, j), PatThick);
        Cells.cover[t] = d.IslandMode == 1 ? FormatNum(m.HistCover(t), PatCover) : QString();
    }
    ClearFpFaults();
    return notices;
}

bool SelectBasis(int16_t Line)
{
    DataSet &d = DS();
    if (Line < 1 || Line > d.NumElem || Line == d.BaseElem || !(d.Result(d.SelExp, Line) > 0)) return false;
    ModelState &m = ModelWorkState();
    const int n = d.NumElem;
    // An older column of the history without a trial yet has neither a ratio nor a Q sum; a computed trial has its
    // Q sum of squares, which holds at least the basis' own 1.
    std::array<bool, 4> held{};
    for (int t = 2; t <= 3; ++t) {
        held[static_cast<size_t>(t)] = m.HistQ(t) != 0;
        for (int k = 1; k <= n; ++k)
            held[static_cast<size_t>(t)] = held[static_cast<size_t>(t)] || m.HistRatio(t, k) != 0;
    }
    // Every ratio was taken on the old basis: over the new basis' own ratio it is the ratio on the new one.
    for (int t = 1; t <= 3; ++t) {
        const double base = m.HistRatio(t, Line);
        for (int k = 1; k <= n; ++k)
            m.HistRatio(t, k) = base > 0 ? m.HistRatio(t, k) / base : 0.0;
    }
    d.BaseElem = Line;
    for (int t = 2; t <= 3; ++t) {
        if (!held[static_cast<size_t>(t)]) continue;
        double q = 0;
        for (int k = 1; k <= n; ++k) {
            const double diff = m.HistRatio(t, k) - MeasuredRatio(k);
            q += diff * diff;
        }
        m.HistQ(t) = q;
    }
    return true;
}

Reported<TrialOutcome> RunTrial(LayerCalcState &Calc, const TrialEntries &Entries)
{
    Reported<TrialOutcome> run;
    auto outcome = [&run](TrialOutcome o) {
        run.value = o;
        return run;
    };
    DataSet &d = DS();
    ModelState &m = ModelWorkState();
    const TrialValues before = Current();
    TrialValues next = before;
    // A number no stored value holds would be taken as another (0): refused as a text that is no number is, and
    // told why.
    RangeRefusal beyond;
    bool ok = true;
    for (int j = 1; j <= d.NumLayers; ++j)
        ok = ReadEntry(Entries.thick[static_cast<size_t>(j)], next.thick(j), &beyond) && ok;
    if (d.IslandMode == 1) ok = ReadEntry(Entries.cover, next.cover, &beyond) && ok;
    if (!ok) {
        if (beyond.empty())
            Svc().beep();
        else
            run.notices.add(beyond.text(false), MsgIcon::Exclamation);
        return outcome(TrialOutcome::BadEntry);
    }
    Restore(next);
    const Reported<bool> valid = CheckStartValues();
    run.notices = valid.notices;
    if (!valid.value) {
        Restore(before);
        return outcome(TrialOutcome::Refused);
    }
    bool tubeErr = false;
    run.notices.append(TubeCoreRadius(m.StackRadius, tubeErr));
    if (tubeErr) {
        Restore(before);
        return outcome(TrialOutcome::NotRun);
    }
    if (const CalcError err = CalcModelInt(m.LayerThick, m.Coverage, m.ModelInt)) {
        run.notices.append(CalcErrorNotices(err, FaultInModel));
        Restore(before);
        // The model of the last accepted values again, so that a later fit or history starts from them (they
        // were computed before, so a fault here was already reported).
        (void)CalcModelInt(m.LayerThick, m.Coverage, m.ModelInt);
        return outcome(TrialOutcome::NotRun);
    }
    run.notices.append(StoreHistory());
    Calc.Computed = true;
    return outcome(TrialOutcome::Computed);
}

int RefusedEntry(const TrialEntries &Entries)
{
    const DataSet &d = DS();
    for (int j = 1; j <= d.NumLayers; ++j) {
        double v = 0;
        if (!ReadEntry(Entries.thick[static_cast<size_t>(j)], v) || v < 0) return j;
    }
    double c = 0.5;
    if (d.IslandMode == 1 && (!ReadEntry(Entries.cover, c) || !(c >= 0 && c <= 1))) return d.NumLayers + 1;
    return 0;
}

Reported<bool> AutofitAccepted()
{
    const DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    Reported<bool> run;
    float sum = 0;
    for (int j = 1; j <= d.NumLayers; ++j)
        sum += static_cast<float>(m.LayerThick(j));
    if (sum <= 0) {
        run.notices.add(QStringLiteral("Estimate initial layer thickness values before Autofit.    "),
                        MsgIcon::Exclamation);
        return run;
    }
    if (!(static_cast<float>(m.HistQ(1)) < 50.0f)) {
        run.notices.add(QStringLiteral("Refine layer thickness values") + CrLf +
                            QStringLiteral("until  Q sum  is less than 50.    "),
                        MsgIcon::Exclamation);
        return run;
    }
    run.value = true;
    return run;
}

Reported<bool> RunAutofit(LayerCalcState &Calc)
{
    const DataSet &d = DS();
    ModelState &m = ModelWorkState();
    m.CalcState = CalcRunning;
    FitRun run;
    if (d.Settings(Set::TubeLayer) == 1 && d.Settings(Set::Model) == ModNanotube) {
        run = AutofitTube();
    } else {
        bool flag = false;
        run = Autofit(flag, true);
    }
    Reported<bool> out;
    out.notices = run.notices;
    out.notices.append(CalcErrorNotices(run.fault, run.faultKind));
    m.CalcState = CalcIdle;
    if (run.written) {
        out.notices.append(StoreHistory());
        Calc.Computed = true;
    }
    out.value = run.written;
    return out;
}
