#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "engine/ModelLayout.h"
#include "engine/StructMod.h"
#include "output/ModelDraw.h"
#include "output/Report.h"
#include "output/frmModelDraw.h"
#include "platform/PictureBox.h"
#include "platform/PrnObj.h"
#include "platform/Surface.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GridWindowsFixture.h"
#include "support/gui/GuiTestEnv.h"
#include "support/gui/PaintLog.h"
#include "support/gui/PdfRender.h"
#include "ui/MenuItems.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/Workspace.h"
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {
const QColor Pink(255, 150, 150), Green(150, 255, 150), Grey(180, 180, 180);

struct Layer {
    const char *name;
    double thick;
    int16_t type = 1; // 1 Layer, 2 Island
    int16_t link = 0;
};

// A structure model straight in the data set: the bulk's name, then layers 1.. from the outermost.
void Model(int16_t geom, const char *bulk, std::vector<Layer> layers, int16_t islands = 0, double coverage = 0)
{
    DataSet &d = DS();
    d.Settings(Set::Model) = geom;
    d.IslandMode = islands;
    d.NumLayers = int16_t(layers.size());
    d.LayerName(0) = QString::fromLatin1(bulk);
    ModelWorkState() = ModelState{};
    for (size_t i = 0; i < layers.size(); ++i) {
        const int j = int(i) + 1;
        d.LayerName(j) = QString::fromLatin1(layers[i].name);
        d.LayerType(j) = layers[i].type;
        d.LayerLink(j) = layers[i].link;
        ModelWorkState().LayerThick(j) = layers[i].thick;
    }
    ModelWorkState().Coverage = coverage;
}

DrawModelInput Input(bool legend = false, bool colours = true)
{
    DrawModelInput in;
    in.selExp = DS().SelExp;
    for (int j = 1; j <= 5; ++j)
        in.layerThick[size_t(j)] = ModelWorkState().LayerThick(j);
    in.coverage = ModelWorkState().Coverage;
    in.oxIdx = ModelWorkState().OxIdx;
    in.legend = legend;
    in.colours = colours;
    return in;
}

int CountColour(const QImage &img, QRect r, QColor c, int tol = 4)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            n += std::abs(qRed(p) - c.red()) <= tol && std::abs(qGreen(p) - c.green()) <= tol &&
                 std::abs(qBlue(p) - c.blue()) <= tol;
        }
    return n;
}

class ModelDrawTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        GuiApp();
        InitData();
        DS().SelExp = 1;
        DS().NumExper = 3;
    }
    TempSettings settings;
    ScriptedServices services;
    ModelDrawState s;
};

// ---------------------------------------------------------------- the frame

