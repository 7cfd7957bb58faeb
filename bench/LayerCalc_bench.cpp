// The Layer Calculation and Layer Thickness windows as a user meets them. Targets: one trial (computed and
// shown in the window's table) for a nanotube of 5 layers and 20 lines under 5 ms; the Layer Thickness refill
// for 40 experiments, 5 layers and islands under 20 ms.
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

// 20 lines with cross sections 1 and no other correction, a five-layer model of the given geometry, 40
// measured experiments.
void FiveLayers(int16_t geom, int16_t islandMode)
{
    DataSet &d = DS();
    d.NumElem = 20;
    d.NumExper = d.NumExpRows = MaxExp;
    d.Settings(Set::Model) = geom;
    d.Settings(Set::CrossSection) = d.CSExplicit;
    for (int k : {4, 6, 7, 8, 9})
        d.Settings(k) = 0;
    d.Settings(Set::LengthUnit) = UnitNm;
    d.IslandMode = islandMode;
    d.NumLayers = 5;
    for (int k = 1; k <= 20; ++k) {
        d.ElemSym(k) = QStringLiteral("E%1").arg(k % 10);
        d.LineName(k) = QStringLiteral("1s ");
        d.BE(k) = 100.0f + 40.0f * static_cast<float>(k);
        d.CrossSec(k) = 1;
        d.Asym(k) = 1;
    }
    for (int j = 0; j <= 5; ++j) {
        d.LayerName(j) = QStringLiteral("M") + QString::number(j);
        d.LayerType(j) = static_cast<int16_t>(islandMode && j == 5 ? 2 : 1);
        d.LayerMolW(j) = 40.0f + 10 * j;
        d.LayerDens(j) = 2.0f + 0.3f * j;
        for (int k = 1; k <= 20; ++k) {
            d.LayerComp(j, k) = (k + j) % 4 == 0 ? 1.0f : -1.0f;
            d.LayerIMFP(j, k) = 1.5f + 0.05f * k + 0.1f * j;
        }
    }
    d.ModelRadius = 10.0f;
    d.TubeInnerR = 9.8f;
    for (int x = 1; x <= MaxExp; ++x) {
        d.ExpLabel(x, 2) = QStringLiteral("Step %1").arg(x);
        for (int k = 1; k <= 20; ++k)
            d.Intensity(x, k) = 1000.0f + 37.0f * static_cast<float>((x * 13 + k * 7) % 50);
        for (int j = 1; j <= 5; ++j)
            d.ThickRes(x, j) = 0.1f * static_cast<float>(j + x % 5);
        d.CoverRes(x) = 0.5f;
    }
    d.LabelVis(2) = 1;
    d.SelExp = 1;
    d.NeedCalc = true;
}

void BM_TrialNanotube5Layers20Lines(benchmark::State &state)
{
    GuiApp();
    TempSettings settings;
    ScriptedServices svc;
    InitData();
    FiveLayers(ModNanotube, 0);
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
    if (MS().HistThick(1, 1) != double(0.1f)) state.SkipWithError("no trial was computed");
    state.counters["lines"] = DS().NumElem;
    state.counters["layers"] = DS().NumLayers;
    state.counters["walls"] = MS().NWalls;
    w.cmdCalc_Click(1);
}
BENCHMARK(BM_TrialNanotube5Layers20Lines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LayerThicknessRefill40x5Islands(benchmark::State &state)
{
    BenchMainWindow window;
    FiveLayers(ModPlane, 1);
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
