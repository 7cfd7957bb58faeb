#include "MainWindowFixture.h"
#include "data/FileIO.h"
#include "platform/HelpViewer.h"
#include "platform/core/SettingsStore.h"
#include "ui/GridFramework.h"
#include "ui/MainState.h"
#include "ui/frmAbout.h"
#include "ui/frmElements.h"
#include <QAction>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QUrl>

namespace {
QString Ini(const char *key)
{
    return SettingsStore::Get(QStringLiteral("Ini"), QString::fromLatin1(key), QString());
}

// Stand-in windows: a child window with its id, so that the View commands and ResetFocus have something to open.
void FakeWindows(mdiMain &m, std::vector<int> *opened = nullptr)
{
    m.hooks.windowExists = [](int) { return true; };
    m.hooks.showWindow = [&m, opened](int id, bool open) {
        for (QMdiSubWindow *sw : m.mdiArea()->subWindowList())
            if (sw->widget()->property("kvlWindowId").toInt() == id) {
                if (!open) {
                    sw->close();
                    delete sw;
                }
                return open;
            }
        if (!open) return false;
        auto *w = new QWidget;
        w->setProperty("kvlWindowId", id);
        w->setAttribute(Qt::WA_DeleteOnClose);
        m.mdiArea()->addSubWindow(w)->show();
        if (opened) opened->push_back(id);
        return true;
    };
}
} // namespace

TEST_F(MainWindowTest, StartsAndClosesWithEmptySettings)
{
    auto m = MakeMain();
    EXPECT_EQ(m->windowTitle(), QStringLiteral("XPS Kavrel"));
    EXPECT_FALSE(m->windowIcon().isNull());
    // Defaults of a first start (twips): 9000 x 7500 at 1500, 1500; notes and chart sizes follow the width.
    const double tx = mdiMain::TwipsPerPixelX();
    EXPECT_NEAR(m->width() * tx, 9000, tx);
    EXPECT_NEAR(m->pos().x() * tx, 1500, tx);
    const MainState &s = Shell();
    EXPECT_EQ(s.ChartW, 4091); // 9000 / 2.2 = 4090.9
    EXPECT_EQ(s.ChartH, 2922); // 4091 / 1.4 = 2922.1
    EXPECT_EQ(s.NotesW, 4500);
    EXPECT_EQ(s.NotesH, 3214);
    EXPECT_EQ(s.NotesTop, 1500);
    EXPECT_EQ(s.NotesLeft, 200);
    EXPECT_EQ(s.NotesFont, QStringLiteral("Courier New"));
    EXPECT_TRUE(s.AutoWizard);
    EXPECT_EQ(s.CalcWinTop, -1);
    EXPECT_FALSE(m->fileItem(7)->isChecked());
    EXPECT_TRUE(DS().DataFileName.isEmpty());
    EXPECT_TRUE(svc.messages.empty());

    EXPECT_TRUE(m->close());
    EXPECT_EQ(Ini("Width").toFloat(), m->width() * static_cast<float>(tx));
    EXPECT_EQ(Ini("Top").toFloat(), m->pos().y() * static_cast<float>(mdiMain::TwipsPerPixelY()));
    EXPECT_EQ(Ini("Nwidth"), QStringLiteral("4500"));
    EXPECT_EQ(Ini("Wrap"), QStringLiteral("1"));
    EXPECT_EQ(Ini("Wizard"), QStringLiteral("True"));
    EXPECT_EQ(Ini("Parameters"), QStringLiteral("False"));
    EXPECT_EQ(Ini("Workspace"), QStringLiteral("False"));
    EXPECT_TRUE(svc.messages.empty());
}

