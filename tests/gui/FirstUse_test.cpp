// What a new user meets first: where typed keys land after a data set is opened, how the Window commands
// arrange the child windows, and that numbers and captions never show as something else.
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "platform/FileDialogs.h"
#include "support/GridWindowsFixture.h"
#include "support/QStringPrint.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/mdiMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Answers the open dialog with one path.
class OneFileDialog final : public FileDialogs {
  public:
    explicit OneFileDialog(QString path) : path_(std::move(path)) { InstallFileDialogs(this); }
    ~OneFileDialog() override { InstallFileDialogs(nullptr); }
    std::optional<FileDialogChoice> open(const FileDialogRequest &) override { return FileDialogChoice{path_, 1}; }
    std::optional<FileDialogChoice> save(const FileDialogRequest &) override { return std::nullopt; }

  private:
    QString path_;
};

struct FirstUse : GridWindowsFixture {
    QTemporaryDir dir;

    // A template with two element lines and no intensities.
    QString WriteTemplate()
    {
        DataSet &d = DS();
        d.Titles(1) = "Template";
        d.NumElem = 2;
        d.ElemSym(1) = "Si";
        d.LineName(1) = "2p ";
        d.ElemSym(2) = "O ";
        d.LineName(2) = "1s ";
        d.IsTemplate = true;
        const QString path = dir.filePath(QStringLiteral("oxide.kvt"));
        int16_t result = -1;
        SaveDataFile(path, result);
        EXPECT_EQ(result, SaveWritten);
        InitData();
        return path;
    }

    // Types as the user does: into whatever widget has the keyboard focus.
    static void TypeAtFocus(const QString &text)
    {
        QApplication::processEvents();
        for (const QChar ch : text) {
            QWidget *target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
            QTest::keyClicks(target, QString(ch));
        }
    }
};
} // namespace

// After each road that opens data, the first key typed lands in a cell of the window ResetFocus chose, and the
// entry counts as a change (so that closing asks the save question).
TEST_F(FirstUse, TypedKeysLandInTheChosenGrid)
{
    struct Road {
        const char *name;
        std::function<void(FirstUse &, const QString &tmpl)> open;
        int windowId;
        const char *typed;
    };
    const Road roads[] = {
        {"File/New", [](FirstUse &f, const QString &) { f.main->fileItem(0)->trigger(); }, IdElements, "Si"},
        {"File/Open of a template",
         [](FirstUse &f, const QString &tmpl) {
             OneFileDialog dialog(tmpl);
             f.main->fileItem(1)->trigger();
         },
         IdIntensity, "12"},
        {"drop of a template", [](FirstUse &f, const QString &tmpl) { f.main->OpenDroppedFile(tmpl); }, IdIntensity,
         "34"},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        DS().NoValidate = true;
        UnloadChildren();
        DS().NoValidate = false;
        const QString tmpl = WriteTemplate();
        DS().Modified = false;
        road.open(*this, tmpl);
        GridForm *w = FindGridForm(road.windowId);
        ASSERT_NE(w, nullptr);
        TypeAtFocus(QString::fromLatin1(road.typed));
        EXPECT_EQ(QApplication::focusWidget(), w->grdEntry);
        EXPECT_EQ(w->grdEntry->Text(), QString::fromLatin1(road.typed));
        EXPECT_TRUE(DS().Modified);
    }
}
