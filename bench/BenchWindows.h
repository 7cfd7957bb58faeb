#pragma once
// What the window benchmarks start from: the application, an empty settings store, scripted services and a
// shown main window of a fixed size over a fresh data set. At the end its windows close without reading their
// tables back, as for a new data set.
#include "app/Wiring.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/MenuItems.h"
#include "ui/mdiMain.h"
#include <QApplication>
#include <memory>

struct BenchMainWindow {
    TempSettings settings;
    ScriptedServices svc;
    WiredMain main;

    BenchMainWindow()
    {
        GuiApp();
        main = MakeWiredMain();
        main->resize(1600, 1000);
        main->show();
        InitData();
    }
    ~BenchMainWindow() { DiscardChildren(); }

    // The Elements, Intensity, IMFP & Contamination and Composition windows opened from the View menu, as a
    // user opens them; how many of them are open afterwards.
    int OpenTableWindows()
    {
        for (int i : {ViewItem::Elements, ViewItem::Intensity, ViewItem::IMFPs, ViewItem::Results})
            main->mnuViewItem_Click(i);
        QApplication::processEvents();
        int open = 0;
        for (int id : {IdElements, IdIntensity, IdIMFPs, IdResults})
            open += FindGridForm(id) != nullptr;
        return open;
    }
};
