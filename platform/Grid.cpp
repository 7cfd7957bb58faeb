#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/Twips.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int DefaultColTwips = 960;

int KeyCodeOf(const QKeyEvent *e)
{
    const int k = e->key();
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Grid::KeyReturn;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Grid::KeyTab;
    case Qt::Key_Backspace:
        return Grid::KeyBack;
    case Qt::Key_Delete:
        return Grid::KeyDelete;
    case Qt::Key_Escape:
        return Grid::KeyEscape;
    case Qt::Key_Left:
        return Grid::KeyLeft;
    case Qt::Key_Right:
        return Grid::KeyRight;
    case Qt::Key_Up:
        return Grid::KeyUp;
    case Qt::Key_Down:
        return Grid::KeyDown;
    case Qt::Key_Home:
        return Grid::KeyHome;
    case Qt::Key_End:
        return Grid::KeyEnd;
    case Qt::Key_PageUp:
        return Grid::KeyPageUp;
    case Qt::Key_PageDown:
        return Grid::KeyPageDown;
    case Qt::Key_Insert:
        return Grid::KeyInsert;
    default:
        break;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9) || k == Qt::Key_Space) return k;
    return 0;
}

int ShiftOf(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? Grid::ShiftMask : 0) | (m & Qt::ControlModifier ? Grid::CtrlMask : 0) |
           (m & Qt::AltModifier ? Grid::AltMask : 0);
}

// A frozen part of the grid: its paints come through the grid's filter on its viewport, which hands them on.
class OverlayView : public QTableView {
  public:
    using QTableView::QTableView;
    bool paintStraight(QPaintEvent *e) { return viewportEvent(e); }
};

int ButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return Grid::LeftButton;
    case Qt::RightButton:
        return Grid::RightButton;
    case Qt::MiddleButton:
        return Grid::MiddleButton;
    default:
        return 0;
    }
}
} // namespace

// ---------------------------------------------------------------- construction

Grid::Grid(QWidget *parent) : QTableView(parent)
{
    model_ = new GridModel(this);
    setModel(model_);
    auto *delegate = new GridDelegate(this);
    setItemDelegate(delegate);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    setWordWrap(false);
    // The column widths of the tables were chosen for a small 8-point face; a cell too narrow clips its text.
    QFont small = font();
    small.setPointSizeF(std::min(small.pointSizeF() > 0 ? small.pointSizeF() : 8.0, 8.0));
    setFont(small);
    fontOrStyleChanged();
    setMouseTracking(true);
    viewport()->setMouseTracking(true);

    for (QTableView **v : {&top_, &left_, &corner_}) {
        auto *o = new OverlayView(this);
        o->setModel(model_);
        o->setItemDelegate(delegate);
        o->horizontalHeader()->hide();
        o->verticalHeader()->hide();
        o->horizontalHeader()->setMinimumSectionSize(0);
        o->verticalHeader()->setMinimumSectionSize(0);
        o->setFrameShape(QFrame::NoFrame);
        o->setFocusPolicy(Qt::NoFocus);
        o->setSelectionMode(QAbstractItemView::NoSelection);
        o->setEditTriggers(QAbstractItemView::NoEditTriggers);
        o->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        o->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        o->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        o->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        o->setWordWrap(false);
        o->setFont(font());
        // The pointer always reaches the main view; cells are found from the grid's own geometry.
        o->setAttribute(Qt::WA_TransparentForMouseEvents);
        o->viewport()->installEventFilter(this);
        *v = o;
    }
    viewport()->installEventFilter(this);

    // Row height in the platform's habit: the font's line plus a small margin, in twips.
    const int fontPx = fontMetrics().height() + 4;
    rowHeight_.assign(static_cast<size_t>(rows_), static_cast<int>(std::lround(fontPx * twipsPerPixelY())));
    colWidth_.assign(static_cast<size_t>(cols_), DefaultColTwips);
    askedWidth_ = colWidth_;
    colAlign_.assign(static_cast<size_t>(cols_), General);
    fixedAlign_.assign(static_cast<size_t>(cols_), -1);
    mergeRow_.assign(static_cast<size_t>(rows_), 0);
    cells_.assign(static_cast<size_t>(rows_ * cols_), Cell{});
    setScrollBars(ScrollBoth);
    scheduleRepaint();
}

Grid::~Grid() = default;

double Grid::twipsPerPixelX()
{
    return TwipsPerPixelX();
}

double Grid::twipsPerPixelY()
{
    return TwipsPerPixelY();
}

// ---------------------------------------------------------------- size

void Grid::resizeCells(int rows, int cols)
{
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    if (rows == rows_ && cols == cols_) return;
    std::vector<Cell> next(static_cast<size_t>(rows * cols));
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c)
            next[static_cast<size_t>(r) * cols + c] = std::move(cell(r, c));
    cells_ = std::move(next);
    const int rowTwips = rowHeight_.empty() ? 240 : rowHeight_.front();
    rowHeight_.resize(static_cast<size_t>(rows), rowTwips);
    mergeRow_.resize(static_cast<size_t>(rows), 0);
    colWidth_.resize(static_cast<size_t>(cols), DefaultColTwips);
    askedWidth_.resize(static_cast<size_t>(cols), DefaultColTwips);
    colAlign_.resize(static_cast<size_t>(cols), General);
    fixedAlign_.resize(static_cast<size_t>(cols), -1);
    rows_ = rows;
    cols_ = cols;
    cellsTouched_ = true;
    fixedRows_ = std::min(fixedRows_, std::max(rows_ - 1, 0));
    fixedCols_ = std::min(fixedCols_, std::max(cols_ - 1, 0));
    // The current cell stays inside the grid and out of the fixed cells while there are others.
    auto clampR = [&](int r) { return std::clamp(r, std::min(fixedRows_, rows_ - 1), std::max(rows_ - 1, 0)); };
    auto clampC = [&](int c) { return std::clamp(c, std::min(fixedCols_, cols_ - 1), std::max(cols_ - 1, 0)); };
    row_ = clampR(row_);
    rowSel_ = clampR(rowSel_);
    col_ = clampC(col_);
    colSel_ = clampC(colSel_);
    layoutDirty_ = true;
    scheduleRepaint();
}

