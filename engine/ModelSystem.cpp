/*
 * Decides whether the measured lines can determine a layered model, and screens trial values and
 * experiments. CheckModelSystem looks for a separate line for each free material: a greedy
 * assignment is tried from each starting column, then a matching search that can move earlier
 * choices. It does this once with all lines and once without the omitted ones, and leaves the
 * outcome in FitReady, FitCover and FitRef of the shared state, with messages appended to Msg.
 * Links and angles are checked first, because the column numbering rests on them.
 */
#include "engine/ModelSystem.h"
#include "data/Slots.h"
#include "data/SystemProc.h"
#include "engine/ModelInt.h"
#include "platform/core/Services.h"
#include <array>
#include <cmath>

namespace {

void SystemError(int16_t &Flags, QString &Msg, const QString &text)
{
    Msg += text;
    Flags = SetBit(Flags, BitSystemErr);
}

// A link must name another existing layer that is itself free.
int FirstBadLink()
{
    const DataSet &d = DS();
    for (int j = 1; j <= d.NumLayers; ++j) {
        const int t = d.LayerLink(j);
        if (t < -1) return j;
        // The range test precedes the lookup of layer t. With layer 2 linked to 1 and layer 1
        // linked to 3, layer 2 is reported because its target is not free; a target fixed with -1
        // fails the same way.
        if (t > 0 && (t > d.NumLayers || t == j || d.LayerLink(t) != 0)) return j;
    }
    return 0;
}

// Steps 1 to 4 of the assignment: lines per material, without omitted lines in the second pass, with no line
// for linked or fixed layers, repeated for every experiment of an angle-dependent set.
void BuildIncidence(Incidence &L, bool omitPass)
{
    const DataSet &d = DS();
    const int ne = d.NumElem;
    L.fill(0);
    for (int j = 0; j <= d.NumLayers; ++j) {
        if (j >= 1 && d.LayerLink(j) != 0) continue;
        for (int k = 1; k <= ne; ++k) {
            if (omitPass && d.FitOmit(k) != 0) continue;
            if (d.LayerComp(j, k) > 0) L(j, k) = 1;
        }
    }
    // Experiment e + 1 uses columns ne * e + 1 to ne * e + ne: with four elements, element 3 of
    // the second experiment is column 7.
    if (d.AngleDep)
        for (int e = 1; e <= d.NumExper - 1; ++e)
            for (int j = 0; j <= d.NumLayers; ++j)
                for (int k = 1; k <= ne; ++k)
                    L(j, ne * e + k) = L(j, k);
}

// Linked and fixed layers are exempt, since BuildIncidence gives them no column to own.
bool Complete(const Assignment &assign)
{
    const DataSet &d = DS();
    for (int j = 0; j <= d.NumLayers; ++j)
        if ((j == 0 || d.LayerLink(j) == 0) && assign(j) == 0) return false;
    return true;
}

// Augmenting path of a bipartite matching: material j takes column c, moving an earlier owner elsewhere.
bool Augment(int j, const Incidence &L, int nRes, std::array<int, MaxModelInt + 1> &owner,
             std::array<bool, MaxModelInt + 1> &seen, Assignment &assign)
{
    for (int c = 1; c <= nRes; ++c) {
        if (L(j, c) != 1 || seen[static_cast<size_t>(c)]) continue;
        // Marked before the recursion so that no material tries this column again in the same
        // search. Example: material 0 holds column 1 and could use 2, material 1 can use only 1;
        // material 0 moves to 2 and material 1 gets column 1.
        seen[static_cast<size_t>(c)] = true;
        const int prev = owner[static_cast<size_t>(c)];
        if (prev < 0 || Augment(prev, L, nRes, owner, seen, assign)) {
            owner[static_cast<size_t>(c)] = j;
            assign(j) = static_cast<int16_t>(c);
            return true;
        }
    }
    return false;
}

// The greedy order can miss an assignment that exists; a full matching finds it whenever there is one.
bool MatchAll(bool omitPass, Assignment &assign, Incidence &inc)
{
    const DataSet &d = DS();
    Incidence L;
    BuildIncidence(L, omitPass);
    if (omitPass) inc = L;
    assign.fill(0);
    std::array<int, MaxModelInt + 1> owner;
    // Free columns hold -1 because 0 is a valid material.
    owner.fill(-1);
    for (int j = 0; j <= d.NumLayers; ++j) {
        if (j >= 1 && d.LayerLink(j) != 0) continue;
        // Each material searches with fresh marks. If one search fails, no full assignment exists,
        // so the rest need not be tried.
        std::array<bool, MaxModelInt + 1> seen{};
        if (!Augment(j, L, ModelWorkState().NRes, owner, seen, assign)) return false;
    }
    return true;
}

// One pass: the greedy assignment from every start, then the full matching. True on success.
bool AssignPass(bool omitPass, Assignment &assign, Incidence &inc)
{
    DataSet &d = DS();
    // Each start rotates the order in which columns are offered, which can change the greedy
    // result.
    for (int start = 0; start < ModelWorkState().NRes; ++start) {
        d.FitReady = true;
        AssignIndependent(assign, omitPass ? 1 : 0, static_cast<int16_t>(start), inc);
        if (Complete(assign)) return true;
        d.FitReady = false;
    }
    if (MatchAll(omitPass, assign, inc)) {
        d.FitReady = true;
        return true;
    }
    d.FitReady = false;
    return false;
}

// Can the coverage be fitted? It needs a line of an island layer that no material owns.
void CheckCoverage(QString &Msg, int16_t &Flags, const Assignment &assign, const Incidence &inc)
{
    DataSet &d = DS();
    bool any = false;
    for (int j = 1; j <= d.NumLayers; ++j)
        if (d.LayerType(j) == 2 && d.LayerLink(j) <= 0) any = true;
    if (!any) return;
    // FitCover is set first; both returns inside the loop keep it, and only running out of island
    // layers clears it.
    d.FitCover = true;
    for (int j = 1; j <= d.NumLayers; ++j) {
        if (d.LayerType(j) != 2 || d.LayerLink(j) > 0) continue;
        if (d.LayerLink(j) == -1) return; // a fixed island layer needs no spare line
        for (int r = 1; r <= ModelWorkState().NRes; ++r) {
            // inc still has every usable line, not the table the greedy pass strips down, so a
            // line no material took shows up here as spare.
            if (inc(j, r) != 1) continue;
            bool owned = false;
            for (int i = 0; i <= d.NumLayers; ++i)
                if (assign(i) == r) owned = true;
            if (!owned) return;
        }
    }
    d.FitCover = false;
    SystemError(Flags, Msg,
                QStringLiteral("- The model system is ill-defined.   ") + CrLf +
                    QStringLiteral("  Supply coverage data from independent measurements   ") + CrLf +
                    QStringLiteral("  or specify one more element in the islands.   ") + CrLf);
}

} // namespace

