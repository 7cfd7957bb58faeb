/*
 * Turns measured intensities into sample compositions. CalcResults drives the work on the shared
 * data set DS(): when NeedCalc is set, the correction factors are redone first, then each run
 * rebuilds CorrInten from the raw intensities, forms the result columns, converts them to an oxide
 * or mass basis and normalises into Result. Merging chemical states comes last and overwrites
 * columns in place, so the unmerged omit flags are kept in SavedOmitState and put back on the next
 * run. In both tables -1 marks an empty cell, which the steps have to test for before doing
 * arithmetic. Messages are gathered as text and notices along the way and shown only by
 * ReportResults.
 */
#include "engine/HomogenMod.h"
#include "data/DataSet.h"
#include "data/ElemCheck.h"
#include "data/SystemProc.h"
#include "engine/Asymmetry.h"
#include "engine/Contamination.h"
#include "engine/ErrorStatus.h"
#include "engine/Excitation.h"
#include "engine/FpCheck.h"
#include "engine/IMFPcalc.h"
#include "engine/Multiline.h"
#include "engine/TransCalc.h"
#include "platform/core/Locale.h"
#include "platform/core/Services.h"
#include <cmath>

namespace {
// The leading space belongs to the dash: FormatExpList adds a space before each number too, which
// gives "1 – 3", and it tests for this exact ending to see whether a run is still open.
const QString EnDash = QStringLiteral(" \u2013");
constexpr float OxygenWeight = 15.999f; // g/mol

bool IsOxygenColumn(int k)
{
    return QStringView(DS().CalcSym(k).str()).trimmed() == u"O";
}

// An oxide formula needs a known valence and oxygen number.
bool HasOxide(int k)
{
    return DS().CalcOxNum(k) > 0 && DS().CalcValence(k) > 0;
}
// Not the opposite of HasOxide: an oxygen number of 0 satisfies neither, so such a column stays
// elemental without a message. An oxygen number of 2 with valence 0 is reported as unknown.
bool OxideUnknown(int k)
{
    const DataSet &d = DS();
    return d.CalcOxNum(k) < 0 || (d.CalcOxNum(k) > 0 && d.CalcValence(k) <= 0);
}

// The oxygen line of the oxide conversion ends without a line break; a line added after it starts a new one.
void AppendLine(QString &errText, const QString &line)
{
    if (!errText.isEmpty() && !errText.endsWith(CrLf)) errText += CrLf;
    errText += line + CrLf;
}

// A measured 0 counts as a value; only the mark -1 means empty.
bool ColumnHasValues(int k)
{
    const DataSet &d = DS();
    for (int x = 1; x <= d.NumExper; ++x)
        if (d.CorrInten(x, k) != -1.0f) return true;
    return false;
}

} // namespace

void ReportMissingFactors(QString &errText)
{
    const DataSet &d = DS();
    const int16_t angular = d.Settings(Set::Angular);
    const float angle = d.SetSingles(Single::SourceAngle);
    // Written as a negated range so that a NaN angle fails it as well; 0 and 360 themselves are
    // invalid.
    if (angular != AngNone && !(angle > 0 && angle < 360))
        AppendLine(errText, QStringLiteral("- The excitation - analyser angle is invalid.    "));
    QStringList noSigma, noAsym;
    for (int e = 1; e <= d.NumElem; ++e) {
        bool measured = false, asym = false;
        for (int x = 1; x <= d.NumExper; ++x) {
            if (d.Intensity(x, e) == -1.0f) continue;
            measured = true;
            // One measured experiment without a usable factor is enough to list the line. The
            // negated test also catches NaN, just as CorrectIntensities leaves a cell empty unless
            // its product of factors is above 0.
            if (!(d.AsymCorr(x, e) > 0)) asym = true;
        }
        if (!measured) continue;
        const QString label = d.ElemSym(e).trimmed() + QLatin1Char(' ') + d.LineName(e).trimmed();
        if (!(d.SigmaEff(e) > 0) && LineExcitable(e)) noSigma << label;
        if (asym) noAsym << label;
    }
    auto say = [&errText](const QString &what, const QStringList &lines) {
        if (lines.isEmpty()) return;
        AppendLine(errText, QStringLiteral("- ") + what + QStringLiteral(" missing for ") +
                                ReplaceLastSep(lines.join(ListSep + QLatin1Char(' ')), QStringLiteral(" and")) +
                                (lines.size() == 1 ? QStringLiteral(": no result for this line.    ")
                                                   : QStringLiteral(": no result for these lines.    ")));
    };
    say(QStringLiteral("Cross section"), noSigma);
    say(QStringLiteral("Angular correction factor"), noAsym);
}

