/*
 * Inserts, deletes, moves and restores whole element and experiment rows across the DataSet
 * tables. Row contents pass through VisitExpRow or VisitElemRow, which pair each table cell with a
 * field of a row value, so one list of tables serves shifting, clearing, buffering and pasting.
 * Shifts only copy rows: their callers clear or refill the gap and adjust the count, which must
 * still have its old value during the shift. The buffer in WinState serves moves through slot 0
 * and undo from slot 1 on.
 */
#include "ui/RowManipulation.h"

#include "data/KVLproc.h"
#include "ui/GridFill.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/UndoStack.h"
#include "ui/WindowState.h"

#include <algorithm>

namespace {
// The two directions of a transfer between the tables and a row value.
constexpr auto Load = [](auto &table, auto &value) { value = table; };
constexpr auto Store = [](auto &table, auto &value) { table = value; };

// Every table that moves with an experiment row, named once for every operation: elements 1..nElem and
// layers 1..nLayers; withOmit adds ExpOmit, which moves with the row but is not kept in the row buffer.
template <class Op> void VisitExpRow(DataSet &d, int x, ExpRowValues &v, int nElem, int nLayers, bool withOmit, Op op)
{
    op(d.ExpAtW(x), v.atW);
    op(d.ExpDens(x), v.dens);
    op(d.ExpClass(x), v.cls);
    op(d.ContamF(x), v.contam);
    op(d.CoverRes(x), v.cover);
    if (withOmit) op(d.ExpOmit(x), v.omit);
    for (int j = 1; j <= nLayers; ++j)
        op(d.ThickRes(x, j), v.thick[j]);
    for (int m = 1; m <= MaxLabels; ++m)
        op(d.ExpLabel(x, m), v.label[m]);
    for (int e = 1; e <= nElem; ++e) {
        op(d.Intensity(x, e), v.intensity[e]);
        op(d.ExpIMFP(x, e), v.imfp[e]);
    }
}

// Every table that moves with an element row: experiments 1..nExp, layers 0 (bulk)..nLayers; withFitOmit
// adds FitOmit, which moves with the row but is not kept in the row buffer.
template <class Op>
void VisitElemRow(DataSet &d, int e, ElemRowValues &v, int nExp, int nLayers, bool withFitOmit, Op op)
{
    op(d.ElemZ(e), v.z);
    op(d.ElemSym(e), v.sym);
    op(d.LineName(e), v.line);
    op(d.ChemState(e), v.state);
    op(d.BE(e), v.be);
    op(d.CrossSec(e), v.crossSec);
    op(d.Asym(e), v.asym);
    op(d.AtWeight(e), v.atWeight);
    op(d.Valence(e), v.valence);
    op(d.OxNum(e), v.oxNum);
    op(d.ElemDens(e), v.dens);
    op(d.ValElec(e), v.valElec);
    op(d.OmitElem(e), v.omit);
    op(d.ChartShow(e), v.chartShow);
    if (withFitOmit) op(d.FitOmit(e), v.fitOmit);
    for (int j = 0; j <= nLayers; ++j) {
        op(d.LayerComp(j, e), v.comp[j]);
        op(d.LayerIMFP(j, e), v.layerImfp[j]);
    }
    for (int x = 1; x <= nExp; ++x) {
        op(d.Intensity(x, e), v.intensity[x]);
        op(d.ExpIMFP(x, e), v.imfp[x]);
    }
}

ExpRowValues EmptyExpRow()
{
    ExpRowValues v;
    v.intensity.fill(-1);
    v.imfp.fill(-1);
    v.thick.fill(-1);
    return v;
}

ElemRowValues EmptyElemRow()
{
    // comp and layerImfp keep the 0 of their initializers, while a cleared intensity or IMFP is
    // -1.
    ElemRowValues v;
    v.intensity.fill(-1);
    v.imfp.fill(-1);
    return v;
}

// Full rows for shifts and clearing: every element and layer column, the omit marks included.
void MoveExpRowValues(DataSet &d, int to, int from)
{
    ExpRowValues v;
    VisitExpRow(d, from, v, d.NumElem, MaxLayers, true, Load);
    VisitExpRow(d, to, v, d.NumElem, MaxLayers, true, Store);
}

void MoveElemRowValues(DataSet &d, int to, int from)
{
    ElemRowValues v;
    VisitElemRow(d, from, v, d.NumExpRows, MaxLayers, true, Load);
    VisitElemRow(d, to, v, d.NumExpRows, MaxLayers, true, Store);
}

// Copies in the order ShiftBounds gives, so that a row is read before it is overwritten: upwards
// from first when closing a gap, from the end backwards when opening one. If start already lies
// past end nothing moves, as when the last rows are deleted.
template <class MoveRow> void ShiftRows(int n, int first, int last, int dir, MoveRow move)
{
    int start = 0, end = 0, offset = 0;
    ShiftBounds(n, first, last, dir, start, end, offset);
    for (int r = start; dir > 0 ? r <= end : r >= end; r += dir)
        move(r, r - offset);
}

void DeleteElemBase(int first, int last)
{
    DataSet &d = DS();
    if (d.BaseElem >= first && d.BaseElem <= last)
        d.BaseElem = 1;
    else if (d.BaseElem > last)
        d.BaseElem = static_cast<int16_t>(d.BaseElem - (last - first + 1));
}
} // namespace

