#pragma once
// The Edit menu and the grid pop-up of the main window on the grid of the active data window: copying a whole
// table as text for a spreadsheet or a word processor, pasting clipboard text into a table or a range,
// clearing a table, cutting and copying cells. Text from other programs is split into cells by a separator
// guessed from its content. The command handlers themselves are mdiMain methods (defined with these helpers).
#include <QString>
#include <cstdint>

class Grid;

// How Paste Cells reads the clipboard: Shift and Ctrl held at the moment of the command (Ctrl wins).
enum PasteMode : int16_t { PastePlain = 0, PasteShift = 1, PasteCtrl = 2 };
// Shape of a text block or of a grid selection.
enum TextShape : int16_t { ShapeCell = 0, ShapeRow = 1, ShapeColumn = 2, ShapeBlock = 3 };

// Clipboard text normalised into grid range text (cells separated by Tab, rows by CR) and its shape.
QString ParseClipText(const QString &text, int16_t mode, int16_t &shape);
int16_t SelShape(const Grid *g);
// The text Copy Table puts on the clipboard for a window, empty when the window has no table to copy.
// wordRows: rows end in a vertical tab (a word processor's line break), else CR LF; dataOnly: Shift held.
QString CopyTableText(int windowId, bool wordRows, bool dataOnly);
