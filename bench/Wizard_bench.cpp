// The data wizard's Next from the parameter step to the results on a homogeneous data set of 20 lines and 40
// experiments: the data windows close and the Composition window opens and computes.
#include "BenchWindows.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "dialogs/WizardSteps.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/GridFramework.h"
#include "ui/WindowRegistry.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// 20 typed lines with explicit cross sections and no corrections, 40 experiments with intensities.
void FillDataSet()
{
    DataSet &d = DS();
    const char *const symbols[] = {"C",  "N", "O",  "F",  "Na", "Mg", "Al", "Si", "P",  "S",
                                   "Cl", "K", "Ca", "Ti", "Cr", "Fe", "Ni", "Cu", "Zn", "Ag"};
    d.Settings(Set::CrossSection) = d.CSExplicit;
    for (int k : {Set::IMFP, Set::Contam, Set::Angular, Set::Transmission, Set::Multiline})
        d.Settings(k) = 0;
    int e = 0;
    for (const char *s : symbols) {
        ++e;
        d.ElemSym(e) = QString::fromLatin1(s);
        d.LineName(e) = QStringLiteral("1s ");
        d.BE(e) = 100.0f + 20.0f * static_cast<float>(e);
        d.CrossSec(e) = 1.0f + 0.1f * static_cast<float>(e);
        d.Asym(e) = 1.0f;
        d.AtWeight(e) = 10.0f + 2.5f * static_cast<float>(e);
    }
    d.NumElem = static_cast<int16_t>(e);
    d.LabelVis(2) = 1;
    for (int x = 1; x <= MaxExp; ++x) {
        d.ExpLabel(x, 2) = QStringLiteral("Step %1").arg(x);
        for (int k = 1; k <= d.NumElem; ++k)
            d.Intensity(x, k) = 1000.0f + 37.0f * static_cast<float>((x * 13 + k * 7) % 50);
    }
    d.NumExper = d.NumExpRows = MaxExp;
    d.NeedCalc = true;
}

void BM_WizardNextToResults(benchmark::State &state)
{
    BenchMainWindow window;
    FillDataSet();
    if (DS().NumElem != MaxElem || DS().NumExper != MaxExp) state.SkipWithError("the data set is not 20 x 40");
    WizardMachine wizard;
    for (auto _ : state) {
        state.PauseTiming();
        DiscardChildren();
        DS().NeedCalc = true;
        wizard.WizStep = WizModel;
        state.ResumeTiming();
        wizard.Next();
        QApplication::processEvents(); // the window paints once
        if (wizard.WizStep != WizResults || !Windows::IsOpen(IdResults))
            state.SkipWithError("the results did not open");
    }
}
BENCHMARK(BM_WizardNextToResults)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
} // namespace