// One slot shared by SaveModelIMFP and RestoreModelIMFP; ModelIMFPSaved in the data set tells
// whether it is to be restored.
LayerIMFPSettings &SavedModelIMFP()
{
    static LayerIMFPSettings saved;
    return saved;
}

// dir +1 closes the gap of rows first to last, -1 opens one there; n is the count before the
// change, and row r is filled from r - offset. With n = 5 and rows 2 to 3, +1 gives offset -2 and
// r = 2 to 3 (2 from 4, 3 from 5), while -1 gives offset 2 and r = 7 down to 4 (7 from 5, 4 from
// 2).
void ShiftBounds(int n, int first, int last, int dir, int &loopStart, int &loopEnd, int &offset)
{
    offset = (first - last - 1) * dir;
    if (dir > 0) {
        loopStart = first;
        loopEnd = n + offset;
    } else {
        loopStart = n + offset;
        loopEnd = last + 1;
    }
}

void ShiftExpRows(int n, int first, int last, int dir)
{
    ShiftRows(n, first, last, dir, [](int to, int from) { MoveExpRowValues(DS(), to, from); });
}

void ShiftElemRows(int n, int first, int last, int dir)
{
    ShiftRows(n, first, last, dir, [](int to, int from) { MoveElemRowValues(DS(), to, from); });
}

void ClearExpRows(int first, int last)
{
    DataSet &d = DS();
    for (int x = first; x <= last; ++x) {
        ExpRowValues v = EmptyExpRow();
        VisitExpRow(d, x, v, d.NumElem, MaxLayers, true, Store);
    }
}

void ClearElemRows(int first, int last)
{
    DataSet &d = DS();
    for (int e = first; e <= last; ++e) {
        ElemRowValues v = EmptyElemRow();
        VisitElemRow(d, e, v, d.NumExpRows, MaxLayers, true, Store);
    }
}

// Does nothing when the table is full. The shift leaves the old values at pos, hence the clear.
void InsertExpRow(int pos)
{
    DataSet &d = DS();
    if (d.NumExpRows + 1 > MaxExp) return;
    ShiftExpRows(d.NumExpRows, pos, pos, -1);
    ClearExpRows(pos, pos);
    ++d.NumExpRows;
}

void InsertElemRow(int pos)
{
    DataSet &d = DS();
    if (d.NumElem + 1 > MaxElem) return;
    // A row asked for further down (rows typed below the lines may lie between) becomes the line after the last:
    // that row is the one the count takes in, and the one cleared.
    pos = std::min(pos, d.NumElem + 1);
    d.ColsStale = true;
    // At pos = NumElem + 1 the loop bounds are already crossed, so nothing shifts and the line is
    // simply appended.
    ShiftElemRows(d.NumElem, pos, pos, -1);
    ClearElemRows(pos, pos);
    ++d.NumElem;
    // The new line is in no layer, held as the Model table stores such a line (crossed where the model says so).
    MarkCrossedLayers(pos, pos);
    if (d.BaseElem >= pos) ++d.BaseElem;
    if (d.BaseElem > MaxElem) d.BaseElem = 1;
}

