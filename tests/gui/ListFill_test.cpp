/*
 * Checks that filling a combo box or a list widget from text lists appends after what is already
 * there, and that a second list, when given, supplies the user data of the new items.
 */
#include "data/Lists.h"
#include "data/Slots.h"
#include "platform/ListFill.h"
#include "support/gui/GuiTestEnv.h"
#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

TEST(FillFromList, AppendsItemsWithTheirData)
{
    GuiApp();
    QComboBox box;
    box.addItem(QStringLiteral("kept"));
    FillFromList(&box, ListItems(ResStr(ResCrossSets)), ListItems(ResStr(ResCrossKinds)));
    // One kept item plus six filled ones, so index 6 is the last; its data, 4, comes from the
    // second list and not from its position.
    ASSERT_EQ(box.count(), 7);
    EXPECT_EQ(box.itemText(0), QStringLiteral("kept"));
    EXPECT_EQ(box.itemText(6), QStringLiteral("Explicit"));
    EXPECT_EQ(box.itemData(5).toInt(), 3); // Nefedov: experimental sensitivity factors
    EXPECT_EQ(box.itemData(6).toInt(), 4);

    QListWidget list;
    FillFromList(&list, ListItems(ResStr(ResSources)));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("Other"));
    EXPECT_FALSE(list.item(2)->data(Qt::UserRole).isValid());
}