TEST_F(MainWindowTest, SavedPlaceIsKeptOnTheScreenAndWorkspaceKeepsGeometry)
{
    SettingsStore::Set(QStringLiteral("Ini"), QStringLiteral("Left"), QStringLiteral("900000"));
    SettingsStore::Set(QStringLiteral("Ini"), QStringLiteral("Top"), QStringLiteral("-50000"));
    SettingsStore::Set(QStringLiteral("Ini"), QStringLiteral("Workspace"), QStringLiteral("True"));
    auto m = MakeMain();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QRect(m->pos(), m->size())));
    EXPECT_TRUE(m->fileItem(7)->isChecked());
    ASSERT_TRUE(m->close());
    // With Save Workspace ticked the geometry keys stay as they were.
    EXPECT_EQ(Ini("Left"), QStringLiteral("900000"));
    EXPECT_EQ(Ini("Workspace"), QStringLiteral("True"));
}

TEST_F(MainWindowTest, CloseAsksAndCancelKeepsRunning)
{
    auto m = MakeMain();
    DS().Modified = true;
    svc.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(m->close());
    EXPECT_TRUE(m->isVisible());
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("Do you want to save your changes?    "));
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(svc.messages[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_TRUE(Ini("Wizard").isEmpty()); // nothing written: the program goes on

    svc.answers = {MsgAnswer::No};
    EXPECT_TRUE(m->close());
    EXPECT_FALSE(Ini("Wizard").isEmpty());
}

TEST_F(MainWindowTest, MenusHoldTheirItemsShortcutsAndCheckMarks)
{
    auto m = MakeMain();
    EXPECT_EQ(m->fileItem(0)->text(), QStringLiteral("&New"));
    EXPECT_EQ(m->fileItem(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(m->fileItem(10)->text(), QStringLiteral("Print &Current"));
    EXPECT_EQ(m->fileItem(10)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(m->fileItem(3), nullptr);
    EXPECT_TRUE(m->fileItem(7)->isCheckable());
    EXPECT_EQ(m->copytoItem(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(m->viewItem(2)->text(), QStringLiteral("IM&FP && Contamination"));
    EXPECT_EQ(m->toolsItem(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_TRUE(m->toolsItem(7)->isCheckable());
    EXPECT_EQ(m->toolsModelItem(4)->text(), QStringLiteral("Calculate &IMFPs"));
    EXPECT_EQ(m->windowItem(3)->text(), QStringLiteral("Ho&me"));
    EXPECT_EQ(m->helpItem(1)->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(m->helpItem(2)->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(m->helpItem(4)->text(), QStringLiteral("&About XPS Kavrel..."));
    EXPECT_EQ(m->popupItem(4)->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(m->popupItem(2)->isEnabled());
    EXPECT_FALSE(m->modResItem(0)->isEnabled());
    EXPECT_EQ(m->resultItem(3)->text(), QStringLiteral("Reset All"));
}

TEST_F(MainWindowTest, MenuEnablingFollowsTheState)
{
    auto m = MakeMain();
    // Without data and without the windows of later pieces: the File commands work, Elements can be opened
    // (the grid windows exist), the other window items wait.
    for (int i : {0, 1, 2, 4, 5, 6, 7, 12})
        EXPECT_TRUE(m->fileItem(i)->isEnabled()) << i;
    EXPECT_FALSE(m->fileItem(9)->isEnabled());
    for (int i = 0; i <= 9; ++i)
        if (m->viewItem(i)) {
            EXPECT_EQ(m->viewItem(i)->isEnabled(), i == 0) << i;
        }
    EXPECT_FALSE(m->editItem(0)->isEnabled()); // the row commands wait for the row operations
    EXPECT_TRUE(m->editItem(5)->isEnabled());
    EXPECT_TRUE(m->windowItem(0)->isEnabled());
    EXPECT_TRUE(m->helpItem(4)->isEnabled());

    FakeWindows(*m);
    struct Case {
        int16_t elems, exps, model;
        bool intensity, results, modelItem, simulation, split;
    };
    const Case cases[] = {
        {0, 0, 0, false, false, false, false, false},
        {1, 0, 0, true, false, false, false, false},
        {2, 3, 0, true, true, false, false, true},
        {1, 3, 0, true, true, false, false, false}, // split needs two lines
        {2, 1, 1, true, true, true, false, true},   // Oxide-Layer: no simulation
        {2, 1, 2, true, true, true, true, true},
    };
    for (const Case &c : cases) {
        DS().NumElem = c.elems;
        DS().NumExper = c.exps;
        DS().Settings(1) = c.model;
        m->UpdateMenus();
        EXPECT_TRUE(m->viewItem(0)->isEnabled());
        EXPECT_EQ(m->viewItem(1)->isEnabled(), c.intensity) << c.elems << c.exps << c.model;
        EXPECT_EQ(m->viewItem(3)->isEnabled(), c.results) << c.elems << c.exps << c.model;
        EXPECT_EQ(m->viewItem(5)->isEnabled(), c.modelItem) << c.elems << c.exps << c.model;
        EXPECT_EQ(m->toolsItem(3)->isEnabled(), c.simulation) << c.elems << c.exps << c.model;
        EXPECT_EQ(m->toolsItem(5)->isEnabled(), c.split) << c.elems << c.exps << c.model;
    }
    // Chart exactly while a results window is open.
    DS().Settings(1) = 0;
    EXPECT_FALSE(m->viewItem(4)->isEnabled());
    m->mnuViewItem_Click(3);
    EXPECT_TRUE(m->viewItem(3)->isChecked());
    EXPECT_TRUE(m->viewItem(4)->isEnabled());
    EXPECT_TRUE(m->WindowOpen(5));
    m->mnuViewItem_Click(3);
    EXPECT_FALSE(m->WindowOpen(5));
    EXPECT_FALSE(m->viewItem(4)->isEnabled());
}

TEST_F(MainWindowTest, ViewCommandsRefuseWithoutData)
{
    auto m = MakeMain();
    FakeWindows(*m);
    struct Case {
        int index;
        int16_t model;
        const char *text;
    };
    const Case cases[] = {{1, 0, "No element specified.    "},
                          {2, 0, "No element specified.    "},
                          {5, 2, "No elements specified.    "},
                          {3, 2, "Model structure not defined.    "}};
    for (const Case &c : cases) {
        svc.clear();
        DS().NumElem = c.index == 3 ? 1 : 0;
        DS().Settings(1) = c.model;
        m->mnuViewItem_Click(c.index);
        ASSERT_EQ(svc.messages.size(), 1u) << c.index;
        EXPECT_EQ(svc.messages[0].text, QString::fromLatin1(c.text));
        EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
        EXPECT_FALSE(m->viewItem(c.index)->isChecked());
    }
    EXPECT_TRUE(m->mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(DS().MenuBusy);
}

TEST_F(MainWindowTest, ResetFocusTakesTheFirstOpenWindowInOrder)
{
    auto m = MakeMain();
    FakeWindows(*m);
    DS().NumElem = 2;
    DS().NumExper = 1;
    m->mnuViewItem_Click(0); // Elements
    m->mnuViewItem_Click(1); // Intensity, active now
    m->mdiArea()->setActiveSubWindow(m->mdiArea()->subWindowList().first());
    EXPECT_EQ(m->ActiveWindowId(), 1);
    m->ResetFocus();
    EXPECT_EQ(m->ActiveWindowId(), 2); // Intensity comes before Elements
    // A minimized window is passed over.
    m->mdiArea()->subWindowList().last()->showMinimized();
    m->ResetFocus();
    EXPECT_EQ(m->ActiveWindowId(), 1);
}

TEST_F(MainWindowTest, SaveQuestionAnswers)
{
    auto m = MakeMain();
    // Nothing changed: no question.
    EXPECT_EQ(m->AskSaveChanges(), SaveNothing);
    EXPECT_TRUE(svc.messages.empty());

    MakeData(QStringLiteral("Answers"));
    svc.answers = {MsgAnswer::Cancel};
    EXPECT_EQ(m->AskSaveChanges(), SaveCancel);
    EXPECT_FALSE(DS().NoValidate);

    svc.answers = {MsgAnswer::No};
    EXPECT_EQ(m->AskSaveChanges(), SaveNo);
    EXPECT_TRUE(DS().NoValidate);
    DS().NoValidate = false;

    // Yes on an untitled data set runs Save As; a cancelled dialog is a Cancel.
    svc.answers = {MsgAnswer::Yes};
    EXPECT_EQ(m->AskSaveChanges(), SaveCancel);
    EXPECT_TRUE(m->MainSaveCancelled);

    // Yes and a save that fails (the folder does not exist): Cancel, the data set stays.
    svc.answers = {MsgAnswer::Yes};
    dialogs.choose(Path(QStringLiteral("missing/answers.kvd")));
    EXPECT_EQ(m->AskSaveChanges(), SaveCancel);
    EXPECT_TRUE(DS().DataFileName.isEmpty()); // the failed Save As kept the old (empty) name
    EXPECT_TRUE(DS().Modified);

    // Yes and a save that writes.
    svc.answers = {MsgAnswer::Yes};
    dialogs.choose(Path(QStringLiteral("answers.kvd")));
    EXPECT_EQ(m->AskSaveChanges(), SaveYes);
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("answers.kvd"))));
    EXPECT_FALSE(DS().Modified);
    EXPECT_FALSE(DS().MenuBusy);
}

TEST_F(MainWindowTest, FailedSaveAfterYesKeepsTheDataOnNew)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Keep me"));
    svc.answers = {MsgAnswer::Yes};
    dialogs.choose(Path(QStringLiteral("missing/keep.kvd")));
    m->fileItem(0)->trigger(); // File/New
    EXPECT_EQ(DS().Titles(1), QStringLiteral("Keep me"));
    EXPECT_EQ(DS().NumElem, 2);
    EXPECT_FALSE(DS().MenuBusy);
    // Open Example asks as well, and a cancelled question opens no dialog.
    dialogs.shown.clear();
    svc.answers = {MsgAnswer::Cancel};
    m->fileItem(2)->trigger();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(DS().NumElem, 2);
}

// Yes to the save question counts only when the data were written: a template holds no intensities.
TEST_F(MainWindowTest, SaveQuestionYesWithTheTemplateFilterIsNoSave)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Keep my intensities"));
    svc.answers = {MsgAnswer::Yes};
    dialogs.choose(Path(QStringLiteral("copy.kvd")), 2);
    m->fileItem(0)->trigger(); // File/New
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("copy.kvt"))));
    EXPECT_EQ(DS().NumElem, 2);
    EXPECT_EQ(DS().Intensity(1, 2), 3400.25f);
    EXPECT_TRUE(DS().Modified);
    EXPECT_TRUE(DS().DataFileName.isEmpty());
    // Exit likewise keeps running.
    svc.answers = {MsgAnswer::Yes};
    dialogs.choose(Path(QStringLiteral("copy.kvd")), 2);
    EXPECT_FALSE(m->close());
    EXPECT_TRUE(m->isVisible());
}

// A value still in the floating cell editor when a command saves or replaces the data set is stored first;
// one that is no number keeps the editor open and stops the command.
TEST_F(MainWindowTest, CommandsStoreTheOpenCellEditFirst)
{
    enum Command { Save, Exit, New };
    for (const Command cmd : {Save, Exit, New}) {
        SCOPED_TRACE(cmd);
        InitData();
        auto m = MakeMain();
        MakeData(QStringLiteral("Edited"));
        const QString path = Path(QStringLiteral("edit%1.kvd").arg(int(cmd)));
        DS().DataFileName = path;
        m->mnuViewItem_Click(0);
        QApplication::processEvents();
        auto *el = static_cast<frmElements *>(FindGridForm(IdElements));
        ASSERT_NE(el, nullptr);
        Grid *g = el->grdEntry;
        g->mouseDownInput(Grid::LeftButton, 0, 1, 4);
        g->dblClickInput(1, 4);
        ASSERT_TRUE(el->txtEdit->isVisible());
        el->txtEdit->setText(QStringLiteral("72.5"));
        svc.answers = {MsgAnswer::Yes};
        switch (cmd) {
        case Save:
            m->fileItem(4)->trigger();
            EXPECT_FALSE(DS().Modified);
            break;
        case Exit:
            EXPECT_TRUE(m->close());
            break;
        case New:
            m->fileItem(0)->trigger();
            EXPECT_EQ(DS().NumElem, 0);
            break;
        }
        EXPECT_EQ(DS().EditKind, 0);
        InitData();
        bool ok = false;
        QString name = path;
        LoadDataFile(name, ok);
        ASSERT_TRUE(ok);
        EXPECT_FLOAT_EQ(DS().BE(1), 72.5f);
    }

    // Not a number: the editor stays open, nothing is written.
    InitData();
    auto m = MakeMain();
    MakeData(QStringLiteral("Bad entry"));
    const QString path = Path(QStringLiteral("bad.kvd"));
    DS().DataFileName = path;
    m->mnuViewItem_Click(0);
    QApplication::processEvents();
    auto *el = static_cast<frmElements *>(FindGridForm(IdElements));
    ASSERT_NE(el, nullptr);
    el->grdEntry->mouseDownInput(Grid::LeftButton, 0, 1, 4);
    el->grdEntry->dblClickInput(1, 4);
    el->txtEdit->setText(QStringLiteral("3+"));
    const int beeps = svc.beeps;
    m->fileItem(4)->trigger();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(el->txtEdit->isVisible());
    EXPECT_EQ(DS().EditKind, 2);
    EXPECT_GT(svc.beeps, beeps);
    EXPECT_FALSE(DS().MenuBusy);
    DS().Modified = false;
    DS().NoValidate = true;
}

TEST_F(MainWindowTest, NewOpenSaveAndSaveAsRoundTrip)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Round trip"));
    const QString data = Path(QStringLiteral("round.kvd"));

    // Save of an untitled data set is Save As; the chosen extension is replaced by the data file's.
    dialogs.choose(Path(QStringLiteral("round.txt")));
    m->fileItem(4)->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Save Data As"));
    EXPECT_EQ(dialogs.shown[0].filters.size(), 2);
    EXPECT_TRUE(dialogs.shown[0].confirmOverwrite);
    EXPECT_EQ(DS().DataFileName, data);
    EXPECT_TRUE(QFileInfo::exists(data));
    EXPECT_FALSE(DS().Modified);
    EXPECT_EQ(m->PanelText(2), data);

    // A template is a copy: the data set keeps its own file.
    dialogs.choose(Path(QStringLiteral("tmpl.kvd")), 2);
    m->fileItem(5)->trigger();
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("tmpl.kvt"))));
    EXPECT_EQ(DS().DataFileName, data);
    EXPECT_FALSE(DS().IsTemplate);

    m->fileItem(0)->trigger(); // New
    EXPECT_EQ(DS().NumElem, 0);
    EXPECT_TRUE(DS().DataFileName.isEmpty());
    EXPECT_EQ(m->PanelText(1), QStringLiteral("  "));

    dialogs.choose(data);
    m->fileItem(1)->trigger(); // Open
    EXPECT_EQ(dialogs.shown.back().title, QStringLiteral("Open Data"));
    EXPECT_EQ(dialogs.shown.back().filters.size(), 5);
    EXPECT_EQ(DS().DataFileName, data);
    EXPECT_EQ(DS().NumElem, 2);
    EXPECT_EQ(DS().Intensity(1, 2), 3400.25f);
    EXPECT_EQ(m->PanelText(1), QStringLiteral("Round trip  "));
    EXPECT_EQ(m->MainFileTitle, QStringLiteral("round.kvd"));

    // Edit the title and save over the file: the backup is gone afterwards.
    svc.textAnswers = {QStringLiteral("Second title")};
    m->PanelDblClick(1);
    EXPECT_TRUE(DS().Modified);
    m->fileItem(4)->trigger();
    EXPECT_FALSE(DS().Modified);
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral(".bak")));
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral(".save")));

    // The template opens as an untitled data set.
    dialogs.choose(Path(QStringLiteral("tmpl.kvt")));
    m->fileItem(1)->trigger();
    EXPECT_TRUE(DS().DataFileName.isEmpty());
    EXPECT_FALSE(DS().IsTemplate);
    EXPECT_EQ(DS().NumElem, 2);

    dialogs.choose(data);
    m->fileItem(1)->trigger();
    EXPECT_EQ(DS().Titles(1), QStringLiteral("Second title"));
    EXPECT_FALSE(DS().MenuBusy);
    EXPECT_FALSE(m->MainDialogOpen);
}