namespace {

CalcRun RecomputeCorrections(QString &errText, bool &excitationOK)
{
    DataSet &d = DS();
    // While errors already told are pending the factors are redone at every calculation: like those errors, the
    // missing factors are told once, not at every refresh.
    const bool errorsPending = CorrectionErrorsPending();
    // Cleared before the checks, because they may set it again; clearing it afterwards would lose
    // that request and the next calculation would use outdated factors.
    d.NeedCalc = false;
    CalcRun run;
    run.notices = CheckElements(0).notices;
    RefreshErrorStatus(); // pending element errors keep the corrections due
    const Reported<bool> excitation = CheckExcitation();
    run.notices.append(excitation.notices);
    excitationOK = excitation.value;
    if (!excitationOK) {
        d.NeedCalc = true;
        return run;
    }
    auto failed = [&run](const CalcError &err) {
        run.fault = err;
        return run;
    };
    if (CalcError err = CalcSigma()) return failed(err);
    const CalcRun trans =
        CalcTransmission(d.NumElem, d.Settings(Set::Transmission), d.SetSingles(Single::TransExponent), d.Titles(2),
                         DSSpan(d.BE), d.ExcEnergy, DSSpan(d.Transm), false, d.TransWarned, errText);
    run.notices.append(trans.notices);
    if (trans.fault) return failed(trans.fault);
    const int16_t imfp = GetIMFPMethod(0);
    // Seah-Dench and Gries read the element content, Reilman-Ebel the mean atomic weight and Tarvo the carbon
    // content of a first composition.
    if (imfp == ImfpSeahDench || imfp == ImfpGries || d.Settings(Set::Angular) == AngReilmanEbel ||
        d.Settings(Set::Contam) == ContamTarvo) {
        const CalcRun prelim = PrelimComposition();
        run.notices.append(prelim.notices);
        if (prelim.fault) return failed(prelim.fault);
    }
    // Has to follow the preliminary composition, which calls CalcAsymmetry with a simplified mode
    // and fills IMFPUsed with provisional values. This call and CalcIMFP below put the factors of
    // the chosen settings in their place.
    if (CalcError err = CalcAsymmetry(d.Settings(Set::Angular))) return failed(err);
    const CalcRun imfpRun = CalcIMFP(imfp);
    run.notices.append(imfpRun.notices);
    if (imfpRun.fault) return failed(imfpRun.fault);
    if (CalcError err = CalcContamination(errText)) return failed(err);
    if (!errorsPending) ReportMissingFactors(errText);
    return run;
}

CalcRun FormResultColumns()
{
    DataSet &d = DS();
    // Start again from one column per measured line: the last run may have left a smaller merged
    // count here. With 6 lines merged to 4 columns, two lines would otherwise drop out.
    d.NumElemCalc = d.NumElem;
    switch (d.Settings(Set::Multiline)) {
    case MlNone:
        SetIdentityColumns();
        break;
    case MlAverage:
        return MultilineAverage(d.NumElemCalc, d.CorrInten);
    case MlEbel:
        return MultilineEbel(d.NumElemCalc);
    case MlMain:
        MultilineMain(d.NumElemCalc, d.CorrInten);
        break;
    default:
        break;
    }
    return {};
}

void UpdateOmitFlags()
{
    DataSet &d = DS();
    HomogenState &h = SavedOmitState();
    // A changed NumMultiLine means the old flags may belong to other columns, so both the flags
    // and the held copy are dropped.
    if (d.NumMultiLine != h.SavedMultiLine) {
        for (int e = 1; e <= d.NumElem; ++e)
            d.OmitElem(e) = false;
        h.SavedMultiLine = d.NumMultiLine;
        h.SavedOmit(0) = false;
    }
    // After a merged run OmitElem holds the flags of the merged columns, while the columns are
    // unmerged again at this point. The held copy restores the flags that match them.
    if (h.SavedOmit(0))
        for (int k = 1; k <= d.NumElemCalc; ++k)
            d.OmitElem(k) = h.SavedOmit(k);
    // CorrectIntensities left CarbonIdx as an index into the measured lines; the omit flags below
    // are indexed by result column, so it is looked up again.
    d.CarbonIdx = FindCarbon(2);
    // the carbon is left out of percent results whenever a contamination correction is selected
    if (d.CarbonIdx > 0 && !d.OmitManual) d.OmitElem(d.CarbonIdx) = d.Settings(Set::Contam) != ContamNone;
}

// The oxide step must come first, since ToMassBasis reads the oxygen balance and IsOxygen that it
// sets. Format 6 (bits 1 and 2) runs both, with mass mode 2; format 4 runs only the mass step with
// mode 1; formats 0 and 1 change nothing.
CalcError Convert(int16_t resFormat, QString &errText)
{
    DataSet &d = DS();
    const bool oxide = resFormat & 2, mass = resFormat & 4;
    if (oxide)
        if (CalcError err = ToOxideBasis(d.OxideOK, errText)) return err;
    if (mass) return ToMassBasis(oxide ? int16_t(2) : int16_t(1), errText);
    return {};
}

CalcError Normalize(int16_t resFormat)
{
    DataSet &d = DS();
    if (resFormat & 1) {
        // Keeps the ratio base on an existing column: base 7 with 5 columns becomes 5. The guard
        // is needed because clamp is undefined when its upper bound is below the lower one.
        if (d.NumElemCalc >= 1) d.BaseElem = std::clamp<int16_t>(d.BaseElem, 1, d.NumElemCalc);
        return NormalizeResults(d.BaseElem, d.ResScale);
    }
    return NormalizeResults(0, 1.0f);
}

// Experiment rows that met a fault after the corrections, and the first fault's number.
struct RowFaults {
    Vec<bool, 40> bad;
    int32_t first = 0;
    // Marks the rows of m (columns 1..cols) that hold an infinity or a NaN; the error number comes from the
    // flags the step raised, or from the value when a damaged input carried it in.
    void scan(const Mat<float, 40, 20> &m, int cols)
    {
        // Read once before the loop, as the flags cover the whole step and not a single row. They
        // are cleared at the end, so the next scan sees only what its own step raised.
        const int32_t flagged = FpFaultNumber();
        const int rows = DS().NumExper;
        const Vec<int32_t, 40> &recorded = FpScope::RowFaults();
        for (int x = 1; x <= rows; ++x) {
            if (bad(x)) continue;
            // A number recorded for the row counts even when its cells look finite, as when an
            // overflowed sum has turned the percentages into 0. Rows already bad are skipped, and
            // the first number found is kept as the one to report.
            if (const int32_t n = recorded(x)) {
                bad(x) = true;
                if (first == 0) first = n;
                continue;
            }
            for (int k = 1; k <= cols; ++k) {
                if (std::isfinite(m(x, k))) continue;
                bad(x) = true;
                if (first == 0) first = flagged ? flagged : (std::isnan(m(x, k)) ? ErrInvalidCall : ErrOverflow);
                break;
            }
        }
        ClearFpFaults();
    }
};

CalcError MergeIfWanted()
{
    DataSet &d = DS();
    HomogenState &h = SavedOmitState();
    if (d.MergeStates) {
        // Taken only when no copy is held. While merging stays on, UpdateOmitFlags restores the
        // flags from this copy on each run, and element 0 tells it that the copy is valid.
        if (!h.SavedOmit(0)) {
            for (int k = 1; k <= d.NumElemCalc; ++k)
                h.SavedOmit(k) = d.OmitElem(k);
            h.SavedOmit(0) = true;
        }
        return MergeChemStates(d.NumElemCalc);
    }
    h.SavedOmit(0) = false;
    return {};
}

void UpdateChartFlags()
{
    DataSet &d = DS();
    // A different number of columns makes the old chart switches meaningless, so all are turned
    // on. A previous count of -1 means there is nothing to compare with, and the switches stay as
    // they are.
    if (d.PrevNumCompd != -1 && d.PrevNumCompd != d.NumElemCalc)
        for (int k = 1; k <= d.NumElemCalc; ++k)
            d.ChartShow(k) = true;
    d.PrevNumCompd = d.NumElemCalc;
}

// The steps after the corrections, each experiment on its own (row mode): a fault shows in the rows it
// reached, which the scans collect; a returned fault concerns every row.
CalcRun RowSteps(int16_t resFormat, QString &errText, RowFaults &faults)
{
    DataSet &d = DS();
    if (CalcError err = CorrectIntensities(3)) return err;
    // The columns are still the measured lines here, hence NumElem; after FormResultColumns the
    // scans run to NumElemCalc.
    faults.scan(d.CorrInten, d.NumElem);
    CalcRun run = FormResultColumns();
    if (run.fault) return run;
    auto failed = [&run](const CalcError &err) {
        run.fault = err;
        return run;
    };
    faults.scan(d.CorrInten, d.NumElemCalc);
    UpdateOmitFlags();
    if (resFormat >= 0 && resFormat <= 7) {
        if (CalcError err = Convert(resFormat, errText)) return failed(err);
        faults.scan(d.CorrInten, d.NumElemCalc);
        if (CalcError err = Normalize(resFormat)) return failed(err);
        faults.scan(d.Result, d.NumElemCalc);
    }
    if (CalcError err = MergeIfWanted()) return failed(err);
    faults.scan(d.Result, d.NumElemCalc);
    UpdateChartFlags();
    return run;
}
} // namespace

