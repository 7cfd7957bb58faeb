#pragma once
// The item model and the cell painter behind the grid control: both show the grid's own cell table, so the
// grid's state stays testable without a view.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>

class Grid;

class GridModel : public QAbstractTableModel {
  public:
    explicit GridModel(Grid *g);
    int rowCount(const QModelIndex &p = QModelIndex()) const override;
    int columnCount(const QModelIndex &p = QModelIndex()) const override;
    QVariant data(const QModelIndex &ix, int role) const override;
    void reset();
    void changedAll();
    Qt::Alignment alignment(int r, int c) const;

  private:
    Grid *g_;
};

class GridDelegate : public QStyledItemDelegate {
  public:
    explicit GridDelegate(Grid *g);
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &ix) const override;
    // The text a cell of this size shows: the whole text when it fits, else its start with the elision mark,
    // so that a number too wide for its column never reads as another number.
    QString shownText(const QModelIndex &ix, const QRect &cell, const QWidget *view) const;
    // The cell width a text needs beyond its own width (style margins); the grid keeps it.
    int overheadPx(const QWidget *view) const;

  private:
    static int textWidth(const QStyleOptionViewItem &o);
    QRect visiblePart(const QModelIndex &ix, const QRect &cell, const QWidget *view) const;
    Grid *g_;
};
