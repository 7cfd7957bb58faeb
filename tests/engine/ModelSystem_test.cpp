/*
 * Checks whether a layer model can be fitted: each material needs an independent line, links must
 * be valid, and angle sets, start values and intensities must be usable. CheckModelSystem returns
 * a message and flags and also leaves its outcome in shared state, such as FitReady, FitCover,
 * FitRef and NRes. Tests that call AssignIndependent directly set NRes themselves first. The start
 * value and dataset checks report through message boxes, which the fixture collects in svc.
 */
#include "data/Slots.h"
#include "data/SystemProc.h"
#include "engine/ModelSystem.h"
#include "support/ModelFixture.h"

namespace {

// The texts are compared whole, so the trailing blanks and the CR LF pairs belong to the expected
// result.
const QString IllDefined2 = QStringLiteral("- The model system is ill-defined.   \r\n  Specify at least 2 independent "
                                           "elements.   \r\n");
const QString Omitted = QStringLiteral("- The model system is defined but   \r\n  too many or necessary elements "
                                       "omitted.   \r\n");

// Lines 1 Si, 2 O, 3 C; layer 1 carbon, layer 2 SiO2, bulk Si.
void SiliconWithOxideAndCarbon()
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}});
    SetupModel(ModPlane, {{"Si", 28.09f, 2.33f, {1, 0, 0}, {3, 3, 3}},
                          {"C", 12.0f, 2.0f, {-1, -1, 1}, {3, 3, 3}},
                          {"SiO2", 60.08f, 2.2f, {1, 2, 0}, {3, 3, 3}}});
}

struct SystemResult {
    QString msg;
    int16_t flags;
};

SystemResult RunSystem()
{
    // Starting from an empty message and flags 0, the result shows only what this one call has put
    // there.
    SystemResult r{QString(), 0};
    CheckModelSystem(r.msg, r.flags);
    return r;
}

} // namespace

using ModelSystemTest = ModelTest;

TEST_F(ModelSystemTest, AssignsOneLinePerMaterial)
{
    SiliconWithOxideAndCarbon();
    Assignment assign;
    Incidence inc;
    ModelWorkState().NRes = 3;
    AssignIndependent(assign, 0, 0, inc);
    // The index is the material, 0 being the bulk, and the value is the line given to it, with 0
    // for none. Si occurs in the bulk and in the oxide; the bulk gets it because the oxide can use
    // O.
    EXPECT_EQ(assign(0), 1); // Si to the bulk
    EXPECT_EQ(assign(1), 3); // C to layer 1
    EXPECT_EQ(assign(2), 2); // O to layer 2

    const SystemResult r = RunSystem();
    EXPECT_EQ(r.msg, QString());
    EXPECT_EQ(r.flags, 0);
    EXPECT_TRUE(DS().FitReady);
    EXPECT_EQ(ModelWorkState().FitRef, 1);
    EXPECT_EQ(ModelWorkState().NRes, 3);

    DS().FitOmit(2) = 1; // without O the oxide has no line of its own
    // The oxide now has only Si, which the bulk needs too. The same stack passed with all lines,
    // so the message names the omission instead of an ill-defined system.
    const SystemResult omitted = RunSystem();
    EXPECT_EQ(omitted.msg, Omitted);
    EXPECT_EQ(omitted.flags, 8);
    EXPECT_FALSE(DS().FitReady);
}

