#pragma once
// The Split Intensity window: moves measured intensity of one experiment between two element lines in steps,
// and with a reference experiment shows the Q sum of the result differences and whether the last move made
// it smaller or larger. Reset puts back the two intensities of the current choice.
#include "dialogs/ToolWindow.h"
#include <QPalette>
#include <array>

class PictureBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class Surface;
class UpDown;

// A filled triangle drawn as parallel lines, one pixel apart, each two pixels shorter (x, y, size in twips):
// dir 0 points up and 1 down with the base on y, 2 points left and 3 right with the base on x.
void DrawSplitArrow(Surface &s, double x, double y, double size, int dir);

class frmSplit : public ToolDialog {
    Q_OBJECT
  public:
    explicit frmSplit(QWidget *parent = nullptr);
    ~frmSplit() override;
    void Form_Load();

    void cboExper_Click();
    void cboElem_Click(int i);
    void cboRef_Click();
    void cmdPush_Click(int i);
    void cmdUndo_Click();
    void updStep_DownClick();
    void updStep_UpClick();
    void txtStep_Change();
    void txtStep_LostFocus();
    // Double click on the step field or its label.
    void RestoreDefaultStep();
    // Double click on the Elements label.
    void ToggleRestrictions();
    void CheckRef();

    // Controls, named as the window shows them: labels 0 Experiment, 1 Elements, 2 Step size, 3 Intensity,
    // 4 Q sum, 5 Reference; intensities 0 first line, 1 second line, 2 moved total; buttons 0 one step
    // right, 1 ten steps right, 2 one step left, 3 ten steps left.
    std::array<QLabel *, 6> lblSplit{};
    QComboBox *cboExper = nullptr, *cboRef = nullptr;
    std::array<QComboBox *, 2> cboElem{};
    QLineEdit *txtStep = nullptr, *txtQsum = nullptr;
    std::array<QLineEdit *, 3> txtInt{};
    std::array<QFrame *, 2> shpFree{};
    UpDown *updStep = nullptr;
    QPushButton *cmdUndo = nullptr;
    std::array<QPushButton *, 4> cmdPush{};
    PictureBox *picture = nullptr;

    // Window state, readable by tests.
    bool Free = false;
    std::array<float, 3> Orig{};
    float Moved = 0;
    bool UndoSaved = false;
    int RefExp = 0;
    float Qsum = 0;
    float PrevQsum = 0;
    float StepDefault = 0;
    // Arrows on the picture now: the transfer arrow follows Moved; the trend arrow's direction, -1 none.
    int QArrowDir = -1;
    // Label blinking now (its text hidden), nullptr none.
    QLabel *Blinking() const { return blinking_; }

  protected:
    void done(int r) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void ShowSplit();
    void SaveSplitOriginal();
    void Blink(QLabel *label, int ms);
    void EndBlink();
    void Redraw();
    void ComputeArrowPositions();
    void ShowQSum(bool moved);

    double TransferArrowY = 0, TransferArrowLeftX = 0, TransferArrowRightX = 0, QArrowX = 0, QArrowY = 0;
    QLabel *blinking_ = nullptr;
    QPalette savedPalette_;
    int pushedUndo_ = 0; // the stack position of this series' undo step
    bool loading_ = false;
    bool unloaded_ = false;
    class QTimer *blinkTimer_ = nullptr;
};

// Tools/Split Intensity...: shows the window modally.
bool ShowSplitIntensity();
