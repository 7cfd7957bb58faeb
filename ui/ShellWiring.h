#pragma once
// The shell's own part of the program's wiring: its kinds of window and its answers to what the layers below ask
// of the windows. app/ wires the program around it, adding the dialogs and output windows; the shell's tests wire
// the shell alone with it, so that a call from the shell into a layer above it fails to link there.
#include "platform/core/WindowServices.h"

class mdiMain;

// The window services the shell gives: a new data set's steps, a save's, the status bar and the transmission
// text editor. What belongs to the windows above the shell does nothing here and answers no.
class ShellWindows : public WindowServices {
  public:
    void closeWindowsForNewData() override;
    void clearUndo() override;
    void resetWindowState() override;
    void storeGrids() override;
    bool notesToData() override;
    bool editTitle(const QString &prompt) override;
    void refreshStatus() override;
    bool canEditTransText() override { return true; }
    bool editTransText(QString &text) override;
};

// Registers the shell's kinds of window: the table windows, the model windows and the notes.
void RegisterShellWindows();
// The main window's menu commands and pop-ups of the shell's windows.
void InstallShellMenus(mdiMain &main);
