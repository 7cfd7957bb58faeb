/*
 * Appends text options to a combo or list box and, when numbers are given, stores a double with
 * each new row.
 */
#include "platform/ListFill.h"
#include <QComboBox>
#include <QListWidget>

namespace {
// A row past the end of numbers, or unreadable text, gets 0.0: with numbers {"1.5"}, row 0 holds
// 1.5 and row 1 holds 0.0.
QVariant ItemData(qsizetype n, const QStringList &numbers)
{
    return QVariant(n < numbers.size() ? numbers[n].trimmed().toDouble() : 0.0);
}
} // namespace

void FillFromList(QComboBox *box, const QStringList &items, const QStringList &numbers)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        box->addItem(items[i]);
        // The new row is count() - 1, not i, since the box may already hold rows.
        if (!numbers.isEmpty()) box->setItemData(box->count() - 1, ItemData(i, numbers));
    }
}

void FillFromList(QListWidget *box, const QStringList &items, const QStringList &numbers)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto *item = new QListWidgetItem(items[i], box);
        if (!numbers.isEmpty()) item->setData(Qt::UserRole, ItemData(i, numbers));
    }
}
