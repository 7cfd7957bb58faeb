#pragma once
// The Print dialog: the report sections to print onto the open print job, Eject Page to end the job, and the
// way to the Print Options dialog. File/Print shows it modally.
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class frmPrinting final : public QDialog {
    Q_OBJECT
  public:
    explicit frmPrinting(QWidget *parent = nullptr);
    ~frmPrinting() override;

    // 0 Print, 1 Eject Page, 2 Cancel, 3 Options...
    void cmdPrint_Click(int index);

    QGroupBox *fraPrint = nullptr;
    std::array<QLabel *, 2> lblPrint{};
    std::array<QCheckBox *, 15> chkPrintWhat{};
    std::array<QPushButton *, 4> cmdPrint{};

  protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

  private:
    void StorePosition();
    void RestorePosition();
    bool placed_ = false;
};

// The Print button's report: the sections switched on in PrintWhat, in their fixed order, appended to the
// open job (opened first when none is). The result type in force before is in force afterwards, with its
// results recomputed.
void PrintSelected();
// The section of the window whose Print Current was chosen; false when the window has nothing to print.
bool CanPrintCurrent(int id);
void PrintCurrentWindow(int id);
// File / Print Current on window id: a table window's section joins the report; the chart and the model
// drawing print documents of their own. CanPrintWindow is false for a window without anything to print.
bool CanPrintWindow(int id);
void PrintWindow(int id);

// File/Print: the dialog, modally.
void ShowPrintDialog();
// The Print Options dialog, modally.
void ShowPrintOptions(QWidget *parent);
