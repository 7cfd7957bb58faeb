// The chart control: its data model, and pixel probes of what the renderer paints.
#include "platform/ChartControl.h"
#include "platform/ChartRender.h"
#include "support/gui/GuiTestEnv.h"
#include "support/gui/PaintLog.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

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

// A paint device that keeps the texts drawn on it with the rectangles they cover, in device pixels.
class TextRecorder final : public QPaintDevice {
  public:
    struct Text {
        QString text;
        QRectF box;
        bool turned = false;
    };
    explicit TextRecorder(QSize size) : size_(size) {}
    QPaintEngine *paintEngine() const override { return &engine_; }
    std::vector<Text> texts() const { return engine_.texts; }

  protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

  private:
    class Engine final : public QPaintEngine {
      public:
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &s) override
        {
            if (s.state() & DirtyTransform) transform = s.transform();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            const QFontMetricsF fm(item.font());
            const QRectF local(at.x(), at.y() - fm.ascent(), fm.horizontalAdvance(item.text()), fm.height());
            texts.push_back({item.text(), transform.mapRect(local), transform.isRotating()});
        }
        Type type() const override { return User; }
        QTransform transform;
        std::vector<Text> texts;
    };
    QSize size_;
    mutable Engine engine_;
};

// The comparison chart of a layer calculation: measured and calculated ratios of n lines.
void Comparison(ChartData &c, int n)
{
    c.Reset();
    c.SetType(3);
    c.SetNumSets(2);
    c.SetNumPoints(n);
    for (int p = 1; p <= n; ++p) {
        c.SetThisPoint(p);
        c.SetThisSet(1);
        c.SetLabel(QStringLiteral("  Pt Pt(%1)").arg(p));
        c.SetValue(p * 0.1);
        c.SetThisSet(2);
        c.SetValue(p * 0.11);
    }
}

// The frame of the plot: the outermost columns and rows that are dark over most of the image's extent.
QRect FrameOf(const QImage &img)
{
    auto dark = [&](int x, int y) {
        const QColor q = img.pixelColor(x, y);
        return q.red() < 110 && q.green() < 110 && q.blue() < 110;
    };
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int x = 0; x < img.width(); ++x) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            n += dark(x, y);
        if (n > img.height() / 2) {
            if (left < 0) left = x;
            right = x;
        }
    }
    for (int y = 0; y < img.height(); ++y) {
        int n = 0;
        for (int x = 0; x < img.width(); ++x)
            n += dark(x, y);
        if (n > img.width() / 2) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Pixels of a clearly red tone, and the box they fill.
QRect RedBox(const QImage &img, int *count = nullptr)
{
    QRect box;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor q = img.pixelColor(x, y);
            if (q.red() > 150 && q.green() < 110 && q.blue() < 110) {
                box |= QRect(x, y, 1, 1);
                ++n;
            }
        }
    if (count) *count = n;
    return box;
}

