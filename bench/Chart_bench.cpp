// The result chart rebuilt from the data set and painted at 1200 x 800 pixels: 20 result columns over 40
// experiments, as after every edit or trial while the Chart window is open.
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "output/ResultChart.h"
#include "platform/ChartData.h"
#include "platform/ChartRender.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {
void BM_ChartRedrawAndPaint(benchmark::State &state)
{
    GuiApp();
    TempSettings settings;
    ScriptedServices svc;
    InitData();
    DataSet &d = DS();
    d.NumElemCalc = MaxElem;
    d.NumExper = MaxExp;
    for (int k = 1; k <= MaxElem; ++k) {
        d.CalcSym(k) = QStringLiteral("E%1").arg(k);
        d.ChartShow(k) = true;
        for (int x = 1; x <= MaxExp; ++x)
            d.Result(x, k) = static_cast<float>(k + x % 7);
    }
    d.ChartAxis = 3;
    for (int x = 1; x <= MaxExp; ++x)
        d.ExpLabel(x, 3) = QString::number(x * 1.5);
    QImage img(1200, 800, QImage::Format_RGB32);
    ChartData c;
    for (auto _ : state) {
        BuildResultChart(c);
        QPainter p(&img);
        PaintChart(p, QRectF(0, 0, 1200, 800), c);
    }
    state.counters["sets"] = c.NumSets();
    state.counters["points"] = c.NumPoints();
}
BENCHMARK(BM_ChartRedrawAndPaint)->Unit(benchmark::kMillisecond);
// The chart model alone, without painting.
void BM_ChartRedrawOnly(benchmark::State &state)
{
    ChartData c;
    for (auto _ : state)
        BuildResultChart(c);
}
BENCHMARK(BM_ChartRedrawOnly)->Unit(benchmark::kMillisecond);
} // namespace
