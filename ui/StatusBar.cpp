/*
 * Builds four labels inside the main window's status bar and keeps them in step with the data set
 * and the print-job flag. An application-wide event filter drives the interaction: it follows
 * NumLock, turns mouse presses into PanelClick or PanelDblClick and replaces the panels' tooltips
 * while the separator tip lives. That tip is stored as the status bar's own tooltip, and a
 * single-shot timer ends it. The MainWindow functions at the end forward to the panels of the
 * current main window, and do nothing when there is none.
 */
#include "ui/StatusBar.h"
#include "data/Changes.h"
#include "data/DataSet.h"
#include "platform/Grid.h"
#include "platform/HelpViewer.h"
#include "platform/QtServices.h"
#include "platform/core/Locale.h"
#include "platform/core/NumFormat.h"
#include "platform/core/Services.h"
#include "platform/core/WindowServices.h"
#include "ui/Artwork.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

QString ErrorStatusText(bool elemErrors, bool imfpErrors, bool transErrors, bool printJob)
{
    QString s;
    if (elemErrors) s = QStringLiteral("Element");
    if (imfpErrors) {
        if (!s.isEmpty()) s += transErrors ? QStringLiteral(", ") : QStringLiteral(" and ");
        s += QStringLiteral("IMFP");
    }
    if (transErrors) {
        // The capital T is used only when transmission stands alone; after another name it
        // continues the sentence in lower case.
        s += s.isEmpty() ? QStringLiteral("T") : QStringLiteral(" and t");
        s += QStringLiteral("ransmission");
    }
    if (!s.isEmpty()) s += QStringLiteral(" error(s)");
    // With all three flags set the text has 39 characters and the pending page is left out. The
    // longest pair, "Element and transmission error(s)", has 33 and still gets it.
    if (printJob && s.size() < 35) {
        if (!s.isEmpty()) s += QStringLiteral(".  ");
        s += QStringLiteral("Pending page");
    }
    return s;
}