void Grid::setRows(int n)
{
    resizeCells(n, cols_);
}
void Grid::setCols(int n)
{
    resizeCells(rows_, n);
}

void Grid::setFixedRows(int n)
{
    fixedRows_ = std::clamp(n, 0, std::max(rows_ - 1, 0));
    if (row_ < fixedRows_) row_ = rowSel_ = std::min(fixedRows_, rows_ - 1);
    layoutDirty_ = true;
    scheduleRepaint();
}

void Grid::setFixedCols(int n)
{
    fixedCols_ = std::clamp(n, 0, std::max(cols_ - 1, 0));
    if (col_ < fixedCols_) col_ = colSel_ = std::min(fixedCols_, cols_ - 1);
    layoutDirty_ = true;
    scheduleRepaint();
}

// ---------------------------------------------------------------- text

QString Grid::TextMatrix(int row, int col) const
{
    return valid(row, col) ? cell(row, col).text : QString();
}

void Grid::writeCell(int r, int c, const QString &text)
{
    Cell &x = cell(r, c);
    if (x.text == text) return;
    x.text = text;
    x.hasValue = false;
    cellsTouched_ = true;
    const int oldPx = x.widthPx;
    measure(x);
    if (r >= fixedRows_ && c >= fixedCols_) {
        followText(r, c, oldPx);
    } else {
        const int before = colWidth_[static_cast<size_t>(c)];
        fitToTexts(c);
        // A label wider than its fixed column widens the table: a window fitted to it grows with it.
        if (colWidth_[static_cast<size_t>(c)] > before) emit colWidened();
        // in a merge row the neighbours may join this cell or part from it
        if (mergeCells_ && mergeRow_[static_cast<size_t>(r)]) {
            if (c > 0) fitToTexts(c - 1);
            if (c + 1 < cols_) fitToTexts(c + 1);
        }
    }
    scheduleRepaint();
}

void Grid::setTextMatrix(int row, int col, const QString &text)
{
    if (valid(row, col)) writeCell(row, col, text);
}

void Grid::setTextMatrixValue(int row, int col, const QString &text, double value)
{
    if (!valid(row, col)) return;
    writeCell(row, col, text);
    Cell &x = cell(row, col);
    x.value = value;
    x.hasValue = true;
}

bool Grid::CellValue(int row, int col, double &value) const
{
    if (!valid(row, col) || !cell(row, col).hasValue) return false;
    value = cell(row, col).value;
    return true;
}

void Grid::setText(const QString &text)
{
    if (fillStyle_ == FillSingle) {
        setTextMatrix(row_, col_, text);
        return;
    }
    const int r0 = std::min(row_, rowSel_), r1 = std::max(row_, rowSel_);
    const int c0 = std::min(col_, colSel_), c1 = std::max(col_, colSel_);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            setTextMatrix(r, c, text);
}

// ---------------------------------------------------------------- current cell and selection

void Grid::setCurrentCell(int r, int c)
{
    if (rows_ == 0 || cols_ == 0) return;
    r = std::clamp(r, 0, rows_ - 1);
    c = std::clamp(c, 0, cols_ - 1);
    const bool moves = r != row_ || c != col_;
    if (moves) emit leaveCell();
    const bool selChanged = moves || rowSel_ != r || colSel_ != c;
    row_ = rowSel_ = r;
    col_ = colSel_ = c;
    if (moves) emit enterCell();
    if (selChanged) {
        emit selChange();
        scheduleRepaint();
    }
    if (moves && isVisible()) ensureVisible(r, c);
}

void Grid::setRow(int r)
{
    setCurrentCell(r, col_);
}
void Grid::setCol(int c)
{
    setCurrentCell(row_, c);
}

void Grid::setRowSel(int r)
{
    if (rows_ == 0) return;
    r = std::clamp(r, 0, rows_ - 1);
    if (r == rowSel_) return;
    rowSel_ = r;
    emit selChange();
    scheduleRepaint();
}

void Grid::setColSel(int c)
{
    if (cols_ == 0) return;
    c = std::clamp(c, 0, cols_ - 1);
    if (c == colSel_) return;
    colSel_ = c;
    emit selChange();
    scheduleRepaint();
}

// The current cell of a range keeps the normal colours; a single selected cell is not highlighted.
bool Grid::highlighted(int r, int c) const
{
    if (highlight_ == HighlightNever) return false;
    if (highlight_ == HighlightWithFocus && !focused_) return false;
    if (row_ == rowSel_ && col_ == colSel_) return false;
    if (r == row_ && c == col_) return false;
    return isSelected(r, c);
}

bool Grid::isSelected(int r, int c) const
{
    return r >= std::min(row_, rowSel_) && r <= std::max(row_, rowSel_) && c >= std::min(col_, colSel_) &&
           c <= std::max(col_, colSel_);
}

