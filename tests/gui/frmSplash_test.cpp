#include "MainWindowFixture.h"
#include "ui/frmSplash.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

TEST(frmSplash, WaitsWithoutBlockingAndSetsTheStartValues)
{
    App();
    DS().ElemSym(0) = "  ";
    DS().LabelName(1) = "";
    frmSplash splash;
    EXPECT_EQ(splash.VersionText(), QStringLiteral("7.83"));
    QElapsedTimer clock;
    clock.start();
    qint64 openedAfter = -1, tickAt = -1;
    QEventLoop loop;
    QTimer::singleShot(100, [&] { tickAt = clock.elapsed(); }); // runs while the splash waits
    splash.Start([&] {
        openedAfter = clock.elapsed();
        loop.quit();
    });
    EXPECT_EQ(DS().ElemSym(0), QStringLiteral("H "));
    EXPECT_EQ(DS().AtWeight(0), 1.008f);
    EXPECT_EQ(DS().LabelName(1), QStringLiteral("Sequence number"));
    EXPECT_EQ(DS().LabelName(6), QStringLiteral("Treatment"));
    loop.exec();
    EXPECT_GE(openedAfter, frmSplash::MinShowMs);
    EXPECT_GE(tickAt, 0);
    EXPECT_LT(tickAt, openedAfter);
    EXPECT_FALSE(splash.isVisible());
}