TEST_F(MainWindowTest, SaveAsReplacesOnlyTheFileNameExtension)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Dots"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("run.2024")));
    dialogs.choose(Path(QStringLiteral("run.2024/sample")));
    m->fileItem(5)->trigger();
    EXPECT_EQ(DS().DataFileName, Path(QStringLiteral("run.2024/sample.kvd")));
    EXPECT_TRUE(QFileInfo::exists(DS().DataFileName));
}

TEST_F(MainWindowTest, CancelledOpenChangesNothing)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Stay"));
    DS().Modified = false;
    m->fileItem(1)->trigger(); // the dialog is cancelled
    EXPECT_EQ(DS().NumElem, 2);
    EXPECT_TRUE(m->MainSaveCancelled);
    EXPECT_FALSE(m->MainDialogOpen);
    EXPECT_FALSE(DS().MenuBusy);
}

TEST_F(MainWindowTest, SaveWithLeftoverBackupLosesNothing)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Leftover"));
    const QString data = Path(QStringLiteral("left.kvd"));
    dialogs.choose(data);
    m->fileItem(5)->trigger();
    const QByteArray saved = Contents(data);
    WriteFile(data + QStringLiteral(".bak"), "older");
    DS().Titles(1) = QStringLiteral("Changed");
    DS().Modified = true;
    svc.clear();
    m->fileItem(4)->trigger();
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_TRUE(svc.messages[0].text.contains(QStringLiteral("already exists")));
    EXPECT_EQ(Contents(data), saved);
    EXPECT_EQ(Contents(data + QStringLiteral(".bak")), QByteArray("older"));
    EXPECT_TRUE(DS().Modified);
    EXPECT_FALSE(m->MainSaveOK);
}

