#pragma once
// The applied-corrections viewer: a read-only grid of the correction values the last calculation applied,
// opened modally from the Parameters dialog's Show... buttons; the selected cells can be copied.
#include "dialogs/ToolWindow.h"

class Grid;
class QMenu;

// The kind the viewer shows next (CorrectionKind, engine/ApplCorr.h); 0 after it closes.
int &ApplCorrKind();

class frmApplCorr : public ToolDialog {
    Q_OBJECT
  public:
    explicit frmApplCorr(QWidget *parent = nullptr);
    ~frmApplCorr() override;
    void Form_Load();
    // Puts the selected cells on the clipboard: Tab between cells, CR LF between rows.
    void mnuCopyItem_Click();

    Grid *grdEntry = nullptr;
    QMenu *mnuCopy = nullptr;

  protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void done(int r) override;

  private:
    void grdEntry_MouseDown(int button);
    bool unloaded_ = false;
};

// Shows the viewer for a kind 1..5 modally (the Parameters dialog's Show... buttons).
void ShowApplCorr(int kind);
