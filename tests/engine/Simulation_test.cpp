#include "engine/Simulation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
struct ScaleCase {
    float largest;
    bool ok;
    float factor;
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