void CheckModelSystem(QString &Msg, int16_t &Flags)
{
    DataSet &d = DS();
    ModelState &m = ModelWorkState();
    Flags = ClearBit(Flags, BitSystemErr);

    if (const int j = FirstBadLink()) {
        SystemError(Flags, Msg,
                    QStringLiteral("- Link error at Layer ") + QString::number(j) +
                        QStringLiteral(": chains or cross-links.   ") + CrLf);
        d.FitReady = false;
        return;
    }
    if (d.AngleDep) {
        // The other geometries ignore the tilt: an angle series would fit nothing but noise.
        if (d.Settings(Set::Model) != ModPlane) {
            SystemError(Flags, Msg,
                        QStringLiteral("- Angle dependent experiment sets are supported by the Plane model only.    ") +
                            CrLf);
            d.FitReady = false;
            return;
        }
        bool failed = false;
        CheckAngleSet(failed, Msg);
        if (failed) {
            Flags = SetBit(Flags, BitSystemErr);
            d.FitReady = false;
            return;
        }
        m.NExpFit = d.NumExper > 0 ? d.NumExper : int16_t(1);
    } else {
        m.NExpFit = 1;
    }
    // AssignPass and the functions under it read NRes from the shared state, so it must be set
    // before the first pass.
    m.NRes = static_cast<int16_t>(d.NumElem * m.NExpFit);
    d.LayerLink(0) = 0;

    Assignment assign;
    Incidence inc;
    // The first pass ignores omissions: failing here means too few independent lines, while
    // failing only in the second means the omissions are to blame. inc is filled by the second
    // pass alone.
    if (!AssignPass(false, assign, inc)) {
        SystemError(Flags, Msg,
                    QStringLiteral("- The model system is ill-defined.   ") + CrLf +
                        QStringLiteral("  Specify at least ") + QString::number(d.NumLayers + 1) +
                        QStringLiteral(" independent elements.   ") + CrLf);
        return;
    }
    if (!AssignPass(true, assign, inc)) {
        SystemError(Flags, Msg,
                    QStringLiteral("- The model system is defined but   ") + CrLf +
                        QStringLiteral("  too many or necessary elements omitted.   ") + CrLf);
        return;
    }
    // Turns the substrate's column back into an element number: with four elements, column 7 gives
    // 6 % 4 + 1 = 3.
    m.FitRef = static_cast<int16_t>(((assign(0) - 1) % d.NumElem) + 1);
    if (d.IslandMode == 1 && d.AutoCover) CheckCoverage(Msg, Flags, assign, inc);
}

