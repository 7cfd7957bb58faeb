/*
 * Fills and reads back a grid with one row per experiment, laid out in one of two ways: class,
 * atomic weight and density when the IMFP method works from material data, else one IMFP column
 * per element line, with contamination last in both. LoadTable has SetupIMFPCols build the columns
 * when the layout no longer fits, then LoadIMFPTable copies the data set into them. ReadIMFPTable
 * goes the other way when the grid loses focus, when the grid is stored and before the check on
 * closing. The layout of the last build is kept in material_, BuiltLabelCols and BuiltElemCols,
 * and the reading relies on these rather than on the current settings.
 */
#include "ui/frmIMFPs.h"

#include "data/ColHeaders.h"
#include "data/DataSet.h"
#include "data/Lists.h"
#include "engine/IMFPcalc.h"
#include "platform/core/Services.h"
#include "ui/CellEdit.h"
#include "ui/GridFill.h"
#include "ui/GridFramework.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

namespace {
// The sections of a pattern serve positive, negative and zero values in turn, so here both an
// unknown -1 and a 0 show as blank. PatContam has no third section: a contamination of 0 is shown
// as 0.00 and a negative one is left blank.
const QString PatMaterial = QStringLiteral("###0.00;\\ ;\\ ");
const QString PatIMFP = QStringLiteral("####0.00;\\ ;\\ ");
const QString PatContam = QStringLiteral("##0.00;\\ ");
constexpr int DataColTwips = 800;

frmIMFPs *Window()
{
    return static_cast<frmIMFPs *>(FindGridForm(IdIMFPs));
}
} // namespace

bool MaterialIMFPMethod()
{
    // The argument 1 selects the method of the homogeneous model; the layer window asks with 2.
    const int16_t m = GetIMFPMethod(1);
    return m == ImfpSeahDench || m == ImfpJablonski || m == ImfpGries;
}

frmIMFPs::frmIMFPs() : GridForm(IdIMFPs, QStringLiteral("IMFP & Contamination")) {}

void frmIMFPs::Form_Load()
{
    MainWindow::CheckViewItem(ViewItem::IMFPs, true);
    DS().ColsStale = true;
    LoadTable(true);
    SetEditRange();
    userSized_ = false;
    WinState().framework.SkipResize = true;
}

void frmIMFPs::Form_Activate()
{
    // A minimized window returns before ColsStale is cleared, so the flag is still set when it is
    // next activated.
    if (minimized()) return;
    // Every activation reloads, the first one after Load included, unless nothing the table shows has changed.
    if (!ShowsCurrentData(this)) LoadTable(true);
    GridCellFromMouse(this);
    DS().ColsStale = false;
}

bool frmIMFPs::Form_QueryUnload(int mode)
{
    // While validation is off or the data is being discarded, the window closes without reading
    // the grid. Otherwise the table is read first, so that the check sees the values just typed,
    // and cancelling its notices returns false, which keeps the window open.
    DataSet &d = DS();
    if (d.NoValidate || WinState().framework.Discarding) return true;
    ReadIMFPTable();
    return !ShowNoticesCancelled(CheckIMFP(GetIMFPMethod(1), static_cast<int16_t>(mode)).notices);
}

void frmIMFPs::Form_Unload()
{
    MainWindow::CheckViewItem(ViewItem::IMFPs, false);
    if (WinState().ui.EditKind != 0) ClearEditStatus();
}

void frmIMFPs::Form_Resize()
{
    if (!ResizeBegins()) return;
    ResizeEnds(0);
    SetEditRange();
}

bool frmIMFPs::LayoutCurrent() const
{
    // The material layout has no element columns and records 0, so a new element line does not
    // make it out of date. The other layout built for 3 lines is out of date as soon as NumElem
    // becomes 4.
    const bool material = MaterialIMFPMethod();
    return material == material_ && BuiltElemCols == (material ? 0 : DS().NumElem) && LabelLayoutCurrent(this);
}

void frmIMFPs::LoadTable(bool rebuild, bool inPlace)
{
    LoadNoted(this, [&] {
        if (rebuild || !LayoutCurrent()) {
            SetupIMFPCols(inPlace);
            if (!userSized_) {
                int n = 0;
                VisibleGridCols(this, n);
                FitFormToGrid(this, 11, n, 0);
            }
        }
        LoadIMFPTable();
    });
    SetEditRange();
}

