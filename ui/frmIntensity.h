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
    // Built anew every time, as at every activation: the line names in its header follow the Elements window.
    void RefreshFromData(bool) override { LoadTable(true); }
    void StoreGrid() override;

    void LoadTable(bool rebuild = false);

  protected:
    ENTRY_GRID_HANDLERS
    void grid_DragDrop(Grid *source, int x, int y) override;

  private:
};

void LoadIntensityTable();
void ReadIntensityTable();
