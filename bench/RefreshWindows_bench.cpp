// RefreshWindows with the Elements, Intensity, IMFP & Contamination and Composition windows open on a full
// data set: 20 element lines from the library, 40 experiments with labels, IMFPs and contamination factors.
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "data/Lists.h"
#include "support/GuiTestEnv.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "ui/GridFramework.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
void FullDataSet()
{
    DataSet &d = DS();
    d.LibOpt(1) = 1;
    d.Settings(2) = 1;            // Al K
    d.Settings(3) = 1;            // Scofield cross sections
    d.Settings(4) = 1 | (1 << 8); // explicit IMFPs
    d.ExcEnergy = ExcitationEnergy(1);
    const char *const symbols[] = {"C",  "N", "O",  "F",  "Na", "Mg", "Al", "Si", "P",  "S",
                                   "Cl", "K", "Ca", "Ti", "Cr", "Fe", "Ni", "Cu", "Zn", "Ag"};
    int e = 0;
    for (const char *s : symbols) {
        const QString sym = QString::fromLatin1(s);
        const QString line = ListItem(1, LibLineList(sym));
        if (line.isEmpty()) continue;
        ++e;
        d.ElemSym(e) = sym;
        d.LineName(e) = line;
    }
    d.NumElem = static_cast<int16_t>(e);
    FillFromLibrary(1, d.NumElem);
    d.LabelVis(2) = d.LabelVis(3) = 1;
    for (int x = 1; x <= MaxExp; ++x) {
        d.ExpLabel(x, 2) = QStringLiteral("Step %1").arg(x);
        d.ExpLabel(x, 3) = QString::number(x * 5);
        d.ContamF(x) = 0.1f * (x % 7);
        for (int k = 1; k <= d.NumElem; ++k) {
            d.Intensity(x, k) = 1000.0f + 37.0f * static_cast<float>((x * 13 + k * 7) % 50);
            d.ExpIMFP(x, k) = 1.5f + 0.05f * static_cast<float>(k);
        }
    }
    d.NumExper = d.NumExpRows = MaxExp;
    d.NeedCalc = true;
}

void BM_RefreshWindows(benchmark::State &state)
{
    GuiApp();
    TempSettings settings;
    ScriptedServices svc;
    auto main = std::make_unique<mdiMain>();
    main->resize(1600, 1000);
    main->show();
    InitData();
    FullDataSet();
    for (int i : {0, 1, 2, 3})
        main->mnuViewItem_Click(i);
    QApplication::processEvents();
    if (DS().NumElem != MaxElem) state.SkipWithError("the library gave fewer than 20 lines");
    int open = 0;
    for (int id : {IdElements, IdIntensity, IdIMFPs, IdResults})
        open += FindGridForm(id) != nullptr;
    if (open != 4) state.SkipWithError("not every window opened");
    for (auto _ : state) {
        RefreshWindows(true, true);
        QApplication::processEvents(); // the grids repaint once per reload
    }
    state.counters["elements"] = DS().NumElem;
    state.counters["experiments"] = DS().NumExper;
    state.counters["windows"] = open;
    DS().NoValidate = true;
    UnloadChildren();
    DS().NoValidate = false;
}
BENCHMARK(BM_RefreshWindows)->Unit(benchmark::kMillisecond);
} // namespace
