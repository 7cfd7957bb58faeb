#include "ui/CellEdit.h"

#include "data/DataSet.h"
#include "data/Lists.h"
#include "data/SystemProc.h"
#include "platform/core/Locale.h"
#include "platform/core/Services.h"
#include "platform/core/TypedNumber.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/UndoStack.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {
// Keys are about to change the current cell of w to after: a new mark keeps what the cell holds now.
void MarkTyped(GridForm *w, const QString &after)
{
    if (!w || WinState().ui.EditKind != 0) return; // the keys go to the floating editor
    const Grid *g = w->grdEntry;
    TypedCell &t = WinState().ui.Typed;
    const int r = g->Row(), c = g->Col();
    if (t.window != w || t.row != r || t.col != c || g->Text() != t.after) {
        t.window = w;
        t.row = r;
        t.col = c;
        t.before = g->Text();
        t.beforeHasValue = g->CellValue(r, c, t.beforeValue);
    }
    t.after = after;
}
} // namespace

void ClearGrid(GridForm *w, bool saveUndo)
{
    Grid *g = w->grdEntry;
    if (g->Rows() <= g->FixedRows() || g->Cols() <= g->FixedCols()) return;
    if (!saveUndo) {
        // A reload empties the table before filling it: the current cell and the selection stay where the user
        // put them.
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            for (int c = g->FixedCols(); c < g->Cols(); ++c)
                g->setTextMatrix(r, c, QString());
        return;
    }
    g->setCurrentCell(g->FixedRows(), g->FixedCols());
    g->setRowSel(g->Rows() - 1);
    g->setColSel(g->Cols() - 1);
    PushUndo(UndoActClearTable, w);
    g->setFillStyle(Grid::FillRepeat);
    g->setText(QString());
    g->setFillStyle(Grid::FillSingle);
    g->setRowSel(g->Row());
    g->setColSel(g->Col());
}

void GridKeyDown(GridForm *w, int &keyCode, int, int direction)
{
    Grid *g = w->grdEntry;
    const bool header = g->Col() < g->FixedCols() || g->Row() < g->FixedRows();
    switch (keyCode) {
    case Grid::KeyDelete:
        if (header) return; // row numbers and headers are not data
        if (w->WindowId != IdSimul) PushUndo(UndoActDeleteCell, w);
        g->setText(QString());
        WinState().ui.Typed.window = nullptr; // what follows is typed into an empty cell
        GridEdited(w);
        return;
    case Grid::KeyBack: {
        if (header) return;
        const QString t = g->Text();
        MarkTyped(w, t.left(t.size() - 1));
        if (!t.isEmpty()) g->setText(t.left(t.size() - 1));
        GridEdited(w);
        return;
    }
    case Grid::KeyReturn:
    case Grid::KeyTab:
        break;
    default:
        return;
    }
    const int lastRow = g->Rows() - 1, lastCol = g->Cols() - 1;
    if (direction == 1) {
        if (g->Col() != lastCol) {
            g->setCol(g->Col() + 1);
            keyCode = Grid::KeyRight;
        } else {
            g->setCurrentCell(g->Row() != lastRow ? g->Row() + 1 : g->Row(), 1);
            keyCode = Grid::KeySpace;
        }
    } else if (direction == 2) {
        if (g->Row() != lastRow) {
            g->setRow(g->Row() + 1);
            keyCode = Grid::KeyDown;
        } else {
            const int first = g->FixedRows() == 0 ? 0 : 1;
            g->setCurrentCell(first, g->Col() != lastCol ? g->Col() + 1 : g->Col());
            keyCode = Grid::KeySpace;
        }
    }
}

QString FilterKey(int &keyAscii, bool numeric)
{
    QString add = TypedKeyText(keyAscii, numeric);
    if (!add.isEmpty()) {
        GridEdited(nullptr);
        if (auto *w = qobject_cast<GridForm *>(ActiveChild())) {
            // The caller appends it as AppendTyped does: a blank cell is replaced.
            const QString now = w->grdEntry->Text();
            MarkTyped(w, (now.trimmed().isEmpty() ? QString() : now) + add);
        }
    }
    return add;
}

void MatClassKey(int &keyAscii, const QString &current, QString &result)
{
    const QString list = ResStr(ResMaterialClasses);
    switch (keyAscii) {
    case ' ':
        result = NextListItem(current, list);
        break;
    case 'E':
    case 'e':
        result = QStringLiteral("Element");
        break;
    case 'I':
    case 'i':
        result = QStringLiteral("Inorganic");
        break;
    case 'P':
    case 'p':
        result = QStringLiteral("Polymer");
        break;
    default:
        Svc().beep();
        break;
    }
}