TEST_F(ModelSystemTest, IllDefinedAndRotatedStarts)
{
    // The only line is in the bulk and in the layer.
    SetupElements({{"Si", "2p"}});
    // Two materials share a single line, so one of them stays without a line whatever the order of
    // assignment.
    SetupModel(ModPlane, {{"Si", 28.0f, 2.3f, {1}, {3}}, {"SiO2", 60.0f, 2.2f, {1}, {3}}});
    SystemResult r = RunSystem();
    EXPECT_EQ(r.msg, IllDefined2);
    EXPECT_EQ(r.flags, 8);
    EXPECT_FALSE(DS().FitReady);

    // Bulk with lines 1 and 2, layer with line 1: start 0 fails, start 1 gives the bulk line 2.
    SetupElements({{"Si", "2p"}, {"Ge", "3d"}});
    SetupModel(ModPlane, {{"SiGe", 100.0f, 4.0f, {1, 1}, {3, 3}}, {"SiO2", 60.0f, 2.2f, {1, 0}, {3, 3}}});
    ModelWorkState().NRes = 2;
    Assignment assign;
    Incidence inc;
    AssignIndependent(assign, 0, 0, inc);
    EXPECT_EQ(assign(0), 1);
    EXPECT_EQ(assign(1), 0);
    r = RunSystem();
    EXPECT_EQ(r.flags, 0);
    EXPECT_EQ(ModelWorkState().FitRef, 2);
}

TEST_F(ModelSystemTest, FullMatchingWhereEveryGreedyStartFails)
{
    // Bulk with lines 1-4, layer 1 with lines 1 and 4, layer 2 with line 4: the bulk always takes a line a
    // layer needs, yet bulk 2, layer 1 line 1, layer 2 line 4 is an assignment.
    SetupElements({{"Si", "2p"}, {"Ge", "3d"}, {"Sn", "3d"}, {"Pb", "4f"}});
    SetupModel(ModPlane, {{"Bulk", 100.0f, 4.0f, {1, 1, 1, 1}, {3, 3, 3, 3}},
                          {"L1", 60.0f, 2.2f, {1, 0, 0, 1}, {3, 3, 3, 3}},
                          {"L2", 60.0f, 2.2f, {0, 0, 0, 1}, {3, 3, 3, 3}}});
    ModelWorkState().NRes = 4;
    // Each start must leave at least one material at 0; which one is left open. This proves that
    // the success below cannot come from a greedy start alone.
    for (int16_t start = 0; start < 4; ++start) {
        Assignment assign;
        Incidence inc;
        AssignIndependent(assign, 0, start, inc);
        EXPECT_TRUE(assign(0) == 0 || assign(1) == 0 || assign(2) == 0) << start;
    }
    const SystemResult r = RunSystem();
    EXPECT_EQ(r.msg, QString());
    EXPECT_TRUE(DS().FitReady);
    EXPECT_EQ(ModelWorkState().FitRef, 2);
}

TEST_F(ModelSystemTest, LinkErrors)
{
    struct Case {
        // A link of 0 leaves the layer free, -1 fixes it, and a positive number ties its thickness
        // to the layer of that number.
        int16_t link1, link2, link3;
        int bad; // first layer with a link error, 0 none
    };
    // The lowest layer at fault is reported. With links 2, 1, 0 layers 1 and 2 point at each other
    // and layer 1 is named; with -1, 0, 1 the fixed layer 1 is valid and layer 3 is at fault.
    const Case cases[] = {
        {0, 1, 0, 0},  // layer 2 as thick as layer 1
        {-1, 0, 1, 3}, // linked to a fixed layer
        {2, 1, 0, 1},  // cross-linked
        {0, 2, 0, 2},  // itself
        {0, 0, 4, 3},  // no such layer
        {0, -2, 0, 2}, // no such code
    };
    for (const Case &c : cases) {
        // Every material has a line of its own, so a failure can only come from the links.
        SetupElements({{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}, {"N", "1s"}});
        SetupModel(ModPlane, {{"Si", 28.0f, 2.3f, {1, 0, 0, 0}, {3, 3, 3, 3}},
                              {"C", 12.0f, 2.0f, {0, 0, 1, 0}, {3, 3, 3, 3}, 1, c.link1},
                              {"SiO2", 60.0f, 2.2f, {1, 2, 0, 0}, {3, 3, 3, 3}, 1, c.link2},
                              {"N", 14.0f, 1.0f, {0, 0, 0, 1}, {3, 3, 3, 3}, 1, c.link3}});
        const SystemResult r = RunSystem();
        if (c.bad == 0) {
            EXPECT_EQ(r.flags, 0);
            continue;
        }
        EXPECT_EQ(r.msg, QStringLiteral("- Link error at Layer ") + QString::number(c.bad) +
                             QStringLiteral(": chains or cross-links.   ") + CrLf);
        EXPECT_EQ(r.flags, 8);
        EXPECT_FALSE(DS().FitReady);
    }
}

