#include "support/gui/GuiTestEnv.h"
#include <QApplication>
#include <gtest/gtest.h>

QApplication &GuiApp()
{
    static int argc = 1;
    static char name[] = "kvl_gui_test";
    static char *argv[] = {name, nullptr};
    static QApplication *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app) app = new QApplication(argc, argv);
    return *app;
}

namespace {
// Widget tests need the application before any widget exists; the environment makes it up front.
class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { GuiApp(); }
};
const auto *const env = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
} // namespace
