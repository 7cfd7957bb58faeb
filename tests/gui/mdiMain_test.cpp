#include "data/FileIO.h"
#include "data/Slots.h"
#include "platform/Grid.h"
#include "platform/HelpViewer.h"
#include "platform/core/SettingsStore.h"
#include "support/FaultyFileSystem.h"
#include "support/gui/MainWindowFixture.h"
#include "ui/GridFramework.h"
#include "ui/StatusBar.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/Workspace.h"
#include "ui/frmAbout.h"
#include "ui/frmElements.h"
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <sys/stat.h>

namespace {
QString Ini(const char *key)
{
    return SettingsStore::Get(QStringLiteral("Ini"), QString::fromLatin1(key), QString());
}

// Stand-in windows: an empty child window registered for every id, so that the View commands and ResetFocus
// have something to open.
void FakeWindow(mdiMain &m, int id, std::vector<int> *opened = nullptr)
{
    Windows::Register(id, {.open = [&m, opened, id] {
                          if (Windows::IsOpen(id)) return true;
                          auto *w = new QWidget;
                          Windows::Opened(id, w);
                          w->setAttribute(Qt::WA_DeleteOnClose);
                          m.mdiArea()->addSubWindow(w)->show();
                          if (opened) opened->push_back(id);
                          return true;
                      }});
}

void FakeWindows(mdiMain &m, std::vector<int> *opened = nullptr)
{
    for (int id = IdElements; id <= IdSplit; ++id)
        FakeWindow(m, id, opened);
}

// A workspace file of these lines.
void WriteWorkspace(const QStringList &lines)
{
    QByteArray text;
    for (const QString &l : lines)
        text += (l + QStringLiteral("\r\n")).toLatin1();
    ASSERT_TRUE(WriteFile(WorkspacePath(), text));
}
} // namespace

TEST_F(MainWindowTest, StartsAndClosesWithEmptySettings)
{
    auto m = MakeMain();
    EXPECT_EQ(m->windowTitle(), QStringLiteral("XPS Kavrel"));
    EXPECT_FALSE(m->windowIcon().isNull());
    // A first start takes 90 % of the screen each way, centred; notes and chart sizes follow the width.
    const double tx = mdiMain::TwipsPerPixelX(), ty = mdiMain::TwipsPerPixelY();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(m->width(), static_cast<int>(screen.width() * 0.9));
    EXPECT_EQ(m->height(), static_cast<int>(screen.height() * 0.9));
    EXPECT_TRUE(screen.contains(QRect(m->pos(), m->size())));
    const double width = static_cast<float>(m->width() * tx); // twips, as the settings hold them
    const MainState &s = WinState().main;
    EXPECT_EQ(s.ChartW, std::lround(width / 2.2));
    EXPECT_EQ(s.ChartH, std::lround(s.ChartW / 1.4));
    EXPECT_EQ(s.NotesW, std::lround(width / 2));
    EXPECT_EQ(s.NotesTop, std::lround(static_cast<float>(m->pos().y() * ty)));
    EXPECT_EQ(s.NotesLeft, 200);
    EXPECT_EQ(s.NotesFont, QStringLiteral("Courier New"));
    EXPECT_TRUE(s.AutoWizard);
    EXPECT_EQ(s.CalcWinTop, -1);
    EXPECT_FALSE(m->fileItem(FileItem::SaveWorkspace)->isChecked());
    EXPECT_TRUE(DS().DataFileName.isEmpty());
    EXPECT_TRUE(svc.messages.empty());

    EXPECT_TRUE(m->close());
    EXPECT_EQ(Ini("Width").toFloat(), m->width() * static_cast<float>(tx));
    EXPECT_EQ(Ini("Top").toFloat(), m->pos().y() * static_cast<float>(mdiMain::TwipsPerPixelY()));
    EXPECT_EQ(Ini("Nwidth"), QString::number(s.NotesW));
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
    EXPECT_TRUE(m->fileItem(FileItem::SaveWorkspace)->isChecked());
    ASSERT_TRUE(m->close());
    // With Save Workspace ticked the geometry keys stay as they were.
    EXPECT_EQ(Ini("Left"), QStringLiteral("900000"));
    EXPECT_EQ(Ini("Workspace"), QStringLiteral("True"));
}

