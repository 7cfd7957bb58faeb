/*
 * Turns a table of scenarios into finished example data sets with the program's own simulation,
 * fit and file routines. BuildSample fills the global data set with parameters, library lines,
 * experiments and, where needed, a model, then simulates noisy intensities; layer scenarios are
 * also fitted from a first guess. WriteSample saves that data set, loads it back into the same
 * global and compares it with a copy. SampleTargets lists the values put in and SampleResults
 * those the program gets back, column by column alike. Since DS() and ModelWorkState() are shared,
 * one sample exists at a time and must be built before it is written or evaluated.
 */
#include "samples/Samples.h"

#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "data/Lists.h"
#include "data/SystemProc.h"
#include "engine/Autofit.h"
#include "engine/HomogenMod.h"
#include "engine/LayerCalc.h"
#include "engine/ModelCheck.h"
#include "engine/ModelSystem.h"
#include "engine/ModelTools.h"
#include "engine/Simulation.h"
#include "engine/StructMod.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <map>

namespace {

// The scenarios. Compositions in percent of the result type; thicknesses in nm. Densities (g/cm3) and band
// gaps (eV) are handbook values of the bulk materials; the adventitious carbon is a CH2 layer.
const std::vector<SampleScenario> &Table()
{
    // Carries no composition, because that list runs parallel to the lines of a scenario and these
    // differ; withComp supplies it on a copy.
    static const SampleMaterial carbon{"Carbon", {}, 2, 3, 1.4f, 4.0f};
    auto withComp = [](SampleMaterial m, std::vector<float> comp) {
        m.comp = std::move(comp);
        return m;
    };
    // The meaning of an experiment's values depends on the kind. Homogeneous scenarios give one
    // share per line, in line order, and two lines of one element repeat its share, as zinc does
    // in the brass. Layer scenarios give one thickness per material after the first, which is the
    // substrate: {0.5, 1.8, 0.9} in the gate stack is Carbon 0.5, HfO2 1.8 and SiO2 0.9 nm. The 0
    // for oxygen in the glass is a placeholder, as SimulateHomogeneous derives that amount.
    static const std::vector<SampleScenario> table = {
        {.file = "Leached glass depth profile.kvd",
         .title = "Simulated data: sputter depth profile of a leached soda-lime glass",
         .shows = "a sputter depth profile through the sodium-depleted surface of a soda-lime-silica glass, "
                  "quantified as oxide molar percent with a depth scale",
         .kind = SampleKind::Homogeneous,
         .geometry = ModHomogen,
         .resType = ResOxidePct,
         .labelSet = 3,
         .labelUnit = 1, // min
         .chartAxis = 3,
         .depthColumn = true,
         .sputterRate = 0.5f,
         .lines = {{"Si", "2p", ""}, {"O", "1s", ""}, {"Na", "1s", ""}, {"Ca", "2p", ""}, {"Al", "2p", ""}},
         .experiments = {{"Surface", "0", {86.0f, 0, 2.0f, 9.0f, 3.0f}},
                         {"Step 1", "2", {82.0f, 0, 5.5f, 9.5f, 3.0f}},
                         {"Step 2", "4", {78.5f, 0, 8.5f, 10.0f, 3.0f}},
                         {"Step 3", "6", {76.0f, 0, 11.0f, 10.0f, 3.0f}},
                         {"Step 4", "10", {73.5f, 0, 13.0f, 10.5f, 3.0f}},
                         {"Step 5", "15", {72.5f, 0, 14.0f, 10.5f, 3.0f}},
                         {"Step 6", "20", {72.0f, 0, 14.5f, 10.5f, 3.0f}},
                         {"Bulk", "30", {72.0f, 0, 14.5f, 10.5f, 3.0f}}},
         .noise = 0.5f,
         .seed = 101},
        {.file = "Oxidised brass, chemical states.kvd",
         .title = "Simulated data: brass annealed in air, copper states and two zinc lines",
         .shows = "the oxidation of a brass surface annealed in air: metallic and oxidised copper as two chemical "
                  "states of Cu 2p3, and zinc measured with two lines that the Average multiline approach combines",
         .kind = SampleKind::Homogeneous,
         .geometry = ModHomogen,
         .labelSet = 5,
         .labelUnit = 1, // degrees Celsius
         .chartAxis = 5,
         .intensityWindow = true,
         .multiline = MlAverage,
         .lines =
             {{"Cu", "2p3", "Cu(0)"}, {"Cu", "2p3", "Cu(I)"}, {"Zn", "2p3", ""}, {"Zn", "3p", ""}, {"O", "1s", ""}},
         .experiments = {{"As polished", "25", {52, 3, 38, 38, 7}},
                         {"Annealed", "100", {45, 8, 35, 35, 12}},
                         {"Annealed", "150", {35, 15, 32, 32, 18}},
                         {"Annealed", "200", {22, 23, 29, 29, 26}},
                         {"Annealed", "250", {10, 30, 26, 26, 34}}},
         .noise = 0.5f,
         .seed = 102},
        {.file = "Oxide on aluminium, Oxide-Layer.kvd",
         .title = "Simulated data: oxide thickness on aluminium foils, Oxide-Layer model",
         .shows = "the thickness of the oxide on aluminium foils, from the metal and oxide components of Al 2p "
                  "with the Oxide-Layer model",
         .kind = SampleKind::OxideLayer,
         .geometry = ModOxide,
         .intensityWindow = true,
         .lines = {{"Al", "2p", "metal"}, {"Al", "2p", "oxide"}},
         .materials = {{"Al", {1, 0}, 0, 1, 2.70f, 0},
                       {"Al2O3", {0, 2}, 0, 2, 3.20f, 7.0f, 1, 101.96f, 24, "the oxygen of Al2O3 is no line"}},
         .experiments = {{"Native", nullptr, {2.6f}},
                         {"200 C, 1 h", nullptr, {3.4f}},
                         {"300 C, 1 h", nullptr, {4.1f}},
                         {"400 C, 1 h", nullptr, {5.2f}},
                         {"500 C, 1 h", nullptr, {6.3f}}},
         .noise = 0.5f,
         .seed = 103},
        {.file = "HfO2 gate stack, Plane layers.kvd",
         .title = "Simulated data: HfO2 gate stack on silicon, Plane model with three layers",
         .shows = "carbon, HfO2 and SiO2 layers on silicon wafers, each wafer fitted on its own with the Plane model",
         .kind = SampleKind::Layers,
         .geometry = ModPlane,
         .lines = {{"Hf", "4f", ""}, {"Si", "2p", "Si(0)"}, {"Si", "2p", "SiO2"}, {"O", "1s", ""}, {"C", "1s", ""}},
         .materials = {{"Si", {0, 1, 0, 0, 0}, 0, 1, 2.33f, 1.12f},
                       withComp(carbon, {0, 0, 0, 0, 1}),
                       {"HfO2", {1, 0, 0, 2, 0}, 0, 2, 9.68f, 5.7f},
                       {"SiO2", {0, 0, 1, 2, 0}, 0, 2, 2.20f, 8.9f}},
         .experiments = {{"Wafer A", nullptr, {0.5f, 1.8f, 0.9f}},
                         {"Wafer B", nullptr, {0.6f, 2.7f, 1.0f}},
                         {"Wafer C", nullptr, {0.5f, 3.6f, 1.2f}}},
         .noise = 0.3f,
         .seed = 104},
        {.file = "ZnS islands, Plane islands.kvd",
         .title = "Simulated data: ZnS islands on silica, Plane model with fitted coverage",
         .shows = "ZnS grown on silica as flat islands: the island height and the covered fraction of the "
                  "surface fitted together from two zinc lines of different depth of information, the sulfur line "
                  "and the oxygen line of the silica",
         .kind = SampleKind::Layers,
         .geometry = ModPlane,
         .labelSet = 3,
         .labelUnit = 1, // min
         // Zn 2p3 and Zn 3p are attenuated by the islands' height differently, which fixes it; O 1s gives the
         // uncovered share. A second silica line (Si 2p) would add a ratio that barely depends on either, and
         // the fit of unweighted ratios would trade height against coverage to follow its noise.
         .lines = {{"Zn", "2p3", ""}, {"Zn", "3p", ""}, {"S", "2p", ""}, {"O", "1s", ""}},
         .materials = {{"SiO2", {0, 0, 0, 2}, 0, 2, 2.20f, 8.9f, 1, 60.08f, 16, "the silicon of SiO2 is no line"},
                       // Both zinc lines are emitted by the ZnS, so both carry its one zinc atom.
                       {"ZnS",
                        {1, 1, 1, 0},
                        0,
                        2,
                        4.09f,
                        3.6f,
                        2,
                        97.47f,
                        18,
                        "the one zinc atom of ZnS sits on both zinc lines"}},
         .islands = true,
         .experiments = {{"Growth 1", "5", {1.5f}, 0.35f},
                         {"Growth 2", "10", {2.5f}, 0.55f},
                         {"Growth 3", "20", {3.5f}, 0.75f}},
         .guessThick = 1.5f,
         .noise = 0.2f,
         .seed = 105},
        {.file = "Silicon oxide, angle-dependent.kvd",
         .title = "Simulated data: oxidised silicon at six tilts, angle-dependent Plane set",
         .shows = "one oxidised silicon wafer measured at six tilt angles; the carbon and oxide thicknesses are "
                  "fitted to all angles at once",
         .kind = SampleKind::Layers,
         .geometry = ModPlane,
         .labelSet = 4,
         .labelUnit = 0, // degrees
         .lines = {{"Si", "2p", "Si(0)"}, {"Si", "2p", "SiO2"}, {"O", "1s", ""}, {"C", "1s", ""}},
         .materials = {{"Si", {1, 0, 0, 0}, 0, 1, 2.33f, 1.12f},
                       withComp(carbon, {0, 0, 0, 1}),
                       {"SiO2", {0, 1, 2, 0}, 0, 2, 2.20f, 8.9f}},
         .angleDependent = true,
         .experiments = {{"Tilt 0", "0", {0.6f, 1.6f}},
                         {"Tilt 15", "15", {0.6f, 1.6f}},
                         {"Tilt 30", "30", {0.6f, 1.6f}},
                         {"Tilt 45", "45", {0.6f, 1.6f}},
                         {"Tilt 60", "60", {0.6f, 1.6f}},
                         {"Tilt 70", "70", {0.6f, 1.6f}}},
         .noise = 0.3f,
         .seed = 106},
        {.file = "CdSe-ZnS quantum dots, Sphere.kvd",
         .title = "Simulated data: CdSe quantum dots with ZnS shells, Sphere model",
         .shows = "CdSe quantum dots of 2.5 nm radius coated with ZnS shells of one to three monolayers, fitted "
                  "with the Sphere model",
         .kind = SampleKind::Layers,
         .geometry = ModSphere,
         .lines = {{"Cd", "3d5", ""}, {"Se", "3d", ""}, {"Zn", "2p3", ""}, {"S", "2p", ""}},
         .materials = {{"CdSe", {1, 1, 0, 0}, 0, 2, 5.82f, 1.74f}, {"ZnS", {0, 0, 1, 1}, 0, 2, 4.09f, 3.6f}},
         .radius = 2.5f,
         .experiments = {{"1 monolayer", nullptr, {0.3f}},
                         {"2 monolayers", nullptr, {0.6f}},
                         {"3 monolayers", nullptr, {0.9f}}},
         .noise = 0.3f,
         .seed = 107},
        {.file = "Silicon nanowires, Cylinder.kvd",
         .title = "Simulated data: silicon nanowires oxidising in air, Cylinder model",
         .shows = "silicon nanowires of 15 nm radius growing an oxide in air under a carbon layer, fitted with the "
                  "Cylinder model",
         .kind = SampleKind::Layers,
         .geometry = ModCylinder,
         .lines = {{"Si", "2p", "Si(0)"}, {"Si", "2p", "SiO2"}, {"O", "1s", ""}, {"C", "1s", ""}},
         .materials = {{"Si", {1, 0, 0, 0}, 0, 1, 2.33f, 1.12f},
                       withComp(carbon, {0, 0, 0, 1}),
                       {"SiO2", {0, 1, 2, 0}, 0, 2, 2.20f, 8.9f}},
         .radius = 15.0f,
         .experiments = {{"As etched", nullptr, {0.5f, 0.6f}},
                         {"1 day in air", nullptr, {0.6f, 1.4f}},
                         {"30 days in air", nullptr, {0.7f, 2.2f}}},
         .noise = 0.3f,
         .seed = 108},
        {.file = "Platinum nanocrystals, Polyhedron.kvd",
         .title = "Simulated data: platinum nanocrystals with an oxide skin, Polyhedron model",
         .shows = "truncated-octahedral platinum nanocrystals of 4 nm radius with a PtO skin under carbon, fitted "
                  "with the Layers-on-Polyhedron model (a quarter of the facets flat, 40 % tilted by 50 degrees, "
                  "35 % by 70 degrees)",
         .kind = SampleKind::Layers,
         .geometry = ModPolyhedron,
         .lines = {{"Pt", "4f", "Pt(0)"}, {"Pt", "4f", "PtO"}, {"O", "1s", ""}, {"C", "1s", ""}},
         .materials = {{"Pt", {1, 0, 0, 0}, 0, 1, 21.45f, 0},
                       withComp(carbon, {0, 0, 0, 1}),
                       {"PtO", {0, 1, 1, 0}, 0, 2, 14.1f, 1.0f}},
         .radius = 4.0f,
         .polyFactors = {0.25f, 0, 0, 0, 0, 0.40f, 0, 0.35f, 0},
         .experiments = {{"As prepared", nullptr, {0.4f, 0.3f}},
                         {"Oxidised 1", nullptr, {0.5f, 0.6f}},
                         {"Oxidised 2", nullptr, {0.5f, 0.9f}}},
         .noise = 0.3f,
         .seed = 109},
        {.file = "Titania on carbon nanotubes, Nanotube.kvd",
         .title = "Simulated data: carbon nanotubes coated with titania, Nanotube model",
         .shows = "multiwall carbon nanotubes (outer radius 6 nm, inner radius 3 nm) coated with TiO2 by atomic "
                  "layer deposition, fitted with the Nanotube model",
         .kind = SampleKind::Layers,
         .geometry = ModNanotube,
         .lines = {{"C", "1s", ""}, {"Ti", "2p", ""}, {"O", "1s", ""}},
         .materials = {{"C", {1, 0, 0}, 0, 1, 2.1f, 0}, {"TiO2", {0, 1, 2}, 0, 2, 3.9f, 3.2f}},
         .radius = 6.0f,
         .innerRadius = 3.0f,
         .experiments = {{"10 cycles", nullptr, {0.5f}},
                         {"20 cycles", nullptr, {1.0f}},
                         {"30 cycles", nullptr, {1.5f}}},
         .noise = 0.3f,
         .seed = 110},
        {.file = "Stainless steel sputter series.kvx",
         .title = "Simulated data (XPS Reduced Data Exchange file): stainless steel sputter series",
         .shows = "the passive film of a stainless steel removed by sputtering, in atomic percent",
         .kind = SampleKind::Homogeneous,
         .geometry = ModHomogen,
         .labelSet = 3,
         .labelUnit = 1, // min
         .exchange = true,
         .lines = {{"Fe", "2p3", ""}, {"Cr", "2p3", ""}, {"Ni", "2p3", ""}, {"O", "1s", ""}},
         .experiments = {{"Surface", "0", {30, 18, 2, 50}},
                         {"Sputtered", "1", {42, 16, 4, 38}},
                         {"Sputtered", "2", {55, 17, 6, 22}},
                         {"Sputtered", "4", {64, 18, 8, 10}},
                         {"Sputtered", "8", {70, 19, 9, 2}}},
         .noise = 0.5f,
         .seed = 111},
    };
    return table;
}

// QString::number ignores the user's locale, so the notes get a decimal point on every machine.
QString Num(double v, int decimals = 2)
{
    return QString::number(v, 'f', decimals);
}

// Gives "O 1s" for a line without a state and "Cu 2p3 (Cu(0))" with one. The state is
// dereferenced, so a line without one needs an empty string, not null.
QString LineText(const SampleLine &l)
{
    QString t = QString::fromLatin1(l.sym) + QLatin1Char(' ') + QString::fromLatin1(l.line);
    if (*l.state) t += QStringLiteral(" (") + QString::fromLatin1(l.state) + QLatin1Char(')');
    return t;
}

// Here e counts from 0 as in s.lines, whereas the data set counts the same lines from 1.
bool IsOxygenLine(const SampleScenario &s, size_t e)
{
    return QString::fromLatin1(s.lines[e].sym) == QLatin1String("O");
}

// Tests one bit of the result type instead of comparing with a single value, so each type that
// carries the bit is treated as an oxide type.
bool OxideType(const SampleScenario &s)
{
    return (s.resType & 2) != 0;
}

// Program parameters shared by every example: Al K source, Scofield cross sections, IMFP by E^0.75 for the
// homogeneous model and TPP-2M for the layers, Reilman's asymmetry at the magic angle, the fixed-analyser
// transmission.
void SetParameters(const SampleScenario &s)
{
    DataSet &d = DS();
    d.Settings(Set::Model) = s.geometry;
    d.Settings(Set::Source) = SrcAlK;
    d.ExcEnergy = ExcitationEnergy(SrcAlK);
    d.Settings(Set::CrossSection) = CsScofield;
    // One setting holds two methods: the low byte is the one for the homogeneous model, the high
    // byte the one for the layers.
    d.Settings(Set::IMFP) = static_cast<int16_t>(ImfpExponential | (ImfpTPP2M << 8));
    d.SetSingles(Single::IMFPExponent) = 0.75f;
    // The exchange format carries no source angle: its example needs no asymmetry correction.
    d.Settings(Set::Angular) = s.exchange ? AngNone : AngReilman;
    d.SetSingles(Single::SourceAngle) = 54.7f;
    d.Settings(Set::Transmission) = TransFAT;
    d.Settings(Set::Contam) = ContamNone;
    d.Settings(Set::Multiline) = s.multiline;
    d.Settings(Set::LengthUnit) = UnitNm;
    d.Settings(Set::Islands) = s.islands ? 1 : 0;
    // IslandMode is what FitFromGuess and SampleResults test later to decide whether a coverage
    // belongs to the thicknesses, so it has to agree with s.islands, by which SampleTargets adds
    // its coverage column.
    d.IslandMode = s.islands ? 1 : 0;
    d.AutoCover = s.islands;
    d.AngleDep = s.angleDependent;
    d.LibOpt(LibOption::Lookup) = 1;
    d.ResType = s.resType;
    if (s.depthColumn) d.SetSingles(Single::SputterRate) = s.sputterRate;
    // Defaults for the time, angle and temperature labels; the scenario's own unit has to be set
    // after them.
    d.UnitIdx(1) = 1; // min
    d.UnitIdx(2) = 0; // degrees
    d.UnitIdx(3) = 1; // degrees Celsius
    // Label sets 3, 4 and 5 map to unit slots 1, 2 and 3. The brass with set 5 thus writes slot 3,
    // while a scenario without such a label column keeps the defaults.
    if (s.labelSet >= 3 && s.labelSet <= 5) d.UnitIdx(s.labelSet - 2) = s.labelUnit;
}

// Copies the line names into the data set and lets the library supply the physical values. It has
// to run before SetExperiments and SetModel, which loop up to the NumElem set here, and before any
// text that shows oxide formulas, which needs the valence and oxygen numbers.
bool SetLines(const SampleScenario &s, QString &why)
{
    DataSet &d = DS();
    int e = 0;
    for (const SampleLine &l : s.lines) {
        ++e;
        d.ElemSym(e) = QString::fromLatin1(l.sym);
        d.LineName(e) = QString::fromLatin1(l.line);
        d.ChemState(e) = QString::fromLatin1(l.state);
    }
    d.NumElem = static_cast<int16_t>(e);
    ShowNotices(FillFromLibrary(1, d.NumElem));
    for (int k = 1; k <= d.NumElem; ++k) {
        // A value of zero or below counts as missing. Binding energy, cross section and atomic
        // weight must all be there, otherwise the scenario ends here with the line named, before
        // anything is simulated from it.
        if (d.BE(k) > 0 && d.CrossSec(k) > 0 && d.AtWeight(k) > 0) continue;
        why = QStringLiteral("the library has no data for ") + LineText(s.lines[size_t(k - 1)]);
        return false;
    }
    return true;
}

// Writes names and labels and leaves each intensity at -1 until the simulation fills it. The rows
// count from 1, and label set 2 holds the experiment name.
void SetExperiments(const SampleScenario &s)
{
    DataSet &d = DS();
    d.LabelVis(2) = 1;
    if (s.labelSet > 0) d.LabelVis(s.labelSet) = 1;
    int x = 0;
    for (const SampleExperiment &ex : s.experiments) {
        ++x;
        d.ExpLabel(x, 2) = QString::fromLatin1(ex.name);
        // Scenarios without a label column have a null label, so both the set and the pointer are
        // checked before the text is converted.
        if (s.labelSet > 0 && ex.label) d.ExpLabel(x, s.labelSet) = QString::fromLatin1(ex.label);
        for (int k = 1; k <= d.NumElem; ++k)
            d.Intensity(x, k) = -1;
    }
    d.NumExper = d.NumExpRows = static_cast<int16_t>(x);
    d.SelExp = 1;
}

// Turns the scenario's materials into the layer model: index 0 is the substrate, the others are
// layers counted from the surface. The order of the steps matters, because molecular weights and
// valence electrons must be settled before the IMFPs are calculated from them. Needs the lines of
// SetLines, as compositions and IMFPs are stored per line.
bool SetModel(const SampleScenario &s, QString &why)
{
    DataSet &d = DS();
    // The substrate is not counted as a layer, so the materials list must hold at least that one
    // entry; four materials give three layers.
    d.NumLayers = static_cast<int16_t>(s.materials.size() - 1);
    for (size_t j = 0; j < s.materials.size(); ++j) {
        const SampleMaterial &m = s.materials[j];
        const int jj = static_cast<int>(j);
        d.LayerName(jj) = QString::fromLatin1(m.name);
        // The substrate gets type 1 whatever its table entry says; the type of the entry counts
        // for the layers alone.
        d.LayerType(jj) = jj == 0 ? int16_t(1) : m.type;
        d.LayerLink(jj) = 0;
        d.LayerClass(jj) = m.cls;
        d.LayerDens(jj) = m.dens;
        d.LayerBandgap(jj) = m.bandgap;
        d.LayerComp(jj, 0) = m.comp0;
        for (size_t k = 0; k < m.comp.size(); ++k)
            d.LayerComp(jj, static_cast<int>(k) + 1) = m.comp[k];
    }
    // As the Model window stores a model: a save after an edit there writes no markers the file lacked.
    MarkCrossedLayers();
    ShowNotices(CalcLayerMolWeights());
    CalcLayerValElec();
    // Typed values have to come after the two calculations, which would otherwise overwrite them.
    // They are needed where an element of the material has no line: the calculation adds up the
    // lines, so for Al2O3 it would see two aluminium atoms and no oxygen, and the table gives
    // 101.96 and 24 instead. Zero or less keeps the calculated value.
    for (size_t j = 0; j < s.materials.size(); ++j) {
        if (s.materials[j].molW > 0) d.LayerMolW(static_cast<int>(j)) = s.materials[j].molW;
        if (s.materials[j].valElec > 0) d.LayerValElec(static_cast<int>(j)) = s.materials[j].valElec;
    }
    d.ModelRadius = s.radius;
    d.TubeInnerR = s.innerRadius;
    // Scenarios of other geometries leave the list empty and so keep the factors InitData set.
    // Entries beyond the ninth are ignored.
    for (size_t i = 0; i < s.polyFactors.size() && i < 9; ++i)
        d.PolyFactor(static_cast<int>(i) + 1) = s.polyFactors[i];
    d.ModelDefined = true;
    ShowNotices(LoadModelCoef());
    // TPP-2M works from density, molecular weight, valence electrons and band gap, so this call
    // belongs after all of them, typed values included.
    ShowNotices(CalcModelIMFPs(0, d.NumLayers));
    // Checks the substrate as well as the layers. The negated comparison also catches a NaN, which
    // a test for <= 0 would let through.
    for (int j = 0; j <= d.NumLayers; ++j)
        for (int k = 1; k <= d.NumElem; ++k)
            if (!(d.LayerIMFP(j, k) > 0)) {
                why = QStringLiteral("no IMFP of line %1 in material %2").arg(k).arg(j);
                return false;
            }
    // Marks thickness and coverage as not determined in every row the data set can hold, not just
    // in those the scenario uses.
    for (int x = 1; x <= MaxExp; ++x) {
        for (int j = 1; j <= MaxLayers; ++j)
            d.ThickRes(x, j) = -1;
        d.CoverRes(x) = -1;
    }
    return true;
}

// Makes a table of atom amounts by experiment and line and hands it to the program's homogeneous
// simulation. Shares in atomic percent go in as they stand; oxide percentages are first converted
// to cations plus the oxygen they bind.
bool SimulateHomogeneous(const SampleScenario &s, QString &why)
{
    DataSet &d = DS();
    AmountTable amounts;
    const bool oxide = OxideType(s);
    for (size_t x = 0; x < s.experiments.size(); ++x) {
        const std::vector<float> &v = s.experiments[x].values;
        const int xx = static_cast<int>(x) + 1;
        // An oxide composition in molar percent becomes atoms: the cations of each oxide formula unit and
        // the oxygen they need, counted once for every element of the multiline group.
        double oxygen = 0;
        // Starts empty for each experiment, so the guard against counting an element twice does
        // not reach into the next one.
        std::map<QString, bool> counted;
        for (size_t e = 0; e < s.lines.size(); ++e) {
            const int k = static_cast<int>(e) + 1;
            // The oxygen amount is the sum over all other lines, so its own line waits until this
            // loop is done, wherever it stands in the list.
            if (oxide && IsOxygenLine(s, e)) continue;
            float a = v[e];
            if (oxide) {
                // The glass surface has 86 SiO2, 2 Na2O, 9 CaO and 3 Al2O3. That makes 86 Si, 4
                // Na, 9 Ca and 6 Al, and the oxygen sum becomes 172 + 2 + 9 + 9 = 192.
                a = v[e] * CationsPerOxide(d.Valence(k), d.OxNum(k));
                const QString key =
                    QString::fromLatin1(s.lines[e].sym) + QLatin1Char('|') + QString::fromLatin1(s.lines[e].state);
                // Two lines of one element and state share a key. Each line still gets its amount,
                // but the oxygen is added for the first of them alone; otherwise an element
                // measured twice would bring its oxygen twice. A key not yet in the map reads as
                // false.
                if (!counted[key]) oxygen += double(v[e]) * d.OxNum(k);
                counted[key] = true;
            }
            amounts(xx, k) = a;
        }
        if (oxide)
            for (size_t e = 0; e < s.lines.size(); ++e)
                if (IsOxygenLine(s, e)) amounts(xx, static_cast<int>(e) + 1) = static_cast<float>(oxygen);
    }
    return Shown(SimulHomogen(amounts, why));
}

// Simulates the metal and oxide intensities from one thickness per experiment. Nothing is fitted
// here: SampleResults later computes the thickness directly from the intensities.
bool SimulateOxideLayer(const SampleScenario &s, QString &why)
{
    DataSet &d = DS();
    int16_t flags = 0;
    QString msg;
    // The model check comes first and any flag ends the scenario, with the check's own message as
    // the reason.
    CheckModel(flags, msg);
    if (flags != 0) {
        why = msg.trimmed();
        return false;
    }
    for (size_t x = 0; x < s.experiments.size(); ++x) {
        const int xx = static_cast<int>(x) + 1;
        // This model has a single layer, so the first value is the whole input; at() throws if an
        // experiment has none.
        const SimulRow row = SimulOxideLayer(xx, s.experiments[x].values.at(0));
        if (!row.ok) {
            why = row.message;
            return false;
        }
        // The values of a simulated row are indexed by line from 1, like the data set, so they are
        // copied without a shift.
        for (int k = 1; k <= d.NumElem; ++k)
            d.Intensity(xx, k) = row.values[size_t(k)];
    }
    d.NeedCalc = true;
    return true;
}

// The first guess by layer from 1.
std::vector<float> GuessThick(const SampleScenario &s)
{
    // One entry for each material but the substrate, all with the same start thickness. The true
    // thicknesses of the experiments do not enter, so the fit starts without knowledge of them.
    return std::vector<float>(s.materials.size() - 1, s.guessThick);
}

// Works in two passes. The first simulates and stores the intensities of each experiment from its
// true thicknesses; the second clears the result tables and fits the thicknesses back from the
// common guess. The fits must wait until all experiments are stored, because an angle-dependent
// set is fitted to all of them at once.
bool SimulateLayers(const SampleScenario &s, QString &why)
{
    DataSet &d = DS();
    ModelState &m = ModelWorkState();
    for (size_t x = 0; x < s.experiments.size(); ++x) {
        const SampleExperiment &ex = s.experiments[x];
        const int xx = static_cast<int>(x) + 1;
        // The model state is shared between experiments, so layers without a value are set to 0
        // rather than left with what was there before.
        for (int j = 1; j <= MaxLayers; ++j)
            m.LayerThick(j) = j <= int(ex.values.size()) ? ex.values[size_t(j - 1)] : 0.0;
        // A negative cover means the experiment has none.
        m.Coverage = ex.cover >= 0 ? ex.cover : 0.0;
        // The check below takes no argument: it reads the selected experiment and the shared model
        // state, so both have to be set before it.
        d.SelExp = static_cast<int16_t>(xx);
        if (!Shown(CheckStartValues())) {
            why = QStringLiteral("the thicknesses of experiment %1 were refused").arg(xx);
            return false;
        }
        const SimulRow row = SimulCompute(xx);
        ShowNotices(row.notices);
        // A row that was computed but carries a message is refused too, so an example never rests
        // on a calculation that had something to report.
        if (!row.ok || !row.message.isEmpty()) {
            why = row.message.isEmpty() ? QStringLiteral("experiment %1 was not simulated").arg(xx) : row.message;
            return false;
        }
        SimulStore(xx, row, QString::fromLatin1(ex.name));
    }
    // Nothing found yet, as in a data set a user has just filled: the results are the Autofit's from the guess.
    for (int x = 1; x <= MaxExp; ++x) {
        for (int j = 1; j <= MaxLayers; ++j)
            d.ThickRes(x, j) = -1;
        d.CoverRes(x) = -1;
    }
    // An angle-dependent set takes one fit, run as experiment 1: the six tilts of the silicon
    // oxide give one carbon and one oxide thickness. SampleResults reads that first row for every
    // tilt.
    const int fits = d.AngleDep ? 1 : d.NumExper;
    for (int x = 1; x <= fits; ++x)
        if (!FitFromGuess(x, GuessThick(s), s.guessCover, why)) return false;
    // FitFromGuess moves the selection to the experiment it fits, so it is put back to the first
    // one.
    d.SelExp = 1;
    d.NeedCalc = true;
    return true;
}

// The oxide of the element of line k as the library gives it: Na2O, SiO2, Al2O3.
QString OxideFormula(const QString &sym, int k)
{
    const DataSet &d = DS();
    // Builds the formula from cations and oxygens per unit and leaves out a count of one: 2 and 3
    // give Al2O3, 1 and 2 give SiO2. Here k is the data set's line number from 1, and SetLines
    // must have filled its valence and oxygen number.
    const float cations = CationsPerOxide(d.Valence(k), d.OxNum(k));
    QString f = sym;
    if (cations > 1) f += QString::number(cations);
    f += QLatin1Char('O');
    if (d.OxNum(k) > 1) f += QString::number(d.OxNum(k));
    return f;
}

// The materials whose molecular weight and valence electrons are typed in, with the reason.
QString TypedMaterialsText(const SampleScenario &s)
{
    // This text depends on the typed reason alone, while SetModel applies molW and valElec by
    // their values. A table entry that overrides the calculation therefore needs its reason as
    // well, or the notes would not mention the override. With no such material the text is empty.
    QStringList names, reasons;
    for (const SampleMaterial &m : s.materials)
        if (m.typed) {
            names << QString::fromLatin1(m.name);
            reasons << QString::fromLatin1(m.typed);
        }
    if (names.isEmpty()) return {};
    return QStringLiteral("The molecular weight and valence electrons of ") + names.join(QStringLiteral(" and ")) +
           QStringLiteral(" are typed into the IMFP & Contamination window, not calculated: Tools / Model / "
                          "Calculate Molecular Weight and Calculate Valence Electrons add up the lines, and here ") +
           reasons.join(QStringLiteral(" and ")) + QStringLiteral(".") + CrLf;
}

// The first guess of the Layer Calculation, in the words of the Layer Calculation window.
QString GuessText(const SampleScenario &s)
{
    // Takes the guess from the same GuessThick and guessCover that SimulateLayers passes to the
    // fit, so the notes name the start that was really used. The ZnS islands begin with "ZnS 1.50
    // nm".
    QStringList parts;
    const std::vector<float> thick = GuessThick(s);
    for (size_t j = 0; j < thick.size(); ++j)
        parts << QString::fromLatin1(s.materials[j + 1].name) + QLatin1Char(' ') + Num(thick[j]) +
                     QStringLiteral(" nm");
    if (s.islands) parts << QStringLiteral("coverage ") + Num(s.guessCover);
    return QStringLiteral("First guess: ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.') + CrLf;
}

// A label value with the unit of the scenario's label set: 2 min, 150 °C.
QString LabelText(const SampleScenario &s, const char *label)
{
    // Outside the time, angle and temperature sets there is no unit, and the label is returned
    // bare.
    if (s.labelSet < 3 || s.labelSet > 5) return QString::fromLatin1(label);
    const int list = s.labelSet == 3 ? ResTimeUnits : s.labelSet == 4 ? ResAngleUnits : ResTempUnits;
    // The unit index of the table counts from 0 and ListItem from 1, hence the + 1.
    const QString unit = ListItem(s.labelUnit + 1, ResStr(list));
    // A lone degree sign follows the number without a space, as in 30°; other units, °C among
    // them, get one.
    const bool degrees = unit == QString(QChar(0xB0));
    return QString::fromLatin1(label) + (degrees ? QString() : QStringLiteral(" ")) + unit;
}

// Skips the substrate in the list and names it at the end: "Layers from the surface: Carbon, HfO2,
// SiO2, on Si."
QString LayersText(const SampleScenario &s)
{
    QStringList names;
    for (size_t j = 1; j < s.materials.size(); ++j)
        names << QString::fromLatin1(s.materials[j].name);
    return QStringLiteral("Layers from the surface: ") + names.join(QStringLiteral(", ")) + QStringLiteral(", on ") +
           QString::fromLatin1(s.materials[0].name) + QLatin1Char('.') + CrLf;
}

// The tolerance in the notes is derived from the constant, so the text follows when the constant
// changes.
QString SpreadText()
{
    return QString::number(SampleRelSpread * 100) + QStringLiteral(" %");
}

// Describes the input values, with a separate branch for each kind: the homogeneous and
// oxide-layer branches return early and the remainder is for layer models. Lines end in CrLf
// because WriteExchange splits the notes at it.
QString ValuesText(const SampleScenario &s)
{
    QString t;
    const QString unit = QStringLiteral(" nm");
    if (s.kind == SampleKind::Homogeneous) {
        t += QStringLiteral("Composition (") +
             QString(s.resType == ResOxidePct ? QStringLiteral("oxide molar %") : QStringLiteral("atomic %")) +
             QStringLiteral(") by experiment:") + CrLf;
        for (const SampleExperiment &ex : s.experiments) {
            QStringList parts;
            // Reset for each experiment, so an element measured with two lines is named once per
            // row but appears in every row.
            std::map<QString, bool> seen;
            for (size_t e = 0; e < s.lines.size(); ++e) {
                if (OxideType(s) && IsOxygenLine(s, e)) continue;
                QString name = QString::fromLatin1(s.lines[e].sym);
                if (OxideType(s)) name = OxideFormula(name, static_cast<int>(e) + 1);
                if (*s.lines[e].state) name += QLatin1Char(' ') + QString::fromLatin1(s.lines[e].state);
                // With the brass, the second zinc line is dropped here and the row reads "Cu Cu(0)
                // 52.0, Cu Cu(I) 3.0, Zn 38.0, O 7.0".
                if (seen[name]) continue;
                seen[name] = true;
                parts << name + QStringLiteral(" ") + Num(ex.values[e], 1);
            }
            QString head = QString::fromLatin1(ex.name);
            if (ex.label) head += QStringLiteral(" (") + LabelText(s, ex.label) + QLatin1Char(')');
            t += QStringLiteral("  ") + head + QStringLiteral(": ") + parts.join(QStringLiteral(", ")) + CrLf;
        }
        if (OxideType(s)) t += QStringLiteral("Oxygen made stoichiometric for these oxides.") + CrLf;
        return t + QStringLiteral("The Composition window shows these values as the noise moved them: each within ") +
               SpreadText() + QStringLiteral(" of itself, or within ") + Num(SampleAbsSpread, 1) +
               QStringLiteral(" for the smallest shares.") + CrLf;
    }
    if (s.kind == SampleKind::OxideLayer) {
        t += LayersText(s) + QStringLiteral("Oxide thickness by experiment:") + CrLf;
        for (const SampleExperiment &ex : s.experiments)
            t += QStringLiteral("  ") + QString::fromLatin1(ex.name) + QStringLiteral(": ") + Num(ex.values[0]) + unit +
                 CrLf;
        return t + TypedMaterialsText(s) +
               QStringLiteral("The Layer Thickness window computes these thicknesses from the metal and oxide "
                              "intensities as the noise moved them: each within ") +
               SpreadText() + QStringLiteral(" of itself.") + CrLf;
    }
    // Plane models have no radius and skip this line. The nanotubes give "Radius 6.0 nm, inner
    // radius 3.0 nm."
    if (s.radius > 0) {
        t += QStringLiteral("Radius ") + Num(s.radius, 1) + unit;
        if (s.innerRadius > 0) t += QStringLiteral(", inner radius ") + Num(s.innerRadius, 1) + unit;
        t += QLatin1Char('.') + CrLf;
    }
    t += LayersText(s);
    t += QStringLiteral("Thicknesses") + QString(s.islands ? QStringLiteral(" and coverage") : QString()) +
         QString(s.angleDependent ? QStringLiteral(", the same at every tilt:") : QStringLiteral(" by experiment:")) +
         CrLf;
    // An angle-dependent set is one specimen, so its first row stands for all. The table has to
    // repeat the same thicknesses at each tilt for the heading above to hold.
    const size_t rows = s.angleDependent ? 1 : s.experiments.size();
    for (size_t x = 0; x < rows; ++x) {
        const SampleExperiment &ex = s.experiments[x];
        QStringList parts;
        for (size_t j = 0; j < ex.values.size(); ++j)
            parts << QString::fromLatin1(s.materials[j + 1].name) + QLatin1Char(' ') + Num(ex.values[j]) + unit;
        if (ex.cover >= 0) parts << QStringLiteral("coverage ") + Num(ex.cover);
        t += QStringLiteral("  ") +
             (s.angleDependent ? QString() : QString::fromLatin1(ex.name) + QStringLiteral(": ")) +
             parts.join(QStringLiteral(", ")) + CrLf;
    }
    t += TypedMaterialsText(s);
    // The steps described to the user are those FitFromGuess carries out in code, from the same
    // guess. A change to either one has to be made in the other, or following the notes may lead
    // to different thicknesses.
    t += QStringLiteral("The Layer Thickness window holds what the Autofit finds from the noisy intensities: each "
                        "value within ") +
         SpreadText() + QStringLiteral(" of the one above. To find it again, double-click the row header of ") +
         QString(s.angleDependent ? QStringLiteral("experiment 1 (the set is fitted as one)")
                                  : QStringLiteral("an experiment")) +
         QStringLiteral(" in the Layer Thickness window, type the first guess into the entry cells of the Layer "
                        "Calculation window (Enter after each), click Autofit, then OK.") +
         CrLf + GuessText(s);
    return t;
}

// Puts together the purpose, the origin of the numbers, the lines and the input values. Oxide
// formulas are read from the current data set, so this has to run while the scenario's lines are
// loaded there.
QString NotesText(const SampleScenario &s)
{
    QStringList lines;
    for (const SampleLine &l : s.lines)
        lines << LineText(l);
    return QStringLiteral("Simulated data: ") + QString::fromLatin1(s.shows) + QStringLiteral(".") + CrLf + CrLf +
           QStringLiteral("No measurement is behind these numbers. The intensities were calculated by this "
                          "program from the values below, with the parameters of this data set (Al K source, "
                          "Scofield cross sections, library lines), scaled to counts and given ") +
           Num(s.noise, 1) + QStringLiteral(" % random noise (seed ") + QString::number(s.seed) + QStringLiteral(").") +
           CrLf + CrLf + QStringLiteral("Lines: ") + lines.join(QStringLiteral(", ")) + QLatin1Char('.') + CrLf +
           ValuesText(s);
}

// Packs the window layout into one number: bits 0 to 3 the result type, 4 to 7 the chart axis, 8
// to 12 single switches. For the brass, axis 5, notes and intensity window add 80 + 256 + 4096 =
// 4432 to the result type. With all fields full the code is 8191, which still fits the signed
// 16-bit field.
int16_t LayoutCode(const SampleScenario &s)
{
    int code = s.resType & 15;
    code |= (s.chartAxis & 15) << 4;
    code |= 1 << 8;                                                      // notes
    if (s.kind != SampleKind::Homogeneous) code |= (1 << 9) | (1 << 10); // model drawing with legend
    if (s.depthColumn) code |= 1 << 11;
    if (s.intensityWindow) code |= 1 << 12;
    return static_cast<int16_t>(code);
}

// ------------------------------------------------------------------ the exchange file

QString ExNum(float v)
{
    // Nine significant digits are enough to restore any float exactly. WriteSample compares the
    // intensities with ==, so fewer digits could make the round trip fail.
    return QString::number(static_cast<double>(v), 'g', 9);
}

// Collects the file as a list of lines and writes it in one go. Fields are joined with semicolons
// and nothing is quoted, so a semicolon inside a symbol, state or label would shift the fields
// behind it.
bool WriteExchange(const SampleScenario &s, const QString &path, QString &why)
{
    const DataSet &d = DS();
    QStringList out;
    // Apart from the title and the IMFP exponent these keywords are fixed text. They repeat what
    // SetParameters chooses for an exchange scenario: Al source, Scofield, no asymmetry,
    // fixed-analyser transmission, no contamination correction. A different choice there needs a
    // change here too.
    out << QStringLiteral("XPSRDE;1.10") << QStringLiteral("TITL;") + d.Titles(1) << QStringLiteral("PARA")
        << QStringLiteral("EXCI;AL") << QStringLiteral("CROS;SCOFIELD")
        << QStringLiteral("IMFP;EXPONENTIAL;") + ExNum(d.SetSingles(Single::IMFPExponent))
        << QStringLiteral("ANGL;NONE") << QStringLiteral("TRAN;FAT") << QStringLiteral("CONT;NONE");
    // Names the second label column, so it has to agree with the label the intensity rows add
    // after the name; the steel series gets "LABELS;NAME;TIME".
    const QString labelWord = s.labelSet == 3   ? QStringLiteral(";TIME")
                              : s.labelSet == 4 ? QStringLiteral(";TILT")
                              : s.labelSet == 5 ? QStringLiteral(";TEMPERATURE")
                                                : QString();
    out << QStringLiteral("LABELS;NAME") + labelWord << QStringLiteral("ELEMENTS");
    for (int k = 1; k <= d.NumElem; ++k)
        out << QStringList{d.ElemSym(k).trimmed(),
                           QString(d.LineName(k)).trimmed(),
                           QString(d.ChemState(k)).trimmed(),
                           ExNum(d.BE(k)),
                           ExNum(d.CrossSec(k)),
                           ExNum(d.Asym(k)),
                           ExNum(d.AtWeight(k)),
                           QString::number(d.Valence(k)),
                           QString::number(d.OxNum(k))}
                   .join(QLatin1Char(';'));
    out << QStringLiteral("INTENSITY");
    for (int x = 1; x <= d.NumExper; ++x) {
        // A row holds the name, the label if the scenario has a label set, then one intensity per
        // line in the order of the ELEMENTS block: "Surface;0;" followed by four numbers for the
        // steel.
        QStringList row{QString(d.ExpLabel(x, 2)).trimmed()};
        if (s.labelSet > 0) row << QString(d.ExpLabel(x, s.labelSet)).trimmed();
        for (int k = 1; k <= d.NumElem; ++k)
            row << ExNum(d.Intensity(x, k));
        out << row.join(QLatin1Char(';'));
    }
    out << QStringLiteral("END");
    // The format has no notes; what the example was made from follows its END line, which readers ignore.
    out << QString() << NotesText(s).split(CrLf);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        why = f.errorString();
        return false;
    }
    // The result of write needs no check of its own: QSaveFile remembers a write error and then
    // refuses the commit, which leaves an existing file in place.
    f.write((out.join(CrLf) + CrLf).toLatin1());
    if (!f.commit()) {
        why = f.errorString();
        return false;
    }
    return true;
}

} // namespace

