#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "support/ScriptedServices.h"
#include <functional>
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

// A store of a whole table announces the kinds of the values that changed, not every kind the table holds: a
// typed intensity reloads no window that shows only labels. A value of a kind the table was not expected to
// write still gets its own kind announced, and a kind the file does not hold goes along with a stored change.
TEST_F(ChangesTest, AStoreAnnouncesTheKindsOfWhatChanged)
{
    struct Case {
        const char *what;
        std::function<void(DataSet &)> step;
        Changes announced;
    };
    constexpr Changes table = ChIntensities | ChLabels | ChExpRows;
    const Case cases[] = {
        {"an intensity", [](DataSet &d) { d.Intensity(2, 1) = 555; }, ChIntensities},
        {"a label", [](DataSet &d) { d.ExpLabel(1, 2) = QStringLiteral("Sputtered"); }, ChLabels},
        {"a contamination factor", [](DataSet &d) { d.ContamF(1) = 0.3f; }, ChIMFPs},
        {"a line's cross section", [](DataSet &d) { d.CrossSec(1) = 2.5f; }, ChElements},
        {"a layer IMFP", [](DataSet &d) { d.LayerIMFP(1, 1) = 2.2f; }, ChModelIMFPs},
        {"a layer density", [](DataSet &d) { d.LayerDens(1) = 3.3f; }, ChModel},
        {"a thickness", [](DataSet &d) { d.ThickRes(2, 1) = 1.5f; }, ChThickness},
        {"the notes", [](DataSet &d) { d.Notes = QStringLiteral("noted"); }, ChNotes},
        {"the title", [](DataSet &d) { d.Titles(1) = QStringLiteral("Another"); }, ChTitle},
        {"a parameter", [](DataSet &d) { d.SetSingles(2) = 0.7f; }, ChParameters},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InitData();
        DataSet &d = DS();
        d.NumElem = 2;
        d.ElemSym(1) = "Si";
        d.ElemSym(2) = "O";
        d.NumExper = d.NumExpRows = 2;
        d.Intensity(1, 1) = d.Intensity(1, 2) = d.Intensity(2, 1) = d.Intensity(2, 2) = 100;
        d.NumLayers = 1;
        const QByteArray image = StoredImage();
        Changes told = 0;
        ChangeSubscription sub(ChAll, [&](const ChangeNote &n) { told |= n.what; });
        EXPECT_TRUE(AnnounceIfStoredChanged(table, [&] { c.step(d); }));
        EXPECT_EQ(told, c.announced);
        EXPECT_NE(StoredImage(), image);
    }
    InitData();
    DS().NumElem = DS().NumExper = DS().NumExpRows = 1;
    Changes told = 0;
    ChangeSubscription sub(ChAll, [&](const ChangeNote &n) { told |= n.what; });
    EXPECT_TRUE(AnnounceIfStoredChanged(ChIntensities | ChResultView, [] { DS().Intensity(1, 1) = 9; }));
    EXPECT_EQ(told, ChIntensities | ChResultView);
    // An intensity in a new row adds a row to every table of the experiments: the rows are announced with it.
    told = 0;
    EXPECT_TRUE(AnnounceIfStoredChanged(table, [] {
        DS().Intensity(2, 1) = 7;
        DS().NumExper = DS().NumExpRows = 2;
    }));
    EXPECT_EQ(told & (ChIntensities | ChExpRows), ChIntensities | ChExpRows);
}

} // namespace
