#pragma once
// The transmission plot: the analyser transmission that the open Parameters dialog describes, before it is
// stored, at up to 40 kinetic energies below the excitation energy.
#include "dialogs/ToolWindow.h"

class ChartControl;

// What the plot reads of the Parameters dialog: the energy, type, exponent and file texts as typed.
struct TransPlotInput {
    QString energy;
    int type = 0;
    QString exponent;
    QString file;
};

class frmTrans : public ToolDialog {
    Q_OBJECT
  public:
    explicit frmTrans(QWidget *parent = nullptr);
    ~frmTrans() override;
    void Form_Load(const TransPlotInput &in);

    ChartControl *graTrans = nullptr;

  protected:
    void resizeEvent(QResizeEvent *e) override;
};

// Shows the plot of the Parameters dialog's entries modally (its "Chart..." button).
void ShowTransPlot();
