#include "ui/EditCommands.h"

#include "data/DataSet.h"
#include "engine/HomogenMod.h"
#include "platform/Grid.h"
#include "platform/core/Locale.h"
#include "platform/core/Services.h"
#include "ui/CellEdit.h"
#include "ui/GridFill.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/RowManipulation.h"
#include "ui/UndoStack.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/frmElements.h"
#include "ui/frmIMFPs.h"
#include "ui/frmIntensity.h"
#include "ui/mdiMain.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopedValueRollback>
#include <algorithm>

namespace {
const QChar CR = QLatin1Char('\r');
const QChar LF = QLatin1Char('\n');
const QChar Tab = QLatin1Char('\t');
const QChar Blank = QLatin1Char(' ');
const QChar VTab = QChar(11); // a word processor's line break inside one paragraph
const QString CRLF = QStringLiteral("\r\n");

// Blanks only: tabs and line ends are separators here and must survive.
QString TrimBlanks(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a) == Blank)
        ++a;
    while (b > a && s.at(b - 1) == Blank)
        --b;
    return s.mid(a, b - a);
}

bool ClipboardHasText()
{
    const QMimeData *m = QGuiApplication::clipboard()->mimeData();
    return m && m->hasText();
}

void PutClipboard(const QString &text)
{
    QClipboard *c = QGuiApplication::clipboard();
    c->clear();
    c->setText(text);
}

int16_t PasteModeNow()
{
    const Qt::KeyboardModifiers k = QGuiApplication::keyboardModifiers();
    if (k & Qt::ControlModifier) return PasteCtrl;
    if (k & Qt::ShiftModifier) return PasteShift;
    return PastePlain;
}

void CloseWindow(int id)
{
    Windows::Close(id);
}

// The table windows that take pasted and cleared tables.
bool TableWindow(int id)
{
    return id == IdElements || id == IdIntensity || id == IdIMFPs || id == IdModIMFPs || id == IdModelRes ||
           id == IdModel;
}

// Copy Table starts with the column headers, and in the model tables with the row names in front: pasted back, the
// rows that equal the header rows above the data area are no data. When they match from the column left of the
// data area, the first cell of every row is a row name and goes as well.
QString WithoutHeaders(const Grid *g, const QString &text, int row0, int col0)
{
    QStringList lines = text.split(CR);
    auto isHeader = [g, &lines](int headerRow, int firstCol) {
        if (lines.isEmpty() || firstCol < 0) return false;
        const QStringList cells = lines.first().split(Tab);
        if (firstCol + cells.size() > g->Cols()) return false;
        bool named = false;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const QString header = g->TextMatrix(headerRow, firstCol + static_cast<int>(i)).trimmed();
            if (cells[i].trimmed() != header) return false;
            named = named || !header.isEmpty();
        }
        return named || headerRow > 0; // an empty row pastes nothing: only the first must name the columns
    };
    int firstCol = col0;
    if (!isHeader(0, firstCol)) {
        firstCol = col0 - 1;
        if (!isHeader(0, firstCol)) return text;
    }
    for (int r = 0; r < row0 && isHeader(r, firstCol); ++r)
        lines.removeFirst();
    if (firstCol < col0)
        for (QString &line : lines) {
            const qsizetype tab = line.indexOf(Tab);
            line = tab < 0 ? QString() : line.mid(tab + 1);
        }
    return lines.join(CR);
}

void PasteTable(GridForm *w)
{
    const int id = w->WindowId;
    if (!TableWindow(id) || !ClipboardHasText()) return;
    Grid *g = w->grdEntry;
    // The data area: below two header rows in the model IMFP and Layer Thickness tables, right of the row
    // names in the Model table.
    const int row0 = id == IdModIMFPs || id == IdModelRes ? 2 : 1, col0 = id == IdModel ? 2 : 1;
    g->setCurrentCell(row0, col0);
    g->setRowSel(g->Rows() - 1);
    g->setColSel(g->Cols() - 1);
    PushUndo(UndoActPasteTable, w);
    int16_t shape = 0;
    g->setClip(WithoutHeaders(g, ParseClipText(QGuiApplication::clipboard()->text(), PastePlain, shape), row0, col0));
    RefusePastedCells(w);
    g->setRowSel(1);
    g->setColSel(1);
    // The pasted values reach the data set now, so that the results and the other windows follow them at once.
    CommitGrid(w);
    DataChanged(KindsOf(id), Reload::Now, id, true);
}