void DeleteExpRows(int first, int last)
{
    DataSet &d = DS();
    ShiftExpRows(d.NumExpRows, first, last, +1);
    // The shift leaves stale copies at the end: with 5 rows and 2 to 3 deleted, rows 4 and 5 are
    // cleared. This needs the old count, so the count drops last.
    ClearExpRows(d.NumExpRows - last + first, d.NumExpRows);
    d.NumExpRows = static_cast<int16_t>(d.NumExpRows - (last - first + 1));
}

void DeleteElemRows(int first, int last)
{
    DataSet &d = DS();
    ShiftElemRows(d.NumElem, first, last, +1);
    ClearElemRows(d.NumElem - last + first, d.NumElem);
    DeleteElemBase(first, last);
    d.NumElem = static_cast<int16_t>(d.NumElem - (last - first + 1));
}

// mode is the buffer slot of the first row: 0 for the single row of a move, 1 for rows kept for
// undo, which a move therefore does not overwrite.
void CopyExpRows(int first, int last, int mode)
{
    DataSet &d = DS();
    for (int k = 0; k <= last - first; ++k)
        VisitExpRow(d, first + k, WinState().rows.exp[static_cast<size_t>(k + mode)], d.NumElem, d.NumLayers, false,
                    Load);
}

void CopyElemRows(int first, int last, int mode)
{
    DataSet &d = DS();
    for (int k = 0; k <= last - first; ++k)
        VisitElemRow(d, first + k, WinState().rows.elem[static_cast<size_t>(k + mode)], d.NumExpRows, d.NumLayers,
                     false, Load);
}

void PasteExpRows(int first, int last, int mode)
{
    DataSet &d = DS();
    for (int k = 0; k <= last - first; ++k) {
        VisitExpRow(d, first + k, WinState().rows.exp[static_cast<size_t>(k + mode)], d.NumElem, d.NumLayers, false,
                    Store);
        // The buffer does not hold the omit mark, and the shift before an undo can leave here the
        // mark of the row that moved down.
        if (mode == 1) d.ExpOmit(first + k) = false;
    }
}

void PasteElemRows(int first, int last, int mode)
{
    DataSet &d = DS();
    for (int k = 0; k <= last - first; ++k) {
        VisitElemRow(d, first + k, WinState().rows.elem[static_cast<size_t>(k + mode)], d.NumExpRows, d.NumLayers,
                     false, Store);
        if (mode == 1) d.FitOmit(first + k) = 0;
    }
}

// to is the row's final position: moving 2 to 4 closes the gap first, so old rows 3 and 4 become 2
// and 3, then opens row 4. Numbers outside 1 to n and a move onto itself are ignored.
void MoveExpRow(int from, int to)
{
    DataSet &d = DS();
    const int n = d.NumExpRows;
    if (from < 1 || from > n || to < 1 || to > n || from == to) return;
    CarryUndoOverRows(KindExpRows, {RowChange::Move, from, to});
    CopyExpRows(from, from, 0);
    // Deleting before inserting makes room, so InsertExpRow does not refuse even when the table
    // holds MaxExp rows.
    DeleteExpRows(from, from);
    InsertExpRow(to);
    PasteExpRows(to, to, 0);
    // The experiments count to the last row with intensities, wherever the moved row went.
    d.NumExper = CountIntRows();
    WinState().rows.UndoInfo(UndoRearranged) = 1;
    DataChanged(ExpRowKinds, Reload::Now);
}

void MoveElemRow(int from, int to)
{
    DataSet &d = DS();
    const int n = d.NumElem;
    if (from < 1 || from > n || to < 1 || to > n || from == to) return;
    CarryUndoOverRows(KindElemRows, {RowChange::Move, from, to});
    CopyElemRows(from, from, 0);
    DeleteElemRows(from, from);
    InsertElemRow(to);
    // Also replaces the layer values that InsertElemRow set for a new line, for layers 0 to
    // NumLayers, with those of the moved line.
    PasteElemRows(to, to, 0);
    WinState().rows.UndoInfo(UndoRearranged) = 1;
    DataChanged(ElemRowKinds, Reload::Now);
}

