#pragma once
// The notes editor: a plain text window of its own, in two modes. Notes mode edits the data set's notes
// (modeless, one window, opened from View / Notes and by example layouts); transmission mode edits the text of
// a transmission-function file for the Parameters dialog (a separate modal instance each time).
#include <QWidget>
#include <array>

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class mdiMain;

// Names of the notes window's menu items, as ui/MenuItems.h names the main window's: each menu's enumeration
// indexes its action array. Gaps in the numbers are separators.
namespace NotesFileItem {
enum Index : int { Print = 0, Exit = 2, Count = 3 };
}
namespace NotesEditItem {
enum Index : int { Undo = 0, Cut = 2, Copy = 3, Paste = 4, Delete = 5, SelectAll = 7, Count = 8 };
}
namespace NotesFormatItem {
enum Index : int { WordWrap = 0, Font = 1, Count = 2 };
}

// Longest notes text the data set takes.
inline constexpr int NotesMaxLen = 32767;
// Caption in transmission mode and the header line of a transmission file.
extern const QString TransHeader;

class frmNotes final : public QWidget {
    Q_OBJECT
  public:
    explicit frmNotes(bool transMode, QWidget *parent = nullptr);
    ~frmNotes() override;

    // The transmission editor: shows text modally (with the header line put before it when missing) and
    // returns true when the user saved a changed text, which is then in text.
    static bool EditTransmission(QString &text);
    // Opens the notes window, or brings the open one forward.
    static bool OpenNotes();
    static frmNotes *NotesWindow(); // the open notes-mode window, nullptr when none
    static bool NotesChanged();     // the open notes window's text differs from Notes
    // Before a data file is written: the open notes window's text goes into the data set; false when it was
    // refused. An example's notes count only when they were edited, so that an exchange example's text is not
    // taken for the user's.
    static bool StoreForSave();
    // A new data set: the notes window goes without asking or storing (the save question came before).
    static void CloseForNewData();

    // Hands the text to the data set; false (with the message) when it is too long.
    bool NotesToData();
    // Notes mode: a text changed in the window becomes the data set's notes (a change to be saved), so that
    // whatever reads the notes meanwhile, such as a report, has what the user typed.
    void StoreNotes();
    void ApplyNotesFont();
    // The text shown, line ends as CR LF.
    QString Text() const;
    void SetText(const QString &text);
    // Edited since the window opened.
    bool Edited() const;
    bool Saved() const { return saved; }

    void mnuFileItem_Click(int index);
    void mnuEditItem_Click(int index);
    void mnuFormatItem_Click(int index);
    void mnuHelp_Click();
    void UpdateEditMenu(); // what opening the Edit menu does

    const bool TransMode;
    QPlainTextEdit *txtNotes = nullptr;
    QMenuBar *menuBar = nullptr;
    QMenu *mnuEdit = nullptr;
    std::array<QAction *, NotesFileItem::Count> mnuFileItem{};
    std::array<QAction *, NotesEditItem::Count> mnuEditItem{};
    std::array<QAction *, NotesFormatItem::Count> mnuFormatItem{};
    QAction *mnuHelp = nullptr;

  signals:
    void closed();

  protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    bool QueryUnload();
    void Unload();
    void ShowWrap();
    int16_t savedWrap = 0;
    bool saved = false;
    bool unloaded = false;
};