TEST_F(ModelSystemTest, AngleDependentSets)
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}, {"N", "1s"}}, 3);
    SetupModel(ModPlane,
               {{"Si", 28.0f, 2.3f, {1, 0, 0, 0}, {3, 3, 3, 3}}, {"SiO2", 60.0f, 2.2f, {1, 2, 0, 0}, {3, 3, 3, 3}}});
    DS().AngleDep = true;
    // The tilt labels must be selected as well as filled in, or the angle set check fails.
    DS().LabelVis(4) = 1;
    DS().ExpLabel(1, 4) = QStringLiteral("0");
    DS().ExpLabel(2, 4) = QStringLiteral("30");
    DS().ExpLabel(3, 4) = QStringLiteral("60");
    SystemResult r = RunSystem();
    EXPECT_EQ(r.flags, 0);
    EXPECT_EQ(ModelWorkState().NExpFit, 3);
    // All lines count in every experiment, 3 * 4 = 12, including C and N, which occur in no
    // material.
    EXPECT_EQ(ModelWorkState().NRes, 12);

    DS().Settings(Set::Model) = ModSphere; // only the plane uses the tilt
    r = RunSystem();
    EXPECT_EQ(r.msg,
              QStringLiteral("- Angle dependent experiment sets are supported by the Plane model only.    \r\n"));
    EXPECT_EQ(r.flags, 8);
    EXPECT_FALSE(DS().FitReady);
}

TEST_F(ModelSystemTest, AngleSetChecks)
{
    const QString invalid = QStringLiteral("- Invalid angle values in the angle dependent experiment set.    \r\n");
    const QString unique = QStringLiteral("- Angle values must be unique for angle dependent experiments.    \r\n");
    struct Case {
        const char *a1, *a2, *a3;
        int16_t unit, vis;
        QString msg;
    };
    // Valid angles start at 0 and stay below 90 degrees: 89 passes, 90 does not. Angles of 10 and
    // 10.5 are too close to count as different. Unit 1 means radians, and a decimal comma is
    // accepted: 1,5 is 85.9 degrees.
    const std::vector<Case> cases = {
        {"0", "45", "89", 0, 1, QString()},
        {"10", "10.5", "30", 0, 1, unique},
        {"0", "45", "90", 0, 1, invalid},
        {"0", "", "30", 0, 1, invalid},
        {"0", "-1", "30", 0, 1, invalid},
        {"0", "abc", "30", 0, 1, invalid},
        {"0", "0,5", "1,5", 1, 1, QString()}, // radians: 0, 28.6 and 85.9 degrees
        {"0", "0,5", "1,6", 1, 1, invalid},   // 91.7 degrees
        {"0", "45", "60", 0, 0,
         QStringLiteral("- Tilt label set must be selected for angle dependent experiments.    \r\n")},
    };
    for (const Case &c : cases) {
        SetupElements({{"Si", "2p"}}, 3);
        DS().UnitIdx(2) = c.unit;
        DS().LabelVis(4) = c.vis;
        DS().ExpLabel(1, 4) = QString::fromLatin1(c.a1);
        DS().ExpLabel(2, 4) = QString::fromLatin1(c.a2);
        DS().ExpLabel(3, 4) = QString::fromLatin1(c.a3);
        bool failed = false;
        QString msg;
        CheckAngleSet(failed, msg);
        EXPECT_EQ(msg, c.msg) << c.a1 << " " << c.a2 << " " << c.a3;
        // The flag and the message must agree: a failure has a text, a success has none.
        EXPECT_EQ(failed, !c.msg.isEmpty());
    }
}

