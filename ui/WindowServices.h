#pragma once
// What the shell asks of the windows above it (the wizard, the chart, the model drawing, printing). The shell
// never includes their headers: app/ installs the one implementation at start-up. With none installed every
// call does nothing and every question answers no.
#include <QString>
#include <cstdint>
#include <vector>

class WindowServices {
  public:
    virtual ~WindowServices() = default;

    // ---- Printing
    virtual bool canPrintWindow(int id) { return false; }
    // Prints the open window of this id (File / Print current).
    virtual void printWindow(int id) {}
    // Ends the print job when one is open.
    virtual void endPrintJob() {}
    // Prints a block of text on the open print job (opened first when needed); isTransFile as the notes show it.
    virtual void printText(const QString &text, bool isTransFile) {}

    // ---- Data wizard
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

// The installed services (a do-nothing one when none is).
WindowServices &UpperWindows();
// Installs (nullptr removes) the services; the caller keeps them alive while installed.
void InstallWindowServices(WindowServices *services);
