#include "app/Wiring.h"

#include "data/DataSet.h"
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
#include "engine/ApplCorr.h"
#include "output/Report.h"
#include "output/ReportSections.h"
#include "output/frmChart.h"
#include "output/frmModelDraw.h"
#include "output/frmPrinting.h"
#include "platform/core/WindowServices.h"
#include "ui/GridFramework.h"
#include "ui/ShellWiring.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

namespace {
// What the layers below ask of the program's windows: the shell answers for its own windows, the dialogs and
// output windows for theirs.
class ProgramWindows final : public ShellWindows {
  public:
    void endPrintJob() override
    {
        if (WinState().ui.PrintJobOpen) EndPrint();
    }

    bool canShowApplCorr() override { return true; }
    void showApplCorr(int kind) override { ShowApplCorr(kind); }
    bool canShowTransChart() override { return true; }
    void showTransChart() override { ShowTransPlot(); }
    bool canPrintParams() override { return true; }
    void printParams() override
    {
        if (EnsurePrintJob()) PrintParams();
    }

    bool canPrintWindow(int id) override { return CanPrintWindow(id); }
    void printWindow(int id) override { PrintWindow(id); }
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
    RegisterShellWindows();
    Windows::Register(IdModelDraw, {.open = &OpenModelDraw,
                                    .refresh = [](QWidget *w, bool) { static_cast<frmModelDraw *>(w)->Redraw(); },
                                    .store = {}});
    Windows::Register(IdChart, {.open = [] { return ShowChartWindow(true); },
                                .refresh = [](QWidget *w, bool) { static_cast<frmChart *>(w)->Redraw(); }});
    // Modal: closed again when it returns.
    Windows::Register(IdParam, {.open = [] { return ShowParamDialog(), false; }});
    Windows::Register(IdPrinting, {.open = [] { return ShowPrintDialog(), false; }});
    Windows::Register(IdPrintOpt, {.open = [] { return ShowPrintOptions(nullptr), false; }});
    // Opened by id it has no table to show and closes at once; the Parameters dialog opens it with its kind.
    Windows::Register(IdApplCorr, {.open = [] { return ShowApplCorr(CorrNone), false; }});
    Windows::Register(IdTrans, {.open = [] { return ShowTransPlot(), false; }});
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
    // 1. The window services: from here on the layers below reach the windows.
    InstallWindowServices(&programWindows);
    // 2. The report printer's proposal for a PDF file name.
    InstallReportPrinter();
    // 3. Every kind of window.
    RegisterWindows();
    // 4. The main window's menu commands and pop-ups that belong to other windows; its menus follow them.
    InstallShellMenus(main);
    InstallModelDraw(&main);
    main.UpdateMenus();
}

void UnwireProgram()
{
    // Of step 4 the grid windows' area and its reloads go here, the menu connections with the main window.
    SetChildArea(nullptr);
    Windows::Forget();
    RemoveReportPrinter();
    InstallWindowServices(nullptr);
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