QString Grid::Clip() const
{
    const int r0 = std::min(row_, rowSel_), r1 = std::max(row_, rowSel_);
    const int c0 = std::min(col_, colSel_), c1 = std::max(col_, colSel_);
    QString out;
    for (int r = r0; r <= r1; ++r) {
        if (r > r0) out += QLatin1Char('\r');
        for (int c = c0; c <= c1; ++c) {
            if (c > c0) out += QLatin1Char('\t');
            out += TextMatrix(r, c);
        }
    }
    return out;
}

void Grid::setClip(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QStringList lines = t.split(QLatin1Char('\r'));
    const int r0 = std::min(row_, rowSel_), r1 = std::max(row_, rowSel_);
    const int c0 = std::min(col_, colSel_), c1 = std::max(col_, colSel_);
    for (int r = r0; r <= r1 && r - r0 < lines.size(); ++r) {
        const QStringList fields = lines[r - r0].split(QLatin1Char('\t'));
        for (int c = c0; c <= c1 && c - c0 < fields.size(); ++c)
            setTextMatrix(r, c, fields[c - c0]);
    }
}

// ---------------------------------------------------------------- layout

int Grid::ColWidth(int col) const
{
    return col >= 0 && col < cols_ ? colWidth_[static_cast<size_t>(col)] : 0;
}
int Grid::RowHeight(int row) const
{
    return row >= 0 && row < rows_ ? rowHeight_[static_cast<size_t>(row)] : 0;
}

namespace {
// The twips a cell needs for a text this many pixels wide, with the style's margins and the grid line.
int NeedTwips(int textPx, int overheadPx)
{
    return static_cast<int>(std::ceil((textPx + overheadPx + 1) * Grid::twipsPerPixelX()));
}

bool ReadsAsNumber(const QString &text)
{
    bool num = false;
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.toDouble(&num);
    return num;
}
} // namespace

int Grid::ScreenColTwips() const
{
    const QScreen *s = screen();
    return s ? static_cast<int>(s->availableGeometry().width() * twipsPerPixelX() * 0.8)
             : std::numeric_limits<int>::max();
}

void Grid::setColsFollowTexts(bool on)
{
    followTexts_ = on;
    for (int c = 0; c < cols_; ++c)
        fitToTexts(c);
    scheduleRepaint();
}

void Grid::followText(int row, int col, int oldPx)
{
    if (!followTexts_) return;
    const Cell &x = cell(row, col);
    const auto i = static_cast<size_t>(col);
    if (x.text.isEmpty() || NeedTwips(x.widthPx, overheadPx()) <= colWidth_[i]) {
        // A text that held the column wider than it was given may have gone: the column gives the room back.
        if (oldPx > x.widthPx && NeedTwips(oldPx, overheadPx()) > askedWidth_[i]) fitToTexts(col);
        return;
    }
    fitToTexts(col);
    // The cell being typed into stays in view as it grows.
    if (row == row_ && col == col_ && isVisible()) ensureVisible(row, col);
    emit colWidened();
}

int Grid::TextTwips(const QString &text, bool bold) const
{
    if (text.isEmpty()) return 0;
    return NeedTwips(shapeOf(text, bold).widthPx, overheadPx());
}

Grid::TextShape &Grid::shapeOf(const QString &text, bool bold) const
{
    auto &known = shapes_[bold ? 1 : 0];
    auto it = known.find(text);
    if (it != known.end()) return it.value();
    // Tables rewrite the same few hundred texts at every reload; a grid that met very many lets them go.
    if (known.size() >= MaxShapes) known.clear();
    TextShape shape;
    shape.widthPx = text.isEmpty() ? 0 : QFontMetrics(bold ? boldFont_ : font()).horizontalAdvance(text);
    shape.numeric = !text.isEmpty() && ReadsAsNumber(text);
    return known.insert(text, shape).value();
}

void Grid::measure(Cell &x) const
{
    const TextShape &shape = shapeOf(x.text, x.bold);
    x.widthPx = shape.widthPx;
    x.numeric = shape.numeric;
    x.shownFor = -2;
}

QString Grid::fittedText(const Cell &x, int widthPx) const
{
    if (x.widthPx <= widthPx) return x.text;
    return QFontMetrics(x.bold ? boldFont_ : font()).elidedText(x.text, Qt::ElideRight, widthPx);
}

const QStaticText &Grid::preparedText(const Cell &x, int widthPx) const
{
    // A sliver narrower than the margins shows nothing of the text; its width must not read as a marker.
    const int cutFor = x.widthPx <= widthPx ? -1 : std::max(widthPx, 0);
    if (x.shownFor == cutFor) return x.shown;
    auto prepare = [this, &x](QStaticText &out, const QString &text) {
        out = QStaticText(text);
        out.setTextFormat(Qt::PlainText);
        out.prepare(QTransform(), x.bold ? boldFont_ : font());
    };
    if (cutFor == -1) {
        // The whole text: laid out once for every cell that shows it.
        TextShape &shape = shapeOf(x.text, x.bold);
        if (!shape.prepared) {
            prepare(shape.shown, x.text);
            shape.prepared = true;
        }
        x.shown = shape.shown;
    } else {
        prepare(x.shown, fittedText(x, widthPx));
    }
    x.shownFor = cutFor;
    return x.shown;
}

int Grid::overheadPx() const
{
    if (overheadPx_ < 0) overheadPx_ = static_cast<const GridDelegate *>(itemDelegate())->overheadPx(this);
    return overheadPx_;
}