// The table is built at the first call and lives until the program ends, so callers may keep
// references to its entries.
const std::vector<SampleScenario> &SampleScenarios()
{
    return Table();
}

// Builds one scenario in the global data set and leaves it there for SampleResults or WriteSample.
// Each step relies on the one before: parameters, lines, experiments, model, simulation, then the
// texts. On failure why holds the reason and the data set stays partly filled, so it must not be
// written.
bool BuildSample(const SampleScenario &s, float noise, QString &why)
{
    // Data set and model state are two separate globals; both start afresh, so nothing of the
    // scenario built before carries over.
    InitData(DefaultsFrom::Built);
    ModelWorkState() = ModelState{};
    DataSet &d = DS();
    if (std::strlen(s.title) > 80 || std::strlen(s.file) == 0) {
        why = QStringLiteral("the title is longer than a data set holds");
        return false;
    }
    SetParameters(s);
    if (!SetLines(s, why)) return false;
    SetExperiments(s);
    if (s.kind != SampleKind::Homogeneous && !SetModel(s, why)) return false;
    // The noise is an argument, so a caller can build the same scenario with another level, such
    // as 0.
    SimNoise() = noise;
    // Seeded directly before the simulation so that a scenario does not depend on those built
    // earlier. The random numbers are used up in the order of the simulation; adding or reordering
    // experiments or lines can therefore change the noise on the others.
    SeedProgramRandom(s.seed);
    bool ok = false;
    switch (s.kind) {
    case SampleKind::Homogeneous:
        ok = SimulateHomogeneous(s, why);
        break;
    case SampleKind::OxideLayer:
        ok = SimulateOxideLayer(s, why);
        break;
    case SampleKind::Layers:
        ok = SimulateLayers(s, why);
        break;
    }
    // Comes before the test for failure, so the global noise is switched off on both paths and
    // cannot affect a later simulation.
    SimNoise() = 0;
    if (!ok) return false;
    d.Titles(1) = QString::fromLatin1(s.title);
    // Written after the simulation, when the library values the oxide formulas need are in place.
    // NotesLen has to follow each change of Notes.
    d.Notes = NotesText(s);
    d.NotesLen = static_cast<int32_t>(d.Notes.size());
    d.LibOpt(LibOption::ExampleLayout) = LayoutCode(s);
    d.Modified = false;
    return true;
}