TEST(ModelLayout, NearestRoundsHalvesToEven)
{
    for (auto [x, n] : std::vector<std::pair<double, int>>{
             {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {59.999996, 60}, {7.5, 8}})
        EXPECT_EQ(Nearest(x), n) << x;
}

TEST_F(ModelDrawTest, FrameTable)
{
    // Unless a case says otherwise: a 600 x 400 picture at 15 twips per pixel, no islands, no legend; the frame
    // of such a picture.
    struct Case {
        const char *what;
        QSize size{600, 400};
        double tpp = 15;
        bool printer = false;
        std::vector<double> thick;
        int16_t islands = 0;
        double coverage = 0;
        bool legend = false;
        // expected
        int picH = 400, twipsPerPx = 15, thickPen = 2, thinPen = 1, boxX = 60, boxW = 480, legendShift = 0;
        std::vector<int> layH;
        double labelPt = 10;
        float covFrac = 1;
    };
    // Text metrics of the recording surface: half an em per character. At 10 points and 15 twips per pixel a
    // character is 6.67 pixels: "Carbon" 40, "Oxide" 33.3, "Si" 13.3.
    const std::vector<Case> cases{
        {.what = "shares of the positive thicknesses", .thick = {1, 3}, .layH = {40, 120}},
        {.what = "legend room: LegendW 64 - BoxX 60 + 18",
         .thick = {1, 3},
         .legend = true,
         .boxX = 82,
         .boxW = 458,
         .legendShift = 22,
         .layH = {40, 120}},
        {.what = "all thicknesses 0: equal shares, coverage 0.4",
         .thick = {0, 0},
         .islands = 1,
         .coverage = 0.9,
         .layH = {80, 80},
         .covFrac = 0.4f},
        {.what = "a negative thickness draws as 0", .thick = {-2, 2}, .layH = {0, 160}},
        {.what = "coverage limited to 1", .thick = {1, 1}, .islands = 1, .coverage = 1.7, .layH = {80, 80}},
        {.what = "empty coverage -1 draws as 0",
         .thick = {1, 1},
         .islands = 1,
         .coverage = -1,
         .layH = {80, 80},
         .covFrac = 0},
        {.what = "a narrow picture still labels with 8 points",
         .size = {100, 400},
         .thick = {1, 1},
         .boxX = 10,
         .boxW = 80,
         .layH = {80, 80},
         .labelPt = 8},
        {.what = "1200 dpi portrait printer: a band of width / 1.5",
         .size = {9921, 14031},
         .tpp = 1.2,
         .printer = true,
         .thick = {1, 1},
         .picH = 6614,
         .twipsPerPx = 1,
         .thickPen = 32,
         .thinPen = 16,
         .boxX = 992,
         .boxW = 7937,
         .layH = {1323, 1323},
         .labelPt = 11},
        {.what = "4800 dpi printer: one twip per pixel at least",
         .size = {39685, 56125},
         .tpp = 0.3,
         .printer = true,
         .thick = {1, 1},
         .picH = 26457,
         .twipsPerPx = 1,
         .thickPen = 32,
         .thinPen = 16,
         .boxX = 3968,
         .boxW = 31748,
         .layH = {5291, 5291},
         .labelPt = 36},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Model(ModPlane, "Si", {{"Carbon", c.thick[0]}, {"Oxide", c.thick[1]}}, c.islands, c.coverage);
        RecordingSurface t(c.size, c.tpp);
        t.SetPrinter(c.printer);
        t.SetOrientation(1);
        ASSERT_TRUE(MakeDraw(c.printer ? DrawPrinter : DrawPicture, t, s, DS(), Input(c.legend)));
        EXPECT_EQ(s.PicW, c.size.width());
        EXPECT_EQ(s.PicH, c.picH);
        EXPECT_EQ(s.TwipsPerPx, c.twipsPerPx);
        EXPECT_EQ(s.ThickPen, c.thickPen);
        EXPECT_EQ(s.ThinPen, c.thinPen);
        EXPECT_EQ(s.BoxX, c.boxX);
        EXPECT_EQ(s.BoxW, c.boxW);
        EXPECT_EQ(s.LegendShift, c.legendShift);
        EXPECT_EQ(s.LayH[1], c.layH[0]);
        EXPECT_EQ(s.LayH[2], c.layH[1]);
        EXPECT_DOUBLE_EQ(s.LabelPt, c.labelPt);
        EXPECT_FLOAT_EQ(s.CovFrac, c.covFrac);
        // The box's right edge stays at 0.9 of the width.
        EXPECT_NEAR(s.BoxX + s.BoxW, 0.9 * s.PicW, 1.0);
    }
}

TEST_F(ModelDrawTest, CaptionRule)
{
    struct Case {
        int16_t model, cont;
        bool angleDep;
        int16_t sel;
        const char *caption;
    };
    for (const Case &c : std::vector<Case>{{ModHomogen, 0, false, 3, "Model Layout"},
                                           {ModHomogen, 1, false, 3, "Model Layout"}, // Evans
                                           {ModHomogen, 2, false, 3, "Model Layout - 3"},
                                           {ModHomogen, 3, false, 3, "Model Layout - 3"},
                                           {ModPlane, 0, false, 3, "Model Layout - 3"},
                                           {ModPlane, 0, true, 3, "Model Layout"},
                                           {ModSphere, 0, false, 12, "Model Layout - 12"},
                                           {ModPlane, 0, false, 55, "Model Layout - 1"}}) {
        Model(c.model, "Bulk", {{"Layer", 1}});
        DS().Settings(Set::Contam) = c.cont;
        DS().AngleDep = c.angleDep;
        DS().SelExp = c.sel;
        RecordingSurface t(QSize(600, 400));
        MakeDraw(DrawPicture, t, s, DS(), Input());
        EXPECT_EQ(s.Caption, QString::fromLatin1(c.caption)) << c.model << " " << c.cont;
    }
}

TEST_F(ModelDrawTest, LinkedLayerTakesTheColourOfItsLayerInStructureModelsOnly)
{
    for (int16_t model : {ModHomogen, ModOxide, ModPlane, ModNanotube}) {
        Model(model, "Bulk", {{"A", 1}, {"B", 1}, {"C", 1, 1, 2}});
        DS().ModelRadius = 5;
        RecordingSurface t(QSize(600, 400));
        MakeDraw(DrawPicture, t, s, DS(), Input());
        EXPECT_EQ(s.LayerFill[3], model > 1 ? 0x96FF96u : 0x9696FFu) << model;
        EXPECT_EQ(s.LayerFill[2], 0x96FF96u);
        EXPECT_EQ(s.LayerFill[0], 0xB4B4B4u);
    }
}

// ---------------------------------------------------------------- bands and facets

TEST(ModelLayout, ContaminationAndOxideBandShares)
{
    // Contamination parameter / 4, Evans / 30 more; above 0.4 is 0.4, up to 0.01 nothing, below 0.02 0.02.
    EXPECT_FLOAT_EQ(ContamBandFrac(2, 0.06f), 0.02f);
    EXPECT_FLOAT_EQ(ContamBandFrac(3, 0.02f), 0.0f);
    EXPECT_FLOAT_EQ(ContamBandFrac(2, 3.0f), 0.4f);
    EXPECT_FLOAT_EQ(ContamBandFrac(1, 3.0f), 0.025f);
    EXPECT_FLOAT_EQ(ContamBandFrac(1, 0.06f), 0.0f);
    EXPECT_FLOAT_EQ(ContamBandFrac(2, 1.0f), 0.25f);
    // Oxide: its thickness in five IMFPs, within 0..0.6; without an IMFP 0.4.
    EXPECT_FLOAT_EQ(OxideBandFrac(12 * 1.7f, 1.7f, true), 0.6f);
    EXPECT_FLOAT_EQ(OxideBandFrac(0.1f * 1.7f, 1.7f, true), 0.02f);
    EXPECT_FLOAT_EQ(OxideBandFrac(-1, 1.7f, true), 0.0f);
    EXPECT_FLOAT_EQ(OxideBandFrac(2, 0, true), 0.4f);
    EXPECT_FLOAT_EQ(OxideBandFrac(2, 1.7f, false), 0.4f);
}

TEST(ModelLayout, FacetCounts)
{
    struct Case {
        const char *what;
        std::vector<std::pair<int, float>> shares; // class k (1..9) and share
        std::vector<int> tilts;
    };
    const std::vector<Case> cases{
        {"0.5 / 0.5: counts 1 and 1 doubled", {{1, 0.5f}, {5, 0.5f}}, {0, 0, 40, 40}},
        {"0.2 / 0.3 / 0.5: 1, 1.5 -> 2, 2.5 -> 2", {{1, 0.2f}, {3, 0.3f}, {4, 0.5f}}, {0, 20, 20, 30, 30}},
        {"exactly 0.05 is dropped", {{1, 0.05f}, {2, 0.95f}}, {10, 10, 10, 10}},
        {"one class doubled twice", {{7, 1.0f}}, {60, 60, 60, 60}},
        {"70 and 80 drawn at 65 and 70", {{8, 0.5f}, {9, 0.5f}}, {65, 65, 70, 70}},
        {"nothing above 0.05", {{1, 0.05f}, {2, 0.01f}}, {}},
    };
    for (const Case &c : cases) {
        std::array<float, 10> f{};
        for (auto [k, v] : c.shares)
            f[size_t(k)] = v;
        EXPECT_EQ(FacetTilts(f), c.tilts) << c.what;
    }
    // 0.06 / 0.94: ratio 15.67 gives 16, seventeen facets.
    std::array<float, 10> f{};
    f[1] = 0.06f;
    f[2] = 0.94f;
    std::vector<int> t = FacetTilts(f);
    EXPECT_EQ(t.size(), 17u);
    EXPECT_EQ(std::count(t.begin(), t.end(), 0), 1);
    // 0.051 / 0.332 / 0.332 / 0.285 would need 21 facets: at most 20, every class kept, proportions kept.
    f = {};
    f[1] = 0.051f;
    f[2] = 0.332f;
    f[3] = 0.332f;
    f[4] = 0.285f;
    t = FacetTilts(f);
    ASSERT_EQ(t.size(), 20u);
    const auto n = [&t](int tilt) { return std::count(t.begin(), t.end(), tilt); };
    EXPECT_EQ(n(0), 1);
    EXPECT_EQ(n(10) + n(20), 13);
    EXPECT_EQ(n(30), 6);
    EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
}

TEST_F(ModelDrawTest, PolyhedronSizeAndRescaledLayers)
{
    Model(ModPolyhedron, "Au", {{"C", 1}, {"AuO", 1}});
    DS().PolyFactor.fill(0);
    DS().PolyFactor(1) = 0.5f;
    DS().PolyFactor(8) = 0.5f; // 70 degrees, drawn at 65
    RecordingSurface t(QSize(600, 400));
    ASSERT_TRUE(MakeDraw(DrawPicture, t, s, DS(), Input(true)));
    const int baseH = 40, availH = 400 - 3 * baseH;
    // The steep class shrinks the row by steps of 1.2 until the rise is below 0.85 of the room.
    EXPECT_LT(double(s.BoxH) / availH, 0.85);
    EXPECT_EQ(s.BoxW % 4, 0); // four facets of whole pixels
    const int facetW = s.BoxW / 4;
    EXPECT_EQ(s.BoxH, Nearest(facetW * std::tan(65 * 3.14159265358979 / 180)));
    // Centred, moved right by the legend shift.
    EXPECT_EQ(s.BoxX, Nearest((600 - s.BoxW) / 2.0 + s.LegendShift));
    EXPECT_EQ(s.BoxY, 400 - 2 * baseH);
    // The stack on the steepest facet fills the height left above its rise.
    const double room = (availH - s.BoxH) * std::cos(65 * 3.14159265358979 / 180);
    EXPECT_NEAR(s.LayH[1] + s.LayH[2], room, 1.0);
    // Legend rows a third of the height lower; substrate anchor at the base block's middle.
    EXPECT_EQ(s.AnchorY[0], Nearest(baseH / 2.0 + s.BoxY));
    EXPECT_EQ(s.RowY[1], Nearest(Nearest(0.15 * 400) + 400 / 3.0));
    // On the screen no marker line; the printer gets one per facet.
    EXPECT_TRUE(t.OpsNamed(QStringLiteral("Line")).size() > 0);
    for (const SurfaceOp &op : t.OpsNamed(QStringLiteral("Line")))
        EXPECT_NE(op.colour, QColor(254, 254, 254));
    RecordingSurface printer(QSize(600, 400));
    printer.SetPrinter(true);
    printer.SetOrientation(2);
    MakeDraw(DrawPrinter, printer, s, DS(), Input());
    int markers = 0;
    for (const SurfaceOp &op : printer.OpsNamed(QStringLiteral("Line")))
        markers += op.colour == QColor(254, 254, 254);
    EXPECT_EQ(markers, 4);
}

TEST_F(ModelDrawTest, NothingToDrawLeavesThePictureCleared)
{
    struct Case {
        const char *what;
        int16_t model;
        QSize size;
    };
    for (const Case &c : std::vector<Case>{{"nanotube without radius", ModNanotube, {600, 400}},
                                           {"polyhedron without a share above 0.05", ModPolyhedron, {600, 400}},
                                           {"a one-pixel picture", ModPlane, {1, 1}}}) {
        Model(c.model, "Bulk", {{"Layer", 1}});
        DS().ModelRadius = 0;
        DS().PolyFactor.fill(0);
        DS().PolyFactor(3) = 0.05f;
        RecordingSurface t(c.size);
        EXPECT_FALSE(MakeDraw(DrawPicture, t, s, DS(), Input(true))) << c.what;
        ASSERT_EQ(t.Ops().size(), 1u) << c.what;
        EXPECT_EQ(t.Ops()[0].name, QStringLiteral("Cls"));
        // On the printer nothing at all: not even a document begins.
        RecordingSurface p(c.size);
        p.SetPrinter(true);
        MakeDraw(DrawPrinter, p, s, DS(), Input(true));
        EXPECT_TRUE(p.Ops().empty()) << c.what;
    }
}

// ---------------------------------------------------------------- figures on the recording surface

TEST_F(ModelDrawTest, PlaneWithIslandsCoversTheLeftQuarter)
{
    Model(ModPlane, "Si", {{"Pt", 1, 2}, {"SiO2", 1, 1}}, 1, 0.25);
    RecordingSurface t(QSize(600, 400));
    MakeDraw(DrawPicture, t, s, DS(), Input());
    std::vector<SurfaceOp> fills;
    for (const SurfaceOp &op : t.OpsNamed(QStringLiteral("Line")))
        if (op.flags & LineBoxFilled) fills.push_back(op);
    // Island layer Pt: a quarter of the box; SiO2 under the islands and across the rest.
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_DOUBLE_EQ(fills[0].args[2] - fills[0].args[0], 120);
    EXPECT_EQ(fills[0].colour, Pink);
    EXPECT_DOUBLE_EQ(fills[1].args[2] - fills[1].args[0], 120);
    EXPECT_DOUBLE_EQ(fills[2].args[0], 180);
    EXPECT_DOUBLE_EQ(fills[2].args[2], 540);
    EXPECT_EQ(fills[2].colour, Green);
    // The islands' edge: a thick line 0.4 of the height up from the substrate's top (0.55 of the height).
    bool edge = false;
    for (const SurfaceOp &op : t.OpsNamed(QStringLiteral("Line")))
        edge |= op.args[0] == 180 && op.args[1] == 220 && op.args[2] == 180 && std::abs(op.args[3] - 60) < 0.01 &&
                op.drawWidth == 2;
    EXPECT_TRUE(edge);
}

TEST_F(ModelDrawTest, LegendRowsAndAnchors)
{
    Model(ModPlane, "Si", {{"Carbon", 1}, {"Oxide", 3}});
    RecordingSurface t(QSize(600, 400));
    MakeDraw(DrawPicture, t, s, DS(), Input(true));
    const auto prints = t.OpsNamed(QStringLiteral("Print"));
    ASSERT_EQ(prints.size(), 3u);
    EXPECT_EQ(prints[0].text, QStringLiteral("Si"));
    EXPECT_EQ(prints[1].text, QStringLiteral("Carbon"));
    EXPECT_DOUBLE_EQ(prints[1].args[0], 18);  // LegendMargin
    EXPECT_DOUBLE_EQ(prints[1].args[1], 60);  // row 1 at 0.15 of the height
    EXPECT_DOUBLE_EQ(prints[2].args[1], 84);  // 0.06 further down
    EXPECT_DOUBLE_EQ(prints[0].args[1], 108); // the substrate below the last layer
    // Anchors in the middle of each band at the box's left edge; the substrate at its left edge's middle.
    EXPECT_EQ(s.AnchorX[2], s.BoxX);
    EXPECT_EQ(s.AnchorY[2], 220 - 60);
    EXPECT_EQ(s.AnchorY[1], 160 - 60 - 20);
    EXPECT_EQ(s.AnchorY[0], 220 + 60);
    EXPECT_EQ(s.LineY[1], Nearest(10 * 40 / 15.0 / 4 + 60));
}

TEST_F(ModelDrawTest, HomogeneousAndOxideRowsMoveDownAFifth)
{
    Model(ModHomogen, "Bulk", {});
    DS().Settings(Set::Contam) = ContamNone;
    RecordingSurface t(QSize(600, 400));
    MakeDraw(DrawPicture, t, s, DS(), Input(true));
    // Without contamination correction: the bulk box 0.7 high from 0.15, and the legend has only "Bulk".
    EXPECT_EQ(s.BoxY, 60);
    EXPECT_EQ(s.BoxH, 280);
    const auto prints = t.OpsNamed(QStringLiteral("Print"));
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].text, QStringLiteral("Bulk"));
    EXPECT_DOUBLE_EQ(prints[0].args[1], 60 + 80);
    // Contamination 1.0 (share 0.25): band over the top quarter, its anchor inside the band.
    DS().Settings(Set::Contam) = ContamTarvo;
    DS().ContThick(1) = 1.0f;
    t.ClearOps();
    MakeDraw(DrawPicture, t, s, DS(), Input(true));
    EXPECT_EQ(s.BoxY, 130);
    EXPECT_EQ(s.BoxH, 210);
    EXPECT_EQ(s.AnchorY[1], Nearest(130 - 210 * 0.25 / 2));
    EXPECT_EQ(t.OpsNamed(QStringLiteral("Print"))[1].text, QStringLiteral("Contamination"));
}

