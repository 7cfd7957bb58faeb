/*
 * Computes an inelastic mean free path for each line, either by experiment for the homogeneous
 * sample (CalcIMFP, into IMFPUsed) or for one layer of a structure model (the Layer routines, into
 * LayerIMFP). Both ways gather the material into an ImfpComposition and share the Seah-Dench and
 * Gries formulas. A formula that has no value at a line's kinetic energy skips that line; the
 * skipped entry ends as 1 in IMFPUsed, but as 0 with a possible notice in LayerIMFP. An FpScope
 * opened before the arithmetic gathers its faults, and DomainFault is asked after the checked
 * functions, so that a fault comes back as a value. CalcIMFP runs its own data check first,
 * whereas the Layer routines do not call CheckLayerIMFP.
 */
#include "engine/IMFPcalc.h"
#include "data/DataSet.h"
#include "data/Library.h"
#include "data/Lists.h"
#include "data/SystemProc.h"
#include "engine/Asymmetry.h"
#include "engine/ErrorStatus.h"
#include "engine/Excitation.h"
#include "engine/FpCheck.h"
#include "platform/core/Services.h"
#include <array>
#include <cmath>

namespace {
constexpr float MaxDensity = 22.59f; // osmium, the densest element (g/cm3)
const QString MissingDataText = QStringLiteral("Some parameters of the IMFP calculation are missing or invalid.    ");

// Seah-Dench and Cumpson-Seah: the atom size a (nm) from the atomic weight and the density; the cube root
// is taken with the exponent in single precision. Outside the domain it sets DomainFault.
double AtomSizeNm(float m, float density)
{
    // The volume of one atom in nm3: 602.2 joins Avogadro's number with the 1e21 nm3 in a cm3. For
    // weight 196.97 and density 19.3 it is 0.01695, and the size returned is about 0.257 nm.
    const double v = m / (density * 602.2);
    // Written as a negation so that NaN (0 / 0) is caught along with negative volumes. The call is
    // made for the fault it records; callers ask DomainFault before they use the size.
    if (!(v >= 0)) return CheckedSqrt(v);
    return std::pow(v, static_cast<double>(1.0f / 3.0f));
}

// Adds only amounts above 0, so negative entries do not lower the sum, and 0 means that there is
// no composition to divide by.
float SumPositive(const ImfpComposition &c)
{
    float s = 0;
    for (int k = c.first; k <= c.last; ++k)
        if (c.amount(k) > 0) s += c.amount(k);
    return s;
}

// Square root of an atomic number; the usual ones come from a table (the same correctly rounded values).
double SqrtZ(int z)
{
    static const auto table = [] {
        std::array<double, 128> t{};
        for (int i = 0; i < 128; ++i)
            t[static_cast<size_t>(i)] = std::sqrt(static_cast<double>(i));
        return t;
    }();
    // A negative number misses the table and reaches CheckedSqrt, which records the fault the
    // callers test for. Zero is in the table and gives 0, so GriesIMFP has to test its divisor
    // itself.
    return (z >= 0 && z < 128) ? table[static_cast<size_t>(z)] : CheckedSqrt(z);
}

float LengthFactorFromNm()
{
    return DS().Settings(Set::LengthUnit) == UnitAngstrom ? 10.0f : 1.0f;
}

// The library refresh reads every element's record from the file; when the rows and the values it last
// wrote are unchanged, reading them again gives the same values, so it is skipped. Rows the library did not
// know (atomic number not above 0) keep the refresh, and its report, due.
Notices RefreshElementData()
{
    struct Memo {
        bool valid = false;
        int16_t n = 0;
        Vec<QString, 20> sym;
        Vec<int16_t, 20> z;
        Vec<float, 20> dens, valElec;
    };
    // Lives as long as the program and is shared by all calls.
    static Memo memo;
    const DataSet &d = DS();
    // The comparisons are exact, and a NaN never equals itself, so a row holding one makes the
    // refresh run again.
    bool same = memo.valid && memo.n == d.NumElem;
    for (int e = 1; e <= d.NumElem && same; ++e)
        same = memo.sym(e) == d.ElemSym(e).str() && memo.z(e) == d.ElemZ(e) && memo.dens(e) == d.ElemDens(e) &&
               memo.valElec(e) == d.ValElec(e);
    if (same) return {};
    Notices notices = LibRefreshElements();
    // The memo is filled after the refresh and from the data set, because the refresh may change
    // the very values compared. Filled before it, the next call could see a difference that is
    // only the refresh's own work.
    memo.valid = true;
    memo.n = d.NumElem;
    for (int e = 1; e <= d.NumElem; ++e) {
        memo.sym(e) = d.ElemSym(e).str();
        memo.z(e) = d.ElemZ(e);
        memo.dens(e) = d.ElemDens(e);
        memo.valElec(e) = d.ValElec(e);
        // One such row invalidates the whole memo, so the next call refreshes all rows again.
        if (d.ElemZ(e) <= 0) memo.valid = false;
    }
    return notices;
}
} // namespace

