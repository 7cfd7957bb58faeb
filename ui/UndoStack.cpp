#include "ui/UndoStack.h"

#include "data/DataSet.h"
#include "platform/Grid.h"
#include "platform/core/NumFormat.h"
#include "platform/core/Services.h"
#include "ui/EditCommands.h"
#include "ui/GridFill.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/WindowState.h"
#include "ui/frmIMFPs.h"
#include "ui/frmModel.h"

#include <algorithm>
#include <array>

namespace {
const QChar Tab = QLatin1Char('\t');

UndoStack &Stack()
{
    return WinState().undo;
}

// A new newest step with the table sizes of this moment; the oldest step makes room when the stack is full.
UndoStep &NewStep(int16_t action)
{
    const DataSet &d = DS();
    if (Stack().count == MaxUndo) RemoveUndo(1);
    UndoStep &s = Stack().rec[static_cast<size_t>(++Stack().count)];
    s = UndoStep{};
    Stack().openClear.reset();
    if (action == UndoActClearTable) {
        s.cleared = std::make_shared<ClearedData>();
        Stack().openClear = s.cleared;
    }
    s.Action = action;
    s.NumElem = d.NumElem;
    s.NumRows = d.NumExpRows;
    s.NumLayers = d.NumLayers;
    s.NumLabelCols = d.NumLabelCols;
    return s;
}

// One cell of a row step built from the data set: its text followed by a Tab, the value kept behind it.
void AddRowCell(UndoStep &s, float value, const QString &text)
{
    UndoCell c;
    if (value >= 0) {
        c.text = text;
        c.value = value;
        c.hasValue = true;
    }
    s.Clip += c.text + Tab;
    s.cells.push_back(c);
}

// The recorded numbers put back behind the cells that show the recorded texts again.
void PutCellValues(Grid *g, const UndoStep &s)
{
    const int r0 = std::min(s.Row, s.RowSel), r1 = std::max(s.Row, s.RowSel);
    const int c0 = std::min(s.Col, s.ColSel), c1 = std::max(s.Col, s.ColSel);
    const int width = c1 - c0 + 1;
    for (size_t i = 0; i < s.cells.size(); ++i) {
        const UndoCell &cell = s.cells[i];
        const int r = r0 + static_cast<int>(i) / width, c = c0 + static_cast<int>(i) % width;
        if (r > r1 || !cell.hasValue || g->TextMatrix(r, c) != cell.text) continue;
        g->setTextMatrixValue(r, c, cell.text, cell.value);
    }
}

void MoveCell(Grid *g, int row, int fromCol, int toCol)
{
    double value = 0;
    const QString text = g->TextMatrix(row, fromCol);
    if (g->CellValue(row, fromCol, value))
        g->setTextMatrixValue(row, toCol, text, value);
    else
        g->setTextMatrix(row, toCol, text);
    g->setTextMatrix(row, fromCol, QString());
}

// The layers whose names a Model step covers, as the data set holds them now.
void KeepLayers(UndoStep &s, int c0, int c1)
{
    const DataSet &d = DS();
    for (int j = 0; j <= MaxLayers; ++j) {
        const int c = ModelCol(j);
        if (c < c0 || c > c1 || d.LayerName(j).trimmed().isEmpty()) continue;
        KeptLayer k;
        k.j = static_cast<int16_t>(j);
        k.name = d.LayerName(j);
        k.type = d.LayerType(j);
        k.link = d.LayerLink(j);
        k.cls = d.LayerClass(j);
        k.valElec = d.LayerValElec(j);
        k.molW = d.LayerMolW(j);
        k.dens = d.LayerDens(j);
        k.bandgap = d.LayerBandgap(j);
        for (int e = 0; e <= d.NumElem; ++e) {
            k.comp[static_cast<size_t>(e)] = d.LayerComp(j, e);
            k.imfp[static_cast<size_t>(e)] = d.LayerIMFP(j, e);
        }
        s.layers.push_back(k);
    }
}

// A kept layer that a commit has cleared since (its name emptied) is put back whole, the Model window's column
// with it; the step's own range then goes over it as recorded.
void RestoreKeptLayers(const UndoStep &s)
{
    DataSet &d = DS();
    for (const KeptLayer &k : s.layers) {
        const int j = k.j;
        if (!d.LayerName(j).trimmed().isEmpty()) continue; // named still: the commit took nothing
        d.LayerName(j) = k.name;
        d.LayerType(j) = k.type;
        d.LayerLink(j) = k.link;
        d.LayerClass(j) = k.cls;
        d.LayerValElec(j) = k.valElec;
        d.LayerMolW(j) = k.molW;
        d.LayerDens(j) = k.dens;
        d.LayerBandgap(j) = k.bandgap;
        for (int e = 0; e <= d.NumElem; ++e) {
            d.LayerComp(j, e) = k.comp[static_cast<size_t>(e)];
            d.LayerIMFP(j, e) = k.imfp[static_cast<size_t>(e)];
        }
        LoadModelLayer(j);
    }
}

void StoreLayerThickness()
{
    if (GridForm *f = FindGridForm(IdModelRes)) f->StoreGrid();
}

// The data set part of the undo of Clear Table: kept experiment rows and layer IMFP settings, then the
// restored grid read back by its window.
void RestoreCleared(GridForm *w, const UndoStep &s)
{
    DataSet &d = DS();
    const int id = w->WindowId;
    if (s.cleared && !s.cleared->rows.empty()) {
        d.NumExper = 0;
        d.NumExpRows = 0;
        ReinsertExpRows(s.cleared->first, s.cleared->rows);
        // The rows Clear Table kept are back; rows a later Delete Rows kept stay offered.
        if (WinState().rows.UndoInfo(UndoKind) == KindClearedExpRows) ClearUndoInfo();
    }
    if (id == IdIntensity || id == IdModelRes) StoreLayerThickness();
    if (d.Settings(Set::Model) > ModHomogen && s.cleared && s.cleared->hasLayerIMFP) {
        SavedModelIMFP() = s.cleared->layerIMFP;
        d.ModelIMFPSaved = true;
        RestoreModelIMFP();
    }
    if (id == IdElements || id == IdIntensity || id == IdIMFPs || id == IdModIMFPs || id == IdModel) w->StoreGrid();
    d.NumExper = CountIntRows();
    d.NumExpRows = CountExpRows(true);
}

// Where row i (1-based) of the kind is after the change, 0 when it goes. Rows beyond the n data rows (blank, or
// typed below the Elements lines) follow the data rows' count; a move leaves them where they are.
int RowAfter(const RowChange &c, int i, int n)
{
    const int count = c.last - c.first + 1;
    switch (c.op) {
    case RowChange::Move:
        if (i > n) return i;
        if (i == c.first) return c.last;
        if (c.first < c.last && i > c.first && i <= c.last) return i - 1;
        if (c.first > c.last && i >= c.last && i < c.first) return i + 1;
        return i;
    case RowChange::Insert:
    case RowChange::Restore:
        return i >= c.first ? i + count : i;
    case RowChange::Remove:
        return count <= 0 || i < c.first ? i : i <= c.last ? 0 : i - count;
    }
    return i;
}

int CountChange(const RowChange &c)
{
    const int count = std::max(0, c.last - c.first + 1);
    return c.op == RowChange::Move ? 0 : c.op == RowChange::Remove ? -count : count;
}

// One axis of a grid as a step's range sees it: after offset fixed indices come blocks of n indices, one per row
// of the kind (the Model table has a block of composition rows and one of IMFP rows); limit is the highest index
// the grid has, 0 when it grows with the rows.
struct Axis {
    int offset, blocks, n, limit;
};

int IndexAfter(int g, const Axis &x, const RowChange &c)
{
    if (g <= x.offset) return g;
    const int nAfter = x.n + CountChange(c);
    for (int b = 0; b < x.blocks; ++b) {
        const int base = x.offset + b * x.n;
        if (b == x.blocks - 1 || g <= base + x.n) {
            const int i = RowAfter(c, g - base, x.n);
            return i == 0 ? 0 : x.offset + b * nAfter + i;
        }
    }
    return g;
}

// Carries the grid range a..b over the change; false when it no longer lies in one piece in its order, lost an
// index, or left the grid.
bool CarryRange(int16_t &a, int16_t &b, const Axis &x, const RowChange &c)
{
    const int lo = std::min(a, b), hi = std::max(a, b);
    int last = IndexAfter(lo, x, c);
    if (last == 0) return false;
    for (int g = lo + 1; g <= hi; ++g) {
        const int now = IndexAfter(g, x, c);
        if (now != last + 1) return false;
        last = now;
    }
    if (x.limit > 0 && last > x.limit) return false;
    a = static_cast<int16_t>(IndexAfter(a, x, c));
    b = static_cast<int16_t>(IndexAfter(b, x, c));
    return true;
}

// Carries one step over a change of experiment rows; false when it cannot follow its rows.
bool CarryOverExpRows(UndoStep &s, const RowChange &c)
{
    const DataSet &d = DS();
    // The undo of Clear Table puts every experiment row it keeps back in its own place, the rows taken out or
    // rearranged since included; a row inserted since would be overwritten.
    if (s.cleared && !s.cleared->rows.empty()) return c.op != RowChange::Insert;
    const int n = d.NumExpRows;
    switch (s.FormTag) {
    case IdIntensity:
    case IdIMFPs:
        return CarryRange(s.Row, s.RowSel, {0, 1, n, MaxExp}, c);
    case IdModelRes:
        // An angle-resolved set shows one thickness row for all its experiments: no row of it moves.
        return d.AngleDep || CarryRange(s.Row, s.RowSel, {1, 1, n, MaxExp + 1}, c);
    default:
        return true;
    }
}

// The kept layers' values by line follow their lines; a line that opens takes none (0).
void CarryKeptLayers(UndoStep &s, const RowChange &c, int n)
{
    for (KeptLayer &k : s.layers) {
        const KeptLayer before = k;
        std::fill(k.comp.begin() + 1, k.comp.end(), 0.0f);
        std::fill(k.imfp.begin() + 1, k.imfp.end(), 0.0f);
        for (int e = 1; e <= n; ++e) {
            const int to = RowAfter(c, e, n);
            if (to < 1 || to > MaxElem) continue;
            k.comp[static_cast<size_t>(to)] = before.comp[static_cast<size_t>(e)];
            k.imfp[static_cast<size_t>(to)] = before.imfp[static_cast<size_t>(e)];
        }
    }
}

// Carries one step over a change of element rows (lines); false when it cannot follow its rows.
bool CarryOverElemRows(UndoStep &s, const RowChange &c)
{
    const DataSet &d = DS();
    const int n = d.NumElem;
    // The tables with a column or row per line see the lines only, the Elements table also the rows typed below.
    RowChange lines = c, shown = c;
    if (c.op == RowChange::Remove) {
        lines.last = std::min(c.last, n);
        shown.last = std::max(c.last, c.shownLast);
    }
    switch (s.FormTag) {
    case IdElements:
        return CarryRange(s.Row, s.RowSel, {0, 1, n, MaxElem}, shown);
    case IdIntensity:
        return CarryRange(s.Col, s.ColSel, {s.NumLabelCols, 1, n, 0}, lines);
    case IdIMFPs:
        // With IMFPs from each experiment's material the columns hold the material, not the lines.
        return MaterialIMFPMethod() || CarryRange(s.Col, s.ColSel, {s.NumLabelCols, 1, n, 0}, lines);
    case IdModel:
        CarryKeptLayers(s, lines, n);
        // A row of compositions per line, then a row of IMFPs per line.
        return CarryRange(s.Row, s.RowSel, {d.IslandRowOffset() + 5, 2, n, 0}, lines);
    default:
        return true;
    }
}

std::shared_ptr<ClearedData> ClearedOfNewest()
{
    return Stack().openClear.lock();
}
} // namespace

