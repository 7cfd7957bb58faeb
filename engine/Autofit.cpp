#include "engine/Autofit.h"
#include "data/SystemProc.h"
#include "engine/FpCheck.h"
#include "engine/ModelInt.h"
#include "platform/core/Services.h"
#include <array>
#include <cmath>
#include <vector>

namespace {

LmdifFn minimiser = nullptr;

// Evaluations between two turns of the event loop, and the count of the running fit.
int yieldEvery = 51;

// What stopped the minimiser: the first fault met (the innermost routine's position), or a stop without an
// error number (a fault already reported otherwise).
struct FitContext {
    bool stopped = false;
    CalcError fault;
    Notices notices; // told by the residual function
    void stop(const CalcError &err)
    {
        if (stopped) return;
        stopped = true;
        fault = err;
    }
};

// Trial thicknesses of every layer: fixed ones as entered, free and linked ones from the parameters.
ThickList TrialThicknesses(const double *x)
{
    const DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    ThickList th;
    for (int j = 1; j <= d.NumLayers; ++j)
        th(j) = m.ParIdx(j) > 0 ? x[m.ParIdx(j) - 1] : m.LayerThick(j);
    return th;
}

// The thicknesses a trial is computed at, and how far its free layers went below zero (length unit). A curved
// stack has no geometry for a negative layer (its inner faces would lie outside the particle): such a layer is
// taken at 0, and the caller makes the residuals grow with the distance below zero, so that the minimiser keeps
// a slope back instead of a flat floor to stop on. A step beyond the particle radius is taken at the stack that
// just fits, so the minimiser sees no gain out there and comes back. Plane stacks are computed as they are.
double FitGeometry(ThickList &th)
{
    if (StackRadiusLimit() <= 0) return 0;
    const DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    double below = 0;
    for (int j = 1; j <= d.NumLayers; ++j)
        if (m.ParIdx(j) > 0 && th(j) < 0) {
            below -= th(j);
            th(j) = 0;
        }
    KeepStackInside(th);
    return below;
}

// Parameter numbers: the free layers in layer order, then the layers linked to them, then the coverage.
int BuildParameters(std::array<double, MaxFitPar> &x)
{
    const DataSet &d = DS();
    ModelState &m = ModelWorkState();
    int n = 0;
    for (int j = 1; j <= d.NumLayers; ++j) {
        m.ParIdx(j) = 0;
        if (d.LayerLink(j) == 0) {
            m.ParIdx(j) = static_cast<int16_t>(++n);
            x[static_cast<size_t>(n - 1)] = m.LayerThick(j);
        }
    }
    for (int j = 1; j <= d.NumLayers; ++j) {
        const int t = d.LayerLink(j);
        if (t > 0 && t <= d.NumLayers && t != j) m.ParIdx(j) = m.ParIdx(t);
    }
    if (CoverageIsFitted()) x[static_cast<size_t>(n++)] = m.Coverage * 15; // scaled to the size of a thickness
    return n;
}

int ActiveLines()
{
    const DataSet &d = DS();
    int count = 0;
    for (int k = 1; k <= d.NumElem; ++k)
        if (d.FitOmit(k) != 1) ++count;
    return count;
}

// A thickness stored as a single; values beyond any plausible one are scaled down by powers of ten so that
// they stay representable (the range check reports them).
double ToSingle(double v)
{
    while (std::fabs(v) >= 1e13)
        v /= 10;
    return static_cast<double>(static_cast<float>(v));
}

void ReportEnd(int info, bool &Flag, Notices &notices)
{
    Flag = true;
    switch (info) {
    case 0:
        notices.add(ServiceNotice(QStringLiteral("Improper Autofit input parameters")));
        break;
    case 1:
    case 2:
    case 3:
        Flag = false;
        break;
    case 4:
        notices.add(QStringLiteral("The cosine of the angle between the function values") + CrLf +
                        QStringLiteral("and the columns of the Jacobian matrix is at tolerance.    "),
                    MsgIcon::Exclamation);
        break;
    case 5:
        notices.add(QStringLiteral("Maximum number of iterations reached.    "), MsgIcon::Exclamation);
        break;
    case 6:
        notices.add(QStringLiteral("The tolerance limit is reached.") + CrLf +
                        QStringLiteral("No further reduction in the sum of squares is possible.    "),
                    MsgIcon::Exclamation);
        break;
    case 7:
        notices.add(QStringLiteral("The tolerance limit is reached.") + CrLf +
                        QStringLiteral("No further improvement in the approximate solution is possible.    "),
                    MsgIcon::Exclamation);
        break;
    case 8:
        notices.add(QStringLiteral("The solution is orthogonal to the columns of") + CrLf +
                        QStringLiteral("the Jacobian matrix to machine precision.    "),
                    MsgIcon::Critical);
        break;
    default:
        notices.add(ServiceNotice(QStringLiteral("Unexpected Autofit return flag (") + QString::number(info) +
                                  QStringLiteral(")")));
    }
}

// Work arrays of one fit, sized for m residuals and n <= 6 parameters.
struct FitWork {
    FitWork(int m, int n) : fvec(m), fjac(static_cast<size_t>(m) * n), wa4(m) {}
    std::vector<double> fvec, fjac, wa4;
    std::array<double, MaxFitPar> diag{}, qtf{}, wa1{}, wa2{}, wa3{};
    std::array<int, MaxFitPar> ipvt{};
};

// The tolerance ladder from the current stage on. Returns false when a stop request ended it.
bool RunStages(int m, int n, double *x, FitWork &w, FitContext &ctx, double &ftol, double &xtol, double factor,
               int &stage, bool &firstCall, int &info, bool showProgress)
{
    const ModelState &ms = ModelWorkState();
    const double lastTol = std::pow(10.0, -10);
    const LmdifFn fn = minimiser ? minimiser : &lmdif;
    while (ftol > lastTol) {
        if (showProgress) ShowIterProgress(static_cast<int16_t>(stage));
        for (int call = 1; call <= 10; ++call) {
            // A stop request takes effect between calls; a running call is not interrupted.
            if (!firstCall && ms.CalcState == CalcStopRequested) {
                if (showProgress) ShowIterProgress(0);
                return false;
            }
            firstCall = false;
            int nfev = 0;
            ClearFpFaults();
            info = fn(&FitResiduals, &ctx, m, n, x, w.fvec.data(), ftol, xtol, 0.0, 500 * (n + 1), 0.0, w.diag.data(),
                      1, factor, 0, &nfev, w.fjac.data(), m, w.ipvt.data(), w.qtf.data(), w.wa1.data(), w.wa2.data(),
                      w.wa3.data(), w.wa4.data());
            // A fault of the minimiser's own arithmetic after its last evaluation.
            if (!ctx.stopped)
                if (const int32_t num = FpFaultNumber()) ctx.stop(MakeCalcError(num, ErrPosLmdif));
            if (ctx.stopped || info != 5) break;
        }
        if (ctx.stopped || info >= 6) return true;
        ftol /= 10;
        xtol /= 10;
        ++stage;
    }
    return true;
}

// The fitted values into LayerThick and Coverage; true when one of them is out of the expected range.
bool WriteBack(const double *x, int n)
{
    const DataSet &d = DS();
    ModelState &m = ModelWorkState();
    bool outside = false;
    ThickList th = TrialThicknesses(x);
    FitGeometry(th); // the thicknesses the model was last evaluated at
    for (int j = 1; j <= d.NumLayers; ++j) {
        if (m.ParIdx(j) <= 0) continue;
        m.LayerThick(j) = ToSingle(th(j));
        if (m.LayerThick(j) < 0 || m.LayerThick(j) > m.MaxThick) outside = true;
    }
    if (CoverageIsFitted()) {
        m.Coverage = ToSingle(x[n - 1]) / 15;
        if (!(m.Coverage >= 0 && m.Coverage <= 1)) outside = true;
    }
    return outside;
}

// The measured reference of the ratios must exist in the experiment the residuals take it from.
bool ReferenceMeasured(Notices &notices)
{
    const DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    const int x = d.AngleDep ? 1 : d.SelExp;
    if (m.FitRef >= 1 && m.FitRef <= d.NumElem && d.Result(x, m.FitRef) > 0) return true;
    notices.add(QStringLiteral("The reference line has no measured intensity in experiment ") + QString::number(x) +
                    QStringLiteral(".    "),
                MsgIcon::Critical);
    return false;
}

} // namespace

