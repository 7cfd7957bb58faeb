// The help pages: every window's context id finds its own page, the links between pages resolve, and every
// control of the Parameters dialog has its What's This text.
#include "dialogs/frmModTest.h"
#include "dialogs/frmParam.h"
#include "output/frmPrintOpt.h"
#include "output/frmPrinting.h"
#include "platform/HelpViewer.h"
#include "support/gui/MainWindowFixture.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/MenuItems.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/frmAbout.h"
#include "ui/frmNotes.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QWhatsThis>
#include <gtest/gtest.h>
#include <map>

namespace {
// The committed pages, not the copies in the build folder.
const QString HelpSource = QStringLiteral(KVL_FIXTURES "/../../resources/help");

// Decodes the bytes as UTF-8, so page names, link targets and anchors can be compared as QString.
QString Read(const QString &path)
{
    return QString::fromUtf8(ReadFile(path));
}

// Maps each context id to its page file name, as the table in the help folder gives it: the line
// "3010 elements.html" becomes table[3010] = "elements.html".
std::map<int, QString> ContextTable()
{
    std::map<int, QString> table;
    for (const QString &line : Read(HelpSource + QStringLiteral("/KVL-Context.txt")).split(QLatin1Char('\n'))) {
        // simplified() turns tabs and runs of blanks into one space and drops a trailing carriage
        // return, so the split gives clean fields whatever the line ends are.
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        // Lines without exactly two fields are passed over; a blank line gives one empty field. If
        // an id stands twice, the later line wins.
        if (f.size() == 2) table[f[0].toInt()] = f[1];
    }
    return table;
}

// Runs each test against the source pages and closes the help windows afterwards. Two tests look
// for the help window among the top-level widgets, so one left over from an earlier test could be
// taken for theirs.
class HelpTest : public MainWindowTest {
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Set after the base set-up, so the source folder holds whatever folder was in force
        // before.
        Help::SetFolder(HelpSource);
    }
    void TearDown() override { Help::CloseAll(); }
};
} // namespace

// The ids the windows of the program send, with the page each must find.
TEST_F(HelpTest, EveryWindowsContextIdFindsItsOwnPage)
{
    const std::map<int, QString> table = ContextTable();
    // Several ids may share a page: 2020 to 2050 all lead to the main window's page.
    const std::pair<int, const char *> expected[] = {
        {200, "notes.html"},
        {300, "printing.html"},
        {400, "print-options.html"},
        {500, "simulation.html"},
        {600, "polyhedron-editor.html"},
        {700, "about.html"},
        {1000, "parameters.html"},
        {2010, "file-commands.html"},
        {2020, "main-window.html"},
        {2030, "main-window.html"},
        {2040, "main-window.html"},
        {2050, "main-window.html"},
        {2060, "help.html"},
        {2500, "split-intensity.html"},
        {3010, "elements.html"},
        {3020, "intensity.html"},
        {3030, "imfps.html"},
        {3040, "composition.html"},
        {3050, "chart.html"},
        {3060, "model.html"},
        {3080, "model-imfps.html"},
        {3090, "layer-thickness.html"},
        {3100, "layer-calculation.html"},
        {3110, "model-layout.html"},
        {3500, "data-wizard.html"},
    };
    for (const auto &[id, page] : expected) {
        // Must stop the test here: at() below throws for an id that is not in the table.
        ASSERT_TRUE(table.count(id)) << id;
        EXPECT_EQ(table.at(id), QString::fromLatin1(page)) << id;
        // The table alone proves little, so the same id also goes through the viewer, which must
        // end up on the same page.
        Help::ShowContext(id);
        EXPECT_EQ(Help::CurrentPage(), QString::fromLatin1(page)) << id;
    }
    // Every page the table names exists; an id without a page opens the contents.
    for (const auto &[id, page] : table)
        EXPECT_TRUE(QFile::exists(HelpSource + QLatin1Char('/') + page)) << id << " " << page.toStdString();
    // The loop left data-wizard.html showing, so index.html can only come from this call.
    Help::ShowContext(4321);
    EXPECT_EQ(Help::CurrentPage(), QStringLiteral("index.html"));
}

