// The notes editor in both modes: the close question, the length limit, the transmission header, the wrap
// switch, the Edit menu, the font dialog and the notes of an opened example.
#include "data/FileIO.h"
#include "platform/FontDialog.h"
#include "support/gui/MainWindowFixture.h"
#include "ui/MainIds.h"
#include "ui/MenuItems.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/frmNotes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Takes the place of the system font dialog for as long as the object lives: the constructor
// installs it and the destructor puts a null back. A test must create it before it triggers the
// Font command and keep it in scope until the last one.
class ScriptedFonts final : public FontDialogs {
  public:
    ScriptedFonts() { InstallFontDialogs(this); }
    ~ScriptedFonts() override { InstallFontDialogs(nullptr); }
    // Notes the font the editor offers, then returns the scripted answer. The answer is not used
    // up, so later calls get the same one until the test sets another.
    std::optional<FontChoice> choose(const FontChoice &initial) override
    {
        asked.push_back(initial);
        return answer;
    }
    // Left empty, it plays a dialog closed with Cancel.
    std::optional<FontChoice> answer;
    std::vector<FontChoice> asked;
};

class NotesTest : public MainWindowTest {
  protected:
    // Closes a window that a test left open, with NoValidate set so that no save question comes
    // up. The close question test also calls it between its cases, so it has to work with no
    // window open and more than once.
    void TearDown() override
    {
        DS().NoValidate = true;
        if (frmNotes *w = frmNotes::NotesWindow()) w->close();
        DS().NoValidate = false;
        QApplication::processEvents();
    }
    static frmNotes *OpenWindow()
    {
        frmNotes::OpenNotes();
        return frmNotes::NotesWindow();
    }
    // Moving the cursor to the end first drops any selection, so the text is appended and replaces
    // nothing. It arrives as key events and therefore counts as an edit by the user.
    static void Type(frmNotes *w, const QString &text)
    {
        w->txtNotes->moveCursor(QTextCursor::End);
        QTest::keyClicks(w->txtNotes, text);
    }
    // The transmission editor run modally; act is done on it once it shows, then it is closed.
    static bool RunTransEditor(QString &text, const std::function<void(frmNotes *)> &act)
    {
        // The zero timer fires once, in the event loop the modal editor runs, so the editor must
        // be visible by then. act is captured by value because the lambda runs later, from that
        // loop.
        QTimer::singleShot(0, [act] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *n = qobject_cast<frmNotes *>(w); n && n->TransMode && n->isVisible()) {
                    act(n);
                    n->close();
                    return;
                }
        });
        return frmNotes::EditTransmission(text);
    }
};
} // namespace

TEST_F(NotesTest, CloseQuestionByModeEditAndAnswer)
{
    struct Case {
        const char *name;
        bool edit;
        std::optional<MsgAnswer> answer; // nothing: no question expected
        bool closes;
        // Whether the typed text reaches the data set; the Modified flag is expected to follow it
        // exactly.
        bool stored;
    };
    const Case cases[] = {
        {"unchanged", false, std::nullopt, true, false},
        {"changed, Yes", true, MsgAnswer::Yes, true, true},
        {"changed, No", true, MsgAnswer::No, true, false},
        {"changed, Cancel", true, MsgAnswer::Cancel, false, false},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh data set, otherwise the Notes and Modified left by the
        // "Yes" case would decide the results of the next ones.
        InitData();
        DS().Notes = QStringLiteral("Sputtered 5 min\r\nAr+ 3 keV");
        svc.clear();
        frmNotes *w = OpenWindow();
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("XPS Kavrel Notes"));
        // Qt ends lines with a bare line feed in its plain text, so this equality also shows that
        // Text() gives back the CR LF pairs of the stored notes.
        EXPECT_EQ(w->Text(), DS().Notes) << c.name;
        if (c.edit) Type(w, QStringLiteral(", 45 deg"));
        // The answer must be waiting before close(), which asks its question during the call.
        if (c.answer) svc.answers.push_back(*c.answer);
        w->close();
        QApplication::processEvents();
        if (c.answer) {
            ASSERT_EQ(svc.messages.size(), 1u) << c.name;
            EXPECT_EQ(svc.messages[0].text, QStringLiteral("Do you want to save changed Notes text?    "));
            EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation);
            EXPECT_EQ(svc.messages[0].buttons, MsgButtons::YesNoCancel);
        } else {
            EXPECT_TRUE(svc.messages.empty()) << c.name;
        }
        EXPECT_EQ(frmNotes::NotesWindow() == nullptr, c.closes) << c.name;
        EXPECT_EQ(Windows::IsOpen(IdNotes), !c.closes) << c.name;
        EXPECT_EQ(DS().Notes == QStringLiteral("Sputtered 5 min\r\nAr+ 3 keV, 45 deg"), c.stored) << c.name;
        EXPECT_EQ(DS().Modified, c.stored) << c.name;
        // After Cancel the window is still open with the typed text; it is closed here so that the
        // next case opens a new one.
        TearDown();
    }
}