ImfpComposition LayerComposition(int j)
{
    const DataSet &d = DS();
    ImfpComposition c;
    // Row 0 takes part, so hydrogen counts in the sums of atoms, weights and atomic numbers.
    c.first = 0;
    c.last = d.NumElem;
    for (int k = 0; k <= d.NumElem; ++k) {
        c.amount(k) = d.LayerComp(j, k);
        c.z(k) = d.ElemZ(k);
        c.atWeight(k) = d.AtWeight(k);
        c.density(k) = d.ElemDens(k);
    }
    return c;
}

ImfpComposition ResultComposition(const Mat<float, 40, 20> &table, int x)
{
    const DataSet &d = DS();
    ImfpComposition c;
    c.first = 1;
    c.last = d.NumElemCalc;
    for (int k = 1; k <= d.NumElemCalc; ++k) {
        // a result column carries the attributes of the element row it was formed from
        const int e = std::clamp<int>(d.CalcRow(k), 1, MaxElem);
        c.amount(k) = table(x, k);
        // The clamp above turns a CalcRow of 0 into row 1, so a column without a source row does
        // not pick up hydrogen. The atomic weight is the only attribute kept by column rather than
        // by row.
        c.z(k) = d.ElemZ(e);
        c.atWeight(k) = d.CalcAtWeight(k);
        c.density(k) = d.ElemDens(e);
    }
    return c;
}

// Index of the only column with an amount above 0. The result 0 stands for three cases that
// callers cannot tell apart: nothing present, several columns present, or hydrogen. Amounts 0, 2,
// 0 in columns 0 to 2 give 1; a further amount in column 2 gives 0. Two columns of the same
// element count as two, since atomic numbers are not compared.
int16_t SingleElemIndex(const ImfpComposition &comp)
{
    int16_t found = 0;
    for (int k = comp.first; k <= comp.last; ++k) {
        if (!(comp.amount(k) > 0)) continue;
        if (found != 0 || k == 0) return 0; // a second element, or hydrogen
        found = static_cast<int16_t>(k);
    }
    return found;
}

// The -1 fails every "above 0" test of a density, so a sample that is not a single element is
// later reported as lacking data.
float SingleElemDensity(const ImfpComposition &comp)
{
    const int16_t k = SingleElemIndex(comp);
    return k == 0 ? -1.0f : comp.density(k);
}

// The setting packs more than one method; 0 asks for the one that fits the present geometry, slot
// 1 for the homogeneous sample and slot 2 otherwise.
int16_t GetIMFPMethod(int16_t which)
{
    const DataSet &d = DS();
    if (which == 0) which = d.Geometry() == ModHomogen ? 1 : 2;
    return UnpackIMFPMethod(d.Settings(Set::IMFP), which);
}

float JablonskiExponent(int16_t cls)
{
    switch (cls) {
    case 1:
        return 0.7283f;
    case 2:
        return 0.7234f;
    case 3:
        return 0.7665f;
    default:
        // A power of 0 makes every IMFP 1, the same neutral value CalcIMFP falls back on.
        return 0.0f;
    }
}

