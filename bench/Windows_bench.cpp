// The windows on the largest data set (20 library lines, 40 experiments), with every other window its model can
// show open: opening each window, the refresh of every open window after one changed value, and the main window
// from its making to its first paint. Targets: a window opens within 30 ms, the refresh takes at most 8 ms, the
// main window is shown within 60 ms.
#include "BenchWindows.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "output/frmChart.h"
#include "platform/ChartControl.h"
#include "platform/Grid.h"
#include "support/LibraryDataSet.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/frmCalculation.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <QEvent>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {
// The chart window's width in pixels: the size a user's main window gives it, so that its paint is measured.
double ChartWidth()
{
    const QWidget *chart = Windows::Find(IdChart);
    return chart ? chart->width() : 0;
}

// The process's resident memory in kB (0 where the system does not tell).
double ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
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

// The Model Layout opened for the first time in the process from the View menu, the model's other windows open,
// until it has painted and nothing more paints; kept_kb is how much more memory the process holds afterwards. A
// first opening happens once per process: run this benchmark alone, once per process
// (--benchmark_filter=BM_FirstOpenModelDraw), and compare the runs.
void BM_FirstOpenModelDraw(benchmark::State &state)
{
    AllWindows w(true, IdModelDraw);
    if (!w.ready(state)) return;
    PaintCount paints;
    paints.settle({});
    const double before = ResidentKb();
    for (auto _ : state) {
        w.main->mnuViewItem_Click(ViewItem::ModelLayout);
        const QWidget *drawing = Windows::Find(IdModelDraw);
        if (!drawing || !paints.settle({drawing})) {
            state.SkipWithError("the drawing did not open and paint");
            break;
        }
    }
    state.counters["kept_kb"] = ResidentKb() - before;
}
BENCHMARK(BM_FirstOpenModelDraw)->Unit(benchmark::kMillisecond)->Iterations(1);

// One intensity changed as a typed cell changes it, then every open window of the five-layer model refreshed
// and painted.
void BM_RefreshAllWindows(benchmark::State &state)
{
    AllWindows w(true);
    if (!w.ready(state)) return;
    // The Intensity table shows the changed value: it repaints in every refresh. The windows whose content stays
    // (the chart of the thicknesses, the drawing) need not.
    FirstPaint tablePaint;
    QWidget *table = FindGridForm(IdIntensity) ? FindGridForm(IdIntensity)->grdEntry->viewport() : nullptr;
    if (!table) {
        state.SkipWithError("no Intensity window");
        return;
    }
    table->installEventFilter(&tablePaint);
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
    table->removeEventFilter(&tablePaint);
    if (!tablePaint.painted) state.SkipWithError("the Intensity table did not paint");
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
