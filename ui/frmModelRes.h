#pragma once
// The Layer Thickness window: the results of a structure model, one row per experiment with its label
// columns, the thickness of every layer and, for island models, the coverage; for the Oxide-Layer model the
// oxide thickness. A double click on an experiment row opens the Layer Calculation for it.
#include "data/Changes.h"
#include "ui/GridForm.h"

class frmModelRes : public GridForm {
    Q_OBJECT
  public:
    frmModelRes();

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void Form_Resize() override;
    void RefreshFromData(bool rebuild) override;
    // The grid holds no typing: only an undo step or an Edit command that changed it reads it back, never
    // the storing of the active window.
    void StoreGrid() override;
    StoredNumber NumberCell(int row, int col) const override;

    void LoadTable(bool rebuild = false, bool inPlace = false);
    // In place where the grid's rows and columns stand as the layout gives them (SetupLabelCols).
    void SetupModelRes(bool inPlace = false);
    // True when the selection is one whole experiment row (a click on its row header); x its experiment.
    bool WholeRowSelected(int &x) const;

    // The last change the table was filled after with its messages shown; an activation refills only when a later
    // change touched what it shows, so that the Oxide-Layer check messages come once per change, and come.
    bool filled = false;
    uint64_t filledAt = 0;
    // The layers without a name last told as not defined, as the message listed them.
    QString toldUndefined;

  protected:
    void grid_Click() override;
    void grid_DblClick() override;
    void grid_MouseDown(int button, int shift, int x, int y) override;

  private:
    void RedrawChart();
};

// Fills the open window's grid from the data set, and reads it back into ThickRes/CoverRes.
void LoadModelResTable();
void ReadModelResTable();
// What the Layer Thickness table shows: every change that can move a result.
constexpr Changes ModelResKinds = ChAffectsResults;
// Opens the Layer Calculation window modally for SelExp; the program's window unless a test replaces it.
extern void (*OpenLayerCalculation)();
