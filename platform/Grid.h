#pragma once
// The table control of every grid window: a flexible grid of text cells with fixed header rows and columns,
// a current cell with a rectangular selection, range text for the clipboard and the undo stack, and the
// events the windows rely on, delivered in a fixed order (leave-cell before the current cell changes).
// All state lives here, so it can be driven and read without showing a window; the QTableView only paints.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>
#include <QTableView>
#include <array>
#include <tuple>
#include <vector>

class QStyledItemDelegate;
class GridModel;

class Grid : public QTableView {
    Q_OBJECT
  public:
    // Cell alignment codes: horizontal in thirds (left, center, right) by vertical (top, center, bottom),
    // 9 general: text left, numbers right.
    enum Align : int {
        LeftTop = 0,
        LeftCenter = 1,
        LeftBottom = 2,
        CenterTop = 3,
        CenterCenter = 4,
        CenterBottom = 5,
        RightTop = 6,
        RightCenter = 7,
        RightBottom = 8,
        General = 9
    };
    enum Highlight : int { HighlightNever = 0, HighlightAlways = 1, HighlightWithFocus = 2 };
    enum ScrollBarsMode : int { ScrollNone = 0, ScrollHorizontal = 1, ScrollVertical = 2, ScrollBoth = 3 };
    enum FillStyle : int { FillSingle = 0, FillRepeat = 1 };
    // Mouse buttons and shift state as the handlers receive them.
    enum Button : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
    enum ShiftState : int { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };
    // Key codes of the key-down event.
    enum KeyCode : int {
        KeyBack = 8,
        KeyTab = 9,
        KeyReturn = 13,
        KeyEscape = 27,
        KeySpace = 32,
        KeyPageUp = 33,
        KeyPageDown = 34,
        KeyEnd = 35,
        KeyHome = 36,
        KeyLeft = 37,
        KeyUp = 38,
        KeyRight = 39,
        KeyDown = 40,
        KeyInsert = 45,
        KeyDelete = 46
    };

    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    // ---- Size
    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    void setRows(int n);
    void setCols(int n);
    int FixedRows() const { return fixedRows_; }
    int FixedCols() const { return fixedCols_; }
    void setFixedRows(int n);
    void setFixedCols(int n);

    // ---- Cell text
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    // A cell written from a stored number: the text shows it, the number stays behind the text for as long as
    // the text is not changed, so that reading the cell back gives the stored value at full precision.
    void setTextMatrixValue(int row, int col, const QString &text, double value);
    // The number written with the cell's text, when the text is still the one written with it.
    bool CellValue(int row, int col, double &value) const;
    // The current cell's text; assigning writes the current cell, or the whole selection under FillRepeat.
    QString Text() const { return TextMatrix(row_, col_); }
    // The text as the cell shows it at its column width: cut on the right with an elision mark when it is
    // too wide, never cut on the left.
    QString ShownText(int row, int col) const;
    void setText(const QString &text);
    void setFillStyle(FillStyle s) { fillStyle_ = s; }
    FillStyle fillStyle() const { return fillStyle_; }

    // ---- Current cell and selection. Setting Row or Col collapses the selection onto the new cell and sends
    // leave-cell first when the current cell changes.
    int Row() const { return row_; }
    int Col() const { return col_; }
    int RowSel() const { return rowSel_; }
    int ColSel() const { return colSel_; }
    void setRow(int r);
    void setCol(int c);
    void setRowSel(int r);
    void setColSel(int c);
    // Moves the current cell and collapses the selection with one leave-cell.
    void setCurrentCell(int r, int c);
    bool isSelected(int row, int col) const;

    // Range text: cells separated by Tab, rows by CR. Assigning fills the selected range cell by cell and row by
    // row; text beyond the range is not used, a short text leaves the remaining cells as they were.
    QString Clip() const;
    void setClip(const QString &text);

