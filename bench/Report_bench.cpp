// A full report into a PDF file: every section of a data set with 20 lines, 40 experiments, five layers and
// about 30 pages of notes, from the Print button to the finished file.
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "output/Report.h"
#include "output/ReportSections.h"
#include "output/frmPrinting.h"
#include "platform/PrnObj.h"
#include "support/FullDataSet.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "support/gui/PdfRender.h"
#include "ui/WindowState.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_FullReportToPdf(benchmark::State &state)
{
    GuiApp();
    TempSettings settings;
    ScriptedServices svc;
    QTemporaryDir dir;
    InitData();
    FillFullDataSet();
    DataSet &d = DS();
    d.Settings(Set::Model) = ModHomogen; // results of every type; the model tables are printed explicitly below
    QString notes;
    for (int i = 1; i <= 1650; ++i)
        notes += QStringLiteral("Line %1 of the notes: sample mounted on the holder, sputtered 30 s at 3 keV, "
                                "measured at 45 degrees.\r\n")
                     .arg(i);
    d.Notes = notes;
    d.NotesLen = static_cast<int32_t>(notes.size());
    for (int k = 0; k <= 14; ++k)
        d.PrintWhat(k) = 1;
    PrnObj().SetDevice(PrinterSurface::PdfFile);
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    ScriptedFileDialogs dlg;
    for (auto _ : state) {
        dlg.chooseSave(pdf);
        PrintSelected();
        PrintModel();
        PrintModelIMFP();
        EndPrint();
        if (PrnObj().LastPdfPath() != pdf || WinState().ui.PrintJobOpen) {
            state.SkipWithError("the report was not written");
            break;
        }
    }
    state.counters["pages"] = PdfPageCount(pdf);
}
BENCHMARK(BM_FullReportToPdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
