#include "ui/GridForm.h"

#include "data/DataSet.h"
#include "platform/Twips.h"
#include "ui/CellEdit.h"
#include "ui/GridFramework.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>

GridForm::GridForm(int windowId, const QString &caption) : WindowId(windowId)
{
    setWindowTitle(caption);
    Windows::Opened(windowId, this);
    grdEntry = new Grid(this);
    // Names and labels may arrive after a table was laid out (a simulated experiment, a layer renamed elsewhere).
    grdEntry->setColsFollowTexts(true);
    txtEdit = new QLineEdit(this);
    txtEdit->hide();
    txtEdit->installEventFilter(this);
    grdEntry->installEventFilter(this);
    grdEntry->viewport()->installEventFilter(this);

    connect(grdEntry, &Grid::gotFocus, this, [this] { grid_GotFocus(); });
    connect(grdEntry, &Grid::lostFocus, this, [this] { grid_LostFocus(); });
    connect(grdEntry, &Grid::keyDown, this, [this](int &k, int s) { grid_KeyDown(k, s); });
    connect(grdEntry, &Grid::keyPress, this, [this](int &k) { grid_KeyPress(k); });
    // A cell left is a cell committed: what was typed into it reaches the data set, and every window, now.
    connect(grdEntry, &Grid::leaveCell, this, [this] {
        if (Reloading) return;
        grid_LeaveCell();
        if (Edited) StoreGrid();
    });
    connect(grdEntry, &Grid::colWidened, this, &GridForm::FollowWiderGrid);
    connect(grdEntry, &Grid::click, this, [this] { grid_Click(); });
    connect(grdEntry, &Grid::dblClick, this, [this] { grid_DblClick(); });
    connect(grdEntry, &Grid::mouseDown, this, [this](int b, int s, int x, int y) { grid_MouseDown(b, s, x, y); });
    connect(grdEntry, &Grid::dragDrop, this, [this](Grid *src, int x, int y) { grid_DragDrop(src, x, y); });
}

GridForm::~GridForm() = default;

QMdiSubWindow *GridForm::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

bool GridForm::minimized() const
{
    const QMdiSubWindow *sw = subWindow();
    return sw ? sw->isMinimized() : isMinimized();
}

void GridForm::fillClientArea(int topOffsetPx)
{
    grdEntry->setGeometry(0, topOffsetPx, width(), std::max(0, height() - topOffsetPx));
    grdEntry->setScrollBars(Grid::ScrollBoth);
}

StoredNumber GridForm::NumberCell(int row, int col) const
{
    const bool entry = col >= EntryRange[1] && col <= EntryRange[2] && row >= EntryRange[3] && row <= EntryRange[4];
    return entry && EntryRange[2] > 0 ? StoredNumber::Single : StoredNumber::None;
}

void GridForm::grid_GotFocus()
{
    // The main window coming back active gives the table the keyboard it had, on its current cell: no click
    // chose another, wherever the pointer went meanwhile.
    if (gridFocusReason_ == Qt::ActiveWindowFocusReason) return;
    GridCellFromMouse(this);
}

void GridForm::txtEdit_KeyPress(int &keyAscii)
{
    FilterKey(keyAscii, WinState().ui.EditKind == 2);
}

void GridForm::txtEdit_LostFocus()
{
    EndCellEdit(this);
}

bool GridForm::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == grdEntry && e->type() == QEvent::FocusIn) gridFocusReason_ = static_cast<QFocusEvent *>(e)->reason();
    if (watched == grdEntry->viewport() &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) &&
        !ActivateBeforeInput(this))
        return true; // the open edit of another window was refused: it keeps the focus
    if (watched == txtEdit) {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                grdEntry->setFocus(); // ends the edit through the editor's focus loss
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                CancelCellEdit(this);
                return true;
            }
            if (!k->text().isEmpty() && k->text().at(0).unicode() >= 32) {
                int ascii = k->text().at(0).unicode();
                txtEdit_KeyPress(ascii);
                if (ascii == 0) return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(e)->reason();
            // Opening a menu or switching to another program is no end of the edit.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && txtEdit->isVisible() &&
                WinState().ui.EditKind != 0)
                txtEdit_LostFocus();
        }
    }
    return QWidget::eventFilter(watched, e);
}