// Must run before the rows are deleted, since it reads them from the tables. It resets
// UndoRearranged, which a later move sets to 1.
void SaveDeletedRows(int kind, int first, int last)
{
    Vec<int16_t, 6> &info = WinState().rows.UndoInfo;
    info(UndoFirst) = static_cast<int16_t>(first);
    info(UndoLast) = static_cast<int16_t>(last);
    info(UndoRearranged) = 0;
    if (kind == KindElemRows) {
        info(UndoKind) = KindElemRows;
        CopyElemRows(first, last, 1);
    } else if (kind == KindExpRows) {
        info(UndoKind) = KindExpRows;
        CopyExpRows(first, last, 1);
    }
}

// Reopens the gap at the recorded rows and refills it from slot 1 on. Both bounds 0 mean that
// nothing is kept; the record is cleared at the end, so a deletion is undone only once.
void UndoDeleteRows(int kind)
{
    DataSet &d = DS();
    const Vec<int16_t, 6> &info = WinState().rows.UndoInfo;
    if (info(UndoFirst) == 0 && info(UndoLast) == 0) return;
    const int first = info(UndoFirst), last = info(UndoLast), count = last - first + 1;
    if (kind == KindElemRows) {
        ShiftElemRows(d.NumElem, first, last, -1);
        d.NumElem = static_cast<int16_t>(d.NumElem + count);
        PasteElemRows(first, last, 1);
    } else if (kind == KindExpRows) {
        ShiftExpRows(d.NumExpRows, first, last, -1);
        d.NumExpRows = static_cast<int16_t>(d.NumExpRows + count);
        PasteExpRows(first, last, 1);
    }
    ClearUndoInfo();
}

// Covers layers 0 to MaxLayers, so the copy does not depend on NumLayers. A second save overwrites
// the first.
void SaveModelIMFP()
{
    DataSet &d = DS();
    LayerIMFPSettings &s = SavedModelIMFP();
    for (int j = 0; j <= MaxLayers; ++j) {
        s.cls(j) = d.LayerClass(j);
        s.bandgap(j) = d.LayerBandgap(j);
        s.valElec(j) = d.LayerValElec(j);
    }
    d.ModelIMFPSaved = true;
}

void RestoreModelIMFP()
{
    DataSet &d = DS();
    // Without this test the slot's initial or already restored contents would overwrite the
    // current layer settings.
    if (!d.ModelIMFPSaved) return;
    const LayerIMFPSettings &s = SavedModelIMFP();
    for (int j = 0; j <= MaxLayers; ++j) {
        d.LayerClass(j) = s.cls(j);
        d.LayerBandgap(j) = s.bandgap(j);
        d.LayerValElec(j) = s.valElec(j);
    }
    d.ModelIMFPSaved = false;
}

// All zeros is the state that UndoDeleteRows takes as nothing to restore.
void ClearUndoInfo()
{
    WinState().rows.UndoInfo.fill(0);
}

// Opens the gap as UndoDeleteRows does, but takes the rows from the caller and leaves the row
// buffer and UndoInfo untouched.
void ReinsertExpRows(int first, const std::vector<ExpRowValues> &rows)
{
    DataSet &d = DS();
    const int n = static_cast<int>(rows.size());
    if (n == 0) return;
    ShiftExpRows(d.NumExpRows, first, first + n - 1, -1);
    d.NumExpRows = static_cast<int16_t>(d.NumExpRows + n);
    for (int k = 0; k < n; ++k) {
        ExpRowValues v = rows[static_cast<size_t>(k)];
        VisitExpRow(d, first + k, v, d.NumElem, d.NumLayers, false, Store);
        d.ExpOmit(first + k) = false;
    }
}

// StoreGrid runs on the open window first, because the move works on the DataSet tables and ends
// by asking for an immediate reload.
void DragExpRow(int from, int to)
{
    if (GridForm *f = FindGridForm(IdIntensity)) f->StoreGrid();
    MoveExpRow(from, to);
}

void DragElemRow(int from, int to)
{
    if (GridForm *f = FindGridForm(IdElements)) f->StoreGrid();
    MoveElemRow(from, to);
}
