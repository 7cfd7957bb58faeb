// The windows on the largest data set (20 library lines, 40 experiments), with every other window its model can
// show open: opening each window, the refresh of every open window after one changed value, and the main window
// from its making to its first paint. Targets: a window opens within 30 ms, the refresh takes at most 8 ms, the
// main window is shown within 60 ms.
#include "BenchWindows.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "output/frmChart.h"
#include "platform/ChartControl.h"
#include "support/LibraryDataSet.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/GridFramework.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/frmCalculation.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <QEvent>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
// A five-layer plane model over the library lines: every layer holds some of them, the top one islands.
void AddFiveLayerModel()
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
const std::vector<int> HomogeneousWindows = {IdElements, IdIntensity, IdIMFPs, IdResults, IdChart, IdNotes, IdPsum};
const std::vector<int> ModelWindows = {IdElements, IdModel,     IdIntensity, IdModIMFPs, IdModelRes,
                                       IdChart,    IdModelDraw, IdNotes,     IdPsum};

bool IsModelWindow(int id)
{
    return id == IdModel || id == IdModIMFPs || id == IdModelRes || id == IdModelDraw || id == IdCalculation;
}

struct AllWindows : BenchMainWindow {
    std::vector<int> ids;
    explicit AllWindows(bool model)
    {
        FillLibraryDataSet();
        if (model) AddFiveLayerModel();
        WinState().ui.PsumOn = true;
        ids = model ? ModelWindows : HomogeneousWindows;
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

// The chart window's width in pixels: the size a user's main window gives it, so that its paint is measured.
double ChartWidth()
{
    const QWidget *chart = Windows::Find(IdChart);
    return chart ? chart->width() : 0;
}

void Settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opening one window while the others are open: made, loaded, shown and painted once.
void BM_OpenWindow(benchmark::State &state, int id)
{
    AllWindows w(IsModelWindow(id));
    if (!w.ready(state)) return;
    if (id == IdCalculation) {
        for (auto _ : state) {
            auto dlg = std::make_unique<frmCalculation>(w.main.get());
            dlg->show();
            QApplication::processEvents();
            state.PauseTiming();
            dlg->cmdCalc_Click(1);
            dlg.reset();
            Settle();
            state.ResumeTiming();
        }
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Windows::Close(id);
        Settle();
        state.ResumeTiming();
        Windows::Open(id);
        QApplication::processEvents();
    }
    if (!Windows::IsOpen(id)) state.SkipWithError("the window did not open");
    if (id == IdChart) state.counters["chart_px"] = ChartWidth();
}
BENCHMARK_CAPTURE(BM_OpenWindow, frmElements, int(IdElements))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, frmIntensity, int(IdIntensity))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, frmIMFPs, int(IdIMFPs))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, frmResults, int(IdResults))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, frmModel, int(IdModel))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, frmModIMFPs, int(IdModIMFPs))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, frmModelRes, int(IdModelRes))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, frmChart, int(IdChart))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, frmModelDraw, int(IdModelDraw))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, frmNotes, int(IdNotes))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, frmPsum, int(IdPsum))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, frmCalculation, int(IdCalculation))->Unit(benchmark::kMillisecond);

// One intensity changed as a typed cell changes it, then every open window of the five-layer model refreshed
// and painted.
void BM_RefreshAllWindows(benchmark::State &state)
{
    AllWindows w(true);
    if (!w.ready(state)) return;
    FirstPaint chartPaint; // the chart's canvas, uncovered at its default size, repaints in every refresh
    ChartWindow()->graChart->installEventFilter(&chartPaint);
    float step = 1.0f;
    for (auto _ : state) {
        step = -step;
        DS().Intensity(7, 3) += step;
        DS().NeedCalc = true;
        RefreshWindows(false, true);
        QApplication::processEvents(); // every window repaints once
    }
    state.counters["windows"] = static_cast<double>(Windows::OpenWindows().size());
    state.counters["chart_px"] = ChartWidth();
    ChartWindow()->graChart->removeEventFilter(&chartPaint);
    if (!chartPaint.painted) state.SkipWithError("the chart did not paint");
}
BENCHMARK(BM_RefreshAllWindows)->Unit(benchmark::kMillisecond);

// The main window made, loaded from empty settings (the wizard starts with it) and shown as the program starts
// it, until it has painted.
void BM_MainWindowShown(benchmark::State &state)
{
    GuiApp();
    TempSettings settings;
    ScriptedServices svc;
    for (auto _ : state) {
        WiredMain main = MakeWiredMain();
        FirstPaint paint;
        main->installEventFilter(&paint);
        main->Load(true);
        main->show();
        ShowParamSummary();
        const bool painted = paint.wait();
        state.PauseTiming();
        if (!painted) state.SkipWithError("the main window did not paint");
        main->removeEventFilter(&paint);
        Settle();
        DiscardChildren();
        main.reset();
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowShown)->Unit(benchmark::kMillisecond);
} // namespace
