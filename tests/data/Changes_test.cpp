#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "support/ScriptedServices.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct ChangesTest : ::testing::Test {
    ScriptedServices svc;
    ChangesTest()
    {
        InitData();
        DS().NeedCalc = false;
    }
};

TEST_F(ChangesTest, KindsDecideRecomputationAndTheUnsavedMark)
{
    struct Case {
        Changes what;
        bool needCalc, modified;
    };
    const Case cases[] = {
        {ChIntensities, true, true}, {ChParameters, true, true},  {ChThickness, true, true},
        {ChNotes, false, true},      {ChTitle, false, true},      {ChResultView, true, false},
        {ChTransFile, true, false},  {ChChartView, false, false}, {ChNotes | ChElements, true, true},
    };
    for (const Case &c : cases) {
        DataSet &d = DS();
        d.NeedCalc = d.Modified = false;
        DataChanged(c.what);
        EXPECT_EQ(d.NeedCalc, c.needCalc) << c.what;
        EXPECT_EQ(d.Modified, c.modified) << c.what;
    }
    // Only a new data set, a file read or a save clears the mark.
    DataChanged(ChResultView);
    EXPECT_TRUE(DS().Modified);
    DataSaved();
    EXPECT_FALSE(DS().Modified);
    DataChanged(ChModel);
    InitData();
    EXPECT_FALSE(DS().Modified);
    EXPECT_TRUE(DS().NeedCalc);
}

TEST_F(ChangesTest, SubscribersHearTheKindsTheyShowWhileTheirTokenLives)
{
    std::vector<ChangeNote> heard;
    {
        ChangeSubscription sub(ChModel | ChThickness, [&](const ChangeNote &n) { heard.push_back(n); });
        DataChanged(ChIntensities);
        DataChanged(ChModel | ChElements, Reload::Rebuild, 8, true);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].what, ChModel | ChElements);
        EXPECT_EQ(heard[0].reload, Reload::Rebuild);
        EXPECT_EQ(heard[0].from, 8);
        EXPECT_TRUE(heard[0].keepFocus);
        EXPECT_FALSE(heard[0].replaced);
        InitData(); // a new data set touches everything
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_TRUE(heard[1].replaced);
        EXPECT_GT(heard[1].serial, heard[0].serial);
        // A moved token keeps the subscription; the emptied one drops nothing.
        ChangeSubscription moved = std::move(sub);
        DataChanged(ChThickness);
        EXPECT_EQ(heard.size(), 3u);
    }
    DataChanged(ChModel);
    EXPECT_EQ(heard.size(), 3u) << "a dropped token hears nothing more";
}

TEST_F(ChangesTest, ASubscriberMayEndAnotherSubscriptionWhileBeingTold)
{
    int second = 0;
    std::unique_ptr<ChangeSubscription> later;
    ChangeSubscription first(ChNotes, [&](const ChangeNote &) { later.reset(); });
    later = std::make_unique<ChangeSubscription>(ChNotes, [&](const ChangeNote &) { ++second; });
    // "first" is told first and ends "later": no call reaches the ended subscription.
    DataChanged(ChNotes);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(later, nullptr);
}

TEST_F(ChangesTest, LastChangeTellsWhetherAKindChangedSinceAMoment)
{
    const uint64_t before = LastChange(ChModel | ChModelIMFPs);
    DataChanged(ChIntensities);
    EXPECT_EQ(LastChange(ChModel | ChModelIMFPs), before);
    DataChanged(ChModelIMFPs);
    EXPECT_GT(LastChange(ChModel | ChModelIMFPs), before);
    EXPECT_EQ(LastChange(ChModelIMFPs), LastChange(ChAll));
}

TEST_F(ChangesTest, AStoreIsAnnouncedOnlyWhenItChangedAStoredValue)
{
    DataSet &d = DS();
    d.NumElem = 1;
    d.ElemSym(1) = "Si";
    d.NumExper = d.NumExpRows = 1;
    d.Intensity(1, 1) = 100;
    d.Modified = false;
    int told = 0;
    ChangeSubscription sub(ChIntensities, [&](const ChangeNote &) { ++told; });
    EXPECT_FALSE(AnnounceIfStoredChanged(ChIntensities, [&] { d.Intensity(1, 1) = 100; }));
    EXPECT_FALSE(AnnounceIfStoredChanged(ChIntensities, [&] { d.ResType = 3; })) << "not in the data file";
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(d.Modified);
    EXPECT_TRUE(AnnounceIfStoredChanged(ChIntensities, [&] { d.Intensity(1, 1) = 101; }));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(d.Modified);
    EXPECT_TRUE(d.NeedCalc);
    // A template's experiments count too, although its file leaves them out.
    d.IsTemplate = true;
    EXPECT_TRUE(AnnounceIfStoredChanged(ChIntensities, [&] { d.Intensity(1, 1) = 102; }));
    EXPECT_TRUE(d.IsTemplate);
}

} // namespace