// Takes one experiment through the steps of the Layer Calculation window without the window:
// check, open, enter the guess, Autofit, OK. The steps share calc and the global state, so their
// order is fixed, and the first that fails ends the fit with a reason naming the experiment.
bool FitFromGuess(int exper, const std::vector<float> &thick, float cover, QString &why)
{
    DataSet &d = DS();
    auto failed = [&why, exper](const QString &what) {
        why = QStringLiteral("experiment %1: ").arg(exper) + what;
        return false;
    };
    // The calls below work on the selected experiment, so the selection has to come first.
    d.SelExp = static_cast<int16_t>(exper);
    if (!Shown(CheckDataset(d.SelExp))) return failed(QStringLiteral("the Layer Calculation window does not open"));
    LayerCalcState calc;
    CalcCells cells;
    if (!Shown(BeginLayerCalc(calc))) return failed(QStringLiteral("the window offers no Autofit"));
    ShowNotices(ShowResults(cells));
    TrialEntries entries;
    // The guess goes in as text, as a user would type it. Entry 0 would be the substrate, so the
    // first thickness belongs to entry 1; thicknesses beyond MaxLayers are dropped.
    for (size_t j = 0; j < thick.size() && j < size_t(MaxLayers); ++j)
        entries.thick[j + 1] = QString::number(static_cast<double>(thick[j]));
    // The coverage entry is filled for island models alone; for the others the argument is
    // ignored.
    if (d.IslandMode == 1) entries.cover = QString::number(static_cast<double>(cover));
    if (Shown(RunTrial(calc, entries)) != TrialOutcome::Computed)
        return failed(QStringLiteral("the first guess was not computed"));
    ShowNotices(ShowResults(cells));
    // The refusal is the reason here, not a message for the user.
    if (!AutofitAccepted().value)
        return failed(
            QStringLiteral("the Autofit refuses the first guess (Q sum %1)").arg(ModelWorkState().HistQ(1), 0, 'f', 1));
    // Has to follow the computed trial, since the acceptance test above judges the guess by what
    // that trial left in the model state.
    if (!Shown(RunAutofit(calc))) return failed(QStringLiteral("the Autofit wrote no thicknesses"));
    ShowNotices(ShowResults(cells));
    if (!StoreThickness(calc)) return failed(QStringLiteral("OK stored no thicknesses"));
    return true;
}

