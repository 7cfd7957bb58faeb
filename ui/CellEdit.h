#pragma once
// Editing the cells of the data grids: typing straight into the current cell, the floating one-line editor
// opened by a double click, and typed arithmetic (a number or one operation on two numbers, evaluated by
// platform/core/TypedNumber.h).
#include <QString>
#include <array>

class GridForm;

void ClearGrid(GridForm *w, bool saveUndo);
// direction 1: Enter and Tab move right, 2: down. keyCode may be replaced.
void GridKeyDown(GridForm *w, int &keyCode, int shift, int direction);
// The text to append for a key typed into the active table window (TypedKeyText), or empty; a key taken is
// an edit of that window.
QString FilterKey(int &keyAscii, bool numeric);
// The key handling of a material-class cell; result receives the new class name or stays unchanged.
void MatClassKey(int &keyAscii, const QString &current, QString &result);
void GridCellFromMouse(GridForm *w);
void BeginCellEdit(GridForm *w, int kind);
void EndCellEdit(GridForm *w);
// Esc in the floating editor: the edit ends and the cell keeps its text.
void CancelCellEdit(GridForm *w);
// Ends an open floating-editor edit before a command reads the grids back: a valid text is stored, whatever
// command runs. A text the cell cannot take is told and dropped, the cell as it was, so that the command goes on
// (save, exit, new, open, a drop); with keepRefused it stays in its open editor instead and the result is false
// (the Edit and View menus opening).
bool CommitOpenEdit(bool keepRefused = false);
// The window whose floating editor is open, nullptr when none is.
GridForm *OpenEditWindow();
void ClearEditStatus();
// Evaluates the expression typed into the current cell when it lies in range; a number its stored value cannot
// hold (GridForm::NumberCell), or a text in a number's cell that is no number, is refused with a message: typed
// keys are taken back, the cell as it was before them; any other text is emptied.
void CommitCellCalc(GridForm *w, const std::array<int, 5> &range);
// The number cells of a pasted selection take what typing takes: one operation is worked out; a text that is no
// number, or a number its stored value cannot hold, empties its cell, and the cells refused are told in one
// message. True when one was.
bool RefusePastedCells(GridForm *w);
