// The chart control: its data model, and pixel probes of what the renderer paints.
#include "platform/ChartControl.h"
#include "platform/ChartRender.h"
#include "support/gui/GuiTestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Two sets of five points over point labels, as the result chart writes them.
void TwoSeries(ChartData &c)
{
    c.Reset();
    c.SetType(6);
    c.SetNumSets(2);
    c.SetNumPoints(5);
    for (int s = 1; s <= 2; ++s) {
        c.SetThisSet(s);
        for (int p = 1; p <= 5; ++p) {
            c.SetThisPoint(p);
            c.SetValue(s * 10 + p);
        }
        c.SetLegend(s == 1 ? "Fe 2p" : "O 1s");
        c.SetSymbol(s * 2 + 1);
    }
    c.SetThisSet(1);
    for (int p = 1; p <= 5; ++p) {
        c.SetThisPoint(p);
        c.SetLabel(QStringLiteral(" %1").arg(p));
    }
    c.xTitle = "Sequence number";
    c.yTitle = "Atomic %";
}

QImage Render(const ChartData &c, QSize size = QSize(600, 400))
{
    QImage img(size, QImage::Format_RGB32);
    img.setDotsPerMeterX(3780); // 96 dpi
    img.setDotsPerMeterY(3780);
    QPainter p(&img);
    PaintChart(p, QRectF(QPointF(0, 0), QSizeF(size)), c);
    return img;
}

// Pixels whose channels differ by more than a grey tone would.
int ColouredPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor q = img.pixelColor(x, y);
            const int spread = std::max({q.red(), q.green(), q.blue()}) - std::min({q.red(), q.green(), q.blue()});
            if (spread > 40) ++n;
        }
    return n;
}

int NonWhitePixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) ++n;
    return n;
}

class ChartControlTest : public ::testing::Test {
  protected:
    void SetUp() override { GuiApp(); }
};

TEST(ChartData, XValuesReadBackAsWrittenAndWritesOutsideTheTablesAreIgnored)
{
    ChartData c;
    c.SetNumPoints(3);
    c.SetThisPoint(2);
    c.SetXValue(-6.9993000221252441);
    EXPECT_EQ(c.XValue(), -6.9993000221252441);
    c.SetThisPoint(41);
    c.SetXValue(5);
    c.SetValue(5);
    c.SetLabel("x");
    EXPECT_EQ(c.XValue(), 0.0);
    c.SetThisSet(21);
    c.SetThisPoint(1);
    c.SetValue(3);
    c.SetLegend("none");
    EXPECT_FALSE(c.HasValue(21, 1));
    c.SetNumSets(50);
    EXPECT_EQ(c.NumSets(), ChartData::MaxSets);
    c.SetNumPoints(0);
    EXPECT_EQ(c.NumPoints(), 1);
    // Resetting one kind of point data leaves the other.
    c.SetThisPoint(1);
    c.SetLabel("a");
    c.SetXValue(1.5);
    c.ResetPointData(ChartLabels);
    EXPECT_EQ(c.Label(1), "");
    EXPECT_EQ(c.XValueAt(1), 1.5);
    c.ResetPointData(ChartXValues);
    EXPECT_FALSE(c.HasXValue(1));
}

TEST(ChartData, OneSetChartKeepsALegendPerPoint)
{
    ChartData c;
    c.SetType(1);
    c.SetNumSets(1);
    c.SetNumPoints(2);
    c.SetThisPoint(1);
    c.SetLegend("Si");
    c.SetThisPoint(2);
    c.SetLegend("O");
    EXPECT_EQ(c.PointLegend(1), "Si");
    EXPECT_EQ(c.PointLegend(2), "O");
}

TEST(NiceStep, RoundSteps)
{
    EXPECT_DOUBLE_EQ(NiceStep(10, 5), 2);
    EXPECT_DOUBLE_EQ(NiceStep(0.9, 5), 0.2);
    EXPECT_DOUBLE_EQ(NiceStep(37, 5), 10);
    EXPECT_DOUBLE_EQ(NiceStep(0, 5), 1); // no span: any step will do
    EXPECT_DOUBLE_EQ(NiceStep(std::nan(""), 5), 1);
}

TEST_F(ChartControlTest, SeriesAreDrawnInColourAndInGreyWithColoursOff)
{
    ChartData c;
    TwoSeries(c);
    const QImage colour = Render(c);
    EXPECT_GT(ColouredPixels(colour), 200);
    c.colourSwitch = {0, 0};
    const QImage grey = Render(c);
    EXPECT_EQ(ColouredPixels(grey), 0);
    EXPECT_GT(NonWhitePixels(grey), 2000); // axes, text and the two series in black and grey
}

TEST_F(ChartControlTest, NothingBreaksOnATinyAreaOrWithoutPoints)
{
    ChartData c;
    TwoSeries(c);
    EXPECT_EQ(Render(c, QSize(1, 1)).pixel(0, 0), qRgb(255, 255, 255));
    Render(c, QSize(8, 3));
    ChartData empty;
    empty.SetType(6);
    empty.SetNumSets(3);
    empty.SetNumPoints(4); // no value given anywhere
    EXPECT_EQ(ColouredPixels(Render(empty)), 0);
    ChartData none; // chart type 0: a white area
    EXPECT_EQ(NonWhitePixels(Render(none)), 0);
}

TEST_F(ChartControlTest, BarAndComparisonChartsShowTheirBars)
{
    ChartData c;
    c.SetType(3);
    c.SetNumSets(2);
    c.SetNumPoints(3);
    c.SetThisSet(1);
    c.SetColour(9);
    c.SetLegend("Measured");
    c.SetThisSet(2);
    c.SetColour(12);
    c.SetLegend("Calculated");
    for (int p = 1; p <= 3; ++p)
        for (int s = 1; s <= 2; ++s) {
            c.SetThisSet(s);
            c.SetThisPoint(p);
            c.SetValue(p * 0.5);
        }
    const QImage img = Render(c);
    int blue = 0, red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb q = img.pixel(x, y);
            if (q == ChartColourCode(9).rgb()) ++blue;
            if (q == ChartColourCode(12).rgb()) ++red;
        }
    EXPECT_GT(blue, 500);
    EXPECT_GT(red, 500);
}

TEST_F(ChartControlTest, CopyPutsThePictureOnTheClipboard)
{
    ChartControl w;
    w.resize(400, 300);
    TwoSeries(w.data);
    w.data.title = "Depth profile";
    QApplication::clipboard()->clear();
    w.DrawAction(4);
    const QImage img = QApplication::clipboard()->image();
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(400, 300));
    EXPECT_GT(ColouredPixels(img), 100);
}

} // namespace
