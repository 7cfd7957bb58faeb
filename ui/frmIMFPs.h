#pragma once
// The IMFP & Contamination table of the homogeneous model: per experiment either the material data
// (class, mean atomic weight, density) or one IMFP per element line, and the contamination factor.
#include "ui/GridForm.h"

class frmIMFPs : public GridForm {
    Q_OBJECT
  public:
    frmIMFPs();

    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload(int mode) override;
    void Form_Unload() override;
    void Form_Resize() override;
    // Built anew every time: the line names in its header follow the Elements window. In place where its rows
    // and columns stand, so that only the cells that changed are painted again.
    void RefreshFromData(bool) override { LoadTable(true, true); }
    void StoreGrid() override;

    void LoadTable(bool rebuild = false, bool inPlace = false);
    void SetupIMFPCols(bool inPlace = false);
    void SetEditRange();
    bool materialMode() const { return material_; }
    // The grid's columns are those of the current method, element count and label columns.
    bool LayoutCurrent() const;

  protected:
    ENTRY_GRID_HANDLERS

  private:
    bool material_ = false; // the layout of the method in use at the last build
};

void LoadIMFPTable();
void ReadIMFPTable();
// True when the homogeneous IMFP method works from material data (Seah-Dench, Jablonski, Gries).
bool MaterialIMFPMethod();