// One red series without a legend over the X values given; a missing value is no number written at all.
void RedSeries(ChartData &c, const std::vector<double> &x, const std::vector<double> &y, int gap = 0)
{
    c.Reset();
    c.SetType(6);
    c.SetNumSets(1);
    c.SetNumPoints(static_cast<int>(x.size()));
    c.SetThisSet(1);
    c.SetColour(12);
    c.SetSymbol(5);
    for (int p = 1; p <= static_cast<int>(x.size()); ++p) {
        c.SetThisPoint(p);
        c.SetXValue(x[p - 1]);
        if (p == gap)
            c.SetNoValue();
        else
            c.SetValue(y[p - 1]);
    }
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

// Text is sized by the device's vertical resolution: a chart painted where only that differs (a printer of 600 x
// 1200 dpi) lays its labels out by their own widths, not by those of a device measured before.
TEST_F(ChartControlTest, TextWidthsFollowTheVerticalResolutionOfTheDevice)
{
    ChartData c;
    TwoSeries(c);
    const auto placed = [&c](int dpiX, int dpiY) {
        QImage img(QSize(600, 400), QImage::Format_RGB32);
        img.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
        img.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
        QPainter p(&img);
        return PaintChart(p, QRectF(0, 0, 600, 400), c).plot;
    };
    const QRectF at96 = placed(96, 96);
    const QRectF wide = placed(96, 192), at192 = placed(192, 192);
    EXPECT_NE(at96, at192) << "larger text, a narrower frame";
    EXPECT_EQ(wide, at192);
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
    // Also when it still holds the titles and series of an earlier plot.
    ChartData emptied;
    TwoSeries(emptied);
    emptied.SetType(0);
    EXPECT_EQ(NonWhitePixels(Render(emptied)), 0);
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

TEST_F(ChartControlTest, MarkersAtTheEndsOfBothScalesLieWholeInsideTheFrame)
{
    // 0 and 20 are round numbers: the scales end exactly at the first and last point and at the largest value.
    ChartData c;
    RedSeries(c, {0, 10, 20}, {5, 20, 10});
    const QImage img = Render(c);
    const QRect frame = FrameOf(img);
    ASSERT_TRUE(frame.isValid());
    const QRect red = RedBox(img);
    ASSERT_TRUE(red.isValid());
    EXPECT_GT(red.left(), frame.left() + 1);
    EXPECT_LT(red.right(), frame.right() - 1);
    EXPECT_GT(red.top(), frame.top() + 1);
}

TEST_F(ChartControlTest, APointWithoutValueBreaksTheCurveAndALonePointStaysAMarker)
{
    ChartData c;
    const std::vector<double> x{1, 2, 3, 4, 5}, y{10, 10, 10, 10, 10};
    int whole = 0, broken = 0, lone = 0;
    RedSeries(c, x, y);
    RedBox(Render(c), &whole);
    RedSeries(c, x, y, 3);
    RedBox(Render(c), &broken);
    // Joining points 2 and 4 would cost only point 3's marker; the gap takes both segments around it.
    EXPECT_LT(broken, whole - 120);
    c.Reset();
    RedSeries(c, {1, 2, 3}, {10, 10, 10});
    c.SetThisPoint(1);
    c.SetNoValue();
    c.SetThisPoint(3);
    c.SetNoValue();
    RedBox(Render(c), &lone);
    EXPECT_GT(lone, 15);
    EXPECT_LT(lone, 150);
}

TEST_F(ChartControlTest, EveryBarIsLabelledWithoutOverlapInANarrowChart)
{
    for (const int width : {900, 420, 260}) {
        ChartData c;
        Comparison(c, 20);
        TextRecorder dev(QSize(width, 300));
        QPainter p(&dev);
        PaintChart(p, QRectF(0, 0, width, 300), c);
        p.end();
        std::vector<TextRecorder::Text> labels;
        for (const auto &t : dev.texts())
            if (t.text.startsWith(QStringLiteral("Pt Pt("))) labels.push_back(t);
        ASSERT_EQ(labels.size(), 20u) << width;
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i].text, QStringLiteral("Pt Pt(%1)").arg(i + 1)) << width; // whole, not elided
            if (i > 0) {
                EXPECT_FALSE(labels[i].box.intersects(labels[i - 1].box)) << width << " " << i;
            }
            EXPECT_LE(labels[i].box.bottom(), 300.5) << width;
        }
        if (width == 900) {
            EXPECT_FALSE(labels.front().turned);
        }
        if (width == 260) {
            EXPECT_TRUE(labels.front().turned);
        }
    }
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

namespace {
// A chart of 20 points per set, as an experiment series draws it: the strips around a point are a small part of it.
void LongSeries(ChartData &c)
{
    TwoSeries(c);
    c.SetNumPoints(20);
    for (int s = 1; s <= 2; ++s) {
        c.SetThisSet(s);
        for (int p = 1; p <= 20; ++p) {
            c.SetThisPoint(p);
            c.SetValue(s * 10 + p % 7);
            c.SetLabel(QString::number(p));
        }
    }
}

// Twenty X values, closer together at the start.
std::vector<double> XValues()
{
    std::vector<double> x;
    for (int p = 1; p <= 20; ++p)
        x.push_back(p * std::sqrt(p));
    return x;
}

void SetValue(ChartData &c, int set, int point, double v)
{
    c.SetThisSet(set);
    c.SetThisPoint(point);
    c.SetValue(v);
}
} // namespace