CalcError SeahDenchIMFP(int16_t cls, const ImfpComposition &comp, float meanAtW, float density, int n,
                        const Vec<float, 20> &be, ImfpList &list)
{
    double a = 0, b = 0;
    FpScope fp;
    // Tested before the class, so a single element takes the element constants whatever class is
    // given.
    if (SingleElemIndex(comp) != 0) {
        const double size = AtomSizeNm(meanAtW, density);
        if (DomainFault()) return fp.check();
        // For the size 0.257 nm, a is 138 and b is 0.0534; at 1000 eV the first term is negligible
        // and the result is about 1.69 nm.
        a = 538.0 * size;
        b = 0.41 * std::pow(size, 1.5);
    } else if (cls == 1 || cls == 2) {
        const double size = AtomSizeNm(meanAtW, density);
        if (DomainFault()) return fp.check();
        a = 2170.0 * size;
        b = 0.72 * std::pow(size, 1.5);
    } else if (cls == 3) {
        // This class uses the density alone; the mean atomic weight has no part in it.
        a = 49.0 / density;
        b = 0.11 / density;
    } else {
        Svc().beep();
        return {};
    }
    for (int e = 1; e <= n; ++e) {
        const float k = DS().ExcEnergy - be(e);
        // Skips lines the excitation cannot reach, and NaN; at 0 the first term would divide by
        // zero.
        if (!(k > 0)) continue;
        list(e) = static_cast<float>(a / (static_cast<double>(k) * k) + b * std::sqrt(static_cast<double>(k)));
    }
    return fp.check();
}

CalcRun GriesIMFP(int16_t cls, const ImfpComposition &comp, float density, int n, const Vec<float, 20> &be,
                  ImfpList &list)
{
    float k1 = 0, k2 = 0;
    double v = 0, zStar = 0;
    FpScope fp;
    if (const int16_t s = SingleElemIndex(comp)) {
        // The constants depend on three ranges of atomic number, bounds included: 29 takes 0.0020
        // and 1.30, while 30 already falls to the last pair.
        const int z = comp.z(s);
        if (z >= 22 && z <= 29)
            k1 = 0.0020f, k2 = 1.30f;
        else if (z >= 40 && z <= 47)
            k1 = 0.0019f, k2 = 1.35f;
        else if (z >= 72 && z <= 79)
            k1 = 0.0019f, k2 = 1.45f;
        else
            k1 = 0.0014f, k2 = 1.10f;
        v = comp.atWeight(s) / static_cast<double>(density);
        zStar = SqrtZ(z);
        if (DomainFault()) return fp.check();
    } else {
        if (cls == 1 || cls == 2)
            k1 = 0.0019f, k2 = 1.30f;
        else if (cls == 3)
            k1 = 0.0018f, k2 = 1.00f;
        else {
            Svc().beep();
            return {};
        }
        // Amount-weighted means of the atomic volume and of the square roots of the atomic numbers
        // (not the root of the mean). Only proportions matter, as the sum divides out. For amounts
        // 1 and 2 of atomic numbers 14 and 8 at density 2.2, v is 60.08 / 6.6 = 9.10 and zStar is
        // (3.742 + 2 * 2.828) / 3 = 3.13.
        double sum = 0, w = 0, zs = 0;
        for (int k = comp.first; k <= comp.last; ++k) {
            const float c = comp.amount(k);
            if (!(c > 0)) continue;
            sum += c;
            w += c * comp.atWeight(k);
            zs += c * SqrtZ(comp.z(k));
            if (DomainFault()) return fp.check();
        }
        // Returned without a fault and with the list untouched; in the homogeneous model it is
        // also silent, and CalcIMFP then puts 1 in the list's place.
        if (!(sum > 0)) {
            CalcRun run;
            if (DS().Settings(Set::Model) != ModHomogen) run.notices.add(NoCompositionNotice());
            return run;
        }
        v = w / (sum * density);
        zStar = zs / sum;
    }
    // Reached when every amount belongs to atomic number 0.
    if (zStar == 0) return TakeFault(ErrDivZero);
    // The same lines come back for every experiment: their logarithms are kept.
    static Vec<float, 20> lastK;
    static Vec<double, 20> lastLog;
    for (int e = 1; e <= n; ++e) {
        const float k = DS().ExcEnergy - be(e);
        if (!(k > 0)) continue;
        // The kept logarithm depends on the energy alone, so it stays right when another material
        // or layer uses the same line number. An unused slot holds 0 and cannot match, because k
        // is above 0 here.
        if (lastK(e) != k) {
            lastK(e) = k;
            lastLog(e) = std::log10(static_cast<double>(k));
        }
        // At or below 10^k2 eV the formula turns negative: no value there.
        const double denom = lastLog(e) - k2;
        if (!(denom > 0)) continue;
        // For atomic number 79 with v = 10.2, zStar = 8.89 and k = 1000 this is 0.019 * 1.148 *
        // 1000 / (3 - 1.45), about 14.1 Angstrom.
        list(e) = static_cast<float>(10.0 * k1 * (v / zStar) * k / denom);
    }
    return fp.check();
}

