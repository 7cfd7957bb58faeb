/*
 * Pins down what the model checks report before a calculation. Each case starts from a setup that
 * is valid or nearly so, changes a few values in DS(), runs the check and compares the full
 * message text and the flags. CheckModel writes both outputs anew, while CheckNanotube leaves them
 * alone when it finds nothing. A message holds one line per kind of fault in a fixed order, so
 * wording, trailing blanks and line ends all matter. For the oxide model the check also sets the
 * line indexes MeIdx and OxIdx in the work state.
 */
#include "data/Slots.h"
#include "data/SystemProc.h"
#include "engine/ModelCheck.h"
#include "support/ModelFixture.h"
#include <functional>

namespace {

// Lines Si 2p, O 1s, C 1s; carbon over SiO2 over Si. Valid as it stands.
void ValidPlane()
{
    // Every IMFP is filled in, also where no electrons of that line pass, so that a case can
    // remove a single one and see whether it is missed.
    SetupElements({{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}});
    SetupModel(ModPlane, {{"Si", 28.09f, 2.33f, {1, 0, 0}, {3.0f, 2.5f, 3.3f}},
                          {"C", 12.0f, 2.0f, {-1, -1, 1}, {3.1f, 2.6f, 3.4f}},
                          {"SiO2", 60.08f, 2.2f, {1, 2, 0}, {3.5f, 2.9f, 3.6f}}});
}

} // namespace

using CheckModelTest = ModelTest;

