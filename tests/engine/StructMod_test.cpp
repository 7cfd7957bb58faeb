#include "data/Slots.h"
#include "support/ModelFixture.h"
#include <cmath>

using PrepareTest = ModelTest;

namespace {

// Si 2p, O 1s and C 1s in two experiments over SiO2 on Si (plane), Al K, explicit cross sections, no
// transmission; the given angular correction, cross sections and asymmetry parameters.
DataSet &SiO2OnSi(int16_t angular, const float (&sigma)[3], const float (&beta)[3])
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}}, 2);
    SetupModel(ModPlane, {{"Si", 28.0f, 2.3f, {1, 0, 0}, {3, 3, 3}}, {"SiO2", 60.0f, 2.2f, {1, 2, 0}, {3, 3, 3}}});
    DataSet &d = DS();
    d.Settings(Set::Source) = SrcAlK;
    d.ExcEnergy = 1486.6f;
    d.Settings(Set::CrossSection) = d.CSExplicit;
    d.Settings(Set::Angular) = angular;
    d.Settings(Set::Transmission) = TransNone;
    const float be[] = {99, 531, 285};
    for (int k = 1; k <= 3; ++k) {
        d.CrossSec(k) = sigma[k - 1];
        d.BE(k) = be[k - 1];
        d.Asym(k) = beta[k - 1];
        d.AtWeight(k) = 20;
    }
    return d;
}

} // namespace

TEST_F(PrepareTest, LayerStackRepeatsTheSequence)
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}});
    SetupModel(ModPlane, {{"Si", 28.0f, 2.0f, {1, 0}, {3.0f, 2.0f}},
                          {"A", 10.0f, 1.0f, {1, -1}, {1.0f, 0.0f}},
                          {"B", 20.0f, 4.0f, {0, 2}, {2.0f, 4.0f}},
                          {"C", 0.0f, 4.0f, {1, 1}, {3.0f, 5.0f}}});
    DS().MLRepeat = 2;
    PrepareStack();
    const ModelState &m = ModelWorkState();
    ASSERT_EQ(m.NStack, 6);
    const int rows[] = {0, 1, 2, 3, 1, 2, 3};
    for (int p = 0; p <= 6; ++p) {
        const int j = rows[p];
        for (int k = 1; k <= 2; ++k) {
            const float c = DS().LayerComp(j, k) == -1 ? 0.0f : DS().LayerComp(j, k);
            const double w = DS().LayerMolW(j) == 0 ? 0.0 : double(DS().LayerDens(j)) * c / DS().LayerMolW(j);
            EXPECT_DOUBLE_EQ(m.StackConc(k, p), w) << p << " " << k;
            EXPECT_DOUBLE_EQ(m.StackIMFP(k, p), DS().LayerIMFP(j, k) == 0 ? 1.0 : DS().LayerIMFP(j, k));
        }
    }
    EXPECT_EQ(m.StackConc(2, 1), 0.0);  // -1 crosses, emits nothing
    EXPECT_EQ(m.StackIMFP(2, 1), 1.0);  // a missing IMFP is used as 1
    EXPECT_EQ(m.StackConc(1, 3), 0.0);  // no molecular weight, no weight
    EXPECT_DOUBLE_EQ(m.MaxThick, 25.0); // 5 x the largest IMFP

    // Repeats are kept within 1..5, and islands never repeat.
    for (auto [stored, expect, islands] : {std::tuple{0, 1, 0}, {9, 5, 0}, {-3, 1, 0}, {4, 1, 1}}) {
        DS().MLRepeat = static_cast<int16_t>(stored);
        DS().IslandMode = static_cast<int16_t>(islands);
        PrepareStack();
        EXPECT_EQ(DS().MLRepeat, expect);
        EXPECT_EQ(ModelWorkState().NStack, expect * 3);
    }
}

