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
// Ends an open floating-editor edit before a command reads the grids back (save, exit, new, open, a drop,
// the Edit and View menus): a valid text is stored, whatever command runs. False when the text is no valid
// number: the editor stays open with the focus and a beep, and the command must not go on.
bool CommitOpenEdit();
// The window whose floating editor is open, nullptr when none is.
GridForm *OpenEditWindow();
void ClearEditStatus();
// Evaluates the expression typed into the current cell when it lies in range; a number its stored value cannot
// hold (GridForm::NumberCell) is refused with a message and the cell emptied.
void CommitCellCalc(GridForm *w, const std::array<int, 5> &range);
// Empties the cells of the selection that hold a number their stored value cannot hold (a paste), telling which in
// one message. True when one was.
bool RefuseSelectionBeyondRange(GridForm *w);
