#pragma once
// The IMFP & Contamination window of the structure models: the material data that the layer IMFP methods
// need (class, molecular weight, density, band gap, valence electrons), one column per layer and the bulk.
#include "ui/GridForm.h"

class frmModIMFPs : public GridForm {
    Q_OBJECT
  public:
    frmModIMFPs();

    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload(int mode) override;
    void Form_Unload() override;
    void Form_Resize() override;
    void RefreshFromData(bool) override;
    void StoreGrid() override;
    StoredNumber NumberCell(int row, int col) const override;

  protected:
    ENTRY_GRID_HANDLERS

  private:
    // An empty density of a layer just made of class Element gets the library density of its one element.
    void FillElementDensity(int j);
};

// Grid column of layer j (0 the bulk).
int ModIMFPCol(int j);
// Layer material data into the open window's grid and back; nothing when the window is closed.
void LoadModIMFPTable();
void ReadModIMFPTable();
