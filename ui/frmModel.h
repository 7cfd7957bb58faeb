#pragma once
// The Model window: the layers and the bulk of a structure model as columns, their name, kind, thickness
// link, molecular weight, density, stoichiometry and IMFPs as rows, and the lines omitted from the fit.
// Closing it runs the model checks, whose message may keep it open.
#include "ui/GridForm.h"

class frmModel : public GridForm {
    Q_OBJECT
  public:
    frmModel();

    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload(int mode) override;
    void Form_Unload() override;
    void Form_Resize() override;
    void RefreshFromData(bool rebuild) override { LoadTable(rebuild); }
    void StoreGrid() override;

    void LoadTable(bool reformat = false);
    void FormatTable();
    void MarkIMFP();

  protected:
    ENTRY_GRID_HANDLERS
    void txtEdit_KeyPress(int &keyAscii) override;

  private:
    void SetEntryRange();
    // The next text of a Link cell of layer L (1..5).
    static QString NextLink(const QString &text, int L);
};

// Grid column of layer j (0 the bulk).
int ModelCol(int j);
// Model tables into the open Model window's grid and back; nothing when the window is closed.
void LoadModelTable();
void ReadModelTable();
// One layer's column (0 the bulk) of the open Model window from the model tables, the other columns as they are.
void LoadModelLayer(int j);
