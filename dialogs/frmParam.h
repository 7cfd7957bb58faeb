#pragma once
// The Parameters dialog: every calculation parameter of the data set on eight tabs. Its handlers keep the
// controls consistent while the user edits; OK, Apply and Print store them through a pending copy of the data
// set (engine/ParamStore) and then swap and refresh the windows; Cancel closes it.
#include "engine/ParamStore.h"
#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;

class frmParam : public QDialog {
    Q_OBJECT
  public:
    explicit frmParam(QWidget *parent = nullptr);
    ~frmParam() override;
    // The loading sequence: lists filled, controls set from the data set in order, centred on the main window.
    void Form_Load();
    // 0 OK, 1 Cancel, 2 Print, 3 Apply.
    void cmdParam_Click(int index);
    void cmdTran_Click(int index);
    void cmdShow_Click(int index);

    // The controls as they are read back by the store path.
    ParamInput ReadInput() const;
    const ParamFormVars &formVars() const { return fv; }
    // The facet shares of the polyhedron model as being edited: those the polyhedron editor's OK gave since
    // the dialog loaded, else the stored ones (class k at k - 1).
    std::array<float, 9> PolyFactorInEdit() const;
    // The polyhedron editor's OK: the shares wait here until OK, Apply or Print stores the dialog; Cancel
    // drops them.
    void SetPolyFactorInEdit(const std::array<float, 9> &fractions);

    QTabWidget *sstParam = nullptr;
    std::array<QPushButton *, 4> cmdParam{};
    // Cross section
    std::array<QLabel *, 4> lblCross{};
    QComboBox *cboDataSet = nullptr, *cboLibSplit = nullptr, *cboLibScale = nullptr;
    QLineEdit *txtLib = nullptr;
    std::array<QPushButton *, 6> cmdShow{}; // 1..5
    // IMFP
    std::array<QLabel *, 9> lblIMFP{};
    QComboBox *cboIMFP = nullptr, *cboMatClass = nullptr;
    std::array<QLineEdit *, 3> txtIMFP{};
    std::array<QCheckBox *, 2> chkIMFP{};
    // Angular
    std::array<QLabel *, 3> lblAng{};
    QComboBox *cboAng = nullptr;
    QLineEdit *txtAng = nullptr;
    // Transmission
    std::array<QLabel *, 4> lblTran{};
    QComboBox *cboTran = nullptr;
    std::array<QLineEdit *, 3> txtTran{};
    std::array<QPushButton *, 3> cmdTran{};
    // Contamination
    std::array<QLabel *, 3> lblCont{};
    QComboBox *cboCont = nullptr;
    QLineEdit *txtCont = nullptr;
    QCheckBox *chkCont = nullptr;
    // Model
    std::array<QLabel *, 13> lblModel{};
    QComboBox *cboModelType = nullptr, *cboMultiline = nullptr, *cboMultiLay = nullptr;
    QCheckBox *chkIslands = nullptr, *chkSingleRow = nullptr, *chkModTubeLayer = nullptr, *chkAutoCover = nullptr,
              *chkARXPS = nullptr;
    QLineEdit *txtModel = nullptr, *txtTube = nullptr;
    QPushButton *cmdPHedit = nullptr;
    // Labels
    std::array<QRadioButton *, 8> optLabel{};
    std::array<QCheckBox *, 8> chkLabels{};
    QComboBox *cboUnitTime = nullptr, *cboUnitTilt = nullptr, *cboUnitTemp = nullptr;
    std::array<QLineEdit *, 2> txtLabels{};
    QFrame *fraDepth = nullptr;
    QCheckBox *chkDepth = nullptr;
    std::array<QLabel *, 2> lblDepth{};
    QLineEdit *txtDepth = nullptr;
    // General
    std::array<QLabel *, 4> lblParam{};
    QLineEdit *txtTitle = nullptr, *txtExEn = nullptr;
    QComboBox *cboExcit = nullptr, *cboMeasure = nullptr;
    QCheckBox *chkRecalc = nullptr, *chkLib = nullptr, *chkPsum = nullptr;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

  private:
    // The dialog's tabs, one builder each, and the command row below them.
    void BuildTabs();
    void BuildCrossSectionTab();
    void BuildIMFPTab();
    void BuildAngularTab();
    void BuildTransmissionTab();
    void BuildContaminationTab();
    void BuildModelTab();
    void BuildLabelsTab();
    void BuildGeneralTab();
    void BuildCommandRow(QVBoxLayout *top);
    void Connect();
    void FillLists();
    void SetEnabledStates();

    // Handlers of the controls.
    void cboModelType_Click();
    void cboIMFP_Click();
    void chkIMFP_Click();
    void cboDataSet_Click();
    void cboExcit_Click();
    void txtExEn_LostFocus();
    void cboTran_Click();
    void cboAng_Click();
    void chkIslands_Click();
    void chkModTubeLayer_Click();
    void chkLabels_Click(int index);
    void optLabel_Click(int index);
    void cboMeasure_Click();
    void cboUnitTime_Click();
    void SetLayerOptions();
    void SetContOptions();
    void ShowTransFileType(int16_t fileType, int16_t order);
    void ShowLengthValues();
    void TransTypeRefresh(bool openFailed);
    void EditTransFile();
    // Enables a button that the handlers want enabled only when the window it opens exists.
    void SetButton(QPushButton *button, bool wanted);
    bool ButtonAvailable(const QPushButton *button) const;
    void SuccessPath(int index);
    void CloseDialog();

    ParamFormVars fv;
    bool closing = false;
};

// Shows the Parameters dialog modally over the main window and returns when it is closed.
void ShowParamDialog();
// The open dialog, nullptr when none.
frmParam *ParamDialog();
