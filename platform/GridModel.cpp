#include "platform/GridModel.h"
#include "platform/Grid.h"
#include <QApplication>
#include <QPainter>
#include <QStaticText>

namespace {
// numeric: the cell's text reads as a number (the General alignment puts it on the right).
Qt::Alignment QtAlign(int code, bool numeric)
{
    if (code == Grid::General) return (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    if (code < 0 || code > 8) code = Grid::LeftCenter;
    static const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return h[code / 3] | v[code % 3];
}
} // namespace

GridModel::GridModel(Grid *g) : QAbstractTableModel(g), g_(g) {}

int GridModel::rowCount(const QModelIndex &p) const
{
    return p.isValid() ? 0 : g_->rows_;
}
int GridModel::columnCount(const QModelIndex &p) const
{
    return p.isValid() ? 0 : g_->cols_;
}

QVariant GridModel::data(const QModelIndex &ix, int role) const
{
    const int r = ix.row(), c = ix.column();
    if (!g_->valid(r, c)) return {};
    const auto &cell = g_->cell(r, c);
    const bool fixed = r < g_->fixedRows_ || c < g_->fixedCols_;
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(r, c));
    case Qt::BackgroundRole:
        if (!fixed && g_->highlighted(r, c)) return g_->palette().color(QPalette::Highlight);
        if (cell.back.isValid()) return cell.back;
        if (fixed) return g_->palette().color(QPalette::Button);
        return {};
    case Qt::FontRole:
        if (cell.bold) {
            QFont f = g_->font();
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        if (cell.fore.isValid()) return cell.fore;
        if (!fixed && g_->highlighted(r, c)) return g_->palette().color(QPalette::HighlightedText);
        return {};
    default:
        return {};
    }
}

void GridModel::reset()
{
    beginResetModel();
    endResetModel();
}

void GridModel::changedAll()
{
    if (g_->rows_ > 0 && g_->cols_ > 0) emit dataChanged(index(0, 0), index(g_->rows_ - 1, g_->cols_ - 1));
}

Qt::Alignment GridModel::alignment(int r, int c) const
{
    const auto &cell = g_->cell(r, c);
    const bool fixed = r < g_->fixedRows_ || c < g_->fixedCols_;
    int a = cell.align;
    if (a < 0 && fixed && g_->fixedAlign_[static_cast<size_t>(c)] >= 0) a = g_->fixedAlign_[static_cast<size_t>(c)];
    if (a < 0) a = g_->colAlign_[static_cast<size_t>(c)];
    return QtAlign(a, cell.numeric);
}

GridDelegate::GridDelegate(Grid *g) : QStyledItemDelegate(g), g_(g) {}

// The width the style draws a cell's text in: its text rectangle less the text margin on each side.
int GridDelegate::textWidth(const QStyleOptionViewItem &o)
{
    const QStyle *style = o.widget ? o.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o.widget) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget).width() - 2 * margin;
}

int GridDelegate::overheadPx(const QWidget *view) const
{
    QStyleOptionViewItem o;
    o.initFrom(view);
    o.widget = view;
    o.rect = QRect(0, 0, 100, 20);
    o.features = QStyleOptionViewItem::HasDisplay;
    o.text = QString(200, QLatin1Char('0')); // wider than the probe: the style's text area is then the cell's
    o.font = view->font();
    o.fontMetrics = view->fontMetrics();
    return o.rect.width() - textWidth(o);
}

// The part of a cell that can be seen: a data column scrolled partly under the frozen columns or past the
// view's right edge shows its text in the part left, so that the hidden end never turns it into another number.
QRect GridDelegate::visiblePart(const QModelIndex &ix, const QRect &cell, const QWidget *view) const
{
    if (ix.column() < g_->fixedCols_ || (view != g_ && view != g_->top_)) return cell;
    QRect r = cell;
    r.setLeft(std::max(r.left(), g_->frozenWidthPx()));
    r.setRight(std::min(r.right(), g_->viewport()->width() - 1));
    return r.width() > 0 ? r : cell;
}

QString GridDelegate::shownText(const QModelIndex &ix, const QRect &cell, const QWidget *view) const
{
    if (!g_->valid(ix.row(), ix.column())) return {};
    return g_->fittedText(g_->cell(ix.row(), ix.column()), visiblePart(ix, cell, view).width() - g_->overheadPx());
}

// Draws the text prepared when the cell was written, cut on the right where the cell is too narrow: a style
// would clip a right-aligned text at its left end, so "0.3333333" could read "3333333".
void GridDelegate::paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &ix) const
{
    const int r = ix.row(), c = ix.column();
    if (!g_->valid(r, c)) return;
    const auto &cell = g_->cell(r, c);
    const bool fixed = r < g_->fixedRows_ || c < g_->fixedCols_;
    // A selection shows over a cell's own colour as over any other: its lit text on the cell's own colour could
    // be white on white.
    const bool lit = !fixed && g_->highlighted(r, c);
    const QRect rect = visiblePart(ix, opt.rect, opt.widget);
    const QPalette &pal = g_->palette();
    if (lit)
        p->fillRect(rect, pal.color(QPalette::Highlight));
    else if (cell.back.isValid())
        p->fillRect(rect, cell.back);
    else if (fixed)
        p->fillRect(rect, pal.color(QPalette::Button));

    if (!cell.text.isEmpty()) {
        const int overhead = g_->overheadPx();
        const QRect area = rect.adjusted(overhead / 2, 0, -(overhead - overhead / 2), 0);
        const QStaticText &text = g_->preparedText(cell, rect.width() - overhead);
        const QSizeF size = text.size();
        const Qt::Alignment align = g_->model_->alignment(r, c);
        double x = area.left();
        if (align & Qt::AlignRight)
            x = area.right() + 1 - size.width();
        else if (align & Qt::AlignHCenter)
            x = area.left() + (area.width() - size.width()) / 2;
        int y = area.top();
        if (align & Qt::AlignBottom)
            y = area.bottom() + 1 - static_cast<int>(size.height());
        else if (align & Qt::AlignVCenter)
            y = area.top() + (area.height() - static_cast<int>(size.height())) / 2;
        QPalette::ColorGroup group = QPalette::Disabled;
        if (opt.state & QStyle::State_Enabled)
            group = opt.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
        QColor ink = opt.palette.color(group, QPalette::Text);
        if (cell.fore.isValid())
            ink = cell.fore;
        else if (lit)
            ink = pal.color(QPalette::HighlightedText);
        p->save();
        if (size.width() > area.width() || size.height() > area.height()) p->setClipRect(rect, Qt::IntersectClip);
        p->setPen(ink);
        p->setFont(cell.bold ? g_->boldFont_ : g_->font());
        p->drawStaticText(QPointF(x, y), text);
        p->restore();
    }
    if (r == g_->row_ && c == g_->col_ && g_->focused_) {
        QPen pen(opt.palette.color(QPalette::Text));
        pen.setStyle(Qt::DotLine);
        p->save();
        p->setPen(pen);
        p->drawRect(opt.rect.adjusted(1, 1, -2, -2));
        p->restore();
    }
}
