#pragma once
// The Layer Calculation window: a modal workbench for one experiment (or a whole angle-dependent set) in which
// layer thicknesses are typed as trials, compared as intensity ratios with the measurement over the last three
// trials, and refined by the Autofit. OK stores the current trial as the experiment's result.
#include "engine/LayerCalc.h"
#include <QDialog>
#include <array>
#include <cstdint>

class Grid;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

class frmCalculation : public QDialog {
    Q_OBJECT
  public:
    explicit frmCalculation(QWidget *parent = nullptr);
    ~frmCalculation() override;

    Grid *grdEntry = nullptr;
    QLabel *lblCalc = nullptr;
    QComboBox *cboExper = nullptr;
    std::array<QPushButton *, 3> cmdCalc{}; // 0 OK, 1 Cancel, 2 Autofit
    QProgressBar *pgbIter = nullptr;

    // Table rows and columns of this data set.
    int EntryCol = 2, NameCol = 1;
    int FirstEntryRow = 0, LastEntryRow = 0, FirstElemRow = 1, LastElemRow = 0;
    int FirstRow = 0, LastRow = 0;

    void cmdCalc_Click(int index);
    void cboExper_Click();

  protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;
    void reject() override;

  private:
    void BuildGrid();
    void PlaceControls();
    void FocusEntry();
    void Refill();
    bool IsEntryCell(int r, int c) const;
    int LayerOfRow(int r) const { return r - FirstEntryRow + 1; }
    void StoreAndPushUndo();
    void TrialKey();
    // The entry cell to correct becomes current, its text selected so that typing replaces it.
    void SelectEntry(int row);
    void Deselect();
    void Autofit();
    void SetRunning(bool running);
    void Unload();

    void grid_EnterCell();
    void grid_LeaveCell();
    void grid_KeyDown(int &keyCode, int shift);
    void grid_KeyPress(int &keyAscii);
    void grid_Click();
    void grid_DblClick();
    void grid_MouseMove();

    int MouseCol = -1, MouseRow = -1;
    bool EntryOn = false;
    bool Refocus = false;
    int CurLayer = 0;
    bool OldModified = false;
    // The base line and the omit marks as the window found them: only a real change of them is announced.
    int16_t OldBaseElem = 0;
    Vec<int16_t, MaxElem> OldFitOmit;
    LayerCalcState calc_; // the workbench's state, from opening to closing
    bool unloaded_ = false;
    bool activated_ = false;
    int selectedRow_ = 0; // the entry cell whose text is selected; 0 none
};
