// The shell wired alone, in the order the program wires it: its window services, its kinds of window, its menu
// commands. No dialog or output window is registered: a test that needs one belongs with the program's tests.
#include "platform/core/WindowServices.h"
#include "support/gui/TestMain.h"
#include "ui/GridFramework.h"
#include "ui/ShellWiring.h"
#include "ui/WindowRegistry.h"
#include "ui/mdiMain.h"

namespace {
ShellWindows shellWindows;
} // namespace

void RegisterTestWindows()
{
    Windows::Forget();
    RegisterShellWindows();
}

void UnwireTestMain::operator()(mdiMain *main) const
{
    SetChildArea(nullptr);
    Windows::Forget();
    InstallWindowServices(nullptr);
    delete main;
}

TestMain MakeTestMain(const QStringList &args)
{
    TestMain main(new mdiMain(args));
    InstallWindowServices(&shellWindows);
    RegisterTestWindows();
    InstallShellMenus(*main);
    main->UpdateMenus();
    return main;
}