TEST_F(HelpTest, LinksBetweenPagesResolve)
{
    const QDir dir(HelpSource);
    const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
    // A wrong folder gives an empty list, and the loops below would then pass without checking a
    // page.
    ASSERT_GT(pages.size(), 20);
    // The contents name every other page, each once.
    const QString contents = Read(dir.filePath(QStringLiteral("index.html")));
    for (const QString &page : pages) {
        if (page == QLatin1String("index.html")) continue;
        // The closing quote is part of the search text, so only a link to the page as a whole
        // counts; href="chart.html#axes" would not.
        EXPECT_EQ(contents.count(QStringLiteral("href=\"") + page + QLatin1Char('"')), 1) << page.toStdString();
    }
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (const QString &page : pages) {
        const QString text = Read(dir.filePath(page));
        for (auto it = href.globalMatch(text); it.hasNext();) {
            const QString target = it.next().captured(1);
            // Web addresses, http and https alike, are not looked up.
            if (target.startsWith(QStringLiteral("http"))) continue;
            // "chart.html#axes" gives the file chart.html and the anchor axes; "#axes" gives an
            // empty file, meaning the page the link stands on; without a "#" the anchor is empty.
            const QString file = target.section(QLatin1Char('#'), 0, 0);
            const QString anchor = target.section(QLatin1Char('#'), 1);
            const QString inFile = file.isEmpty() ? page : file;
            ASSERT_TRUE(dir.exists(inFile)) << page.toStdString() << " -> " << target.toStdString();
            if (!anchor.isEmpty()) {
                // The target must carry the anchor as an id attribute in double quotes; no other
                // way of marking a place in a page is accepted.
                EXPECT_TRUE(Read(dir.filePath(inFile)).contains(QStringLiteral("id=\"") + anchor + QLatin1Char('"')))
                    << page.toStdString() << " -> " << target.toStdString();
            }
        }
    }
}

TEST_F(HelpTest, EveryParametersControlHasItsPopupText)
{
    frmParam dlg;
    int controls = 0;
    for (QWidget *w : dlg.findChildren<QWidget *>()) {
        // property() returns an invalid QVariant for a widget that was never given a topic, which
        // tells such widgets from controls with a topic id.
        const QVariant id = w->property("kvlHelpId");
        if (!id.isValid()) continue;
        ++controls;
        EXPECT_FALSE(Help::PopupText(id.toInt()).isEmpty()) << id.toInt() << " " << w->objectName().toStdString();
    }
    // Without this, a dialog whose controls had all lost their topic ids would pass.
    EXPECT_GT(controls, 0);
}

// F1 starts What's This in every window that offers it (the main window with its data windows, the dialogs
// and tool windows), and every control there that names a pop-up topic finds its text.
TEST_F(HelpTest, WhatsThisOnF1InEveryWindowThatOffersIt)
{
    auto m = MakeMain();
    ASSERT_TRUE(Windows::Open(IdElements));
    // These live on the stack and are declared after m, so they are destroyed before the main
    // window they were given.
    frmParam param(m.get());
    frmPrinting print(m.get());
    frmPrintOpt options(m.get());
    frmModTest tool(m.get());
    // The second widget receives the key press. Where it is null, the focus widget gets it, or the
    // window itself if nothing has the focus.
    const std::pair<QWidget *, QWidget *> windows[] = {{m.get(), Windows::Find(IdElements)},
                                                       {&param, nullptr},
                                                       {&print, nullptr},
                                                       {&options, nullptr},
                                                       {&tool, nullptr}};
    for (const auto &[window, inside] : windows) {
        const std::string name = window->metaObject()->className();
        window->show();
        window->activateWindow();
        // Shortcuts work in the active window, so F1 may not be sent before activation is
        // complete.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << name;
        QWidget *target = inside ? inside : (window->focusWidget() ? window->focusWidget() : window);
        QTest::keyClick(target, Qt::Key_F1);
        EXPECT_TRUE(QWhatsThis::inWhatsThisMode()) << name << " " << target->metaObject()->className();
        // The mode belongs to the whole application. Left on, it would make the check of the next
        // window pass by itself.
        QWhatsThis::leaveWhatsThisMode();
        int topics = 0, texts = 0;
        for (QWidget *c : window->findChildren<QWidget *>()) {
            texts += !c->whatsThis().isEmpty();
            const QVariant id = c->property("kvlHelpId");
            if (!id.isValid()) continue;
            ++topics;
            EXPECT_FALSE(Help::PopupText(id.toInt()).isEmpty()) << name << " " << id.toInt();
        }
        EXPECT_GT(texts, 0) << name << ": a click in What's This mode must find a text";
        // The dialogs are hidden again before the next window is activated; the main window stays
        // up.
        if (window != m.get()) window->hide();
    }
}