CalcError JablonskiIMFP(const Vec<int16_t, 40> &classes, int16_t perExperiment, Mat<float, 40, 20> &out)
{
    const DataSet &d = DS();
    FpScope fp;
    // Without the per-experiment setting only row 1 is computed, and none when there are no
    // experiments.
    const int rows = perExperiment == 1 ? d.NumExper : std::min<int>(1, d.NumExper);
    for (int x = 1; x <= rows; ++x) {
        const double p = JablonskiExponent(classes(x));
        if (x > 1 && classes(x) == classes(x - 1)) { // the same class gives the same row
            for (int e = 1; e <= d.NumElem; ++e)
                out(x, e) = out(x - 1, e);
            continue;
        }
        for (int e = 1; e <= d.NumElem; ++e) {
            const float k = KineticEnergy(e);
            // With exponent 0.7283, 1000 eV gives about 153. Lines without kinetic energy get 1,
            // so the matrix needs no later repair.
            out(x, e) = k > 0 ? static_cast<float>(std::pow(static_cast<double>(k), p)) : 1.0f;
        }
    }
    // The class of experiment 1 then holds for all; the other classes are not looked at.
    if (perExperiment != 1)
        for (int x = 2; x <= d.NumExper; ++x)
            for (int e = 1; e <= d.NumElem; ++e)
                out(x, e) = out(1, e);
    return fp.check();
}

namespace {
// The densities of a running calculation (typed or derived), by experiment.
using ExpDensities = Vec<float, MaxExp>;

// Inside the calculation (calcDens given) the density it uses; outside (the windows' and dialogs' checks) a
// typed density, or none for a sample of class Element, whose density the calculation derives from its
// composition.
bool DensityKnown(int x, const ExpDensities *calcDens)
{
    const DataSet &d = DS();
    if (calcDens) return (*calcDens)(x) > 0;
    return d.ExpDens(x) > 0 || d.ExpClass(x) == 1;
}

// Declared ahead because CalcIMFP needs it before its definition, which stands in the same unnamed
// namespace further down.
Reported<bool> CheckImfpData(int16_t method, int16_t mode, const ExpDensities *calcDens);
} // namespace

