#include "engine/Split.h"

#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "support/QStringPrint.h"
#include "support/TestUtil.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Fe 2p3 metal and oxide, Fe 3p, O 1s, and a second Fe 2p3 metal row; two experiments.
struct SplitData : ::testing::Test {
    TempSettings settings;
    SplitData()
    {
        InitData();
        DataSet &d = DS();
        const char *sym[] = {"Fe", "Fe", "Fe", "O ", "Fe"}, *line[] = {"2p3", "2p3", "3p ", "1s ", "2p3"},
                   *state[] = {"me", "ox", "", "", "me"};
        d.NumElem = 5;
        for (int e = 1; e <= 5; ++e) {
            d.ElemSym(e) = sym[e - 1];
            d.LineName(e) = line[e - 1];
            d.ChemState(e) = state[e - 1];
        }
        d.NumExper = d.NumExpRows = 2;
        for (int x = 1; x <= 2; ++x)
            for (int e = 1; e <= 5; ++e)
                d.Intensity(x, e) = 100.0f * static_cast<float>(e);
        d.Modified = false;
        d.NeedCalc = false;
    }
};
} // namespace

TEST_F(SplitData, DefaultStepFromTheLargestIntensity)
{
    DataSet &d = DS();
    const struct {
        float largest;
        float step;
    } cases[] = {{2500, 10}, {999, 1}, {1000, 10}, {50, 0.1f}, {1, 0.01f}, {0, 0}, {-1, 0}};
    for (const auto &c : cases) {
        for (int x = 1; x <= 2; ++x)
            for (int e = 1; e <= 5; ++e)
                d.Intensity(x, e) = -1;
        d.Intensity(2, 3) = c.largest;
        EXPECT_FLOAT_EQ(SplitDefaultStep(), c.step) << c.largest;
    }
    // Only the experiments and lines in use count, but Intensity(1, 1) is always looked at.
    d.Intensity(3, 1) = 1e6f;
    d.Intensity(1, 1) = 250;
    EXPECT_FLOAT_EQ(SplitDefaultStep(), 1);
    d.Intensity(1, 1) = std::numeric_limits<float>::infinity();
    EXPECT_FLOAT_EQ(SplitDefaultStep(), 0);
}

TEST_F(SplitData, RememberedChoiceOutsideTheDataFallsBack)
{
    const struct {
        int16_t exp, a, b;
        int16_t wantExp, wantA, wantB;
    } cases[] = {
        {0, 0, 0, 1, 1, 2}, {2, 4, 3, 2, 4, 3}, // a valid choice stays, order included
        {3, 4, 3, 1, 4, 3}, {-1, 2, 1, 1, 2, 1}, {2, 6, 1, 2, 1, 2}, {2, 3, 0, 2, 1, 2},
    };
    for (const auto &c : cases) {
        int16_t exp = c.exp, a = c.a, b = c.b;
        SplitValidateChoice(exp, a, b);
        EXPECT_EQ(exp, c.wantExp) << c.exp << " " << c.a << " " << c.b;
        EXPECT_EQ(a, c.wantA) << c.exp << " " << c.a << " " << c.b;
        EXPECT_EQ(b, c.wantB) << c.exp << " " << c.a << " " << c.b;
    }
    // An empty data set still gets a choice the window can show.
    InitData();
    int16_t exp = 5, a = 7, b = 8;
    SplitValidateChoice(exp, a, b);
    EXPECT_EQ(exp, 1);
    EXPECT_EQ(b, 2);
}

TEST_F(SplitData, PairsWithAndWithoutRestrictions)
{
    const struct {
        int a, b;
        bool restricted, free;
    } cases[] = {
        {1, 2, true, true},   // two states of one line
        {2, 1, true, true},   //
        {1, 3, false, true},  // another line of the same element
        {1, 4, false, true},  // another element
        {1, 5, false, false}, // the same symbol, line and state twice
        {1, 1, false, false}, // one row
        {1, 0, false, false}, // no row
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SplitPairAccepted(c.a, c.b, false), c.restricted) << c.a << " " << c.b;
        EXPECT_EQ(SplitPairAccepted(c.a, c.b, true), c.free) << c.a << " " << c.b;
    }
}