TEST_F(ModelDrawTest, SphereMidpointAndCoverageSector)
{
    Model(ModSphere, "Core", {{"Shell", 1, 2}}, 1, 1.0);
    RecordingSurface t(QSize(600, 400));
    MakeDraw(DrawPicture, t, s, DS(), Input());
    // Coverage 1 leaves a sliver: 1 - 9 / (Extent x twips per pixel).
    EXPECT_FLOAT_EQ(s.CovFrac, 1 - 9 / float(400 * 15));
    EXPECT_EQ(s.BoxX, 300);
    EXPECT_EQ(s.BoxY, 200);
    EXPECT_EQ(s.BoxH, 100);
    ModelWorkState().Coverage = 0;
    MakeDraw(DrawPicture, t, s, DS(), Input());
    EXPECT_FLOAT_EQ(s.CovFrac, 0.0001f);
    // A tall picture: the circles fit the width.
    RecordingSurface tall(QSize(300, 700));
    MakeDraw(DrawPicture, tall, s, DS(), Input());
    EXPECT_EQ(s.Extent, 300);
    // With the legend the midpoint moves right when the legend and the stack need room, never left of the middle.
    Model(ModSphere, "Core", {{"A long layer name", 1}});
    RecordingSurface narrow(QSize(300, 400));
    MakeDraw(DrawPicture, narrow, s, DS(), Input(true));
    EXPECT_GT(s.BoxX, 150);
}