TEST_F(PrepareTest, NanotubePeriodAndWallCount)
{
    SetupElements({{"C", "1s"}, {"Pt", "4f"}});
    SetupModel(ModNanotube, {{"C", 12.0f, 2.0f, {1, -1}, {2.0f, 1.0f}},
                             {"A", 10.0f, 1.0f, {0, 1}, {1.0f, 1.0f}},
                             {"B", 20.0f, 4.0f, {0, 2}, {2.0f, 4.0f}}});
    DS().ModelRadius = 10;
    DS().TubeInnerR = 8;
    PrepareStack();
    const ModelState &m = ModelWorkState();
    EXPECT_EQ(m.NPeriod, 5);
    const int seq[] = {0, 1, 2, 0, 2, 1};
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(m.StackSeq(p), seq[p]);
    EXPECT_EQ(m.StackConc(2, 2), m.StackConc(2, 4)); // mirrored layers
    EXPECT_DOUBLE_EQ(m.StackConc(1, 3), 2.0 / 12.0); // the wall in the middle
    EXPECT_EQ(m.StackRadius, 10.0f);

    // Wall thickness over the largest wall IMFP (2) -> walls crossed.
    struct Row {
        float wall;
        int walls;
    };
    for (const Row &r : {Row{0.5f, 6}, Row{1.0f, 5}, Row{2.0f, 4}, Row{4.0f, 3}, Row{6.0f, 2}, Row{24.0f, 2},
                         Row{40.0f, 1}, Row{-1.0f, 6}}) {
        DS().ModelRadius = 50;
        DS().TubeInnerR = 50 - r.wall;
        PrepareStack();
        EXPECT_EQ(m.NWalls, r.walls) << r.wall;
        EXPECT_EQ(m.NStack, 5 * r.walls);
    }
    // Without any wall IMFP the count stays.
    DS().LayerIMFP(0, 1) = 0;
    DS().LayerIMFP(0, 2) = 0;
    DS().TubeInnerR = 49.5f;
    PrepareStack();
    EXPECT_EQ(m.NWalls, 6);
    ModelWorkState().NWalls = 0; // as after start-up
    PrepareStack();
    EXPECT_EQ(m.NWalls, 1);
}

TEST_F(PrepareTest, EmissionCosinesFromTiltLabels)
{
    SetupElements({{"Si", "2p"}}, 3);
    DS().ExpLabel(2, 4) = QStringLiteral(" 60 ");
    DS().ExpLabel(3, 4) = QStringLiteral("45");
    ReadEmissionCosines(1);
    EXPECT_EQ(ModelWorkState().ExpCos(1), 1.0); // blank label: normal emission
    ReadEmissionCosines(2);
    EXPECT_NEAR(ModelWorkState().ExpCos(1), 0.5, 1e-12);
    DS().UnitIdx(2) = 1; // radians
    DS().ExpLabel(2, 4) = QStringLiteral("1,0471976");
    ReadEmissionCosines(2);
    EXPECT_NEAR(ModelWorkState().ExpCos(1), 0.5, 1e-7);
    DS().UnitIdx(2) = 0;
    DS().AngleDep = true;
    ReadEmissionCosines(2);
    EXPECT_EQ(ModelWorkState().ExpCos(1), 1.0);
    EXPECT_NEAR(ModelWorkState().ExpCos(3), std::sqrt(0.5), 1e-7);
}

TEST_F(PrepareTest, BaseLineMovesToThePositiveLine)
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}});
    DS().Result(1, 1) = 0;
    DS().Result(1, 2) = -1;
    DS().Result(1, 3) = 20;
    DS().BaseElem = 1;
    FixBaseElem(1);
    EXPECT_EQ(DS().BaseElem, 3);
    DS().Result(1, 3) = 0; // nothing positive: a full cycle back to the start
    DS().BaseElem = 2;
    FixBaseElem(1);
    EXPECT_EQ(DS().BaseElem, 2);
}

using HistoryTest = ModelTest;

TEST_F(HistoryTest, KeepsTheLastThreeTrials)
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}});
    SetupModel(ModPlane, {{"Si", 28.0f, 2.0f, {1, 0}, {3.0f, 2.0f}}, {"A", 10.0f, 1.0f, {0, 1}, {1.0f, 1.0f}}}, 1);
    ModelState &m = ModelWorkState();
    for (int trial = 1; trial <= 4; ++trial) {
        m.ModelInt(1) = 10;
        m.ModelInt(2) = 10.0 * trial;
        m.LayerThick(1) = trial;
        m.Coverage = 0.1 * trial;
        m.HistQ(1) = trial;
        EXPECT_FALSE(StoreCalcHistory());
    }
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(m.HistRatio(c, 2), 5.0 - c);
        EXPECT_EQ(m.HistThick(c, 1), 5.0 - c);
        EXPECT_DOUBLE_EQ(m.HistCover(c), 0.1 * (5 - c));
    }
    EXPECT_EQ(m.HistQ(2), 4.0); // the newest Q is the window's to compute
    EXPECT_EQ(m.HistQ(3), 3.0);

    m.ModelInt(1) = 0; // a base line without model intensity: ratios to the next line
    m.ModelInt(2) = 8;
    StoreCalcHistory();
    EXPECT_EQ(DS().BaseElem, 2);
    EXPECT_EQ(m.HistRatio(1, 1), 0.0);
    EXPECT_EQ(m.HistRatio(1, 2), 1.0);

    m.ModelInt(2) = 0; // an all-zero model stores empty ratios
    EXPECT_FALSE(StoreCalcHistory());
    EXPECT_EQ(m.HistRatio(1, 1), 0.0);
    EXPECT_EQ(m.HistRatio(1, 2), 0.0);
    EXPECT_EQ(m.HistRatio(2, 2), 1.0);
}