HomogenState &SavedOmitState()
{
    static HomogenState state;
    return state;
}

ResultsRun CalcResults(int16_t resFormat)
{
    DataSet &d = DS();
    QString errText;
    Notices notices;
    CleanVectorState();
    if (d.NeedCalc) {
        bool ok = true;
        const CalcRun corrections = RecomputeCorrections(errText, ok);
        notices = corrections.notices;
        if (const CalcError &err = corrections.fault) {
            // A fault of the corrections concerns every experiment: every row shows empty, and the corrections
            // are redone next time.
            for (int x = 1; x <= MaxExp; ++x)
                for (int k = 1; k <= MaxElem; ++k)
                    d.Result(x, k) = -1.0f;
            // The fault came before the result columns were formed, so an earlier count may still
            // stand; it is limited to the present number of lines.
            d.NumElemCalc = std::clamp<int16_t>(d.NumElemCalc, 0, d.NumElem);
            d.NeedCalc = true;
            return ResultsRun{err, {}, notices};
        }
        // A failed excitation check is not a fault: only its notices go back. NeedCalc was set
        // again, so the next call repeats the check.
        if (!ok) return ResultsRun{{}, {}, notices};
    }

    // From here on every experiment is computed on its own: a fault empties the rows it reached.
    RowFaults faults;
    bool allRows = false;
    {
        // Row mode lasts only for this block. The corrections above run outside it, so there
        // NormalizeResults, called by PrelimComposition, returns a fault at the first non-finite
        // result instead of leaving it to the row scans.
        RowFaultScope rowMode;
        const CalcRun rows = RowSteps(resFormat, errText, faults);
        notices.append(rows.notices);
        if (const CalcError &err = rows.fault) {
            allRows = true;
            // A number found earlier by a scan is the first cause and is kept; the returned fault
            // still empties every row.
            if (faults.first == 0) faults.first = err.number;
        }
    }
    if (faults.first != 0) {
        for (int x = 1; x <= MaxExp; ++x) {
            // With 3 experiments and a fault in the second, only row 2 is emptied. After a
            // returned fault the loop clears all rows up to MaxExp, including those beyond
            // NumExper.
            if (!allRows && !(x <= d.NumExper && faults.bad(x))) continue;
            for (int k = 1; k <= MaxElem; ++k)
                d.Result(x, k) = d.CorrInten(x, k) = -1.0f;
            d.OBalance(x) = -1.0f;
        }
    }
    return ResultsRun{faults.first ? MakeCalcError(faults.first) : CalcError{}, errText, notices};
}