UndoStep &UndoRec(int i)
{
    return Stack().rec[static_cast<size_t>(std::clamp(i, 0, MaxUndo))];
}

int16_t UndoCount()
{
    return Stack().count;
}

void PushUndo(int16_t action, GridForm *w)
{
    if (!w) return;
    UndoStep &s = NewStep(action);
    const Grid *g = w->grdEntry;
    s.FormTag = static_cast<int16_t>(w->WindowId);
    s.Col = static_cast<int16_t>(g->Col());
    s.Row = static_cast<int16_t>(g->Row());
    s.ColSel = static_cast<int16_t>(g->ColSel());
    s.RowSel = static_cast<int16_t>(g->RowSel());
    s.Clip = g->Clip();
    const int r0 = std::min(s.Row, s.RowSel), r1 = std::max(s.Row, s.RowSel);
    const int c0 = std::min(s.Col, s.ColSel), c1 = std::max(s.Col, s.ColSel);
    s.cells.reserve(static_cast<size_t>((r1 - r0 + 1) * (c1 - c0 + 1)));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            UndoCell cell;
            cell.text = g->TextMatrix(r, c);
            cell.hasValue = g->CellValue(r, c, cell.value);
            s.cells.push_back(cell);
        }
    if (s.FormTag == IdModel && r0 <= 1) KeepLayers(s, c0, c1);
}