TEST_F(CheckModelTest, MessagesAndFlags)
{
    struct Case {
        const char *what;
        std::function<void()> change;
        QString msg;
        int16_t flags;
    };
    // Density, molecular weight, IMFP and coefficient faults share this one line, however many of
    // them occur.
    const QString range = QStringLiteral("- Some parameters out of the expected range.   ") + CrLf;
    // The limits 22.59 for density and 100 nm for IMFP are inclusive. An IMFP is required only
    // where a line passes: O 1s from the SiO2 crosses the carbon of layer 1, so (1, 2) is needed,
    // while C 1s comes from above the bulk and (0, 3) may be empty.
    const std::vector<Case> cases = {
        {"valid", [] {}, QString(), 0},
        {"no model", [] { DS().NumLayers = 0; }, QStringLiteral("- Model structure not defined.    ") + CrLf, 2},
        {"no bulk", [] { DS().LayerName(0) = QString(); }, QStringLiteral("- No bulk defined.   ") + CrLf, 2},
        {"layer 2 unnamed", [] { DS().LayerName(2) = QStringLiteral("  "); },
         QStringLiteral("- Layer 2 not defined.   ") + CrLf, 2},
        {"density at the limit", [] { DS().LayerDens(1) = 22.59f; }, QString(), 0},
        {"density above", [] { DS().LayerDens(1) = 22.6f; }, range, 2},
        {"density 0", [] { DS().LayerDens(0) = 0; }, range, 2},
        {"no molecular weight", [] { DS().LayerMolW(2) = 0; }, range, 2},
        {"IMFP at the limit", [] { DS().LayerIMFP(1, 1) = 100; }, QString(), 0},
        {"IMFP above", [] { DS().LayerIMFP(1, 1) = 100.5f; }, range, 2},
        {"IMFP in Angstrom",
         [] {
             // The IMFP limit follows the length unit: 999 Angstrom is 99.9 nm and passes,
             // although the same number in nm would be refused.
             DS().Settings(Set::LengthUnit) = UnitAngstrom;
             DS().LayerIMFP(1, 1) = 999;
         },
         QString(), 0},
        {"negative coefficient", [] { DS().LayerComp(2, 2) = -2; }, range, 2},
        {"two range faults, one line",
         [] {
             DS().LayerComp(2, 2) = -2;
             DS().LayerDens(0) = 30;
         },
         range, 2},
        {"named layer without composition",
         [] {
             DS().LayerName(2) = QStringLiteral("Al2O3");
             // Both coefficients have to go, since a single positive one would still be a
             // composition.
             DS().LayerComp(2, 1) = 0;
             DS().LayerComp(2, 2) = 0;
         },
         QStringLiteral("- The composition of layer \"Al2O3\" not specified.   ") + CrLf, 2},
        {"unnamed layer without composition",
         [] {
             DS().LayerName(2) = QString();
             // -1 is the empty marker of a coefficient, so it counts as missing and raises no
             // range fault, unlike the -2 above.
             DS().LayerComp(2, 1) = -1;
             DS().LayerComp(2, 2) = 0;
         },
         QStringLiteral("- Layer 2 not defined.   ") + CrLf +
             QStringLiteral("- The composition of layer 2 not specified.   ") + CrLf,
         2},
        {"bulk without composition", [] { DS().LayerComp(0, 1) = 0; },
         QStringLiteral("- The composition of bulk not specified.   ") + CrLf, 2},
        {"crossed layer without IMFP", [] { DS().LayerIMFP(1, 2) = 0; },
         QStringLiteral("- Missing IMFP data.   ") + CrLf, 2},
        {"absent and not crossed needs none", [] { DS().LayerIMFP(0, 3) = 0; }, QString(), 0},
        {"polyhedron without factors", [] { DS().Settings(Set::Model) = ModPolyhedron; },
         QStringLiteral("- Geometry correction factors of the Layers-on-Polyhedron model not specified.    ") + CrLf,
         4},
        {"polyhedron with a factor",
         [] {
             DS().Settings(Set::Model) = ModPolyhedron;
             // One factor above 0 is enough for the check; the others may stay empty.
             DS().PolyFactor(3) = 0.2f;
         },
         QString(), 0},
        {"plane tilt 95", [] { DS().ExpLabel(1, 4) = QStringLiteral("95"); },
         QStringLiteral("- Tilt angles must be at least 0 and below 90 degrees.    ") + CrLf, 2},
        {"plane tilt -5", [] { DS().ExpLabel(1, 4) = QStringLiteral("-5"); },
         QStringLiteral("- Tilt angles must be at least 0 and below 90 degrees.    ") + CrLf, 2},
        // Only the experiments the model calculates: the selected one, or the whole angle-dependent set.
        {"plane: a bad tilt elsewhere blocks nothing",
         [] {
             DS().NumExper = 3;
             DS().SelExp = 2;
             DS().ExpLabel(3, 4) = QStringLiteral("95");
         },
         QString(), 0},
        {"plane: the selected experiment's tilt",
         [] {
             DS().NumExper = 3;
             DS().SelExp = 3;
             DS().ExpLabel(3, 4) = QStringLiteral("95");
         },
         QStringLiteral("- Tilt angles must be at least 0 and below 90 degrees.    ") + CrLf, 2},
        {"plane: every experiment of an angle-dependent set",
         [] {
             DS().NumExper = 3;
             DS().AngleDep = true;
             // The upper bound is exclusive, because at 90 degrees the cosine is 0 and the path
             // through a layer has no finite length.
             DS().ExpLabel(3, 4) = QStringLiteral("90");
         },
         QStringLiteral("- Tilt angles must be at least 0 and below 90 degrees.    ") + CrLf, 2},
        {"sphere ignores the tilt",
         [] {
             DS().Settings(Set::Model) = ModSphere;
             DS().ExpLabel(1, 4) = QStringLiteral("95");
         },
         QString(), 0},
    };
    for (const Case &c : cases) {
        // Rebuilding the stack first keeps the change of one case, such as a density of 30, out of
        // the next.
        ValidPlane();
        c.change();
        // Both marks start as true so that clearing them can be seen. For the same reason the
        // flags start at 99 and the message holds old text that must disappear.
        DS().FitReady = true;
        DS().FitCover = true;
        int16_t flags = 99;
        QString msg = QStringLiteral("old");
        CheckModel(flags, msg);
        EXPECT_EQ(msg, c.msg) << c.what;
        EXPECT_EQ(flags, c.flags) << c.what;
        // Without layers the check returns before it clears the fit marks, so they stay true. In
        // the other cases, valid or faulty, they end up false.
        const bool early = DS().NumLayers == 0;
        EXPECT_EQ(DS().FitReady, early) << c.what;
        EXPECT_EQ(DS().FitCover, early) << c.what;
    }
}

