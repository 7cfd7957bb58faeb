/*
 * Fills and serves the results grid of a structure model. Loading runs the corrections that do not
 * depend on the model; the first activation then lays out the grid, and later ones refill it when
 * a newer change touched the results. LoadTable sets up columns and headers, then
 * LoadModelResTable copies the thicknesses and coverage out of the data set, or for the
 * Oxide-Layer model computes them first. Clicks go the other way: they choose an experiment for
 * the model drawing or the layer calculation, a label for the chart axis, or a popup menu.
 * Experiment x always sits in grid row x + 1.
 */
#include "ui/frmModelRes.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"

#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "engine/Asymmetry.h"
#include "engine/CheckMsg.h"
#include "engine/Excitation.h"
#include "engine/FpCheck.h"
#include "engine/ModelCheck.h"
#include "engine/ModelSystem.h"
#include "engine/StructMod.h"
#include "engine/TransCalc.h"
#include "platform/core/Services.h"
#include "ui/CellEdit.h"
#include "ui/GridFill.h"
#include "ui/GridFramework.h"
#include "ui/frmCalculation.h"
#include "ui/mdiMain.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QScopeGuard>
#include <vector>

namespace {
// The part after the semicolon formats negative numbers, so the -1 that stands for no value shows
// as a blank cell instead of a thickness.
const QString PatThick = QStringLiteral("####0.00;\\ ");
const QString PatCover = QStringLiteral("##0.000;\\ ");
// Two header rows plus one row per possible experiment. Rows count from 0, so experiment 1 is in
// row 2 and the last row is MaxExp + 1.
constexpr int TableRows = MaxExp + 2;

// Null when the window is not open. The cast relies on nothing but a frmModelRes being registered
// under IdModelRes.
frmModelRes *Window()
{
    return static_cast<frmModelRes *>(FindGridForm(IdModelRes));
}

void RunLayerCalculation()
{
    frmCalculation dlg(mdiMain::Main());
    dlg.exec();
}

} // namespace

// Kept as a replaceable pointer; grid_DblClick tests it for null before calling.
void (*OpenLayerCalculation)() = &RunLayerCalculation;

frmModelRes::frmModelRes() : GridForm(IdModelRes, QStringLiteral("Layer Thickness")) {}

// Runs the calculations in a fixed order, cross sections, transmission, asymmetry, and skips the
// rest after a fault. The grid itself is left to Form_Activate. Without layers nothing is computed
// and the Results view item stays as it was.
void frmModelRes::Form_Load()
{
    DataSet &d = DS();
    if (d.NumLayers == 0) return;
    MainWindow::CheckViewItem(ViewItem::Results, true);
    // The line corrections that do not depend on the model.
    ShowNotices(CheckExcitation().notices);
    QString errText;
    CalcError err = CalcSigma();
    if (!err) {
        const CalcRun trans =
            CalcTransmission(d.NumElem, d.Settings(Set::Transmission), d.SetSingles(Single::TransExponent), d.Titles(2),
                             DSSpan(d.BE), d.ExcEnergy, DSSpan(d.Transm), false, d.TransWarned, errText);
        ShowNotices(trans.notices);
        err = trans.fault;
    }
    // The Reilman-Ebel setting is passed on as 1; the other angular settings go through with their
    // own value.
    if (!err) err = CalcAsymmetry(d.Settings(Set::Angular) == AngReilmanEbel ? int16_t(1) : d.Settings(Set::Angular));
    if (err) CalcErrorMsg(err); // the first fault ends the chain
    d.ColsStale = true;
    // Lets the first LoadTable fit the window to its columns; once the user has sized it,
    // rebuilding leaves the size alone.
    userSized_ = false;
    WinState().framework.SkipResize = true;
}

// A minimized window is not refilled, and ColsStale stays set until an activation finds the window
// restored.
void frmModelRes::Form_Activate()
{
    if (minimized()) return;
    // Refilled only when something it shows changed, so that the check messages of an Oxide-Layer model
    // come once per change and not at every activation.
    if (!filled || LastChange(ModelResKinds) > filledAt) LoadTable(true);
    DS().ColsStale = false;
}

void frmModelRes::Form_Unload()
{
    MainWindow::CheckViewItem(ViewItem::Results, false);
    // The chart does not outlive this window.
    Windows::Close(IdChart);
}