void frmIMFPs::SetupIMFPCols(bool inPlace)
{
    DataSet &d = DS();
    Grid *g = grdEntry;
    const bool material = MaterialIMFPMethod();
    // Column 0 holds the row numbers, then come the labels and the data. With 2 label columns and
    // 3 lines this gives 2 + 3 + 2 = 7: lines in columns 3 to 5, contamination in 6. The material
    // layout also gives 7: class 3, weight 4, density 5, contamination 6.
    const int cols = ShownLabelCols() + (material ? 5 : d.NumElem + 2);
    // This must be settled before material_ takes the new method, because LayoutCurrent compares
    // the method with the old value.
    inPlace = inPlace && LayoutCurrent() && g->Rows() == MaxExp + 1 && g->Cols() == cols;
    material_ = material;
    SetupLabelCols(this, inPlace);
    const int L = d.NumLabelCols;
    g->setRows(MaxExp + 1);
    int contam = 0;
    if (material_) {
        g->setCols(L + 5);
        const char *const heads[] = {"Class", "At. weight", "Density"};
        for (int i = 0; i < 3; ++i) {
            g->setTextMatrix(0, L + 1 + i, QString::fromLatin1(heads[i]));
            g->setColAlignment(L + 1 + i, i == 0 ? Grid::LeftCenter : Grid::RightCenter);
        }
        contam = L + 4;
        BuiltElemCols = 0;
    } else {
        SetColLabels(2);
        BuiltElemCols = d.NumElem;
        g->setCols(L + d.NumElem + 2);
        for (int e = 1; e <= d.NumElem; ++e) {
            g->setTextMatrix(0, L + e, d.ElemHeader(e));
            g->setColAlignment(L + e, Grid::RightCenter);
        }
        contam = L + d.NumElem + 1;
    }
    g->setTextMatrix(0, contam, QStringLiteral("Contam."));
    g->setColAlignment(contam, Grid::RightCenter);
    for (int c = L + 1; c <= contam; ++c) {
        g->setColWidth(c, DataColTwips);
        g->setFixedAlignment(c, Grid::CenterCenter);
    }
    // The class column shows whole list items, whatever this platform's font makes of 800 twips.
    if (material_)
        for (int i = 1; i <= ListItemCount(ResStr(ResMaterialClasses)); ++i)
            g->setColWidth(L + 1, std::max(g->ColWidth(L + 1), g->TextTwips(ListItem(i, ResStr(ResMaterialClasses)))));
    PutRowNumbers(this, 1);
}

void frmIMFPs::SetEditRange()
{
    // The range holds first and last column, then first and last row, of the number cells. The
    // class column is a list and stays outside, so with 2 label columns the material range starts
    // at column 4 instead of 3.
    const int L = BuiltLabelCols;
    if (material_)
        EntryRange = {0, L + 2, L + 4, 1, MaxExp};
    else
        EntryRange = {0, L + 1, L + BuiltElemCols + 1, 1, MaxExp};
}

void frmIMFPs::StoreGrid()
{
    ReadIMFPTable();
}

void frmIMFPs::grid_LostFocus()
{
    // The cell being left is committed before the read, which takes the grid as it then stands.
    CommitCellCalc(this, EntryRange);
    ReadIMFPTable();
}

void frmIMFPs::grid_KeyDown(int &keyCode, int shift)
{
    GridKeyDown(this, keyCode, shift, 1);
}

void frmIMFPs::grid_KeyPress(int &keyAscii)
{
    if (grdEntry->Col() < grdEntry->FixedCols()) return; // the row header of a dragged row takes no typing
    DataSet &d = DS();
    Grid *g = grdEntry;
    const int L = d.NumLabelCols, c = g->Col();
    // Labels are shown here but not edited, and CopyIMFPTable does not read them back.
    if (c >= 1 && c <= L) {
        Svc().beep();
        keyAscii = 0;
        return;
    }
    if (material_ && c == L + 1) {
        if (keyAscii == 13 || keyAscii == 8 || keyAscii == 9) {
            GridEdited(this);
            return;
        }
        QString result;
        // An empty result means that the key chose no class, and the cell keeps its text.
        MatClassKey(keyAscii, g->Text(), result);
        if (!result.isEmpty()) g->setText(result);
    } else {
        const QString add = FilterKey(keyAscii, true);
        if (!add.isEmpty()) AppendTyped(g, add);
        // A key that is 0 after the filter does not count as an edit.
        if (keyAscii == 0) return;
    }
    GridEdited(this);
}

