#pragma once
// The intensity simulation: thicknesses typed per layer (and the coverage) for one experiment give the
// modelled line intensities, written as a measured row of the Intensity table with the thicknesses used. A
// check box switches the main window to the homogeneous view of the same data and back.
#include "dialogs/ToolWindow.h"
#include <array>
#include <vector>

class Grid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSimul : public ToolDialog {
    Q_OBJECT
  public:
    explicit frmSimul(QWidget *parent = nullptr);
    ~frmSimul() override;
    void Form_Load();
    // The experiment list: every experiment and the next free one.
    void Form_Activate();
    void cboExper_Click();
    void cmdCalc_Click(int index);
    void txtNoise_LostFocus();
    // Switches the homogeneous view on or off in place.
    void chkShowHomo_Toggle();
    bool HomogeneousView() const { return SavedModelType != -1; }

    QLineEdit *txtSimModel = nullptr, *txtState = nullptr, *txtName = nullptr, *txtNoise = nullptr;
    QComboBox *cboExper = nullptr;
    QCheckBox *chkShowHomo = nullptr;
    Grid *grdEntry = nullptr;
    std::array<QPushButton *, 2> cmdCalc{};

  protected:
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;
    void EscapeKey() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void EndHomogeneousView();
    void GridKey(int keyCode);
    int16_t SavedAngleDep = 0;
    int16_t SavedModelType = -1;
    bool loadCheckPassed = false;
    bool chartWasOpen = false;
    std::vector<int> hiddenWindows;
    bool unloaded = false;
};

// Tools/Simulation...: asks before overwriting intensities, then shows the window modally.
bool ShowSimulation();
