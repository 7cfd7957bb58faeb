/*
 * Checks the report that RunModelTest builds on the current model: counts as display texts,
 * messages, a tooltip and a verdict. Each test fills the shared data set first, since RunModelTest
 * takes no arguments. The error flags appear in the report and also in ModelWorkState().ModelErr,
 * and both must agree.
 */
#include "engine/ModelTest.h"
#include "support/ModelFixture.h"
#include "support/QStringPrint.h"

namespace {
const QString NoParameter = QStringLiteral("- No independent parameter.\r\n");

// Lines Si, O, C; layer 1 carbon, layer 2 SiO2, bulk Si: every layer has a line of its own.
void Clean()
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}});
    SetupModel(ModPlane, {{"Si", 28.09f, 2.33f, {1, 0, 0}, {3, 3, 3}},
                          {"C", 12.0f, 2.0f, {-1, -1, 1}, {3, 3, 3}},
                          {"SiO2", 60.08f, 2.2f, {1, 2, 0}, {3, 3, 3}}});
}
} // namespace

using ModelTestReportTest = ModelTest;

TEST_F(ModelTestReportTest, CleanModel)
{
    Clean();
    const ModelTestReport r = RunModelTest();
    EXPECT_EQ(r.modelType, ModelName(ModPlane, 0));
    EXPECT_EQ(r.elements, QStringLiteral(" 3"));
    // The total in brackets appears only for angle dependent sets and is empty otherwise.
    EXPECT_EQ(r.elementsAll, QString());
    EXPECT_EQ(r.layers, QStringLiteral(" 2"));
    EXPECT_EQ(r.islands, QStringLiteral("-"));
    EXPECT_EQ(r.withinIslands, QStringLiteral("-"));
    // The unknowns are the two free layer thicknesses. The necessary elements are one more, as the
    // bulk needs a line too.
    EXPECT_EQ(r.equations, QStringLiteral(" 2"));
    EXPECT_EQ(r.necessary, QStringLiteral(" 3"));
    EXPECT_EQ(r.messages, QStringLiteral("No errors"));
    EXPECT_EQ(r.tooltip, QStringLiteral(" No errors "));
    EXPECT_EQ(r.verdict, ModelVerdict::NoErrors);
    EXPECT_EQ(ModelWorkState().ModelErr, 0);
}

struct VerdictCase {
    const char *name;
    // A plain function pointer is enough, because the set-up lambdas capture nothing and work on
    // the shared data set.
    void (*setUp)();
    bool noParameterLine;
    const char *tooltip;
    ModelVerdict verdict;
};

TEST_F(ModelTestReportTest, Verdicts)
{
    // The same level 2 tooltip can come with different verdicts. A model without a free parameter
    // only gets an exclamation mark, while an ill-defined one gets a stop.
    const VerdictCase cases[] = {
        {"no layers: level 1 only, no parameter",
         [] {
             SetupElements({{"Si", "2p"}});
             SetupModel(ModPlane, {{"Si", 28.0f, 2.3f, {1}, {3}}});
         },
         true, " Level 1 error(s) ", ModelVerdict::Exclamation},
        {"every layer fixed or linked",
         [] {
             // The model itself is sound, but with both layers at -1 no thickness is left to fit.
             Clean();
             DS().LayerLink(1) = -1;
             DS().LayerLink(2) = -1;
         },
         true, " Level 2 error ", ModelVerdict::Exclamation},
        {"ill-defined: more independent elements needed",
         [] {
             SetupElements({{"Si", "2p"}});
             SetupModel(ModPlane, {{"Si", 28.0f, 2.3f, {1}, {3}}, {"SiO2", 60.0f, 2.2f, {1}, {3}}});
         },
         false, " Level 2 error ", ModelVerdict::Stop},
    };
    for (const VerdictCase &c : cases) {
        c.setUp();
        const ModelTestReport r = RunModelTest();
        EXPECT_EQ(r.tooltip, QString::fromLatin1(c.tooltip)) << c.name;
        EXPECT_EQ(r.verdict, c.verdict) << c.name;
        // The line about the missing parameter must come last, after any other messages.
        EXPECT_EQ(r.messages.endsWith(NoParameter), c.noParameterLine) << c.name << " " << r.messages.toStdString();
        EXPECT_GE(ModelWorkState().ModelErr, 2) << c.name;
        EXPECT_EQ(r.flags, ModelWorkState().ModelErr) << c.name;
    }
}

TEST_F(ModelTestReportTest, IslandsAndAngleDependentCensus)
{
    Clean();
    DataSet &d = DS();
    d.IslandMode = 1;
    // Type 2 makes both layers islands, and the link ties layer 2 to layer 1. Within the islands
    // this gives 2 - 1 + 1 = 2 unknowns, the last being the coverage.
    d.LayerType(1) = 2;
    d.LayerType(2) = 2;
    d.LayerLink(2) = 1;
    d.AutoCover = true;
    ModelTestReport r = RunModelTest();
    EXPECT_EQ(r.islands, QStringLiteral(" 2"));
    EXPECT_EQ(r.withinIslands, QStringLiteral(" 2")); // two islands, one linked, plus the coverage
    EXPECT_EQ(r.equations, QStringLiteral(" 2"));     // one free layer and the coverage

    // No layers, but islands with automatic coverage: the coverage is a parameter.
    SetupElements({{"Si", "2p"}});
    SetupModel(ModPlane, {{"Si", 28.0f, 2.3f, {1}, {3}}}, 1);
    DS().AutoCover = true;
    r = RunModelTest();
    // Without layers the coverage is the only unknown, which is enough to suppress the message
    // about a missing parameter.
    EXPECT_EQ(r.equations, QStringLiteral(" 1"));
    EXPECT_FALSE(r.messages.contains(NoParameter));

    SetupElements({{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}, {"N", "1s"}}, 3);
    DS().AngleDep = true;
    // Only the element counts are checked here: 4 lines in each of 3 experiments make the 12 in
    // brackets.
    r = RunModelTest();
    EXPECT_EQ(r.elements, QStringLiteral(" 4"));
    EXPECT_EQ(r.elementsAll, QStringLiteral("(12)"));
}
