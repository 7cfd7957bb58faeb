// The whole program wired, as it starts.
#include "app/Wiring.h"
#include "support/gui/TestMain.h"
#include "ui/mdiMain.h"

void RegisterTestWindows()
{
    RegisterWindows();
}

void UnwireTestMain::operator()(mdiMain *main) const
{
    UnwireAndDelete{}(main);
}

TestMain MakeTestMain(const QStringList &args)
{
    return TestMain(MakeWiredMain(args).release());
}
