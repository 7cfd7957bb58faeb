/*
 * Edits the material data of the layers in a grid of fixed size, one property per row, with the
 * layers in columns 1 to 5 and the bulk in column 6, while the data set keeps the bulk at index 0.
 * LoadModIMFPTable fills the grid and may complete a missing density in the data set on the way,
 * which it then announces as a model change. ReadModIMFPTable stores the grid when it loses focus,
 * when it is stored and before the check on closing. Names are shown but not stored from here;
 * weight and density are also shown in the Model window, so closing reloads that window's table if
 * it is open.
 */
#include "ui/frmModIMFPs.h"

#include "ui/WindowRegistry.h"
#include <algorithm>

#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/Library.h"
#include "data/Lists.h"
#include "engine/IMFPcalc.h"
#include "platform/core/NumFormat.h"
#include "platform/core/Services.h"
#include "ui/CellEdit.h"
#include "ui/GridFill.h"
#include "ui/GridFramework.h"
#include "ui/WindowState.h"
#include "ui/frmModel.h"
#include "ui/mdiMain.h"

namespace {
// Zero and negative values show as blank, except in PatGap, where only a negative value does: a
// band gap of 0 is a value of its own and must look different from the unknown -1.
const QString PatMolW = QStringLiteral("###0.00;\\ ;\\ ");
const QString PatDens = QStringLiteral("##0.000;\\ ;\\ ");
const QString PatGap = QStringLiteral("##0.000;\\ ");
const QString PatValElec = QStringLiteral("####0;\\ ;\\ ");
// The order matches the titles in Form_Load. RowMolW to RowValElec must stay adjacent, because the
// entry range and the key handler treat them as one block of number rows.
enum Rows { RowName = 1, RowClass = 2, RowMolW = 3, RowDens = 4, RowGap = 5, RowValElec = 6 };

frmModIMFPs *Window()
{
    return static_cast<frmModIMFPs *>(FindGridForm(IdModIMFPs));
}

// Layer of grid column c (1..5 the layers, 6 the bulk).
int LayerOf(int c)
{
    // The inverse of ModIMFPCol: column 6 gives layer 0 and column 3 gives layer 3.
    return c == 6 ? 0 : c;
}

// Class and number cells take typed keys only in the column of a named layer.
bool Named(int j)
{
    return !DS().LayerName(j).isBlank();
}

// A number cell: the value it was loaded with while untouched (an unknown -1 shows as a blank), else as typed,
// blank as 0.
float ReadCell(const Grid *g, int r, int c)
{
    // An unknown density of -1 shows as a blank. Read as text it would come back as 0 and the data
    // set would change although nothing was typed.
    double stored = 0;
    if (g->CellValue(r, c, stored)) return static_cast<float>(stored);
    if (g->TextMatrix(r, c).trimmed().isEmpty()) return 0;
    return ReadSng(g, r, c, 0);
}
} // namespace

int ModIMFPCol(int j)
{
    // Moves the bulk behind the layers: 0 gives 5 % 6 + 1 = 6, 1 gives 6 % 6 + 1 = 1, and 5 gives
    // 10 % 6 + 1 = 5.
    return ((j + 5) % 6) + 1;
}

frmModIMFPs::frmModIMFPs() : GridForm(IdModIMFPs, QStringLiteral("IMFP & Contamination")) {}