void frmModelRes::Form_Resize()
{
    if (!ResizeBegins()) return;
    ResizeEnds(0);
}

StoredNumber frmModelRes::NumberCell(int row, int col) const
{
    // Thicknesses and the coverage under the two header rows; the label columns hold texts.
    return row >= 2 && col > BuiltLabelCols ? StoredNumber::Single : StoredNumber::None;
}

void frmModelRes::StoreGrid()
{
    ReadModelResTable();
}

void frmModelRes::RefreshFromData(bool)
{
    DS().NeedCalc = true;
    // Built anew every time: the layer names in its header and its columns follow the Model window.
    LoadTable(true, true);
}

// A rebuild lays out the grid before the values are written, since filling addresses columns by
// the current label and layer counts. Without it only the contents are replaced.
void frmModelRes::LoadTable(bool rebuild, bool inPlace)
{
    if (rebuild) {
        SetupModelRes(inPlace);
        if (!userSized_) {
            int n = 0;
            VisibleGridCols(this, n);
            FitFormToGrid(this, 12, n, 0);
        }
    }
    LoadModelResTable();
}

void frmModelRes::SetupModelRes(bool inPlace)
{
    DataSet &d = DS();
    Grid *g = grdEntry;
    const bool islands = d.IslandMode == 1;
    // The existing layout may be kept only if rows, header rows and columns all still match. With
    // 2 shown label columns, 3 layers and islands the grid needs 2 + 3 + 1 + 1 = 7 columns: 0 for
    // row numbers, 1 and 2 for labels, 3 to 5 for layers, 6 for the coverage.
    SetupLabelCols(this, inPlace && LabelLayoutCurrent(this) && g->Rows() == TableRows && g->FixedRows() == 2 &&
                             g->Cols() == ShownLabelCols() + d.NumLayers + 1 + (islands ? 1 : 0));
    const int C = d.NumLabelCols, L = d.NumLayers;
    g->setCols(C + L + 1 + (islands ? 1 : 0));
    g->setRows(TableRows);
    g->setFixedRows(2);
    for (int c = 1; c <= C; ++c)
        g->setTextMatrix(1, c, QString());
    auto dataCol = [g](int c) {
        g->setFixedAlignment(c, Grid::CenterCenter);
        g->setColAlignment(c, Grid::RightCenter);
        g->setColWidth(c, 800);
    };
    for (int j = 1; j <= L; ++j) {
        const int c = C + j;
        dataCol(c);
        // Type 2 gives the Island heading only while island mode is on; otherwise the same layer
        // is headed Layer.
        const bool island = islands && d.LayerType(j) == 2;
        g->setTextMatrix(0, c, (island ? QStringLiteral("Island ") : QStringLiteral("Layer ")) + QString::number(j));
        // The trimmed name is also written back to the data set, not just shown.
        d.LayerName(j) = d.LayerName(j).trimmed();
        g->setTextMatrix(1, c, d.LayerName(j).trimmed());
    }
    if (islands) {
        const int c = C + L + 1;
        dataCol(c);
        g->setTextMatrix(0, c, QStringLiteral("Coverage"));
        g->setTextMatrix(1, c, QString());
    }
    PutRowNumbers(this, 2);
    MarkOmitted(this, 2);
    d.NeedCalc = true;
}