// The first line holds 100, the second 200: a step of 100 moves once to the right, twice back to the left.
TEST_F(SplitData, AmountsAndWhoCanGive)
{
    DataSet &d = DS();
    const float amounts[] = {SplitAmount(0, 2.5f), SplitAmount(1, 2.5f), SplitAmount(2, 2.5f), SplitAmount(3, 2.5f)};
    EXPECT_EQ(amounts[0], 2.5f);
    EXPECT_EQ(amounts[1], 25);
    EXPECT_EQ(amounts[2], -2.5f);
    EXPECT_EQ(amounts[3], -25);

    d.Intensity(1, 1) = 150;
    EXPECT_EQ(SplitCheck(1, 1, 2, false, 100), SplitRefusal::None);
    SplitApply(1, 1, 2, 100);
    EXPECT_EQ(d.Intensity(1, 1), 50);
    EXPECT_EQ(d.Intensity(1, 2), 300);
    EXPECT_EQ(d.Intensity(2, 1), 100);                                // the other experiment is untouched
    EXPECT_EQ(SplitCheck(1, 1, 2, false, 100), SplitRefusal::Amount); // 50 < 100
    EXPECT_EQ(SplitCheck(1, 1, 2, false, -100), SplitRefusal::None);
    EXPECT_EQ(SplitCheck(1, 1, 2, false, -300), SplitRefusal::None); // all of it
    EXPECT_EQ(SplitCheck(1, 1, 2, false, -300.5f), SplitRefusal::Amount);
    EXPECT_EQ(SplitCheck(1, 1, 2, false, 0), SplitRefusal::Amount);
    EXPECT_EQ(SplitCheck(1, 1, 3, false, 1), SplitRefusal::Pair); // the pair is checked first
    EXPECT_EQ(SplitCheck(1, 1, 3, true, 1), SplitRefusal::None);

    // An empty receiving line starts from 0; an empty giving line never gives.
    d.Intensity(1, 2) = -1;
    SplitApply(1, 1, 2, 20);
    EXPECT_EQ(d.Intensity(1, 1), 30);
    EXPECT_EQ(d.Intensity(1, 2), 20);
    d.Intensity(1, 1) = -1;
    EXPECT_EQ(SplitCheck(1, 1, 2, false, 1), SplitRefusal::Amount);
    EXPECT_EQ(SplitCheck(1, 2, 1, false, -1), SplitRefusal::Amount);

    // Steps below 1 move exactly what single precision holds, and add up.
    d.Intensity(1, 1) = 1;
    d.Intensity(1, 2) = 0;
    for (int i = 0; i < 3; ++i)
        SplitApply(1, 1, 2, 0.1f);
    EXPECT_NEAR(d.Intensity(1, 1), 0.7f, 1e-6f);
    EXPECT_NEAR(d.Intensity(1, 2), 0.3f, 1e-6f);
}

TEST_F(SplitData, QSumOverTheColumnsNotOmitted)
{
    DataSet &d = DS();
    d.NumElemCalc = 3;
    const float ref[] = {50, 30, 20}, split[] = {40, -1, 25};
    for (int k = 1; k <= 3; ++k) {
        d.Result(1, k) = ref[k - 1];
        d.Result(2, k) = split[k - 1];
    }
    EXPECT_FLOAT_EQ(SplitQSum(1, 2), 100 + 900 + 25); // the empty result counts as 0
    d.OmitElem(2) = true;
    EXPECT_FLOAT_EQ(SplitQSum(1, 2), 125);
    d.NumElemCalc = 0;
    EXPECT_EQ(SplitQSum(1, 2), 0); // nothing computed
}

TEST(Split, QSumTrendAndRounding)
{
    EXPECT_EQ(SplitQTrend(NoPrevQSum, 5), -1);            // the first Q sum draws nothing
    EXPECT_EQ(SplitQTrend(SplitRoundQ(5.00001f), 5), -1); // unchanged at 4 decimals
    EXPECT_EQ(SplitQTrend(5, 4.5f), 1);
    EXPECT_EQ(SplitQTrend(5, 5.5f), 0);
    EXPECT_FLOAT_EQ(SplitRoundQ(12.34567f), 12.3457f);
}

TEST(Split, StepUpAndDown)
{
    const struct {
        float step, def;
        float up, down;
    } cases[] = {
        {1, 10, 100, 1},       // up to 100 times the step
        {100, 10, 100, 1},     // 10000 would exceed 100 times the default: stays
        {0.5f, 10, 50, 1},     //
        {0, 10, 1, 1},         // at least 1
        {0, 0, 0, 1},          // no default: up stays
        {5000, 100, 5000, 50}, //
    };
    for (const auto &c : cases) {
        EXPECT_FLOAT_EQ(SplitStepUp(c.step, c.def), c.up) << c.step << " " << c.def;
        EXPECT_FLOAT_EQ(SplitStepDown(c.step), c.down) << c.step;
    }
}

TEST(Split, Texts)
{
    for (const char *dec : kDecSeps) {
        LocaleScope loc(QString::fromLatin1(dec));
        const QString c = QString::fromLatin1(dec);
        EXPECT_EQ(SplitIntensityText(-1), QString());
        EXPECT_EQ(SplitIntensityText(150), QStringLiteral("150"));
        EXPECT_EQ(SplitIntensityText(0.4f), QStringLiteral("0"));
        EXPECT_EQ(SplitIntensityText(9999999), QStringLiteral("9999999"));
        EXPECT_EQ(SplitIntensityText(12345678), QStringLiteral("1") + c + QStringLiteral("235e+07"));
        EXPECT_EQ(SplitQSumText(0.0005f), QStringLiteral("5") + c + QStringLiteral("0000e-04"));
        EXPECT_EQ(SplitQSumText(2000), QStringLiteral("2") + c + QStringLiteral("0000e+03"));
        EXPECT_EQ(SplitQSumText(12.5f), QStringLiteral("12") + c + QStringLiteral("5000"));
        EXPECT_EQ(SplitQSumText(1000), QStringLiteral("1000") + c + QStringLiteral("0000"));
        EXPECT_EQ(SplitQSumText(0), QStringLiteral("0") + c + QStringLiteral("0000e+00"));
        EXPECT_EQ(SplitStepText(0.1f), QStringLiteral("0") + c + QStringLiteral("1"));
        EXPECT_EQ(SplitStepText(10), QStringLiteral("10"));
    }
}
