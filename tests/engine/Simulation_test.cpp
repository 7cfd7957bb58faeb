#include "data/Slots.h"
#include "engine/LayerCalc.h"
#include "engine/ModelSystem.h"
#include "engine/Simulation.h"
#include "support/ModelFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
struct ScaleCase {
    float largest;
    bool ok;
    float factor;
};

// A plane of carbon over SiO2 over Si, lines Si 2p, O 1s, C 1s with cross sections far from 1 and an
// exponential transmission, so that every correction factor of the lines differs; no experiment yet.
class SimulationTest : public ModelTest {
  protected:
    void SetUp() override
    {
        SetupElements({{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}}, 0);
        DataSet &d = DS();
        const float be[] = {99.3f, 531.0f, 284.8f}, sigma[] = {0.82f, 2.93f, 1.0f}, atW[] = {28.09f, 16.0f, 12.01f};
        const int16_t z[] = {14, 8, 6};
        for (int e = 1; e <= 3; ++e) {
            d.ElemZ(e) = z[e - 1];
            d.AtWeight(e) = atW[e - 1];
            d.BE(e) = be[e - 1];
            d.CrossSec(e) = sigma[e - 1];
            d.Asym(e) = 2;
        }
        d.Settings(Set::Source) = SrcAlK;
        d.ExcEnergy = 1486.6f;
        d.Settings(Set::CrossSection) = d.CSExplicit;
        d.Settings(Set::Transmission) = TransExponential;
        d.SetSingles(Single::TransExponent) = 0.7f;
        SetupModel(ModPlane, {{"Si", 28.09f, 2.33f, {1, 0, 0}, {3.0f, 2.4f, 2.8f}},
                              {"C", 12.0f, 2.0f, {0, 0, 1}, {3.6f, 2.9f, 3.3f}},
                              {"SiO2", 60.08f, 2.2f, {1, 2, 0}, {3.5f, 2.8f, 3.2f}}});
        d.NumExpRows = 1;
        for (int x = 1; x <= MaxExp; ++x) {
            for (int j = 1; j <= MaxLayers; ++j)
                d.ThickRes(x, j) = -1;
            d.CoverRes(x) = -1;
        }
    }
    void TearDown() override { SimNoise() = 0; }
    // The row of experiment 1 at (0.8, 1.5).
    SimulRow Compute()
    {
        ModelWorkState().LayerThick = Thicknesses({0.8, 1.5});
        ModelWorkState().Coverage = 0;
        SimulRow row = SimulCompute(1);
        ShowNotices(row.notices);
        return row;
    }
};
} // namespace

TEST(Simulation, ScalingToAMeasuredMagnitude)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ScaleCase cases[] = {
        {123.4f, true, 1000}, {99999, true, 10}, {100000, true, 1}, {2e6f, true, 1},
        {0, false, 1},        {-3, false, 1},    {nan, false, 1},   {1e-44f, false, 1}, // the factor leaves single
    };
    for (const ScaleCase &c : cases) {
        std::array<float, 21> v{};
        v[1] = c.largest;
        v[2] = c.largest / 2;
        v[3] = -1; // a line without factors stays empty
        float factor = 0;
        EXPECT_EQ(SimulScale(v, 3, factor), c.ok) << c.largest;
        if (!c.ok) continue;
        EXPECT_EQ(factor, c.factor) << c.largest;
        EXPECT_FLOAT_EQ(v[1], c.largest * c.factor) << c.largest;
        EXPECT_EQ(v[3], -1);
    }
}

TEST(Simulation, SeededGeneratorRepeats)
{
    SeedProgramRandom(42);
    const auto a = ProgramRandom()();
    SeedProgramRandom(42);
    EXPECT_EQ(ProgramRandom()(), a);
}

// The simulated row, corrected as a measured one, is what the model gives at its thicknesses: a trial there
// has a Q sum of 0. Each correction factor must enter the raw intensity the way the correction takes it out.
TEST_F(SimulationTest, RowCorrectedAndTriedAtItsThicknessesFitsExactly)
{
    const SimulRow row = Compute();
    ASSERT_TRUE(row.ok) << row.message.toStdString();
    EXPECT_TRUE(row.message.isEmpty()) << row.message.toStdString();
    SimulStore(1, row, QString());
    const DataSet &d = DS();
    // The factors really differ between the lines, else a wrong formula would cancel out.
    ASSERT_GT(std::fabs(d.Transm(1) / d.Transm(2) - 1), 0.2f);
    ASSERT_GT(std::fabs(d.SigmaEff(2) / d.SigmaEff(1) - 1), 0.2f);

    DS().SelExp = 1;
    LayerCalcState calc;
    ASSERT_TRUE(Shown(BeginLayerCalc(calc))) << svc.lastText().toStdString();
    TrialEntries at;
    at.thick[1] = QStringLiteral("0.8");
    at.thick[2] = QStringLiteral("1.5");
    ASSERT_EQ(Shown(RunTrial(calc, at)), TrialOutcome::Computed);
    CalcCells cells;
    Shown(ShowResults(cells));
    EXPECT_LT(ModelWorkState().HistQ(1), 1e-9);
    EXPECT_TRUE(svc.messages.empty()) << svc.lastText().toStdString();
}

// Noise of SimNoise percent spreads each value both ways within that share of it.
TEST_F(SimulationTest, NoiseStaysWithinItsShareBothWays)
{
    const SimulRow clean = Compute();
    ASSERT_TRUE(clean.ok);
    SimNoise() = 5;
    SeedProgramRandom(11);
    int up = 0, down = 0;
    for (int run = 0; run < 40; ++run) {
        const SimulRow noisy = Compute();
        ASSERT_TRUE(noisy.ok);
        ASSERT_EQ(noisy.factor, clean.factor);
        for (int e = 1; e <= 3; ++e) {
            const float c = clean.values[size_t(e)], v = noisy.values[size_t(e)];
            EXPECT_LE(std::fabs(v - c), 0.05f * c * 1.0001f) << "line " << e << " run " << run;
            up += v > c;
            down += v < c;
        }
    }
    EXPECT_GT(up, 20);
    EXPECT_GT(down, 20);
}