// ---------------------------------------------------------------- pixels of each figure

TEST_F(ModelDrawTest, PixelProbesOfEachFigure)
{
    ScreenSurface pic(QSize(600, 400), 96);
    pic.SetBackColor(Qt::white);
    const auto img = [&pic] { return pic.Image(); };

    // Plane: layer colours in their bands, the substrate grey under its hatch.
    Model(ModPlane, "Si", {{"C", 1}, {"SiO2", 1}});
    MakeDraw(DrawPicture, pic, s, DS(), Input());
    EXPECT_GT(CountColour(img(), QRect(200, 95, 200, 10), Pink), 1900);   // layer 1: 60..140
    EXPECT_GT(CountColour(img(), QRect(200, 175, 200, 10), Green), 1900); // layer 2: 140..220
    const QRect sub(200, 240, 200, 80);
    const int grey = CountColour(img(), sub, Grey), black = CountColour(img(), sub, Qt::black, 40);
    EXPECT_GT(grey, 10000);
    EXPECT_GT(black, 1000); // hatch lines
    // Without colours: no layer colour, the substrate hatched on white.
    MakeDraw(DrawPicture, pic, s, DS(), Input(false, false));
    EXPECT_EQ(CountColour(img(), QRect(0, 0, 600, 400), Pink), 0);
    EXPECT_EQ(CountColour(img(), sub, Grey), 0);
    EXPECT_GT(CountColour(img(), sub, Qt::black, 40), 1000);

    // Sphere: the layer ring left of the core.
    Model(ModSphere, "Core", {{"Shell", 1}});
    MakeDraw(DrawPicture, pic, s, DS(), Input());
    EXPECT_GT(CountColour(img(), QRect(165, 195, 20, 10), Pink), 190); // ring of radius 100..180
    EXPECT_GT(CountColour(img(), QRect(260, 190, 40, 20), Grey), 300);

    // Cylinder: a band above and below the core.
    Model(ModCylinder, "Core", {{"Shell", 1}});
    MakeDraw(DrawPicture, pic, s, DS(), Input());
    EXPECT_GT(CountColour(img(), QRect(200, 140, 200, 10), Pink), 1900);
    EXPECT_GT(CountColour(img(), QRect(200, 250, 200, 10), Pink), 1900);

    // Nanotube with inner radius half the outer: a white hole of half the wall's height in its middle.
    Model(ModNanotube, "Wall", {{"Shell", 1}});
    DS().ModelRadius = 2;
    DS().TubeInnerR = 1;
    MakeDraw(DrawPicture, pic, s, DS(), Input());
    EXPECT_EQ(CountColour(img(), QRect(200, 185, 200, 30), Qt::white), 200 * 30); // hole 180..220
    EXPECT_GT(CountColour(img(), QRect(200, 162, 200, 14), Grey), 1500);
    // An inner radius above the outer one stays inside the wall.
    DS().TubeInnerR = 3;
    MakeDraw(DrawPicture, pic, s, DS(), Input());
    EXPECT_GT(CountColour(img(), QRect(200, 145, 200, 10), Pink), 1900);

    // Polyhedron: layer colours over the facets, grey substrate, hatched base block.
    Model(ModPolyhedron, "Au", {{"C", 1}});
    DS().PolyFactor.fill(0);
    DS().PolyFactor(1) = 0.5f;
    DS().PolyFactor(5) = 0.5f;
    MakeDraw(DrawPicture, pic, s, DS(), Input());
    EXPECT_GT(CountColour(img(), QRect(0, 0, 600, 400), Pink), 2000);
    EXPECT_GT(CountColour(img(), QRect(0, 0, 600, 400), Grey), 2000);
    EXPECT_GT(CountColour(img(), QRect(s.BoxX + 5, 325, s.BoxW - 10, 30), Qt::black, 40), 500);

    // Oxide-Layer: 0.1 IMFP of oxide is a band of 0.02 of the box.
    Model(ModOxide, "Si", {{"SiO2", 1}});
    DS().NumElem = 1;
    ModelWorkState().OxIdx = 1;
    DS().LayerIMFP(1, 1) = 2.0f;
    DS().Result(1, 1) = 0.2f;
    MakeDraw(DrawPicture, pic, s, DS(), Input());
    EXPECT_FLOAT_EQ(s.BandFrac, 0.02f);
    EXPECT_GT(CountColour(img(), QRect(200, 61, 200, 4), Pink), 200);
}

