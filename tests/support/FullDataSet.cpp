/*
 * Fills the shared data set with known values and turns its stored tables into one byte string, so
 * a test can compare the tables before and after a file round trip. The filler draws its float
 * cells from one running counter, and the dump walks the tables over their full declared ranges
 * rather than the current counts. Both functions work on DS(), so a comparison needs the first
 * dump taken before the data set is reloaded.
 */
#include "support/FullDataSet.h"
#include "data/DataSet.h"
#include <QString>
#include <cstring>

namespace {
// Distinct values for cell n of a table: fractions with long mantissas, negative zero and a denormal on the
// way, so that any conversion through text or double would show.
float Value(int n)
{
    // Cells 5, 22, 39 become negative zero and cells 7, 30, 53 the denormal; cell 1 is 0.3337 +
    // 1/4 = 0.5837. Negative zero equals 0.0f under ==, so only a comparison of bytes notices a
    // lost sign.
    if (n % 17 == 5) return -0.0f;
    if (n % 23 == 7) return 1.0e-40f;
    return float(n) * 0.3337f + 1.0f / float(n + 3);
}

// Collects values without separators or type marks, so two dumps compare only if they make the
// same calls in the same order. The num overloads take exact types: a plain int argument would be
// ambiguous and fail to compile rather than be stored at another width.
struct Dump {
    QByteArray out;
    template <typename T> void raw(const T &v) { out.append(reinterpret_cast<const char *>(&v), sizeof v); }
    void num(float v) { raw(v); }
    void num(int16_t v) { raw(v); }
    void num(bool v) { raw(v); }
    // The closing zero byte keeps neighbouring texts apart: "ab", "c" and "a", "bc" would
    // otherwise give the same bytes.
    void text(const QString &s) { out.append(s.toUtf8()).append('\0'); }
};
} // namespace

void FillFullDataSet()
{
    DataSet &d = DS();
    // One counter serves the float cells below, so adding or moving a Value(n++) line changes the
    // cells filled after it. The singles use 1 to 7, so BE(1) gets Value(8) and ElemDens(3) gets
    // Value(22), a negative zero.
    int n = 1;
    for (int k = 1; k <= 15; ++k)
        d.Settings(k) = int16_t(k % 2);
    // These three must follow the loop, which has just put 1 or 0 into every setting.
    d.Settings(Set::Model) = ModPlane;
    // Gives 1283: low byte 3, high byte 5, so losing or swapping either byte shows.
    d.Settings(Set::IMFP) = 5 * 256 + 3;
    d.Settings(Set::Islands) = 1;
    for (int k = 1; k <= 7; ++k)
        d.SetSingles(k) = Value(n++);
    d.Titles(1) = QStringLiteral("Oxidised Fe–Cr alloy, 45° tilt, ±5 µm"); // en dash and ± are Windows-1252
    d.Titles(2) = QStringLiteral("/data/transmission/analyser.ktr");
    for (int k = 1; k <= 4; ++k)
        d.LibOpt(k) = int16_t(k - 1);
    for (int m = 1; m <= 8; ++m)
        d.LabelVis(m) = int16_t(m % 3);
    for (int k = 1; k <= 3; ++k)
        d.UnitIdx(k) = int16_t(k % 2);
    d.LabelName(7) = QStringLiteral("Sample");
    d.LabelName(8) = QStringLiteral("Dose (L)");
    d.ChartAxis = 3;

    d.NumElem = MaxElem;
    d.NumExper = MaxExp;
    d.NumExpRows = MaxExp;
    // Needs at least MaxElem entries, since it is indexed by e - 1. One-letter symbols carry a
    // trailing blank, which a round trip has to keep.
    static const char *const syms[] = {"Fe", "Cr", "O ", "C ", "Ni", "Mo", "Si", "Al", "N ", "S ",
                                       "Cu", "Zn", "Ti", "V ", "Mn", "Co", "Au", "Ag", "Pt", "Pd"};
    for (int e = 1; e <= MaxElem; ++e) {
        d.ElemZ(e) = int16_t(e + 5);
        d.ElemSym(e) = QString::fromLatin1(syms[e - 1]);
        d.LineName(e) = e % 2 ? QStringLiteral("2p3") : QStringLiteral("1s");
        d.ChemState(e) = e % 3 ? QStringLiteral("ox%1").arg(e) : QString();
        d.BE(e) = Value(n++);
        d.CrossSec(e) = Value(n++);
        d.Asym(e) = Value(n++);
        d.AtWeight(e) = Value(n++);
        d.ElemDens(e) = Value(n++);
        d.Valence(e) = int16_t(e % 8);
        d.OxNum(e) = int16_t((e + 1) % 5);
        d.FitOmit(e) = int16_t(e % 2);
    }
    for (int x = 1; x <= MaxExp; ++x) {
        d.ContamF(x) = Value(n++);
        d.ExpAtW(x) = Value(n++);
        d.ExpDens(x) = Value(n++);
        d.ExpClass(x) = int16_t(x % 4);
        d.CoverRes(x) = Value(n++);
        for (int e = 1; e <= MaxElem; ++e) {
            d.Intensity(x, e) = Value(n++);
            d.ExpIMFP(x, e) = Value(n++);
        }
        // Label columns start at 2 here and in the dump. Experiment 1 gets "é1-2" to "é1-8"; the
        // accent takes two bytes in UTF-8.
        for (int m = 2; m <= 8; ++m)
            d.ExpLabel(x, m) = QStringLiteral("é%1-%2").arg(x).arg(m);
        for (int j = 1; j <= MaxLayers; ++j)
            d.ThickRes(x, j) = Value(n++);
    }
    d.NumLayers = MaxLayers;
    d.MLRepeat = 1;
    d.AutoCover = true;
    d.AngleDep = false;
    d.ModelRadius = Value(n++);
    d.TubeInnerR = Value(n++);
    // Layer 0 is the bulk material, so this loop starts at 0 where the element and experiment
    // loops start at 1.
    for (int j = 0; j <= MaxLayers; ++j) {
        d.LayerName(j) = QStringLiteral("Layer %1 ß").arg(j);
        d.LayerDens(j) = Value(n++);
        d.LayerBandgap(j) = Value(n++);
        d.LayerClass(j) = int16_t(j % 4);
        d.LayerValElec(j) = int16_t(j + 2);
        d.LayerMolW(j) = Value(n++);
        d.LayerType(j) = int16_t(j % 2 + 1);
        // Layer 3 is linked to layer 2 and the others stay free, so both kinds of link are stored.
        d.LayerLink(j) = int16_t(j == 3 ? 2 : 0);
        for (int k = 0; k <= MaxElem; ++k)
            d.LayerComp(j, k) = Value(n++);
        for (int k = 1; k <= MaxElem; ++k)
            d.LayerIMFP(j, k) = Value(n++);
    }
    for (int i = 1; i <= 9; ++i)
        d.PolyFactor(i) = Value(n++);
    d.Notes = QStringLiteral("Sputtered 3 × 60 s at 2 keV.\r\nCalibrated on Au 4f7 = 84.0 eV; 20 °C.");
    // Counts UTF-16 units, so × and ° are one each and the line break two; it has to follow the
    // assignment of Notes.
    d.NotesLen = int32_t(d.Notes.size());
}

