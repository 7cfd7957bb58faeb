// The tool windows as a user meets them. Target: one simulation Calculate (five-layer plane, 20 lines, the
// Intensity and Layer Thickness windows open) under 30 ms, the row written and the windows refreshed; one
// accepted split transfer (20 lines, 40 experiments, Composition and chart open) under 30 ms.
#include "BenchModels.h"
#include "BenchWindows.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "dialogs/frmSimul.h"
#include "dialogs/frmSplit.h"
#include "engine/StructMod.h"
#include "platform/Grid.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "ui/GridFramework.h"
#include "ui/ModelWindows.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

void BM_SimulationCalculate5Layers20Lines(benchmark::State &state)
{
    BenchMainWindow window;
    FiveLayerModel(ModPlane, 0, 10);
    Windows::Open(IdIntensity);
    ShowModelWindow(IdModelRes, true);
    QApplication::processEvents();
    if (!Windows::IsOpen(IdIntensity) || !Windows::IsOpen(IdModelRes)) state.SkipWithError("a window did not open");
    {
        frmSimul f(window.main.get());
        f.Form_Load();
        f.show();
        QApplication::processEvents();
        if (!f.cmdCalc[0]->isEnabled()) state.SkipWithError("the model check refused the model");
        f.cboExper->setCurrentIndex(2);
        f.cboExper_Click();
        for (auto _ : state) {
            for (int j = 1; j <= 5; ++j)
                f.grdEntry->setTextMatrix(j, 2, QStringLiteral("0.%1").arg(j + 1));
            f.cmdCalc_Click(0);
            QApplication::processEvents(); // the refreshed windows repaint once
        }
        float largest = 0;
        for (int k = 1; k <= DS().NumElem; ++k)
            largest = std::max(largest, DS().Intensity(3, k));
        if (DS().ThickRes(3, 5) != 0.6f || !(largest >= 100000.0f)) state.SkipWithError("no row was written");
        state.counters["lines"] = DS().NumElem;
        state.counters["layers"] = DS().NumLayers;
        f.reject();
    }
}
BENCHMARK(BM_SimulationCalculate5Layers20Lines)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 20 lines (the last two the states of Fe 2p3) in 40 experiments, homogeneous, cross sections 1 and no other
// correction.
void TwentyLinesFortyExperiments()
{
    DataSet &d = DS();
    d.Settings(Set::Model) = ModHomogen;
    d.Settings(Set::CrossSection) = d.CSExplicit;
    for (int k : {Set::IMFP, Set::Contam, Set::Angular, Set::Transmission, Set::Multiline})
        d.Settings(k) = 0;
    const char *const sym[] = {"C ", "N ", "O ", "F ", "Na", "Mg", "Al", "Si", "P ", "S ",
                               "Cl", "K ", "Ca", "Ti", "Cr", "Ni", "Cu", "Zn", "Fe", "Fe"};
    d.NumElem = MaxElem;
    for (int e = 1; e <= MaxElem; ++e) {
        d.ElemSym(e) = sym[e - 1];
        d.LineName(e) = e >= 19 ? QStringLiteral("2p3") : QStringLiteral("1s ");
        d.ChemState(e) = e == 19 ? QStringLiteral("me") : e == 20 ? QStringLiteral("ox") : QString();
        d.BE(e) = 100.0f + 20.0f * static_cast<float>(e);
        d.AtWeight(e) = 10.0f + static_cast<float>(e);
        d.Asym(e) = 1.5f;
        d.CrossSec(e) = 1;
        for (int x = 1; x <= MaxExp; ++x)
            d.Intensity(x, e) = 1000.0f + 37.0f * static_cast<float>((x * 13 + e * 7) % 50);
    }
    d.NumExper = d.NumExpRows = MaxExp;
    d.NeedCalc = true;
}

// One accepted transfer with a reference chosen: the two intensities, the undo step of the series, the
// Composition window recomputed, the chart redrawn and the Q sum with its trend arrow.
void BM_SplitTransfer20Lines40Experiments(benchmark::State &state)
{
    BenchMainWindow window;
    TwentyLinesFortyExperiments();
    Windows::Open(IdResults);
    Windows::Open(IdChart);
    QApplication::processEvents();
    if (!Windows::IsOpen(IdResults) || !Windows::IsOpen(IdChart)) state.SkipWithError("a window did not open");
    {
        DataSet &d = DS();
        WinState().ui.SplitExp = 40;
        WinState().ui.SplitPair[1] = 19;
        WinState().ui.SplitPair[2] = 20;
        WinState().ui.SplitStep = 1;
        frmSplit f(window.main.get());
        f.Form_Load();
        f.show();
        f.cboRef->setCurrentIndex(1);
        QApplication::processEvents();
        const float first = d.Intensity(40, 19);
        int i = 0;
        for (auto _ : state) {
            // Back and forth, so that every press is accepted.
            f.cmdPush[(i++ % 2) ? 2 : 0]->click();
            QApplication::processEvents(); // the refreshed windows repaint once
        }
        if (window.svc.beeps != 0 || f.txtQsum->text().isEmpty() || (i % 2 == 0 && d.Intensity(40, 19) != first))
            state.SkipWithError("a transfer was refused");
        state.counters["lines"] = d.NumElem;
        state.counters["experiments"] = d.NumExper;
        f.reject();
    }
}
BENCHMARK(BM_SplitTransfer20Lines40Experiments)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