TEST_F(HistoryTest, AngleDependentSetUsesTheSelectedBlock)
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}}, 2);
    DS().AngleDep = true;
    DS().SelExp = 2;
    ModelState &m = ModelWorkState();
    m.ModelInt(1) = 5; // block of experiment 1
    m.ModelInt(2) = 5;
    m.ModelInt(3) = 0; // block of experiment 2: its base line is empty there
    m.ModelInt(4) = 7;
    StoreCalcHistory();
    EXPECT_EQ(DS().BaseElem, 2);
    EXPECT_EQ(m.HistRatio(1, 1), 0.0);
    EXPECT_EQ(m.HistRatio(1, 2), 1.0);
}

using OxideTest = ModelTest;

TEST_F(OxideTest, ThicknessFromTheIntensityRatio)
{
    SetupElements({{"Si", "2p"}, {"Si", "2p"}}, 5);
    SetupModel(ModOxide, {{"Si", 28.0f, 2.0f, {1, 0}, {3.0f, 3.0f}}, {"SiO2", 60.0f, 2.0f, {0, 1}, {2.0f, 2.0f}}});
    // Number densities 2/28 and 2/60, IMFPs 3 and 2: R = (2/28 x 3) / (2/60 x 2).
    const float R = (1.0f * 2.0f / 28.0f * 3.0f) / (1.0f * 2.0f / 60.0f * 2.0f);
    ModelWorkState().MeIdx = 1;
    ModelWorkState().OxIdx = 2;
    struct Row {
        float iMe, iOx;
        const char *tilt;
        double expect;
    };
    const Row rows[] = {
        {100, 100, "", 2.0 * std::log(1.0 + R)},
        {100, 100, "60", 0.5 * 2.0 * std::log(1.0 + R)},
        {0, 100, "", -1},     // no metal signal
        {100, -1, "", -1},    // empty oxide intensity
        {100, 100, "95", -1}, // no emission path
    };
    DS().LabelVis(4) = 1;
    for (int x = 1; x <= 5; ++x) {
        DS().Intensity(x, 1) = rows[x - 1].iMe;
        DS().Intensity(x, 2) = rows[x - 1].iOx;
        DS().ExpLabel(x, 4) = QString::fromLatin1(rows[x - 1].tilt);
    }
    EXPECT_FALSE(OxideLayerThick());
    for (int x = 1; x <= 5; ++x)
        EXPECT_NEAR(DS().Result(x, 1), rows[x - 1].expect, 2e-6) << x;
    EXPECT_EQ(DS().NumElemCalc, 2);

    DS().LabelVis(4) = 0; // hidden tilt labels are ignored
    OxideLayerThick();
    EXPECT_NEAR(DS().Result(2, 1), 2.0 * std::log(1.0 + R), 2e-6);
    EXPECT_NEAR(DS().Result(5, 1), 2.0 * std::log(1.0 + R), 2e-6);
}

TEST_F(OxideTest, EqualDensitiesAndIntensitiesGiveLambdaLn2)
{
    SetupElements({{"Al", "2p"}, {"Al", "2p"}});
    SetupModel(ModOxide, {{"Al", 27.0f, 2.7f, {1, 0}, {2.5f, 0}}, {"Al2O3", 27.0f, 2.7f, {0, 1}, {0, 2.5f}}});
    ModelWorkState().MeIdx = 1;
    ModelWorkState().OxIdx = 2;
    DS().Intensity(1, 1) = 40;
    DS().Intensity(1, 2) = 40;
    OxideLayerThick();
    EXPECT_NEAR(DS().Result(1, 1), 2.5 * std::log(2.0), 1e-6);
}

