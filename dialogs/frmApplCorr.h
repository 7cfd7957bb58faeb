#pragma once
// The applied-corrections viewer: a read-only grid of the correction values the last calculation applied,
// opened modally from the Parameters dialog's Show... buttons; the selected cells can be copied.
#include "dialogs/ToolWindow.h"

class Grid;
class QMenu;

class frmApplCorr : public ToolDialog {
    Q_OBJECT
  public:
    // kind: the correction table to show (CorrectionKind, engine/ApplCorr.h).
    explicit frmApplCorr(int kind, QWidget *parent = nullptr);
    ~frmApplCorr() override;
    void Form_Load();
    // Puts the selected cells on the clipboard: Tab between cells, CR LF between rows.
    void mnuCopyItem_Click();

    Grid *grdEntry = nullptr;
    QMenu *mnuCopy = nullptr;
    // The kind shown; 0 (none) once the viewer has closed. Shown without one, the viewer closes at once.
    int ApplCorrKind = 0;

  protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void done(int r) override;

  private:
    void grdEntry_MouseDown(int button);
    bool unloaded_ = false;
};

// Shows the viewer for a kind 1..5 modally (the Parameters dialog's Show... buttons); any other kind beeps and
// closes it at once.
void ShowApplCorr(int kind);
