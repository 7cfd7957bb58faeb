#include "support/TestUtil.h"
#include "support/gui/MainWindowFixture.h"
#include "ui/Artwork.h"
#include "ui/frmSplash.h"
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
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

// The splash picture is drawn once and then read from the cache folder; a cache file that is no picture of
// the size is drawn over.
TEST(frmSplash, PictureIsKeptInTheCacheFolder)
{
    GuiApp();
    QStandardPaths::setTestModeEnabled(true);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir(folder).removeRecursively();
    const QSize size(120, 80);
    const QImage drawn = SplashPicture(size).toImage();
    EXPECT_EQ(CachedSplashPicture(size).toImage(), drawn);
    const QStringList kept = QDir(folder).entryList({QStringLiteral("splash-*.png")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(CachedSplashPicture(size).toImage().convertToFormat(drawn.format()), drawn);
    ASSERT_TRUE(WriteFile(folder + QLatin1Char('/') + kept.front(), "not a picture"));
    EXPECT_EQ(CachedSplashPicture(size).toImage(), drawn);
    QImage reread(folder + QLatin1Char('/') + kept.front());
    EXPECT_EQ(reread.size(), size);
    QDir(folder).removeRecursively();
}