// Stored values far outside any screen or range are not the program's own: the defaults are used instead.
TEST_F(MainWindowTest, OutOfRangeIniValuesKeepTheirDefaults)
{
    SettingsStore::SetAll(QStringLiteral("Ini"), {{QStringLiteral("Top"), QStringLiteral("3e38")},
                                                  {QStringLiteral("Left"), QStringLiteral("-3e38")},
                                                  {QStringLiteral("Width"), QStringLiteral("3e38")},
                                                  {QStringLiteral("Height"), QStringLiteral("inf")},
                                                  {QStringLiteral("Nwidth"), QStringLiteral("1e12")},
                                                  {QStringLiteral("Ntop"), QStringLiteral("-1e12")},
                                                  {QStringLiteral("Nsize"), QStringLiteral("30000")}});
    auto m = MakeMain();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QRect(m->pos(), m->size())));
    const MainState &s = WinState().main;
    EXPECT_GT(s.ChartW, 0);
    EXPECT_LT(s.ChartW, 1000000);
    EXPECT_EQ(s.NotesW, 4500);
    EXPECT_EQ(s.NotesTop, 1500);
    EXPECT_EQ(s.NotesSize, 10);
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
    EXPECT_EQ(m->fileItem(FileItem::New)->text(), QStringLiteral("&New"));
    EXPECT_EQ(m->fileItem(FileItem::New)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(m->fileItem(FileItem::PrintCurrent)->text(), QStringLiteral("Print &Current"));
    EXPECT_EQ(m->fileItem(FileItem::PrintCurrent)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(m->fileItem(3), nullptr);
    EXPECT_TRUE(m->fileItem(FileItem::SaveWorkspace)->isCheckable());
    EXPECT_EQ(m->copytoItem(CopytoItem::Ascii)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(m->viewItem(ViewItem::IMFPs)->text(), QStringLiteral("IM&FP && Contamination"));
    EXPECT_EQ(m->toolsItem(ToolsItem::LibraryLookup)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_TRUE(m->toolsItem(ToolsItem::DataWizard)->isCheckable());
    EXPECT_EQ(m->toolsModelItem(ToolsModelItem::CalculateIMFPs)->text(), QStringLiteral("Calculate &IMFPs"));
    EXPECT_EQ(m->windowItem(WindowItem::Home)->text(), QStringLiteral("Ho&me"));
    EXPECT_EQ(m->helpItem(HelpItem::ContextHelp)->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(m->helpItem(HelpItem::WhatsThis)->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(m->helpItem(HelpItem::About)->text(), QStringLiteral("&About XPS Kavrel..."));
    EXPECT_EQ(m->popupItem(PopupItem::Undo)->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(m->popupItem(PopupItem::PasteCells)->isEnabled());
    EXPECT_FALSE(m->modResItem(ResultItem::Omit)->isEnabled());
    EXPECT_EQ(m->resultItem(ResultItem::ResetAll)->text(), QStringLiteral("Reset All"));
}

TEST_F(MainWindowTest, MenuEnablingFollowsTheState)
{
    auto m = MakeMain();
    // Every kind of window exists (stand-ins: the shell alone has no dialogs), there is no data: the File
    // commands work, Elements can be opened and so can the Parameters and Print dialogs and the notes, the other
    // window items wait.
    FakeWindows(*m);
    m->UpdateMenus();
    for (int i : {0, 1, 2, 4, 5, 6, 7, 12})
        EXPECT_TRUE(m->fileItem(i)->isEnabled()) << i;
    EXPECT_TRUE(m->fileItem(FileItem::Print)->isEnabled()); // the Print dialog needs no data
    for (int i = 0; i <= 9; ++i)
        if (m->viewItem(i)) {
            EXPECT_EQ(m->viewItem(i)->isEnabled(), i == 0 || i == 8 || i == ViewItem::Notes) << i;
        }
    // The table commands act on the active window: with none open they would do nothing.
    EXPECT_FALSE(m->editItem(EditItem::InsertRow)->isEnabled());
    EXPECT_FALSE(m->editItem(EditItem::UndoDeleteRows)->isEnabled()); // no rows kept
    EXPECT_FALSE(m->editItem(EditItem::PasteTable)->isEnabled());
    EXPECT_TRUE(m->windowItem(WindowItem::Cascade)->isEnabled());
    EXPECT_TRUE(m->helpItem(HelpItem::About)->isEnabled());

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
        DS().Settings(Set::Model) = c.model;
        m->UpdateMenus();
        EXPECT_TRUE(m->viewItem(ViewItem::Elements)->isEnabled());
        EXPECT_EQ(m->viewItem(ViewItem::Intensity)->isEnabled(), c.intensity) << c.elems << c.exps << c.model;
        EXPECT_EQ(m->viewItem(ViewItem::Results)->isEnabled(), c.results) << c.elems << c.exps << c.model;
        EXPECT_EQ(m->viewItem(ViewItem::Model)->isEnabled(), c.modelItem) << c.elems << c.exps << c.model;
        EXPECT_EQ(m->toolsItem(ToolsItem::Simulation)->isEnabled(), c.simulation) << c.elems << c.exps << c.model;
        EXPECT_EQ(m->toolsItem(ToolsItem::SplitIntensity)->isEnabled(), c.split) << c.elems << c.exps << c.model;
    }
    // Chart exactly while a results window is open.
    DS().Settings(Set::Model) = ModHomogen;
    EXPECT_FALSE(m->viewItem(ViewItem::Chart)->isEnabled());
    m->mnuViewItem_Click(ViewItem::Results);
    EXPECT_TRUE(m->viewItem(ViewItem::Results)->isChecked());
    EXPECT_TRUE(m->viewItem(ViewItem::Chart)->isEnabled());
    EXPECT_TRUE(Windows::IsOpen(IdResults));
    m->mnuViewItem_Click(ViewItem::Results);
    EXPECT_FALSE(Windows::IsOpen(IdResults));
    EXPECT_FALSE(m->viewItem(ViewItem::Chart)->isEnabled());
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
        DS().Settings(Set::Model) = c.model;
        m->mnuViewItem_Click(c.index);
        ASSERT_EQ(svc.messages.size(), 1u) << c.index;
        EXPECT_EQ(svc.messages[0].text, QString::fromLatin1(c.text));
        EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
        EXPECT_FALSE(m->viewItem(c.index)->isChecked());
    }
    EXPECT_TRUE(m->mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(WinState().ui.MenuBusy);
}

TEST_F(MainWindowTest, ResetFocusTakesTheFirstOpenWindowInOrder)
{
    auto m = MakeMain();
    FakeWindows(*m);
    DS().NumElem = 2;
    DS().NumExper = 1;
    m->mnuViewItem_Click(ViewItem::Elements);  // Elements
    m->mnuViewItem_Click(ViewItem::Intensity); // Intensity, active now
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
    dialogs.chooseSave(Path(QStringLiteral("missing/answers.kvd")));
    EXPECT_EQ(m->AskSaveChanges(), SaveCancel);
    EXPECT_TRUE(DS().DataFileName.isEmpty()); // the failed Save As kept the old (empty) name
    EXPECT_TRUE(DS().Modified);

    // Yes and a save that writes.
    svc.answers = {MsgAnswer::Yes};
    dialogs.chooseSave(Path(QStringLiteral("answers.kvd")));
    EXPECT_EQ(m->AskSaveChanges(), SaveYes);
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("answers.kvd"))));
    EXPECT_FALSE(DS().Modified);
    EXPECT_FALSE(WinState().ui.MenuBusy);
}

TEST_F(MainWindowTest, FailedSaveAfterYesKeepsTheDataOnNew)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Keep me"));
    svc.answers = {MsgAnswer::Yes};
    dialogs.chooseSave(Path(QStringLiteral("missing/keep.kvd")));
    m->fileItem(FileItem::New)->trigger(); // File/New
    EXPECT_EQ(DS().Titles(1), QStringLiteral("Keep me"));
    EXPECT_EQ(DS().NumElem, 2);
    EXPECT_FALSE(WinState().ui.MenuBusy);
    // Open Example asks as well, and a cancelled question opens no dialog.
    dialogs.shown.clear();
    svc.answers = {MsgAnswer::Cancel};
    m->fileItem(FileItem::OpenExample)->trigger();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(DS().NumElem, 2);
}

// Yes to the save question counts only when the data were written: a template holds no intensities.
TEST_F(MainWindowTest, SaveQuestionYesWithTheTemplateFilterIsNoSave)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Keep my intensities"));
    svc.answers = {MsgAnswer::Yes};
    dialogs.chooseSave(Path(QStringLiteral("copy.kvd")), 2);
    m->fileItem(FileItem::New)->trigger(); // File/New
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("copy.kvt"))));
    EXPECT_EQ(DS().NumElem, 2);
    EXPECT_EQ(DS().Intensity(1, 2), 3400.25f);
    EXPECT_TRUE(DS().Modified);
    EXPECT_TRUE(DS().DataFileName.isEmpty());
    // Exit likewise keeps running.
    svc.answers = {MsgAnswer::Yes};
    dialogs.chooseSave(Path(QStringLiteral("copy.kvd")), 2);
    EXPECT_FALSE(m->close());
    EXPECT_TRUE(m->isVisible());
}

