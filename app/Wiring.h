#pragma once
// The one place that wires the program: every kind of window is registered and every service the windows give
// the layers below is installed here, in the order listed in app/Wiring.cpp, and taken out in reverse. The
// program and the tests that make a main window both go through it.
#include <QStringList>
#include <memory>

class mdiMain;

// Registers every kind of window the program has; forgets kinds registered before.
void RegisterWindows();

// Wires the program around its main window (made, not yet loaded).
void WireProgram(mdiMain &main);
// Takes out what WireProgram installed, in reverse order. Called before the main window goes.
void UnwireProgram();

// A main window that is unwired before it is deleted.
struct UnwireAndDelete {
    void operator()(mdiMain *main) const;
};
using WiredMain = std::unique_ptr<mdiMain, UnwireAndDelete>;

// A new main window, wired; args as for mdiMain.
WiredMain MakeWiredMain(const QStringList &args = {});