void PushUndoIntRow(int16_t action, int x)
{
    const DataSet &d = DS();
    UndoStep &s = NewStep(action);
    s.FormTag = IdIntensity;
    s.Col = static_cast<int16_t>(d.NumLabelCols + 1);
    s.ColSel = static_cast<int16_t>(d.NumLabelCols + d.NumElem);
    s.Row = s.RowSel = static_cast<int16_t>(x);
    // A point as decimal mark whatever the locale, 7 significant digits, no thousands marks.
    for (int e = 1; e <= d.NumElem; ++e)
        AddRowCell(s, d.Intensity(x, e), QString::number(static_cast<double>(d.Intensity(x, e)), 'g', 7));
}

void PushUndoResRow(int16_t action, int x)
{
    const DataSet &d = DS();
    if (d.AngleDep) x = 1; // an angle-resolved set keeps one thickness row
    UndoStep &s = NewStep(action);
    s.FormTag = IdModelRes;
    s.Row = s.RowSel = static_cast<int16_t>(x + 1); // below the two header rows
    s.Col = static_cast<int16_t>(d.NumLabelCols + 1);
    s.ColSel = static_cast<int16_t>(d.NumLabelCols + d.NumLayers + d.IslandMode);
    for (int j = 1; j <= d.NumLayers; ++j)
        AddRowCell(s, d.ThickRes(x, j), FormatNum(d.ThickRes(x, j), QStringLiteral("####0.00")));
    if (d.IslandMode == 1) AddRowCell(s, d.CoverRes(x), FormatNum(d.CoverRes(x), QStringLiteral("####0.000")));
}

