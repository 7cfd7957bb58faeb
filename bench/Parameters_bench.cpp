// The Parameters dialog on a full data set (20 library lines, 40 experiments): opening it (the whole loading
// sequence, with a polynomial transmission file whose type is read, until the dialog has painted; target 30 ms),
// and OK switching the homogeneous model to the plane model with the Elements, Intensity, IMFP & Contamination
// and Composition windows open (the two result windows are swapped for their structure-model counterparts and
// every open window is refreshed).
#include "BenchWindows.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "dialogs/frmParam.h"
#include "support/LibraryDataSet.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/GridFramework.h"
#include "ui/WindowRegistry.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
struct Setup : BenchMainWindow {
    Setup()
    {
        FillLibraryDataSet();
        DataSet &d = DS();
        d.Settings(Set::Transmission) = TransFromFile;
        d.Titles(2) = FixturePath(QStringLiteral("trans/pol.ktr"));
        // One oxide layer on the bulk, for the Layer Thickness window of the plane model.
        d.NumLayers = 1;
        d.LayerName(0) = "Bulk";
        d.LayerName(1) = "Layer";
        for (int e = 1; e <= d.NumElem; ++e)
            d.LayerComp(0, e) = 1;
        d.LayerComp(1, 1) = 1;
        for (int j = 0; j <= 1; ++j) {
            d.LayerMolW(j) = 60;
            d.LayerDens(j) = 2.2f;
        }
        d.LayerType(1) = 1;
    }
};

void BM_OpenParameters(benchmark::State &state)
{
    Setup s;
    for (auto _ : state) {
        auto dlg = std::make_unique<frmParam>(s.main.get());
        FirstPaint paint;
        dlg->installEventFilter(&paint);
        dlg->Form_Load();
        dlg->show();
        const bool painted = paint.wait();
        state.PauseTiming();
        if (!painted) state.SkipWithError("the dialog did not paint");
        if (dlg->txtTran[2]->text() != QStringLiteral("Polynomial 3")) state.SkipWithError("file type not read");
        dlg->removeEventFilter(&paint);
        dlg->cmdParam_Click(1);
        dlg.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["elements"] = DS().NumElem;
    state.counters["experiments"] = DS().NumExper;
}
BENCHMARK(BM_OpenParameters)->Unit(benchmark::kMillisecond);

void BM_OKHomogeneousToPlane(benchmark::State &state)
{
    Setup s;
    for (auto _ : state) {
        state.PauseTiming();
        DS().Settings(Set::Model) = ModHomogen;
        for (int id : {IdModelRes, IdModIMFPs})
            Windows::Close(id);
        for (int id : {IdElements, IdIntensity, IdIMFPs, IdResults})
            Windows::Open(id);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto dlg = std::make_unique<frmParam>(s.main.get());
        dlg->Form_Load();
        dlg->cboModelType->setCurrentIndex(2);
        state.ResumeTiming();
        dlg->cmdParam_Click(0);
        QApplication::processEvents(); // the swapped windows paint once
        state.PauseTiming();
        if (!Windows::IsOpen(IdModelRes) || !Windows::IsOpen(IdModIMFPs) || Windows::IsOpen(IdResults))
            state.SkipWithError("the windows were not swapped");
        dlg.reset();
        // Closed windows go as in the program's event loop: kept, they would lengthen every later focus change.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OKHomogeneousToPlane)->Unit(benchmark::kMillisecond);
} // namespace