void ClearTable(GridForm *w)
{
    DataSet &d = DS();
    const int id = w->WindowId;
    if (!TableWindow(id)) return;
    const QString question =
        QStringLiteral("Clear all data from ") + w->windowTitle() + QStringLiteral(" window.    \r\nAre you sure?");
    if (Svc().messageDefault(question, MsgIcon::Question, MsgButtons::OkCancel, 2) != MsgAnswer::Ok) return;
    ClearGrid(w, true);
    GridEdited(w);
    if (id == IdElements) {
        KeepClearedExpRows(1, d.NumExpRows);
        for (int other : {IdIntensity, IdChart, IdResults, IdModelDraw})
            CloseWindow(other);
        {
            QScopedValueRollback noValidate(d.NoValidate, true);
            CloseWindow(IdIMFPs);
            if (d.ModelDefined)
                for (int other : {IdModel, IdModIMFPs, IdModelRes})
                    CloseWindow(other);
        }
        d.NumElem = 0;
        d.NumExper = 0;
    } else if (id == IdIntensity) {
        KeepClearedExpRows(1, MaxExp);
        CloseWindow(IdChart);
        d.NumExper = 0;
    } else if (id == IdModel) {
        KeepClearedLayerIMFP();
        for (int other : {IdModelDraw, IdModelRes})
            CloseWindow(other);
        d.NumLayers = 0;
    }
    w->StoreGrid(); // the emptied table is what the data set holds now
    DataChanged(KindsOf(id), Reload::Rebuild, id);
}

// A selection of whole rows runs from column 1 to the last column, in either direction.
bool WholeRows(const Grid *g)
{
    return std::min(g->Col(), g->ColSel()) == 1 && std::max(g->Col(), g->ColSel()) == g->Cols() - 1;
}

void InsertRow(GridForm *w)
{
    DataSet &d = DS();
    const int id = w->WindowId;
    const Grid *g = w->grdEntry;
    // Refused like the other refusals, with a beep: only one whole row of these two tables can be inserted.
    if ((id != IdElements && id != IdIntensity) || !WholeRows(g) || g->RowSel() != g->Row() || g->Row() < 1) {
        Svc().beep();
        return;
    }
    const int r = g->Row();
    // What was typed into the table moves down with its rows.
    w->StoreGrid();
    if (id == IdIntensity) {
        // A table whose last row holds only labels is full as well.
        if (d.NumExper >= MaxExp || d.NumExpRows >= MaxExp) {
            Svc().beep();
            return;
        }
        CarryUndoOverRows(KindExpRows, {RowChange::Insert, r, r});
        InsertExpRow(r);
        LoadIntensityTable();
        d.NumExper = CountIntRows();
        DataChanged(ExpRowKinds, Reload::Now, id, WinState().RefreshFlag);
    } else {
        if (d.NumElem >= MaxElem) {
            Svc().beep();
            return;
        }
        CarryUndoOverRows(KindElemRows, {RowChange::Insert, r, r});
        InsertElemRow(r);
        LoadElementsTable();
        // Every table with a column per line takes the new one now: a table still built for the old lines would
        // show each value under the wrong line.
        DataChanged(ElemRowKinds, Reload::Rebuild, id, WinState().RefreshFlag);
    }
}

