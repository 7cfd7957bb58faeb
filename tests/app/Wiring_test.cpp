// The program's wiring: what it installs for a main window goes again with it, so nothing left behind can reach
// a deleted window, and a second main window is wired as the first was.
#include "app/Wiring.h"
#include "data/KVLproc.h"
#include "platform/core/WindowServices.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/MainIds.h"
#include "ui/WindowRegistry.h"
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
    WindowServices &w = UpperWindows();
    for (bool offered : {w.canShowApplCorr(), w.canShowTransChart(), w.canEditTransText(), w.canPrintParams()})
        EXPECT_EQ(offered, wired);
    // The chart prints whenever it is asked to; without the output windows nothing does.
    EXPECT_EQ(w.canPrintWindow(IdChart), wired);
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