// Context help asked for while the help window is minimized shows the page, not a minimized window.
TEST_F(HelpTest, ContextHelpBringsBackAMinimizedHelpWindow)
{
    Help::ShowTopics();
    QWidget *help = nullptr;
    // The help window is recognised by its content: a visible top-level widget that holds a text
    // browser.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->findChild<QTextBrowser *>()) help = t;
    ASSERT_NE(help, nullptr);
    help->showMinimized();
    // Makes sure the minimizing took effect; otherwise the check after ShowContext would prove
    // nothing.
    ASSERT_TRUE(help->isMinimized());
    Help::ShowContext(3050);
    EXPECT_FALSE(help->isMinimized());
    EXPECT_EQ(Help::CurrentPage(), QStringLiteral("chart.html"));
}

// F2 (Context Help) in the windows of the program: the grid windows, the summary and the notes.
TEST_F(HelpTest, ContextHelpOfTheActiveWindow)
{
    auto m = MakeMain();
    const std::pair<int, const char *> windows[] = {{IdElements, "elements.html"},
                                                    {IdIntensity, "intensity.html"},
                                                    {IdIMFPs, "imfps.html"},
                                                    {IdResults, "composition.html"}};
    for (const auto &[id, page] : windows) {
        ASSERT_TRUE(Windows::Open(id)) << id;
        // The action is given no id: the page must follow from the window just opened.
        m->helpItem(HelpItem::ContextHelp)->trigger();
        EXPECT_EQ(Help::CurrentPage(), QString::fromLatin1(page)) << id;
    }
    // Beside a main window that fills the screen, the help window is pulled wholly onto the screen.
    for (QWidget *t : QApplication::topLevelWidgets()) {
        if (t->isVisible() && t->findChild<QTextBrowser *>()) {
            // frameGeometry() includes title bar and borders, and availableGeometry() leaves out
            // task bars, so the whole frame must be visible.
            EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(t->frameGeometry()));
        }
    }
    // The summary is not shown while the wizard is on.
    Windows::Close(IdWizard);
    WinState().ui.PsumOn = true;
    ShowParamSummary();
    ASSERT_TRUE(Windows::IsOpen(IdPsum));
    // Find gives the form itself; the MDI area needs the QMdiSubWindow around it, which is the
    // form's parent.
    m->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(Windows::Find(IdPsum)->parentWidget()));
    m->helpItem(HelpItem::ContextHelp)->trigger();
    EXPECT_EQ(Help::CurrentPage(), QStringLiteral("parameter-summary.html"));

    frmNotes::OpenNotes();
    frmNotes *notes = frmNotes::NotesWindow();
    ASSERT_NE(notes, nullptr);
    notes->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(notes));
    // The key goes to the text box, so F2 has to work while the user is typing notes.
    QTest::keyClick(notes->txtNotes, Qt::Key_F2);
    EXPECT_EQ(Help::CurrentPage(), QStringLiteral("notes.html"));
    notes->mnuHelp->trigger();
    EXPECT_EQ(Help::CurrentPage(), QStringLiteral("notes.html"));
    DS().NoValidate = true;
    notes->close();
    // The data set is shared, so the flag is put back as soon as the window is closed.
    DS().NoValidate = false;

    frmAbout about;
    about.show();
    about.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    QTest::keyClick(&about, Qt::Key_F2);
    EXPECT_EQ(Help::CurrentPage(), QStringLiteral("about.html"));
}