bool GridForm::UnloadByCode()
{
    closingByCode_ = true;
    QWidget *target = subWindow() ? static_cast<QWidget *>(subWindow()) : this;
    const bool closed = target->close();
    closingByCode_ = false;
    return closed;
}

void GridForm::closeEvent(QCloseEvent *e)
{
    if (unloaded_) {
        e->accept();
        return;
    }
    if (!Form_QueryUnload(closingByCode_ ? 0 : 1)) {
        e->ignore();
        return;
    }
    unloaded_ = true;
    Form_Unload();
    Windows::Closed(this); // gone from the open windows before its frame is deleted
    e->accept();
}

void GridForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
    ReloadWhenRestored();
}

void GridForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    ReloadWhenRestored();
}

void GridForm::ReloadWhenRestored()
{
    // Restored after the data set changed under it: its Activate may have run while it was still minimized,
    // so the reload comes once the restore has settled, before any key can reach the old grid.
    if (Stale)
        QTimer::singleShot(0, this, [this] {
            if (!Stale || minimized()) return;
            JustLoaded = false;
            Form_Activate();
            Stale = false;
        });
}

void GridForm::FollowWiderGrid()
{
    // A window fitted to its whole table grows with a widened column, as far as the area allows, and scrolls
    // beyond; one the user sized, or one that scrolls already, keeps its size.
    Grid *g = grdEntry;
    QMdiSubWindow *sw = subWindow();
    if (userSized_ || (g->ScrollBars() & Grid::ScrollHorizontal) || (sw && (sw->isMaximized() || sw->isMinimized())))
        return;
    double twips = 0;
    for (int c = 0; c < g->Cols(); ++c)
        twips += g->ColWidth(c);
    int more = TwipsToPixelsX(twips + 2 * g->frameWidth() * TwipsPerPixelX()) - g->width();
    if (g->ScrollBars() & Grid::ScrollVertical) more += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (more <= 0) return;
    if (sw && sw->parentWidget()) {
        const int room = sw->parentWidget()->width() - sw->geometry().right() - 1;
        if (more > room) {
            more = std::max(room, 0);
            g->setScrollBars(static_cast<Grid::ScrollBarsMode>(g->ScrollBars() | Grid::ScrollHorizontal));
        }
    }
    QScopedValueRollback skip(WinState().framework.SkipResize, true);
    g->resize(g->width() + more, g->height());
    resize(width() + more, height());
    if (sw) sw->resize(sw->width() + more, sw->height());
}

void GridForm::RowDragOrPopup(int button)
{
    if (button != Grid::RightButton || ActiveChild() != this) return;
    Grid *g = grdEntry;
    if (g->MouseCol() == 0 && g->MouseRow() >= 1) {
        g->setCurrentCell(g->MouseRow(), 0);
        DragRow = g->MouseRow();
        g->beginDrag();
    } else if (g->MouseRow() >= 1 && g->MouseCol() >= 1) {
        WinState().ui.PopupNoEdit = false;
        MainWindow::ShowGridPopup();
    }
}

void GridForm::DropDraggedRow(Grid *source, const std::function<void(int from, int to)> &move)
{
    if (source != grdEntry) return;
    DropRow = grdEntry->MouseRow();
    if (move) move(DragRow, DropRow);
    grdEntry->setCol(1);
}

bool GridForm::ResizeBegins()
{
    if (wasMinimized_) {
        wasMinimized_ = false;
        WinState().framework.SkipResize = true;
    }
    if (minimized()) {
        wasMinimized_ = true;
        return false;
    }
    return true;
}

void GridForm::ResizeEnds(int topOffsetPx)
{
    if (userSized_ || !WinState().framework.SkipResize) {
        fillClientArea(topOffsetPx);
        userSized_ = true;
    }
    WinState().framework.SkipResize = false;
}