// A value still in the floating cell editor when a command saves or replaces the data set is stored first;
// one that is no number is told and dropped, and the command goes on.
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
        m->mnuViewItem_Click(ViewItem::Elements);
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
            m->fileItem(FileItem::Save)->trigger();
            EXPECT_FALSE(DS().Modified);
            break;
        case Exit:
            EXPECT_TRUE(m->close());
            break;
        case New:
            m->fileItem(FileItem::New)->trigger();
            EXPECT_EQ(DS().NumElem, 0);
            break;
        }
        EXPECT_EQ(WinState().ui.EditKind, 0);
        InitData();
        ASSERT_TRUE(LoadDataFile(path));
        EXPECT_FLOAT_EQ(DS().BE(1), 72.5f);
    }

    // Not a number: told, the editor closed with the cell as it was, and the data saved.
    InitData();
    auto m = MakeMain();
    MakeData(QStringLiteral("Bad entry"));
    const QString path = Path(QStringLiteral("bad.kvd"));
    DS().DataFileName = path;
    m->mnuViewItem_Click(ViewItem::Elements);
    QApplication::processEvents();
    auto *el = static_cast<frmElements *>(FindGridForm(IdElements));
    ASSERT_NE(el, nullptr);
    el->grdEntry->mouseDownInput(Grid::LeftButton, 0, 1, 4);
    el->grdEntry->dblClickInput(1, 4);
    const float be = DS().BE(1);
    el->txtEdit->setText(QStringLiteral("3+"));
    svc.clear();
    m->fileItem(FileItem::Save)->trigger();
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.lastText(),
              QStringLiteral("Not a number:  3+    \r\n"
                             "A cell takes a number or one operation on two numbers, such as 2.5*4.    \r\n"
                             "The cell is left as it was.    "));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(el->txtEdit->isVisible());
    EXPECT_EQ(WinState().ui.EditKind, 0);
    EXPECT_FALSE(WinState().ui.MenuBusy);
    InitData();
    ASSERT_TRUE(LoadDataFile(path));
    EXPECT_EQ(DS().BE(1), be);
    DS().Modified = false;
    DS().NoValidate = true;
}