void SetMinimiser(LmdifFn fn)
{
    minimiser = fn;
}

bool CoverageIsFitted()
{
    const DataSet &d = DS();
    return d.IslandMode == 1 && d.FitCover && d.AutoCover;
}

FitRun Autofit(bool &Flag, bool ShowProgress)
{
    const DataSet &d = DS();
    ModelState &ms = ModelWorkState();
    std::array<double, MaxFitPar> x{};
    FitRun run;
    const int n = BuildParameters(x);
    if (n < 1) {
        run.notices.add(QStringLiteral("No independent parameter.    "), MsgIcon::Critical);
        Flag = true;
        return run;
    }
    const int m = ActiveLines() * ms.NExpFit;
    if (m < n) {
        run.notices.add(QStringLiteral("Too many elements omitted.    "), MsgIcon::Critical);
        Flag = true;
        return run;
    }
    if (!(ms.FitRef >= 1 && ms.FitRef <= d.NumElem && d.Intensity(d.SelExp, ms.FitRef) > 0)) ms.FitRef = d.BaseElem;
    if (!ReferenceMeasured(run.notices)) {
        Flag = true;
        return run;
    }

    FitContext ctx;
    ms.FitEvals = 0;
    yieldEvery = 51 * (n + 1); // about as often as lmdif's own outer iterations would yield
    FitWork work(m, n);
    double ftol = 1e-4, xtol = 1e-3, factor = 100;
    int stage = 1, info = 0;
    bool firstCall = true;
    for (;;) {
        RunStages(m, n, x.data(), work, ctx, ftol, xtol, factor, stage, firstCall, info, ShowProgress);
        if (ShowProgress) ShowIterProgress(0);
        if (!ctx.stopped) break;
        // An overflow or a division by zero often comes from a first step that went too far: retry with a
        // smaller step bound from where the fit stands.
        if ((ctx.fault.number == ErrOverflow || ctx.fault.number == ErrDivZero) && factor >= 0.1) {
            factor /= 10;
            run.notices.append(ctx.notices);
            ctx = FitContext{};
            continue;
        }
        Flag = true;
        run.notices.append(ctx.notices);
        run.fault = ctx.fault;
        run.faultKind = FaultWhileFitting;
        return run;
    }
    run.notices.append(ctx.notices);

    ReportEnd(info, Flag, run.notices);
    if (WriteBack(x.data(), n)) {
        run.notices.add(QStringLiteral("Some of the results are out of the expected range.    ") + CrLf +
                            QStringLiteral("Refine initial data or modify the model."),
                        MsgIcon::Information);
        Flag = true;
    }
    // The last evaluation may have been a step of the Jacobian: the model is taken again at the results.
    if (const CalcError err = CalcModelInt(ms.LayerThick, ms.Coverage, ms.ModelInt)) {
        Flag = true;
        run.fault = err;
        run.faultKind = FaultInModel;
        return run;
    }
    run.written = true;
    return run;
}