void DeleteRows(GridForm *w)
{
    DataSet &d = DS();
    const int id = w->WindowId;
    const Grid *g = w->grdEntry;
    int first = std::min(g->Row(), g->RowSel()), last = std::max(g->Row(), g->RowSel());
    if ((id != IdElements && id != IdIntensity) || !WholeRows(g) || first < 1) {
        Svc().beep();
        return;
    }
    // The grid is stored before the row count is taken: rows typed in count.
    w->StoreGrid();
    const int n = id == IdIntensity ? d.NumExpRows : d.NumElem;
    // Rows typed below the lines go with the selection too: they are no lines Undo Delete Rows could bring back.
    const bool pendingGone = id == IdElements && DropPendingElemRows(std::max(first, n + 1), last);
    if (first > n) {
        if (pendingGone) {
            CarryUndoOverRows(KindElemRows, {RowChange::Remove, first, first - 1, last});
            LoadElementsTable();
        } else {
            Svc().beep();
        }
        return;
    }
    const int shownLast = last;
    last = std::min(last, n);
    CarryUndoOverRows(id == IdIntensity ? KindExpRows : KindElemRows, {RowChange::Remove, first, last, shownLast});
    if (id == IdIntensity) {
        SaveDeletedRows(KindExpRows, first, last);
        DeleteExpRows(first, last);
        d.NumExper = CountIntRows();
    } else {
        SaveDeletedRows(KindElemRows, first, last);
        DeleteElemRows(first, last);
        // Experiments whose only intensities were on the deleted lines have none now.
        d.NumExper = CountIntRows();
    }
    WinState().rows.UndoInfo(UndoNumElem) = d.NumElem;
    WinState().rows.UndoInfo(UndoNumExpRows) = d.NumExpRows;
    if (id == IdIntensity)
        DataChanged(ExpRowKinds, Reload::Now);
    else
        DataChanged(ElemRowKinds, Reload::Rebuild);
}

MsgAnswer AskUndoAnyway(const QString &reason, int dropped)
{
    QString text = reason + CRLF;
    if (dropped > 0)
        text +=
            (dropped == 1
                 ? QStringLiteral("1 row at the end of the table will be removed to make room.    ")
                 : QStringLiteral("%1 rows at the end of the table will be removed to make room.    ").arg(dropped)) +
            CRLF;
    return Svc().message(text + QStringLiteral("Do you want undo anyway?"), MsgIcon::Question, MsgButtons::YesNoCancel);
}

void RestoreDeletedRows(int kind)
{
    DataSet &d = DS();
    const Vec<int16_t, 6> &info = WinState().rows.UndoInfo;
    CarryUndoOverRows(kind, {RowChange::Restore, info(UndoFirst), info(UndoLast)});
    UndoDeleteRows(kind);
    if (kind == KindElemRows) d.ColsStale = true;
    d.NumExper = CountIntRows();
    DataChanged(kind == KindElemRows ? ElemRowKinds : ExpRowKinds, Reload::Rebuild);
}

void UndoDeleteRowsCmd(GridForm *w)
{
    DataSet &d = DS();
    const Vec<int16_t, 6> &info = WinState().rows.UndoInfo;
    const int kind = info(UndoKind);
    // Element rows come back in the Elements window only, experiment rows in the Intensity window only.
    if (kind <= 0 || kind != w->WindowId) return;
    const int count = info(UndoLast) - info(UndoFirst) + 1;
    const bool elem = kind == KindElemRows;
    if (info(UndoNumExpRows) != d.NumExpRows || info(UndoNumElem) != d.NumElem) {
        // Rows added since the deletion go when the kept rows would not fit otherwise.
        const int now = elem ? d.NumElem : d.NumExpRows, max = elem ? MaxElem : MaxExp;
        const int then = elem ? info(UndoNumElem) : info(UndoNumExpRows);
        const int dropped = now + count > max ? now - then : 0;
        const MsgAnswer a = AskUndoAnyway(
            QStringLiteral(
                "Number of elements or experiments has been changed since the last Delete Rows command.    "),
            dropped);
        if (a == MsgAnswer::Yes) {
            if (dropped > 0) {
                CarryUndoOverRows(kind, {RowChange::Remove, then + 1, now});
                // The rows that go are emptied, so that nothing of them comes back with a later count.
                if (elem) {
                    ClearElemRows(then + 1, now);
                    d.NumElem = static_cast<int16_t>(then);
                } else {
                    ClearExpRows(then + 1, now);
                    d.NumExpRows = static_cast<int16_t>(then);
                }
            }
            RestoreDeletedRows(kind);
        } else if (a == MsgAnswer::No) {
            ClearUndoInfo();
        }
    } else if (info(UndoRearranged) == 1) {
        const MsgAnswer a = AskUndoAnyway(
            QStringLiteral("Elements or experiments has been rearranged since the last Delete Rows command.    "), 0);
        if (a == MsgAnswer::Yes)
            RestoreDeletedRows(kind);
        else if (a == MsgAnswer::No)
            ClearUndoInfo();
    } else {
        RestoreDeletedRows(kind);
    }
    d.NumExper = CountIntRows();
}