// The example layout word comes from the file: a result type beyond its list opens as none, a chart axis beyond
// its list opens no chart, and the data set keeps the first label set as its axis.
TEST_F(MainWindowTest, ExampleLayoutBeyondItsListsOpensAsNone)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Example"));
    DS().LibOpt(LibOption::ExampleLayout) = int16_t((11 << 4) | 13); // chart axis 11, result type 13
    const QString path = Path(QStringLiteral("example.kvd"));
    int16_t result = -1;
    result = Shown(SaveDataFile(path));
    ASSERT_EQ(result, SaveWritten);
    InitData();
    dialogs.chooseOpen(path);
    m->fileItem(FileItem::OpenExample)->trigger();
    EXPECT_TRUE(DS().ExampleOpen);
    EXPECT_EQ(DS().NumElem, 2);
    EXPECT_EQ(DS().ResType, 0);
    EXPECT_EQ(DS().ChartAxis, 1);
    EXPECT_EQ(Windows::Find(IdChart), nullptr);
}

TEST_F(MainWindowTest, NewOpenSaveAndSaveAsRoundTrip)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Round trip"));
    const QString data = Path(QStringLiteral("round.kvd"));

    // Save of an untitled data set is Save As; the chosen extension is replaced by the data file's.
    dialogs.chooseSave(Path(QStringLiteral("round.txt")));
    m->fileItem(FileItem::Save)->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Save Data As"));
    EXPECT_EQ(dialogs.shown[0].filters.size(), 2);
    EXPECT_TRUE(dialogs.shown[0].confirmOverwrite);
    EXPECT_EQ(DS().DataFileName, data);
    EXPECT_TRUE(QFileInfo::exists(data));
    EXPECT_FALSE(DS().Modified);
    EXPECT_EQ(m->statusPanels()->PanelText(2), data);

    // A template is a copy: the data set keeps its own file.
    dialogs.chooseSave(Path(QStringLiteral("tmpl.kvd")), 2);
    m->fileItem(FileItem::SaveAs)->trigger();
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("tmpl.kvt"))));
    EXPECT_EQ(DS().DataFileName, data);
    EXPECT_FALSE(DS().IsTemplate);

    m->fileItem(FileItem::New)->trigger(); // New
    EXPECT_EQ(DS().NumElem, 0);
    EXPECT_TRUE(DS().DataFileName.isEmpty());
    EXPECT_EQ(m->statusPanels()->PanelText(1), QStringLiteral("  "));

    dialogs.chooseOpen(data);
    m->fileItem(FileItem::Open)->trigger(); // Open
    EXPECT_EQ(dialogs.shown.back().title, QStringLiteral("Open Data"));
    EXPECT_EQ(dialogs.shown.back().filters.size(), 5);
    EXPECT_EQ(DS().DataFileName, data);
    EXPECT_EQ(DS().NumElem, 2);
    EXPECT_EQ(DS().Intensity(1, 2), 3400.25f);
    EXPECT_EQ(m->statusPanels()->PanelText(1), QStringLiteral("Round trip  "));
    EXPECT_EQ(m->MainFileTitle, QStringLiteral("round.kvd"));

    // Edit the title and save over the file: the backup is gone afterwards.
    svc.textAnswers = {QStringLiteral("Second title")};
    m->statusPanels()->PanelDblClick(1);
    EXPECT_TRUE(DS().Modified);
    m->fileItem(FileItem::Save)->trigger();
    EXPECT_FALSE(DS().Modified);
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral(".bak")));
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral(".save")));

    // The template opens as an untitled data set.
    dialogs.chooseOpen(Path(QStringLiteral("tmpl.kvt")));
    m->fileItem(FileItem::Open)->trigger();
    EXPECT_TRUE(DS().DataFileName.isEmpty());
    EXPECT_FALSE(DS().IsTemplate);
    EXPECT_EQ(DS().NumElem, 2);

    dialogs.chooseOpen(data);
    m->fileItem(FileItem::Open)->trigger();
    EXPECT_EQ(DS().Titles(1), QStringLiteral("Second title"));
    EXPECT_FALSE(WinState().ui.MenuBusy);
    EXPECT_FALSE(m->MainDialogOpen);
}

