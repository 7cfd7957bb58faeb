#pragma once
// The Data Wizard window: a small top-level tool window beside the main window that shows the step machine's
// page (title, hint, alert icon, Back and Next), the start choices of a new data set, and the two switches
// "Always on top" and "Start wizard automatically". It docks at the top right corner of the main window's
// client area and follows the main window when that is minimized and restored.
#include "dialogs/WizardSteps.h"
#include "platform/Surface.h"
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

class frmWizard final : public QWidget {
    Q_OBJECT
  public:
    explicit frmWizard(QWidget *parent = nullptr);
    ~frmWizard() override;

    // Sets the window up as a new wizard: the switches, the start frame or the introduction's hint, docked.
    void Form_Load();
    // Moves the window to the top right corner of the main window's client area and keeps it above; only
    // while "Always on top" is checked.
    void DockWizard();
    // Into the stay-on-top layer or out of it, without moving, resizing or activating; the window is shown,
    // and raised above the others when raiseIt.
    void SetTopmost(bool on, bool raiseIt = true);
    // "Always on top": after the main window read a file it puts the wizard above again.
    bool OnTop() const;
    // The alert icon at its place on the window's own surface (erased by the next page).
    void AlertIcon(WizIcon icon);
    // Shows the machine's page: labels ("&&" as "&"), start frame, buttons, icon and focus.
    void ShowPage();
    ScreenSurface &surface() { return surface_; }
    bool Topmost() const;
    bool Unloaded() const { return unloaded; }
    // Out of the layer above while a modal window that found no room beside it is open.
    bool MakingRoom() const { return !roomFor_.isNull(); }

    WizardMachine machine;

    QLabel *imgWiz = nullptr;
    QLabel *lblWizStep = nullptr;
    QLabel *lblWizHint = nullptr;
    QFrame *fraStart = nullptr;
    QLabel *lblStart = nullptr;
    QRadioButton *optStartComp = nullptr;
    QRadioButton *optStartLayer = nullptr;
    QRadioButton *optStartOpen = nullptr;
    QCheckBox *chkAutoWiz = nullptr;
    QCheckBox *chkOnTop = nullptr;
    QPushButton *cmdWizBack = nullptr;
    QPushButton *cmdWizNext = nullptr;
    std::array<QFrame *, 6> linWiz{};

    // Where the alert icon goes, pixels of the client area.
    static constexpr int IconX = 124, IconY = 11;
    static constexpr int HelpContext = 3500;
    bool waitingForMain = false; // loaded before the main window was shown: it appears with it

  protected:
    bool event(QEvent *e) override;
    // Watches the program's modal windows as they open (see KeepClear).
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

  private:
    void Unload();
    // A modal window never opens under the wizard while it stays above the others: it goes beside or below it,
    // and where the screen has room for neither, the wizard leaves the layer above until that window closes.
    void KeepClear(QWidget *modal);
    void Button(bool next);
    ScreenSurface surface_;
    bool unloaded = false;
    QPointer<QWidget> opening_; // a modal window shown and not yet activated: it may still place itself
    QPointer<QWidget> roomFor_; // the modal window the wizard left the layer above for
};

// The loaded wizard, nullptr when none.
frmWizard *WizardWindow();
// Loads the wizard (or brings the loaded one forward); true when loaded afterwards. While the main window has
// not been shown yet, the wizard waits and appears docked with it.
bool OpenWizard();
// The main window's entry: loads the wizard when needed and runs `step` (File/New: 0 with the checks; after a
// file read: the step of the data read, checks skipped).
void WizardCode(int16_t step, bool skipChecks);
// After a file read: the wizard goes above the other windows again when "Always on top" is checked.
void WizardOnTopAgain();