void Grid::fontOrStyleChanged()
{
    boldFont_ = font();
    boldFont_.setBold(true);
    overheadPx_ = -1;
    for (auto &known : shapes_)
        known.clear();
    for (Cell &x : cells_)
        measure(x);
    repaintAll_ = true;
    if (askedWidth_.size() == static_cast<size_t>(cols_))
        for (int c = 0; c < cols_; ++c)
            fitToTexts(c);
    scheduleRepaint();
}

void Grid::changeEvent(QEvent *e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) fontOrStyleChanged();
}

bool Grid::joinsNeighbour(int row, int col) const
{
    if (!mergeCells_ || !mergeRow_[static_cast<size_t>(row)]) return false;
    const QString &t = cell(row, col).text;
    return !t.isEmpty() &&
           ((col > 0 && cell(row, col - 1).text == t) || (col + 1 < cols_ && cell(row, col + 1).text == t));
}

// The widest text among the fixed cells of a column, in the font it is drawn in. A header merged with its
// neighbours spans several columns and is left out; a header of a merge row that stands alone is not.
int Grid::headerTwips(int col) const
{
    int need = -1;
    for (int r = 0; r < rows_; ++r) {
        if (r >= fixedRows_ && col >= fixedCols_) break;
        if (joinsNeighbour(r, col)) continue;
        const Cell &x = cell(r, col);
        if (!x.text.isEmpty()) need = std::max(need, x.widthPx);
    }
    return need >= 0 ? NeedTwips(need, overheadPx()) : 0;
}

// The widest text among the data cells of a column, within the screen; 0 for a fixed column (its texts are
// headers) and for columns that keep their width.
int Grid::dataTwips(int col) const
{
    if (!followTexts_ || col < fixedCols_) return 0;
    int widest = -1;
    for (int r = fixedRows_; r < rows_; ++r) {
        const Cell &x = cell(r, col);
        if (!x.text.isEmpty() && !joinsNeighbour(r, col)) widest = std::max(widest, x.widthPx);
    }
    return widest >= 0 ? std::min(NeedTwips(widest, overheadPx()), ScreenColTwips()) : 0;
}

void Grid::fitToTexts(int col)
{
    const int width = std::max({askedWidth_[static_cast<size_t>(col)], 0, headerTwips(col), dataTwips(col)});
    if (colWidth_[static_cast<size_t>(col)] != width) {
        colWidth_[static_cast<size_t>(col)] = width;
        layoutDirty_ = true;
    }
}

void Grid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= cols_) return;
    askedWidth_[static_cast<size_t>(col)] = twips;
    fitToTexts(col);
    layoutDirty_ = true;
    scheduleRepaint();
}

void Grid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows_) return;
    rowHeight_[static_cast<size_t>(row)] = std::max(twips, 0);
    layoutDirty_ = true;
    scheduleRepaint();
}

int Grid::ColAlignment(int col) const
{
    return col >= 0 && col < cols_ ? colAlign_[static_cast<size_t>(col)] : General;
}
void Grid::setColAlignment(int col, int align)
{
    if (col < 0 || col >= cols_) return;
    colAlign_[static_cast<size_t>(col)] = align;
    scheduleRepaint();
}

int Grid::FixedAlignment(int col) const
{
    return col >= 0 && col < cols_ ? fixedAlign_[static_cast<size_t>(col)] : -1;
}
void Grid::setFixedAlignment(int col, int align)
{
    if (col < 0 || col >= cols_) return;
    fixedAlign_[static_cast<size_t>(col)] = align;
    scheduleRepaint();
}

void Grid::setCellAlignment(int row, int col, int align)
{
    if (!valid(row, col)) return;
    cellsTouched_ = true;
    cell(row, col).align = align;
    scheduleRepaint();
}
int Grid::CellAlignment(int row, int col) const
{
    return valid(row, col) ? cell(row, col).align : -1;
}

void Grid::setCellBackColor(int row, int col, const QColor &color)
{
    if (!valid(row, col)) return;
    cellsTouched_ = true;
    cell(row, col).back = color;
    scheduleRepaint();
}

void Grid::setCellFontBold(int row, int col, bool bold)
{
    if (!valid(row, col)) return;
    Cell &x = cell(row, col);
    if (x.bold == bold) return;
    x.bold = bold;
    cellsTouched_ = true;
    const int oldPx = x.widthPx;
    measure(x);
    if (row < fixedRows_ || col < fixedCols_)
        fitToTexts(col);
    else
        followText(row, col, oldPx);
    scheduleRepaint();
}

bool Grid::CellFontBold(int row, int col) const
{
    return valid(row, col) && cell(row, col).bold;
}

void Grid::setCellForeColor(int row, int col, const QColor &color)
{
    if (!valid(row, col)) return;
    cellsTouched_ = true;
    cell(row, col).fore = color;
    scheduleRepaint();
}

QColor Grid::CellBackColor(int row, int col) const
{
    return valid(row, col) ? cell(row, col).back : QColor();
}
QColor Grid::CellForeColor(int row, int col) const
{
    return valid(row, col) ? cell(row, col).fore : QColor();
}

void Grid::setMergeCells(bool on)
{
    mergeCells_ = on;
    for (int c = 0; c < cols_; ++c)
        fitToTexts(c);
    layoutDirty_ = true;
    scheduleRepaint();
}
void Grid::setMergeRow(int row, bool on)
{
    if (row < 0 || row >= rows_) return;
    mergeRow_[static_cast<size_t>(row)] = on;
    for (int c = 0; c < cols_; ++c)
        fitToTexts(c);
    layoutDirty_ = true;
    scheduleRepaint();
}
bool Grid::MergeRow(int row) const
{
    return row >= 0 && row < rows_ && mergeRow_[static_cast<size_t>(row)];
}