void frmIMFPs::grid_LeaveCell()
{
    CommitCellCalc(this, EntryRange);
}

void frmIMFPs::grid_DblClick()
{
    DataSet &d = DS();
    Grid *g = grdEntry;
    const int L = d.NumLabelCols, r = g->MouseRow(), c = g->MouseCol();
    if (c >= 1 && c <= L) {
        Svc().beep();
    } else if (r >= 1 && r <= d.NumExper && c > L + (material_ ? 1 : 0)) {
        // Number cells open for editing down to row NumExper, while the class cell below steps to
        // its next list item in later rows too.
        BeginCellEdit(this, 2);
    } else if (material_ && c == L + 1 && r >= 1) {
        g->setText(NextListItem(g->Text(), ResStr(ResMaterialClasses)));
        GridEdited(this);
    }
}

void frmIMFPs::grid_MouseDown(int button, int, int, int)
{
    if (button != Grid::RightButton || ActiveChild() != this) return;
    const Grid *g = grdEntry;
    if (g->MouseRow() < 1 || g->MouseCol() < 1) return;
    // Labels and the class column are not free text, so a selection with either end at or left of
    // this column turns off the editing commands of the popup.
    const int limit = DS().NumLabelCols + (material_ ? 1 : 0);
    WinState().ui.PopupNoEdit = g->Col() <= limit || g->ColSel() <= limit;
    MainWindow::ShowGridPopup();
}

void LoadIMFPTable()
{
    frmIMFPs *w = Window();
    if (!w) return;
    const DataSet &d = DS();
    const int L = w->BuiltLabelCols;
    ClearGrid(w, false);
    PutLabelCols(w, 1, d.NumExpRows);
    int contam = L + w->BuiltElemCols + 1;
    if (w->materialMode()) {
        PutListCol(w, d.ExpClass, d.NumExpRows, L + 1, 1, 1205);
        PutVector(w, d.ExpAtW, d.NumExpRows, L + 2, 1, PatMaterial);
        PutVector(w, d.ExpDens, d.NumExpRows, L + 3, 1, PatMaterial);
        contam = L + 4;
    } else {
        PutMatrix(w, d.ExpIMFP, w->BuiltElemCols, d.NumExpRows, L + 1, 1, PatIMFP);
    }
    PutVector(w, d.ContamF, d.NumExpRows, contam, 1, PatContam);
    // From here on the grid matches the data set again, and CopyIMFPTable may read from it.
    w->Stale = false;
}

static void CopyIMFPTable()
{
    frmIMFPs *w = Window();
    // A grid that no longer shows the data set has nothing to give back: the data set holds the values.
    if (!w || w->Stale) return;
    DataSet &d = DS();
    // Taken before the loop overwrites the rows, since the row count at the end needs the state
    // from before the read.
    const int16_t held = EmptyExpRowsHeld();
    const Grid *g = w->grdEntry;
    // Columns as the grid was built: the element count may have changed since.
    const int L = w->BuiltLabelCols;
    const QString classes = ResStr(ResMaterialClasses);
    int contam = L + w->BuiltElemCols + 1;
    if (w->materialMode()) contam = L + 4;
    // All rows are read, not just those in use, so that a row emptied in the grid also loses its
    // old values in the data set.
    for (int x = 1; x <= MaxExp; ++x) {
        if (w->materialMode()) {
            d.ExpClass(x) = ListItemIndex(g->TextMatrix(x, L + 1).trimmed(), classes);
            d.ExpAtW(x) = ReadSng(g, x, L + 2, -1);
            d.ExpDens(x) = ReadSng(g, x, L + 3, -1);
        } else {
            for (int e = 1; e <= w->BuiltElemCols; ++e)
                d.ExpIMFP(x, e) = ReadSng(g, x, L + e, -1);
        }
        d.ContamF(x) = ReadSng(g, x, contam, -1);
    }
    // Both counts need the values just stored. If 3 rows are counted but 5 were held, NumExpRows
    // becomes 5.
    d.NumExper = CountIntRows();
    // Empty rows the data set holds stay rows: only rows emptied in the table can end it.
    d.NumExpRows = std::max(CountExpRows(true), held);
}

void ReadIMFPTable()
{
    TakeTyping(Window(), CopyIMFPTable);
}
