// A value typed into a cell of the Intensity window and committed with Enter, as a user types it, until every
// window that shows the change has painted and nothing more paints: on the homogeneous data set (20 library
// lines, 40 experiments) with the Elements, Intensity, IMFP & Contamination, Composition, Chart, Notes and
// parameter summary windows open, target 4 ms; on a five-layer plane model with its nine windows (the
// intensities are what the layer thicknesses are fitted to), target 3 ms; and the homogeneous case followed by
// a click that activates the Composition window, target 5 ms. The values typed lie among the data set's
// intensities (1000 to 2850), as a corrected reading does; a value ten times the others, which sets a new scale
// on the chart and so repaints all of it, is measured apart. The counters say how many widgets painted per
// commit and how many pixels.
#include "BenchWindows.h"
#include "data/DataSet.h"
#include "platform/core/Services.h"
#include "platform/core/WindowServices.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <benchmark/benchmark.h>
#include <vector>

namespace {
// The scripted services of the benchmark with the program's status refresh: the status bar's error panel
// follows the checks of every calculation, as in the program.
class StatusRefresh final : public ServicesLayer {
  public:
    void refreshStatus() override
    {
        inner_.refreshStatus();
        UpperWindows().refreshStatus();
    }
};

constexpr int TypedRow = 7, TypedLine = 3; // experiment and element line of the typed cell

struct TypingSession : AllWindows {
    StatusRefresh status;
    GridForm *intensity = nullptr;
    int col = 0;
    bool flip = false;
    bool large = false;  // values ten times the data set's
    bool active = false; // the main window took the keyboard

    explicit TypingSession(bool model) : AllWindows(model)
    {
        intensity = FindGridForm(IdIntensity);
        if (!intensity) return;
        col = intensity->BuiltLabelCols + TypedLine;
        main->activateWindow(); // the keys go to the program's window, as the user's do
        active = QTest::qWaitForWindowActive(main.get());
        activate(intensity);
    }
    void activate(QWidget *w) const
    {
        if (auto *sw = qobject_cast<QMdiSubWindow *>(w->parentWidget())) main->mdiArea()->setActiveSubWindow(sw);
    }
    // The windows a typed intensity shows in: the typed table, where the current cell moves on, and the
    // composition and its chart (the model's thicknesses stay until they are fitted again).
    std::vector<const QWidget *> showing() const
    {
        std::vector<const QWidget *> list;
        for (int id : {IdIntensity, IdResults, IdChart})
            if (const QWidget *w = Windows::Find(id); w && (id == IdIntensity || Windows::IsOpen(IdResults)))
                list.push_back(w);
        return list;
    }
    // The cell chosen, emptied with Delete, a new value typed and Enter; false when the data set did not take it.
    bool typeValue()
    {
        Grid *g = intensity->grdEntry;
        g->setCurrentCell(TypedRow, col);
        g->setFocus();
        flip = !flip;
        const float value = (flip ? 1234.0f : 2345.0f) * (large ? 10.0f : 1.0f);
        const QString text = QString::number(static_cast<double>(value));
        QTest::keyClick(g, Qt::Key_Delete);
        QTest::keyClicks(g, text);
        QTest::keyClick(g, Qt::Key_Return);
        return DS().Intensity(TypedRow, TypedLine) == value;
    }
};

void TypeCommit(benchmark::State &state, bool model, bool thenActivate, bool large = false)
{
    TypingSession s(model);
    s.large = large;
    if (!s.ready(state)) return;
    if (!s.intensity || !s.active) {
        state.SkipWithError(s.intensity ? "the main window did not become active" : "no Intensity window");
        return;
    }
    QWidget *results = Windows::Find(IdResults);
    if (thenActivate && !results) {
        state.SkipWithError("no Composition window");
        return;
    }
    PaintCount paints;
    paints.settle({});
    double widgets = 0, paintEvents = 0, pixels = 0;
    for (auto _ : state) {
        if (thenActivate) {
            state.PauseTiming();
            s.activate(s.intensity);
            paints.settle({});
            state.ResumeTiming();
        }
        paints.reset();
        if (!s.typeValue()) {
            state.SkipWithError("the typed value was not taken");
            break;
        }
        if (thenActivate) s.activate(results);
        if (!paints.settle(s.showing())) {
            state.SkipWithError("a window that shows the value did not paint");
            break;
        }
        widgets += paints.painted.size();
        paintEvents += paints.paints;
        pixels += paints.pixels;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["painted_widgets"] = n > 0 ? widgets / n : 0;
    state.counters["paints"] = n > 0 ? paintEvents / n : 0;
    state.counters["painted_px"] = n > 0 ? pixels / n : 0;
    state.counters["windows"] = static_cast<double>(Windows::OpenWindows().size());
}

void BM_TypeCommit(benchmark::State &state)
{
    TypeCommit(state, false, false);
}
BENCHMARK(BM_TypeCommit)->Unit(benchmark::kMillisecond);

void BM_TypeCommitModel(benchmark::State &state)
{
    TypeCommit(state, true, false);
}
BENCHMARK(BM_TypeCommitModel)->Unit(benchmark::kMillisecond);

void BM_TypeCommitRescale(benchmark::State &state)
{
    TypeCommit(state, false, false, true);
}
BENCHMARK(BM_TypeCommitRescale)->Unit(benchmark::kMillisecond);

void BM_TypeCommitThenActivate(benchmark::State &state)
{
    TypeCommit(state, false, true);
}
BENCHMARK(BM_TypeCommitThenActivate)->Unit(benchmark::kMillisecond);
} // namespace