TEST_F(MainWindowTest, SaveAsReplacesOnlyTheFileNameExtension)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Dots"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("run.2024")));
    dialogs.chooseSave(Path(QStringLiteral("run.2024/sample")));
    m->fileItem(FileItem::SaveAs)->trigger();
    EXPECT_EQ(DS().DataFileName, Path(QStringLiteral("run.2024/sample.kvd")));
    EXPECT_TRUE(QFileInfo::exists(DS().DataFileName));
}

TEST_F(MainWindowTest, CancelledOpenChangesNothing)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Stay"));
    DS().Modified = false;
    m->fileItem(FileItem::Open)->trigger(); // the dialog is cancelled
    EXPECT_EQ(DS().NumElem, 2);
    EXPECT_TRUE(m->MainSaveCancelled);
    EXPECT_FALSE(m->MainDialogOpen);
    EXPECT_FALSE(WinState().ui.MenuBusy);
}

TEST_F(MainWindowTest, FailedSaveOnAFullDiskKeepsThePreviousFileAndSaysWhy)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Full disk"));
    const QString data = Path(QStringLiteral("full.kvd"));
    dialogs.chooseSave(data);
    m->fileItem(FileItem::SaveAs)->trigger();
    const QByteArray saved = ReadFile(data);
    ASSERT_FALSE(saved.isEmpty());
    // Save, then Save As over the same file: the disk takes 100 bytes, then refuses.
    for (int item : {FileItem::Save, FileItem::SaveAs}) {
        SCOPED_TRACE(item);
        DS().Titles(1) = QStringLiteral("Changed");
        DS().Modified = true;
        svc.clear();
        if (item == FileItem::SaveAs) dialogs.chooseSave(data);
        FaultyFileSystem fs;
        fs.failOp = FaultyFileSystem::Write;
        fs.error = ENOSPC;
        fs.room = 100;
        m->fileItem(item)->trigger();
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(svc.messages[0].text.contains(QStringLiteral("was not saved: the disk is full.")));
        EXPECT_TRUE(svc.messages[0].text.endsWith(QStringLiteral("The previous file is unchanged.    ")));
        EXPECT_EQ(svc.beeps, 1);
        EXPECT_EQ(ReadFile(data), saved);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("full.kvd")});
        EXPECT_TRUE(DS().Modified);
        EXPECT_FALSE(m->MainSaveOK);
        EXPECT_EQ(DS().DataFileName, data);
    }
}