QString UndoCaption(int windowId)
{
    static const char *const texts[] = {"Cut Cells",   "Paste Cells", "Delete cell", "Paste Table",
                                        "Clear Table", "Edit cell",   "Calculation", "Calculation",
                                        "Calculation", "Split",       "Simulation"};
    for (int i = Stack().count; i >= 1; --i) {
        const UndoStep &s = UndoRec(i);
        if (s.FormTag != windowId) continue;
        if (s.Action < 1 || s.Action > 11) break;
        return QStringLiteral("Undo  (") + QString::fromLatin1(texts[s.Action - 1]) + QLatin1Char(')');
    }
    return QStringLiteral("Undo");
}

void DoUndo()
{
    DataSet &d = DS();
    auto *w = qobject_cast<GridForm *>(ActiveChild());
    if (!w) return;
    int i = Stack().count;
    while (i >= 1 && UndoRec(i).FormTag != w->WindowId)
        --i;
    if (i < 1) return;
    UndoStep &s = UndoRec(i);
    const bool layerCalc = s.Action == UndoActLayerCalc || s.Action == UndoActIslandCalc;
    if ((s.Action == UndoActIslandCalc && d.IslandMode != 1) || (layerCalc && s.NumLayers > d.NumLayers)) {
        UndoBlocked(i);
        return;
    }
    // Rows written from the data set sit behind the label columns: they follow them.
    if (s.Action >= UndoActLayerCalc && s.Action <= UndoActSimulation && s.NumLabelCols != d.NumLabelCols) {
        const int shift = d.NumLabelCols - s.NumLabelCols;
        s.Col = static_cast<int16_t>(s.Col + shift);
        s.ColSel = static_cast<int16_t>(s.ColSel + shift);
        s.NumLabelCols = d.NumLabelCols;
    }
    if (s.NumElem != d.NumElem || s.NumRows != d.NumExpRows || s.NumLabelCols != d.NumLabelCols) {
        const MsgAnswer a = Svc().message(QStringLiteral("Number of elements, experiments or label sets has been "
                                                         "changed.    \r\nDo you want undo anyway?"),
                                          MsgIcon::Question, MsgButtons::YesNoCancel);
        if (a == MsgAnswer::No) RemoveUndo(i);
        if (a != MsgAnswer::Yes) return;
    }
    const Grid *g = w->grdEntry;
    if (std::max(s.Col, s.ColSel) > g->Cols() - 1 || std::max(s.Row, s.RowSel) > g->Rows() - 1 ||
        std::min({s.Col, s.ColSel, s.Row, s.RowSel}) < 0)
        UndoBlocked(i);
    else
        ApplyUndo(i);
}