TEST_F(NotesTest, LengthLimitStoresExactlyTheMaximum)
{
    auto m = MakeMain();
    frmNotes *w = OpenWindow();
    // Exactly at the limit: the text must be accepted whole and without a message.
    w->txtNotes->setPlainText(QString(NotesMaxLen, QLatin1Char('x')));
    EXPECT_TRUE(w->NotesToData());
    EXPECT_EQ(DS().Notes.size(), NotesMaxLen);
    EXPECT_EQ(DS().NotesLen, NotesMaxLen);
    EXPECT_TRUE(svc.messages.empty());

    // One more: refused with the singular text, and the window stays open after Yes.
    QTest::keyClicks(w->txtNotes, QStringLiteral("y"));
    // Yes answers the save question, message 0. The refusal follows as message 1, which is why two
    // messages are expected.
    svc.answers = {MsgAnswer::Yes};
    w->close();
    QApplication::processEvents();
    ASSERT_EQ(svc.messages.size(), 2u);
    EXPECT_EQ(svc.messages[1].text, QStringLiteral("Notes text is too long.\r\nRemove at least 1 character."));
    EXPECT_EQ(svc.messages[1].icon, MsgIcon::Exclamation);
    EXPECT_EQ(frmNotes::NotesWindow(), w);
    // The refused text has NotesMaxLen + 1 characters; the data set still holds the text accepted
    // before it.
    EXPECT_EQ(DS().Notes.size(), NotesMaxLen);

    // A data file save reports the refusal and writes nothing.
    w->txtNotes->setPlainText(QString(NotesMaxLen + 1500, QLatin1Char('x')));
    MakeData(QStringLiteral("Long notes"));
    int16_t result = -1;
    // Saving takes in the text of the open notes window first, so a text that is too long stops it
    // before the file is created.
    result = Shown(SaveDataFile(Path(QStringLiteral("long.kvd"))));
    EXPECT_EQ(result, SaveNotesRefused);
    // 1500 characters too many give the plural text, with the number grouped as the locale does
    // it, for example "1,500" in an English one.
    EXPECT_EQ(svc.lastText(), QStringLiteral("Notes text is too long.\r\nRemove at least 1") +
                                  QLocale().groupSeparator() + QStringLiteral("500 characters."));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("long.kvd"))));
}

TEST_F(NotesTest, TransmissionEditorHeaderQuestionAndWrap)
{
    // Starts with wrap on, so that both the switch to no wrap in the editor and the return to 1
    // afterwards can be seen.
    WinState().main.NotesWrap = 1;
    const QString file = QStringLiteral("TAB\r\n100 0.5\r\n1400 0.1");
    const QString withHeader = TransHeader + QStringLiteral("\r\n") + file;

    // Unchanged: no question, not saved, the header is put before the text, wrap off while shown.
    QString text = file;
    // Starts as the wrong value: if the editor never showed and the lambda never ran, the check
    // below would fail.
    bool wrappedWhileShown = true;
    QString caption;
    EXPECT_FALSE(RunTransEditor(text, [&](frmNotes *n) {
        wrappedWhileShown = n->txtNotes->lineWrapMode() != QPlainTextEdit::NoWrap;
        caption = n->windowTitle();
    }));
    EXPECT_EQ(text, withHeader);
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_FALSE(wrappedWhileShown);
    EXPECT_EQ(caption, TransHeader);
    EXPECT_EQ(WinState().main.NotesWrap, 1); // given back when the editor closes

    // Changed and saved: the question names the file; the header stays first even when deleted.
    text = file;
    svc.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(RunTransEditor(text, [](frmNotes *n) {
        n->txtNotes->selectAll();
        QTest::keyClicks(n->txtNotes, QStringLiteral("EXP 0.7"));
    }));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("Do you want to save changed Transmission file?    "));
    // The 2 covers the CR LF after the header: header, line break, then only what was typed over
    // the selection.
    EXPECT_EQ(text, withHeader.left(TransHeader.size() + 2) + QStringLiteral("EXP 0.7"));

    // Changed, No: not saved, the caller's text keeps the header only.
    text = file;
    svc.clear();
    svc.answers = {MsgAnswer::No};
    EXPECT_FALSE(RunTransEditor(text, [](frmNotes *n) { QTest::keyClicks(n->txtNotes, QStringLiteral("x")); }));
    EXPECT_EQ(text, withHeader);
    // An open notes window is left alone.
    EXPECT_EQ(frmNotes::NotesWindow(), nullptr);
}