// Does nothing when the window is closed. The grid must already have the layout of SetupModelRes,
// because columns are worked out here from the same counts.
void LoadModelResTable()
{
    frmModelRes *w = Window();
    if (!w) return;
    DataSet &d = DS();
    // Filled in the background, its messages were held back: the next activation fills it again to show them.
    if (Svc().showsMessages()) {
        w->filled = true;
        w->filledAt = LastChange(ModelResKinds);
    }
    ClearGrid(w, false);
    PutLabelCols(w, 2, d.NumExper);
    const int C = d.NumLabelCols, L = d.NumLayers;
    if (d.Settings(Set::Model) == ModOxide) {
        // The oxide thickness is worked out here; the chart and the drawing show it too. Loaded after them (opened
        // afresh, or activated), this window tells them when it found another.
        const auto found = [&d] {
            std::vector<float> v{float(ModelWorkState().OxIdx), float(ModelWorkState().MeIdx)};
            for (int x = 1; x <= d.NumExper; ++x)
                v.push_back(d.Result(x, 1));
            return v;
        };
        // The state before the check is captured here, and the guard compares it on leaving the
        // block, so both the refused and the computed case refresh the followers, and an unchanged
        // result refreshes nothing.
        const auto followers = qScopeGuard([found, before = found()] {
            if (found() == before) return;
            Windows::Refresh(IdChart, false);
            Windows::Refresh(IdModelDraw, false);
        });
        int16_t flags = 0;
        QString msg;
        CheckModel(flags, msg);
        ModelWorkState().ModelErr = flags;
        ShowCheckMessages(flags, msg, MsgButtons::Ok);
        // Flags of 0 or 1 let the calculation go on, with 1 still reported above; 2 or more refuse
        // the model.
        if (flags >= 2) {
            // A refused model has no thickness: what was computed before must not stay in the chart and drawing.
            EmptyOxideLayerThick();
            return;
        }
        if (const CalcError err = OxideLayerThick()) CalcErrorMsg(err);
        // The oxide thickness is one value per experiment, taken from the first column of Result
        // rather than from ThickRes.
        PutMatrix(w, d.Result, 1, d.NumExper, C + 1, 2, PatThick);
        return;
    }
    // For a planar model with angle-dependent data only the first experiment row is filled;
    // grid_Click likewise falls back to experiment 1 for angle-dependent data.
    const int n = d.Settings(Set::Model) == ModPlane && d.AngleDep ? 1 : d.NumExper;
    PutMatrix(w, d.ThickRes, L, n, C + 1, 2, PatThick);
    if (d.IslandMode == 1) PutVector(w, d.CoverRes, n, C + L + 1, 2, PatCover);
    // A layer without a name is no layer of the model: it has no thickness, and the user is told why once.
    QString undefined;
    for (int j = 1; j <= L; ++j) {
        if (!UnnamedLayer(j)) continue;
        for (int x = 1; x <= n; ++x)
            w->grdEntry->setTextMatrix(x + 1, C + j, QString());
        undefined += QStringLiteral("- Layer ") + QString::number(j) + QStringLiteral(" not defined.   ") + CrLf;
    }
    // Compared with what was last told, so the same list is not repeated. Once the layers are
    // named the list is empty and is remembered as such: if layer 2 loses its name again later, it
    // is reported again.
    if (undefined == w->toldUndefined) return;
    if (!Svc().showsMessages()) return; // held back: told when the window is filled in front
    w->toldUndefined = undefined;
    if (!undefined.isEmpty()) ShowCheckMessages(int16_t(1) << BitModelErr, undefined, MsgButtons::Ok);
}

// The reverse of LoadModelResTable: a cell is read from the row and column it was written to, with
// -1 passed as the value for no number.
static void CopyModelResTable()
{
    frmModelRes *w = Window();
    if (!w) return;
    DataSet &d = DS();
    const Grid *g = w->grdEntry;
    const int C = d.NumLabelCols, L = d.NumLayers;
    for (int x = 1; x <= d.NumExper; ++x) {
        if (d.Settings(Set::Model) == ModOxide) {
            d.ThickRes(x, 1) = ReadSng(g, x + 1, C + 1, -1);
            continue;
        }
        for (int j = 1; j <= L; ++j)
            if (!UnnamedLayer(j)) d.ThickRes(x, j) = ReadSng(g, x + 1, C + j, -1); // shown blank, kept
        if (d.IslandMode == 1) d.CoverRes(x) = ReadSng(g, x + 1, C + L + 1, -1);
    }
}

void ReadModelResTable()
{
    TakeTyping(Window(), CopyModelResTable);
}

// The selection must start in column 1, stay in one row and reach at least the last layer. With 2
// label columns and 3 layers, ColSel must be 5 or more, so a selection that also takes in the
// coverage column counts. x is set even when the answer is false; use it only after true.
bool frmModelRes::WholeRowSelected(int &x) const
{
    const DataSet &d = DS();
    const Grid *g = grdEntry;
    const int r = g->Row();
    x = r - 1;
    return g->Col() == 1 && g->RowSel() == r && g->ColSel() >= d.NumLabelCols + d.NumLayers && r >= 2 &&
           r <= d.NumExper + 1;
}

