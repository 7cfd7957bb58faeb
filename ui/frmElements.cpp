#include "ui/frmElements.h"

#include "data/DataSet.h"
#include "data/ElemCheck.h"
#include "data/Library.h"
#include "data/Lists.h"
#include "data/SystemProc.h"
#include "platform/core/NumFormat.h"
#include "platform/core/Services.h"
#include "ui/CellEdit.h"
#include "ui/GridFill.h"
#include "ui/GridFramework.h"
#include "ui/RowManipulation.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

#include <QMdiSubWindow>

namespace {
int16_t OldNumElem = 0;

enum Col : int { ColSym = 1, ColLine, ColState, ColBE, ColCS, ColAsym, ColAtW, ColVal, ColOx };
const char *const Headers[] = {"",         "Symbol", "Line",      "State",   "B. E.",
                               "Cross s.", "Asymm.", "Atomic w.", "Valence", "Oxygens"};
const int Widths[] = {400, 600, 600, 1100, 900, 900, 900, 900, 900, 900};
const QString PatBE = QStringLiteral("###0.0;\\ ;\\ ");
const QString PatCS = QStringLiteral("#0.000;\\ ;\\ ");
const QString PatAsym = QStringLiteral("#0.000");
const QString PatAtW = QStringLiteral("##0.00;\\ ;\\ ");
const QString PatInt = QStringLiteral("#0;\\ ");
const QString PatKE = QStringLiteral("###0.0");

frmElements *Window()
{
    return static_cast<frmElements *>(FindGridForm(IdElements));
}
} // namespace

frmElements::frmElements() : GridForm(IdElements, QStringLiteral("Elements")) {}

void frmElements::Form_Load()
{
    DataSet &d = DS();
    MainWindow::CheckViewItem(ViewItem::Elements, true);
    Grid *g = grdEntry;
    g->setRows(MaxElem + 1);
    g->setCols(10);
    g->setFixedRows(1);
    for (int c = 1; c <= 9; ++c) {
        g->setTextMatrix(0, c, QString::fromLatin1(Headers[c]));
        g->setColWidth(c, Widths[c]);
        g->setColAlignment(c, c <= ColState ? Grid::LeftCenter : Grid::RightCenter);
    }
    PutRowNumbers(this, 1);
    for (int c = 0; c <= 9; ++c)
        g->setFixedAlignment(c, Grid::CenterCenter);
    FitFormToGrid(this, 11, 0, 0);
    WinState().framework.SkipResize = true;
    d.NeedCalc = true;
    keView_ = false;
    g->setCurrentCell(1, 1);
    EntryRange = {0, ColBE, ColOx, 1, MaxElem};
    LoadElementsTable();
    JustLoaded = true;
}

void frmElements::Form_Activate()
{
    if (JustLoaded) {
        JustLoaded = false;
        return;
    }
    if (!minimized()) LoadElementsTable();
}

bool frmElements::Form_QueryUnload(int mode)
{
    DataSet &d = DS();
    ShowKE(false);
    if (d.NoValidate || WinState().framework.Discarding) return true;
    ReadElementsTable();
    return !ShowNoticesCancelled(CheckElements(static_cast<int16_t>(mode)).notices);
}

void frmElements::Form_Unload()
{
    MainWindow::CheckViewItem(ViewItem::Elements, false);
    if (WinState().ui.EditKind != 0) ClearEditStatus();
}

void frmElements::Form_Resize()
{
    if (minimized()) return;
    if (!WinState().framework.SkipResize) fillClientArea(0);
    WinState().framework.SkipResize = false;
}

void frmElements::RefreshFromData(bool)
{
    LoadElementsTable();
}
StoredNumber frmElements::NumberCell(int row, int col) const
{
    if (col == ColVal || col == ColOx) return row >= 1 ? StoredNumber::Whole : StoredNumber::None;
    return GridForm::NumberCell(row, col);
}

