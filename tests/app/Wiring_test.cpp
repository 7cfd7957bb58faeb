// The program's wiring: what it installs for a main window goes again with it, so nothing left behind can reach
// a deleted window, and a second main window is wired as the first was.
#include "app/Wiring.h"
#include "data/KVLproc.h"
#include "platform/core/WindowServices.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/TestWindowServices.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/WindowRegistry.h"
#include "ui/mdiMain.h"
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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
    EXPECT_EQ(ChildArea() != nullptr, wired);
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
        // Nothing is left installed, not even a stand-in.
        EXPECT_EQ(InstallWindowServices(nullptr), nullptr);
    }
}

TEST(Wiring, ServicesInstalledOverTheProgramsGoInReverseOrder)
{
    GuiApp();
    QStandardPaths::setTestModeEnabled(true);
    TempSettings settings;
    ScriptedServices svc;
    InitData();
    WiredMain main = MakeWiredMain();
    WindowServices &program = UpperWindows();
    std::vector<std::string> printed;
    {
        TestWindowServices outer;
        outer.printParams_ = [&printed] { printed.push_back("outer"); };
        {
            TestWindowServices inner;
            inner.printParams_ = [&printed] { printed.push_back("inner"); };
            EXPECT_EQ(&UpperWindows(), &inner);
            UpperWindows().printParams();
            // What neither offers is the program's.
            EXPECT_TRUE(UpperWindows().canEditTransText());
            {
                NoWindowServices none;
                EXPECT_FALSE(UpperWindows().canEditTransText());
            }
            EXPECT_EQ(&UpperWindows(), &inner);
        }
        EXPECT_EQ(&UpperWindows(), &outer);
        UpperWindows().printParams();
    }
    EXPECT_EQ(&UpperWindows(), &program);
    EXPECT_EQ(printed, (std::vector<std::string>{"inner", "outer"}));
    // Unwired while the main window still stands, nothing reaches it; unwiring again with it is harmless.
    UnwireProgram();
    ExpectWired(false);
    main.reset();
    ExpectWired(false);
}
} // namespace
