// The file dialogs: names shown whole in the list of files.
#include "platform/FileDialogs.h"
#include "support/gui/GuiTestEnv.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Builds a folder with one long and one short file name, lets FitNameColumn adapt the dialog, then
// checks that the name column holds the long name and the dialog has widened without outgrowing
// its screen.
TEST(FileDialogs, LongFileNamesShowWholeWithinTheScreen)
{
    GuiApp();
    QTemporaryDir dir;
    const QString longName =
        QStringLiteral("Platinum nanocrystals with an oxide skin under adventitious carbon, Polyhedron model.kvd");
    for (const QString &name : {longName, QStringLiteral("Short.kvd")}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFileDialog dlg(nullptr, QStringLiteral("Open Example Data"), dir.path());
    // A native dialog would offer no child widgets, so the tree view looked up below exists only
    // in Qt's own dialog.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setViewMode(QFileDialog::Detail);
    auto *tree = dlg.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr);
    tree->header()->resizeSection(0, 200); // Qt keeps the last dialog's widths: start from a narrow column
    const int usual = tree->header()->sectionSize(0);
    const int width = dlg.width();
    FitNameColumn(dlg);
    dlg.show();
    const int need = tree->fontMetrics().horizontalAdvance(longName);
    ASSERT_GT(need, usual) << "the name must not fit the usual width";
    // Qt's file model reads the folder in the background, so its names arrive only while events
    // are processed. The wait ends once the column is wide enough, or after five seconds, when the
    // expectations below fail.
    QDeadlineTimer deadline(5000);
    while (tree->header()->sectionSize(0) < need && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(tree->header()->sectionSize(0), need);
    EXPECT_GE(tree->header()->sectionSize(0), usual);
    EXPECT_GT(dlg.width(), width); // the dialog grows with its column
    EXPECT_LE(dlg.width(), dlg.screen()->availableGeometry().width());
    dlg.reject();
}

} // namespace
