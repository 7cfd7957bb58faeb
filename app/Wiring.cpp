#include "app/Wiring.h"

#include "data/DataSet.h"
#include "data/FileIO.h"
#include "dialogs/WizardSteps.h"
#include "dialogs/frmApplCorr.h"
#include "dialogs/frmModTest.h"
#include "dialogs/frmPHedit.h"
#include "dialogs/frmParam.h"
#include "dialogs/frmPsum.h"
#include "dialogs/frmSimul.h"
#include "dialogs/frmSplit.h"
#include "dialogs/frmTrans.h"
#include "dialogs/frmWizard.h"
#include "output/Report.h"
#include "output/ReportSections.h"
#include "output/frmChart.h"
#include "output/frmModelDraw.h"
#include "output/frmPrinting.h"
#include "platform/QtServices.h"
#include "platform/core/Services.h"
#include "ui/GridFramework.h"
#include "ui/GridWindows.h"
#include "ui/ModelWindows.h"
#include "ui/StatusBar.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowServices.h"
#include "ui/WindowState.h"
#include "ui/frmNotes.h"
#include "ui/mdiMain.h"

namespace {
// The windows above the shell, as the shell asks for them.
class ProgramWindows final : public WindowServices {
  public:
    bool canPrintWindow(int id) override { return CanPrintWindow(id); }
    void printWindow(int id) override { PrintWindow(id); }
    void endPrintJob() override
    {
        if (WinState().ui.PrintJobOpen) EndPrint();
    }
    void printText(const QString &text, bool isTransFile) override
    {
        // The job stays open for further pages of the report.
        if (EnsurePrintJob()) PrintTextBlock(text, isTransFile);
    }
    bool wizardLoaded() override { return WizardWindow() != nullptr; }
    void wizardFromStart() override { WizardCode(WizIntro, false); }
    void wizardStep(int16_t step, bool skipChecks) override { WizardCode(step, skipChecks); }
    void wizardOnTopAgain() override { WizardOnTopAgain(); }
    void compareChart(bool build) override
    {
        frmChart *chart = Windows::IsOpen(IdChart) ? ChartWindow() : nullptr;
        if (!chart) return;
        if (build)
            chart->CGini();
        else
            chart->CGredraw();
    }
    std::vector<int> workspaceSwitches(int id) override
    {
        if (id == IdChart && ChartWindow()) return {ChartWindow()->ColoursOn() ? 1 : 0};
        if (id == IdModelDraw && ModelDrawWindow()) return {ModelDrawWindow()->Colours, ModelDrawWindow()->Legend};
        return {};
    }
    void setWorkspaceSwitches(int id, const std::vector<int> &values) override
    {
        if (id == IdChart && ChartWindow() && values.size() == 1) ChartWindow()->SetColourMode(values[0]);
        if (id == IdModelDraw && ModelDrawWindow() && values.size() == 2) {
            ModelDrawWindow()->Colours = values[0] != 0;
            ModelDrawWindow()->Legend = values[1] != 0;
        }
    }
};

ProgramWindows programWindows;
} // namespace

void RegisterWindows()
{
    Windows::Forget();
    for (int id : {IdElements, IdIntensity, IdIMFPs, IdResults})
        Windows::Register(id, {.open = [id] { return ShowGridWindow(id, true); }});
    for (int id : {IdModel, IdModIMFPs, IdModelRes})
        Windows::Register(id, {.open = [id] { return ShowModelWindow(id, true); }});
    Windows::Register(IdModelDraw, {.open = &OpenModelDraw,
                                    .refresh = [](QWidget *w, bool) { static_cast<frmModelDraw *>(w)->Redraw(); },
                                    .store = {}});
    Windows::Register(IdChart, {.open = [] { return ShowChartWindow(true); },
                                .refresh = [](QWidget *w, bool) { static_cast<frmChart *>(w)->Redraw(); }});
    // Modal: closed again when it returns.
    Windows::Register(IdParam, {.open = [] { return ShowParamDialog(), false; }});
    Windows::Register(IdNotes, {.open = &frmNotes::OpenNotes, .refresh = {}, .store = [](QWidget *w) {
                                    static_cast<frmNotes *>(w)->StoreNotes();
                                }});
    Windows::Register(IdPrinting, {.open = [] { return ShowPrintDialog(), false; }});
    Windows::Register(IdPrintOpt, {.open = [] { return ShowPrintOptions(nullptr), false; }});
    Windows::Register(IdApplCorr, {.open = [] { return ShowApplCorr(ApplCorrKind()), false; }});
    ParamHooks().showApplCorr = &ShowApplCorr;
    Windows::Register(IdTrans, {.open = [] { return ShowTransPlot(), false; }});
    ParamHooks().transChart = &ShowTransPlot;
    Windows::Register(IdPHedit, {.open = [] { return ShowPolyEdit(), false; }});
    Windows::Register(IdModTest, {.open = &ShowModelTest});
    Windows::Register(IdSimul, {.open = &ShowSimulation});
    Windows::Register(IdSplit, {.open = &ShowSplitIntensity});
    Windows::Register(IdPsum, {.open = [] { return ShowPsumWindow(true); },
                               .refresh = [](QWidget *w, bool) { static_cast<frmPsum *>(w)->ShowParam(); }});
    Windows::Register(IdWizard, {.open = &OpenWizard});
}

void WireProgram(mdiMain &main)
{
    // 1. What the main window itself answers: the end of a print job, the title prompt, the error panel.
    DataHooks().endPrint = [] {
        if (WinState().ui.PrintJobOpen) EndPrint();
    };
    FileHooks().editTitle = [](const QString &prompt) {
        if (mdiMain *m = mdiMain::Main()) m->statusPanels()->EditTitle(prompt);
    };
    if (auto *qt = dynamic_cast<QtServices *>(&Svc()))
        qt->statusHook = [] {
            if (mdiMain *m = mdiMain::Main()) m->statusPanels()->UpdateErrorStatus();
        };
    // 2. The windows above the shell, and every kind of window.
    InstallWindowServices(&programWindows);
    RegisterWindows();
    // 3. The windows' connections, in this order: the notes window wraps the grid windows' unloading.
    InstallGridWindows(&main);
    InstallModelWindows(&main);
    InstallModelDraw(&main);
    InstallChartWindow(&main);
    InstallNotesWindow(&main);
    ParamHooks().editTransText = [](QString &text) { return frmNotes::EditTransmission(text); };
    InstallPrinting(&main);
    ParamHooks().printParams = [] {
        if (EnsurePrintJob()) PrintParams();
    };
}

void UnwireProgram()
{
    ParamHooks().printParams = nullptr;
    ParamHooks().editTransText = nullptr;
    FileHooks().notesToData = nullptr;
    DataHooks().unloadChildren = nullptr;
    DataHooks().clearUndo = nullptr;
    FileHooks().storeGrids = nullptr;
    ParamHooks().transChart = nullptr;
    ParamHooks().showApplCorr = nullptr;
    Windows::Forget();
    InstallWindowServices(nullptr);
    if (auto *qt = dynamic_cast<QtServices *>(&Svc())) qt->statusHook = nullptr;
    FileHooks().editTitle = nullptr;
    DataHooks().endPrint = nullptr;
}

void UnwireAndDelete::operator()(mdiMain *main) const
{
    UnwireProgram();
    delete main;
}

WiredMain MakeWiredMain(const QStringList &args)
{
    WiredMain main(new mdiMain(args));
    WireProgram(*main);
    return main;
}
