/*
 * Hosts the chart control in a child window of the main area and lets the rest of the program
 * show, redraw, copy and print it. Data flows one way: the functions of ResultChart fill
 * graChart->data, then DrawAction turns that data into the picture. ShowChartWindow creates the
 * frame, runs Form_Load inside it and leaves the first plot to the activation signal. The window
 * registry ensures that one window is found and reused, while the pop-up menu belongs to the main
 * window and reaches the chart through that registry.
 */
#include "output/frmChart.h"

#include "data/DataSet.h"
#include "output/ResultChart.h"
#include "platform/ChartControl.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/MenuItems.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <array>
#include <cmath>

namespace {
// Becomes null when the main window deletes the menu. The pointers in popupItems don't, so they
// are read through ChartPopupItem, which rebuilds the menu first.
QPointer<QMenu> popup;
std::array<QAction *, 3> popupItems{};

// A window below this height in twips is made this high again.
constexpr int MinChartHeightTwips = 1000;
} // namespace

frmChart *ChartWindow()
{
    return qobject_cast<frmChart *>(Windows::Find(IdChart));
}

frmChart::frmChart()
{
    setWindowTitle(QStringLiteral("Chart"));
    graChart = new ChartControl(this);
    connect(graChart, &ChartControl::MouseButton, this, [](int button, int, int, int) {
        // popup() wants global coordinates, so the cursor position is used and those of the signal
        // are ignored.
        if (button == 2) ChartPopupMenu()->popup(QCursor::pos());
    });
    Windows::Opened(IdChart, this);
}

frmChart::~frmChart() = default;

QMdiSubWindow *frmChart::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

// Inside a frame the frame holds the minimised state, not this widget.
bool frmChart::Minimized() const
{
    const QMdiSubWindow *sw = subWindow();
    return sw ? sw->isMinimized() : isMinimized();
}

// Must run after addSubWindow: without a frame the remembered size is skipped.
void frmChart::Form_Load()
{
    DataSet &d = DS();
    MainWindow::CheckViewItem(ViewItem::Chart, true);
    if (QMdiSubWindow *sw = subWindow()) {
        sw->setMinimumHeight(TwipsToPixelsY(MinChartHeightTwips));
        sw->resize(sw->width(), TwipsToPixelsY(WinState().main.ChartH));
        sw->resize(TwipsToPixelsX(WinState().main.ChartW), sw->height());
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
    // An axis above MaxLabels stays stored; ChartAxisOf reads it as 1 when plotting.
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
    // Also runs after a false result, so that an old plot disappears when nothing is left to show.
    graChart->DrawAction(2);
}

// Must precede CGredraw, which writes only values into the two series and labels set up here.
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
    // The title is set only for the copy: one redraw brings it into the picture, the last one
    // removes it again.
    graChart->data.title = DS().Titles(1);
    graChart->DrawAction(2);
    graChart->DrawAction(4);
    graChart->data.title.clear();
    graChart->DrawAction(2);
}

void frmChart::ToggleColours()
{
    // The first switch decides for both, so a mixed 1 and 0 becomes 0 and 0.
    const int on = ColoursOn() ? 0 : 1;
    graChart->data.colourSwitch = {on, on};
    FitChart();
}

void frmChart::SetColourMode(int mode)
{
    graChart->data.colourSwitch = {mode, mode};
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
    // For example, 9000 twips give floor(29.7) + 90 = 119, and the second font target gets 107.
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
    graChart->DrawAction(2);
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
    // A repeated close event must not save the size or sign off twice.
    if (!unloaded_) {
        unloaded_ = true;
        QMdiSubWindow *sw = subWindow();
        // A minimised or maximised frame keeps the previously remembered normal size.
        if (sw && !sw->isMinimized() && !sw->isMaximized()) {
            WinState().main.ChartW = static_cast<int32_t>(std::lround(sw->width() * Grid::twipsPerPixelX()));
            WinState().main.ChartH = static_cast<int32_t>(std::lround(sw->height() * Grid::twipsPerPixelY()));
        }
        Windows::Closed(this);
        MainWindow::CheckViewItem(ViewItem::Chart, false);
    }
    e->accept();
}

bool ShowChartWindow(bool open)
{
    // Stays true if the window could not be closed.
    if (!open) return !Windows::Close(IdChart);
    QMdiArea *area = ChildArea();
    if (frmChart *open = ChartWindow()) {
        if (area && open->subWindow()) area->setActiveSubWindow(open->subWindow());
        return true;
    }
    if (!area) return false;
    auto *w = new frmChart;
    QMdiSubWindow *sw = area->addSubWindow(w);
    sw->setAttribute(Qt::WA_DeleteOnClose);
    sw->setWindowIcon(QApplication::windowIcon());
    int x = -1, y = -1;
    NextWindowPos(x, y);
    w->Form_Load();
    if (x >= 0 && y >= 0) sw->move(TwipsToPixelsX(x), TwipsToPixelsY(y));
    KeepInClientArea(sw);
    KeepClearOfWizard(sw);
    // Connected before the window is activated below, since Form_Activate draws the first plot.
    // With w as context, the connection ends when the window is deleted.
    QObject::connect(area, &QMdiArea::subWindowActivated, w, [w](QMdiSubWindow *active) {
        if (active && active == w->subWindow()) w->Form_Activate();
    });
    sw->show();
    area->setActiveSubWindow(sw);
    return true;
}

// ---------------------------------------------------------------- pop-up

QMenu *ChartPopupMenu()
{
    if (popup) return popup;
    popup = new QMenu(QStringLiteral("PopUpChart"), mdiMain::Main());
    popup->setObjectName(QStringLiteral("PopUpChart"));
    popupItems[0] = popup->addAction(QStringLiteral("Copy Chart"));
    popupItems[1] = popup->addSeparator();
    popupItems[2] = popup->addAction(QStringLiteral("Colours"));
    popupItems[2]->setCheckable(true);
    popupItems[2]->setChecked(true);
    QObject::connect(popup, &QMenu::aboutToShow, popup, &mnuChart_Click);
    QObject::connect(popupItems[0], &QAction::triggered, popup, [] { mnuChartItem_Click(0); });
    QObject::connect(popupItems[2], &QAction::triggered, popup, [] { mnuChartItem_Click(2); });
    return popup;
}

QAction *ChartPopupItem(int index)
{
    ChartPopupMenu();
    return index >= 0 && index < 3 ? popupItems[size_t(index)] : nullptr;
}

void mnuChart_Click()
{
    if (frmChart *w = ChartWindow()) ChartPopupItem(2)->setChecked(w->ColoursOn());
}

void mnuChartItem_Click(int index)
{
    frmChart *w = ChartWindow();
    if (!w) return;
    QScopedValueRollback busy(WinState().ui.MenuBusy, true);
    if (index == 0) {
        w->CopyChart();
    } else if (index == 2) {
        w->ToggleColours();
        // Qt has already flipped the mark on a click; setting it from the chart keeps both equal,
        // also when code calls this directly.
        ChartPopupItem(2)->setChecked(w->ColoursOn());
    }
}
