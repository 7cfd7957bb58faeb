#pragma once
// Whole element rows and experiment rows of the data set: insertion, deletion and drag moves that keep every
// table indexed by the row aligned, the row buffer that keeps the rows of the last Delete Rows for Undo
// Delete Rows, and the copy of the layer IMFP settings kept while the Model table is cleared. Works on the
// data set only; the callers reload the grids. None of these shows a message; callers check the limits.
#include "data/DataSet.h"
#include "ui/RowBuffer.h"
#include <array>
#include <cstdint>
#include <vector>

// Entries of the row buffer's UndoInfo (1..6); all 0 when no rows are kept.
enum RowUndoSlot : int {
    UndoKind = 1,       // 0 none, 1 element rows, 2 experiment rows, -2 experiment rows kept by Clear Table
    UndoFirst = 2,      // first kept row, its index before the deletion
    UndoLast = 3,       // last kept row
    UndoNumElem = 4,    // NumElem after the deletion
    UndoNumExpRows = 5, // NumExpRows after the deletion
    UndoRearranged = 6  // 1: a row was dragged since the rows were kept
};
enum RowKind : int16_t { KindElemRows = 1, KindExpRows = 2, KindClearedExpRows = -2 };

// The layer IMFP settings kept by Clear Table of the Model window (valid while DS().ModelIMFPSaved).
struct LayerIMFPSettings {
    Vec<int16_t, MaxLayers> cls;
    Vec<float, MaxLayers> bandgap;
    Vec<int16_t, MaxLayers> valElec;
};
LayerIMFPSettings &SavedModelIMFP();

// Loop bounds of a block shift over rows 1..n: dir +1 closes the gap first..last, -1 opens one there.
void ShiftBounds(int n, int first, int last, int dir, int &loopStart, int &loopEnd, int &offset);
void ShiftExpRows(int n, int first, int last, int dir);
void ShiftElemRows(int n, int first, int last, int dir);
void ClearExpRows(int first, int last);
void ClearElemRows(int first, int last);
void InsertExpRow(int pos);
void InsertElemRow(int pos);
void DeleteExpRows(int first, int last);
void DeleteElemRows(int first, int last);
// mode 0: the drag slot 0 (one row); 1: the kept slots 1..n.
void CopyExpRows(int first, int last, int mode);
void CopyElemRows(int first, int last, int mode);
void PasteExpRows(int first, int last, int mode);
void PasteElemRows(int first, int last, int mode);
void MoveExpRow(int from, int to);
void MoveElemRow(int from, int to);
// The row drags of the Intensity and Elements windows: the window's grid is stored first, so that values
// typed into the table move with their rows.
void DragExpRow(int from, int to);
void DragElemRow(int from, int to);
void SaveDeletedRows(int kind, int first, int last);
void UndoDeleteRows(int kind);
void SaveModelIMFP();
void RestoreModelIMFP();
// Forgets the kept rows (InitData, a declined Undo Delete Rows).
void ClearUndoInfo();

// Reinserts kept experiment rows at first.. as Undo Delete Rows does, from values kept elsewhere (the undo of
// Clear Table); the row buffer and UndoInfo stay as they are.
void ReinsertExpRows(int first, const std::vector<ExpRowValues> &rows);
