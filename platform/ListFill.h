#pragma once
// Fills combo and list boxes from option lists.
#include <QStringList>
class QComboBox;
class QListWidget;

// Appends every item (without clearing); when numbers are given, item n gets numbers[n] as its number.
void FillFromList(QComboBox *box, const QStringList &items, const QStringList &numbers = {});
void FillFromList(QListWidget *box, const QStringList &items, const QStringList &numbers = {});
