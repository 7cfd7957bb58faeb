#pragma once
// What the layers below ask of the windows: their steps of a new data set and of a save, the status bar, the
// buttons of the Parameters dialog whose windows live elsewhere, and what the shell asks of the wizard, chart,
// model drawing and printing. app/ installs the one implementation with the main window and removes it before
// the main window goes; with none installed every call does nothing and every question answers no, as headless
// code and tests need.
#include <QString>
#include <cstdint>
#include <vector>

class WindowServices {
  public:
    virtual ~WindowServices() = default;

    // ---- A new data set (InitData), in this order.
    // Closes every window, giving nothing back to the data set and asking nothing.
    virtual void closeWindowsForNewData() {}
    // Ends the print job when one is open.
    virtual void endPrintJob() {}
    virtual void clearUndo() {}
    // The windows' own state starts afresh.
    virtual void resetWindowState() {}

    // ---- Saving a data file.
    // Stores the grids of the open data windows into the data set.
    virtual void storeGrids() {}
    // Hands the text of an open notes window to the data set; false when it was refused (too long).
    virtual bool notesToData() { return true; }
    // Asks for the title with the status bar's prompt; false when there is none to ask (the services ask).
    virtual bool editTitle(const QString &prompt) { return false; }

    // ---- The error panel of the status bar.
    virtual void refreshStatus() {}

    // ---- The Parameters dialog's windows built elsewhere; a button whose window is missing stays disabled.
    virtual bool canShowApplCorr() { return false; }
    virtual void showApplCorr(int kind) {} // the applied-corrections viewer, kind 1..5
    virtual bool canShowTransChart() { return false; }
    virtual void showTransChart() {} // the transmission plot of the dialog's current entries
    virtual bool canEditTransText() { return false; }
    // The notes editor in its transmission mode; true when the user saved a changed text.
    virtual bool editTransText(QString &text) { return false; }
    virtual bool canPrintParams() { return false; }
    virtual void printParams() {} // the parameter block of the report (opens the job when none is open)

    // ---- Printing a window.
    virtual bool canPrintWindow(int id) { return false; }
    // Prints the open window of this id (File / Print current).
    virtual void printWindow(int id) {}
    // Prints a block of text on the open print job (opened first when needed); isTransFile as the notes show it.
    virtual void printText(const QString &text, bool isTransFile) {}

    // ---- Data wizard.
    virtual bool wizardLoaded() { return false; }
    // Shows the wizard at its introduction, checking as a user's step does.
    virtual void wizardFromStart() {}
    // Shows the wizard at a step (as the workspace or a loaded file stored it).
    virtual void wizardStep(int16_t step, bool skipChecks) {}
    virtual void wizardOnTopAgain() {}

    // ---- Chart: the measured-versus-calculated view of the layer calculation, built anew or redrawn.
    virtual void compareChart(bool build) {}

    // ---- The window switches the workspace keeps: chart {colour mode}, model drawing {colours, legend}.
    // Empty when the window is not open.
    virtual std::vector<int> workspaceSwitches(int id) { return {}; }
    virtual void setWorkspaceSwitches(int id, const std::vector<int> &values) {}
};

// The installed window services (a do-nothing one when none is).
WindowServices &UpperWindows();
// Installs (nullptr removes) the services and gives back the ones they replace (nullptr when none were), for the
// caller to put back when it is done; the caller keeps them alive while installed.
WindowServices *InstallWindowServices(WindowServices *services);
