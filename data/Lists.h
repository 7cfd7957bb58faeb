#pragma once
// Option lists of the resource string table ("|"-terminated items) and the procedures that read them.
#include <QString>
#include <QStringList>
#include <cstdint>

// The resource string of an id (1001 "Mg K|Al K|Other|" ...); the empty text for an unknown id.
QString ResStr(int id);

QString ListItem(int n, const QString &list);
QString NextListItem(const QString &item, const QString &list);
int16_t ListItemIndex(const QString &item, const QString &list);
int16_t ListItemCount(const QString &list);
// The items of a list in order, for filling combo and list boxes (the widget side adds them).
QStringList ListItems(const QString &list);