    // ---- Layout (widths and heights in twips, 1/1440 inch)
    // A column is never narrower than the texts of its fixed cells (its headers), whatever width it is given:
    // a caption cut short could read as another word.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // The width a cell needs to show this text whole in the grid's font, margins included.
    int TextTwips(const QString &text, bool bold = false) const;
    // Columns never narrower than the texts of their cells, within ScreenColTwips, whatever width they are given:
    // the data tables, whose names and labels may arrive after their columns were laid out. Off by default: a
    // column keeps the width it was given (never below its headers) and cuts a longer text.
    void setColsFollowTexts(bool on);
    // The widest a column grows for its texts: most of the width of the screen the grid is on.
    int ScreenColTwips() const;
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int align);
    // Alignment of the fixed cells of a column; -1 (the default) uses the column's alignment.
    int FixedAlignment(int col) const;
    void setFixedAlignment(int col, int align);
    // A cell's own alignment; -1 (the default) uses the column's.
    void setCellAlignment(int row, int col, int align);
    int CellAlignment(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor &color); // an invalid colour restores the default
    void setCellForeColor(int row, int col, const QColor &color);
    QColor CellBackColor(int row, int col) const;
    QColor CellForeColor(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    bool CellFontBold(int row, int col) const;
    // Merging: adjacent cells of a merge row with the same text show as one cell.
    void setMergeCells(bool on);
    bool MergeCells() const { return mergeCells_; }
    void setMergeRow(int row, bool on);
    bool MergeRow(int row) const;

    void setHighLight(Highlight h);
    Highlight HighLight() const { return highlight_; }
    void setScrollBars(ScrollBarsMode m);
    ScrollBarsMode ScrollBars() const { return scrollBars_; }

    // ---- Mouse: the cell under the pointer at the last mouse event (-1 outside any cell)
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }
    // Where a test or a caller puts the pointer without moving a real mouse.
    void setMouseCell(int row, int col);
    // Geometry of a cell relative to the grid's own top left corner, in pixels (for the floating editor).
    QRect cellRect(int row, int col) const;

    // ---- Drag of a row to another grid row (the right-button row drag of the data windows)
    void beginDrag();
    bool isDragging() const { return dragging_; }

    // ---- Painting: while held, the cells are not painted (a table being reloaded); released, they paint once.
    // A repaint paints the cells whose text or look differs from what the grid last showed, and the whole grid
    // only where its layout changed: a reload that rewrites every cell repaints the few that changed.
    void setPaintHeld(bool held);

    // ---- Twips and pixels of this screen
    static double twipsPerPixelX();
    static double twipsPerPixelY();

    // ---- Input as the platform would deliver it; the widget's own event handlers call these, and tests may.
    void keyDownInput(int keyCode, int shift); // then keyPressInput for a character
    void keyPressInput(int keyAscii);
    void mouseDownInput(int button, int shift, int row, int col);
    void mouseUpInput(int button, int shift, int row, int col);
    void dblClickInput(int row, int col);
    void mouseMoveInput(int button, int shift, int row, int col);
    void focusInput(bool in);
    bool hasGridFocus() const { return focused_; }

    // A Tab must reach the key handlers instead of moving the focus.
    bool focusNextPrevChild(bool next) override;

  signals:
    void gotFocus();
    // Sent once the focus has settled elsewhere (not for menus opening or another program taking over).
    void lostFocus();
    // keyCode may be replaced by the handler; a replaced or zeroed code is not acted on by the grid.
    void keyDown(int &keyCode, int shift);
    // keyAscii may be set to 0 to swallow the key.
    void keyPress(int &keyAscii);
    // A column that follows its texts grew for a text written into it (it narrows again without a signal).
    void colWidened();
    void leaveCell();
    void enterCell();
    void selChange();
    void click();
    void dblClick();
    // x and y in twips relative to the grid.
    void mouseDown(int button, int shift, int x, int y);
    // The pointer moved over the grid; MouseRow and MouseCol already name the cell under it.
    void mouseMove(int button, int shift, int x, int y);
    void dragDrop(Grid *source, int x, int y);

  protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

  private:
    struct Cell {
        QString text;
        double value = 0;
        bool hasValue = false; // value belongs to text while the text is unchanged
        int align = -1;
        QColor back, fore;
        bool bold = false;
        // Made when the text or its font is written, so that a paint only draws: the text's width in the cell's
        // font (pixels), whether it reads as a number (General alignment), and the laid-out text a paint draws,
        // made at its first paint (shownFor: the text width it was cut for, -1 the whole text, -2 not made).
        int widthPx = 0;
        bool numeric = false;
        mutable QStaticText shown;
        mutable int shownFor = -2;
    };
    Cell &cell(int r, int c) { return cells_[static_cast<size_t>(r) * cols_ + c]; }
    const Cell &cell(int r, int c) const { return cells_[static_cast<size_t>(r) * cols_ + c]; }
    bool valid(int r, int c) const { return r >= 0 && r < rows_ && c >= 0 && c < cols_; }
    void resizeCells(int rows, int cols);
    void writeCell(int r, int c, const QString &text);
    // A text's width, number reading and laid-out form in the grid's font (bold or not), kept per text.
    struct TextShape {
        int widthPx = 0;
        bool numeric = false;
        bool prepared = false;
        QStaticText shown;
    };
    static constexpr qsizetype MaxShapes = 20000;
    TextShape &shapeOf(const QString &text, bool bold) const;
    void measure(Cell &x) const;
    // The text of a cell as it is drawn in a text area this wide: whole, or cut with the elision mark.
    QString fittedText(const Cell &x, int widthPx) const;
    const QStaticText &preparedText(const Cell &x, int widthPx) const;
    bool highlighted(int r, int c) const;
    // The cell width a text needs beyond its own width (the style's margins), kept until the style or font changes.
    int overheadPx() const;
    void fontOrStyleChanged();
    int headerTwips(int col) const;
    int dataTwips(int col) const;
    void fitToTexts(int col); // the asked width, or wider where a header (or a data text that counts) needs it
    // A data cell's text wider than its column widens it; a narrower one that held it wider gives the room back.
    void followText(int row, int col, int oldPx);
    bool joinsNeighbour(int row, int col) const; // a merged cell spanning this column and the next or previous
    int frozenWidthPx() const;                   // the fixed columns, which stay in place while the others scroll
    void moveTo(int r, int c, bool extend);
    void navigate(int keyCode, int shift);
    void cellAt(QPoint pos, int &r, int &c) const;
    QPoint pointerTwips(int row, int col) const;
    void scheduleRepaint();
    void flushRepaint();
    void repaintFocusFrame();
    // What the views last showed, so that a repaint can tell which cells changed.
    struct ShownCell {
        QString text;
        QColor back, fore;
        int align = -1;
        bool bold = false;
    };
    // What the views last showed: the layout (rows, columns, fixed ones, sizes, alignments, merging), the cells, and
    // the current cell with the selection and how it is lit.
    using Layout = std::tuple<int, int, int, int, std::vector<int>, std::vector<int>, std::vector<int>,
                              std::vector<int>, std::vector<char>, bool>;
    using Look = std::tuple<int, int, int, int, Highlight, bool>;
    struct Shown {
        Layout layout{-1, -1, -1, -1, {}, {}, {}, {}, {}, false};
        std::vector<ShownCell> cells;
        Look look{-1, -1, -1, -1, HighlightAlways, false};
    };
    auto layoutNow() const
    {
        return std::tie(rows_, cols_, fixedRows_, fixedCols_, colWidth_, rowHeight_, colAlign_, fixedAlign_, mergeRow_,
                        mergeCells_);
    }
    auto lookNow() const { return std::tie(row_, col_, rowSel_, colSel_, highlight_, focused_); }
    void keepShown();
    // Repaints a block of cells in every view that shows part of it (the frozen views show the fixed cells).
    void updateCells(int r0, int c0, int r1, int c1);
    void applyLayout();
    void updateOverlays();
    void updateSpans();
    void ensureVisible(int r, int c);
    QPoint twipsOf(QPoint gridPos) const;

    friend class GridModel;
    friend class GridDelegate;

    int rows_ = 2, cols_ = 2, fixedRows_ = 1, fixedCols_ = 1;
    std::vector<Cell> cells_;
    std::vector<int> colWidth_, rowHeight_, colAlign_, fixedAlign_;
    std::vector<int> askedWidth_; // the width the program gave; colWidth_ adds what the headers need
    std::vector<char> mergeRow_;
    bool mergeCells_ = false;
    bool followTexts_ = false;
    int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
    FillStyle fillStyle_ = FillSingle;
    Highlight highlight_ = HighlightAlways;
    ScrollBarsMode scrollBars_ = ScrollBoth;
    int mouseRow_ = -1, mouseCol_ = -1;
    QPoint pointerPx_;        // grid pixel position of a real pointer event
    bool hasPointer_ = false; // false: the event came through the input methods, use the cell's corner
    bool focused_ = false;
    bool dragging_ = false;
    bool selecting_ = false;      // left button held: moving extends the selection
    bool repaintPending_ = false; // a repaint is queued
    bool layoutDirty_ = true;
    Shown shown_;
    bool cellsTouched_ = true; // a cell was written since the last repaint
    bool repaintAll_ = true;   // the next repaint paints every cell
    bool paintHeld_ = false;
    bool heldRepaint_ = false;              // a repaint came while painting was held
    std::vector<std::array<int, 4>> spans_; // merged cells as the views have them: row, column, rows, columns
    QFont boldFont_;
    mutable int overheadPx_ = -1;                             // -1: not measured in the present style and font
    mutable std::array<QHash<QString, TextShape>, 2> shapes_; // normal and bold; cleared on a font change

    GridModel *model_ = nullptr;
    QTableView *top_ = nullptr, *left_ = nullptr, *corner_ = nullptr; // frozen fixed rows and columns
};
