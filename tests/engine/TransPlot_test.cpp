/*
 * Checks the energy grid and the curve values behind the transmission plot. The first test runs a
 * table of photon energies through TransPlotEnergies, including zero, negative and non-finite
 * ones. The second takes values from TransPlotValues, which carries its grid along with the
 * points.
 */
#include "engine/TransPlot.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
struct GridCase {
    float energy;
    bool valid;
    float step;
    // Index of the last point as well: 1253.6 / 50 gives 25, and kineticE[25] is 1250.
    int n;
};
} // namespace

TEST(TransPlot, EnergyGrid)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 2040 / 50 still gives 40 points; 2050 / 50 would give 41, so the step becomes 100 and n 20.
    // An energy of 49 is valid yet has n 0.
    const GridCase cases[] = {
        {1253.6f, true, 50, 25}, {1486.6f, true, 50, 29}, {2000, true, 50, 40}, {2040, true, 50, 40},
        {2050, true, 100, 20},   {3000, true, 100, 30},   {49, true, 50, 0},    {0, false, 0, 0},
        {-5, false, 0, 0},       {nan, false, 0, 0},      {inf, false, 0, 0},
    };
    for (const GridCase &c : cases) {
        const TransPlotGrid g = TransPlotEnergies(c.energy);
        EXPECT_EQ(g.valid, c.valid) << c.energy;
        EXPECT_EQ(g.step, c.step) << c.energy;
        EXPECT_EQ(g.n, c.n) << c.energy;
    }
    // A huge energy ends at once with at most 40 points.
    const TransPlotGrid huge = TransPlotEnergies(1e30f);
    EXPECT_TRUE(huge.valid);
    EXPECT_GE(huge.n, 39);
    EXPECT_LE(huge.n, 40);
    EXPECT_GT(huge.step, 0.0f);
}

TEST(TransPlot, ValuesOfTheTypedExponent)
{
    TempSettings settings;
    ScriptedServices svc;
    QString file;
    const TransPlotPoints p = TransPlotValues(1253.6f, 3, -0.5f, file);
    ASSERT_EQ(p.grid.n, 25);
    EXPECT_FLOAT_EQ(p.kineticE[1], 50.0f);
    EXPECT_NEAR(p.kineticE[25], 1250.0f, 1e-3);
    // Exponential: T proportional to E^x; the ratio of two points shows the exponent.
    EXPECT_NEAR(p.trans[4] / p.trans[1], std::pow(4.0, -0.5), 1e-4);
    const TransPlotPoints none = TransPlotValues(1253.6f, 0, 0, file);
    EXPECT_FLOAT_EQ(none.trans[10], 1.0f);
    EXPECT_TRUE(p.notices.empty());
    EXPECT_TRUE(none.notices.empty());
    EXPECT_TRUE(svc.messages.empty());
}
