#pragma once
// The main window a window test makes, wired as its test program links it. The shell's tests link the shell's own
// wiring (support/shell/ShellTestWiring.cpp): a call from the shell into the dialogs or output windows fails to link
// there, as the shell never reaches them but through the window registry and the window services. The tests of the
// dialogs, the output windows and the program link the program's wiring (support/app/ProgramTestWiring.cpp).
#include <QStringList>
#include <memory>

class mdiMain;

// Takes out what MakeTestMain wired, then deletes the main window.
struct UnwireTestMain {
    void operator()(mdiMain *main) const;
};
using TestMain = std::unique_ptr<mdiMain, UnwireTestMain>;

// A new main window, wired (made, not yet loaded); args as for mdiMain.
TestMain MakeTestMain(const QStringList &args = {});
// Registers every kind of window the test program has; forgets kinds registered before.
void RegisterTestWindows();
