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
    void RefreshFromData(bool rebuild) override { LoadTable(rebuild); }
    void StoreGrid() override;

    void LoadTable(bool rebuild = false);

  protected:
    void grid_LostFocus() override;
    void grid_KeyDown(int &keyCode, int shift) override;
    void grid_KeyPress(int &keyAscii) override;
    void grid_LeaveCell() override;
    void grid_DblClick() override;
    void grid_MouseDown(int button, int shift, int x, int y) override;
    void grid_DragDrop(Grid *source, int x, int y) override;

  private:
};

void LoadIntensityTable();
void ReadIntensityTable();