// Failing the data check is not a fault: IMFPUsed then stays at 1 throughout and the run carries
// only notices. A fault leaves early through failed, before non-positive values are replaced and
// the error status is refreshed.
CalcRun CalcIMFP(int16_t method)
{
    DataSet &d = DS();
    CalcRun run;
    // Comes first because the densities derived below are read from the element rows it refreshes.
    run.notices = RefreshElementData();
    auto failed = [&run](const CalcError &err) {
        run.fault = err;
        return run;
    };
    // A one-element sample without a typed density takes the library density of the element of its
    // composition. The derived value lives only for this calculation: ExpDens keeps what the user typed (empty
    // for "derive it"), so a later change of the composition is always seen and the file never stores it.
    ExpDensities calcDens;
    for (int x = 1; x <= d.NumExper; ++x) {
        // For a sample of class Element that holds several elements the derived density is -1,
        // which the check below reports as missing data.
        calcDens(x) = d.ExpDens(x);
        if ((method == ImfpSeahDench || method == ImfpGries) && d.ExpClass(x) == 1 && !(d.ExpDens(x) > 0))
            calcDens(x) = SingleElemDensity(ResultComposition(d.Result, x));
    }
    for (int x = 1; x <= d.NumExper; ++x)
        for (int e = 1; e <= d.NumElem; ++e)
            d.IMFPUsed(x, e) = 1.0f;
    // Runs after the densities are settled, since it must judge the values this calculation will
    // use.
    const Reported<bool> check = CheckImfpData(method, 0, &calcDens);
    run.notices.append(check.notices);
    if (check.value) {
        const bool perExp = d.Settings(Set::IMFPPerExp) == 1;
        const int rows = perExp ? d.NumExper : std::min<int>(1, d.NumExper);
        switch (method) {
        case ImfpNone:
            break;
        case ImfpExplicit:
            for (int x = 1; x <= d.NumExper; ++x)
                for (int e = 1; e <= d.NumElem; ++e)
                    d.IMFPUsed(x, e) = d.ExpIMFP(perExp ? x : 1, e);
            break;
        case ImfpExponential: {
            // The scope is limited to the power law, whose faults are taken before row 1 is copied
            // to the other experiments.
            FpScope fp;
            const double p = d.SetSingles(Single::IMFPExponent);
            for (int e = 1; e <= d.NumElem; ++e) {
                const float k = KineticEnergy(e);
                if (k > 0) d.IMFPUsed(1, e) = static_cast<float>(std::pow(static_cast<double>(k), p));
            }
            if (CalcError err = fp.check()) return failed(err);
            for (int x = 2; x <= d.NumExper; ++x)
                for (int e = 1; e <= d.NumElem; ++e)
                    d.IMFPUsed(x, e) = d.IMFPUsed(1, e);
            break;
        }
        case ImfpSeahDench:
            // MeanAtW has to be settled before the loop below reads it, either by calculation or
            // from the typed weights.
            if (d.Settings(Set::MeanAtWCalc) == 1) {
                if (CalcError err = CalcMeanAtW()) return failed(err);
            } else {
                for (int x = 1; x <= d.NumExper; ++x)
                    d.MeanAtW(x) = d.ExpAtW(x);
            }
            for (int x = 1; x <= rows; ++x) {
                ImfpList list;
                // In this formula the composition only decides between a single element and a
                // compound, so the scale of CorrInten does not matter.
                if (CalcError err = SeahDenchIMFP(d.ExpClass(x), ResultComposition(d.CorrInten, x), d.MeanAtW(x),
                                                  calcDens(x), d.NumElem, d.BE, list))
                    return failed(err);
                for (int e = 1; e <= d.NumElem; ++e)
                    d.IMFPUsed(x, e) = list(e);
            }
            break;
        case ImfpJablonski:
            // Writes straight into IMFPUsed and fills the other rows itself.
            if (CalcError err = JablonskiIMFP(d.ExpClass, d.Settings(Set::IMFPPerExp), d.IMFPUsed)) return failed(err);
            break;
        case ImfpGries:
            for (int x = 1; x <= rows; ++x) {
                ImfpList list;
                const CalcRun gries =
                    GriesIMFP(d.ExpClass(x), ResultComposition(d.Result, x), calcDens(x), d.NumElem, d.BE, list);
                // Appended before the fault is tested, so that notices are kept in both cases.
                run.notices.append(gries.notices);
                if (gries.fault) return failed(gries.fault);
                for (int e = 1; e <= d.NumElem; ++e)
                    d.IMFPUsed(x, e) = list(e);
            }
            break;
        default:
            run.notices.add(QStringLiteral("Improper IMFP method selected.    "), MsgIcon::Critical);
            break;
        }
        // The other methods have already filled every row; these two computed row 1 only.
        if (!perExp && (method == ImfpSeahDench || method == ImfpGries))
            for (int x = 2; x <= d.NumExper; ++x)
                for (int e = 1; e <= d.NumElem; ++e)
                    d.IMFPUsed(x, e) = d.IMFPUsed(1, e);
    }
    for (int x = 1; x <= d.NumExper; ++x)
        for (int e = 1; e <= d.NumElem; ++e)
            if (!(d.IMFPUsed(x, e) > 0)) d.IMFPUsed(x, e) = 1.0f;
    RefreshErrorStatus();
    return run;
}