void frmModIMFPs::Form_Load()
{
    MainWindow::CheckViewItem(ViewItem::IMFPs, true);
    Grid *g = grdEntry;
    g->setCols(7);
    g->setRows(7);
    g->setFixedCols(1);
    g->setFixedRows(1);
    g->setFixedAlignment(0, Grid::LeftCenter);
    g->setColAlignment(0, Grid::LeftCenter);
    g->setColWidth(0, 1400);
    // The first entry is a filler for the header row, so that the index of a title is its grid
    // row.
    const char *const titles[] = {"",        "Name",           "Material class",   "Molecular weight",
                                  "Density", "Bandgap energy", "Valence electrons"};
    for (int r = 1; r <= 6; ++r)
        g->setTextMatrix(r, 0, QString::fromLatin1(titles[r]));
    // The layer columns are never narrower than the longest material class or layer name: a cut text would read
    // as another word ("norganic").
    int colTwips = 800;
    const DataSet &d = DS();
    for (int i = 1; i <= ListItemCount(ResStr(ResMaterialClasses)); ++i)
        colTwips = std::max(colTwips, g->TextTwips(ListItem(i, ResStr(ResMaterialClasses))));
    for (int j = 0; j <= MaxLayers; ++j)
        colTwips = std::max(colTwips, g->TextTwips(d.LayerName(j).trimmed()));
    for (int c = 1; c <= 6; ++c) {
        g->setTextMatrix(0, c, QStringLiteral("Layer ") + QString::number(c));
        g->setColWidth(c, colTwips);
        g->setColAlignment(c, Grid::RightCenter);
        g->setFixedAlignment(c, Grid::CenterCenter);
    }
    // Replaces the "Layer 6" that the loop above has just written.
    g->setTextMatrix(0, 6, QStringLiteral("Bulk"));
    FitFormToGrid(this, 0, 0, 0);
    // Form_Resize uses this flag up once and then leaves the size that was just fitted as it is.
    WinState().framework.SkipResize = true;
    // What the library gives the lines (atomic number, density, valence electrons) is a change of the lines
    // where it differs from what the data set held.
    Notices notices;
    AnnounceIfStoredChanged(
        ChElements, [&notices] { notices = LibRefreshElements(); }, Reload::Now, IdModIMFPs);
    ShowNotices(notices);
    // Columns 1 to 6 and rows 3 to 6; name and class are text and lie outside the number range.
    EntryRange = {0, 1, 6, RowMolW, RowValElec};
}

void frmModIMFPs::Form_Activate()
{
    if (!minimized()) LoadModIMFPTable();
}

void frmModIMFPs::RefreshFromData(bool)
{
    LoadModIMFPTable();
}

bool frmModIMFPs::Form_QueryUnload(int)
{
    const DataSet &d = DS();
    // The Model grid is filled from the data set as it stands before this window's grid is read.
    if (Windows::IsOpen(IdModel)) LoadModelTable();
    if (d.NoValidate || WinState().framework.Discarding) return true;
    ReadModIMFPTable();
    // The check runs from 0, the bulk, to the last layer, on the values just read. A cancelled
    // notice keeps the window open.
    return !ShowNoticesCancelled(CheckLayerIMFP(GetIMFPMethod(2), 0, d.NumLayers).notices);
}

void frmModIMFPs::Form_Unload()
{
    MainWindow::CheckViewItem(ViewItem::IMFPs, false);
    if (WinState().ui.EditKind != 0) ClearEditStatus();
}

void frmModIMFPs::Form_Resize()
{
    if (minimized()) return;
    if (!WinState().framework.SkipResize) fillClientArea(0);
    // Cleared after one resize, so that later ones fill the window again. A minimized window
    // returns earlier and does not use the flag up.
    WinState().framework.SkipResize = false;
}

StoredNumber frmModIMFPs::NumberCell(int row, int col) const
{
    // Valence electrons are whole numbers; column 0 of that row holds the title and is no number
    // cell.
    if (row == RowValElec) return col >= 1 ? StoredNumber::Whole : StoredNumber::None;
    return GridForm::NumberCell(row, col);
}

void frmModIMFPs::StoreGrid()
{
    ReadModIMFPTable();
}

void frmModIMFPs::grid_LostFocus()
{
    CommitCellCalc(this, EntryRange);
    ReadModIMFPTable();
}

void frmModIMFPs::grid_LeaveCell()
{
    CommitCellCalc(this, EntryRange);
}

void frmModIMFPs::grid_KeyDown(int &keyCode, int shift)
{
    GridKeyDown(this, keyCode, shift, 2);
}

void frmModIMFPs::grid_KeyPress(int &keyAscii)
{
    if (keyAscii == 13 || keyAscii == 8) return;
    Grid *g = grdEntry;
    const int r = g->Row(), c = g->Col();
    const int j = LayerOf(c);
    // The column is tested first, so that Named is not asked about the title column.
    const bool named = c >= 1 && c <= 6 && Named(j);
    if (named && r == RowClass) {
        QString result;
        MatClassKey(keyAscii, g->Text(), result);
        if (!result.isEmpty()) {
            g->setText(result);
            // Choosing this class may fill the density cell below, as a double click that arrives
            // at it does.
            if (result == QLatin1String("Element")) FillElementDensity(j);
        }
        GridEdited(this);
    } else if (named && r >= RowMolW && r <= RowValElec) {
        const QString add = FilterKey(keyAscii, true);
        if (!add.isEmpty()) AppendTyped(g, add);
        GridEdited(this);
    } else {
        Svc().beep();
    }
}

