#pragma once
// The grid undo stack shared by the grid windows: 50 steps, each holding what a rectangular range of one
// window's grid showed before an edit (the texts and the numbers behind them) with the table sizes of that
// moment. Undo puts the range back into the same window. Clear Table steps also carry the experiment rows
// and layer IMFP settings that the clearing took from the data set.
#include "ui/RowManipulation.h"
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class GridForm;

// What a step undoes; the caption of the pop-up's Undo names it.
enum UndoAction : int16_t {
    UndoActCutCells = 1,
    UndoActPasteCells = 2,
    UndoActDeleteCell = 3,
    UndoActPasteTable = 4,
    UndoActClearTable = 5,
    UndoActEditCell = 6,
    UndoActCalculation = 7,
    UndoActLayerCalc = 8,  // a Layer Calculation row, layer model
    UndoActIslandCalc = 9, // the same with the coverage column of an island model
    UndoActSplit = 10,
    UndoActSimulation = 11
};

constexpr int MaxUndo = 50;

// One cell of a step's range: the text and, when the cell was written from a stored number, that number.
struct UndoCell {
    QString text;
    double value = 0;
    bool hasValue = false;
};

// What Clear Table took from the data set, kept in its own step so that its undo stays whole whatever
// Delete Rows does meanwhile.
struct ClearedData {
    int16_t first = 0, last = 0; // experiment rows kept (0 none)
    std::vector<ExpRowValues> rows;
    bool hasLayerIMFP = false;
    LayerIMFPSettings layerIMFP;
};

// A layer of the structure model as the data set held it when a step over its name was taken: emptying the name
// clears the whole layer, and the undo gives back all of it.
struct KeptLayer {
    int16_t j = 0; // 0 the bulk
    FixedText<12> name;
    int16_t type = 0, link = 0, cls = 0, valElec = 0;
    float molW = 0, dens = 0, bandgap = -1;
    std::array<float, MaxElem + 1> comp{}, imfp{}; // by line, hydrogen at 0
};

struct UndoStep {
    int16_t FormTag = 0;
    int16_t NumElem = 0;
    int16_t NumRows = 0;
    int16_t NumLayers = 0;
    int16_t NumLabelCols = 0;
    int16_t Action = 0;
    int16_t Col = 0;
    int16_t Row = 0;
    int16_t ColSel = 0;
    int16_t RowSel = 0;
    QString Clip;
    std::vector<UndoCell> cells; // the range row by row, from its top left cell
    std::shared_ptr<ClearedData> cleared;
    std::vector<KeptLayer> layers; // Model steps over layer names
};

// The steps and what the newest Clear Table step keeps; the main window owns it (WindowState).
struct UndoStack {
    std::array<UndoStep, MaxUndo + 1> rec; // 1..50
    int16_t count = 0;
    // What the Clear Table step pushed last keeps; any later step closes it.
    std::weak_ptr<ClearedData> openClear;
};

// Steps 1..UndoCount, oldest first.
UndoStep &UndoRec(int i);
int16_t UndoCount();

void PushUndo(int16_t action, GridForm *w);
void PushUndoIntRow(int16_t action, int x);
void PushUndoResRow(int16_t action, int x);
QString UndoCaption(int windowId);
void DoUndo();
void ApplyUndo(int i);
void UndoBlocked(int i);
void RemoveUndo(int i);
// How a row command renumbers the rows of one kind (KindElemRows or KindExpRows) of the data set.
struct RowChange {
    enum Op { Move, Insert, Restore, Remove } op;
    // Move: the row first goes to last. Insert (empty rows) and Restore (rows Undo Delete Rows brings back): rows
    // first..last open there. Remove: rows first..last go.
    int first = 0, last = 0;
    // Remove in the Elements table: the last table row that goes, rows typed below the lines included.
    int shownLast = 0;
};
// Called just before the rows change: every step recorded over rows or columns of that kind follows its rows, in
// every table window. A step whose range the change splits, reorders, cuts into or pushes off the table would
// write into other rows than it was taken from: it is dropped.
void CarryUndoOverRows(int kind, const RowChange &change);
// Empties the stack and forgets the kept rows (a new data set).
void ClearUndoStack();

// Clear Table hands over what its undo restores: the experiment rows first..last (kept as Clear Table's
// rows, which Undo Delete Rows does not offer) and, for the Model table, the layer IMFP settings.
void KeepClearedExpRows(int first, int last);
void KeepClearedLayerIMFP();