void Grid::setHighLight(Highlight h)
{
    highlight_ = h;
    scheduleRepaint();
}

void Grid::setScrollBars(ScrollBarsMode m)
{
    // The same bars again would lay the view out anew and repaint them.
    if (m == scrollBars_) return;
    scrollBars_ = m;
    setHorizontalScrollBarPolicy(m & ScrollHorizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(m & ScrollVertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// ---------------------------------------------------------------- geometry

void Grid::setMouseCell(int row, int col)
{
    mouseRow_ = row;
    mouseCol_ = col;
}

QString Grid::ShownText(int row, int col) const
{
    if (!valid(row, col)) return {};
    const QRect r = cellRect(row, col);
    // In the viewport's coordinates, where the cells are painted.
    return static_cast<GridDelegate *>(itemDelegate())
        ->shownText(model_->index(row, col), r.translated(-viewport()->pos()), this);
}

int Grid::frozenWidthPx() const
{
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c)
        w += static_cast<int>(std::lround(colWidth_[static_cast<size_t>(c)] / twipsPerPixelX()));
    return w;
}

QRect Grid::cellRect(int row, int col) const
{
    if (!valid(row, col)) return {};
    const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
    int x = 0, y = 0;
    for (int c = 0; c < col; ++c)
        x += static_cast<int>(std::lround(colWidth_[static_cast<size_t>(c)] / tx));
    for (int r = 0; r < row; ++r)
        y += static_cast<int>(std::lround(rowHeight_[static_cast<size_t>(r)] / ty));
    if (col >= fixedCols_) x -= horizontalOffset();
    if (row >= fixedRows_) y -= verticalOffset();
    const QPoint vp = viewport()->pos();
    return {vp.x() + x, vp.y() + y, static_cast<int>(std::lround(colWidth_[static_cast<size_t>(col)] / tx)),
            static_cast<int>(std::lround(rowHeight_[static_cast<size_t>(row)] / ty))};
}

// Finds the cell under a point of the main viewport: fixed cells stay in place, the others scroll.
void Grid::cellAt(QPoint pos, int &r, int &c) const
{
    const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
    auto find = [](const std::vector<int> &sizes, double tpp, int fixed, int p, int offset) {
        int fixedEnd = 0;
        for (int i = 0; i < fixed; ++i) {
            const int s = static_cast<int>(std::lround(sizes[static_cast<size_t>(i)] / tpp));
            if (p < fixedEnd + s) return i;
            fixedEnd += s;
        }
        int at = fixedEnd - offset;
        for (int i = fixed; i < static_cast<int>(sizes.size()); ++i) {
            const int s = static_cast<int>(std::lround(sizes[static_cast<size_t>(i)] / tpp));
            if (p >= at && p < at + s) return i;
            at += s;
        }
        return -1;
    };
    r = pos.y() < 0 ? -1 : find(rowHeight_, ty, fixedRows_, pos.y(), verticalOffset());
    c = pos.x() < 0 ? -1 : find(colWidth_, tx, fixedCols_, pos.x(), horizontalOffset());
}

QPoint Grid::twipsOf(QPoint gridPos) const
{
    return {static_cast<int>(std::lround(gridPos.x() * twipsPerPixelX())),
            static_cast<int>(std::lround(gridPos.y() * twipsPerPixelY()))};
}

QPoint Grid::pointerTwips(int row, int col) const
{
    const QPoint px = hasPointer_ ? pointerPx_ : cellRect(std::max(row, 0), std::max(col, 0)).topLeft();
    return twipsOf(px);
}

void Grid::ensureVisible(int r, int c)
{
    if (verticalHeader()->count() != rows_ || horizontalHeader()->count() != cols_) model_->reset();
    if (layoutDirty_) applyLayout();
    const QRect cr = cellRect(r, c);
    const QRect vp = viewport()->geometry();
    const int fixedW = fixedCols_ > 0 ? cellRect(0, fixedCols_ - 1).right() + 1 - vp.x() : 0;
    const int fixedH = fixedRows_ > 0 ? cellRect(fixedRows_ - 1, 0).bottom() + 1 - vp.y() : 0;
    if (c >= fixedCols_) {
        QScrollBar *h = horizontalScrollBar();
        if (cr.left() < vp.x() + fixedW)
            h->setValue(h->value() - (vp.x() + fixedW - cr.left()));
        else if (cr.right() > vp.right())
            h->setValue(h->value() + std::min(cr.right() - vp.right(), cr.left() - vp.x() - fixedW));
    }
    if (r >= fixedRows_) {
        QScrollBar *v = verticalScrollBar();
        if (cr.top() < vp.y() + fixedH)
            v->setValue(v->value() - (vp.y() + fixedH - cr.top()));
        else if (cr.bottom() > vp.bottom())
            v->setValue(v->value() + std::min(cr.bottom() - vp.bottom(), cr.top() - vp.y() - fixedH));
    }
}

// ---------------------------------------------------------------- painting (deferred, so that filling a grid
// cell by cell costs one repaint)

void Grid::setPaintHeld(bool held)
{
    paintHeld_ = held;
    if (held || !heldRepaint_) return;
    heldRepaint_ = false;
    scheduleRepaint();
}

bool Grid::eventFilter(QObject *watched, QEvent *e)
{
    // A message shown in the middle of a reload runs the event loop: the half-filled table does not paint then,
    // and paints whole once it is released.
    if (paintHeld_ && e->type() == QEvent::Paint) {
        repaintAll_ = heldRepaint_ = true;
        return true;
    }
    // The item view paints the region rectangle by rectangle and draws each grid line across the rectangle only,
    // from its left (top) edge to its right (bottom) edge cut at the last column (row). On a region of many
    // rectangles (cells changed here and there, a window's rounded corner above) the raster engine then spills a
    // line's first pixel into the next cell or leaves out lines of a thin rectangle. Across a rectangle one pixel
    // wide or high (the rest of a cell under another window), or one cut to the last column's grid line (a window
    // leaving the table's end), a line has no length and is drawn as a dot one pixel beside it: a gap in the line,
    // or a dot past the table's end. So the view paints the one rectangle around the region, a pixel wider on each
    // side and reaching back into the last column and row: every line crossing the region runs whole, and the
    // paint still reaches only the region (the painter is clipped to it).
    if (e->type() == QEvent::Paint) {
        QTableView *view = watched == viewport() ? this : nullptr;
        for (QTableView *o : {top_, left_, corner_})
            if (watched == o->viewport()) view = o;
        if (view) {
            const QRect around = static_cast<QPaintEvent *>(e)->region().boundingRect().adjusted(-1, -1, 1, 1);
            const int lastX = view->horizontalHeader()->length() - view->horizontalHeader()->offset() - 1;
            const int lastY = view->verticalHeader()->length() - view->verticalHeader()->offset() - 1;
            QRect paint(QPoint(std::min(around.left(), lastX - 1), std::min(around.top(), lastY - 1)),
                        around.bottomRight());
            // Within the view: a rectangle reaching above the first row paints no row at all.
            paint &= view->viewport()->rect();
            QPaintEvent whole(paint);
            // Each view's own paint straight, so that a watcher of its paints sees the region once.
            if (view == this)
                viewportEvent(&whole);
            else
                static_cast<OverlayView *>(view)->paintStraight(&whole);
            return true;
        }
    }
    return QTableView::eventFilter(watched, e);
}

void Grid::scheduleRepaint()
{
    if (repaintPending_) return;
    repaintPending_ = true;
    QMetaObject::invokeMethod(this, &Grid::flushRepaint, Qt::QueuedConnection);
}

void Grid::keepShown()
{
    shown_.layout = layoutNow();
    shown_.cells.resize(cells_.size());
    for (size_t i = 0; i < cells_.size(); ++i) {
        const Cell &x = cells_[i];
        shown_.cells[i] = {x.text, x.back, x.fore, x.align, x.bold};
    }
}

void Grid::updateCells(int r0, int c0, int r1, int c1)
{
    r0 = std::clamp(r0, 0, rows_ - 1);
    r1 = std::clamp(r1, 0, rows_ - 1);
    c0 = std::clamp(c0, 0, cols_ - 1);
    c1 = std::clamp(c1, 0, cols_ - 1);
    const QModelIndex first = model_->index(std::min(r0, r1), std::min(c0, c1));
    const QModelIndex last = model_->index(std::max(r0, r1), std::max(c0, c1));
    for (QTableView *v : {static_cast<QTableView *>(this), top_, left_, corner_}) {
        if ((v == top_ || v == corner_) && std::min(r0, r1) >= fixedRows_) continue;
        if ((v == left_ || v == corner_) && std::min(c0, c1) >= fixedCols_) continue;
        v->viewport()->update(v->visualRect(first).united(v->visualRect(last)));
    }
}

void Grid::flushRepaint()
{
    repaintPending_ = false;
    if (paintHeld_) {
        heldRepaint_ = true;
        return;
    }
    // The view learns of new rows or columns only from a reset; the model itself always reads the cell table.
    if (verticalHeader()->count() != rows_ || horizontalHeader()->count() != cols_) {
        model_->reset();
        layoutDirty_ = true;
    }
    if (layoutDirty_) applyLayout();
    if (repaintAll_ || rows_ == 0 || cols_ == 0 || layoutNow() != shown_.layout) {
        // A new layout: the views take it whole, as from a new table, merged cells included.
        model_->reset();
        for (QTableView *v : {static_cast<QTableView *>(this), top_, left_, corner_})
            v->clearSpans();
        spans_.clear();
        applyLayout();
        repaintAll_ = false;
        cellsTouched_ = false;
        keepShown();
        shown_.look = lookNow();
        model_->changedAll();
        viewport()->update();
        for (QTableView *o : {top_, left_, corner_})
            o->viewport()->update();
        return;
    }
    if (cellsTouched_) {
        cellsTouched_ = false;
        bool spansMayChange = false;
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c) {
                const size_t i = static_cast<size_t>(r) * cols_ + c;
                const Cell &x = cells_[i];
                ShownCell &was = shown_.cells[i];
                if (x.text == was.text && x.back == was.back && x.fore == was.fore && x.align == was.align &&
                    x.bold == was.bold)
                    continue;
                was = {x.text, x.back, x.fore, x.align, x.bold};
                if (mergeCells_ && mergeRow_[static_cast<size_t>(r)]) spansMayChange = true;
                updateCells(r, c, r, c);
            }
        if (spansMayChange) {
            updateSpans();
            viewport()->update();
            for (QTableView *o : {top_, left_, corner_})
                o->viewport()->update();
        }
    }
    if (lookNow() != shown_.look) {
        // The selection's highlight and the current cell's frame move: the cells of the old and the new selection.
        const auto &[row, col, rowSel, colSel, highlight, focused] = shown_.look;
        updateCells(row, col, rowSel, colSel);
        updateCells(row_, col_, rowSel_, colSel_);
        shown_.look = lookNow();
    }
}

void Grid::applyLayout()
{
    layoutDirty_ = false;
    const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
    for (QTableView *v : {static_cast<QTableView *>(this), top_, left_, corner_}) {
        if (v->model()->columnCount() != cols_ || v->model()->rowCount() != rows_) continue;
        for (int c = 0; c < cols_; ++c)
            v->horizontalHeader()->resizeSection(c,
                                                 static_cast<int>(std::lround(colWidth_[static_cast<size_t>(c)] / tx)));
        for (int r = 0; r < rows_; ++r)
            v->verticalHeader()->resizeSection(r,
                                               static_cast<int>(std::lround(rowHeight_[static_cast<size_t>(r)] / ty)));
    }
    updateSpans();
    updateOverlays();
}

void Grid::updateSpans()
{
    std::vector<std::array<int, 4>> spans;
    if (mergeCells_)
        for (int r = 0; r < rows_; ++r) {
            if (!mergeRow_[static_cast<size_t>(r)]) continue;
            for (int c = 0; c < cols_;) {
                int e = c + 1;
                while (e < cols_ && !cell(r, c).text.isEmpty() && cell(r, e).text == cell(r, c).text)
                    ++e;
                if (e - c > 1) spans.push_back({r, c, 1, e - c});
                c = e;
            }
        }
    // Setting the spans repaints the views: only a change of them does.
    if (spans == spans_) return;
    spans_ = std::move(spans);
    for (QTableView *v : {static_cast<QTableView *>(this), top_, left_, corner_}) {
        v->clearSpans();
        for (const auto &x : spans_)
            v->setSpan(x[0], x[1], x[2], x[3]);
    }
}

void Grid::updateOverlays()
{
    const QRect vp = viewport()->geometry();
    const double tx = twipsPerPixelX(), ty = twipsPerPixelY();
    int fixedW = 0, fixedH = 0;
    for (int c = 0; c < fixedCols_; ++c)
        fixedW += static_cast<int>(std::lround(colWidth_[static_cast<size_t>(c)] / tx));
    for (int r = 0; r < fixedRows_; ++r)
        fixedH += static_cast<int>(std::lround(rowHeight_[static_cast<size_t>(r)] / ty));
    fixedW = std::min(fixedW, vp.width());
    fixedH = std::min(fixedH, vp.height());
    top_->setGeometry(vp.x(), vp.y(), vp.width(), fixedH);
    left_->setGeometry(vp.x(), vp.y(), fixedW, vp.height());
    corner_->setGeometry(vp.x(), vp.y(), fixedW, fixedH);
    top_->setVisible(fixedH > 0);
    left_->setVisible(fixedW > 0);
    corner_->setVisible(fixedH > 0 && fixedW > 0);
    top_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    left_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    corner_->raise();
}

void Grid::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    updateOverlays();
}