// ---------------------------------------------------------------- the window

class ModelDrawWindowTest : public ModelDrawTest {
  protected:
    void SetUp() override
    {
        ModelDrawTest::SetUp();
        InstallReportPrinter();
        ASSERT_TRUE(PrnObj().SetDevice(PrinterSurface::PdfFile));
    }
    void TearDown() override { RemoveReportPrinter(); }
};

TEST_F(ModelDrawWindowTest, LoadTakesTheStoredResultsOfTheSelectedRow)
{
    Model(ModPlane, "Si", {{"C", 9}, {"SiO2", 9}}, 1, 0.9);
    DataSet &d = DS();
    d.ThickRes(1, 1) = 1;
    d.ThickRes(1, 2) = 2;
    d.CoverRes(1) = 0.5f;
    d.ThickRes(2, 1) = -1;
    d.ThickRes(2, 2) = 4;
    d.CoverRes(2) = -1;
    d.SelExp = 2;
    frmModelDraw w;
    w.Form_Load();
    EXPECT_DOUBLE_EQ(ModelWorkState().LayerThick(1), 0); // no result draws as 0
    EXPECT_DOUBLE_EQ(ModelWorkState().LayerThick(2), 4);
    EXPECT_DOUBLE_EQ(ModelWorkState().Coverage, -1);
    EXPECT_TRUE(w.Colours);
    EXPECT_FALSE(w.Legend);
    // An angle-dependent set draws row 1, where its results are.
    d.AngleDep = true;
    w.Form_Load();
    EXPECT_DOUBLE_EQ(ModelWorkState().LayerThick(1), 1);
    EXPECT_DOUBLE_EQ(ModelWorkState().Coverage, 0.5);
    // A selection the workspace could not hold is read as 1.
    d.AngleDep = false;
    d.SelExp = 0;
    w.Form_Load();
    EXPECT_EQ(d.SelExp, 1);
    d.SelExp = 77;
    w.Form_Load();
    EXPECT_EQ(d.SelExp, 1);
}