TEST_F(ModelSystemTest, CoverageFitNeedsASpareIslandLine)
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}, {"Au", "4f"}, {"Au", "4d"}});
    SetupModel(ModPlane,
               {{"Si", 28.0f, 2.3f, {1, 0, 0, 0}, {3, 3, 3, 3}},
                {"Au", 197.0f, 19.3f, {0, 0, 1, 1}, {3, 3, 3, 3}, 2},
                {"SiO2", 60.0f, 2.2f, {1, 2, 0, 0}, {3, 3, 3, 3}}},
               1);
    // With automatic coverage the islands need two lines, one for their thickness and one for the
    // coverage. Au 4f and Au 4d provide them.
    DS().AutoCover = true;
    SystemResult r = RunSystem();
    EXPECT_EQ(r.flags, 0);
    EXPECT_TRUE(DS().FitCover);

    DS().FitOmit(4) = 1; // one gold line left: it serves the thickness, none the coverage
    r = RunSystem();
    EXPECT_EQ(r.msg, QStringLiteral("- The model system is ill-defined.   \r\n  Supply coverage data from independent "
                                    "measurements   \r\n  or specify one more element in the islands.   \r\n"));
    // The flags report the error although FitReady stays true; only the coverage is taken out of
    // the fit.
    EXPECT_EQ(r.flags, 8);
    EXPECT_FALSE(DS().FitCover);
    EXPECT_TRUE(DS().FitReady); // the thicknesses can still be fitted

    // The second gold line is still omitted. The fixed thickness no longer claims the remaining
    // one, so it can serve the coverage.
    DS().LayerLink(1) = -1; // a fixed island layer needs no spare line
    r = RunSystem();
    EXPECT_EQ(r.flags, 0);
    EXPECT_TRUE(DS().FitCover);
}

TEST_F(ModelSystemTest, StartValues)
{
    SetupElements({{"Si", "2p"}});
    SetupModel(ModPlane, {{"Si", 28.0f, 2.3f, {1}, {3}}, {"Au", 197.0f, 19.3f, {1}, {3}, 2}}, 1);
    ModelWorkState().LayerThick(1) = 1;
    ModelWorkState().Coverage = 1;
    // A coverage of exactly 1 is still allowed.
    EXPECT_TRUE(Shown(CheckStartValues()));
    ModelWorkState().LayerThick(1) = -0.1;
    ModelWorkState().Coverage = 1.2;
    EXPECT_FALSE(Shown(CheckStartValues()));
    // Both faults are gathered into one message box rather than shown one after the other.
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.lastText(),
              QStringLiteral("Layer thickness must be non-negative.\r\nCoverage must be between 0 and 1.    "));
    EXPECT_EQ(svc.messages.back().icon, MsgIcon::Exclamation);
    // The coverage is still 1.2, so this call would fail if it were checked. A thickness of 0 is
    // the lowest one allowed.
    DS().IslandMode = 0; // the coverage of a layer model is not looked at
    ModelWorkState().LayerThick(1) = 0;
    EXPECT_TRUE(Shown(CheckStartValues()));
}

TEST_F(ModelSystemTest, DatasetNeedsAnActiveLineWithIntensity)
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}, {"N", "1s"}}, 2);
    SetupModel(ModPlane, {{"Si", 28.0f, 2.3f, {1, 0, 0}, {3, 3, 3}}, {"SiO2", 60.0f, 2.2f, {1, 2, 0}, {3, 3, 3}}});
    // The first index is the experiment, the second the line. Experiment 1 has its only intensity
    // in Si, experiment 2 in N.
    DS().Intensity(1, 1) = 50;
    DS().Intensity(2, 3) = 50; // N is in no material
    EXPECT_TRUE(Shown(CheckDataset(1)));
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_FALSE(Shown(CheckDataset(2)));
    // Omitting Si takes away the only active line with intensity in experiment 1, so the dataset
    // that passed before now fails.
    DS().FitOmit(1) = 1;
    EXPECT_FALSE(Shown(CheckDataset(1)));
    // One message for each of the two failed calls; the successful call added none.
    ASSERT_EQ(svc.messages.size(), 2u);
    EXPECT_EQ(svc.lastText(),
              QStringLiteral("Incorrect dataset.\r\nIntensity values of all active elements are zero.    "));
    EXPECT_EQ(svc.messages.back().icon, MsgIcon::Exclamation);
}
