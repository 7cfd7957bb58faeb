/*
 * Hands out the live main window's state, or a function-local spare one, looked up anew at every
 * call, so a reference must not be kept while a main window comes or goes.
 */
#include "ui/WindowState.h"
#include "data/DataSet.h"
#include "ui/mdiMain.h"

namespace {
WindowState &Spare()
{
    static WindowState state;
    return state;
}
} // namespace

WindowState &WinState()
{
    if (mdiMain *main = mdiMain::Main()) return main->state();
    return Spare();
}

void ResetWindowStateForNewData()
{
    WindowState &w = WinState();
    UiState &s = w.ui;
    const int16_t context = s.PopupContext; // a result pop-up sets it anew each time it opens
    s = UiState{};
    s.PopupContext = context;
    s.PsumOn = DS().IniParams;
    w.RefreshFlag = true;
}

void ResetSpareWindowState()
{
    Spare() = WindowState{};
}
