#pragma once
// What every data table window shares: one grid grdEntry, the floating one-line cell editor txtEdit, the
// editable range for typed expressions, the row-drag state, and the window events (load, activate, resize,
// close with its query) dispatched to the window's own handlers.
#include "platform/Grid.h"
#include "platform/core/TypedNumber.h"
#include <QLineEdit>
#include <QWidget>
#include <array>
#include <functional>

class QMdiSubWindow;

// The grid events each data entry window (Elements, Intensity, IMFPs, model IMFPs, Model) handles in its own
// way: declared once here, in the window's protected section, and defined in the window.
#define ENTRY_GRID_HANDLERS                                                                                            \
    void grid_LostFocus() override;                                                                                    \
    void grid_KeyDown(int &keyCode, int shift) override;                                                               \
    void grid_KeyPress(int &keyAscii) override;                                                                        \
    void grid_LeaveCell() override;                                                                                    \
    void grid_DblClick() override;                                                                                     \
    void grid_MouseDown(int button, int shift, int x, int y) override;

class GridForm : public QWidget {
    Q_OBJECT
  public:
    GridForm(int windowId, const QString &caption);
    ~GridForm() override;

    const int WindowId;
    Grid *grdEntry = nullptr;
    QLineEdit *txtEdit = nullptr;
    // First and last editable column, first and last editable row (indices 1 to 4; 0 unused).
    std::array<int, 5> EntryRange{};
    int DragRow = 0;
    int DropRow = 0;
    bool JustLoaded = false;
    // The layout the grid was last built with: the label set shown in each label column (1-based) and the
    // number of element columns. A read-back places the cells by it, never by the data set's current counts,
    // which may have changed since (a line typed into Elements while this window was minimized).
    std::array<int, 9> BuiltLabelSet{};
    int BuiltLabelCols = 0;
    int BuiltElemCols = 0;
    // RefreshWindows reloaded this window while it was minimized: its grid follows the data set, but its layout
    // was fitted to no window. It is reloaded when restored and, until then, never read back.
    bool Stale = false;
    // The grid holds typing that the data set has not taken yet (a cell typed, emptied, pasted or cycled). Only
    // then does storing the window write anything: a grid with no typing shows what the data set holds.
    bool Edited = false;
    // The window is being reloaded from the data set: the cell moves of the reload are not the user's.
    bool Reloading = false;
    // The last change of what the window shows that its last load came after (-1: none, or its messages were
    // held back), and the main window's width the load fitted it to (ShowsCurrentData).
    int64_t LoadedAt = -1;
    int LoadedFor = -1;

    QMdiSubWindow *subWindow() const;
    bool minimized() const;
    // The window's client area for the grid below a bar of topOffset twips.
    void fillClientArea(int topOffsetPx);

    // ---- Window events, run by the framework
    virtual void Form_Load() = 0;
    virtual void Form_Activate() {}
    // mode 1 the user closes the window, 0 code closes it; false keeps it open.
    virtual bool Form_QueryUnload(int mode) { return true; }
    virtual void Form_Unload() {}
    virtual void Form_Resize() {}
    // RefreshWindows reloads the window from the data set. StoreGrid gives the typing of its grid to the data
    // set and announces what changed (nothing when the grid holds no typing).
    virtual void RefreshFromData(bool rebuild) {}
    virtual void StoreGrid() {}
    // What a cell's number is stored as, so that a number its value cannot hold is refused where it is typed or
    // pasted: by default a single-precision value within EntryRange and no number elsewhere.
    virtual StoredNumber NumberCell(int row, int col) const;
    // What a number's cell shows once emptied and stored (what an empty cell stands for), for the message that
    // refuses an entry there: blank by default.
    virtual QString EmptiedShows(int row, int col) const { return {}; }

    // Closes the window as code does (unload mode 0); false when its query kept it open.
    bool UnloadByCode();
    // The window was given the user's own size from elsewhere (a restored workspace): later rebuilds of its
    // table keep that size instead of fitting the window to the table.
    void KeepUserSize() { userSized_ = true; }

  protected:
    // ---- Grid and editor events; the defaults follow the common pattern of the data windows
    virtual void grid_GotFocus();
    virtual void grid_LostFocus() {}
    virtual void grid_KeyDown(int &keyCode, int shift) {}
    virtual void grid_KeyPress(int &keyAscii) {}
    virtual void grid_LeaveCell() {}
    virtual void grid_Click() {}
    virtual void grid_DblClick() {}
    virtual void grid_MouseDown(int button, int shift, int x, int y) {}
    virtual void grid_DragDrop(Grid *source, int x, int y) {}
    virtual void txtEdit_KeyPress(int &keyAscii);
    virtual void txtEdit_LostFocus();

    // The resize rule of the windows that keep the user's size: the restore after a minimize is not the
    // user's sizing. ResizeBegins is false while the window is minimized; ResizeEnds lets the grid fill the
    // client area below topOffsetPx once the user has sized the window.
    bool ResizeBegins();
    void ResizeEnds(int topOffsetPx);
    bool userSized_ = false;
    bool wasMinimized_ = false;

    // The right click of the input tables: on a row header it starts a row drag, on a cell it opens the
    // grid pop-up (editable cells).
    void RowDragOrPopup(int button);
    // The drop of a row drag: the dragged row goes to the row under the mouse through the given move.
    void DropDraggedRow(Grid *source, const std::function<void(int from, int to)> &move);

    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

  private:
    void ReloadWhenRestored();
    void FollowWiderGrid();
    bool closingByCode_ = false;
    bool unloaded_ = false;
    Qt::FocusReason gridFocusReason_ = Qt::OtherFocusReason; // why the grid last got the focus
};