Notices ResultsNotices(const ResultsRun &run)
{
    Notices notices = run.notices;
    if (run.fault) notices.add(CalcErrorNotice(run.fault));
    if (!run.notes.isEmpty())
        notices.add(QStringLiteral("Results error(s):") + CrLf + CrLf + run.notes, MsgIcon::Exclamation);
    return notices;
}

CalcError ReportResults(const ResultsRun &run)
{
    ShowNotices(ResultsNotices(run));
    return run.fault;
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
    // Any angular correction is replaced by mode 1 here, because the chosen one may itself need
    // the composition being estimated.
    if (CalcError err = CalcAsymmetry(d.Settings(Set::Angular) == AngNone ? int16_t(0) : int16_t(1)))
        return failed(err);
    // Level 2 stops before the contamination factors, which RecomputeCorrections computes only
    // after this estimate.
    if (CalcError err = CorrectIntensities(2)) return failed(err);
    if (CalcError err = MultilineAverage(d.NumElemCalc, d.CorrInten)) return failed(err);
    // Base -1 counts the omitted columns too, so the estimate does not depend on what the user
    // hides from the results.
    if (CalcError err = NormalizeResults(-1, 1.0f)) return failed(err);
    return run;
}

CalcError CorrectIntensities(int16_t level)
{
    DataSet &d = DS();
    FpScope fp;
    for (int x = 1; x <= d.NumExper; ++x) {
        for (int e = 1; e <= d.NumElem; ++e) {
            const float f = d.SigmaEff(e) * d.Transm(e) * d.AsymCorr(x, e);
            const float i = d.Intensity(x, e);
            // With an intensity of 1200 and factors 2, 0.5 and 1.2 the product is 1.2 and the
            // value 1000; a mean free path of 25 then gives 40 at level 2. The test for -1 before
            // that division matters: -1 / 25 would be -0.04 and pass for a real value.
            float v = (i != -1.0f && f > 0) ? i / f : -1.0f;
            if (level >= 2 && v != -1.0f) v /= d.IMFPUsed(x, e);
            d.CorrInten(x, e) = v;
        }
    }
    if (level >= 3) {
        d.CarbonIdx = FindCarbon(1);
        const int c = d.CarbonIdx;
        // only experiments that show the carbon carry its overlayer
        if (c > 0)
            for (int x = 1; x <= d.NumExper; ++x)
                if (d.CorrInten(x, c) > 0)
                    for (int e = 1; e <= d.NumElem; ++e)
                        if (d.CorrInten(x, e) != -1.0f) d.CorrInten(x, e) /= d.ContCorr(x, e);
    }
    return fp.check();
}

