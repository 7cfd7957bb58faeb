// The windows' own state: each main window starts with a state of its own, and a new data set starts the
// window and editor state afresh through the program's wiring, and only with it.
#include "app/Wiring.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"
#include <QStandardPaths>
#include <gtest/gtest.h>

TEST(WindowState, NewDataSetStartsTheWindowStateAfresh)
{
    GuiApp();
    QStandardPaths::setTestModeEnabled(true);
    TempSettings settings;
    ScriptedServices svc;
    // Reaching the state installs nothing: unwired, a new data set leaves it as it is.
    WinState().ui.EditRow = 3;
    InitData(DefaultsFrom::Built);
    EXPECT_EQ(WinState().ui.EditRow, 3);

    WiredMain main = MakeWiredMain();
    UiState &s = WinState().ui;
    s.MenuBusy = s.PopupNoEdit = s.PrintJobOpen = true;
    s.EditRow = 3;
    s.EditCol = 2;
    s.EditKind = 2;
    s.LineListRow = 4;
    s.PopupContext = 2;
    s.PsumOn = false;
    WinState().RefreshFlag = false;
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
    EXPECT_TRUE(WinState().RefreshFlag);
    DS().IniParams = false;
    InitData(DefaultsFrom::Built);
    EXPECT_FALSE(s.PsumOn);
}

// The framework's flags were once process-wide: a flag one test left set (a window sized by code, an inserted
// row) steered the next test's windows.
TEST(WindowState, EachMainWindowStartsWithItsOwnState)
{
    GuiApp();
    QStandardPaths::setTestModeEnabled(true);
    TempSettings settings;
    ScriptedServices svc;
    WinState().framework.SkipResize = true; // the spare state of a process without a main window
    {
        WiredMain main = MakeWiredMain();
        WindowState &w = WinState();
        EXPECT_EQ(&w, &main->state());
        EXPECT_FALSE(w.framework.SkipResize);
        w.framework = {true, true};
        w.ui.MenuBusy = true;
        w.ui.SplitExp = 3;
        w.main.CalcWinTop = 500;
        w.rows.elem[1].z = 14;
        w.RefreshFlag = false;
    }
    EXPECT_TRUE(WinState().framework.SkipResize) << "the spare state is the test's own again";
    WiredMain main = MakeWiredMain();
    const WindowState &w = WinState();
    EXPECT_FALSE(w.framework.SkipResize);
    EXPECT_FALSE(w.framework.Discarding);
    EXPECT_FALSE(w.ui.MenuBusy);
    EXPECT_EQ(w.ui.SplitExp, 0);
    EXPECT_EQ(w.main.CalcWinTop, -1);
    EXPECT_EQ(w.rows.elem[1].z, 0);
    EXPECT_TRUE(w.RefreshFlag);
}

// Tests without a main window work on the spare state; each test starts with it fresh.
TEST(WindowState, SpareStateIsFreshForEachTest_Sets)
{
    WinState().framework.Discarding = true;
    WinState().ui.MenuBusy = true;
}
TEST(WindowState, SpareStateIsFreshForEachTest_Finds)
{
    EXPECT_FALSE(WinState().framework.Discarding);
    EXPECT_FALSE(WinState().ui.MenuBusy);
}
