#pragma once
// What the window benchmarks start from: the application, scripted services and a shown main window of a
// user's size over a fresh data set, loaded from the settings that window leaves, as the program loads it: the
// chart and model drawing windows take their default sizes from them. At the end its windows close without reading
// their tables back, as for a new data set.
#include "app/Wiring.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "platform/core/SettingsStore.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/MenuItems.h"
#include "ui/mdiMain.h"
#include <QApplication>
#include <QEvent>
#include <memory>

struct BenchMainWindow {
    TempSettings settings;
    ScriptedServices svc;
    WiredMain main;

    static constexpr int Width = 1600, Height = 1000; // pixels

    BenchMainWindow()
    {
        GuiApp();
        const QString ini = QStringLiteral("Ini");
        auto twips = [](double v) { return QString::number(static_cast<float>(v)); };
        SettingsStore::Set(ini, QStringLiteral("Left"), twips(0));
        SettingsStore::Set(ini, QStringLiteral("Top"), twips(0));
        SettingsStore::Set(ini, QStringLiteral("Width"), twips(Width * mdiMain::TwipsPerPixelX()));
        SettingsStore::Set(ini, QStringLiteral("Height"), twips(Height * mdiMain::TwipsPerPixelY()));
        SettingsStore::Set(ini, QStringLiteral("Wizard"), QStringLiteral("False"));
        main = MakeWiredMain();
        main->Load();                // a new data set too
        main->resize(Width, Height); // the offscreen screen is smaller than a user's: Load kept the window on it
        main->show();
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

// Notes the first paint of the widget it watches.
class FirstPaint : public QObject {
  public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
    // Runs the event loop until the watched widget has painted (or gives up); whether it has.
    bool wait()
    {
        for (int i = 0; i < 100 && !painted; ++i)
            QApplication::processEvents();
        return painted;
    }
};