void AssignIndependent(Assignment &Assign, int16_t OmitPass, int16_t Start, Incidence &Inc)
{
    const DataSet &d = DS();
    const int nRes = ModelWorkState().NRes;
    Incidence L;
    BuildIncidence(L, OmitPass != 0);
    if (OmitPass != 0) Inc = L;
    Assign.fill(0);
    for (int r = 1; r <= nRes; ++r) {
        // Start shifts the first column and wraps around: with six columns and Start 2 the order
        // is 3, 4, 5, 6, 1, 2.
        const int c = ((r + Start + nRes - 1) % nRes) + 1;
        bool taken = false;
        // The first material in index order that still has column c takes it and the others lose
        // it. Clearing the winner's other columns keeps it from taking a second one.
        for (int j = 0; j <= d.NumLayers; ++j) {
            if (L(j, c) != 1) continue;
            if (taken) {
                L(j, c) = 0;
                continue;
            }
            Assign(j) = static_cast<int16_t>(c);
            for (int other = 1; other <= nRes; ++other)
                if (other != c) L(j, other) = 0;
            taken = true;
        }
    }
}

void CheckAngleSet(bool &Failed, QString &Msg)
{
    const DataSet &d = DS();
    Failed = false;
    QString error;
    if (d.LabelVis(4) == 0) {
        error = QStringLiteral("Tilt label set must be selected for angle dependent experiments.");
    } else {
        const double factor = d.UnitIdx(2) == 0 ? 1.0 : 180 / 3.14159265358979;
        Vec<float, MaxExp> angle;
        bool bad = false;
        int valid = 0;
        for (int x = 1; x <= d.NumExper; ++x) {
            QString text = d.ExpLabel(x, 4).trimmed();
            // An experiment without a tilt is not counted, so valid stays below NumExper and the
            // set is refused.
            if (text.isEmpty()) continue;
            angle(x) = static_cast<float>(ValSng(text, bad) * factor);
            if (angle(x) >= 0 && angle(x) < 90) ++valid;
        }
        if (bad || valid != d.NumExper) {
            error = QStringLiteral("Invalid angle values in the angle dependent experiment set.");
        } else {
            // Tilts less than one degree apart count as equal: 30 and 30.5 are refused, 30 and 31
            // pass.
            for (int i = 1; i <= d.NumExper && error.isEmpty(); ++i)
                for (int j = i + 1; j <= d.NumExper; ++j)
                    if (std::fabs(angle(i) - angle(j)) < 1) {
                        error = QStringLiteral("Angle values must be unique for angle dependent experiments.");
                        break;
                    }
        }
    }
    if (error.isEmpty()) return;
    Failed = true;
    Msg += QStringLiteral("- ") + error + QStringLiteral("    ") + CrLf;
}

Reported<bool> CheckStartValues()
{
    const DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    QString text;
    for (int j = 1; j <= d.NumLayers; ++j)
        if (m.LayerThick(j) < 0) {
            text = QStringLiteral("Layer thickness must be non-negative.");
            break;
        }
    // Written as a negated range so that a coverage that is not a number fails too.
    if (d.IslandMode == 1 && !(m.Coverage >= 0 && m.Coverage <= 1)) {
        if (!text.isEmpty()) text += CrLf;
        text += QStringLiteral("Coverage must be between 0 and 1.");
    }
    // A stack as thick as the particle leaves no core for the chords of the curved models.
    const double radius = StackRadiusLimit();
    // A limit of 0 or less switches this test off.
    if (radius > 0 && StackThickness(m.LayerThick) >= radius) {
        if (!text.isEmpty()) text += CrLf;
        text += QStringLiteral("Total layer thickness must be below the radius.");
    }
    Reported<bool> run;
    run.value = text.isEmpty();
    if (!run.value) run.notices.add(text + QStringLiteral("    "), MsgIcon::Exclamation);
    return run;
}

Reported<bool> CheckDataset(int16_t Exper)
{
    const DataSet &d = DS();
    Reported<bool> run;
    for (int k = 1; k <= d.NumElem; ++k) {
        // One element that is not omitted, has a positive intensity and occurs in the substrate or
        // a layer is enough.
        if (d.FitOmit(k) == 1 || !(d.Intensity(Exper, k) > 0)) continue;
        for (int j = 0; j <= d.NumLayers; ++j)
            if (d.LayerComp(j, k) > 0) {
                run.value = true;
                return run;
            }
    }
    run.notices.add(QStringLiteral("Incorrect dataset.\r\nIntensity values of all active elements are zero.    "),
                    MsgIcon::Exclamation);
    return run;
}