// A change of values repaints the strips around the points it moved, and those strips painted over the old chart
// give the new chart pixel for pixel; a new scale or any other change repaints the whole chart, no change nothing.
TEST_F(ChartControlTest, TheRegionAChangeRepaintsPaintedOverTheOldChartGivesTheNewChart)
{
    enum Repaint { Nothing, Strips, Whole };
    struct Case {
        const char *what;
        void (*base)(ChartData &);
        void (*change)(ChartData &);
        Repaint repaint;
    };
    const Case cases[] = {
        {"one value within the scale", LongSeries, [](ChartData &c) { SetValue(c, 1, 7, 12.5); }, Strips},
        {"values at both ends", LongSeries,
         [](ChartData &c) {
             SetValue(c, 2, 1, 20.5);
             SetValue(c, 1, 20, 10.5);
         },
         Strips},
        {"a value taken away", LongSeries,
         [](ChartData &c) {
             c.SetThisSet(2);
             c.SetThisPoint(9);
             c.SetNoValue();
         },
         Strips},
        {"a value beyond the scale", LongSeries, [](ChartData &c) { SetValue(c, 1, 7, 95); }, Whole},
        {"a label", LongSeries,
         [](ChartData &c) {
             c.SetThisPoint(4);
             c.SetLabel("four");
         },
         Whole},
        {"the colours", LongSeries,
         [](ChartData &c) {
             c.colourSwitch = {0, 0};
         },
         Whole},
        {"only where the next write goes", LongSeries,
         [](ChartData &c) {
             c.SetThisSet(2);
             c.SetThisPoint(5);
         },
         Nothing},
        {"values of dashed curves (colours off)",
         [](ChartData &c) {
             LongSeries(c);
             c.colourSwitch = {0, 0};
         },
         [](ChartData &c) {
             SetValue(c, 1, 12, 12.5);
             SetValue(c, 2, 15, 20.5);
         },
         Strips},
        {"a bar of a comparison", [](ChartData &c) { Comparison(c, 20); },
         [](ChartData &c) { SetValue(c, 2, 6, 0.65); }, Strips},
        {"a point over X values", [](ChartData &c) { RedSeries(c, XValues(), XValues()); },
         [](ChartData &c) { SetValue(c, 1, 12, 7.5); }, Strips},
    };
    const QSize size(600, 400);
    const QRect area(QPoint(0, 0), size);
    for (const Case &k : cases) {
        ChartData before;
        k.base(before);
        ChartData after = before;
        k.change(after);
        QImage shown(size, QImage::Format_RGB32);
        shown.setDotsPerMeterX(3780);
        shown.setDotsPerMeterY(3780);
        ChartPlacement placed;
        {
            QPainter p(&shown);
            placed = PaintChart(p, QRectF(area), before);
        }
        const QRegion region = ChartChangedRegion(before, after, placed, area);
        switch (k.repaint) {
        case Nothing:
            EXPECT_TRUE(region.isEmpty()) << k.what;
            continue;
        case Whole:
            EXPECT_EQ(region, QRegion(area)) << k.what;
            continue;
        case Strips: {
            int pixels = 0;
            for (const QRect &r : region)
                pixels += r.width() * r.height();
            EXPECT_GT(pixels, 0) << k.what;
            EXPECT_LT(pixels, size.width() * size.height() / 4) << k.what;
            break;
        }
        }
        {
            QPainter p(&shown);
            p.setClipRegion(region);
            PaintChart(p, QRectF(area), after, region);
        }
        EXPECT_EQ(shown, Render(after, size)) << k.what;
    }
}

// The control repaints what its redraw changed: nothing when the chart stays, the strip of a moved point else.
TEST_F(ChartControlTest, ARedrawRepaintsOnlyWhatChanged)
{
    ChartControl w;
    w.resize(600, 400);
    LongSeries(w.data);
    w.DrawAction(3);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    PaintLog log;
    w.installEventFilter(&log);
    w.DrawAction(2);
    QApplication::processEvents();
    EXPECT_TRUE(log.painted.isEmpty());
    SetValue(w.data, 2, 10, 19.5);
    w.DrawAction(2);
    QApplication::processEvents();
    EXPECT_FALSE(log.painted.isEmpty());
    EXPECT_LT(log.painted.boundingRect().width(), w.width() / 4);
    // Data changed without a redraw, then a part of the control exposed: all of it repaints, old and new never mix.
    log.painted = {};
    SetValue(w.data, 1, 3, 11.5);
    w.update(QRect(500, 0, 100, 100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return (QRegion(w.rect()) - log.painted).isEmpty(); }, 2000));
    w.removeEventFilter(&log);
}
