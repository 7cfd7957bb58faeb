/*
 * Checks the model test window on a three-line model without errors and on a one-line model that
 * has no independent parameter. Each test puts its model in the shared data set first, since
 * Form_Load tests what is there and fills the message list, the icon with its tip and the counts.
 * One test goes through the main window's menu instead, where the dialog runs modally.
 */
#include "data/DataSet.h"
#include "dialogs/frmModTest.h"
#include "engine/StructMod.h"
#include "support/ModelFixture.h"
#include "support/QStringPrint.h"
#include "support/gui/GridWindowsFixture.h"
#include "ui/GridForm.h"
#include "ui/MenuItems.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTimer>

namespace {
struct ModTestWindow : GridWindowsFixture {
    void SiliconModel()
    {
        SetupElements({{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}});
        SetupModel(ModPlane, {{"Si", 28.09f, 2.33f, {1, 0, 0}, {3, 3, 3}},
                              {"C", 12.0f, 2.0f, {-1, -1, 1}, {3, 3, 3}},
                              {"SiO2", 60.08f, 2.2f, {1, 2, 0}, {3, 3, 3}}});
        DS().ModelDefined = true;
    }
};

TEST_F(ModTestWindow, CleanModelShowsTheCheckMark)
{
    SiliconModel();
    frmModTest f(main.get());
    f.Form_Load();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Model Summary"));
    EXPECT_EQ(f.txtModTest->toPlainText(), QStringLiteral("No errors"));
    EXPECT_EQ(f.lblBad->toolTip(), QStringLiteral(" No errors "));
    EXPECT_EQ(f.lblModPar[2]->text(), QStringLiteral(" 2"));
    EXPECT_EQ(f.lblModPar[3]->text(), QStringLiteral("-"));
    EXPECT_EQ(f.lblModTest[5]->text(), QStringLiteral("Number of necessary elements"));
    // The program's own icon: green with a white tick in the middle.
    const QImage icon = f.lblBad->pixmap().toImage();
    // Reading a pixel needs a loaded image, so the test stops here if the icon is missing.
    ASSERT_FALSE(icon.isNull());
    EXPECT_GT(QColor(icon.pixel(4, 16)).green(), 120);
    EXPECT_EQ(f.txtModTest->toolTip(), QStringLiteral("List of model errors"));
    f.reject();
}

// Through Tools/Model/Test Model... with the Model window active: the Model grid is committed first.
TEST_F(ModTestWindow, MenuItemOfTheModelWindow)
{
    SiliconModel();
    ASSERT_TRUE(Windows::Open(IdModel));
    QApplication::processEvents();
    GridForm *model = FindGridForm(IdModel);
    ASSERT_NE(model, nullptr);
    main->mdiArea()->setActiveSubWindow(model->subWindow());
    // Menu items follow the active window, so this must come after the Model window is made
    // active.
    main->UpdateMenus();
    QAction *item = main->toolsModelItem(ToolsModelItem::TestModel);
    EXPECT_TRUE(item->isEnabled());
    QString tip, text;
    // Set before trigger(), which returns only once the dialog is closed: the callback reads the
    // texts and then accepts, or the call would not come back.
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<frmModTest *>(Windows::Find(IdModTest));
        if (!f) return;
        tip = f->lblBad->toolTip();
        text = f->txtModTest->toPlainText();
        f->accept();
    });
    ASSERT_EQ(ActiveChildId(), IdModel);
    item->trigger();
    EXPECT_EQ(tip, QStringLiteral(" No errors "));
    EXPECT_EQ(text, QStringLiteral("No errors"));
    EXPECT_FALSE(Windows::IsOpen(IdModTest));
    EXPECT_EQ(ModelWorkState().ModelErr, 0);
}

TEST_F(ModTestWindow, ModelWithoutLayers)
{
    SetupElements({{"Si", "2p"}});
    SetupModel(ModPlane, {{"Si", 28.0f, 2.3f, {1}, {3}}});
    frmModTest f(main.get());
    f.Form_Load();
    EXPECT_EQ(f.lblBad->toolTip(), QStringLiteral(" Level 1 error(s) "));
    // Only the end is compared, so other messages may stand before this one.
    EXPECT_TRUE(f.txtModTest->toPlainText().endsWith(QStringLiteral("- No independent parameter.\n")));
    EXPECT_EQ(f.lblModPar[4]->text(), QStringLiteral(" 0"));
    EXPECT_FALSE(f.lblBad->pixmap().isNull());
    f.reject();
}
} // namespace