namespace {
// Drop events go straight to the handler: offscreen there is no drag manager to deliver them.
struct DropTarget : mdiMain {
    using mdiMain::dropEvent;
};
} // namespace

TEST_F(MainWindowTest, DropOpensLocalFilesOnly)
{
    auto m = std::make_unique<DropTarget>();
    m->Load();
    m->show();
    MakeData(QStringLiteral("Dropped"));
    const QString data = Path(QStringLiteral("drop.kvd"));
    dialogs.choose(data);
    m->fileItem(5)->trigger();
    InitData();
    const QString cwd = QDir::currentPath();

    auto drop = [&m](const QList<QUrl> &urls) {
        QMimeData mime;
        mime.setUrls(urls);
        QDropEvent ev(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        m->dropEvent(&ev);
    };
    drop({QUrl::fromLocalFile(dir.path())}); // a folder
    drop({QUrl(QStringLiteral("https://example.org/x.kvd"))});
    EXPECT_EQ(DS().NumElem, 0);

    m->MainDialogOpen = true;
    drop({QUrl::fromLocalFile(data)});
    EXPECT_EQ(DS().NumElem, 0);
    m->MainDialogOpen = false;

    drop({QUrl::fromLocalFile(data)});
    EXPECT_EQ(DS().NumElem, 2);
    EXPECT_EQ(DS().DataFileName, data);
    EXPECT_EQ(m->PanelText(1), QStringLiteral("Dropped  "));
    EXPECT_EQ(QDir::currentPath(), cwd);

    // A drop with unsaved changes asks first; Cancel keeps the data set.
    DS().Titles(1) = QStringLiteral("Unsaved");
    DS().Modified = true;
    svc.answers = {MsgAnswer::Cancel};
    drop({QUrl::fromLocalFile(data)});
    EXPECT_EQ(DS().Titles(1), QStringLiteral("Unsaved"));
}

TEST_F(MainWindowTest, CommandLineFileIsOpenedAbsolute)
{
    {
        auto writer = MakeMain();
        MakeData(QStringLiteral("Command line"));
        dialogs.choose(Path(QStringLiteral("cmd.kvd")));
        writer->fileItem(5)->trigger();
    }
    InitData();
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto m = MakeMain({QStringLiteral("cmd.kvd")});
    QDir::setCurrent(cwd);
    EXPECT_EQ(DS().DataFileName, Path(QStringLiteral("cmd.kvd")));
    EXPECT_EQ(DS().Titles(1), QStringLiteral("Command line"));
    EXPECT_EQ(m->PanelText(2), Path(QStringLiteral("cmd.kvd")));

    // Blanks only: an empty data set. (Opening cmd.kvd showed its composition and the element check.)
    svc.messages.clear();
    InitData();
    auto blank = MakeMain({QStringLiteral("   ")});
    EXPECT_EQ(DS().NumElem, 0);
    EXPECT_TRUE(svc.messages.empty());

    auto missing = MakeMain({Path(QStringLiteral("nothing.kvd"))});
    ASSERT_FALSE(svc.messages.empty());
    EXPECT_EQ(svc.messages.back().icon, MsgIcon::Critical);
}

TEST_F(MainWindowTest, HelpCommands)
{
    auto m = MakeMain();
    m->mnuHelpItem_Click(1); // no child window: the contents page
    EXPECT_TRUE(Help::IsShown());
    EXPECT_EQ(Help::CurrentPage(), QStringLiteral("index.html"));
    Help::ShowContext(700);
    EXPECT_EQ(Help::CurrentPage(), QStringLiteral("about.html"));
    EXPECT_FALSE(Help::PopupText(2010).isEmpty());
    EXPECT_TRUE(Help::PopupText(1).isEmpty());
    EXPECT_FALSE(m->menu(QStringLiteral("File"))->menuAction()->whatsThis().isEmpty());
    ASSERT_TRUE(m->close());
    EXPECT_FALSE(Help::IsShown());
}

TEST_F(MainWindowTest, AboutBoxAnimatesAndRestoresItsFlags)
{
    auto m = MakeMain();
    for (int round = 0; round < 2; ++round) {
        frmAbout about(m.get());
        about.show();
        EXPECT_EQ(about.ShownFrame(), 1); // every opening starts at frame 1
        EXPECT_FALSE(DS().RefreshFlag);
        EXPECT_TRUE(m->WindowOpen(15));
        EXPECT_EQ(about.VersionText(0), QStringLiteral("7.83.0"));
        EXPECT_EQ(about.VersionText(1), QStringLiteral("4.10"));
        EXPECT_EQ(about.VersionText(2), QStringLiteral("3.10"));
        // Frames 1..14, then one tick with frame 14 kept, then frame 1 again.
        for (int k = 1; k <= 14; ++k) {
            about.Tick();
            EXPECT_EQ(about.ShownFrame(), k);
        }
        about.Tick();
        EXPECT_EQ(about.Frame(), 0);
        EXPECT_EQ(about.ShownFrame(), 14);
        about.Tick();
        EXPECT_EQ(about.ShownFrame(), 1);
        about.reject();
        EXPECT_TRUE(DS().RefreshFlag);
        EXPECT_FALSE(m->WindowOpen(15));
    }
}

TEST_F(MainWindowTest, CloseEndsPrintJobSavesWorkspaceAndUnloadsQuietly)
{
    SettingsStore::Set(QStringLiteral("Ini"), QStringLiteral("Workspace"), QStringLiteral("True"));
    int ended = 0, saved = 0, loadedWs = 0;
    auto m = std::make_unique<mdiMain>();
    m->hooks.endPrint = [&ended] {
        ++ended;
        DS().PrintJobOpen = false;
    };
    m->hooks.saveWorkspace = [&saved] { ++saved; };
    m->hooks.loadWorkspace = [&loadedWs] { ++loadedWs; };
    m->Load();
    m->show();
    EXPECT_EQ(loadedWs, 1); // no command-line file: the workspace is restored
    FakeWindows(*m);
    m->mnuViewItem_Click(0);
    bool quietClose = false;
    QObject::connect(m->mdiArea()->subWindowList().first()->widget(), &QObject::destroyed,
                     [&quietClose] { quietClose = DS().NoValidate; });
    DS().PrintJobOpen = true;
    ASSERT_TRUE(m->close());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(quietClose);
    EXPECT_FALSE(DS().NoValidate);
    EXPECT_TRUE(m->mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, SaveWorkspaceSwitchOffersTheSavedWorkspace)
{
    auto m = MakeMain();
    int loadedWs = 0;
    m->hooks.workspaceHasFile = [] { return true; };
    m->hooks.loadWorkspace = [&loadedWs] { ++loadedWs; };
    MakeData(QStringLiteral("Kept"));
    DS().Modified = false;
    svc.answers = {MsgAnswer::No};
    m->fileItem(7)->trigger();
    EXPECT_TRUE(m->fileItem(7)->isChecked());
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("Do you want to open existing workspace?    "));
    EXPECT_EQ(svc.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(DS().NumElem, 2);
    EXPECT_EQ(loadedWs, 0);

    m->fileItem(7)->trigger(); // off: no question
    EXPECT_FALSE(m->fileItem(7)->isChecked());
    EXPECT_EQ(svc.messages.size(), 1u);

    svc.answers = {MsgAnswer::Yes};
    m->fileItem(7)->trigger();
    EXPECT_EQ(loadedWs, 1);
    EXPECT_EQ(DS().NumElem, 0); // File/New ran first
}

TEST_F(MainWindowTest, WindowCommandsArrangeTheChildren)
{
    auto m = MakeMain();
    FakeWindows(*m);
    DS().NumElem = 1;
    m->mnuViewItem_Click(0);
    m->mnuViewItem_Click(1);
    const auto subs = m->mdiArea()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    const QRect area = m->mdiArea()->viewport()->rect();
    m->mnuWindowItem_Click(1); // bands one above the other
    EXPECT_EQ(subs[0]->width(), area.width());
    EXPECT_EQ(subs[0]->height() + subs[1]->height(), area.height());
    m->mnuWindowItem_Click(2); // side by side
    EXPECT_EQ(subs[0]->height(), area.height());
    EXPECT_EQ(subs[0]->width() + subs[1]->width(), area.width());
    m->mdiArea()->setActiveSubWindow(subs[1]);
    m->mnuWindowItem_Click(3); // Home
    EXPECT_EQ(subs[1]->pos(), QPoint(0, 0));
    // The Window menu lists the open windows.
    QMenu *window = m->menu(QStringLiteral("Window"));
    emit window->aboutToShow();
    EXPECT_EQ(window->actions().size(), 4 + 1 + 2);
}
