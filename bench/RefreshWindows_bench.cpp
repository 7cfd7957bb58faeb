// RefreshWindows with the Elements, Intensity, IMFP & Contamination and Composition windows open on a full
// data set: 20 element lines from the library, 40 experiments with labels, IMFPs and contamination factors.
#include "BenchWindows.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "support/LibraryDataSet.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/GridFramework.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
void BM_RefreshWindows(benchmark::State &state)
{
    BenchMainWindow window;
    FillLibraryDataSet();
    const int open = window.OpenTableWindows();
    if (DS().NumElem != MaxElem) state.SkipWithError("the library gave fewer than 20 lines");
    if (open != 4) state.SkipWithError("not every window opened");
    for (auto _ : state) {
        RefreshWindows(true, true);
        QApplication::processEvents(); // the grids repaint once per reload
    }
    state.counters["elements"] = DS().NumElem;
    state.counters["experiments"] = DS().NumExper;
    state.counters["windows"] = open;
}
BENCHMARK(BM_RefreshWindows)->Unit(benchmark::kMillisecond);
} // namespace