TEST_F(CheckModelTest, OxideLayerMarking)
{
    struct Case {
        const char *states[3];
        const char *sym3;
        int16_t layers;
        QString msg;
        int me, ox;
    };
    const QString cross = QStringLiteral("- The same element and line must be selected in two different chemical "
                                         "states.   \r\n");
    const QString unmarked = QStringLiteral("- Bulk or layer element not marked.   \r\n");
    const QString oneLayer = QStringLiteral("- Only one layer allowed for the Oxide-Layer model.   \r\n");
    const std::vector<Case> cases = {
        {{"metal", "oxide", ""}, "O", 1, QString(), 1, 2},
        {{" Me", "OX", ""}, "O", 1, QString(), 1, 2},       // trimmed, compared in lower case
        {{"me", "ox", "Oxygen"}, "Si", 1, QString(), 1, 3}, // the last matching line wins
        {{"me", "ox", "ox"}, "O", 1, cross, 1, 3},          // the oxide line is an O 1s line
        {{"me", "", ""}, "O", 1, unmarked, 1, 0},
        {{"me", "ox", ""}, "O", 3, oneLayer, 1, 2}, // reported, layers kept
    };
    for (const Case &c : cases) {
        SetupElements({{"Si", "2p"}, {"Si", "2p"}, {c.sym3, c.sym3 == QLatin1String("Si") ? "2p" : "1s"}});
        for (int k = 1; k <= 3; ++k)
            DS().ChemState(k) = QString::fromLatin1(c.states[k - 1]);
        std::vector<MaterialDef> mats = {{"Si", 28.0f, 2.3f, {1, 0, 0}, {3.0f, 3.0f, 3.0f}},
                                         {"SiO2", 60.0f, 2.2f, {0, 1, 1}, {3.5f, 3.5f, 3.5f}}};
        // The list already holds the bulk and layer 1, so counting starts at 2; three layers make
        // four materials.
        for (int j = 2; j <= c.layers; ++j)
            mats.push_back({"X", 10.0f, 1.0f, {0, 0, 1}, {1, 1, 1}});
        SetupModel(ModOxide, mats);
        int16_t flags = 0;
        QString msg;
        CheckModel(flags, msg);
        EXPECT_EQ(msg, c.msg) << c.states[0] << c.states[1] << c.states[2];
        EXPECT_EQ(flags, c.msg.isEmpty() ? 0 : 2);
        EXPECT_EQ(ModelWorkState().MeIdx, c.me);
        EXPECT_EQ(ModelWorkState().OxIdx, c.ox);
        EXPECT_EQ(DS().NumLayers, c.layers);
    }
}