void GridCellFromMouse(GridForm *w)
{
    Grid *g = w->grdEntry;
    const int r = std::max(g->MouseRow(), g->FixedRows());
    const int c = std::max(g->MouseCol(), g->FixedCols());
    // The focus of a window that was not active can arrive after the click that gave it: the click has put
    // the current cell there already, and its selection (a whole row from a row header) stays.
    if (g->Row() == r && g->Col() == c) return;
    g->setCurrentCell(r, c);
}

void BeginCellEdit(GridForm *w, int kind)
{
    if (WinState().ui.EditRow != 0 || WinState().ui.EditCol != 0) return;
    Grid *g = w->grdEntry;
    if (g->MouseRow() < 0 || g->MouseCol() < 0) return;
    WinState().ui.EditKind = static_cast<int16_t>(kind);
    WinState().ui.EditRow = static_cast<int16_t>(g->MouseRow());
    WinState().ui.EditCol = static_cast<int16_t>(g->MouseCol());
    WinState().ui.EditWindow = w;
    const QRect cell = g->cellRect(g->Row(), g->Col());
    w->txtEdit->setGeometry(cell.translated(g->pos()));
    w->txtEdit->setText(g->TextMatrix(WinState().ui.EditRow, WinState().ui.EditCol));
    // A text wider than the cell shows from its start: its end alone could read as another number.
    w->txtEdit->setCursorPosition(0);
    w->txtEdit->show();
    w->txtEdit->raise();
    w->txtEdit->setFocus();
    MainWindow::ShowEditPanel(true);
}

namespace {
// Ends the edit of window w. byCommand: a command that reads the grids back ends it, so the text is stored
// whatever command runs or window is active; a text the cell cannot take is then dropped with its message, unless
// keepRefused. False when such a text stays in the open editor for a correction.
bool FinishCellEdit(GridForm *w, bool byCommand, bool keepRefused)
{
    Grid *g = w->grdEntry;
    QString text = w->txtEdit->text();
    const bool changed = text.trimmed() != g->TextMatrix(WinState().ui.EditRow, WinState().ui.EditCol).trimmed();
    if (changed) {
        RangeRefusal refusal;
        if (WinState().ui.EditKind == 2) {
            bool bad = false, beyond = false;
            const QString typed = text;
            text = EvalCellText(text, bad, &beyond);
            StoredNumber kind = w->NumberCell(WinState().ui.EditRow, WinState().ui.EditCol);
            if (kind == StoredNumber::None) kind = StoredNumber::Single; // a numeric label, kept as typed
            if (beyond || (!bad && BeyondStoredRange(text, kind)))
                refusal.add(typed, kind);
            else if (bad)
                refusal.addNoNumber(typed);
            const float v = ValSng(text, bad);
            if (bad && refusal.empty()) refusal.addNoNumber(typed);
            // The value as typed: a text that reads back as the same single.
            if (refusal.empty()) text = GeneralSingle(v);
        }
        if (!byCommand && (WinState().ui.MenuBusy || ActiveChild() != w)) {
            Svc().beep(); // the edit ended while a command ran or another window was active: dropped
        } else if (!refusal.empty() && byCommand && !keepRefused) {
            refusal.show(RangeRefusal::Cells::AsTheyWere); // the command goes on without it
        } else if (!refusal.empty()) {
            w->txtEdit->setFocus();
            if (!WinState().ui.RefusalTold) {
                // Told once the focus has settled in the editor: a box opened while it moves would hand it back
                // to where the click went, and the correction would be typed there.
                WinState().ui.RefusalTold = true;
                QTimer::singleShot(0, w->txtEdit, [refusal, editor = w->txtEdit] {
                    refusal.show(RangeRefusal::Cells::Unchanged);
                    WinState().ui.RefusalTold = false;
                    if (editor->isVisible()) editor->setFocus();
                });
            }
            return false;
        } else {
            g->setCurrentCell(WinState().ui.EditRow, WinState().ui.EditCol);
            PushUndo(UndoActEditCell, w);
            g->setText(text);
            CommitGrid(w); // the edit is whole: the data set and the other windows take it now
        }
    }
    ClearEditStatus(); // over before the editor lets the focus go: its focus loss ends nothing
    // Hidden while it holds its window's focus (a command ended the edit, a box told a refusal), the editor would
    // hand the keyboard along the focus chain into another window's table, and so would the main window coming
    // back active after the box. The table takes it back on the cell the user was in, wherever the pointer went.
    if (w->txtEdit->window()->focusWidget() == w->txtEdit) {
        g->setMouseCell(g->Row(), g->Col());
        g->setFocus();
    }
    w->txtEdit->hide();
    return true;
}
} // namespace