void ApplyUndo(int i)
{
    DataSet &d = DS();
    auto *w = qobject_cast<GridForm *>(ActiveChild());
    if (!w || i < 1 || i > Stack().count) return;
    // Off the stack first: moving the current cell may end a typed calculation, which pushes a step.
    const UndoStep s = UndoRec(i);
    RemoveUndo(i);
    Grid *g = w->grdEntry;
    if (w->WindowId == IdModel) RestoreKeptLayers(s);
    g->setCurrentCell(s.Row, s.Col);
    g->setRowSel(s.RowSel);
    g->setColSel(s.ColSel);
    g->setClip(s.Clip);
    PutCellValues(g, s);
    GridEdited(w); // the restored cells reach the data set below, like any change of the table
    if (s.Action == UndoActClearTable) RestoreCleared(w, s);
    if (s.Action == UndoActIslandCalc && d.NumLayers > s.NumLayers)
        // The coverage landed in a layer column that the model gained since.
        MoveCell(g, s.Row, d.NumLabelCols + s.NumLayers + 1, d.NumLabelCols + d.NumLayers + 1);
    const bool layerRow =
        s.Action == UndoActLayerCalc || s.Action == UndoActIslandCalc || s.Action == UndoActSimulation;
    if (layerRow) StoreLayerThickness();
    if (!layerRow || w->WindowId != IdModelRes) w->StoreGrid(); // the Layer Thickness table was stored just above
}

void UndoBlocked(int i)
{
    Svc().message(QStringLiteral("Undo cannot be performed because destination    \r\ncells are removed from the "
                                 "table."),
                  MsgIcon::Exclamation);
    RemoveUndo(i);
}

void RemoveUndo(int i)
{
    UndoStack &st = Stack();
    if (i > st.count || st.count < 1 || i < 1) return;
    std::move(st.rec.begin() + i + 1, st.rec.begin() + st.count + 1, st.rec.begin() + i);
    st.rec[static_cast<size_t>(st.count)] = UndoStep{};
    --st.count;
}

void CarryUndoOverRows(int kind, const RowChange &change)
{
    RowChange c = change;
    // A row inserted below the last one becomes the row after it.
    const int n = kind == KindElemRows ? DS().NumElem : DS().NumExpRows;
    if (c.op == RowChange::Insert && c.first > n + 1) {
        c.last -= c.first - (n + 1);
        c.first = n + 1;
    }
    for (int i = Stack().count; i >= 1; --i) {
        UndoStep &s = UndoRec(i);
        if (!(kind == KindElemRows ? CarryOverElemRows(s, c) : CarryOverExpRows(s, c))) RemoveUndo(i);
    }
}

void ClearUndoStack()
{
    UndoStack &st = Stack();
    for (UndoStep &s : st.rec)
        s = UndoStep{};
    st.count = 0;
    ClearUndoInfo();
}

void KeepClearedExpRows(int first, int last)
{
    SaveDeletedRows(KindExpRows, first, last);
    WinState().rows.UndoInfo(UndoKind) = KindClearedExpRows;
    if (auto c = ClearedOfNewest()) {
        c->first = static_cast<int16_t>(first);
        c->last = static_cast<int16_t>(last);
        const auto &kept = WinState().rows.exp;
        c->rows.assign(kept.begin() + 1, kept.begin() + 1 + (last - first + 1));
    }
}

void KeepClearedLayerIMFP()
{
    SaveModelIMFP();
    if (auto c = ClearedOfNewest()) {
        c->hasLayerIMFP = true;
        c->layerIMFP = SavedModelIMFP();
    }
}
