/*
 * Checks the angular asymmetry factors and the mean atomic weights that damp them. The fixture
 * sets up three elements with intensities in two experiments; each test then sets the source angle
 * and calls CalcAsymmetry with the number of the correction, reading the factors from
 * AsymCorr(experiment, element). The damped correction also needs results and atomic weights in
 * place before the call.
 */
#include "data/Slots.h"
#include "engine/Asymmetry.h"
#include "support/QuantData.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <cmath>

namespace {
constexpr double FourPi = 4 * 3.14159265358979;

class AsymmetryTest : public QuantTest {
  protected:
    void SetUp() override
    {
        QuantTest::SetUp();
        // The sixth value is beta, the seventh the atomic weight; oxygen's beta of -2 stands for
        // one not set.
        SetElements({{"Au", "4f7", "", 84, 1, 1.0f, 197, 3, 3},
                     {"C", "1s", "", 285, 1, 2, 12.011f, 4, 2},
                     {"O", "1s", "", 531, 1, -2, 16, 0, 0}});
        SetIntensities(1, {1, 1, 1});
        SetIntensities(2, {1, 1, 1});
    }
};
} // namespace

TEST_F(AsymmetryTest, ReilmanFactor)
{
    DataSet &d = DS();
    d.SetSingles(Single::SourceAngle) = 54.7356f; // the magic angle: beta drops out
    CalcAsymmetry(1);
    EXPECT_NEAR_REL(d.AsymCorr(1, 1), 1 / FourPi, 1e-5);
    EXPECT_NEAR_REL(d.AsymCorr(2, 2), 1 / FourPi, 1e-5);
    EXPECT_EQ(d.AsymCorr(2, 3), -1); // beta not set

    d.SetSingles(Single::SourceAngle) = 90; // K = 0.25: beta 2 gives 1.5 / 4 pi
    CalcAsymmetry(1);
    EXPECT_NEAR_REL(d.AsymCorr(1, 2), 0.119366, 1e-5);
    // Gold has beta 1: 1 + 0.25 * 1 = 1.25.
    EXPECT_NEAR_REL(d.AsymCorr(2, 1), 1.25 / FourPi, 1e-6);

    CalcAsymmetry(0);
    for (int x = 1; x <= MaxExp; ++x)
        EXPECT_EQ(d.AsymCorr(x, 3), 1); // every row, not only rows with data
}

TEST_F(AsymmetryTest, ReilmanEbelDampsByTheMeanAtomicWeight)
{
    DataSet &d = DS();
    d.SetSingles(Single::SourceAngle) = 90;
    d.NumElemCalc = 3;
    for (int k = 1; k <= 3; ++k) {
        d.CalcSym(k) = d.ElemSym(k);
        d.CalcAtWeight(k) = d.AtWeight(k);
    }
    // experiment 1: Au 50, C 50; experiment 2 has no result at all
    d.Result(1, 1) = 50, d.Result(1, 2) = 50, d.Result(1, 3) = -1;
    for (int k = 1; k <= 3; ++k)
        d.Result(2, k) = -1;
    CalcAsymmetry(2);
    // Oxygen's result of -1 does not count: (9850 + 600.55) / 100 = 104.5, which makes f1 about
    // 0.385.
    const double m1 = (50 * 197 + 50 * 12.011) / 100.0;
    EXPECT_NEAR_REL(d.MeanAtW(1), m1, 1e-6);
    EXPECT_EQ(d.MeanAtW(2), 0);
    const double f1 = 1.0205 * std::exp(-0.0093356 * m1);
    EXPECT_NEAR_REL(d.AsymCorr(1, 2), (1 + 0.25 * 2 * f1) / FourPi, 1e-6);
    EXPECT_NEAR_REL(d.AsymCorr(2, 2), (1 + 0.25 * 2 * 1.0205) / FourPi, 1e-6); // mean weight 0
    EXPECT_EQ(d.AsymCorr(1, 3), -1);

    // With a contamination correction the carbon is left out, except for polymers.
    d.Settings(Set::Contam) = ContamEvans;
    d.ExpClass(2) = 3;
    d.Result(2, 1) = 50, d.Result(2, 2) = 50;
    CalcMeanAtW();
    // Without carbon only gold is left: 50 * 197 / 50 = 197. Experiment 2, of class 3, keeps its
    // carbon.
    EXPECT_FLOAT_EQ(d.MeanAtW(1), 197);
    EXPECT_NEAR_REL(d.MeanAtW(2), m1, 1e-6);
}
