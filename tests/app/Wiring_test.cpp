// The program's wiring: what it installs for a main window goes again with it, so nothing left behind can reach
// a deleted window, and a second main window is wired as the first was.
#include "app/Wiring.h"
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "dialogs/frmParam.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/MainIds.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowServices.h"
#include "ui/mdiMain.h"
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
// Every window a menu opens, and the services the layers below are given.
void ExpectWired(bool wired)
{
    for (int id : {IdElements, IdIntensity, IdIMFPs,    IdModIMFPs, IdResults,  IdModelRes, IdChart,
                   IdModel,    IdModelDraw, IdNotes,    IdPsum,     IdWizard,   IdParam,    IdSimul,
                   IdModTest,  IdPrinting,  IdPrintOpt, IdPHedit,   IdApplCorr, IdTrans,    IdSplit})
        EXPECT_EQ(Windows::Exists(id), wired) << "window " << id;
    EXPECT_EQ(static_cast<bool>(DataHooks().unloadChildren), wired);
    EXPECT_EQ(static_cast<bool>(DataHooks().endPrint), wired);
    EXPECT_EQ(static_cast<bool>(DataHooks().clearUndo), wired);
    EXPECT_EQ(static_cast<bool>(FileHooks().storeGrids), wired);
    EXPECT_EQ(static_cast<bool>(FileHooks().notesToData), wired);
    EXPECT_EQ(static_cast<bool>(FileHooks().editTitle), wired);
    const ParamDialogHooks &p = ParamHooks();
    for (bool set : {static_cast<bool>(p.printParams), static_cast<bool>(p.showApplCorr),
                     static_cast<bool>(p.transChart), static_cast<bool>(p.editTransText)})
        EXPECT_EQ(set, wired);
    // The chart prints whenever it is asked to; without the output windows nothing does.
    EXPECT_EQ(UpperWindows().canPrintWindow(IdChart), wired);
}

TEST(Wiring, WhatIsInstalledGoesWithTheMainWindowAndComesBackWithTheNext)
{
    GuiApp();
    QStandardPaths::setTestModeEnabled(true);
    TempSettings settings;
    ScriptedServices svc;
    InitData();
    for (int round = 0; round < 2; ++round) {
        WiredMain main = MakeWiredMain();
        ExpectWired(true);
        main.reset();
        ExpectWired(false);
    }
}
} // namespace
