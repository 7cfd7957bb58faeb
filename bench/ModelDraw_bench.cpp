// The model drawing on a 1000 x 700 pixel picture with the legend on: a five-layer island plane, an island
// sphere and a polyhedron of 20 facets. The figure is redrawn at every step of a resize and after every trial
// of the Layer Calculation window.
#include "data/DataSet.h"
#include "engine/ModelLayout.h"
#include "engine/StructMod.h"
#include "output/ModelDraw.h"
#include "platform/Surface.h"
#include "support/gui/GuiTestEnv.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {
void Layers(int16_t geom, int n)
{
    DataSet &d = DS();
    d = DataSet{};
    ModelWorkState() = ModelState{};
    d.Settings(Set::Model) = geom;
    d.IslandMode = 1;
    d.NumLayers = int16_t(n);
    d.SelExp = 1;
    d.LayerName(0) = QStringLiteral("Substrate");
    const char *names[] = {"Carbon", "Pt islands", "TiO2", "Ti", "SiO2"};
    for (int j = 1; j <= n; ++j) {
        d.LayerName(j) = QString::fromLatin1(names[j - 1]);
        d.LayerType(j) = j == 2 ? 2 : 1;
        ModelWorkState().LayerThick(j) = 0.5 * j;
    }
    ModelWorkState().Coverage = 0.35;
}

void Draw(benchmark::State &state)
{
    GuiApp();
    ScreenSurface pic(QSize(1000, 700), 96);
    pic.SetBackColor(Qt::white);
    ModelDrawState s;
    DrawModelInput in;
    in.selExp = 1;
    for (int j = 1; j <= 5; ++j)
        in.layerThick[size_t(j)] = ModelWorkState().LayerThick(j);
    in.coverage = ModelWorkState().Coverage;
    in.legend = true;
    for (auto _ : state) {
        MakeDraw(DrawPicture, pic, s, DS(), in);
        benchmark::DoNotOptimize(pic.Image().constBits()); // the painting is finished, as the window shows it
    }
}

void BM_IslandPlane(benchmark::State &state)
{
    Layers(ModPlane, 5);
    Draw(state);
}
void BM_IslandSphere(benchmark::State &state)
{
    Layers(ModSphere, 3);
    Draw(state);
}
void BM_Polyhedron20(benchmark::State &state)
{
    Layers(ModPolyhedron, 3);
    DataSet &d = DS();
    // 0.051 / 0.332 / 0.332 / 0.285 and a little of the steep classes: the list is full at 20 facets.
    const float f[9] = {0.051f, 0.332f, 0.332f, 0.285f, 0, 0, 0, 0, 0};
    for (int k = 1; k <= 9; ++k)
        d.PolyFactor(k) = f[k - 1];
    Draw(state);
}
} // namespace

BENCHMARK(BM_IslandPlane)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_IslandSphere)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Polyhedron20)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