void Grid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    top_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    left_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

// ---------------------------------------------------------------- input

bool Grid::focusNextPrevChild(bool)
{
    return false;
}

void Grid::navigate(int keyCode, int shift)
{
    const bool extend = shift & ShiftMask;
    int r = extend ? rowSel_ : row_, c = extend ? colSel_ : col_;
    const int firstR = std::min(fixedRows_, rows_ - 1), firstC = std::min(fixedCols_, cols_ - 1);
    const int page =
        std::max(1, (viewport()->height() > 0 ? viewport()->height() : 160) /
                            std::max(1, static_cast<int>(std::lround(RowHeight(firstR) / twipsPerPixelY()))) -
                        1);
    switch (keyCode) {
    case KeyLeft:
        c = std::max(firstC, c - 1);
        break;
    case KeyRight:
        c = std::min(cols_ - 1, c + 1);
        break;
    case KeyUp:
        r = std::max(firstR, r - 1);
        break;
    case KeyDown:
        r = std::min(rows_ - 1, r + 1);
        break;
    case KeyHome:
        c = firstC;
        break;
    case KeyEnd:
        c = cols_ - 1;
        break;
    case KeyPageUp:
        r = std::max(firstR, r - page);
        break;
    case KeyPageDown:
        r = std::min(rows_ - 1, r + page);
        break;
    default:
        return;
    }
    moveTo(r, c, extend);
}