// Range text of the selection for another program: CR LF between rows.
QString SelectionText(const Grid *g)
{
    QString t = g->Clip();
    t.replace(CR, CRLF);
    return t;
}

void CutCells(GridForm *w)
{
    Grid *g = w->grdEntry;
    PushUndo(UndoActCutCells, w);
    PutClipboard(SelectionText(g));
    g->setFillStyle(Grid::FillRepeat);
    g->setText(QString());
    g->setFillStyle(Grid::FillSingle);
    CommitGrid(w);
}

void PasteCells(GridForm *w)
{
    Grid *g = w->grdEntry;
    const int16_t mode = PasteModeNow();
    if (ClipboardHasText()) {
        PushUndo(UndoActPasteCells, w);
        int16_t shape = 0;
        QString text = ParseClipText(QGuiApplication::clipboard()->text(), mode, shape);
        const int16_t sel = SelShape(g);
        // A row pasted into a column fills it top to bottom, a column pasted into a row left to right.
        if (shape == ShapeRow && sel == ShapeColumn)
            text.replace(Tab, CR);
        else if (shape == ShapeColumn && sel == ShapeRow)
            text.replace(CR, Tab);
        g->setClip(text);
        RefusePastedCells(w);
        CommitGrid(w);
    }
}

// Line ends made CR, empty lines and blanks at both ends of the text and of every line removed, one CR
// appended after the last line. CR LF, CR, LF and the vertical tab each end a line.
QString NormaliseClipLines(const QString &text)
{
    // One pass over the lines, written straight into the result (a text of megabytes pastes at once): blanks
    // inside a line stay, empty lines between lines stay, empty lines at either end go. A blank left after the
    // last line would count as a separator and paste an empty cell over the one beside the value.
    const QChar *in = text.constData();
    const qsizetype n = text.size();
    QString out(n + 1, Qt::Uninitialized);
    QChar *o = out.data();
    qsizetype len = 0, breaks = 0;
    bool started = false;
    auto lineEnd = [](QChar c) { return c == CR || c == LF || c == VTab; };
    for (qsizetype i = 0; i <= n;) {
        qsizetype end = i;
        while (end < n && !lineEnd(in[end]))
            ++end;
        qsizetype a = i, b = end;
        while (a < b && in[a] == Blank)
            ++a;
        while (b > a && in[b - 1] == Blank)
            --b;
        if (b > a) {
            for (; breaks > 0; --breaks)
                o[len++] = CR;
            std::copy(in + a, in + b, o + len);
            len += b - a;
            started = true;
        }
        if (end >= n) break;
        if (started) ++breaks;
        i = end + (in[end] == CR && end + 1 < n && in[end + 1] == LF ? 2 : 1);
    }
    o[len++] = CR;
    out.truncate(len);
    return out;
}

// Each character counts in the first class it belongs to, in this order.
struct ClipCounts {
    int crs = 0, tabs = 0, dots = 0, commas = 0, semis = 0, blanks = 0, lists = 0;
};

QChar ListSepChar()
{
    return ListSep.isEmpty() ? Blank : ListSep.at(0);
}