TEST_F(ModelDrawWindowTest, PopupSwitchesRedrawAndCopyFigurePastesThePicture)
{
    Model(ModPlane, "Si", {{"C", 1}, {"SiO2", 1}});
    frmModelDraw w;
    w.Form_Load();
    w.resize(600, 400);
    w.Form_Resize();
    EXPECT_GT(CountColour(w.Picture(), QRect(0, 0, 600, 400), Pink), 1000);
    mnuDraw_Click();
    EXPECT_TRUE(DrawPopupItem(2)->isChecked());
    EXPECT_FALSE(DrawPopupItem(3)->isChecked());
    mnuDrawItem_Click(2); // Colours off
    EXPECT_FALSE(w.Colours);
    EXPECT_FALSE(DrawPopupItem(2)->isChecked());
    EXPECT_EQ(CountColour(w.Picture(), QRect(0, 0, 600, 400), Pink), 0);
    mnuDrawItem_Click(3); // Legend on
    EXPECT_TRUE(w.Legend);
    EXPECT_GT(w.State.LegendShift, 0);
    EXPECT_FALSE(WinState().ui.MenuBusy);
    // Clicking the item itself inverts the mark once.
    DrawPopupItem(2)->trigger();
    EXPECT_TRUE(w.Colours);
    EXPECT_TRUE(DrawPopupItem(2)->isChecked());
    mnuDrawItem_Click(0);
    const QImage pasted = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(pasted.isNull());
    EXPECT_EQ(pasted.size(), QSize(600, 400));
    EXPECT_GT(CountColour(pasted, QRect(0, 0, 600, 400), Pink), 1000);
}