// Returns the table's values, one row per experiment, in the column order of SampleResults, so the
// two can be compared cell by cell. -1 marks a cell without a target: the oxygen of an oxide
// scenario, whose table value is a placeholder. The glass surface gives {86, -1, 2, 9, 3}, and the
// first ZnS growth, with its coverage last, {1.5, 0.35}.
std::vector<std::vector<double>> SampleTargets(const SampleScenario &s)
{
    std::vector<std::vector<double>> t;
    for (const SampleExperiment &ex : s.experiments) {
        std::vector<double> row;
        for (size_t e = 0; e < ex.values.size(); ++e)
            row.push_back(s.kind == SampleKind::Homogeneous && OxideType(s) && IsOxygenLine(s, e) ? -1.0
                                                                                                  : ex.values[e]);
        if (s.islands) row.push_back(ex.cover);
        t.push_back(row);
    }
    return t;
}

// Reads back what the program finds for the sample now in the data set, which must have been built
// from this same scenario. Homogeneous and oxide-layer results are computed here; layer
// thicknesses were already fitted by BuildSample and are just collected. Earlier contents of
// results are discarded.
bool SampleResults(const SampleScenario &s, std::vector<std::vector<double>> &results, QString &why)
{
    DataSet &d = DS();
    results.assign(s.experiments.size(), {});
    if (s.kind == SampleKind::Homogeneous) {
        d.NeedCalc = true;
        if (ReportResults(CalcResults(s.resType))) {
            why = QStringLiteral("the quantification failed");
            return false;
        }
        for (int x = 1; x <= d.NumExper && x <= int(results.size()); ++x) {
            for (int e = 1; e <= d.NumElem; ++e) {
                // Quantified elements need not match the lines one to one, as several lines can be
                // combined into one result. Each line therefore looks up its symbol and state:
                // both zinc lines of the brass get the same value, and a line without a match
                // keeps -1.
                double v = -1;
                for (int k = 1; k <= d.NumElemCalc; ++k)
                    if (d.CalcSym(k) == d.ElemSym(e) && d.CalcChemState(k) == d.ChemState(e)) v = d.Result(x, k);
                results[size_t(x - 1)].push_back(v);
            }
        }
        return true;
    }
    if (s.kind == SampleKind::OxideLayer) {
        int16_t flags = 0;
        QString msg;
        CheckModel(flags, msg);
        // OxideLayerThick returns true on failure, and it is not called at all when the model
        // check has raised a flag.
        if (flags != 0 || OxideLayerThick()) {
            why = QStringLiteral("the oxide thickness was not computed: ") + msg.trimmed();
            return false;
        }
        for (int x = 1; x <= d.NumExper && x <= int(results.size()); ++x)
            results[size_t(x - 1)].push_back(d.Result(x, 1));
        return true;
    }
    for (int x = 1; x <= d.NumExper && x <= int(results.size()); ++x) {
        // The single fit of an angle-dependent set is stored in row 1, so each tilt reports the
        // same thicknesses.
        const int row = d.AngleDep ? 1 : x;
        for (int j = 1; j <= d.NumLayers; ++j)
            results[size_t(x - 1)].push_back(d.ThickRes(row, j));
        // The coverage goes behind the thicknesses, where SampleTargets puts it too.
        if (d.IslandMode == 1) results[size_t(x - 1)].push_back(d.CoverRes(row));
    }
    return true;
}