TEST_F(MainWindowTest, SaveAsAsksAboutTheFileReallyWritten)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Typed names"));
    const QString precious = Path(QStringLiteral("precious.kvd")), mine = Path(QStringLiteral("mine.kvt"));
    ASSERT_TRUE(WriteFile(precious, "precious"));
    ASSERT_TRUE(WriteFile(mine, "mine"));
    // The typed name is not the file written, and that file exists: asked again; No writes nothing.
    struct Case {
        const char *typed;
        int filter;
        QString written;
    };
    for (const Case &c : {Case{"precious.txt", 1, precious}, Case{"mine.kvd", 2, mine}}) {
        SCOPED_TRACE(c.typed);
        svc.clear();
        svc.answers = {MsgAnswer::No};
        dialogs.chooseSave(Path(QString::fromLatin1(c.typed)), c.filter);
        m->fileItem(FileItem::SaveAs)->trigger();
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(svc.messages[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(svc.messages[0].text.startsWith(QDir::toNativeSeparators(c.written) +
                                                    QStringLiteral("\r\nalready exists.")));
        EXPECT_TRUE(m->MainSaveCancelled);
        EXPECT_TRUE(DS().DataFileName.isEmpty());
    }
    EXPECT_EQ(ReadFile(precious), QByteArray("precious"));
    EXPECT_EQ(ReadFile(mine), QByteArray("mine"));
    // Yes replaces it.
    svc.answers = {MsgAnswer::Yes};
    dialogs.chooseSave(Path(QStringLiteral("mine.kvd")), 2);
    m->fileItem(FileItem::SaveAs)->trigger();
    EXPECT_TRUE(ReadFile(mine).startsWith("KVLT"));
    // The name the dialog itself confirmed is not asked about twice.
    svc.clear();
    dialogs.chooseSave(precious);
    svc.answers = {MsgAnswer::Yes};
    m->fileItem(FileItem::SaveAs)->trigger();
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_TRUE(ReadFile(precious).startsWith("KVLD"));
    // The save dialog's default suffix follows the chosen filter.
    EXPECT_EQ(FilterSuffix(QStringLiteral("XPS Kavrel Template Files (*.kvt)")), QStringLiteral("kvt"));
    EXPECT_EQ(FilterSuffix(QStringLiteral("All Files (*)")), QString());
}

TEST_F(MainWindowTest, SaveKeepsTheLinkTheModeAndTheReadOnlyMark)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Linked"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = Path(QStringLiteral("real/target.kvd")), link = Path(QStringLiteral("link.kvd"));
    dialogs.chooseSave(target);
    m->fileItem(FileItem::SaveAs)->trigger();
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    dialogs.chooseOpen(link);
    m->fileItem(FileItem::Open)->trigger();
    ASSERT_EQ(DS().DataFileName, link);
    DS().Titles(1) = QStringLiteral("Through the link");
    DS().Modified = true;
    m->fileItem(FileItem::Save)->trigger();
    EXPECT_TRUE(m->MainSaveOK);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat st {};
    ::stat(QFile::encodeName(target).constData(), &st);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
    EXPECT_TRUE(ReadFile(target).contains("Through the link"));

    // A read-only file is not replaced, not even by the superuser: the message, then Save As (cancelled).
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    const QByteArray before = ReadFile(target);
    DS().Modified = true;
    svc.clear();
    dialogs.shown.clear();
    m->fileItem(FileItem::Save)->trigger();
    ASSERT_FALSE(svc.messages.empty());
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("The data file is set to read-only.    "));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Save Data As"));
    EXPECT_EQ(ReadFile(target), before);
    ::stat(QFile::encodeName(target).constData(), &st);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0444));
}

namespace {
// A drag over the window and the drop, as the drag manager delivers them (the drop goes to the widget that
// accepted the drag's entry).
void DragAndDrop(QWidget *target, const QList<QUrl> &urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}
} // namespace