QString frmElements::EmptiedShows(int row, int col) const
{
    // An empty valence or oxygen count is 0, and shows so.
    return row >= 1 && (col == ColVal || col == ColOx) ? QStringLiteral("0") : QString();
}

void frmElements::StoreGrid()
{
    ReadElementsTable();
}

void frmElements::grid_LostFocus()
{
    ShowKE(false);
    CommitCellCalc(this, EntryRange);
    ReadElementsTable();
}

void frmElements::grid_KeyDown(int &keyCode, int shift)
{
    ShowKE(false);
    GridKeyDown(this, keyCode, shift, 1);
}

void frmElements::grid_KeyPress(int &keyAscii)
{
    if (grdEntry->Col() < grdEntry->FixedCols()) return; // the row header of a dragged row takes no typing
    const QString add = FilterKey(keyAscii, grdEntry->Col() >= ColBE);
    if (!add.isEmpty()) AppendTyped(grdEntry, add);
}

void frmElements::grid_LeaveCell()
{
    ShowKE(false);
    CommitCellCalc(this, EntryRange);
    if (grdEntry->Col() == ColSym) WinState().ui.LineListRow = 0;
}

void frmElements::grid_DblClick()
{
    DataSet &d = DS();
    Grid *g = grdEntry;
    if (g->MouseRow() == 0) {
        if (g->Col() == ColBE) ShowKE(!keView_);
        return;
    }
    switch (g->Col()) {
    case ColSym:
        BeginCellEdit(this, 1);
        break;
    case ColLine:
        if (WinState().ui.LineListRow != g->Row() || lineList_.isEmpty()) {
            const Reported<QString> lines = LibLineList(g->TextMatrix(g->Row(), ColSym));
            ShowNotices(lines.notices);
            lineList_ = lines.value;
            WinState().ui.LineListRow = static_cast<int16_t>(g->Row());
        }
        if (!lineList_.isEmpty()) {
            g->setText(NextListItem(g->Text(), lineList_));
            GridEdited(this);
        } else {
            Svc().beep();
        }
        break;
    case ColState:
        if (d.Settings(Set::Model) == ModOxide) {
            g->setText(NextListItem(g->Text(), ResStr(ResChemStates)));
            GridEdited(this);
        } else {
            BeginCellEdit(this, 1);
        }
        break;
    case ColBE:
        ShowKE(false);
        BeginCellEdit(this, 2);
        break;
    case 0:
        break;
    default:
        BeginCellEdit(this, 2);
        break;
    }
}

void frmElements::grid_MouseDown(int button, int, int, int)
{
    RowDragOrPopup(button);
}

void frmElements::grid_DragDrop(Grid *source, int, int)
{
    DropDraggedRow(source, &DragElemRow);
}

// Column 4 shows kinetic energies (photon energy less binding energy) or binding energies. The view is for the
// eye only: each cell keeps the binding energy it was loaded with, so the read-back never stores kinetic ones.
void frmElements::ShowKE(bool on)
{
    DataSet &d = DS();
    if (!on && !keView_) return;
    if (d.ExcEnergy <= 0) return;
    Grid *g = grdEntry;
    g->setTextMatrix(0, ColBE, on ? QStringLiteral("K. E.") : QStringLiteral("B. E."));
    keView_ = on;
    const double exc = d.ExcEnergy;
    for (int r = 1; r <= d.NumElem; ++r) {
        // A blank energy stays blank both ways: converted it would read as the photon energy plus one.
        if (g->TextMatrix(r, ColBE).trimmed().isEmpty()) continue;
        double v = 0;
        if (!g->CellValue(r, ColBE, v)) v = ValSng(g->TextMatrix(r, ColBE));
        if (v >= exc) Svc().beep();
        PutNumber(g, r, ColBE, exc - v, PatKE);
    }
    g->setRow(1);
}

