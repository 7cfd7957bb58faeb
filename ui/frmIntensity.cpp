#include "ui/frmIntensity.h"

#include "data/DataSet.h"
#include "ui/CellEdit.h"
#include "ui/GridFill.h"
#include "ui/GridFramework.h"
#include "ui/RowManipulation.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

namespace {
const QString PatInt = QStringLiteral("########0;\\ ");

frmIntensity *Window()
{
    return static_cast<frmIntensity *>(FindGridForm(IdIntensity));
}
} // namespace

frmIntensity::frmIntensity() : GridForm(IdIntensity, QStringLiteral("Intensity")) {}

void frmIntensity::Form_Load()
{
    DataSet &d = DS();
    MainWindow::CheckViewItem(ViewItem::Intensity, true);
    d.ColsStale = true;
    LoadTable(true);
    JustLoaded = true;
    userSized_ = false;
    WinState().framework.SkipResize = true;
    txtEdit->hide();
    EntryRange = {0, d.NumLabelCols + 1, d.NumLabelCols + d.NumElem, 1, MaxExp};
}

void frmIntensity::Form_Activate()
{
    if (JustLoaded) {
        JustLoaded = false;
        return;
    }
    if (minimized()) return;
    if (!ShowsCurrentData(this)) LoadTable(true);
    DS().ColsStale = false;
}

void frmIntensity::Form_Unload()
{
    MainWindow::CheckViewItem(ViewItem::Intensity, false);
    // Read back also while NoValidate is set, but never into the data set of a new file.
    if (!WinState().framework.Discarding) ReadIntensityTable();
    userSized_ = false;
    if (WinState().ui.EditKind != 0) ClearEditStatus();
}

void frmIntensity::Form_Resize()
{
    if (!ResizeBegins()) return;
    ResizeEnds(0);
    EntryRange[1] = BuiltLabelCols + 1;
    EntryRange[2] = BuiltLabelCols + BuiltElemCols;
}

void frmIntensity::LoadTable(bool rebuild, bool inPlace)
{
    LoadNoted(this, [&] {
        // A grid built for another element count or other label columns is rebuilt before it is filled.
        if (rebuild || BuiltElemCols != DS().NumElem || !LabelLayoutCurrent(this)) {
            SetupResultCols(this, DS().NumElem, inPlace);
            if (!userSized_) {
                int n = 0;
                VisibleGridCols(this, n);
                FitFormToGrid(this, 11, n, 0);
            }
        }
        LoadIntensityTable();
    });
    EntryRange[1] = BuiltLabelCols + 1;
    EntryRange[2] = BuiltLabelCols + BuiltElemCols;
}

void frmIntensity::StoreGrid()
{
    ReadIntensityTable();
}

void frmIntensity::grid_LostFocus()
{
    CommitCellCalc(this, EntryRange);
    ReadIntensityTable();
}

void frmIntensity::grid_KeyDown(int &keyCode, int shift)
{
    GridKeyDown(this, keyCode, shift, 1);
}

void frmIntensity::grid_KeyPress(int &keyAscii)
{
    if (grdEntry->Col() < grdEntry->FixedCols()) return; // the row header of a dragged row takes no typing
    const DataSet &d = DS();
    const int c = grdEntry->Col();
    const bool numeric = c > d.NumLabelCols || (c >= 1 && d.LabelNum(c));
    const QString add = FilterKey(keyAscii, numeric);
    if (!add.isEmpty()) AppendTyped(grdEntry, add);
}

void frmIntensity::grid_LeaveCell()
{
    CommitCellCalc(this, EntryRange);
}

void frmIntensity::grid_DblClick()
{
    const DataSet &d = DS();
    const int r = grdEntry->MouseRow(), c = grdEntry->MouseCol();
    if (r < 1 || c < 1) return;
    if (c > d.NumLabelCols)
        BeginCellEdit(this, 2);
    else
        BeginCellEdit(this, d.LabelNum(c) ? 2 : 1);
}

void frmIntensity::grid_MouseDown(int button, int, int, int)
{
    RowDragOrPopup(button);
}

void frmIntensity::grid_DragDrop(Grid *source, int, int)
{
    DropDraggedRow(source, &DragExpRow);
}

void LoadIntensityTable()
{
    frmIntensity *w = Window();
    if (!w) return;
    const DataSet &d = DS();
    ClearGrid(w, false);
    w->Stale = false;
    if (d.NumExper == 0 && d.NumExpRows == 0) return;
    PutLabelCols(w, 1, d.NumExpRows);
    PutMatrix(w, d.Intensity, w->BuiltElemCols, d.NumExpRows, w->BuiltLabelCols + 1, 1, PatInt);
}

static void CopyIntensityTable()
{
    frmIntensity *w = Window();
    // A grid that no longer shows the data set has nothing to give back: the data set holds the values.
    if (!w || w->Stale) return;
    DataSet &d = DS();
    const int16_t held = EmptyExpRowsHeld();
    const Grid *g = w->grdEntry;
    for (int x = 1; x <= MaxExp; ++x) {
        // Columns as the grid was built: the element count may have changed since.
        ReadLabelCols(w, x, x);
        for (int e = 1; e <= w->BuiltElemCols; ++e) {
            float v = ReadSng(g, x, w->BuiltLabelCols + e, -1);
            if (v < 0) v = -1;
            d.Intensity(x, e) = v;
        }
    }
    d.NumExper = CountIntRows();
    // Empty rows the data set holds stay rows: only rows emptied in the table can end it.
    d.NumExpRows = std::max(CountExpRows(true), held);
}

void ReadIntensityTable()
{
    TakeTyping(Window(), CopyIntensityTable);
}
