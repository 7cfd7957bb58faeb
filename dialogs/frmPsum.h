#pragma once
// The parameter summary: a small child window docked in the top right corner of the main window's client
// area that lists the model and the correction methods in force, with a button to the Parameters dialog.
#include <QWidget>
#include <array>

class QLabel;
class QFrame;
class QPushButton;
class mdiMain;

class frmPsum : public QWidget {
    Q_OBJECT
  public:
    explicit frmPsum(QWidget *parent = nullptr);
    ~frmPsum() override;
    // Loads into its frame: the open flag, the frame height, the text, docked at the top right.
    void Form_Load();
    // Rebuilds both columns from the parameters in force and resizes the window; it does not move it.
    void ShowParam();

    QLabel *lblPrompt = nullptr;
    QLabel *lblText = nullptr;
    std::array<QFrame *, 2> linPM{};
    QPushButton *cmdParams = nullptr;

  protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    int FrameH = 0; // pixels the frame adds to the client height, measured once at load
};

// Shows the summary (its load builds and docks it) or unloads it; true when open afterwards.
bool ShowPsumWindow(bool open);
// The open summary window, nullptr when none.
frmPsum *PsumWindow();