// The rows below the lines that hold typing, as the window keeps them until they become lines.
static void KeepPendingRows(const Grid *g)
{
    QList<QStringList> &pending = WinState().ui.PendingElemRows;
    pending.clear();
    for (int r = DS().NumElem + 1; r < g->Rows(); ++r) {
        QStringList texts;
        bool typed = false;
        for (int c = ColSym; c <= ColOx; ++c) {
            texts << g->TextMatrix(r, c);
            typed = typed || !texts.back().trimmed().isEmpty();
        }
        pending << (typed ? texts : QStringList());
    }
    while (!pending.isEmpty() && pending.back().isEmpty())
        pending.removeLast();
}

static void PutPendingRows(Grid *g)
{
    const QList<QStringList> &pending = WinState().ui.PendingElemRows;
    for (qsizetype k = 0; k < pending.size(); ++k) {
        const int r = DS().NumElem + 1 + static_cast<int>(k);
        if (r >= g->Rows()) break;
        for (int c = ColSym; c <= ColOx && c - ColSym < pending[k].size(); ++c)
            g->setTextMatrix(r, c, pending[k][c - ColSym]);
    }
}

bool DropPendingElemRows(int first, int last)
{
    QList<QStringList> &pending = WinState().ui.PendingElemRows;
    const qsizetype before = pending.size();
    for (int r = last; r >= first; --r) {
        const qsizetype k = r - DS().NumElem - 1;
        if (k >= 0 && k < pending.size()) pending.removeAt(k);
    }
    while (!pending.isEmpty() && pending.back().isEmpty())
        pending.removeLast();
    return pending.size() != before;
}

void LoadElementsTable()
{
    frmElements *w = Window();
    if (!w) return;
    DataSet &d = DS();
    Grid *g = w->grdEntry;
    ClearGrid(w, false);
    w->Stale = false;
    PutPendingRows(g);
    if (d.NumElem < 1) return;
    const double exc = d.ExcEnergy;
    for (int e = 1; e <= d.NumElem; ++e) {
        g->setTextMatrix(e, ColSym, d.ElemSym(e).trimmed());
        g->setTextMatrix(e, ColLine, d.LineName(e).trimmed());
        g->setTextMatrix(e, ColState, d.ChemState(e).trimmed());
        if (w->keView() && exc > 0)
            PutNumber(g, e, ColBE, exc - d.BE(e), PatKE); // stays in the chosen view
        else
            PutNumber(g, e, ColBE, d.BE(e), PatBE);
        PutNumber(g, e, ColCS, d.CrossSec(e), PatCS);
        if (d.Asym(e) < -1)
            g->setTextMatrixValue(e, ColAsym, QString(), d.Asym(e));
        else
            PutNumber(g, e, ColAsym, d.Asym(e), PatAsym);
        PutNumber(g, e, ColAtW, d.AtWeight(e), PatAtW);
        PutNumber(g, e, ColVal, d.Valence(e), PatInt);
        PutNumber(g, e, ColOx, d.OxNum(e), PatInt);
    }
}

void ReadElementRows()
{
    frmElements *w = Window();
    // A grid that no longer shows the data set has nothing to give back: the data set holds the values.
    if (!w || w->Stale) return;
    DataSet &d = DS();
    Grid *g = w->grdEntry;
    OldNumElem = d.NumElem;
    const auto named = [g](int r) {
        return !NormSymbol(g->TextMatrix(r, ColSym)).trimmed().isEmpty() ||
               !NormLine(g->TextMatrix(r, ColLine)).trimmed().isEmpty();
    };
    // The data set's own lines stay lines: a named one, and an empty one as Insert Row makes it, wherever it
    // stands. Only a line whose names were emptied in the table, with no such line below it, can end the table.
    int kept = 0;
    for (int r = 1; r <= d.NumElem; ++r)
        if (named(r) || (d.ElemSym(r).isBlank() && d.LineName(r).isBlank())) kept = r;
    int blanks = 0, r = 1;
    for (; r <= MaxElem; ++r) {
        d.ElemSym(r) = NormSymbol(g->TextMatrix(r, ColSym));
        d.LineName(r) = NormLine(g->TextMatrix(r, ColLine));
        // Shown as a load shows them.
        g->setTextMatrix(r, ColSym, d.ElemSym(r).trimmed());
        g->setTextMatrix(r, ColLine, d.LineName(r).trimmed());
        if (r > kept && d.ElemSym(r).isBlank() && d.LineName(r).isBlank())
            ++blanks;
        else
            blanks = 0;
        if (blanks == 2) break;
    }
    if (r > MaxElem) r = MaxElem;
    d.NumElem = static_cast<int16_t>(r - blanks);
}