// n is the number of characters over the limit, so a title of 81 characters gives 1 and the
// singular "character".
QString TooLongMsg(const QString &what, int32_t n, const QString &sep)
{
    return what + QStringLiteral(" is too long.") + sep + QStringLiteral("Remove at least ") +
           FormatNum(n, QStringLiteral("###,##0")) + QStringLiteral(" character") +
           (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(".");
}

QString SepName(const QString &c)
{
    if (c == QLatin1String(".")) return QStringLiteral("point");
    if (c == QLatin1String(",")) return QStringLiteral("comma");
    if (c == QLatin1String(";")) return QStringLiteral("semicolon");
    if (c == QLatin1String("\t")) return QStringLiteral("tab");
    if (c == QLatin1String(" ")) return QStringLiteral("space");
    return QStringLiteral("other  ( ") + c + QStringLiteral(" )");
}

namespace {
constexpr int TitleMax = 80; // characters of Titles(1)
}

StatusPanels::StatusPanels(QMainWindow *mainWindow) : main(mainWindow), bar(mainWindow->statusBar())
{
    setObjectName(QStringLiteral("sbrStatus"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const char *tips[] = {"", "Title", "Current file", "No pending page or error", "NumLock key"};
    // Slot 0 of tips and panel stays unused so that the index is the panel number; the layout
    // counts from 0, so panel i is its item i - 1.
    for (int i = 1; i <= 4; ++i) {
        panel[i] = new QLabel;
        panel[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel[i]->setToolTip(QString::fromLatin1(tips[i]));
        panel[i]->setObjectName(QStringLiteral("sbrPanel%1").arg(i));
        panel[i]->setWhatsThis(Help::PopupText(2070 + i));
        layout->addWidget(panel[i]);
    }
    panel[2]->setMinimumWidth(20);
    panel[2]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A fixed width keeps these two panels from shifting the others when their text or icon
    // changes.
    for (int i : {3, 4}) {
        panel[i]->setAlignment(Qt::AlignCenter);
        panel[i]->setFixedWidth(panel[i]->fontMetrics().horizontalAdvance(QStringLiteral("NUMM")) + 12);
    }
    layout->setStretch(1, 1);
    bar->addWidget(this, 1);
    bar->setSizeGripEnabled(true);
    tmrTipOff = new QTimer(this);
    tmrTipOff->setSingleShot(true);
    tmrTipOff->setInterval(8000);
    connect(tmrTipOff, &QTimer::timeout, this, [this] { HideStatusTip(); });
    // Application-wide: the NumLock state comes with every key event, wherever the focus is.
    qApp->installEventFilter(this);
    // Needs the labels and the layout built above, as it sets the text, stretch and minimum width
    // of panel 1.
    SetTitle();
}

StatusPanels::~StatusPanels()
{
    // qApp is null when the application object has already gone.
    if (qApp) qApp->removeEventFilter(this);
}

QString StatusPanels::PanelText(int i) const
{
    return panel.at(i)->text();
}
QString StatusPanels::PanelToolTip(int i) const
{
    return panel.at(i)->toolTip();
}
QString StatusPanels::StatusToolTip() const
{
    return bar->toolTip();
}
bool StatusPanels::TipTimerActive() const
{
    return tmrTipOff->isActive();
}

Qt::Alignment StatusPanels::FileAlignment() const
{
    static const Qt::Alignment align[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    return align[fileAlign];
}

// A title longer than one character per 200 twips of window width makes panel 1 share the free
// space with panel 2; a shorter one gives it no stretch. At 15 twips per pixel, a window 600
// pixels wide has 9000 twips: titles over 45 characters stretch, and the minimum width is 2000
// twips, or 133 pixels.
void StatusPanels::SetTitle()
{
    const QString title = DS().Titles(1);
    panel[1]->setText(title + QStringLiteral("  "));
    const double tx = Grid::twipsPerPixelX();
    const double w = main->width() * tx; // twips
    titleSprings = title.size() > w / 200;
    titleMinTwips = w <= 8000 ? 1000 : 2000;
    static_cast<QHBoxLayout *>(layout())->setStretch(0, titleSprings ? 1 : 0);
    panel[1]->setMinimumWidth(static_cast<int>(titleMinTwips / tx + 0.5));
}

void StatusPanels::ShowFileName()
{
    panel[2]->setText(DS().DataFileName);
}

// Errors also set NeedCalc, so this is more than a display update. The tooltip is set before the
// early return below because its text can change while the icon stays the same, for example when
// an IMFP error replaces an element error.
void StatusPanels::UpdateErrorStatus()
{
    DataSet &d = DS();
    const bool errors = d.ElemErrors || d.IMFPErrors || d.TransErrors;
    const QString s = ErrorStatusText(d.ElemErrors, d.IMFPErrors, d.TransErrors, WinState().ui.PrintJobOpen);
    panel[3]->setToolTip(s);
    if (errors) {
        errorIcon = WinState().ui.PrintJobOpen ? 110 : 109;
        d.NeedCalc = true;
    } else {
        errorIcon = WinState().ui.PrintJobOpen ? 108 : 0;
        if (!errorIcon) panel[3]->setToolTip(QStringLiteral("No error or pending page"));
    }
    // Called after every calculation: the panel, and with it the status bar, repaints only when its icon changes.
    if (shownIcon == errorIcon) return;
    panel[3]->setText(QString());
    panel[3]->setPixmap(errorIcon ? StatusIcon(errorIcon).pixmap(16, 16) : QPixmap());
    // Remembering the icon only after drawing it keeps the comparison above true to what the panel
    // shows.
    shownIcon = errorIcon;
}

// While a cell edit is open: no picture, the text "Edit".
void StatusPanels::ShowEditPanel(bool editing)
{
    if (!editing) {
        UpdateErrorStatus();
        return;
    }
    panel[3]->setPixmap(QPixmap());
    panel[3]->setToolTip(QStringLiteral("Cell edit mode"));
    panel[3]->setText(QStringLiteral("Edit"));
    // No icon has the value -1, so the next UpdateErrorStatus is sure to replace the text, even if
    // the error state did not change during the edit.
    shownIcon = -1;
}

// Each round offers the last answer again, with a note of how much to cut: 85 characters ask for
// at least 5 to be removed. Cancelling gives an empty answer, which ends the loop and leaves the
// old title in place, as does an answer of blanks only. The length is tested before trimming, so
// outer blanks count towards the limit.
void StatusPanels::EditTitle(const QString &prompt)
{
    QString extra;
    QString answer = DS().Titles(1);
    do {
        // Near the title panel: 20 pixels right of the window's left, 115 pixels above its bottom.
        if (auto *qt = dynamic_cast<QtServices *>(&Svc()))
            qt->nextInputPos = main->pos() + QPoint(20, main->height() - 115);
        answer = Svc().askText(prompt + extra, ProgramTitle, answer).value_or(QString());
        extra = QStringLiteral("\r\n\r\n") +
                TooLongMsg(QStringLiteral("Title"), answer.size() - TitleMax, QStringLiteral(" "));
    } while (answer.size() > TitleMax);
    if (!answer.trimmed().isEmpty()) {
        DS().Titles(1) = answer.trimmed();
        DataChanged(ChTitle);
    }
}

// The status bar's own tooltip (the separators) is shown at once and wins over the panels' tooltips while it
// lives: under a panel's own tooltip the user would never see it.
void StatusPanels::ShowStatusTip(QWidget *over, const QPoint &globalPos)
{
    QToolTip::showText(globalPos, bar->toolTip(), over, QRect(), tmrTipOff->remainingTime());
}

void StatusPanels::HideStatusTip()
{
    // The text is compared so that another widget's tooltip is left alone; this has to happen
    // before the bar's tooltip is cleared.
    if (QToolTip::isVisible() && QToolTip::text() == bar->toolTip()) QToolTip::hideText();
    bar->setToolTip(QString());
}

void StatusPanels::Stop()
{
    tmrTipOff->stop();
}

void StatusPanels::PanelClick(int)
{
    HideStatusTip();
    tmrTipOff->stop();
    UpdateErrorStatus();
}

void StatusPanels::PanelDblClick(int i)
{
    switch (i) {
    case 1:
        EditTitle(QStringLiteral("Change or edit title of calculation."));
        SetTitle();
        break;
    case 2: {
        // Steps through left, middle and right and back to left; the value is also the index into
        // the table in FileAlignment, so it must stay within 0..2.
        fileAlign = (fileAlign + 1) % 3;
        panel[2]->setAlignment(FileAlignment() | Qt::AlignVCenter);
        break;
    }
    case 3:
        UpperWindows().endPrintJob();
        break;
    case 4:
        // The separators are read anew, so the tip shows the current settings.
        InitLocaleSeps();
        bar->setToolTip(QStringLiteral(" Decimal symbol: ") + SepName(DecSep) + QStringLiteral(",  List separator: ") +
                        SepName(ListSep) + QStringLiteral(" "));
        QCoreApplication::processEvents();
        // Started before the tip is shown, because ShowStatusTip takes the display time from the
        // timer's remaining time.
        tmrTipOff->start(8000);
        ShowStatusTip(panel[4], panel[4]->mapToGlobal(panel[4]->rect().bottomLeft()));
        break;
    default:
        break;
    }
}

// Sees the events of the whole application, so it returns false for keys and clicks to let them
// reach their widgets. Only a tooltip request that the separator tip answers is swallowed.
bool StatusPanels::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
        // X11 reports NumLock as modifier bit Mod2 in the native state of every key event.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            const auto *k = static_cast<QKeyEvent *>(event);
            panel[4]->setText((k->nativeModifiers() & 0x10) ? QStringLiteral("NUM") : QString());
        }
        return false;
    }
    if (t == QEvent::ToolTip && !bar->toolTip().isEmpty() &&
        (watched == bar || std::find(panel.begin() + 1, panel.end(), watched) != panel.end())) {
        ShowStatusTip(static_cast<QWidget *>(watched), static_cast<QHelpEvent *>(event)->globalPos());
        return true;
    }
    // Qt sends a press before the double click, so PanelClick runs first and clears an old
    // separator tip; the double click on panel 4 then puts up a new one.
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
        for (int i = 1; i <= 4; ++i) {
            if (watched != panel[i]) continue;
            if (t == QEvent::MouseButtonPress)
                PanelClick(i);
            else
                PanelDblClick(i);
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::ShowEditPanel(bool editing)
{
    if (mdiMain *main = mdiMain::Main()) main->statusPanels()->ShowEditPanel(editing);
}

void MainWindow::ShowTitle()
{
    if (mdiMain *main = mdiMain::Main()) main->statusPanels()->SetTitle();
}

void MainWindow::ShowFileName()
{
    if (mdiMain *main = mdiMain::Main()) main->statusPanels()->ShowFileName();
}