CalcError NormalizeResults(int16_t base, float scale)
{
    DataSet &d = DS();
    const int n = d.NumElemCalc;
    FpScope fp;
    for (int x = 1; x <= d.NumExper; ++x) {
        if (base <= 0) {
            // Base 0 leaves omitted columns out of both the sum and the result. For values 2, 6
            // and an empty cell the sum is 8 and the factor 12.5, which gives 25, 75 and -1.
            auto counted = [&](int k) { return d.CorrInten(x, k) != -1.0f && !(base == 0 && d.OmitElem(k)); };
            float s = 0;
            for (int k = 1; k <= n; ++k)
                if (counted(k)) s += d.CorrInten(x, k);
            // Needed because an infinite sum makes the factor 100 / inf = 0: finite cells would
            // then show a plausible 0 and the later scan would find nothing wrong.
            if (!std::isfinite(s)) FpScope::markRow(x, std::isnan(s) ? ErrInvalidCall : ErrOverflow);
            // Nothing measured (every intensity 0) has no composition: the row stays empty, as for an
            // experiment without intensities, instead of 0 % everywhere.
            const float factor = s != 0 ? 100.0f / s : 0.0f;
            for (int k = 1; k <= n; ++k)
                d.Result(x, k) = counted(k) && s != 0 ? factor * d.CorrInten(x, k) : -1.0f;
        } else {
            // A base that is empty, 0 or past the last column leaves the whole row empty. With
            // base value 4 and scale 2 the factor is 0.5, so a 6 becomes 3 and the base column
            // itself shows the scale, 2.
            const float b = base <= n ? d.CorrInten(x, base) : -1.0f;
            if (b > 0) {
                const float factor = scale / b;
                for (int k = 1; k <= n; ++k)
                    d.Result(x, k) = d.CorrInten(x, k) == -1.0f ? -1.0f : factor * d.CorrInten(x, k);
            } else {
                for (int k = 1; k <= n; ++k)
                    d.Result(x, k) = -1.0f;
            }
        }
        // A value read from a damaged file can be infinite or not a number without raising a flag here.
        if (!FpScope::RowFaultMode())
            for (int k = 1; k <= n; ++k)
                if (!std::isfinite(d.Result(x, k)))
                    return TakeFault(std::isnan(d.Result(x, k)) ? ErrInvalidCall : ErrOverflow);
    }
    return fp.check();
}