static void CopyElementsTable()
{
    frmElements *w = Window();
    if (!w || w->Stale) return;
    DataSet &d = DS();
    Grid *g = w->grdEntry;
    ReadElementRows();
    for (int e = 1; e <= d.NumElem; ++e) {
        d.ChemState(e) = g->TextMatrix(e, ColState).trimmed();
        double stored = 0;
        if (w->keView() && !g->CellValue(e, ColBE, stored)) {
            // A value typed into the kinetic-energy view is a kinetic energy.
            const QString t = g->TextMatrix(e, ColBE);
            d.BE(e) = t.trimmed().isEmpty() ? -1.0f : static_cast<float>(d.ExcEnergy - ValSng(t));
        } else if (w->keView()) {
            d.BE(e) = static_cast<float>(d.ExcEnergy - stored);
        } else {
            d.BE(e) = ReadSng(g, e, ColBE, -1);
        }
        d.CrossSec(e) = ReadSng(g, e, ColCS, -1);
        d.Asym(e) = ReadSng(g, e, ColAsym, -2);
        d.AtWeight(e) = ReadSng(g, e, ColAtW, -1);
        d.Valence(e) = ReadInt(g, e, ColVal, 0);
        d.OxNum(e) = ReadInt(g, e, ColOx, 0);
    }
}

void ReadElementsTable()
{
    frmElements *w = Window();
    // A grid without typing shows what the data set holds: there is nothing to take.
    if (!w || w->Stale || !w->Edited) return;
    CommitCellCalc(w, w->EntryRange); // the cell being typed counts with its expression worked out
    w->Edited = false;
    const QByteArray before = StoredImage();
    CopyElementsTable();
    if (DataSet &d = DS(); d.NumElem != OldNumElem) {
        // The experiments count the intensities of the lines there are now, as the Intensity table does.
        d.NumExper = CountIntRows();
        d.NumExpRows = std::max(d.NumExpRows, d.NumExper);
    }
    // Kept before the change is told: the reloads it brings show the rows below the lines as they are now.
    KeepPendingRows(w->grdEntry);
    if (StoredImage() != before) {
        const DataSet &d = DS();
        // A new element count changes the columns of the other tables.
        const bool counted = d.NumElem != OldNumElem && d.NumElem > 0;
        DataChanged(ChElements, counted ? Reload::Rebuild : Reload::Now, IdElements, WinState().RefreshFlag);
    }
    ShowAsLoaded(w);
}

void LibraryLookup()
{
    DataSet &d = DS();
    frmElements *w = Window();
    if (!w || ActiveChild() != w) return;
    if (d.LibOpt(LibOption::Lookup) == 0) {
        Svc().message(QStringLiteral("Library disabled.     "), MsgIcon::Exclamation);
        return;
    }
    // The selection as the user made it: storing the grid may reload it when the element count changed.
    const Grid *g = w->grdEntry;
    const int row = g->Row(), rowSel = g->RowSel();
    const bool wholeRows = std::abs(g->ColSel() - g->Col()) == g->Cols() - 2;
    ReadElementsTable();
    int first = 1, last = d.NumElem;
    if (wholeRows && rowSel <= d.NumElem && row >= 1) {
        first = std::min(row, rowSel);
        last = std::max(row, rowSel);
    }
    if (last >= first && first >= 1) ShowNotices(FillFromLibrary(first, last));
    LoadElementsTable();
    DataChanged(ChElements, Reload::Rebuild, IdElements, WinState().RefreshFlag);
}