// Every change of the data set redraws the picture: a redraw that changes nothing in it repaints nothing, one that
// changes it repaints every pixel that changed, also when the picture was cleared at its own size before the redraw
// (the window's Resize handler run while the size stays) and what showed is then no longer in it.
TEST_F(ModelDrawWindowTest, ARedrawRepaintsWhatChangedInThePicture)
{
    Model(ModPlane, "Si", {{"C", 1}, {"SiO2", 1}});
    DS().ThickRes(1, 1) = 1;
    DS().ThickRes(1, 2) = 1;
    frmModelDraw w;
    w.Form_Load();
    w.Legend = true;
    w.resize(600, 400);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(20);
    PaintLog log;
    w.picModelDraw->installEventFilter(&log);
    w.Redraw();
    QTest::qWait(20);
    EXPECT_TRUE(log.painted.isEmpty());

    struct Step {
        const char *what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"the outer layer three times as thick",
         [&] {
             DS().ThickRes(1, 2) = 3;
             w.Redraw();
         }},
        // Back to the picture before the last: what showed last is what it is compared with.
        {"the outer layer as thick as before, the picture cleared at its own size",
         [&] {
             DS().ThickRes(1, 2) = 1;
             w.Form_Resize();
         }},
        {"the legend off, the picture cleared at its own size",
         [&] {
             w.Legend = false;
             w.Form_Resize();
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const QImage before = w.Picture();
        log.painted = QRegion();
        step.run();
        const QImage after = w.Picture();
        ASSERT_EQ(after.size(), before.size());
        QTest::qWait(20);
        int changed = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y)) {
                    ++changed;
                    ASSERT_TRUE(log.painted.contains(QPoint(x, y))) << x << "," << y;
                }
        EXPECT_GT(changed, 100);
    }
    w.picModelDraw->removeEventFilter(&log);
}

