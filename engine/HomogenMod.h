#pragma once
// Homogeneous quantification: measured intensities in, the composition of a homogeneous sample out, in one
// of eight result types. Also the corrected intensities and the normalisation that the structure-model
// preparation reuses, the result-type tests and the check of the data of a depth scale.
#include "data/Tables.h"
#include "engine/CheckMsg.h"
#include <QString>
#include <cstdint>

// Result types (list 1202): bit 0 ratio, bit 1 oxide basis, bit 2 mass basis.
enum ResultType : int16_t {
    ResAtomicPct = 0,
    ResAtomicRatio = 1,
    ResOxidePct = 2,
    ResOxideRatio = 3,
    ResMassPct = 4,
    ResMassRatio = 5,
    ResOxideMassPct = 6,
    ResOxideMassRatio = 7
};

// State of the omit flags across calculations; kept for the whole run, not reset by InitData.
struct HomogenState {
    int16_t SavedMultiLine = 0; // NumMultiLine when the omit flags were last valid
    Vec<bool, 20> SavedOmit;    // 1..20 the unmerged omit flags; 0 set while they are held
};
HomogenState &SavedOmitState();

// The whole calculation for one result type (0..7; any other code leaves Result unwritten). Recomputes the
// correction factors when NeedCalc is set; the checks of the data report through the services. A
// floating-point fault leaves no half-written results: a fault of the corrections empties every result row (-1)
// and sets NeedCalc again; a fault after them empties only the experiment rows it reached. The fault, the
// lines of the results message (no oxygen, no atomic weight ...) and the messages of the checks on the way
// are returned: the caller shows them with ReportResults.
struct ResultsRun {
    CalcError fault;
    QString notes;   // lines of the "Results error(s):" message, empty when none
    Notices notices; // the element, excitation, transmission and multiline messages, in the order met
    explicit operator bool() const { return static_cast<bool>(fault); }
};
ResultsRun CalcResults(int16_t resFormat);
// Shows what a calculation of the results met: the messages of its checks, its fault (CalcErrorMsg), then its
// results message. Returns the fault.
CalcError ReportResults(const ResultsRun &run);
// The same messages, in the same order, for a caller that shows them later.
Notices ResultsNotices(const ResultsRun &run);
// Appends to errText a line for an invalid source-analyser angle (with an angular correction on) and one naming
// the measured lines left without a result because their cross section or angular factor is missing. Lines the
// source cannot excite and transmission faults have their own messages. Call after the factors are recomputed.
void ReportMissingFactors(QString &errText);

// A rough atomic composition with simplified corrections into Result, NumElemCalc and the column attributes,
// for the corrections that depend on the composition (Seah-Dench and Gries IMFPs, Reilman-Ebel, Tarvo).
// Returns the fault that ended it, after the messages of the IMFP step.
CalcRun PrelimComposition();

// CorrInten(1..NumExper, 1..NumElem) from the intensities divided by the factors up to level 1 (cross
// section, transmission, asymmetry), 2 (and IMFP) or 3 (and contamination). Returns the fault that ended it.
CalcError CorrectIntensities(int16_t level);

// Result(1..NumExper, 1..NumElemCalc) from CorrInten: base -1 percent over all columns, 0 percent over the
// columns not omitted, 1 or more the ratio to column base times scale. Returns the fault that ended it.
CalcError NormalizeResults(int16_t base, float scale);

// Oxide formula units and the oxygen balance; ok false when no experiment had oxygen. Lines are appended to
// errText.
CalcError ToOxideBasis(bool &ok, QString &errText);
// Cations per oxide formula unit: 2 x oxNum / valence (Al2O3 gives 2); 1 when either is 0.
float CationsPerOxide(int16_t valence, int16_t oxNum);
// Multiplies CorrInten by the atomic weights (mode 1) or the oxide formula weights (any other mode). A column
// without a known atomic weight gets no mass (empty) and a line in errText.
CalcError ToMassBasis(int16_t mode, QString &errText);
// The first n experiment numbers (ascending, list[1..n], 1-based) as " 1 – 3, 5": runs joined by an en dash,
// the last separator replaced by " and" when andFlag is set.
QString FormatExpList(const Vec<int16_t, 40> &list, int n, bool andFlag);
// Merges the result columns of one element symbol; count is NumElemCalc on entry, the merged count on return.
CalcError MergeChemStates(int16_t &count);

bool IsPercentType();
bool IsRatioType();
bool IsOxideType();

// True when a depth scale can be formed (time labels and a sputter rate); otherwise the notice says what is
// missing.
Reported<bool> CheckDepthData();
