// The Layer Calculation and Layer Thickness windows as a user meets them. Targets: one trial (computed and
// shown in the window's table) for a nanotube of 5 layers and 20 lines under 5 ms; the Layer Thickness refill
// for 40 experiments, 5 layers and islands under 20 ms.
#include "BenchModels.h"
#include "BenchWindows.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "engine/StructMod.h"
#include "platform/Grid.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/GridFramework.h"
#include "ui/ModelWindows.h"
#include "ui/frmCalculation.h"
#include "ui/frmModelRes.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void BM_TrialNanotube5Layers20Lines(benchmark::State &state)
{
    GuiApp();
    TempSettings settings;
    ScriptedServices svc;
    InitData();
    FiveLayerModel(ModNanotube, 0);
    frmCalculation w;
    w.show();
    QApplication::processEvents();
    Grid *g = w.grdEntry;
    for (auto _ : state) {
        // Enter on each free layer's entry cell: the last one computes the trial and shows it.
        for (int j = 1; j <= DS().NumLayers; ++j) {
            g->setText(QStringLiteral("0.%1").arg(j));
            g->keyDownInput(Grid::KeyReturn, 0);
        }
        QApplication::processEvents(); // the table repaints once
    }
    if (ModelWorkState().HistThick(1, 1) != double(0.1f)) state.SkipWithError("no trial was computed");
    state.counters["lines"] = DS().NumElem;
    state.counters["layers"] = DS().NumLayers;
    state.counters["walls"] = ModelWorkState().NWalls;
    w.cmdCalc_Click(1);
}
BENCHMARK(BM_TrialNanotube5Layers20Lines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LayerThicknessRefill40x5Islands(benchmark::State &state)
{
    BenchMainWindow window;
    FiveLayerModel(ModPlane, 1);
    ShowModelWindow(IdModelRes, true);
    QApplication::processEvents();
    auto *w = static_cast<frmModelRes *>(FindGridForm(IdModelRes));
    if (!w) {
        state.SkipWithError("the window did not open");
        return;
    }
    for (auto _ : state) {
        w->LoadTable(true); // what an activation after a change does
        QApplication::processEvents();
    }
    state.counters["experiments"] = DS().NumExper;
    state.counters["columns"] = w->grdEntry->Cols();
}
BENCHMARK(BM_LayerThicknessRefill40x5Islands)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