TEST_F(MainWindowTest, DropOpensLocalFilesOnly)
{
    auto m = MakeMain();
    m->show();
    MakeData(QStringLiteral("Dropped"));
    const QString data = Path(QStringLiteral("drop.kvd"));
    dialogs.chooseSave(data);
    m->fileItem(FileItem::SaveAs)->trigger();
    InitData();
    const QString cwd = QDir::currentPath();

    auto drop = [&m](const QList<QUrl> &urls) {
        DragAndDrop(m.get(), urls);
        // The file opens once the drop has returned.
        QCoreApplication::processEvents();
    };
    drop({QUrl::fromLocalFile(dir.path())}); // a folder
    drop({QUrl(QStringLiteral("https://example.org/x.kvd"))});
    EXPECT_EQ(DS().NumElem, 0);

    m->MainDialogOpen = true;
    drop({QUrl::fromLocalFile(data)});
    EXPECT_EQ(DS().NumElem, 0);
    m->MainDialogOpen = false;

    // The drop handler returns before the file is read (a question asked inside it would hold the drag
    // source); afterwards a grid has the keyboard, as after File / Open.
    DragAndDrop(m.get(), {QUrl::fromLocalFile(data)});
    EXPECT_EQ(DS().NumElem, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(DS().NumElem, 2);
    EXPECT_NE(qobject_cast<Grid *>(m->focusWidget()), nullptr);
    EXPECT_EQ(DS().DataFileName, data);
    EXPECT_EQ(m->statusPanels()->PanelText(1), QStringLiteral("Dropped  "));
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
        dialogs.chooseSave(Path(QStringLiteral("cmd.kvd")));
        writer->fileItem(FileItem::SaveAs)->trigger();
    }
    InitData();
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto m = MakeMain({QStringLiteral("cmd.kvd")});
    QDir::setCurrent(cwd);
    EXPECT_EQ(DS().DataFileName, Path(QStringLiteral("cmd.kvd")));
    EXPECT_EQ(DS().Titles(1), QStringLiteral("Command line"));
    EXPECT_EQ(m->statusPanels()->PanelText(2), Path(QStringLiteral("cmd.kvd")));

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
    m->mnuHelpItem_Click(HelpItem::ContextHelp); // no child window: the contents page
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
        EXPECT_FALSE(WinState().RefreshFlag);
        EXPECT_TRUE(Windows::IsOpen(IdAbout));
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
        EXPECT_TRUE(WinState().RefreshFlag);
        EXPECT_FALSE(Windows::IsOpen(IdAbout));
    }
}