float CationsPerOxide(int16_t valence, int16_t oxNum)
{
    if (valence == 0 || oxNum == 0) return 1.0f;
    // The float constant keeps the division from truncating: oxygen number 2 with valence 4 gives
    // 1, and 1 with 3 gives 0.667 instead of 0.
    return 2.0f * oxNum / valence;
}

CalcError ToOxideBasis(bool &ok, QString &errText)
{
    DataSet &d = DS();
    const int n = d.NumElemCalc;
    Vec<float, 40> oxygen;
    Vec<int16_t, 40> without;
    int nWithout = 0;
    for (int k = 1; k <= MaxElem; ++k)
        d.IsOxygen(k) = false;
    FpScope fp;
    Vec<bool, 20> isO;
    for (int k = 1; k <= n; ++k)
        isO(k) = IsOxygenColumn(k);
    for (int x = 1; x <= d.NumExper; ++x) {
        oxygen(x) = 0;
        for (int k = 1; k <= n; ++k)
            if (isO(k) && d.CorrInten(x, k) != -1.0f && !d.OmitElem(k)) oxygen(x) += d.CorrInten(x, k);
        if (!std::isfinite(oxygen(x))) FpScope::markRow(x, ErrOverflow);
        // A row without oxygen gets balance -1, which later keeps its values elemental here and
        // makes ToMassBasis use plain atomic weights for it.
        if (oxygen(x) == 0) {
            d.OBalance(x) = -1;
            without(++nWithout) = static_cast<int16_t>(x);
        } else {
            d.OBalance(x) = 0;
        }
    }
    ok = true;
    if (nWithout > 0) {
        QString t;
        if (nWithout == d.NumExper) {
            t = d.NumExper == 1 ? QStringLiteral(" 1")
                                : QStringLiteral("s 1") + EnDash + QLatin1Char(' ') + QString::number(d.NumExper);
            ok = false;
        } else if (nWithout == 1) {
            t = QLatin1Char(' ') + QString::number(without(1));
        } else {
            t = QLatin1Char('s') + FormatExpList(without, nWithout, true);
        }
        errText +=
            QStringLiteral("- Oxygen not found in ") + QStringLiteral("experiment") + t + QStringLiteral(".    ");
    }
    // Nothing in CorrInten has changed yet, so without oxygen in any experiment the results go on
    // as elemental values.
    if (!ok) return {};

    // The oxygen is consumed by the oxide formulas: its column shows empty.
    for (int k = 1; k <= n; ++k) {
        // Safe for the balance only because oxygen(x) was summed above. Omitted oxygen columns are
        // emptied as well, although they did not enter that sum.
        if (!isO(k)) continue;
        for (int x = 1; x <= d.NumExper; ++x) {
            if (d.CorrInten(x, k) == -1.0f) continue;
            d.CorrInten(x, k) = -1.0f;
            d.IsOxygen(k) = true;
        }
    }
    for (int k = 1; k <= n; ++k)
        if (!isO(k) && OxideUnknown(k) && !d.OmitElem(k) && ColumnHasValues(k))
            AppendLine(errText, QStringLiteral("- Valence or oxygen number of ") + d.CalcSym(k).trimmed() +
                                    QStringLiteral(" unknown: no oxide formed.    "));

    Vec<float, 20> cations;
    for (int k = 1; k <= n; ++k)
        cations(k) = CationsPerOxide(d.CalcValence(k), d.CalcOxNum(k));
    for (int x = 1; x <= d.NumExper; ++x) {
        if (d.OBalance(x) == -1.0f) continue;
        float required = 0;
        for (int k = 1; k <= n; ++k) {
            // Columns without an oxide formula keep their atomic amount and claim no oxygen;
            // omitted ones are left alone too.
            if (!HasOxide(k) || d.CorrInten(x, k) == -1.0f || d.OmitElem(k)) continue;
            d.CorrInten(x, k) /= cations(k);
            // For Al2O3 an aluminium value of 4 becomes 2 formula units, which require 3 x 2 = 6
            // oxygen. If 6.6 was measured, the balance is 1.1, a ratio of oxygen found to oxygen
            // needed.
            required += d.CalcOxNum(k) * d.CorrInten(x, k);
        }
        d.OBalance(x) = (required > 0 && oxygen(x) != 0) ? oxygen(x) / required : -1.0f;
        if (!std::isfinite(d.OBalance(x))) FpScope::markRow(x, ErrOverflow);
    }
    if (CalcError err = fp.check()) return err;

    // The base of a ratio cannot be the consumed oxygen: move on by one round at most.
    if (n >= 2) {
        d.BaseElem = std::clamp<int16_t>(d.BaseElem, 1, static_cast<int16_t>(n));
        const int16_t start = d.BaseElem;
        // The modulo wraps the search: with 4 columns, base 4 moves on to 1. If every column is
        // oxygen, the starting base is put back.
        for (int i = 0; i < n && IsOxygenColumn(d.BaseElem); ++i)
            d.BaseElem = static_cast<int16_t>(d.BaseElem % n + 1);
        if (IsOxygenColumn(d.BaseElem)) d.BaseElem = start;
    }
    return {};
}

