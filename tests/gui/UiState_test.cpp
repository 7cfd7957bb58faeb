// The windows' own state starts afresh with each new data set, through the program's wiring and only with it.
#include "app/Wiring.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/UiState.h"
#include <QStandardPaths>
#include <gtest/gtest.h>

TEST(UiState, NewDataSetStartsTheWindowStateAfresh)
{
    GuiApp();
    QStandardPaths::setTestModeEnabled(true);
    TempSettings settings;
    ScriptedServices svc;
    UiState &s = UI();
    // Reaching the state installs nothing: unwired, a new data set leaves it as it is.
    s.EditRow = 3;
    InitData(DefaultsFrom::Built);
    EXPECT_EQ(s.EditRow, 3);

    WiredMain main = MakeWiredMain();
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
