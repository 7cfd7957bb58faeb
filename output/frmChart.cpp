#include "output/frmChart.h"

#include "data/DataSet.h"
#include "output/ResultChart.h"
#include "platform/ChartControl.h"
#include "platform/Grid.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/MainState.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <cmath>

namespace {
QPointer<frmChart> theChart;

int ToPx(double twips, double tpp)
{
    return static_cast<int>(std::lround(twips / tpp));
}

// A window below this height in twips is made this high again.
constexpr int MinChartHeightTwips = 1000;
} // namespace

frmChart *ChartWindow()
{
    return theChart && !theChart->isHidden() ? theChart.data() : nullptr;
}

frmChart::frmChart()
{
    setWindowTitle(QStringLiteral("Chart"));
    setProperty("kvlWindowId", static_cast<int>(IdChart));
    graChart = new ChartControl(this);
    connect(graChart, &ChartControl::MouseButton, this, [this](int button, int, int, int) {
        if (button == 2) emit PopupRequested(QCursor::pos());
    });
}

frmChart::~frmChart() = default;

QMdiSubWindow *frmChart::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

bool frmChart::Minimized() const
{
    const QMdiSubWindow *sw = subWindow();
    return sw ? sw->isMinimized() : isMinimized();
}

void frmChart::Form_Load()
{
    DataSet &d = DS();
    FormOpen[IdChart] = true;
    if (FrameHooks().viewChecked) FrameHooks().viewChecked(4, true);
    const double tx = Grid::twipsPerPixelX(), ty = Grid::twipsPerPixelY();
    if (QMdiSubWindow *sw = subWindow()) {
        sw->setMinimumHeight(ToPx(MinChartHeightTwips, ty));
        sw->resize(sw->width(), ToPx(Shell().ChartH, ty));
        sw->resize(ToPx(Shell().ChartW, tx), sw->height());
    }
    ChartData &c = graChart->data;
    c.Reset();
    c.startOption[0] = 1;
    c.startOption[1] = 1;
    c.SetType(0);
    c.SetStyleCode(5);
    c.startOption[2] = 0;
    c.startOption[3] = 1;
    graChart->DrawAction(3);
    c.colourSwitch[0] = 1;
    c.startOption[4] = 0;
    c.colourSwitch[1] = 1;
    c.freeText.clear();
    if (d.ChartAxis < 1) d.ChartAxis = 1;
}

void frmChart::Form_Activate()
{
    if (Minimized()) return;
    Redraw();
    FitChart();
}

void frmChart::Redraw()
{
    if (BuildResultChart(graChart->data)) FitChart();
    graChart->DrawAction(2);
}

void frmChart::CGini()
{
    BuildCompareChart(graChart->data);
    FitChart();
}

void frmChart::CGredraw()
{
    if (FillCompareChart(graChart->data)) FitChart();
    graChart->DrawAction(2);
}

void frmChart::CopyChart()
{
    graChart->data.title = DS().Titles(1);
    graChart->DrawAction(2);
    graChart->DrawAction(4);
    graChart->data.title.clear();
    graChart->DrawAction(2);
}

void frmChart::ToggleColours()
{
    const int on = ColoursOn() ? 0 : 1;
    graChart->data.colourSwitch = {on, on};
    FitChart();
}

bool frmChart::ColoursOn() const
{
    return graChart->data.colourSwitch[0] != 0;
}

void frmChart::PrintChart()
{
    graChart->data.title = DS().Titles(1);
    graChart->DrawAction(2);
    graChart->DrawAction(5);
    graChart->data.title.clear();
    graChart->DrawAction(2);
}

void frmChart::SetChartFonts()
{
    const int size = ChartFontSize(static_cast<int>(width() * Grid::twipsPerPixelX()));
    ChartData &c = graChart->data;
    c.SetFontTarget(1);
    c.SetFontSize(size);
    c.SetFontStyle(2);
    c.SetFontTarget(2);
    c.SetFontSize(static_cast<int>(size * 0.9));
    c.SetFontTarget(3);
    c.SetFontSize(size);
}

void frmChart::FitChart()
{
    if (Minimized()) return;
    graChart->setGeometry(0, 0, width(), height());
    graChart->update();
}

void frmChart::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (Minimized()) return;
    SetChartFonts();
    graChart->setGeometry(0, 0, width(), height());
}

void frmChart::closeEvent(QCloseEvent *e)
{
    if (!unloaded_) {
        unloaded_ = true;
        QMdiSubWindow *sw = subWindow();
        if (sw && !sw->isMinimized() && !sw->isMaximized()) {
            Shell().ChartW = static_cast<int32_t>(std::lround(sw->width() * Grid::twipsPerPixelX()));
            Shell().ChartH = static_cast<int32_t>(std::lround(sw->height() * Grid::twipsPerPixelY()));
        }
        FormOpen[IdChart] = false;
        if (FrameHooks().viewChecked) FrameHooks().viewChecked(4, false);
    }
    e->accept();
}

bool ShowChartWindow(bool open)
{
    QMdiArea *area = ChildArea();
    if (!open) {
        if (theChart) {
            if (QMdiSubWindow *sw = theChart->subWindow())
                sw->close();
            else
                theChart->close();
        }
        return false;
    }
    if (!area) return false;
    if (theChart && theChart->subWindow()) {
        area->setActiveSubWindow(theChart->subWindow());
        return true;
    }
    auto *w = new frmChart;
    theChart = w;
    QMdiSubWindow *sw = area->addSubWindow(w);
    sw->setAttribute(Qt::WA_DeleteOnClose);
    sw->setWindowIcon(QApplication::windowIcon());
    int x = -1, y = -1;
    NextWindowPos(x, y);
    w->Form_Load();
    if (x >= 0 && y >= 0) sw->move(ToPx(x, Grid::twipsPerPixelX()), ToPx(y, Grid::twipsPerPixelY()));
    QObject::connect(area, &QMdiArea::subWindowActivated, w, [w](QMdiSubWindow *active) {
        if (active && active == w->subWindow()) w->Form_Activate();
    });
    sw->show();
    area->setActiveSubWindow(sw);
    return true;
}