ClipCounts CountClipChars(const QString &t)
{
    ClipCounts n;
    const QChar listSep = ListSepChar();
    for (const QChar ch : t) {
        if (ch == CR)
            ++n.crs;
        else if (ch == Tab)
            ++n.tabs;
        else if (ch == QLatin1Char('.'))
            ++n.dots;
        else if (ch == QLatin1Char(','))
            ++n.commas;
        else if (ch == QLatin1Char(';'))
            ++n.semis;
        else if (ch == Blank)
            ++n.blanks;
        else if (ch == listSep)
            ++n.lists;
    }
    return n;
}

enum SplitKind { SplitNone, SplitByTab, SplitByBlank, SplitByChar };

// The cell separator a text most likely uses. A comma is a decimal mark or a separator depending on the
// locale, on points elsewhere in the text and on Shift (which prefers the other reading).
SplitKind ChooseSeparator(const ClipCounts &n, int16_t mode, QChar &sep)
{
    if (n.tabs > 0) return SplitByTab;
    if (n.semis > 0) {
        sep = QLatin1Char(';');
        return SplitByChar;
    }
    if (n.lists > 0) {
        sep = ListSepChar();
        return SplitByChar;
    }
    if (n.commas == 0) return mode == PasteShift ? SplitNone : SplitByBlank;
    sep = QLatin1Char(',');
    if (DecSep == QLatin1String(",")) {
        if (n.dots > 0) return SplitByChar;
        if (n.blanks > 0) return mode == PasteShift ? SplitNone : SplitByBlank;
        return mode == PasteShift ? SplitByChar : SplitByBlank;
    }
    if (mode == PastePlain || n.dots > 0) return SplitByChar;
    return SplitByBlank;
}

// Every run of blanks becomes one Tab.
QString BlanksToTabs(const QString &t)
{
    QString out(t.size(), Qt::Uninitialized);
    QChar *o = out.data();
    qsizetype len = 0;
    bool inRun = false;
    for (const QChar ch : t) {
        if (ch != Blank)
            o[len++] = ch;
        else if (!inRun)
            o[len++] = Tab;
        inRun = ch == Blank;
    }
    out.truncate(len);
    return out;
}
} // namespace

QString ParseClipText(const QString &text, int16_t mode, int16_t &shape)
{
    QString t = NormaliseClipLines(text);
    const ClipCounts n = CountClipChars(t);
    if (mode == PasteCtrl) {
        shape = n.crs >= 2 ? ShapeColumn : ShapeCell;
        t.chop(1);
        return t;
    }
    QChar sep;
    switch (ChooseSeparator(n, mode, sep)) {
    case SplitByBlank:
        t = BlanksToTabs(t);
        break;
    case SplitByChar:
        t.replace(sep, Tab);
        break;
    default:
        break;
    }
    shape = static_cast<int16_t>((n.crs >= 2 ? ShapeColumn : ShapeCell) + (t.contains(Tab) ? 1 : 0));
    t.chop(1);
    return t;
}

int16_t SelShape(const Grid *g)
{
    const bool rows = g->RowSel() != g->Row(), cols = g->ColSel() != g->Col();
    if (rows && cols) return ShapeBlock;
    if (rows) return ShapeColumn;
    if (cols) return ShapeRow;
    return ShapeCell;
}

