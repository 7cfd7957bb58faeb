#include "dialogs/frmApplCorr.h"

#include "data/DataSet.h"
#include "engine/ApplCorr.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/core/Services.h"
#include "ui/MainIds.h"
#include "ui/WindowState.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <cmath>

namespace {
constexpr int HelpApplCorr = 4100;
constexpr int VisibleRows = 11, VisibleCols = 11;

} // namespace

frmApplCorr::frmApplCorr(int kind, QWidget *parent) : ToolDialog(IdApplCorr, HelpApplCorr, parent), ApplCorrKind(kind)
{
    grdEntry = new Grid(this);
    grdEntry->setWhatsThis(QStringLiteral(
        "The correction values of the last calculation. Select cells and click the right mouse button to copy them."));
    mnuCopy = new QMenu(QStringLiteral("Copy"), this);
    connect(mnuCopy->addAction(QStringLiteral("Copy")), &QAction::triggered, this, [this] { mnuCopyItem_Click(); });
    CloseOnEscape(grdEntry);
    // The right button opens the Copy pop-up; the dialog's own What's This menu must not replace it.
    grdEntry->setContextMenuPolicy(Qt::PreventContextMenu);
    connect(grdEntry, &Grid::mouseDown, this, [this](int button, int, int, int) { grdEntry_MouseDown(button); });
}

frmApplCorr::~frmApplCorr() = default;

void frmApplCorr::Form_Load()
{
    // Factors of lines changed since the last calculation would be stale: bring them up to date first.
    ShowNotices(UpdateAppliedCorrections());
    const ApplCorrTable t = BuildApplCorrTable(ApplCorrKind);
    setWindowTitle(t.caption);
    if (!t.valid) {
        Svc().beep();
        grdEntry->setRows(0);
        grdEntry->setCols(0);
        return;
    }
    Grid *g = grdEntry;
    g->setRows(t.rows);
    g->setCols(t.cols);
    g->setFixedRows(1);
    g->setFixedCols(1);
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.cols; ++c)
            g->setTextMatrix(r, c, t.cell(r, c));
    for (int c = 1; c < t.cols; ++c) {
        g->setFixedAlignment(c, Grid::CenterCenter);
        g->setColAlignment(c, Grid::RightCenter);
        g->setColWidth(c, 800);
    }
    if (ApplCorrKind <= CorrTrans) {
        g->setColAlignment(1, Grid::LeftCenter);
        g->setColWidth(2, 1400);
        g->setColWidth(3, 1400);
    }
    g->setColAlignment(0, Grid::CenterCenter);
    g->setColWidth(0, 400);
    g->setCurrentCell(1, 1);

    // Sized to show at most 11 rows and 11 columns; scroll bars for the rest.
    const int cols = std::min(VisibleCols, t.cols), rows = std::min(VisibleRows, t.rows);
    int w = 0, h = 0;
    for (int c = 0; c < cols; ++c)
        w += g->ColWidth(c);
    for (int r = 0; r < rows; ++r)
        h += g->RowHeight(r);
    int wPx = TwipsToPixelsX(w) + 2 * g->frameWidth(), hPx = TwipsToPixelsY(h) + 2 * g->frameWidth();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (cols < t.cols) hPx += bar;
    if (rows < t.rows) wPx += bar;
    // Never narrower than its caption with the title bar's buttons on both sides: with few lines the columns
    // alone would leave the caption cut ("Applie...ngular").
    QFont bold = font();
    bold.setBold(true);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    wPx = std::max(wPx, QFontMetrics(bold).horizontalAdvance(t.caption) + 6 * titleBar);
    resize(wPx, hPx);
}

void frmApplCorr::showEvent(QShowEvent *e)
{
    ToolDialog::showEvent(e);
    // Shown without a kind: nothing to show, the window closes at once.
    if (ApplCorrKind == CorrNone) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    PlaceAt(WinState().main.ApplWinTop, WinState().main.ApplWinLeft);
}

void frmApplCorr::resizeEvent(QResizeEvent *e)
{
    ToolDialog::resizeEvent(e);
    grdEntry->setGeometry(0, 0, width(), height());
    grdEntry->setScrollBars(Grid::ScrollBoth);
}

void frmApplCorr::done(int r)
{
    if (!unloaded_) {
        unloaded_ = true;
        ApplCorrKind = CorrNone;
        StorePosition(WinState().main.ApplWinTop, WinState().main.ApplWinLeft);
    }
    ToolDialog::done(r);
}

void frmApplCorr::grdEntry_MouseDown(int button)
{
    if (button != Grid::RightButton) return;
    if (grdEntry->MouseRow() < 1 || grdEntry->MouseCol() < 1) return;
    mnuCopy->popup(QCursor::pos());
}

void frmApplCorr::mnuCopyItem_Click()
{
    QClipboard *clip = QApplication::clipboard();
    clip->clear();
    QString text = grdEntry->Clip();
    text.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
    clip->setText(text);
}

void ShowApplCorr(int kind)
{
    frmApplCorr f(kind);
    f.Form_Load();
    f.exec();
}