QByteArray StoredTables(bool template_)
{
    const DataSet &d = DS();
    Dump o;
    for (int k = 1; k <= 15; ++k)
        o.num(d.Settings(k));
    for (int k = 1; k <= 7; ++k)
        o.num(d.SetSingles(k));
    o.text(d.Titles(1));
    o.text(d.Titles(2));
    for (int k = 1; k <= 4; ++k)
        o.num(d.LibOpt(k));
    for (int m = 1; m <= 8; ++m)
        o.num(d.LabelVis(m));
    for (int k = 1; k <= 3; ++k)
        o.num(d.UnitIdx(k));
    o.text(d.LabelName(7));
    o.text(d.LabelName(8));
    o.num(d.ChartAxis);
    o.num(d.NumElem);
    if (!template_) {
        o.num(d.NumExper);
        o.num(d.NumExpRows);
    }
    // Runs to MaxElem and not NumElem, so leftovers in unused rows also make two dumps differ.
    for (int e = 1; e <= MaxElem; ++e) {
        o.num(d.ElemZ(e));
        o.text(d.ElemSym(e));
        o.text(d.LineName(e));
        o.text(d.ChemState(e));
        o.num(d.BE(e));
        o.num(d.CrossSec(e));
        o.num(d.Asym(e));
        o.num(d.AtWeight(e));
        o.num(d.ElemDens(e));
        o.num(d.Valence(e));
        o.num(d.OxNum(e));
        o.num(d.FitOmit(e));
    }
    for (int x = 1; x <= MaxExp; ++x) {
        o.num(d.ContamF(x));
        o.num(d.ExpAtW(x));
        o.num(d.ExpDens(x));
        o.num(d.ExpClass(x));
        for (int e = 1; e <= MaxElem; ++e)
            o.num(d.ExpIMFP(x, e));
        // The IMFPs above belong to both forms; the results, intensities and labels below are
        // skipped for a template.
        if (template_) continue;
        o.num(d.CoverRes(x));
        for (int e = 1; e <= MaxElem; ++e)
            o.num(d.Intensity(x, e));
        for (int m = 2; m <= 8; ++m)
            o.text(d.ExpLabel(x, m));
        for (int j = 1; j <= MaxLayers; ++j)
            o.num(d.ThickRes(x, j));
    }
    o.num(d.NumLayers);
    o.num(d.MLRepeat);
    o.num(d.AutoCover);
    o.num(d.AngleDep);
    o.num(d.ModelRadius);
    o.num(d.TubeInnerR);
    for (int j = 0; j <= MaxLayers; ++j) {
        o.text(d.LayerName(j));
        o.num(d.LayerDens(j));
        o.num(d.LayerBandgap(j));
        o.num(d.LayerClass(j));
        o.num(d.LayerValElec(j));
        o.num(d.LayerMolW(j));
        o.num(d.LayerType(j));
        o.num(d.LayerLink(j));
        for (int k = 0; k <= MaxElem; ++k)
            o.num(d.LayerComp(j, k));
        for (int k = 1; k <= MaxElem; ++k)
            o.num(d.LayerIMFP(j, k));
    }
    for (int i = 1; i <= 9; ++i)
        o.num(d.PolyFactor(i));
    o.text(d.Notes);
    return o.out;
}
