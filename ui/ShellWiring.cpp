/*
 * Connects the shell's windows to the layers below. ShellWindows passes each request on to the
 * framework, notes or status-bar code that can answer it and keeps no state of its own.
 * RegisterShellWindows fills the window registry with callbacks that open a window by its id, and
 * InstallShellMenus hands the main window to the two groups of table windows.
 */
#include "ui/ShellWiring.h"

#include "ui/GridFramework.h"
#include "ui/GridWindows.h"
#include "ui/MainIds.h"
#include "ui/ModelWindows.h"
#include "ui/StatusBar.h"
#include "ui/UndoStack.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/frmNotes.h"
#include "ui/mdiMain.h"

void ShellWindows::closeWindowsForNewData()
{
    DiscardChildren();
    frmNotes::CloseForNewData();
}

void ShellWindows::clearUndo()
{
    ClearUndoStack();
}

void ShellWindows::resetWindowState()
{
    ResetWindowStateForNewData();
}

void ShellWindows::storeGrids()
{
    StoreOpenGrids();
}

bool ShellWindows::notesToData()
{
    return frmNotes::StoreForSave();
}

// True means only that the prompt was shown: a cancelled or blank answer also gives true.
bool ShellWindows::editTitle(const QString &prompt)
{
    mdiMain *m = mdiMain::Main();
    if (!m) return false;
    m->statusPanels()->EditTitle(prompt);
    return true;
}

void ShellWindows::refreshStatus()
{
    if (mdiMain *m = mdiMain::Main()) m->statusPanels()->UpdateErrorStatus();
}

bool ShellWindows::editTransText(QString &text)
{
    return frmNotes::EditTransmission(text);
}

void RegisterShellWindows()
{
    for (int id : {IdElements, IdIntensity, IdIMFPs, IdResults})
        Windows::Register(id, {.open = [id] { return ShowGridWindow(id, true); }});
    for (int id : {IdModel, IdModIMFPs, IdModelRes})
        Windows::Register(id, {.open = [id] { return ShowModelWindow(id, true); }});
    // The cast is unchecked, so only a frmNotes may be opened under IdNotes.
    Windows::Register(
        IdNotes, {.open = &frmNotes::OpenNotes, .store = [](QWidget *w) { static_cast<frmNotes *>(w)->StoreNotes(); }});
}

void InstallShellMenus(mdiMain &main)
{
    InstallGridWindows(&main);
    InstallModelWindows(&main);
}
