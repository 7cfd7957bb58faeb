// The windows' own state: each main window starts with a state of its own, and a new data set starts the
// window and editor state afresh through the program's wiring, and only with it.
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "support/gui/TestMain.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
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

    TestMain main = MakeTestMain();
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
        TestMain main = MakeTestMain();
        WindowState &w = WinState();
        EXPECT_EQ(&w, &main->state());
        EXPECT_FALSE(w.framework.SkipResize);
        w.framework.SkipResize = w.framework.Discarding = true;
        w.ui.MenuBusy = true;
        w.ui.SplitExp = 3;
        w.main.CalcWinTop = 500;
        w.rows.elem[1].z = 14;
        w.RefreshFlag = false;
    }
    EXPECT_TRUE(WinState().framework.SkipResize) << "the spare state is the test's own again";
    TestMain main = MakeTestMain();
    const WindowState &w = WinState();
    EXPECT_FALSE(w.framework.SkipResize);
    EXPECT_FALSE(w.framework.Discarding);
    EXPECT_FALSE(w.ui.MenuBusy);
    EXPECT_EQ(w.ui.SplitExp, 0);
    EXPECT_EQ(w.main.CalcWinTop, -1);
    EXPECT_EQ(w.rows.elem[1].z, 0);
    EXPECT_TRUE(w.RefreshFlag);
}

// Tests without a main window work on the spare state, and each test of a window test program starts with it
// fresh. A leak shows only across the end of a test, whichever tests run and in whatever order: so a child run of
// this program runs two probe tests in turn, the first leaving the spare state changed, the second looking at it.
namespace {
constexpr char ProbeRun[] = "KVL_SPARE_STATE_PROBE";

class LeavesTheSpareStateChanged : public ::testing::Test {
    void TestBody() override
    {
        WindowState &w = WinState();
        w.framework.SkipResize = w.framework.Discarding = true;
        w.ui.MenuBusy = true;
        w.ui.EditRow = 3;
        w.main.CalcWinTop = 500;
        w.rows.elem[1].z = 14;
        w.RefreshFlag = false;
    }
};

class FindsTheSpareStateFresh : public ::testing::Test {
    void TestBody() override
    {
        const WindowState &w = WinState();
        EXPECT_FALSE(w.framework.SkipResize);
        EXPECT_FALSE(w.framework.Discarding);
        EXPECT_FALSE(w.ui.MenuBusy);
        EXPECT_EQ(w.ui.EditRow, 0);
        EXPECT_EQ(w.main.CalcWinTop, -1);
        EXPECT_EQ(w.rows.elem[1].z, 0);
        EXPECT_TRUE(w.RefreshFlag);
    }
};

// The probes exist only in the child run.
[[maybe_unused]] const bool probes = [] {
    if (!qEnvironmentVariableIsSet(ProbeRun)) return false;
    ::testing::RegisterTest("SpareStateProbe", "LeavesItChanged", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test * { return new LeavesTheSpareStateChanged; });
    ::testing::RegisterTest("SpareStateProbe", "FindsItFresh", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test * { return new FindsTheSpareStateFresh; });
    return true;
}();
} // namespace

TEST(WindowState, SpareStateIsFreshForEachTest)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ProbeRun), QStringLiteral("1"));
    env.remove(QStringLiteral("GTEST_OUTPUT")); // the child writes no report over this run's
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                {QStringLiteral("--gtest_filter=SpareStateProbe.*"), QStringLiteral("--gtest_shuffle=0"),
                 QStringLiteral("--gtest_repeat=1")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 2 tests."))) << out.toStdString();
}
