#include "platform/ListFill.h"
#include "data/Lists.h"
#include <QComboBox>
#include <QListWidget>

namespace {
const QString NoData = QStringLiteral("#nil#");

QVariant ItemData(int n, const QString &data)
{
    return QVariant(ListItem(n, data).trimmed().toDouble());
}
} // namespace

void FillFromList(QComboBox *box, const QString &list, const QString &data)
{
    const int count = ListItemCount(list);
    for (int i = 0; i < count; ++i) {
        box->addItem(ListItem(i + 1, list));
        if (data != NoData) box->setItemData(box->count() - 1, ItemData(i + 1, data));
    }
}

void FillFromList(QListWidget *box, const QString &list, const QString &data)
{
    const int count = ListItemCount(list);
    for (int i = 0; i < count; ++i) {
        auto *item = new QListWidgetItem(ListItem(i + 1, list), box);
        if (data != NoData) item->setData(Qt::UserRole, ItemData(i + 1, data));
    }
}
