// The Chart window in the main window: opened from the View menu, rebuilt by the Composition window, its
// pop-up, its size, and Print Current into a PDF file.
#include "output/frmChart.h"

#include "data/DataSet.h"
#include "dialogs/frmWizard.h"
#include "engine/StructMod.h"
#include "platform/ChartControl.h"
#include "platform/PrnObj.h"
#include "support/QuantData.h"
#include "support/gui/GridWindowsFixture.h"
#include "support/gui/PdfRender.h"
#include "ui/MenuItems.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/frmResults.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ChartWindowTest : GridWindowsFixture {
    // Si 2p and O 1s over three sputter steps with time labels in minutes.
    static void DepthProfile()
    {
        DataSet &d = DS();
        SetElements({{"Si", "2p ", "", 99.3f, 0.817f, 1.0f, 28.086f}, {"O ", "1s ", "", 531.0f, 2.93f, 1.0f, 15.999f}});
        for (int x = 1; x <= 3; ++x) {
            d.Intensity(x, 1) = 800.0f + 100 * x;
            d.Intensity(x, 2) = 3000.0f - 500 * x;
            d.ExpLabel(x, 3) = QString::number(5 * x);
        }
        const char *titles[] = {"Sequence number", "Name", "Time", "Tilt", "Temperature", "Treatment"};
        for (int m = 1; m <= 6; ++m)
            d.LabelName(m) = titles[m - 1];
        d.LabelVis(3) = 1;
        d.UnitLabel(1) = "min";
        d.Titles(1) = "Oxidised silicon wafer";
        d.NumExper = d.NumExpRows = 3;
        d.NeedCalc = true;
    }
    frmChart *OpenChart()
    {
        main->mnuViewItem_Click(ViewItem::Results);
        main->mnuViewItem_Click(ViewItem::Chart);
        QApplication::processEvents();
        return ChartWindow();
    }
};

// Opened while the Data Wizard is docked at the top right, the chart goes where the wizard does not cover it;
// a chart that fits nowhere beside the wizard stays where it would go without it.
TEST_F(ChartWindowTest, OpensWhereTheDockedWizardDoesNotCoverIt)
{
    // The main window on the screen, where the wizard docks at its client area's corner.
    main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(20, 40, -20, -20));
    QApplication::processEvents();
    DepthProfile();
    QMdiArea *area = main->mdiArea();
    auto chartFrame = [] { return ChartWindow()->subWindow()->geometry(); };
    auto open = [this](int widthPx, int heightPx) {
        WinState().main.ChartW = static_cast<int32_t>(widthPx * Grid::twipsPerPixelX());
        WinState().main.ChartH = static_cast<int32_t>(heightPx * Grid::twipsPerPixelY());
        main->mnuViewItem_Click(ViewItem::Chart);
        QApplication::processEvents();
        return ChartWindow() != nullptr;
    };
    const QSize view = area->viewport()->size();
    // Where it goes without the wizard.
    ASSERT_TRUE(open(view.width() - 40, view.height() - 40));
    const QRect alone = chartFrame();
    Windows::Close(IdChart);

    ASSERT_TRUE(OpenWizard());
    QApplication::processEvents();
    frmWizard *wizard = WizardWindow();
    ASSERT_TRUE(wizard && wizard->isVisible() && wizard->Topmost());
    const QRect cover(area->viewport()->mapFromGlobal(wizard->frameGeometry().topLeft()),
                      wizard->frameGeometry().size());
    // Wide enough to reach under the wizard from the left edge, low enough to fit below it.
    ASSERT_TRUE(open(view.width() - 40, view.height() - cover.bottom() - 20));
    EXPECT_FALSE(chartFrame().intersects(cover)) << "below the wizard";
    Windows::Close(IdChart);
    ASSERT_TRUE(open(view.width() - 40, view.height() - 40));
    EXPECT_EQ(chartFrame(), alone) << "fits nowhere beside it: where it goes without it";
    Windows::Close(IdChart);
    wizard->close();
}

