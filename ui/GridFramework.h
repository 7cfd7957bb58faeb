#pragma once
// The grid window framework: reloading every open data window from the data set, storing the active grid into
// it, closing the child windows, and the sizing and placing of child windows. Which windows are open is the
// window registry's (ui/WindowRegistry.h). Geometry is in twips (1/1440 inch) at this interface.
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "data/Changes.h"
#include "ui/MainIds.h"

class QMdiArea;
class QMdiSubWindow;
class QWidget;
class GridForm;
class Grid;

// The main window's client area for the child windows; tests may set their own.
QMdiArea *ChildArea();
void SetChildArea(QMdiArea *area);

// Loads and shows a grid window of this framework (ids 1, 2, 3, 5), or closes it; true when open afterwards.
bool ShowGridWindow(int id, bool open);
bool IsGridWindowId(int id);
// Windows that show the data set and are reloaded by RefreshWindows.
bool IsDataWindowId(int id);
// The open table window with this id, nullptr when none (or when the window of the id is no table window).
GridForm *FindGridForm(int id);
// The main window's active child window and its id (-1 none).
QWidget *ActiveChild();
int ActiveChildId();

// Reloads the open windows that show any of the kinds in what (all by default), rebuilding their tables when
// rebuild; a window minimized meanwhile reloads when restored. A plain reload passes over the window the change
// came from (from), which shows it already; a rebuild does not.
void RefreshWindows(bool rebuild, bool keepFocus, Changes what = ChAll, int from = -1);
// What rows of experiments and of element lines carry: inserting, deleting, moving or restoring them changes all.
constexpr Changes ExpRowKinds = ChExpRows | ChIntensities | ChLabels | ChIMFPs | ChThickness;
constexpr Changes ElemRowKinds = ChElements | ChIntensities | ChIMFPs | ChModel | ChModelIMFPs;
// The kinds of data (data/Changes.h) that a window's table holds; 0 for a window that holds none of the data set.
Changes KindsOf(int id);
// The kinds of data a window shows: a change of one of them reloads it. Everything for a window of results (the
// results follow from almost all of the data set) and for one not listed.
Changes ShownKinds(int id);
// A cell of the window's table was typed, emptied or cycled: the window shows it, and the data set takes it when
// the cell is committed (left, the grid left, a command run). nullptr: the active table window.
void GridEdited(GridForm *w);
// Typed text goes after the current cell's text (typing adds to a filled cell); a cell that shows a blank for an
// empty value counts as empty.
void AppendTyped(Grid *g, const QString &add);
// Cells of the window's table were changed as a whole (pasted, cut, undone): the data set takes them now.
void CommitGrid(GridForm *w);
// A window's store: runs copy (the grid into the data set) when the grid holds typing the data set has not taken,
// and announces the window's kinds when stored data changed; every other window reloads now. False when nothing
// was taken or nothing changed.
bool TakeTyping(GridForm *w, const std::function<void()> &copy, Reload reload = Reload::Now);
// A click into a child window whose Activate has not run yet runs it first: the reload of Activate then
// comes before the click's cell, never after it (the activation of a program's window can come late). An edit
// open in another window's floating editor is committed before; false when its text is refused: the editor keeps
// the focus, and the click goes no further.
bool ActivateBeforeInput(QWidget *child);
// Reloads the window whose typing the data set just took, so that it shows the values as a load shows them.
void ShowAsLoaded(GridForm *w);
// Runs a load of the window from the data set and notes that the window then shows the data set as it is,
// unless a message of the load was held back (a window reloaded while the user works in another): then its
// next activation loads it again, to show the message.
void LoadNoted(GridForm *w, const std::function<void()> &load);
// Nothing the window shows changed since its last noted load, and the main window has the width it was fitted
// to: an activation need not load it again.
bool ShowsCurrentData(const GridForm *w);
// Commits the active table window's typing (and an open floating editor) before a command runs.
void StoreActiveGrid();
void UnloadChildren();
// The closing of every child window that a new data set (InitData) asks for.
void DiscardChildren();

// Gives a grid window's frame a minimum that keeps it usable when the windows are arranged: its fixed
// columns and first data column, the header and two rows, and the scroll bars.
void SetUsableMinimum(GridForm *w);
int SnapToPixels(double value, int axis);
void FitFormToGrid(GridForm *w, int maxRows, int maxCols, int topOffset);
// Pixels the sub-window's frame and title bar add to its content.
QSize FrameExtra(QMdiSubWindow *sw);
void VisibleGridCols(GridForm *w, int &count);
void NextWindowPos(int &x, int &y);
// A child window about to be shown at the next position is moved as far as it must to lie wholly within the
// client area (to its top left corner where it is larger).
void KeepInClientArea(QMdiSubWindow *sw);
// A child window about to be shown is moved out from under the docked Data Wizard (a window of its own that
// stays above the client area): to the wizard's left or below it, whichever is nearer; where it fits neither,
// it stays.
void KeepClearOfWizard(QMdiSubWindow *sw);
// Pixels of the client area the child windows are placed in, as the user sees it: before the main window is
// first shown, the size its layout will give the area.
QSize ClientAreaSize();
void DockRight(QWidget *w);
// Marks the IMFP cells of the open model window that no calculation needs (Tools / Model / Mark Unused IMFPs);
// nothing when it is not open.
void MarkUnusedModelIMFPs();
// Shows, refreshes or unloads the parameter summary window as the option, an open example and the wizard say.
void ShowParamSummary();
// Geometry of a child window in twips (its normal geometry within the main window's client area).
void ChildGeometry(QWidget *w, int &left, int &top, int &width, int &height);
void SetChildGeometry(QWidget *w, int left, int top, int width, int height);