Notice NoCompositionNotice()
{
    return {QStringLiteral("Enter composition before calculating IMFP.    "), MsgIcon::Exclamation};
}

// The atoms per formula unit of a layer; without any the user is asked to enter the composition first.
static float LayerAtoms(const ImfpComposition &comp, CalcRun &run)
{
    // Callers stop when this is not above 0, since they divide by it.
    const float atoms = SumPositive(comp);
    if (!(atoms > 0)) run.notices.add(NoCompositionNotice());
    return atoms;
}

namespace {
QString LineText(int e)
{
    const DataSet &d = DS();
    QString t = d.ElemSym(e).trimmed() + QLatin1Char(' ') + d.LineName(e).trimmed();
    const QString state = d.ChemState(e).trimmed();
    if (!state.isEmpty()) t += QLatin1Char(' ') + state;
    return t;
}

// Stores the IMFPs a layer formula gave its lines (list, already in the length unit). A line whose kinetic energy
// lies below the formula's range got none (0 in the list: a formula that turns negative or infinite there is not
// evaluated): it gets no IMFP, and when the layer holds or is crossed by it, a notice names it, the layer and the
// method.
void StoreLayerIMFPs(int j, const ImfpList &list, int16_t method, CalcRun &run)
{
    DataSet &d = DS();
    QStringList below;
    for (int e = 1; e <= d.NumElem; ++e) {
        // An infinite value would pass the test above 0, so it is excluded separately.
        const bool ok = list(e) > 0 && std::isfinite(list(e));
        d.LayerIMFP(j, e) = ok ? list(e) : 0.0f;
        // Any amount other than 0 counts, negative ones included, although the sums of atoms leave
        // those out. A line with amount 0 gets its 0 silently.
        if (!ok && d.LayerComp(j, e) != 0) below << LineText(e);
    }
    if (below.isEmpty()) return;
    const QString name = d.LayerName(j).trimmed();
    QString layer = j == 0 ? QStringLiteral("the bulk") : QStringLiteral("layer ") + QString::number(j);
    if (!name.isEmpty()) layer += QStringLiteral(" (") + name + QLatin1Char(')');
    run.notices.add(QStringLiteral("No IMFP for ") + below.join(QStringLiteral(", ")) + QStringLiteral(" in ") + layer +
                        QStringLiteral(": the kinetic energy is below the range of the ") +
                        ListItem(method + 1, ResStr(ResIMFPMethods)) + QStringLiteral(" formula.    "),
                    MsgIcon::Exclamation);
}
} // namespace

CalcRun LayerSeahDenchIMFP(int j)
{
    DataSet &d = DS();
    const ImfpComposition comp = LayerComposition(j);
    CalcRun run;
    const float atoms = LayerAtoms(comp, run);
    // Must precede the division: the weight of the formula unit over its atoms is the mean atomic
    // weight, for example 60.08 / 3 = 20.03.
    if (!(atoms > 0)) return run;
    ImfpList list;
    if (CalcError err =
            SeahDenchIMFP(d.LayerClass(j), comp, d.LayerMolW(j) / atoms, d.LayerDens(j), d.NumElem, d.BE, list))
        return err;
    const float f = LengthFactorFromNm();
    // A skipped line stays 0 after scaling, so StoreLayerIMFPs still recognises it.
    for (int e = 1; e <= d.NumElem; ++e)
        list(e) *= f;
    StoreLayerIMFPs(j, list, ImfpSeahDench, run);
    return run;
}