void Grid::moveTo(int r, int c, bool extend)
{
    if (!extend) {
        setCurrentCell(r, c);
        return;
    }
    setRowSel(r);
    setColSel(c);
    if (isVisible()) ensureVisible(r, c);
}

void Grid::keyDownInput(int keyCode, int shift)
{
    const int original = keyCode;
    emit keyDown(keyCode, shift);
    if (keyCode == original) navigate(keyCode, shift);
}

void Grid::keyPressInput(int keyAscii)
{
    emit keyPress(keyAscii);
}

void Grid::mouseDownInput(int button, int shift, int row, int col)
{
    setMouseCell(row, col);
    if (button == LeftButton && row >= 0 && col >= 0 && rows_ > fixedRows_ && cols_ > fixedCols_) {
        const bool headerRow = row < fixedRows_, headerCol = col < fixedCols_;
        if (headerRow && headerCol) {
            // the corner cell selects nothing
        } else if (shift & ShiftMask) {
            if (!headerRow) setRowSel(row);
            if (!headerCol) setColSel(col);
        } else if (headerRow) { // a column header selects the whole column
            setCurrentCell(fixedRows_, col);
            setRowSel(rows_ - 1);
        } else if (headerCol) { // a row header selects the whole row
            setCurrentCell(row, fixedCols_);
            setColSel(cols_ - 1);
        } else {
            setCurrentCell(row, col);
        }
        selecting_ = !headerRow && !headerCol;
    }
    const QPoint tw = pointerTwips(row, col);
    emit mouseDown(button, shift, tw.x(), tw.y());
}

