// The windows' own state starts afresh with each new data set, without any window open.
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "ui/UiState.h"
#include <gtest/gtest.h>

TEST(UiState, NewDataSetStartsTheWindowStateAfresh)
{
    TempSettings settings;
    ScriptedServices svc;
    UiState &s = UI();
    s.MenuBusy = s.PopupNoEdit = s.PrintJobOpen = true;
    s.EditRow = 3;
    s.EditCol = 2;
    s.EditKind = 2;
    s.LineListRow = 4;
    s.PopupContext = 2;
    s.PsumOn = false;
    DS().IniParams = true;
    InitData(DefaultsFrom::Built);
    EXPECT_FALSE(s.MenuBusy);
    EXPECT_FALSE(s.PopupNoEdit);
    EXPECT_FALSE(s.PrintJobOpen);
    EXPECT_EQ(s.EditRow, 0);
    EXPECT_EQ(s.EditCol, 0);
    EXPECT_EQ(s.EditKind, 0);
    EXPECT_EQ(s.LineListRow, 0);
    EXPECT_EQ(s.PopupContext, 2); // set anew by each result pop-up
    EXPECT_TRUE(s.PsumOn);        // the summary follows the "Parameters" preference
    DS().IniParams = false;
    InitData(DefaultsFrom::Built);
    EXPECT_FALSE(s.PsumOn);
}