CalcRun LayerGriesIMFP(int j)
{
    DataSet &d = DS();
    ImfpList list;
    CalcRun run = GriesIMFP(d.LayerClass(j), LayerComposition(j), d.LayerDens(j), d.NumElem, d.BE, list);
    // A notice here means that there is no composition; going on would overwrite the layer's
    // stored values with 0.
    if (run.fault || !run.notices.empty()) return run;
    const float f = d.Settings(Set::LengthUnit) == UnitAngstrom ? 1.0f : 0.1f; // Gries gives Angstrom
    for (int e = 1; e <= d.NumElem; ++e)
        list(e) *= f;
    StoreLayerIMFPs(j, list, ImfpGries, run);
    return run;
}

CalcRun LayerCumpsonSeahIMFP(int j)
{
    DataSet &d = DS();
    const ImfpComposition comp = LayerComposition(j);
    CalcRun run;
    const float atoms = LayerAtoms(comp, run);
    if (!(atoms > 0)) return run;
    FpScope fp;
    double zm = 0;
    for (int k = comp.first; k <= comp.last; ++k)
        if (comp.amount(k) > 0) zm += comp.amount(k) * comp.z(k);
    // Mean atomic number per atom, hydrogen included: one atom of 14 and two of 8 give 30 / 3 =
    // 10.
    zm /= atoms;
    const double a = AtomSizeNm(d.LayerMolW(j) / atoms, d.LayerDens(j));
    if (DomainFault()) return fp.check();
    const double zTerm = std::pow(zm, 0.45);
    const float f = LengthFactorFromNm();
    ImfpList list;
    for (int e = 1; e <= d.NumElem; ++e) {
        const double k = KineticEnergy(e);
        if (!(k > 0)) continue;
        const double logK = CheckedLog(k / 27.0);
        if (DomainFault()) return fp.check();
        // Below 27/e^3 eV (1.3 eV) the formula has no value.
        if (!(logK + 3.0 > 0)) continue;
        // With mean atomic number 10, weight 20.03 and density 2.2, a is 0.247 nm and zTerm 2.82;
        // at 1000 eV the logarithm is 3.61 and the result about 2.24 nm.
        const double nm = 0.316 * std::pow(a, 1.5) * (k / (zTerm * (logK + 3.0)) + 4.0);
        list(e) = static_cast<float>(nm) * f;
    }
    if (CalcError err = fp.check()) return err;
    StoreLayerIMFPs(j, list, ImfpCumpsonSeah, run);
    return run;
}

CalcRun LayerTPP2MIMFP(int j)
{
    DataSet &d = DS();
    FpScope fp;
    // Weight and valence electrons both belong to the whole formula unit, and only their ratio
    // enters, so no division by the number of atoms is needed.
    const double rho = d.LayerDens(j), m = d.LayerMolW(j), nv = d.LayerValElec(j), eg = d.LayerBandgap(j);
    const double u = nv * rho / m;
    const double ep2 = 829.44 * u; // plasmon energy squared, eV^2
    const double beta = -0.1 + 0.944 / CheckedSqrt(ep2 + eg * eg) + 0.069 * std::pow(rho, 0.1);
    const double gamma = 0.191 / CheckedSqrt(rho);
    // One test covers both square roots above, before their results are used.
    if (DomainFault()) return fp.check();
    const double c = 1.97 - 0.91 * u;
    const double dd = 53.4 - 20.8 * u;
    const float f = d.Settings(Set::LengthUnit) == UnitAngstrom ? 1.0f : 0.1f; // TPP-2M gives Angstrom
    ImfpList list;
    for (int e = 1; e <= d.NumElem; ++e) {
        const double k = KineticEnergy(e);
        if (!(k > 0)) continue;
        const double logK = CheckedLog(gamma * k);
        if (DomainFault()) return fp.check();
        // At low energies the denominator falls to 0 and below: no value there.
        const double denom = ep2 * (beta * logK - c / k + dd / (k * k));
        if (!(denom > 0)) continue;
        // For 4 valence electrons, weight 28.09, density 2.33 and gap 1.1 eV, u is 0.332, ep2 275,
        // beta 0.0319 and gamma 0.125; at 1000 eV the denominator is 41.9 and the result about
        // 23.9 Angstrom.
        list(e) = static_cast<float>(k / denom) * f;
    }
    if (CalcError err = fp.check()) return err;
    CalcRun run;
    StoreLayerIMFPs(j, list, ImfpTPP2M, run);
    return run;
}