FitRun AutofitTube()
{
    ModelState &ms = ModelWorkState();
    FitRun tube;
    bool exhausted = true;
    int32_t evals = 0;
    for (int r = 1; r <= 150; ++r) {
        const double t0 = ms.LayerThick(1);
        bool err = false;
        tube.notices.append(TubeCoreRadius(ms.StackRadius, err));
        if (err) {
            exhausted = false;
            break;
        }
        ShowIterProgress(static_cast<int16_t>(static_cast<float>(r) / 21.428572f + 1)); // 150 / 7: values 1..7
        bool flag = false;
        const FitRun run = Autofit(flag, false);
        if (run.written) tube.written = true;
        tube.notices.append(run.notices);
        tube.notices.append(CalcErrorNotices(run.fault, run.faultKind));
        evals += ms.FitEvals;
        // Converged when the first thickness changed by less than 0.1 % (never for a thickness <= 0).
        if (flag || ms.CalcState == CalcStopRequested || 0.001 * ms.LayerThick(1) > std::fabs(ms.LayerThick(1) - t0)) {
            exhausted = false;
            break;
        }
    }
    ms.FitEvals = evals;
    if (exhausted) tube.notices.add(QStringLiteral("Maximum number of iterations reached.    "), MsgIcon::Exclamation);
    ShowIterProgress(0);
    if (tube.written) {
        // The model at the results, with the stack radius that belongs to them.
        bool err = false;
        tube.notices.append(TubeCoreRadius(ms.StackRadius, err));
        if (err) {
            tube.written = false;
            return tube;
        }
        if (const CalcError fault = CalcModelInt(ms.LayerThick, ms.Coverage, ms.ModelInt)) {
            tube.written = false;
            tube.fault = fault;
            tube.faultKind = FaultInModel;
        }
    }
    return tube;
}

