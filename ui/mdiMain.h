#pragma once
// The main window: the multiple-document frame with its menus, status bar, File commands, drag and drop of
// data files and the "Ini" settings. Menu actions are made once; other windows reach them through the
// accessors below and run the commands through the public *_Click methods.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/MenuItems.h"
#include "ui/WindowState.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class StatusPanels;

// What the other windows ask of the main window; each does nothing (or answers false) while there is none.
namespace MainWindow {
// Ticks or clears a View item (ViewItem) as its window loads or unloads, and refreshes the menus after.
void CheckViewItem(int item, bool on);
// Tools / Data Wizard carries its tick.
bool WizardChecked();
// The grid pop-up at the mouse.
void ShowGridPopup();
// Status panel 3 during a cell edit.
void ShowEditPanel(bool editing);
// Status panels 1 and 2 show the data set's title and file name as they are now.
void ShowTitle();
void ShowFileName();
} // namespace MainWindow

// Answers of AskSaveChanges.
enum SaveAnswer : int16_t { SaveNothing = 0, SaveCancel = 1, SaveNo = 2, SaveYes = 3 };

class mdiMain : public QMainWindow {
    Q_OBJECT
  public:
    // args: the program's arguments after its name; the first is a data file to open.
    explicit mdiMain(const QStringList &args = {}, QWidget *parent = nullptr);
    ~mdiMain() override;
    static mdiMain *Main(); // the one main window, nullptr before and after it lives
    // The state only the windows use (WinState() reaches it from everywhere).
    WindowState &state() { return ownState; }

    // Runs the load sequence (settings, InitData, command-line file or workspace). Called once, before show.
    // wizardAfterPaint: on a plain start (no file, no workspace) the wizard that starts with the program is built
    // once the main window has painted, so that the main window shows first (the program's start-up).
    void Load(bool wizardAfterPaint = false);

    // ---- Menus: one action per item, nullptr for separators; indexed by the names of ui/MenuItems.h.
    QAction *fileItem(int i) const { return mnuFileItem.at(i); }
    QAction *editItem(int i) const { return mnuEditItem.at(i); }
    QAction *copytoItem(int i) const { return mnuCopyto.at(i); }
    QAction *popupItem(int i) const { return mnuPopupItem.at(i); }
    QAction *viewItem(int i) const { return mnuViewItem.at(i); }
    QAction *toolsItem(int i) const { return mnuToolsItem.at(i); }
    QAction *toolsModelItem(int i) const { return mnuToolsModel.at(i); }
    QAction *windowItem(int i) const { return mnuWindowItem.at(i); }
    QAction *helpItem(int i) const { return mnuHelpItem.at(i); }
    QAction *resultItem(int i) const { return mnuResultItem.at(i); }
    QAction *modResItem(int i) const { return mnuModResItem.at(i); }
    QMenu *menu(const QString &name) const; // "File", "Edit", "View", "Tools", "Model", "Window", "Help",
                                            // "PopUp", "PopUpResult", "PopUpModRes"
    QMdiArea *mdiArea() const { return area; }
    // Enables and checks every item from the state of the data set and the open windows.
    void UpdateMenus();

    // ---- Commands
    void mnuFileItem_Click(int index);
    void mnuEditItem_Click(int index);
    void mnuCopyto_Click(int index);
    void mnuPopUp_Click(); // the grid pop-up opens: its enabling
    void mnuPopupItem_Click(int index);
    void mnuViewItem_Click(int index);
    void mnuToolsItem_Click(int index);
    void mnuToolsModel_Click(int index); // Tools / Model, on the active model window
    void mnuWindowItem_Click(int index);
    void mnuHelpItem_Click(int index);
    int16_t AskSaveChanges();
    void ResetFocus();
    // Opens a data file as a drop does (used by the drop event).
    void OpenDroppedFile(const QString &path);

    // ---- Status bar
    StatusPanels *statusPanels() const { return status; }

    // ---- Windows
    int ActiveWindowId() const; // id of the active child window, -1 when none
    void UnloadChildren();
    // Registers a top-level window (wizard, notes) that hides with the minimized main window.
    void AddFloatingWindow(QWidget *w);

    // Form state
    bool MainDialogOpen = false;
    bool MainSaveCancelled = false;
    bool MainSaveOK = false; // the last Save or Save As wrote the file
    QString MainFileTitle;

    // Twips of the screen: 1440 per logical inch.
    static double TwipsPerPixelX();
    static double TwipsPerPixelY();

  protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void BuildMenus();
    void ConnectMenus();
    void ReadIni();
    void WriteIni();
    void ShowLoadedData();
    int16_t LoadedWizStep() const;
    void OpenCommandLineFile();
    bool DropBlocked() const;
    bool Closing();
    void MoveToTopLeft(int id);
    void TileWindows(bool horizontal);
    void ViewCommand(int index, bool on); // a View item asks for its window open (on) or closed
    void CascadeWindows();
    void FillWindowList();

    // File commands
    void FileNew();
    void FileOpen(bool example);
    void FileSave();
    void FileSaveAs();
    // Save As: asks about the file really written when it is not the name the dialog confirmed.
    bool ConfirmSaveTarget(const QString &typed, const QString &path);
    void FileSaveWorkspace(bool on);
    void ApplyExampleLayout(const QString &path); // the example file, which an exchange file's reading forgets
    QString StartFolder() const;
    static QString SamplesFolder();

    QStringList args;
    QMdiArea *area = nullptr;
    std::vector<QMenu *> menus;
    std::array<QAction *, FileItem::Count> mnuFileItem{};
    std::array<QAction *, EditItem::Count> mnuEditItem{};
    std::array<QAction *, CopytoItem::Count> mnuCopyto{};
    std::array<QAction *, PopupItem::Count> mnuPopupItem{};
    std::array<QAction *, ViewItem::Count> mnuViewItem{};
    std::array<QAction *, ToolsItem::Count> mnuToolsItem{};
    std::array<QAction *, ToolsModelItem::Count> mnuToolsModel{};
    std::array<QAction *, WindowItem::Count> mnuWindowItem{};
    std::array<QAction *, HelpItem::Count> mnuHelpItem{};
    std::array<QAction *, ResultItem::Count> mnuResultItem{};
    std::array<QAction *, ResultItem::Count> mnuModResItem{};
    QMenu *mnuWindow = nullptr;
    std::vector<QAction *> windowListActions;
    std::vector<QPointer<QWidget>> floating;
    std::vector<QPointer<QWidget>> hiddenWithMain; // floating windows hidden while the main window is minimized

    WindowState ownState;
    StatusPanels *status = nullptr;
    bool closed = false;
    bool measured = false;
    // The wizard of a plain start is built after the main window's first paint: 1 waiting for it, 2 queued.
    int wizardPending = 0;
};