namespace {
// A failed check is told once, in one message.
Notices MissingData(bool show)
{
    Notices notices;
    if (show) notices.add(MissingDataText, MsgIcon::Exclamation);
    return notices;
}

Reported<bool> CheckImfpData(int16_t method, int16_t mode, const ExpDensities *calcDens)
{
    DataSet &d = DS();
    bool ok = true;
    // Row 1 is checked even when there are no experiments, unlike in the calculation, which then
    // computes no row.
    const int rows = d.Settings(Set::IMFPPerExp) == 1 ? d.NumExper : 1;
    switch (method) {
    case ImfpNone:
        break;
    case ImfpExplicit:
        for (int x = 1; x <= rows && ok; ++x)
            for (int e = 1; e <= d.NumElem && ok; ++e)
                ok = d.ExpIMFP(x, e) > 0;
        break;
    case ImfpExponential:
        // Both bounds are allowed, and NaN fails both comparisons.
        ok = d.SetSingles(Single::IMFPExponent) >= 0 && d.SetSingles(Single::IMFPExponent) <= 2;
        break;
    case ImfpSeahDench:
        for (int x = 1; x <= rows && ok; ++x)
            ok = d.ExpClass(x) >= 1 && DensityKnown(x, calcDens) &&
                 (d.Settings(Set::MeanAtWCalc) != 0 || d.ExpAtW(x) > 0);
        break;
    case ImfpJablonski:
        for (int x = 1; x <= rows && ok; ++x)
            ok = d.ExpClass(x) >= 1;
        break;
    case ImfpGries:
        for (int x = 1; x <= rows && ok; ++x)
            ok = DensityKnown(x, calcDens) && d.ExpClass(x) >= 1;
        break;
    default:
        ok = false;
        Svc().beep();
        break;
    }
    // Decided before IMFPErrors is overwritten below: in mode 0 the first failure is told and
    // later ones stay quiet until a check has passed.
    Reported<bool> run{ok, MissingData(!ok && (mode == 1 || (mode == 0 && !d.IMFPErrors)))};
    d.IMFPErrors = !ok;
    RefreshErrorStatus();
    return run;
}
} // namespace

Reported<bool> CheckIMFP(int16_t method, int16_t mode)
{
    // Without calculated densities the check accepts a sample of class Element that has no typed
    // density.
    return CheckImfpData(method, mode, nullptr);
}

// Stops at the first layer that fails; an empty range passes. It leaves IMFPErrors alone, so each
// failed call returns the notice.
Reported<bool> CheckLayerIMFP(int16_t method, int first, int last)
{
    const DataSet &d = DS();
    bool ok = true;
    for (int j = first; j <= last && ok; ++j) {
        const bool dens = d.LayerDens(j) > 0 && d.LayerDens(j) <= MaxDensity;
        switch (method) {
        case ImfpNone:
        // Typed layer values are not looked at here.
        case ImfpExplicit:
            break;
        case ImfpSeahDench:
            ok = d.LayerMolW(j) > 0 && d.LayerClass(j) >= 1 && dens;
            break;
        case ImfpTPP2M: {
            const float atoms = SumPositive(LayerComposition(j));
            // The valence electrons are limited to 12 per atom, rounded down: 3 atoms allow 36,
            // and 0.3 atoms allow 3.
            ok = d.LayerMolW(j) > 0 && d.LayerValElec(j) > 0 && d.LayerBandgap(j) > -1 && d.LayerBandgap(j) <= 10 &&
                 d.LayerValElec(j) <= std::floor(12.0f * atoms) && dens;
            break;
        }
        case ImfpGries:
            // No formula weight is asked for, because the Gries formula takes its weights from the
            // composition.
            ok = d.LayerClass(j) >= 1 && dens;
            break;
        case ImfpCumpsonSeah:
            ok = d.LayerMolW(j) > 0 && dens;
            break;
        default:
            ok = false;
            Svc().beep();
            break;
        }
    }
    return {ok, MissingData(!ok)};
}