TEST_F(PrepareTest, PrepareModelDerivesPercentagesEveryTime)
{
    // No angular correction selected: the asymmetry parameters do not matter.
    DataSet &d = SiO2OnSi(AngNone, {0.8f, 2.9f, 1.0f}, {1, 1, 1});
    const float inten[2][3] = {{0, 290, 100}, {80, 145, -1}};
    for (int x = 1; x <= 2; ++x)
        for (int k = 1; k <= 3; ++k)
            d.Intensity(x, k) = inten[x - 1][k - 1];
    d.NeedCalc = true;
    d.BaseElem = 1;
    d.ExpLabel(1, 4) = QStringLiteral("60");
    ModelWorkState().HistQ(1) = 5;
    d.FitReady = true;

    EXPECT_FALSE(ReportCalc(PrepareModel(1)));
    for (const auto &m : svc.messages)
        ADD_FAILURE() << m.text.toStdString();
    EXPECT_FALSE(d.NeedCalc);
    EXPECT_FALSE(d.FitReady);
    EXPECT_EQ(ModelWorkState().HistQ(1), 0.0);
    // Percent of the cross-section corrected intensities over all lines: 0, 100 and 100 of 200.
    EXPECT_FLOAT_EQ(d.Result(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(d.Result(1, 2), 50.0f);
    EXPECT_FLOAT_EQ(d.Result(1, 3), 50.0f);
    EXPECT_FLOAT_EQ(d.Result(2, 1), 66.666664f);
    EXPECT_FLOAT_EQ(d.Result(2, 3), -1.0f);
    EXPECT_EQ(d.NumElemCalc, 3);
    EXPECT_EQ(d.BaseElem, 2); // line 1 has no signal in experiment 1
    EXPECT_NEAR(ModelWorkState().ExpCos(1), 0.5, 1e-7);
    EXPECT_EQ(ModelWorkState().NStack, 1);

    // A homogeneous calculation in between overwrites Result; the next preparation derives it again.
    d.Result(1, 2) = 7;
    d.NumElemCalc = 1;
    EXPECT_FALSE(ReportCalc(PrepareModel(1)));
    EXPECT_FLOAT_EQ(d.Result(1, 2), 50.0f);
    EXPECT_EQ(d.NumElemCalc, 3);
}

// A measured line the model cannot use for want of a correction factor is named, as in the homogeneous results:
// once per recomputation of the factors, and not while errors already told are pending. At an angle of 0 Reilman
// gives lines of beta 2 a factor of 0.
TEST_F(PrepareTest, MissingCorrectionFactorsAreNamed)
{
    const QString head = QStringLiteral("Results error(s):\r\n\r\n");
    struct Case {
        float angle, siBeta;
        bool pending;
        const char *text;
    } cases[] = {
        {0, 1, false,
         "- The excitation - analyser angle is invalid.    \r\n"
         "- Angular correction factor missing for O 1s and C 1s: no result for these lines.    \r\n"},
        {54.7f, -2, false, "- Angular correction factor missing for Si 2p: no result for this line.    \r\n"},
        {0, 1, true, ""},
        {54.7f, 1, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        DataSet &d = SiO2OnSi(AngReilman, {1, 1, 1}, {c.siBeta, 2, 2});
        d.SetSingles(Single::SourceAngle) = c.angle;
        const float inten[2][3] = {{50, 290, 100}, {80, 145, -1}};
        for (int x = 1; x <= 2; ++x)
            for (int k = 1; k <= 3; ++k)
                d.Intensity(x, k) = inten[x - 1][k - 1];
        d.IMFPErrors = c.pending;
        d.NeedCalc = true;
        d.BaseElem = 1;
        svc.clear();
        EXPECT_FALSE(ReportCalc(PrepareModel(1)));
        const RecordedMessage *said = nullptr;
        for (const RecordedMessage &m : svc.messages)
            if (m.text.startsWith(head)) said = &m;
        if (*c.text) {
            ASSERT_NE(said, nullptr);
            EXPECT_EQ(said->text, head + QString::fromLatin1(c.text));
            EXPECT_EQ(said->icon, MsgIcon::Exclamation);
        } else {
            EXPECT_EQ(said, nullptr) << said->text.toStdString();
        }
        EXPECT_EQ(d.Result(1, 2) == -1, c.angle == 0) << "oxygen";
        svc.clear();
        EXPECT_FALSE(ReportCalc(PrepareModel(1))); // the factors are reused: said once
        EXPECT_TRUE(svc.messages.empty());
        d.IMFPErrors = false;
    }
}