TEST_F(CheckModelTest, OxideLayerNeedsItsTwoLinesAndIMFPs)
{
    SetupElements({{"Si", "2p"}, {"Si", "2p"}});
    DS().ChemState(1) = QStringLiteral("Me");
    DS().ChemState(2) = QStringLiteral("Ox");
    SetupModel(ModOxide, {{"Si", 28.0f, 2.3f, {0, 1}, {3.0f, 3.0f}}, {"SiO2", 60.0f, 2.2f, {0, 1}, {3.5f, 0.0f}}});
    int16_t flags = 0;
    QString msg;
    CheckModel(flags, msg);
    // The bulk lacks the metal line; the layer has its oxide line but no IMFP for it.
    EXPECT_EQ(msg, QStringLiteral("- The composition of bulk not specified.   \r\n- Missing IMFP data.   \r\n"));
    EXPECT_EQ(flags, 2);

    DS().LabelVis(4) = 1; // shown tilt labels are checked for the oxide thickness
    // Both faults of the first call are repaired here, so that the tilt alone decides the next
    // result.
    DS().LayerComp(0, 1) = 1;
    DS().LayerIMFP(1, 2) = 3.5f;
    DS().ExpLabel(1, 4) = QStringLiteral("90");
    CheckModel(flags, msg);
    EXPECT_EQ(msg, QStringLiteral("- Tilt angles must be at least 0 and below 90 degrees.    \r\n"));
    // Each experiment has its own oxide thickness: one without an emission path stays empty, the others go on.
    DS().NumExper = 2;
    // Experiment 1 keeps its 90 degrees; one usable tilt among the two is enough to lift the
    // message.
    DS().ExpLabel(2, 4) = QStringLiteral("30");
    CheckModel(flags, msg);
    EXPECT_EQ(msg, QString());
    EXPECT_EQ(flags, 0);
}

TEST_F(CheckModelTest, NanotubeGeometry)
{
    struct Case {
        float radius, inner;
        int16_t unit;
        QString msg;
        int16_t flags;
    };
    const QString smallR = QStringLiteral("- Radius of the carbon nanotube seems to be too small.    \r\n");
    const QString thin = QStringLiteral("- Thickness of the carbon nanotube wall seems to be too small.    \r\n");
    const QString noR = QStringLiteral("- Radius of the nanotube must be specified.    \r\n");
    const QString inner = QStringLiteral("- Inner radius of the nanotube is too large.    \r\n");
    // The wall is the radius minus the inner radius. In nm, 0.25 - 0.19 = 0.06 passes, while 0.2 -
    // 0.15 = 0.05 is too thin. Doubtful sizes give flag 1 and impossible ones 4: a radius of 0
    // replaces the warnings, and equal radii leave no wall. An inner radius of -1 counts as not
    // given.
    const std::vector<Case> cases = {
        {2.0f, 1.0f, 0, QString(), 0},      {0.2f, 0.15f, 0, smallR + thin, 1}, {0.25f, 0.19f, 0, QString(), 0},
        {2.0f, 1.95f, 1, smallR + thin, 1}, // Angstrom limits 2.5 and 0.6
        {0.0f, 0.15f, 0, noR + inner, 4},   {0.0f, -1.0f, 0, noR, 4},           {1.0f, 1.0f, 0, inner, 2 * 0 + 4},
    };
    for (const Case &c : cases) {
        SetupElements({{"C", "1s"}, {"Pt", "4f"}});
        DS().Settings(Set::LengthUnit) = c.unit;
        // Entry 0, the bulk in other models, is the tube wall here. Its -1 for Pt means absent, so
        // the wall is pure carbon and the size warnings apply.
        SetupModel(ModNanotube,
                   {{"CNT", 12.0f, 2.0f, {1, -1}, {3.0f, 3.0f}}, {"Pt", 195.1f, 21.4f, {0, 1}, {1.0f, 1.0f}}});
        DS().ModelRadius = c.radius;
        DS().TubeInnerR = c.inner;
        int16_t flags = 0;
        QString msg;
        CheckNanotube(flags, msg);
        EXPECT_EQ(msg, c.msg) << c.radius << " " << c.inner;
        EXPECT_EQ(flags, c.flags) << c.radius << " " << c.inner;
    }
    // A wall of more than one element is no carbon tube: no warnings.
    DS().ModelRadius = 0.2f;
    DS().TubeInnerR = 0.15f;
    // The radii are those that gave both warnings above; only this Pt share in the wall silences
    // them.
    DS().LayerComp(0, 2) = 0.5f;
    // No expected result above sets 16, so a change made by the check would show.
    int16_t flags = 16;
    QString msg = QStringLiteral("x\r\n");
    CheckNanotube(flags, msg);
    EXPECT_EQ(msg, QStringLiteral("x\r\n"));
    EXPECT_EQ(flags, 16);
}