CalcError ToMassBasis(int16_t mode, QString &errText)
{
    DataSet &d = DS();
    const int n = d.NumElemCalc;
    for (int k = 1; k <= n; ++k) {
        if (d.CalcAtWeight(k) > 0 || d.IsOxygen(k) || !ColumnHasValues(k)) continue;
        AppendLine(errText, QStringLiteral("- Atomic weight of ") + d.CalcSym(k).trimmed() +
                                QStringLiteral(" unknown: no mass result.    "));
    }
    FpScope fp;
    for (int x = 1; x <= d.NumExper; ++x) {
        const bool oxideWeights = mode != 1 && d.OBalance(x) != -1.0f;
        for (int k = 1; k <= n; ++k) {
            float &v = d.CorrInten(x, k);
            if (v == -1.0f) continue;
            if (!(d.CalcAtWeight(k) > 0)) {
                v = -1.0f; // no mass without an atomic weight
                continue;
            }
            float w = d.CalcAtWeight(k);
            // For Al2O3 the weight is 2 x 26.98 + 3 x 15.999, about 101.96. The values must
            // already be formula units, as ToOxideBasis leaves them.
            if (oxideWeights && HasOxide(k))
                w = CationsPerOxide(d.CalcValence(k), d.CalcOxNum(k)) * d.CalcAtWeight(k) +
                    d.CalcOxNum(k) * OxygenWeight;
            v *= w;
        }
    }
    return fp.check();
}

QString FormatExpList(const Vec<int16_t, 40> &list, int n, bool andFlag)
{
    // The first entry is read without a test, so n must be at least 1.
    QString text = QLatin1Char(' ') + QString::number(list(1));
    for (int i = 2; i <= n; ++i) {
        // A number inside a run only opens the dash, once. For 2, 3, 4, 5, 8 the 3 adds the dash,
        // the 4 adds nothing, the 5 closes the run and the 8 follows a separator. A pair such as
        // 1, 2 gets a separator and no dash. The test i < n keeps entries past the list out.
        const bool nextConsecutive = i < n && list(i + 1) - list(i) == 1;
        if (nextConsecutive && list(i) - list(i - 1) == 1) {
            if (!text.endsWith(EnDash)) text += EnDash;
        } else {
            if (!text.endsWith(EnDash)) text += ListSep;
            text += QLatin1Char(' ') + QString::number(list(i));
        }
    }
    if (andFlag) text = ReplaceLastSep(text, QStringLiteral(" and"));
    return text;
}

