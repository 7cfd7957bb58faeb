#pragma once
// The Chart window: results plotted over the experiments, or measured against calculated intensity ratios
// while a layer calculation runs. It never changes the data set; every caller rebuilds it from the tables.
#include "data/Changes.h"
#include <QWidget>

class ChartControl;
class QAction;
class QMdiSubWindow;
class QMenu;

class frmChart : public QWidget {
    Q_OBJECT
  public:
    frmChart();
    ~frmChart() override;

    ChartControl *graChart = nullptr;

    // Start settings of the control and the remembered size; the window is already in its frame.
    void Form_Load();
    void Form_Activate();
    // Rebuilds the chart from the current results and repaints.
    void Redraw();
    // The comparison chart of the Layer Calculation window and its values for SelExp.
    void CGini();
    void CGredraw();
    // The pop-up commands: "Copy Chart" (the picture carries the data set title) and "Colours".
    void CopyChart();
    void ToggleColours();
    bool ColoursOn() const;
    // The colour switches as the workspace keeps them: the first as a number, both set from it.
    void SetColourMode(int mode);
    // Print Current: the chart with the data set title as a document of its own on the report printer.
    void PrintChart();

    QMdiSubWindow *subWindow() const;

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

  private:
    // Omit, Visible and Reset All of the result tables show at once in the chart beside them.
    void SetChartFonts();
    void FitChart();
    bool Minimized() const;
    bool unloaded_ = false;
};

// The one chart window, nullptr when it is not loaded.
frmChart *ChartWindow();
// Loads and shows the chart window in the main window's client area, or closes it; true when open afterwards.
bool ShowChartWindow(bool open);

// The chart pop-up of the main window ("PopUpChart"): items 0 "Copy Chart", 1 separator, 2 "Colours". The
// pop-up's opening sets the Colours mark from the chart; the items act on the chart window.
QMenu *ChartPopupMenu();
QAction *ChartPopupItem(int index);
void mnuChart_Click();
void mnuChartItem_Click(int index);
