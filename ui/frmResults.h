#pragma once
// The Composition window: the result of the homogeneous quantification in the chosen result type, one row
// per experiment. Read-only; mouse actions omit elements or experiments, choose the base element of ratio
// results and the chart's X axis.
#include "ui/GridForm.h"
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QAbstractSpinBox;

class frmResults : public GridForm {
    Q_OBJECT
  public:
    frmResults();

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void Form_Resize() override;
    void RefreshFromData(bool) override;

    void LoadTable(bool ignored = false);
    void LoadResultsTable();
    // Widens the result columns to fill the grid's width, from the widths the table was loaded with; they are
    // kept for RefitResultCols.
    void FitResultCols();
    // The table resized by the user (a tile, a drag): the columns fitted to the new width from the widths of the last
    // load, as the next reload fits them.
    void RefitResultCols();

    QComboBox *cboResType = nullptr;
    QCheckBox *chkRes = nullptr;
    QLabel *lblResNum = nullptr;
    QLineEdit *txtResNum = nullptr;
    QAbstractSpinBox *updResNum = nullptr;

  protected:
    void grid_Click() override;
    void grid_DblClick() override;
    void grid_MouseDown(int button, int shift, int x, int y) override;

  private:
    void cboResType_Click();
    void chkRes_Click();
    void txtResNum_Change();
    void RedrawChart();
    QSize OuterSize() const;
    QSize MinimumOuter() const;
    void SpringBack();
    void LayoutBar();
    bool inResize_ = false;
    bool skipActivate_ = false;
    bool inPlace_ = false; // a reload lays the table out in place where its rows and columns stand
    bool inLoad_ = false;  // LoadTable runs: the window's fit to its grid resizes it before the columns are fitted
    std::vector<int> loadedWidths_; // every column's width as the last load gave it, before the fit (twips)
    void FitColsFromShown();
};

// The commands of the result pop-ups on the Composition and the Layer Thickness window (ResultItem: Omit,
// Visible, Reset All).
void ResPopupCmd(GridForm *w, int command);