QString CopyTableText(int windowId, bool wordRows, bool dataOnly)
{
    const DataSet &d = DS();
    const GridForm *w = FindGridForm(windowId);
    if (!w || d.NumElem == 0) return {};
    const int L = d.NumLabelCols;
    int r0 = dataOnly ? 1 : 0, c0 = 1;
    int r1 = 0, c1 = 0;
    switch (windowId) {
    case IdElements:
        r1 = d.NumElem;
        c1 = 9;
        break;
    case IdIntensity:
        r1 = d.NumExpRows;
        c1 = L + d.NumElem;
        break;
    case IdIMFPs:
        r1 = d.NumExpRows;
        // Material data take three columns whatever the number of lines; the contamination column comes last.
        c1 = static_cast<const frmIMFPs *>(w)->materialMode() ? L + 4 : L + d.NumElem + 1;
        break;
    case IdResults:
        r1 = d.NumExper;
        c1 = L + d.NumElemCalc + (IsOxideType() ? 1 : 0);
        break;
    case IdModIMFPs: // the quantities as rows, the layers as columns under two header rows
        r1 = 6;
        c1 = 6;
        r0 = dataOnly ? 2 : 0;
        c0 = dataOnly ? 1 : 0;
        break;
    case IdModelRes:
        r1 = d.NumExper + 1;
        c1 = L + d.NumLayers + d.IslandMode;
        r0 = dataOnly ? 2 : 0;
        break;
    case IdModel:
        r1 = 2 * d.NumElem + 5 + d.IslandMode;
        c1 = 8;
        c0 = dataOnly ? 2 : 1;
        break;
    default:
        return {};
    }
    const QString rowEnd = wordRows ? QString(VTab) : CRLF;
    const Grid *g = w->grdEntry;
    QString text;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            if (c > c0) text += Tab;
            text += TrimBlanks(g->TextMatrix(r, c));
        }
        text += rowEnd;
    }
    // A row ending in an empty cell keeps that cell when pasted elsewhere.
    text.replace(QString(Tab) + rowEnd, QString(Tab) + Blank + rowEnd);
    if (wordRows && text.endsWith(VTab)) text = text.left(text.size() - 1) + CRLF;
    return text;
}

void mdiMain::mnuEditItem_Click(int index)
{
    QScopedValueRollback busy(WinState().ui.MenuBusy, true);
    auto *w = qobject_cast<GridForm *>(ActiveChild());
    if (!w) return;
    switch (index) {
    case EditItem::InsertRow:
        InsertRow(w);
        break;
    case EditItem::DeleteRows:
        DeleteRows(w);
        break;
    case EditItem::UndoDeleteRows:
        UndoDeleteRowsCmd(w);
        break;
    case EditItem::PasteTable:
        PasteTable(w);
        break;
    case EditItem::ClearTable:
        ClearTable(w);
        break;
    default:
        break;
    }
}

void mdiMain::mnuCopyto_Click(int index)
{
    QScopedValueRollback busy(WinState().ui.MenuBusy, true);
    const int id = ActiveChildId();
    if (id < 0) return;
    // Its shortcut reaches this command without the Edit menu opening, which stores the grid otherwise.
    StoreActiveGrid();
    const bool dataOnly = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
    const QString text = CopyTableText(id, index == CopytoItem::MsWord, dataOnly);
    if (!text.isEmpty()) PutClipboard(text);
}

void mdiMain::mnuPopUp_Click()
{
    QScopedValueRollback busy(WinState().ui.MenuBusy, true);
    const int id = ActiveChildId();
    mnuPopupItem[PopupItem::Undo]->setText(UndoCaption(id));
    mnuPopupItem[PopupItem::Undo]->setEnabled(UndoCount() >= 1);
    const bool edit = id != IdResults && id != IdModelRes && !WinState().ui.PopupNoEdit;
    mnuPopupItem[PopupItem::CutCells]->setEnabled(edit);
    mnuPopupItem[PopupItem::PasteCells]->setEnabled(edit);
    mnuPopupItem[PopupItem::CopyCells]->setEnabled(true);
    WinState().ui.PopupNoEdit = false;
}

void mdiMain::mnuPopupItem_Click(int index)
{
    QScopedValueRollback busy(WinState().ui.MenuBusy, true);
    auto *w = qobject_cast<GridForm *>(ActiveChild());
    if (!w) return;
    switch (index) {
    case PopupItem::CutCells:
        CutCells(w);
        break;
    case PopupItem::CopyCells:
        PutClipboard(SelectionText(w->grdEntry));
        break;
    case PopupItem::PasteCells:
        PasteCells(w);
        break;
    case PopupItem::Undo:
        DoUndo();
        break;
    default:
        break;
    }
}
