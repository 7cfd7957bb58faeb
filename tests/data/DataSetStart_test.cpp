// A data set started without any window: the first use of DS() in this program.
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "platform/core/SettingsStore.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <gtest/gtest.h>

TEST(DataSetStart, HeadlessStartHasTheHydrogenRowAndCanIgnoreTheUsersDefaults)
{
    TempSettings settings;
    ScriptedServices svc;
    const DataSet &d = DS();
    // Layer compositions and molecular weights count hydrogen: its row is there without the splash screen.
    EXPECT_EQ(d.ElemZ(0), 1);
    EXPECT_EQ(d.ElemSym(0).str(), QStringLiteral("H "));
    EXPECT_FLOAT_EQ(d.AtWeight(0), 1.008f);
    EXPECT_FLOAT_EQ(d.ValElec(0), 1);
    EXPECT_EQ(d.LabelName(1).str().trimmed(), QStringLiteral("Sequence number"));

    SettingsStore::Set(QStringLiteral("Defaults"), QStringLiteral("Index1"), QStringLiteral("3"));
    SettingsStore::Set(QStringLiteral("Defaults"), QStringLiteral("Number7"), QStringLiteral(" 1500"));
    InitData(DefaultsFrom::Built);
    EXPECT_EQ(d.Geometry(), ModHomogen);
    EXPECT_FLOAT_EQ(d.SetSingles(Single::OtherEnergy), 0);
    EXPECT_EQ(d.ElemSym(0).str(), QStringLiteral("H ")); // InitData keeps the row
    InitData();                                          // the user's defaults again
    EXPECT_EQ(d.Geometry(), ModSphere);
    EXPECT_FLOAT_EQ(d.SetSingles(Single::OtherEnergy), 1500);
    EXPECT_TRUE(svc.messages.empty());
}