TEST_F(MainWindowTest, CloseSavesWorkspaceAndUnloadsQuietly)
{
    SettingsStore::Set(QStringLiteral("Ini"), QStringLiteral("Workspace"), QStringLiteral("True"));
    WriteWorkspace({QStringLiteral("XPS Kavrel Workspace"), QString()});
    auto m = MakeTestMain();
    m->Load();
    m->show();
    EXPECT_EQ(svc.beeps, 1); // no command-line file: the workspace is read, and it names no data file
    QFile::remove(WorkspacePath());
    FakeWindows(*m);
    m->mnuViewItem_Click(ViewItem::Elements);
    bool quietClose = false;
    QObject::connect(m->mdiArea()->subWindowList().first()->widget(), &QObject::destroyed,
                     [&quietClose] { quietClose = DS().NoValidate; });
    ASSERT_TRUE(m->close());
    EXPECT_TRUE(QFileInfo::exists(WorkspacePath())); // written for the next start
    EXPECT_TRUE(quietClose);
    EXPECT_FALSE(DS().NoValidate);
    EXPECT_TRUE(m->mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowTest, SaveWorkspaceSwitchOffersTheSavedWorkspace)
{
    auto m = MakeMain();
    // A workspace that names a saved data file.
    MakeData(QStringLiteral("From the workspace"));
    int16_t result = 0;
    result = Shown(SaveDataFile(Path(QStringLiteral("ws.kvd"))));
    ASSERT_EQ(result, SaveWritten);
    WriteWorkspace({QStringLiteral("XPS Kavrel Workspace"), Path(QStringLiteral("ws.kvd"))});
    InitData();
    MakeData(QStringLiteral("Kept"));
    DS().Modified = false;
    svc.answers = {MsgAnswer::No};
    m->fileItem(FileItem::SaveWorkspace)->trigger();
    EXPECT_TRUE(m->fileItem(FileItem::SaveWorkspace)->isChecked());
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("Do you want to open existing workspace?    "));
    EXPECT_EQ(svc.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(DS().Titles(1), QStringLiteral("Kept"));

    m->fileItem(FileItem::SaveWorkspace)->trigger(); // off: no question
    EXPECT_FALSE(m->fileItem(FileItem::SaveWorkspace)->isChecked());
    EXPECT_EQ(svc.messages.size(), 1u);

    svc.answers = {MsgAnswer::Yes};
    m->fileItem(FileItem::SaveWorkspace)->trigger();
    EXPECT_EQ(DS().Titles(1).trimmed(), QStringLiteral("From the workspace"));
    EXPECT_EQ(DS().DataFileName, Path(QStringLiteral("ws.kvd")));
    QFile::remove(WorkspacePath());
}

// A workspace read at start-up places the child windows before the main window is shown and laid out: they
// still come back with the geometry the file holds.
TEST_F(MainWindowTest, WorkspaceAtStartRestoresTheChildWindowsGeometry)
{
    MakeData(QStringLiteral("Arranged"));
    int16_t result = 0;
    result = Shown(SaveDataFile(Path(QStringLiteral("ws.kvd"))));
    ASSERT_EQ(result, SaveWritten);
    InitData();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const double tx = mdiMain::TwipsPerPixelX(), ty = mdiMain::TwipsPerPixelY();
    auto twips = [tx, ty](const QRect &r) {
        return QStringLiteral("%1,%2,%3,%4,")
            .arg(std::lround(r.x() * tx))
            .arg(std::lround(r.y() * ty))
            .arg(std::lround(r.width() * tx))
            .arg(std::lround(r.height() * ty));
    };
    const int w = screen.width(), h = screen.height();
    const QRect intensity(0, h / 3, w / 3, h / 4), chart(w / 2, 0, w / 3, h / 2);
    WriteWorkspace({QStringLiteral("XPS Kavrel Workspace"), Path(QStringLiteral("ws.kvd")),
                    QStringLiteral("Top ") + twips(screen) + QStringLiteral("317"),
                    QStringLiteral("Win 2,0,2,") + twips(intensity) + QStringLiteral("634"),
                    QStringLiteral("Win 7,0,1,") + twips(chart) + QStringLiteral("951"), QStringLiteral("Par 7,1,0")});
    SettingsStore::Set(QStringLiteral("Ini"), QStringLiteral("Workspace"), QStringLiteral("True"));
    auto m = MakeTestMain();
    FakeWindow(*m, IdChart); // a window of a layer above the shell: a stand-in
    m->Load();
    m->show();
    QApplication::processEvents();
    for (const auto &[id, saved] : {std::pair{IdIntensity, intensity}, std::pair{IdChart, chart}}) {
        QWidget *win = Windows::Find(id);
        ASSERT_NE(win, nullptr) << id;
        EXPECT_EQ(win->parentWidget()->geometry(), saved) << id;
    }
    QFile::remove(WorkspacePath());
}

TEST_F(MainWindowTest, WindowCommandsArrangeTheChildren)
{
    auto m = MakeMain();
    FakeWindows(*m);
    DS().NumElem = 1;
    m->mnuViewItem_Click(ViewItem::Elements);
    m->mnuViewItem_Click(ViewItem::Intensity);
    const auto subs = m->mdiArea()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    const QRect area = m->mdiArea()->viewport()->rect();
    m->mnuWindowItem_Click(WindowItem::TileHorizontally); // bands one above the other
    EXPECT_EQ(subs[0]->width(), area.width());
    EXPECT_EQ(subs[0]->height() + subs[1]->height(), area.height());
    m->mnuWindowItem_Click(WindowItem::TileVertically); // side by side
    EXPECT_EQ(subs[0]->height(), area.height());
    EXPECT_EQ(subs[0]->width() + subs[1]->width(), area.width());
    m->mdiArea()->setActiveSubWindow(subs[1]);
    m->mnuWindowItem_Click(WindowItem::Home); // Home
    EXPECT_EQ(subs[1]->pos(), QPoint(0, 0));
    // The Window menu lists the open windows.
    QMenu *window = m->menu(QStringLiteral("Window"));
    emit window->aboutToShow();
    EXPECT_EQ(window->actions().size(), 4 + 1 + 2);
}