// Hands the clicked experiment's thicknesses and coverage to the model drawing. It has no effect
// while the drawing is closed.
void frmModelRes::grid_Click()
{
    DataSet &d = DS();
    if (!Windows::IsOpen(IdModelDraw) || d.NumLayers == 0) return;
    grdEntry->setHighLight(Grid::HighlightNever);
    int x = 0;
    if (!WholeRowSelected(x)) return;
    d.SelExp = static_cast<int16_t>(d.AngleDep ? 1 : x);
    ModelState &m = ModelWorkState();
    for (int j = 1; j <= d.NumLayers; ++j) {
        const float t = d.ThickRes(d.SelExp, j);
        // -1 means no thickness, which the drawing gets as zero.
        m.LayerThick(j) = t == -1.0f ? 0.0 : static_cast<double>(t);
    }
    m.Coverage = d.CoverRes(d.SelExp);
    Windows::Refresh(IdModelDraw, false);
}

void frmModelRes::grid_DblClick()
{
    DataSet &d = DS();
    if (d.NumLayers == 0) return;
    Grid *g = grdEntry;
    g->setHighLight(Grid::HighlightNever);
    int x = 0;
    // The Oxide-Layer model has no layer calculation to open, so its rows fall through to the
    // label column test.
    if (d.Settings(Set::Model) != ModOxide && WholeRowSelected(x)) {
        d.SelExp = static_cast<int16_t>(x);
        if (Shown(CheckDataset(d.SelExp)) && OpenLayerCalculation) OpenLayerCalculation();
        return;
    }
    const int c = g->Col();
    // A whole label column is selected when it runs from row 2 to the last row without leaving the
    // column.
    if (g->Row() == 2 && g->RowSel() == TableRows - 1 && c >= 1 && c <= d.NumLabelCols && g->ColSel() == c) {
        int count = 0;
        // Finds the label behind visible column c; hidden labels do not advance the count. With
        // labels 1 and 3 visible and c = 2, m = 1 counts 1, m = 2 is skipped and m = 3 counts 2,
        // so the axis becomes label 3.
        for (int m = 1; m <= MaxLabels; ++m)
            if (d.LabelVis(m) == 1 && ++count == c) {
                if (d.ChartAxis != m) {
                    d.ChartAxis = static_cast<int16_t>(m);
                    DataChanged(ChLabels, Reload::Now, IdModelRes); // the data file keeps the chart's axis
                }
                break;
            }
        RedrawChart();
    }
}

void frmModelRes::RedrawChart()
{
    Windows::Refresh(IdChart, false);
}

// The right button picks one of three menus by place: data cells, layer headers (context 1) or row
// numbers (context 2). It is ignored here unless this window is the active one.
void frmModelRes::grid_MouseDown(int button, int, int, int)
{
    DataSet &d = DS();
    Grid *g = grdEntry;
    if (button != Grid::RightButton || ActiveChild() != this) {
        if (g->Col() > g->FixedCols() && g->Row() > g->FixedRows()) g->setHighLight(Grid::HighlightWithFocus);
        return;
    }
    const int c = g->MouseCol(), r = g->MouseRow(), C = d.NumLabelCols;
    mdiMain *main = mdiMain::Main();
    QMenu *popup = main ? main->menu(QStringLiteral("PopUpModRes")) : nullptr;
    if (c > 0 && r > 1) {
        MainWindow::ShowGridPopup();
        g->setHighLight(Grid::HighlightNever);
    } else if (c > C && r <= 1) {
        WinState().ui.PopupContext = 1;
        if (main) {
            main->modResItem(ResultItem::Visible)->setCheckable(true);
            // The range test comes first so that ChartShow is not indexed past MaxElem.
            main->modResItem(ResultItem::Visible)->setChecked(c - C <= MaxElem && d.ChartShow(c - C));
        }
        // exec returns only after the menu has closed, so the column must be made current before
        // it.
        g->setCol(c);
        if (popup) popup->exec(QCursor::pos());
    } else if (c == 0 && r > 1 && r <= TableRows - 1) {
        WinState().ui.PopupContext = 2;
        if (main) {
            main->modResItem(ResultItem::Visible)->setCheckable(true);
            main->modResItem(ResultItem::Visible)->setChecked(!d.ExpOmit(r - 1));
        }
        g->setRow(r);
        if (popup) popup->exec(QCursor::pos());
    }
}
