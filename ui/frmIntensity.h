#pragma once
// The Intensity table: one row per experiment, the shown label columns, then one column per element line.
#include "ui/GridForm.h"

class frmIntensity : public GridForm {
    Q_OBJECT
  public:
    frmIntensity();

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void Form_Resize() override;
    // Built anew every time: the line names in its header follow the Elements window. In place where its rows
    // and columns stand, so that only the cells that changed are painted again.
    void RefreshFromData(bool) override { LoadTable(true, true); }
    void StoreGrid() override;

    void LoadTable(bool rebuild = false, bool inPlace = false);

  protected:
    ENTRY_GRID_HANDLERS
    void grid_DragDrop(Grid *source, int x, int y) override;

  private:
};

void LoadIntensityTable();
void ReadIntensityTable();
