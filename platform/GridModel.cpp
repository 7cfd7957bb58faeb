#include "platform/GridModel.h"
#include "platform/Grid.h"
#include <QApplication>
#include <QPainter>

namespace {
Qt::Alignment QtAlign(int code, const QString &text)
{
    if (code == Grid::General) {
        bool num = false;
        QString t = text.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        t.toDouble(&num);
        return (num ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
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
    case Qt::TextAlignmentRole: {
        int a = cell.align;
        if (a < 0 && fixed && g_->fixedAlign_[static_cast<size_t>(c)] >= 0) a = g_->fixedAlign_[static_cast<size_t>(c)];
        if (a < 0) a = g_->colAlign_[static_cast<size_t>(c)];
        return QVariant::fromValue(QtAlign(a, cell.text));
    }
    case Qt::BackgroundRole:
        if (cell.back.isValid()) return cell.back;
        if (fixed) return g_->palette().color(QPalette::Button);
        if (highlighted(r, c)) return g_->palette().color(QPalette::Highlight);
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
        if (!fixed && highlighted(r, c)) return g_->palette().color(QPalette::HighlightedText);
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

// The current cell of a range keeps the normal colours; a single selected cell is not highlighted.
bool GridModel::highlighted(int r, int c) const
{
    if (g_->highlight_ == Grid::HighlightNever) return false;
    if (g_->highlight_ == Grid::HighlightWithFocus && !g_->focused_) return false;
    if (g_->row_ == g_->rowSel_ && g_->col_ == g_->colSel_) return false;
    if (r == g_->row_ && c == g_->col_) return false;
    return g_->isSelected(r, c);
}

GridDelegate::GridDelegate(Grid *g) : QStyledItemDelegate(g), g_(g) {}

// The width the style draws a cell's text in: its text rectangle less the text margin on each side.
int GridDelegate::textWidth(const QStyleOptionViewItem &o)
{
    const QStyle *style = o.widget ? o.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o.widget) + 1;
    return style->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget).width() - 2 * margin;
}

QString GridDelegate::fitted(const QStyleOptionViewItem &o) const
{
    const int width = textWidth(o);
    if (o.fontMetrics.horizontalAdvance(o.text) <= width) return o.text;
    return o.fontMetrics.elidedText(o.text, Qt::ElideRight, width);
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
    QStyleOptionViewItem o;
    o.initFrom(view);
    o.widget = view;
    o.rect = visiblePart(ix, cell, view);
    initStyleOption(&o, ix);
    return fitted(o);
}

void GridDelegate::paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &ix) const
{
    QStyleOptionViewItem o(opt);
    initStyleOption(&o, ix);
    o.rect = visiblePart(ix, opt.rect, opt.widget);
    o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    // The style would clip a right-aligned text at its left end, so "0.3333333" could read "3333333".
    o.text = fitted(o);
    o.textElideMode = Qt::ElideNone;
    const QStyle *style = o.widget ? o.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
    if (ix.row() == g_->row_ && ix.column() == g_->col_ && g_->focused_) {
        QPen pen(opt.palette.color(QPalette::Text));
        pen.setStyle(Qt::DotLine);
        p->save();
        p->setPen(pen);
        p->drawRect(opt.rect.adjusted(1, 1, -2, -2));
        p->restore();
    }
}
