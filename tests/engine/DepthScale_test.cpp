/*
 * Checks that CreateDepthScale multiplies the times in label set 3 by the sputter rate and writes
 * the depths to label set 8. The fixture supplies two timed experiments and a rate; the tests then
 * read back labels and recorded messages.
 */
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "engine/DepthScale.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"

namespace {
class DepthScaleTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedServices svc;
    void SetUp() override
    {
        InitData();
        DataSet &d = DS();
        d.NumExper = d.NumExpRows = 2;
        d.ExpLabel(1, 3) = QStringLiteral("10");
        d.ExpLabel(2, 3) = QStringLiteral("12");
        // Depths become 10 x 0.3 = 3.0 and 12 x 0.3 = 3.6.
        d.SetSingles(Single::SputterRate) = 0.3f;
    }
};
} // namespace

TEST_F(DepthScaleTest, DepthsFromTimesUnderBothLocales)
{
    for (const char *dec : kDecSeps) {
        LocaleScope loc(QString::fromLatin1(dec));
        // Starts each pass from fresh data; depths left by the previous pass would raise the
        // overwrite question.
        SetUp();
        ASSERT_TRUE(Shown(CreateDepthScale()));
        const DataSet &d = DS();
        EXPECT_EQ(d.ExpLabel(1, 8).trimmed(), QStringLiteral("3") + dec + QStringLiteral("0"));
        EXPECT_EQ(d.ExpLabel(2, 8).trimmed(), QStringLiteral("3") + dec + QStringLiteral("6"));
        EXPECT_EQ(d.LabelName(8).trimmed(), QStringLiteral("Depth (nm)"));
        EXPECT_EQ(d.LabelVis(8), 1);
        EXPECT_TRUE(svc.messages.empty());
    }
}

TEST_F(DepthScaleTest, AsksBeforeOverwritingNumericLabels)
{
    DS().ExpLabel(2, 8) = QStringLiteral("7");
    // Serves the first call only; the second finds no queued answer and goes through as OK.
    svc.answers.push_back(MsgAnswer::Cancel);
    EXPECT_FALSE(Shown(CreateDepthScale()));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Numeric label set is not empty.    \r\nDo you want to overwrite?    "));
    EXPECT_EQ(svc.messages.back().icon, MsgIcon::Question);
    EXPECT_EQ(DS().ExpLabel(2, 8).trimmed(), QStringLiteral("7"));
    EXPECT_FALSE(DS().Modified);

    EXPECT_TRUE(Shown(CreateDepthScale())); // OK overwrites
    EXPECT_EQ(DS().ExpLabel(2, 8).trimmed(), QStringLiteral("3.6"));
}

TEST_F(DepthScaleTest, MissingSputterRateChangesNothing)
{
    // A rate of 0 counts as not set and must stop the call before any label is written.
    DS().SetSingles(Single::SputterRate) = 0;
    EXPECT_FALSE(Shown(CreateDepthScale()));
    EXPECT_EQ(svc.lastText(), QStringLiteral("Sputter rate not set.    "));
    EXPECT_TRUE(DS().ExpLabel(1, 8).isBlank());
}
