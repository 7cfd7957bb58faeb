/*
 * Builds the modal About box, fills in its version texts and runs its logo animation. The
 * constructor registers the window, clears the shared RefreshFlag and starts the timer, whose
 * ticks change the picture. Closing the box sends finished, which runs Unload to stop the timer,
 * set the flag again and sign the window off. The destructor calls Unload as well, for a box
 * destroyed without being finished, and the unloaded flag makes a second call harmless.
 */
#include "ui/frmAbout.h"
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "platform/HelpViewer.h"
#include "platform/core/NumFormat.h"
#include "platform/core/Services.h"
#include "ui/Artwork.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int ProgRevision = 0;   // the revision of the program's version information
constexpr int LibVersionNo = 410; // element library file format, 4.10
// The backslash makes the point a literal character, so the last two digits of a whole number fall
// behind it without a division: 410 gives 4.10.
const QString VersionPattern = QStringLiteral("#0\\.00");
const QString LiteraturePage = QStringLiteral("literature.html");
} // namespace

QString NoticeLine()
{
    return QStringLiteral("Copyright \u00A9 XPS Kavrel developers. All rights reserved.");
}

// The program's line with the system it runs on, named from the running system rather than fixed.
QString frmAbout::Description()
{
    // Kernel names other than the three below, such as freebsd, are shown as Qt gives them; an
    // empty or unknown one gives way to the product type.
    QString system = QSysInfo::kernelType();
    if (system == QLatin1String("linux"))
        system = QStringLiteral("Linux");
    else if (system == QLatin1String("darwin"))
        system = QStringLiteral("macOS");
    else if (system == QLatin1String("winnt"))
        system = QStringLiteral("Windows");
    else if (system.isEmpty() || system == QLatin1String("unknown"))
        system = QSysInfo::productType();
    // WordSize is that of the program's build, so a 32-bit build says 32 on a 64-bit system too.
    return QStringLiteral("Multimodel X-ray Photoelectron Spectroscopy quantification program for %1-bit %2 "
                          "operating systems")
        .arg(QSysInfo::WordSize)
        .arg(system);
}

QString frmAbout::ProgramVersion()
{
    return FormatNum(ProgVersion, VersionPattern) + QLatin1Char('.') + QString::number(ProgRevision);
}

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About XPS Kavrel"));
    Windows::Opened(IdAbout, this);
    setModal(true);
    // The slots are 0 name, 1 description, 2 notice, 3 help link, 4 to 6 version captions and 7 to
    // 9 their values. VersionText and the grid loop below count on this order.
    for (int i = 0; i < 10; ++i) {
        lblAbout[i] = new QLabel(this);
        lblAbout[i]->setObjectName(QStringLiteral("lblAbout%1").arg(i));
    }
    lblAbout[0]->setText(QStringLiteral("XPS Kavrel "));
    QFont big = lblAbout[0]->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblAbout[0]->setFont(big);
    lblAbout[1]->setText(Description());
    lblAbout[1]->setWordWrap(true);
    lblAbout[3]->setText(QStringLiteral("The calculation methods and the library data are described in the help "
                                        "chapter <a href=\"%1\">Literature</a>.")
                             .arg(LiteraturePage));
    lblAbout[3]->setWordWrap(true);
    lblAbout[3]->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label does not open links itself, so the href can be a bare page name that goes to the
    // help viewer.
    connect(lblAbout[3], &QLabel::linkActivated, this, [](const QString &page) { Help::ShowPage(page); });
    // The box is modal: F2 must be its own, the main window's Context Help cannot be reached.
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, this, [] { Help::ShowContext(700); });
    lblAbout[4]->setText(QStringLiteral("Program version"));
    lblAbout[5]->setText(QStringLiteral("Library version"));
    lblAbout[6]->setText(QStringLiteral("Data file version"));
    imgAbout = new QLabel(this);
    imgAbout->setFixedSize(32, 32);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *head = new QHBoxLayout;
    head->addWidget(imgAbout);
    head->addWidget(lblAbout[0]);
    head->addStretch();
    auto *versions = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        versions->addWidget(lblAbout[4 + i], i, 0);
        versions->addWidget(lblAbout[7 + i], i, 1);
    }
    // The empty third column takes the spare width, which keeps the values next to their captions.
    versions->setColumnStretch(2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(lblAbout[1]);
    layout->addWidget(lblAbout[2]);
    layout->addSpacing(8);
    layout->addLayout(versions);
    layout->addSpacing(8);
    layout->addWidget(lblAbout[3]);
    layout->addLayout(buttons);
    setFixedWidth(420);

    // Load
    imgAbout->setPixmap(LogoFrame(1));
    lblAbout[2]->setText(NoticeLine());
    lblAbout[7]->setText(ProgramVersion());
    lblAbout[8]->setText(FormatNum(LibVersionNo, VersionPattern));
    lblAbout[9]->setText(FormatNum(DataFileVersion, VersionPattern));
    // Picture 1 is already on show while the counter starts at 0, so the first tick sets picture 1
    // once more.
    frame = 0;
    tmrAnimate = new QTimer(this);
    tmrAnimate->setInterval(150);
    connect(tmrAnimate, &QTimer::timeout, this, &frmAbout::Tick);
    tmrAnimate->start();
    WinState().RefreshFlag = false;
    // OK, Esc and the close button all end in this signal.
    connect(this, &QDialog::finished, this, &frmAbout::Unload);
}

frmAbout::~frmAbout()
{
    Unload();
}

QString frmAbout::VersionText(int i) const
{
    // i must be 0 to 2. With 3 the index is 10 and at() throws, while -1 would return a caption.
    return lblAbout.at(7 + i)->text();
}

// One round takes 15 ticks, 2.25 s at 150 ms: 14 raise the counter from 0 to 14 and one resets it.
void frmAbout::Tick()
{
    // Frame 14 stays for two ticks: the counter returns to 0 without a new picture.
    if (frame != LogoFrames) {
        ++frame;
        shown = frame;
        imgAbout->setPixmap(LogoFrame(frame));
    } else {
        // shown is left alone, so ShownFrame() still gives 14 while Frame() gives 0.
        frame = 0;
    }
}

void frmAbout::Unload()
{
    if (unloaded) return;
    unloaded = true;
    tmrAnimate->stop();
    WinState().RefreshFlag = true;
    Windows::Closed(this);
}
