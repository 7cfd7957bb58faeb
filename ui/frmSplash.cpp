#include "ui/frmSplash.h"
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "platform/core/Locale.h"
#include "platform/core/NumFormat.h"
#include "ui/Artwork.h"
#include "ui/frmAbout.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <ctime>

void SetStartValues()
{
    InitLocaleSeps();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

frmSplash::frmSplash()
    : QWidget(nullptr,
              Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    const QSize size(480, 300);
    setFixedSize(size);
    imgSplash = new QLabel(this);
    imgSplash->setGeometry(0, 0, size.width(), size.height());
    imgSplash->setPixmap(CachedSplashPicture(size));
    lblCprght = new QLabel(this);
    lblVersion = new QLabel(this);
    for (QLabel *l : {lblCprght, lblVersion})
        l->setStyleSheet(QStringLiteral("color: white;"));
    lblCprght->setGeometry(30, size.height() - 40, size.width() - 130, 24);
    lblVersion->setGeometry(size.width() - 100, size.height() - 40, 70, 24);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCprght->setText(NoticeLine());
    lblVersion->setText(FormatNum(ProgVersion, QStringLiteral("#0\\.00")));
    if (const QScreen *s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

QString frmSplash::VersionText() const
{
    return lblVersion->text();
}

void frmSplash::Start(std::function<void()> openMain)
{
    show();
    shown.start(); // a monotonic clock: a start just before midnight still waits 1.5 s
    SetStartValues();
    QCoreApplication::processEvents();
    setCursor(Qt::WaitCursor);
    const qint64 left = std::max<qint64>(0, MinShowMs - shown.elapsed());
    QTimer::singleShot(static_cast<int>(left), this, [this, openMain = std::move(openMain)] {
        unsetCursor();
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        show(); // changing the flags hid it; it stays up while the main window loads
        // A message box closed during the load (a bad command-line file) is the last window closed while the
        // main window is not shown yet: that must not end the program.
        const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        openMain();
        QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
        close();
    });
}