TEST_F(NotesTest, WordWrapKeepsTheTextAndSurvivesARestart)
{
    auto m = MakeMain();
    // Set after MakeMain, which loads the saved settings and would overwrite it.
    WinState().main.NotesWrap = 0;
    DS().Notes = QStringLiteral("A long line of notes that is wider than the window when it is not wrapped at all, "
                                "certainly not at ten points\r\nsecond line");
    frmNotes *w = OpenWindow();
    Type(w, QStringLiteral(" typed"));
    const QString before = w->Text();
    EXPECT_FALSE(w->mnuFormatItem[NotesFormatItem::WordWrap]->isChecked());
    w->mnuFormatItem[NotesFormatItem::WordWrap]->trigger();
    EXPECT_EQ(WinState().main.NotesWrap, 1);
    EXPECT_TRUE(w->mnuFormatItem[NotesFormatItem::WordWrap]->isChecked());
    EXPECT_EQ(w->txtNotes->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Wrapping on screen must put no line breaks into the text.
    EXPECT_EQ(w->Text(), before);
    EXPECT_TRUE(w->Edited()); // the typing is still there to be saved
    DS().NoValidate = true;
    w->close();
    DS().NoValidate = false;
    m.reset(); // the program ends and writes its settings
    // Cleared between the two runs, so the 1 found after the restart can only come from the stored
    // settings.
    WinState().main.NotesWrap = 0;
    m = MakeMain();
    EXPECT_EQ(WinState().main.NotesWrap, 1);
    w = OpenWindow();
    EXPECT_EQ(w->txtNotes->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(NotesTest, EditMenuFollowsSelectionClipboardAndUndo)
{
    DS().Notes = QStringLiteral("C 1s at 284.8 eV");
    frmNotes *w = OpenWindow();
    QApplication::clipboard()->setText(QStringLiteral("O 1s"));
    // The menu is never opened here, so the test refreshes the items itself before each look at
    // them.
    w->UpdateEditMenu();
    auto on = [w](int i) { return w->mnuEditItem[i]->isEnabled(); };
    EXPECT_FALSE(on(NotesEditItem::Undo));
    EXPECT_FALSE(on(NotesEditItem::Cut) || on(NotesEditItem::Copy) || on(NotesEditItem::Delete));
    EXPECT_TRUE(on(NotesEditItem::Paste) && on(NotesEditItem::SelectAll));

    w->mnuEditItem_Click(NotesEditItem::SelectAll);
    w->UpdateEditMenu();
    EXPECT_TRUE(on(NotesEditItem::Cut) && on(NotesEditItem::Copy) && on(NotesEditItem::Delete));
    w->mnuEditItem_Click(NotesEditItem::Delete);
    EXPECT_EQ(w->Text(), QString());
    w->UpdateEditMenu();
    EXPECT_TRUE(on(NotesEditItem::Undo));
    w->mnuEditItem_Click(NotesEditItem::Undo);
    EXPECT_EQ(w->Text(), DS().Notes);
    w->mnuEditItem_Click(NotesEditItem::SelectAll);
    w->mnuEditItem_Click(NotesEditItem::Paste); // replaces the selection
    EXPECT_EQ(w->Text(), QStringLiteral("O 1s"));

    QApplication::clipboard()->clear();
    // Removes the selection.
    w->txtNotes->moveCursor(QTextCursor::End);
    w->UpdateEditMenu();
    EXPECT_FALSE(on(NotesEditItem::Paste));
    EXPECT_TRUE(w->mnuFileItem[NotesFileItem::Print]->isEnabled());
}

TEST_F(NotesTest, FontDialogAppliesAChoiceAndCancelChangesNothing)
{
    ScriptedFonts fonts;
    // The font has to be in the settings before the window opens, since the editor and the
    // dialog's first proposal are both expected to show it.
    WinState().main.NotesFont = QStringLiteral("Courier New");
    WinState().main.NotesSize = 10;
    frmNotes *w = OpenWindow();
    w->mnuFormatItem_Click(NotesFormatItem::Font); // cancelled
    ASSERT_EQ(fonts.asked.size(), 1u);
    EXPECT_EQ(fonts.asked[0].family, QStringLiteral("Courier New"));
    EXPECT_EQ(fonts.asked[0].size, 10);
    EXPECT_EQ(WinState().main.NotesFont, QStringLiteral("Courier New"));
    EXPECT_EQ(w->txtNotes->font().pointSize(), 10);

    fonts.answer = FontChoice{QStringLiteral("DejaVu Sans Mono"), 14, true, false, Qt::darkBlue};
    w->mnuFormatItem_Click(NotesFormatItem::Font);
    EXPECT_EQ(WinState().main.NotesFont, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(WinState().main.NotesSize, 14);
    EXPECT_EQ(w->txtNotes->font().pointSize(), 14);
    EXPECT_TRUE(w->txtNotes->font().bold());
    EXPECT_EQ(w->txtNotes->palette().color(QPalette::Text), QColor(Qt::darkBlue));

    // An empty name and a size of 0 keep what was there.
    fonts.answer = FontChoice{QString(), 0, false, false, Qt::black};
    w->mnuFormatItem_Click(NotesFormatItem::Font);
    EXPECT_EQ(WinState().main.NotesFont, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(WinState().main.NotesSize, 14);
}

TEST_F(NotesTest, ExampleNotesTypedAreKeptBySaveAsAndViewingAsksNothing)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Example"));
    DS().Notes = QStringLiteral("Simulated data");
    // Cleared after the data is filled in, so that a save question could only come from opening
    // the notes.
    DS().Modified = false;
    DS().ExampleOpen = true;
    m->viewItem(ViewItem::Notes)->trigger();
    frmNotes *w = frmNotes::NotesWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(m->AskSaveChanges(), SaveNothing) << "viewing the notes is no change";
    EXPECT_TRUE(svc.messages.empty());

    w->txtNotes->moveCursor(QTextCursor::End);
    // The Return key must end up in the file as CR LF, as the last check shows.
    QTest::keyClick(w->txtNotes, Qt::Key_Return);
    Type(w, QStringLiteral("My own remark"));
    const QString saved = Path(QStringLiteral("mine.kvd"));
    // The file name is scripted before Save As is triggered, because the command asks for it while
    // it runs.
    dialogs.chooseSave(saved);
    m->fileItem(FileItem::SaveAs)->trigger();
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_FALSE(DS().ExampleOpen);
    // Empties the data set, so the notes compared at the end can only have come from the file. The
    // window was never closed by hand: Save As itself had to fetch the typed text.
    InitData();
    EXPECT_EQ(frmNotes::NotesWindow(), nullptr) << "a new data set closes the notes without asking";
    EXPECT_TRUE(svc.messages.empty());
    LoadDataFile(saved);
    EXPECT_EQ(DS().Notes, QStringLiteral("Simulated data\r\nMy own remark"));
}

// A remembered place and size beyond the screen (another monitor, a hand-edited setting) still open the window
// wholly on the screen.
TEST_F(NotesTest, OpensOnTheScreen)
{
    auto m = MakeMain();
    MainState &s = WinState().main;
    // Set after MakeMain, so that loading the settings does not replace them. The size is out of
    // range as well as the place, so moving the window alone would not be enough.
    s.NotesLeft = s.NotesTop = 400000;
    s.NotesW = s.NotesH = 90000;
    frmNotes *w = OpenWindow();
    ASSERT_NE(w, nullptr);
    // frameGeometry includes the title bar and borders, and availableGeometry leaves out areas
    // such as a task bar, so the title bar must be within reach too.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(w->frameGeometry()));
}
