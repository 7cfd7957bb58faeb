#pragma once
// A shown main window over an empty data set for the grid window tests. Corrections that would change the
// intensities are off and cross sections are taken as typed, so results can be worked out by hand.
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "support/gui/TestMain.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/mdiMain.h"
#include <QApplication>
#include <QMdiArea>
#include <QStandardPaths>
#include <QTest>
#include <memory>

struct GridWindowsFixture : ::testing::Test {
    TempSettings settings;
    ScriptedServices svc;
    TestMain main;

    static void SetUpTestSuite()
    {
        GuiApp();
        QStandardPaths::setTestModeEnabled(true);
    }
    GridWindowsFixture()
    {
        main = MakeTestMain();
        main->resize(1400, 900);
        main->show();
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        InitData();
        DataSet &d = DS();
        d.Settings(Set::CrossSection) = d.CSExplicit;
        for (int k : {4, 6, 7, 8, 9})
            d.Settings(k) = 0;
    }
    // The table window opened from its View menu item, or made the active one when it is open.
    GridForm *open(int viewIndex, int id)
    {
        if (GridForm *w = FindGridForm(id)) {
            main->mdiArea()->setActiveSubWindow(w->subWindow());
            return w;
        }
        main->mnuViewItem_Click(viewIndex);
        QApplication::processEvents();
        return FindGridForm(id);
    }
    // Closes the windows without reading their grids back, as a new data set does.
    ~GridWindowsFixture() override { DiscardChildren(); }
};