int FitResiduals(void *p, int m, int n, const double *x, double *fvec, int)
{
    const DataSet &d = DS();
    ModelState &ms = ModelWorkState();
    static FitContext unused; // a caller without a context of its own
    FitContext &ctx = p ? *static_cast<FitContext *>(p) : unused;
    // Faults of the minimiser since the last evaluation, and trial values that no model can take.
    int32_t num = FpFaultNumber();
    for (int i = 0; num == 0 && i < n; ++i)
        num = NonFiniteNumber(x[i]);
    if (num != 0) {
        ctx.stop(MakeCalcError(num, ErrPosLmdif));
        return -1;
    }
    ++ms.FitEvals;

    const double cover = CoverageIsFitted() ? x[n - 1] / 15 : ms.Coverage;
    ThickList th = TrialThicknesses(x);
    const double below = FitGeometry(th);
    if (const CalcError err = CalcModelInt(th, cover, ms.ModelInt)) {
        ctx.stop(err);
        return -1;
    }

    ClearFpFaults();
    const int ne = d.NumElem;
    const int ref = ms.FitRef;
    int i = 0;
    for (int e = 1; e <= ms.NExpFit; ++e) {
        // Angle-dependent sets keep one experiment per row and refer every ratio to the first one.
        const int row = d.AngleDep ? e : d.SelExp;
        const int refRow = d.AngleDep ? 1 : d.SelExp;
        for (int k = 1; k <= ne; ++k) {
            if (d.FitOmit(k) == 1) continue;
            if (++i > m) break;
            const double model = ms.ModelInt((e - 1) * ne + k) / ms.ModelInt(ref);
            if (d.Result(row, k) > 0) {
                const float measured = d.Result(row, k) / d.Result(refRow, ref);
                fvec[i - 1] = measured - model;
            } else {
                fvec[i - 1] = -model; // no measured intensity: a measured ratio of 0
            }
            fvec[i - 1] *= 1 + below; // exactly 1 inside the geometry
        }
    }
    if (i != m) {
        ctx.notices.add(ServiceNotice(QStringLiteral("Element select error (fcn)")));
        ctx.stop(CalcError{0, {}, ErrPosResiduals}); // told in its notice: no number
        return -1;
    }
    num = FpFaultNumber();
    for (int r = 0; num == 0 && r < m; ++r)
        num = NonFiniteNumber(fvec[r]);
    if (num != 0) {
        ctx.stop(MakeCalcError(num, ErrPosResiduals));
        return -1;
    }
    // cminpack's lmdif never yields: the residual function lets a Cancel click through now and then.
    if (ms.FitEvals % yieldEvery == 0) Svc().yield();
    ClearFpFaults();
    return 0;
}

void ShowIterProgress(int16_t Value)
{
    // The services take a percentage; the fit runs seven stages.
    Svc().progress(Value == 0 ? -1 : static_cast<int>(std::lround(Value * 100.0 / 7)));
    Svc().yield();
    ClearFpFaults(); // whatever the event loop did is no fault of the fit
}
