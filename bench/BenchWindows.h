#pragma once
// What the window benchmarks start from: the application, scripted services and a shown main window of a
// user's size over a fresh data set, loaded from the settings that window leaves, as the program loads it: the
// chart and model drawing windows take their default sizes from them. At the end its windows close without reading
// their tables back, as for a new data set.
#include "app/Wiring.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "platform/core/SettingsStore.h"
#include "support/LibraryDataSet.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/MenuItems.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"
#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QSet>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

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

// A five-layer plane model over the library lines: every layer holds some of them, the top one islands.
inline void AddFiveLayerModel()
{
    DataSet &d = DS();
    d.Settings(Set::Model) = ModPlane;
    d.Settings(Set::LengthUnit) = UnitNm;
    d.IslandMode = 1;
    d.NumLayers = 5;
    for (int j = 0; j <= 5; ++j) {
        d.LayerName(j) = QStringLiteral("Layer %1").arg(j);
        d.LayerType(j) = static_cast<int16_t>(j == 5 ? 2 : 1);
        d.LayerMolW(j) = 40.0f + 10 * j;
        d.LayerDens(j) = 2.0f + 0.3f * j;
        for (int k = 1; k <= d.NumElem; ++k) {
            d.LayerComp(j, k) = (k + j) % 4 == 0 ? 1.0f : -1.0f;
            d.LayerIMFP(j, k) = 1.5f + 0.05f * k + 0.1f * j;
        }
    }
    for (int x = 1; x <= d.NumExper; ++x) {
        for (int j = 1; j <= 5; ++j)
            d.ThickRes(x, j) = 0.1f * static_cast<float>(j + x % 5);
        d.CoverRes(x) = 0.5f;
    }
    d.SelExp = 1;
    d.NeedCalc = true;
}

// The windows each kind of data set can show: the homogeneous tables, or the model's.
inline const std::vector<int> HomogeneousWindows = {IdElements, IdIntensity, IdIMFPs, IdResults,
                                                    IdChart,    IdNotes,     IdPsum};
inline const std::vector<int> ModelWindows = {IdElements, IdModel,     IdIntensity, IdModIMFPs, IdModelRes,
                                              IdChart,    IdModelDraw, IdNotes,     IdPsum};

inline bool IsModelWindow(int id)
{
    return id == IdModel || id == IdModIMFPs || id == IdModelRes || id == IdModelDraw || id == IdCalculation;
}

struct AllWindows : BenchMainWindow {
    std::vector<int> ids;
    // leftClosed: a window of the list that stays closed, for a benchmark that opens it.
    explicit AllWindows(bool model, int leftClosed = -1)
    {
        FillLibraryDataSet();
        if (model) AddFiveLayerModel();
        WinState().ui.PsumOn = true;
        ids = model ? ModelWindows : HomogeneousWindows;
        std::erase(ids, leftClosed);
        for (int id : ids)
            Windows::Open(id);
        QApplication::processEvents();
    }
    bool ready(benchmark::State &state) const
    {
        for (int id : ids)
            if (!Windows::IsOpen(id)) {
                state.SkipWithError(("window " + std::to_string(id) + " did not open").c_str());
                return false;
            }
        return true;
    }
};

// Counts the paints of the program's widgets while it watches: which widgets painted, and how often.
class PaintCount : public QObject {
  public:
    PaintCount() { QApplication::instance()->installEventFilter(this); }
    ~PaintCount() override { QApplication::instance()->removeEventFilter(this); }
    Q_DISABLE_COPY(PaintCount)

    int paints = 0;
    double pixels = 0; // the area painted, in pixels
    QSet<const QObject *> painted;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            painted.insert(watched);
            for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
                pixels += static_cast<double>(r.width()) * r.height();
        }
        return false;
    }
    void reset()
    {
        paints = 0;
        pixels = 0;
        painted.clear();
    }
    // Whether the widget, or a widget inside it, has painted.
    bool paintedWithin(const QWidget *w) const
    {
        for (const QObject *o : painted)
            for (const QObject *p = o; p; p = p->parent())
                if (p == w) return true;
        return false;
    }
    // Runs the event loop until each of these widgets has painted and a pass of the loop paints nothing more
    // (or gives up); whether they all painted.
    bool settle(const std::vector<const QWidget *> &mustPaint)
    {
        for (int i = 0; i < 100; ++i) {
            const int before = paints;
            QApplication::processEvents();
            bool all = true;
            for (const QWidget *w : mustPaint)
                all = all && paintedWithin(w);
            if (all && paints == before) return true;
        }
        return false;
    }
};
