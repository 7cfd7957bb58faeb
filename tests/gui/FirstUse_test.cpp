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

// A value too wide for its column shows its start with the elision mark, never its end alone; the cell editor
// shows the text from its start too.
TEST_F(FirstUse, TooWideNumbersNeverShowAsOtherNumbers)
{
    main->fileItem(0)->trigger();
    GridForm *el = FindGridForm(IdElements);
    ASSERT_NE(el, nullptr);
    Grid *g = el->grdEntry;
    // What the user types, the column it goes to, and what the cell holds afterwards.
    struct Case {
        int row, col;
        const char *typed;
        const char *stored;
    } const cases[] = {
        {1, 4, "1/3", "0.333333333333333"}, // the typed expression becomes its value
        {2, 4, "123456789012", "123456789012"},
        {3, 5, "-0.000123456789", "-0.000123456789"},
        {4, 3, "Oxide of a long name", "Oxide of a long name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        g->setCurrentCell(c.row, c.col);
        QTest::keyClicks(g, QString::fromLatin1(c.typed));
        QTest::keyClick(g, Qt::Key_Tab); // leaving the cell evaluates the expression
        EXPECT_EQ(g->TextMatrix(c.row, c.col), QString::fromLatin1(c.stored));
        const QString shown = g->ShownText(c.row, c.col);
        const QString mark = QString(QChar(0x2026));
        ASSERT_TRUE(shown.endsWith(mark)) << shown.toStdString(); // too wide for the column
        EXPECT_TRUE(QString::fromLatin1(c.stored).startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_GE(shown.size(), 2);
    }
    // A text that fits shows whole.
    g->setTextMatrix(5, 4, QStringLiteral("99.3"));
    EXPECT_EQ(g->ShownText(5, 4), QStringLiteral("99.3"));

    // The cell editor over the first cell shows "0.3333333..." from its start.
    g->setMouseCell(1, 4);
    g->setCurrentCell(1, 4);
    g->dblClickInput(1, 4);
    ASSERT_TRUE(el->txtEdit->isVisible());
    EXPECT_EQ(el->txtEdit->cursorPosition(), 0);
    QTest::keyClick(el->txtEdit, Qt::Key_Return);
}