void Grid::mouseUpInput(int button, int shift, int row, int col)
{
    setMouseCell(row, col);
    selecting_ = false;
    const QPoint tw = pointerTwips(row, col);
    if (dragging_) {
        dragging_ = false;
        unsetCursor();
        if (row >= 0 && col >= 0) emit dragDrop(this, tw.x(), tw.y());
    }
    if (button == LeftButton) emit click();
}

void Grid::mouseMoveInput(int button, int shift, int row, int col)
{
    setMouseCell(row, col);
    const QPoint tw = pointerTwips(row, col);
    emit mouseMove(button, shift, tw.x(), tw.y());
}

void Grid::dblClickInput(int row, int col)
{
    setMouseCell(row, col);
    emit dblClick();
}

void Grid::focusInput(bool in)
{
    if (focused_ == in) return;
    focused_ = in;
    scheduleRepaint();
    if (in)
        emit gotFocus();
    else
        emit lostFocus();
}

void Grid::beginDrag()
{
    dragging_ = true;
    setCursor(Qt::DragMoveCursor);
}

void Grid::keyPressEvent(QKeyEvent *e)
{
    const int code = KeyCodeOf(e);
    if (code == KeyEscape || (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F12)) {
        int key = code;
        emit keyDown(key, ShiftOf(e->modifiers()));
        // Keys the grid has no use for belong to its window when the window's grid handling leaves them alone:
        // Esc is a dialog's Cancel, F1 and F2 its help.
        if (key == code)
            e->ignore();
        else
            e->accept();
        return;
    }
    if (code) keyDownInput(code, ShiftOf(e->modifiers()));
    int ascii = 0;
    if (code == KeyReturn || code == KeyTab || code == KeyBack)
        ascii = code;
    else if (!e->text().isEmpty() && e->text().at(0).unicode() >= 32 && e->text().at(0).unicode() != 127)
        ascii = e->text().at(0).unicode();
    if (ascii) keyPressInput(ascii);
    e->accept();
}

void Grid::mousePressEvent(QMouseEvent *e)
{
    int r, c;
    cellAt(e->position().toPoint(), r, c);
    pointerPx_ = e->position().toPoint() + viewport()->pos();
    hasPointer_ = true;
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    mouseDownInput(ButtonOf(e->button()), ShiftOf(e->modifiers()), r, c);
    hasPointer_ = false;
    e->accept();
}

void Grid::mouseReleaseEvent(QMouseEvent *e)
{
    int r, c;
    cellAt(e->position().toPoint(), r, c);
    pointerPx_ = e->position().toPoint() + viewport()->pos();
    hasPointer_ = true;
    mouseUpInput(ButtonOf(e->button()), ShiftOf(e->modifiers()), r, c);
    hasPointer_ = false;
    e->accept();
}

void Grid::mouseDoubleClickEvent(QMouseEvent *e)
{
    int r, c;
    cellAt(e->position().toPoint(), r, c);
    pointerPx_ = e->position().toPoint() + viewport()->pos();
    hasPointer_ = true;
    if (e->button() == Qt::LeftButton) dblClickInput(r, c);
    hasPointer_ = false;
    e->accept();
}

void Grid::mouseMoveEvent(QMouseEvent *e)
{
    int r, c;
    cellAt(e->position().toPoint(), r, c);
    pointerPx_ = e->position().toPoint() + viewport()->pos();
    hasPointer_ = true;
    if (selecting_ && (e->buttons() & Qt::LeftButton) && r >= fixedRows_ && c >= fixedCols_) {
        setRowSel(r);
        setColSel(c);
    }
    int buttons = 0;
    if (e->buttons() & Qt::LeftButton) buttons |= LeftButton;
    if (e->buttons() & Qt::RightButton) buttons |= RightButton;
    if (e->buttons() & Qt::MiddleButton) buttons |= MiddleButton;
    mouseMoveInput(buttons, ShiftOf(e->modifiers()), r, c);
    hasPointer_ = false;
    e->accept();
}

void Grid::repaintFocusFrame()
{
    // The item view repaints its whole table, and its frame with every cell inside, when the focus comes or goes.
    // Here only the current cell's frame and the selection show the focus, and they repaint themselves
    // (flushRepaint); of the rest only the frame around the cells may look different.
    const QRegion frame = QRegion(rect()).subtracted(contentsRect());
    if (!frame.isEmpty()) update(frame);
}

void Grid::focusInEvent(QFocusEvent *e)
{
    e->accept();
    repaintFocusFrame();
    focusInput(true);
}

void Grid::focusOutEvent(QFocusEvent *e)
{
    e->accept();
    repaintFocusFrame();
    // A menu opening (by the mouse, or from the keyboard through the menu bar) or another program taking over
    // is no focus loss of the grid: nothing is read back, and coming back does not move the current cell.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::MenuBarFocusReason ||
        e->reason() == Qt::ActiveWindowFocusReason)
        return;
    // Reported once the focus has arrived where it goes, so that a handler that reloads windows sees the
    // window the user went to as the active one. Focus that came straight back is no loss.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!hasFocus()) focusInput(false);
        },
        Qt::QueuedConnection);
}