CalcError MergeChemStates(int16_t &count)
{
    DataSet &d = DS();
    const int m0 = count;
    // Symbols in order of first appearance: every merged column lies at or before its sources.
    Vec<FixedText<2>, 20> symbols;
    Vec<int16_t, 20> target; // merged column of each source column
    int listed = 0;
    for (int k = 1; k <= m0; ++k) {
        int m = 0;
        // The search stops at the first match because m is part of the condition. Symbols C, O, C,
        // Si give targets 1, 2, 1, 3 and three merged columns.
        for (int j = 1; j <= listed && m == 0; ++j)
            if (symbols(j) == d.CalcSym(k)) m = j;
        if (m == 0) symbols(m = ++listed) = d.CalcSym(k);
        target(k) = static_cast<int16_t>(m);
    }
    FpScope fp;
    for (int x = 1; x <= d.NumExper; ++x) {
        // target(k) <= k, so every column is read before a merged column overwrites it
        Vec<bool, 20> started;
        for (int k = 1; k <= m0; ++k) {
            const int m = target(k);
            const float v = d.Result(x, k);
            if (!started(m)) {
                // The first source replaces whatever the column held, and an empty one starts the
                // sum at 0 so that the mark -1 is never added in.
                d.Result(x, m) = v == -1.0f ? 0.0f : v;
                started(m) = true;
            } else if (v != -1.0f) {
                d.Result(x, m) += v;
            }
        }
    }
    Vec<bool, 20> omit;
    for (int m = 1; m <= listed; ++m) {
        // A merged column is omitted only when all its states are; one state still shown keeps it
        // in.
        omit(m) = true;
        for (int k = 1; k <= m0; ++k)
            if (target(k) == m) omit(m) = omit(m) && d.OmitElem(k);
    }
    // Checked before the attributes are touched: on a fault the symbols, flags and count still
    // describe the unmerged columns.
    if (CalcError err = fp.check()) return err;
    // A merged column carries the attributes of its first state (the oxide formula, the chart switch).
    for (int m = 1; m <= listed; ++m) {
        // The search can start at m because no source lies before its merged column. Going upwards
        // also means that each copy reads a column not yet overwritten.
        int first = m;
        while (target(first) != m)
            ++first;
        d.CalcSym(m) = symbols(m);
        d.OmitElem(m) = omit(m);
        if (first == m) continue;
        d.CalcChemState(m) = d.CalcChemState(first);
        d.CalcValence(m) = d.CalcValence(first);
        d.CalcOxNum(m) = d.CalcOxNum(first);
        d.CalcAtWeight(m) = d.CalcAtWeight(first);
        d.IsOxygen(m) = d.IsOxygen(first);
        d.ChartShow(m) = d.ChartShow(first);
        d.CalcRow(m) = d.CalcRow(first);
    }
    count = static_cast<int16_t>(listed);
    return {};
}

bool IsPercentType()
{
    const int16_t t = DS().ResType;
    // Listed by value instead of testing bit 0, so a type outside 0 to 7 is neither percent, ratio
    // nor oxide.
    return t == 0 || t == 2 || t == 4 || t == 6;
}

bool IsRatioType()
{
    const int16_t t = DS().ResType;
    return t == 1 || t == 3 || t == 5 || t == 7;
}

bool IsOxideType()
{
    const int16_t t = DS().ResType;
    return t == 2 || t == 3 || t == 6 || t == 7;
}

Reported<bool> CheckDepthData()
{
    DataSet &d = DS();
    int withTime = 0;
    // A time label on a single experiment is enough to pass.
    for (int x = 1; x <= d.NumExper; ++x)
        if (!d.ExpLabel(x, 3).isBlank()) ++withTime;
    QString text;
    if (withTime == 0) text = QStringLiteral("Time data not set.");
    if (!(d.SetSingles(Single::SputterRate) > 0)) {
        if (!text.isEmpty()) text += CrLf;
        text += QStringLiteral("Sputter rate not set.");
    }
    Reported<bool> run;
    run.value = text.isEmpty();
    if (run.value) return run;
    // A failed check switches the depth column off; a passed one does not switch it on.
    d.DepthColOn = false;
    run.notices.add(text + QStringLiteral("    "), MsgIcon::Exclamation);
    return run;
}