TEST_F(ModelDrawWindowTest, PrintCurrentWritesAPdfPageWithTheLayerColours)
{
    Model(ModPlane, "Si", {{"C", 1}, {"SiO2", 1}});
    QTemporaryDir dir;
    ScriptedFileDialogs dialog;
    const QString pdf = dir.filePath(QStringLiteral("figure.pdf"));
    dialog.chooseSave(pdf);
    DS().PrnOrient = 2;
    frmModelDraw w;
    w.Form_Load();
    PrintModelDraw();
    EXPECT_FALSE(PrnObj().DocOpen());
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    const QImage page = RenderPdfPage(pdf, 40);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(CountColour(page, page.rect(), Pink, 6), 500);
    EXPECT_GT(CountColour(page, page.rect(), Green, 6), 500);
    EXPECT_GT(CountColour(page, page.rect(), Grey, 6), 500);
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(ModelDrawWindowTest, CancelOfPrintToPdfWritesNothing)
{
    Model(ModPlane, "Si", {{"C", 1}});
    QTemporaryDir dir;
    DS().DataFileName = dir.filePath(QStringLiteral("sample.kvd"));
    ScriptedFileDialogs dialog;
    dialog.cancelSave();
    frmModelDraw w;
    w.Form_Load();
    PrintModelDraw();
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].title, QStringLiteral("Print to PDF"));
    EXPECT_EQ(dialog.shown[0].fileName, QStringLiteral("sample.pdf"));
    EXPECT_FALSE(PrnObj().DocOpen());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(ModelDrawWindowTest, UnwritablePdfGivesThePrinterErrorMessage)
{
    Model(ModPlane, "Si", {{"C", 1}});
    QTemporaryDir dir;
    ScriptedFileDialogs dialog;
    dialog.chooseSave(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    frmModelDraw w;
    w.Form_Load();
    PrintModelDraw();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, QStringLiteral("Printer error.    "));
}
// ---------------------------------------------------------------- in the main window

struct DrawingInMainWindow : GridWindowsFixture {
    void SetUp() override
    {
        DataSet &d = DS();
        d.NumElem = 1;
        d.ElemSym(1) = "Si";
        d.LineName(1) = "2p ";
        d.NumExper = d.NumExpRows = 2;
        Model(ModPlane, "Si", {{"C", 0}, {"SiO2", 0}});
        d.ThickRes(1, 1) = 1;
        d.ThickRes(1, 2) = 3;
        d.ThickRes(2, 1) = 2;
        d.ThickRes(2, 2) = 2;
    }
    frmModelDraw *Open()
    {
        main->mnuViewItem_Click(ViewItem::ModelLayout);
        QApplication::processEvents();
        return ModelDrawWindow();
    }
};

TEST_F(DrawingInMainWindow, ViewModelLayoutOpensDrawsAndCloses)
{
    frmModelDraw *w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Windows::IsOpen(IdModelDraw));
    EXPECT_TRUE(main->viewItem(ViewItem::ModelLayout)->isChecked());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Model Layout - 1"));
    EXPECT_NEAR(w->State.LayH[2], 3 * w->State.LayH[1], 3); // the stored thicknesses of row 1, 1 and 3
    EXPECT_GT(CountColour(w->Picture(), w->Picture().rect(), Pink), 500)
        << w->Picture().width() << "x" << w->Picture().height() << " " << w->State.PicW << "x" << w->State.PicH;
    // A window made lower than 1000 twips springs back.
    QWidget *frame = w->parentWidget();
    frame->resize(frame->width(), 20);
    QApplication::processEvents();
    EXPECT_GE(frame->height() * 1440.0 / w->logicalDpiY(), 1000 - 15);
    // The refresh of all windows redraws it from the data set.
    DS().Settings(Set::Model) = ModCylinder;
    RefreshWindows(false, false);
    EXPECT_EQ(w->State.BoxH, Nearest(w->State.PicH * 0.2));
    main->mnuViewItem_Click(ViewItem::ModelLayout);
    QApplication::processEvents();
    EXPECT_FALSE(Windows::IsOpen(IdModelDraw));
    EXPECT_FALSE(main->viewItem(ViewItem::ModelLayout)->isChecked());
}

TEST_F(DrawingInMainWindow, WorkspaceKeepsTheSwitchesAndTheSelectedRow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("model.kvd"));
    int16_t result = -1;
    DS().Titles(1) = QStringLiteral("Drawing in the workspace");
    result = Shown(SaveDataFile(path));
    ASSERT_EQ(result, SaveWritten);
    DS().DataFileName = path;
    frmModelDraw *w = Open();
    ASSERT_NE(w, nullptr);
    DS().SelExp = 2;
    mnuDrawItem_Click(3); // Legend on
    mnuDrawItem_Click(2); // Colours off
    SaveWorkspace();
    InitData();
    QApplication::processEvents();
    ASSERT_FALSE(Windows::IsOpen(IdModelDraw));
    LoadWorkspace();
    QApplication::processEvents();
    w = ModelDrawWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Legend);
    EXPECT_FALSE(w->Colours);
    EXPECT_EQ(DS().SelExp, 2);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Model Layout - 2"));
    EXPECT_GT(w->State.LegendShift, 0);
    EXPECT_EQ(CountColour(w->Picture(), w->Picture().rect(), Pink), 0);
}
} // namespace
