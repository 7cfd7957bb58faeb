#pragma once
// The Elements table: one row per photoelectron line with symbol, line, chemical state, binding energy,
// cross section, asymmetry parameter, atomic weight, valence and oxygen count.
#include "ui/GridForm.h"

class frmElements : public GridForm {
    Q_OBJECT
  public:
    frmElements();

    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload(int mode) override;
    void Form_Unload() override;
    void Form_Resize() override;
    void RefreshFromData(bool rebuild) override;
    void StoreGrid() override;
    StoredNumber NumberCell(int row, int col) const override;
    QString EmptiedShows(int row, int col) const override;

    bool keView() const { return keView_; }

  protected:
    ENTRY_GRID_HANDLERS
    void grid_DragDrop(Grid *source, int x, int y) override;

  private:
    void ShowKE(bool on);
    bool keView_ = false;
    QString lineList_; // library lines of the element in row LineListRow
};

// The element table and the Elements grid (the window that is open, if any).
void LoadElementsTable();
void ReadElementRows();
void ReadElementsTable();
// Drops the rows typed below the lines (not lines yet) among grid rows first to last; true when one was dropped
// or moved up. The grid shows it at its next load.
bool DropPendingElemRows(int first, int last);
// The Tools / Library Lookup command.
void LibraryLookup();
