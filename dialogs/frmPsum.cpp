/*
 * Shows the prompts and values from ParamSummaryText as two text columns in an MDI child window
 * sized to fit them. ShowPsumWindow puts the form into its subwindow and then calls Form_Load,
 * which measures the frame, fills the columns and docks the window. That order matters because the
 * form reaches its frame through parentWidget(). Closing clears PsumOn and the entry in the window
 * registry, through which PsumWindow finds the form.
 */
#include "dialogs/frmPsum.h"

#include "data/DataSet.h"
#include "dialogs/frmParam.h"
#include "engine/ParamSummary.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <cmath>

namespace {
QString Shown(const QString &crlfText)
{
    QString t = crlfText;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

frmPsum::frmPsum(QWidget *parent) : QWidget(parent)
{
    Windows::Opened(IdPsum, this);
    setWindowTitle(QStringLiteral("Parameter Summary"));
    lblPrompt = new QLabel(this);
    lblText = new QLabel(this);
    for (QLabel *l : {lblPrompt, lblText}) {
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // An etched separator: a shadow line with a highlight line one pixel below it.
    for (int i = 0; i < 2; ++i) {
        linPM[i] = new QFrame(this);
        linPM[i]->setFrameShape(QFrame::NoFrame);
        // With NoFrame the widget draws nothing itself, so the filled background is the visible
        // line.
        linPM[i]->setAutoFillBackground(true);
        QPalette p = linPM[i]->palette();
        p.setColor(QPalette::Window, palette().color(i == 0 ? QPalette::Dark : QPalette::Light));
        linPM[i]->setPalette(p);
    }
    cmdParams = new QPushButton(QStringLiteral("Parameters..."), this);
    connect(cmdParams, &QPushButton::clicked, this, [] { Windows::Open(IdParam); });
}

frmPsum::~frmPsum()
{
    // Covers destruction without a close event; after an ordinary close this is the second call.
    Windows::Closed(this);
}

// Unloading by any route (its own close box, a new data set, the option switched off) ends the wish to see it.
void frmPsum::closeEvent(QCloseEvent *event)
{
    WinState().ui.PsumOn = false;
    Windows::Closed(this);
    QWidget::closeEvent(event);
}

void frmPsum::Form_Load()
{
    // ShowParam reads FrameH, so it is measured first; it stays 0 without an MDI frame.
    if (auto *sw = qobject_cast<QMdiSubWindow *>(parentWidget())) FrameH = FrameExtra(sw).height();
    ShowParam();
    DockRight(this);
}

void frmPsum::ShowParam()
{
    const ParamSummary s = ParamSummaryText();
    ShowNotices(s.notices);
    lblPrompt->setText(Shown(s.prompts));
    lblText->setText(Shown(s.values));
    const QSize prompt = lblPrompt->sizeHint(), text = lblText->sizeHint();
    lblPrompt->setGeometry(TwipsToPixelsX(135), TwipsToPixelsY(135), prompt.width(), prompt.height());
    lblText->setGeometry(prompt.width() + TwipsToPixelsX(270), TwipsToPixelsY(135), text.width(), text.height());

    const QSize button = cmdParams->sizeHint();
    // The three gaps of 135 twips make 405. At 15 twips a pixel, columns 80 and 120 pixels wide
    // start at 9 and 98, end at 218 and give a width of 227.
    const int width = text.width() + prompt.width() + TwipsToPixelsX(405);
    // The prompt column alone sets the height, so the values must not run to more lines than the
    // prompts.
    const int lineY = prompt.height() + TwipsToPixelsY(270);
    const int height = lineY + TwipsToPixelsY(135) + button.height() + TwipsToPixelsY(135);
    for (int i = 0; i < 2; ++i)
        linPM[i]->setGeometry(TwipsToPixelsX(135), lineY + i, text.width() + prompt.width() + TwipsToPixelsX(135), 1);
    cmdParams->setGeometry(width - button.width() - TwipsToPixelsX(135), lineY + TwipsToPixelsY(135), button.width(),
                           button.height());
    setFixedSize(width, height);
    if (auto *sw = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        const QSize extra = FrameExtra(sw);
        // The frame's width is measured anew on each call, its height taken from the load if
        // known.
        sw->setFixedSize(width + extra.width(), height + (FrameH > 0 ? FrameH : extra.height()));
    }
}

void frmPsum::mouseDoubleClickEvent(QMouseEvent *event)
{
    ShowParam();
    DockRight(this);
    QWidget::mouseDoubleClickEvent(event);
}

frmPsum *PsumWindow()
{
    return qobject_cast<frmPsum *>(Windows::Find(IdPsum));
}

bool ShowPsumWindow(bool open)
{
    QMdiArea *area = ChildArea();
    frmPsum *existing = PsumWindow();
    if (!open) {
        // Closing the frame closes the form inside it too, so closeEvent runs, and
        // WA_DeleteOnClose then deletes both.
        if (existing && existing->parentWidget()) existing->parentWidget()->close();
        return false;
    }
    if (existing) return true;
    if (!area) return false;
    // The summary only informs: the data window the user works in stays the active one.
    QPointer<QMdiSubWindow> active = area->activeSubWindow();
    auto *f = new frmPsum;
    QMdiSubWindow *sw = area->addSubWindow(f, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                  Qt::WindowCloseButtonHint);
    sw->setAttribute(Qt::WA_DeleteOnClose);
    sw->setWindowIcon(QApplication::windowIcon());
    f->Form_Load();
    sw->show();
    // Showing the summary can activate it, which is why the active window was read before
    // addSubWindow. The QPointer turns null if that window is destroyed meanwhile.
    if (active && active != sw) area->setActiveSubWindow(active);
    return true;
}