void EndCellEdit(GridForm *w)
{
    FinishCellEdit(w, false, false);
}

void CancelCellEdit(GridForm *w)
{
    // Nothing is written and no undo step recorded: the cell keeps its text. The edit is over before the editor
    // hides, so that its focus loss ends nothing.
    ClearEditStatus();
    w->txtEdit->hide();
    w->grdEntry->setFocus();
}

bool CommitOpenEdit(bool keepRefused)
{
    if (WinState().ui.EditKind == 0) return true;
    GridForm *w = WinState().ui.EditWindow;
    if (!w) {
        ClearEditStatus();
        return true;
    }
    return FinishCellEdit(w, true, keepRefused);
}

GridForm *OpenEditWindow()
{
    return WinState().ui.EditKind != 0 ? WinState().ui.EditWindow.data() : nullptr;
}

void ClearEditStatus()
{
    WinState().ui.EditWindow = nullptr;
    WinState().ui.RefusalTold = false;
    WinState().ui.EditRow = WinState().ui.EditCol = WinState().ui.EditKind = 0;
    MainWindow::ShowEditPanel(false);
    Svc().refreshStatus();
}

void CommitCellCalc(GridForm *w, const std::array<int, 5> &range)
{
    Grid *g = w->grdEntry;
    const int c = g->Col(), r = g->Row();
    if (c < range[1] || c > range[2] || r < range[3] || r > range[4]) return;
    bool err = false, beyond = false;
    const QString before = g->Text();
    const QString after = EvalCellText(before, err, &beyond);
    TypedCell &mark = WinState().ui.Typed;
    const bool typed = mark.window == w && mark.row == r && mark.col == c && mark.after == before;
    const TypedCell kept = mark;
    if (typed) mark.window = nullptr;
    // A number its stored value cannot hold, or a text typed that is no number, would be stored as another value
    // (0 for the text): refused, and told why. Typed keys are taken back, the cell as it was before them; another
    // text (a paste's) is emptied.
    if (const StoredNumber kind = w->NumberCell(r, c); kind != StoredNumber::None) {
        RangeRefusal refusal;
        if (beyond || (!err && BeyondStoredRange(after, kind)))
            refusal.add(before, kind, w->EmptiedShows(r, c));
        else if (err && typed)
            refusal.addNoNumber(before, w->EmptiedShows(r, c));
        if (!refusal.empty()) {
            if (typed && kept.beforeHasValue)
                g->setTextMatrixValue(r, c, kept.before, kept.beforeValue);
            else
                g->setText(typed ? kept.before : QString());
            GridEdited(w);
            refusal.show(typed ? RangeRefusal::Cells::AsTheyWere : RangeRefusal::Cells::Emptied);
            return;
        }
    }
    if (after != before) {
        PushUndo(UndoActCalculation, w);
        g->setText(after);
        GridEdited(w);
    }
}

bool RefusePastedCells(GridForm *w)
{
    Grid *g = w->grdEntry;
    RangeRefusal refusal;
    for (int r = std::min(g->Row(), g->RowSel()); r <= std::max(g->Row(), g->RowSel()); ++r)
        for (int c = std::min(g->Col(), g->ColSel()); c <= std::max(g->Col(), g->ColSel()); ++c) {
            const StoredNumber kind = w->NumberCell(r, c);
            const QString t = g->TextMatrix(r, c);
            if (kind == StoredNumber::None || t.trimmed().isEmpty()) continue;
            // A number cell takes what typing takes: a number, or one operation worked out.
            bool bad = false, beyond = false;
            const QString value = ReadsAsNumber(t) ? t : EvalCellText(t, bad, &beyond, false);
            const bool ranged = beyond || (!bad && BeyondStoredRange(value, kind));
            if (ranged)
                refusal.add(t, kind, w->EmptiedShows(r, c));
            else if (bad)
                refusal.addNoNumber(t, w->EmptiedShows(r, c));
            if (ranged || bad)
                g->setTextMatrix(r, c, QString());
            else if (value != t)
                g->setTextMatrix(r, c, value);
        }
    if (refusal.empty()) return false;
    refusal.show(true);
    return true;
}