// Saves the current data set, reads the file back and compares the two. The sample must have been
// built just before; afterwards the global data set holds the version read from the file, also
// when the comparison fails.
bool WriteSample(const SampleScenario &s, const QString &folder, QString &why)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(s.file));
    // This has to be a copy: the load below replaces the global data set, and a reference would
    // compare the loaded data with itself.
    const DataSet before = DS();
    if (s.exchange) {
        if (!WriteExchange(s, path, why)) return false;
    } else {
        int16_t result = SaveFailed;
        DS().IsTemplate = false;
        result = SaveDataFile(path).value;
        if (result != SaveWritten) {
            why = QStringLiteral("the data file was not written (code %1)").arg(result);
            return false;
        }
    }
    // Clears the built sample before loading. Without this, a field the file fails to carry could
    // keep its old value and pass the comparison.
    InitData(DefaultsFrom::Built);
    const LoadRun run = LoadDataFile(path);
    ShowNotices(run.notices); // a message while reading back means the example is not clean
    const bool ok = run.ok;
    const DataSet &d = DS();
    if (!ok) {
        why = QStringLiteral("the written file does not read back");
        return false;
    }
    QStringList diff;
    // Collects the names of all differing parts instead of stopping at the first, so one failure
    // message shows the whole extent. Repeats from the loops are removed at the end.
    auto same = [&diff](bool equal, const char *what) {
        if (!equal) diff << QString::fromLatin1(what);
    };
    same(d.Titles(1) == before.Titles(1), "title");
    same(d.NumElem == before.NumElem && d.NumExper == before.NumExper, "counts");
    // The loops run over the counts of the copy, so lines or experiments lost in the file show up
    // as differences.
    for (int k = 1; k <= before.NumElem; ++k)
        same(d.ElemSym(k) == before.ElemSym(k) && d.LineName(k) == before.LineName(k) &&
                 d.ChemState(k) == before.ChemState(k),
             "lines");
    for (int x = 1; x <= before.NumExper; ++x) {
        // Compared exactly, without tolerance: both formats have to bring back the very same
        // float.
        for (int k = 1; k <= before.NumElem; ++k)
            same(d.Intensity(x, k) == before.Intensity(x, k), "intensities");
        // Covers the name and the time, angle and temperature labels, trimmed so that padding does
        // not count as a difference.
        for (int m = 2; m <= 5; ++m)
            same(QString(d.ExpLabel(x, m)).trimmed() == QString(before.ExpLabel(x, m)).trimmed(), "labels");
    }
    // The exchange format carries none of what follows: its notes stand behind the END line, and
    // layout code, settings by number and layer model have no place in it.
    if (!s.exchange) {
        same(d.Notes == before.Notes, "notes");
        same(d.LibOpt(LibOption::ExampleLayout) == before.LibOpt(LibOption::ExampleLayout), "layout code");
        for (int k = 1; k <= 15; ++k)
            same(d.Settings(k) == before.Settings(k), "parameters");
        same(d.NumLayers == before.NumLayers && d.ModelRadius == before.ModelRadius &&
                 d.TubeInnerR == before.TubeInnerR && d.AngleDep == before.AngleDep,
             "model");
        // Starts at 0 to include the substrate, whose composition and IMFPs belong to the model as
        // well.
        for (int j = 0; j <= before.NumLayers; ++j)
            for (int k = 1; k <= before.NumElem; ++k)
                same(d.LayerComp(j, k) == before.LayerComp(j, k) && d.LayerIMFP(j, k) == before.LayerIMFP(j, k),
                     "layers");
        // The fitted results have to survive too, with the -1 of cells that hold no result; in an
        // angle-dependent set the comparison runs over all tilts.
        for (int x = 1; x <= before.NumExper; ++x) {
            for (int j = 1; j <= before.NumLayers; ++j)
                same(d.ThickRes(x, j) == before.ThickRes(x, j), "layer results");
            same(d.CoverRes(x) == before.CoverRes(x), "coverage results");
        }
    }
    if (!diff.isEmpty()) {
        diff.removeDuplicates();
        why = QStringLiteral("read back differs in: ") + diff.join(QStringLiteral(", "));
        return false;
    }
    return true;
}
