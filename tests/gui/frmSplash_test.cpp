#include "support/gui/MainWindowFixture.h"
#include "ui/frmSplash.h"
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

TEST(frmSplash, WaitsWithoutBlocking)
{
    GuiApp();
    frmSplash splash;
    EXPECT_EQ(splash.VersionText(), QStringLiteral("7.83"));
    QElapsedTimer clock;
    clock.start();
    qint64 openedAfter = -1, tickAt = -1;
    bool shownWhileLoading = false;
    QTimer::singleShot(100, [&] { tickAt = clock.elapsed(); }); // runs while the splash waits
    splash.Start([&] {
        openedAfter = clock.elapsed();
        shownWhileLoading = splash.isVisible();
        // A message box closed while the main window loads, before it is shown, must not end the program.
        QDialog box;
        box.show();
        box.close();
        QCoreApplication::processEvents();
        QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    });
    // The program's own event loop: only there does closing the last window end the program.
    EXPECT_EQ(QCoreApplication::exec(), 7);
    EXPECT_GE(openedAfter, frmSplash::MinShowMs);
    EXPECT_GE(tickAt, 0);
    EXPECT_LT(tickAt, openedAfter);
    EXPECT_TRUE(shownWhileLoading);
    EXPECT_FALSE(splash.isVisible());
}