void frmModIMFPs::grid_DblClick()
{
    Grid *g = grdEntry;
    const int r = g->MouseRow(), c = g->MouseCol();
    if (c >= 1 && c <= 6 && r == RowClass && Named(LayerOf(c))) {
        g->setText(NextListItem(g->Text(), ResStr(ResMaterialClasses)));
        if (g->Text() == QLatin1String("Element")) FillElementDensity(LayerOf(c));
        GridEdited(this);
    } else if (r >= RowMolW && c >= 1) {
        BeginCellEdit(this, 2);
    }
}

void frmModIMFPs::grid_MouseDown(int button, int, int, int)
{
    const Grid *g = grdEntry;
    if (button != Grid::RightButton || ActiveChild() != this || g->MouseCol() < 1 || g->MouseRow() < 2) return;
    // Editing commands are off when the selection lies wholly in the class row; one that reaches
    // into the number rows keeps them.
    WinState().ui.PopupNoEdit = g->Row() == RowClass && g->RowSel() == RowClass;
    MainWindow::ShowGridPopup();
}

void frmModIMFPs::FillElementDensity(int j)
{
    Grid *g = grdEntry;
    const int c = ModIMFPCol(j);
    // A density already in the cell is kept, whatever the library holds.
    if (!g->TextMatrix(RowDens, c).trimmed().isEmpty()) return;
    const float dens = SingleElemDensity(LayerComposition(j));
    // The value goes into the grid alone and reaches the data set at the next read. A result of 0
    // writes nothing, and an unknown -1 still shows as a blank.
    if (dens != 0) PutNumber(g, RowDens, c, dens, PatDens);
}

void LoadModIMFPTable()
{
    frmModIMFPs *w = Window();
    if (!w) return;
    DataSet &d = DS();
    Grid *g = w->grdEntry;
    const QString classes = ResStr(ResMaterialClasses);
    bool completed = false;
    for (int j = 0; j <= MaxLayers; ++j) {
        const int c = ModIMFPCol(j);
        g->setTextMatrix(RowName, c, d.LayerName(j).trimmed());
        // A class below 1 means none chosen and shows as a blank.
        g->setTextMatrix(RowClass, c, d.LayerClass(j) >= 1 ? ListItem(d.LayerClass(j), classes) : QString());
        PutNumber(g, RowMolW, c, d.LayerMolW(j), PatMolW);
        if (d.LayerClass(j) == 1 && d.LayerDens(j) <= 0) {
            // Only a density the library knows completes the data set: an unknown one (-1) over none (0) would
            // change nothing the user sees, yet leave the data unsaved after a mere look.
            const float dens = SingleElemDensity(LayerComposition(j));
            if (dens > 0) {
                // Stored before the density cell is written below, so the grid shows the completed
                // value at once. The next load finds it above 0 and does not announce it again.
                d.LayerDens(j) = dens;
                completed = true;
            }
        }
        PutNumber(g, RowDens, c, d.LayerDens(j), PatDens);
        PutNumber(g, RowGap, c, d.LayerBandgap(j), PatGap);
        PutNumber(g, RowValElec, c, d.LayerValElec(j), PatValElec);
    }
    // A density completed from the library is a change of the model as a typed one is: the results, the
    // drawing and the Model window follow it.
    if (completed) DataChanged(ChModel, Reload::Now, IdModIMFPs);
}

static void CopyModIMFPTable()
{
    frmModIMFPs *w = Window();
    if (!w) return;
    DataSet &d = DS();
    const Grid *g = w->grdEntry;
    const QString classes = ResStr(ResMaterialClasses);
    for (int j = 0; j <= MaxLayers; ++j) {
        const int c = ModIMFPCol(j);
        d.LayerClass(j) = ListItemIndex(g->TextMatrix(RowClass, c).trimmed(), classes);
        // Weight and density keep the stored number of an untouched cell, while the band gap
        // passes -1 and the valence electrons 0 as the value for a cell without a number.
        d.LayerMolW(j) = ReadCell(g, RowMolW, c);
        d.LayerDens(j) = ReadCell(g, RowDens, c);
        d.LayerBandgap(j) = ReadSng(g, RowGap, c, -1);
        d.LayerValElec(j) = ReadInt(g, RowValElec, c, 0);
    }
}

void ReadModIMFPTable()
{
    TakeTyping(Window(), CopyModIMFPTable);
}