// Opened at the next position, beside two windows, the chart lies wholly within the client area: moved left as far
// as it must, or to the top left corner when it is larger than the area.
TEST_F(ChartWindowTest, OpensWhollyWithinTheClientArea)
{
    DepthProfile();
    main->mnuViewItem_Click(ViewItem::Results);
    main->mnuViewItem_Click(ViewItem::Intensity);
    QApplication::processEvents();
    QMdiArea *area = main->mdiArea();
    const QRect view(QPoint(0, 0), area->viewport()->size());
    const QRect last = FindGridForm(IdIntensity)->subWindow()->geometry();
    ASSERT_GT(last.width(), 40);
    for (const QSize size : {QSize(view.width() - last.width() / 2, view.height() / 2), view.size() + QSize(50, 50)}) {
        WinState().main.ChartW = static_cast<int32_t>(size.width() * Grid::twipsPerPixelX());
        WinState().main.ChartH = static_cast<int32_t>(size.height() * Grid::twipsPerPixelY());
        main->mnuViewItem_Click(ViewItem::Chart);
        QApplication::processEvents();
        ASSERT_NE(ChartWindow(), nullptr);
        const QRect frame = ChartWindow()->subWindow()->geometry();
        if (size.width() <= view.width()) {
            EXPECT_TRUE(view.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << " x "
                                              << frame.height() << " in " << view.width() << " x " << view.height();
            EXPECT_EQ(frame.right(), view.right()) << "moved no further than it must";
        } else {
            EXPECT_EQ(frame.topLeft(), QPoint(0, 0));
        }
        Windows::Close(IdChart);
        QApplication::processEvents();
    }
}

TEST_F(ChartWindowTest, ViewChartPlotsOneLinePerElementAndClosingKeepsTheSize)
{
    DepthProfile();
    WinState().main.ChartW = 7200;
    WinState().main.ChartH = 5100;
    frmChart *w = OpenChart();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(main->viewItem(ViewItem::Chart)->isChecked());
    const ChartData &c = w->graChart->data;
    EXPECT_EQ(c.Type(), ChartType::XY);
    EXPECT_EQ(c.NumSets(), 2);
    EXPECT_EQ(c.NumPoints(), 3);
    EXPECT_EQ(c.SetLegendText(1), "Si");
    EXPECT_EQ(c.xTitle, "Sequence number");
    EXPECT_EQ(c.yTitle, "Atomic %");
    EXPECT_TRUE(c.title.isEmpty());
    const int wTw = static_cast<int>(w->subWindow()->width() * Grid::twipsPerPixelX());
    EXPECT_NEAR(wTw, 7200, 2 * Grid::twipsPerPixelX());

    // A window made too low comes back to its minimum height.
    w->subWindow()->resize(w->subWindow()->width(), 5);
    EXPECT_GE(w->subWindow()->height() * Grid::twipsPerPixelY(), 1000 - Grid::twipsPerPixelY());

    w->subWindow()->resize(500, 300);
    Windows::Close(IdChart);
    QApplication::processEvents();
    EXPECT_EQ(ChartWindow(), nullptr);
    EXPECT_FALSE(main->viewItem(ViewItem::Chart)->isChecked());
    EXPECT_NEAR(WinState().main.ChartW, 500 * Grid::twipsPerPixelX(), 1);
    EXPECT_NEAR(WinState().main.ChartH, 300 * Grid::twipsPerPixelY(), 1);
}

TEST_F(ChartWindowTest, DoubleClickOnTheTimeHeaderSwitchesTheAxis)
{
    DepthProfile();
    frmChart *w = OpenChart();
    ASSERT_NE(w, nullptr);
    auto *res = static_cast<frmResults *>(FindGridForm(IdResults));
    ASSERT_NE(res, nullptr);
    // The Time column is the second label column shown (after the sequence number).
    int col = 0, shown = 0;
    for (int m = 1; m <= 3; ++m)
        if (DS().LabelVis(m) == 1 && ++shown && m == 3) col = shown;
    ASSERT_GT(col, 0);
    res->grdEntry->dblClickInput(0, col);
    EXPECT_EQ(DS().ChartAxis, 3);
    const ChartData &c = w->graChart->data;
    EXPECT_EQ(c.xTitle, "Time (min)");
    EXPECT_TRUE(c.AnyXValue());
}

TEST_F(ChartWindowTest, CopyChartCarriesTheTitleOnlyOnTheClipboard)
{
    DepthProfile();
    frmChart *w = OpenChart();
    ASSERT_NE(w, nullptr);
    QApplication::clipboard()->clear();
    mnuChartItem_Click(0);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    EXPECT_TRUE(w->graChart->data.title.isEmpty());

    // Colours: the pop-up's mark follows the chart, the command switches both.
    mnuChart_Click();
    EXPECT_TRUE(ChartPopupItem(2)->isChecked());
    mnuChartItem_Click(2);
    EXPECT_FALSE(w->ColoursOn());
    EXPECT_EQ(w->graChart->data.colourSwitch[1], 0);
    mnuChart_Click();
    EXPECT_FALSE(ChartPopupItem(2)->isChecked());
    EXPECT_FALSE(WinState().ui.MenuBusy);
}

TEST_F(ChartWindowTest, LayerCalculationComparisonThroughTheWindow)
{
    DepthProfile();
    frmChart *w = OpenChart();
    ASSERT_NE(w, nullptr);
    DataSet &d = DS();
    d.SelExp = 1;
    d.BaseElem = 1;
    ModelWorkState().HistRatio(1, 1) = 1.0;
    ModelWorkState().HistRatio(1, 2) = 2.5;
    w->CGini();
    EXPECT_EQ(w->graChart->data.Type(), ChartType::Compare);
    w->CGredraw();
    EXPECT_DOUBLE_EQ(w->graChart->data.Value(2, 2), 2.5);
    EXPECT_DOUBLE_EQ(w->graChart->data.Value(1, 1), 1.0);
}

TEST_F(ChartWindowTest, PrintCurrentWritesAPageWithTheTitleAndTheAxes)
{
    if (QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}) < 0) GTEST_SKIP() << "pdftotext missing";
    DepthProfile();
    // The size the chart window was last left at (each main window starts from its own state: nothing left
    // by an earlier test).
    WinState().main.ChartW = 7200;
    WinState().main.ChartH = 5100;
    frmChart *w = OpenChart();
    ASSERT_NE(w, nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    ScriptedFileDialogs dlg;
    dlg.chooseSave(pdf);
    PrnObj().SetDevice(PrinterSurface::PdfFile);
    w->subWindow()->setFocus();
    ChildArea()->setActiveSubWindow(w->subWindow());
    main->mnuFileItem_Click(FileItem::PrintCurrent);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Oxidised silicon wafer"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Atomic %")));
    EXPECT_TRUE(text.contains(QStringLiteral("Sequence number")));
    EXPECT_TRUE(w->graChart->data.title.isEmpty()); // the screen shows no title again

    // Cancel of "Print to PDF" writes nothing and says nothing.
    dlg.cancelSave();
    const QString other = dir.filePath(QStringLiteral("none.pdf"));
    const size_t messages = svc.messages.size();
    main->mnuFileItem_Click(FileItem::PrintCurrent);
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_EQ(svc.messages.size(), messages);
}

} // namespace
