// The Edit menu's row and table commands on a full data set (20 lines from the library, 40 experiments) with
// the Elements, Intensity, IMFP & Contamination and Composition windows open: Delete Rows of 10 experiments
// followed by Undo Delete Rows, each refreshing every window; and Paste Table of a 2 MB text whose lines hold
// runs of 100,000 blanks.
#include "BenchWindows.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "support/LibraryDataSet.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/MenuItems.h"
#include "ui/UndoStack.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
struct OpenWindows : BenchMainWindow {
    GridForm *intensity = nullptr;
    int open = 0;

    OpenWindows()
    {
        FillLibraryDataSet();
        open = OpenTableWindows();
        intensity = FindGridForm(IdIntensity);
        if (intensity) main->mdiArea()->setActiveSubWindow(intensity->subWindow());
    }
    bool ready(benchmark::State &state) const
    {
        if (DS().NumElem != MaxElem) state.SkipWithError("the library gave fewer than 20 lines");
        if (open != 4) state.SkipWithError("not every window opened");
        return DS().NumElem == MaxElem && open == 4;
    }
    void selectRows(int first, int last) const
    {
        Grid *g = intensity->grdEntry;
        g->setCurrentCell(first, 1);
        g->setRowSel(last);
        g->setColSel(g->Cols() - 1);
    }
};

void BM_DeleteTenExperimentsAndUndo(benchmark::State &state)
{
    OpenWindows w;
    if (!w.ready(state)) return;
    for (auto _ : state) {
        w.selectRows(11, 20);
        w.main->mnuEditItem_Click(EditItem::DeleteRows);
        w.main->mnuEditItem_Click(EditItem::UndoDeleteRows);
        QApplication::processEvents(); // the grids repaint once per reload
    }
    state.counters["experiments"] = DS().NumExpRows;
    state.counters["windows"] = w.open;
}
BENCHMARK(BM_DeleteTenExperimentsAndUndo)->Unit(benchmark::kMillisecond);

void BM_PasteTableWithLongBlankRuns(benchmark::State &state)
{
    OpenWindows w;
    if (!w.ready(state)) return;
    const QString run(100000, QLatin1Char(' '));
    QString text;
    while (text.size() < 2000000)
        text += QStringLiteral("1234") + run + QStringLiteral("5678") + run.left(50) + QStringLiteral("\r\n");
    QGuiApplication::clipboard()->setText(text);
    for (auto _ : state) {
        w.main->mnuEditItem_Click(EditItem::PasteTable);
        QApplication::processEvents();
    }
    state.counters["chars"] = static_cast<double>(text.size());
    state.counters["undo_steps"] = UndoCount();
}
BENCHMARK(BM_PasteTableWithLongBlankRuns)->Unit(benchmark::kMillisecond);
} // namespace
