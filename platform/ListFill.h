#pragma once
// Fills combo and list boxes from the "|" option lists.
#include <QString>
class QComboBox;
class QListWidget;

// Appends every item of list (without clearing); unless data is "#nil#", item n gets item n of data as its number.
void FillFromList(QComboBox *box, const QString &list, const QString &data);
void FillFromList(QListWidget *box, const QString &list, const QString &data);
