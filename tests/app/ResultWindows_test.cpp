// The Chart and the Model Layout show the results as the data set holds them, tried as a user does with every
// window open: after a Layer Calculation is cancelled, after the results become empty, and after every later change.
#include "data/SystemProc.h"
#include "engine/StructMod.h"
#include "support/QStringPrint.h"
#include "support/gui/PaintLog.h"
#include "support/gui/UserSession.h"
#include "ui/frmCalculation.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

struct ResultWindows : UserSession {
    // Opens a copy of one of the program's examples: the examples themselves are never written.
    void OpenCopyOf(const QString &example)
    {
        ForgetPending();
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No); // the save question of the data set before
        const QString copy = Path(example);
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(ProgramFolder() + QStringLiteral("/Samples/") + example, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        OpenFile(copy);
    }
    void ViewEveryWindow()
    {
        for (int item : {ViewItem::Elements, ViewItem::Intensity, ViewItem::IMFPs, ViewItem::Model, ViewItem::Results,
                         ViewItem::Chart, ViewItem::ModelLayout})
            View(item);
    }
    // View / <item> twice: the window closed, then opened afresh.
    void Reopen(int item)
    {
        View(item);
        Choose("View", main->viewItem(item));
        ASSERT_EQ(ViewWindow(item), nullptr);
        View(item);
    }
    // The drawing as it stands: caption, the drawn height of each layer and the share of the oxide band.
    static QStringList Drawn()
    {
        const frmModelDraw *w = ModelDrawWindow();
        if (!w) return {};
        QStringList t{w->windowTitle()};
        for (int j = 1; j <= MaxLayers; ++j)
            t << QString::number(w->State.LayH[size_t(j)]);
        t << QString::number(w->State.BandFrac);
        return t;
    }
    // What a window shows once closed and opened afresh: a table's cells or the chart.
    QStringList Reopened(int item)
    {
        Reopen(item);
        if (item == ViewItem::Chart) return ChartShown();
        auto *w = qobject_cast<GridForm *>(ViewWindow(item));
        return w ? Cells(w) : QStringList();
    }
    QStringList ReopenedDrawing()
    {
        Reopen(ViewItem::ModelLayout);
        return Drawn();
    }
    // The chart's type code (0 none, 6 the series chart); -1 without a chart window.
    static int ChartTypeShown()
    {
        const frmChart *c = ChartWindow();
        return c ? int(c->graChart->data.Type()) : -1;
    }
    void ClickChart()
    {
        frmChart *c = ChartWindow();
        Activate(c);
        QTest::mouseClick(c->graChart, Qt::LeftButton, {}, c->graChart->rect().center());
        Settle();
    }
};

// The grid row whose cell in column 0 or 1 reads text, -1 when none does.
int RowOf(const GridForm *w, const QString &text)
{
    const Grid *g = w->grdEntry;
    for (int r = 0; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0).trimmed() == text || g->TextMatrix(r, 1).trimmed() == text) return r;
    return -1;
}

// The grid column whose cell in this row reads text, -1 when none does.
int ColumnOf(const GridForm *w, int row, const QString &text)
{
    const Grid *g = w->grdEntry;
    for (int c = 0; c < g->Cols(); ++c)
        if (g->TextMatrix(row, c).trimmed() == text) return c;
    return -1;
}

// A trial typed in the Layer Calculation and cancelled: the drawing showed the trial while the window was open and
// shows the stored thicknesses again after Cancel and after a Model edit; the thicknesses cleared afterwards show
// at once as well.
TEST_F(ResultWindows, DrawingLeavesACancelledTrialAndFollowsTheStoredThicknesses)
{
    OpenCopyOf(QStringLiteral("HfO2 gate stack, Plane layers.kvd"));
    ViewEveryWindow();
    ASSERT_EQ(DS().NumLayers, 3);
    GridForm *thick = Win(IdModelRes), *model = Win(IdModel);
    ASSERT_TRUE(thick && model && ModelDrawWindow());
    Click(thick, 2, 0); // experiment 1's row header
    const QStringList stored = Drawn();
    ASSERT_EQ(stored, ReopenedDrawing());

    QStringList trial;
    WhenShown<frmCalculation>([&trial](frmCalculation *calc) {
        Settle();
        // Far from the stored 0.5, 1.8, 0.9 nm.
        for (const char *t : {"3", "0.2", "0.2"}) {
            QTest::keyClicks(calc->grdEntry, QString::fromLatin1(t));
            QTest::keyClick(calc->grdEntry, Qt::Key_Return);
        }
        Settle();
        trial = Drawn();
        QTest::mouseClick(Button(calc, QStringLiteral("Cancel")), Qt::LeftButton);
    });
    DoubleClick(thick, 2, 0);
    ASSERT_FALSE(Windows::IsOpen(IdCalculation));
    EXPECT_NE(trial, stored) << "the drawing follows the trials while the window is open";
    EXPECT_EQ(Drawn(), stored) << "after Cancel";

    // A density typed into the Model window redraws the stored thicknesses.
    const int densRow = RowOf(model, QStringLiteral("Density")), hfo2 = ColumnOf(model, 1, QStringLiteral("HfO2"));
    ASSERT_GE(densRow, 1);
    ASSERT_GE(hfo2, 1);
    TypeInto(model, densRow, hfo2, QStringLiteral("\x7f") + QStringLiteral("9\n"));
    EXPECT_EQ(Drawn(), stored) << "after a Model edit";

    // The thicknesses cleared from the Layer Thickness window: every layer drawn alike, as with no result.
    Activate(thick);
    Choose("Edit", main->editItem(EditItem::ClearTable)); // "Are you sure?" answered OK
    ASSERT_EQ(DS().ThickRes(1, 1), -1.0f);
    const QStringList cleared = Drawn();
    EXPECT_NE(cleared, stored);
    EXPECT_EQ(cleared, ReopenedDrawing()) << "after Clear Table";
}

// The density of the oxide emptied, or a negative one typed, in the Model window: the oxide thickness has no value
// in any experiment, so the chart shows no chart (also clicked, and opened afresh) and the drawing no oxide. A good
// density brings both back.
TEST_F(ResultWindows, ChartAndDrawingShowNoResultWhenTheResultsBecomeEmpty)
{
    struct Route {
        const char *name;
        const char *typed;
    };
    const Route routes[] = {{"density emptied", ""}, {"density -3", "-3"}};
    for (const Route &route : routes) {
        SCOPED_TRACE(route.name);
        OpenCopyOf(QStringLiteral("Oxide on aluminium, Oxide-Layer.kvd"));
        ViewEveryWindow();
        GridForm *thick = Win(IdModelRes), *model = Win(IdModel);
        ASSERT_TRUE(thick && model && ChartWindow() && ModelDrawWindow());
        ASSERT_EQ(ChartTypeShown(), int(ChartType::XY));
        const QStringList drawnBefore = Drawn();
        ASSERT_GT(ModelDrawWindow()->State.BandFrac, 0.0f);
        const int densRow = RowOf(model, QStringLiteral("Density")),
                  oxide = ColumnOf(model, 1, QStringLiteral("Al2O3"));
        ASSERT_GE(densRow, 1);
        ASSERT_GE(oxide, 1);

        TypeInto(model, densRow, oxide,
                 QStringLiteral("\x7f") + QString::fromLatin1(route.typed) + QStringLiteral("\n"));
        const int col = DS().NumLabelCols + 1;
        for (int x = 1; x <= DS().NumExper; ++x)
            EXPECT_EQ(thick->grdEntry->TextMatrix(x + 1, col).trimmed(), QString()) << "Layer Thickness, row " << x;
        EXPECT_EQ(ChartTypeShown(), int(ChartType::None));
        ClickChart();
        EXPECT_EQ(ChartTypeShown(), int(ChartType::None)) << "clicked";
        Reopen(ViewItem::Chart);
        EXPECT_EQ(ChartTypeShown(), int(ChartType::None)) << "opened afresh";
        EXPECT_EQ(ModelDrawWindow()->State.BandFrac, 0.0f) << "no oxide drawn";
        EXPECT_EQ(Drawn(), ReopenedDrawing());

        TypeInto(model, densRow, oxide, QStringLiteral("\x7f") + QStringLiteral("3.2\n"));
        EXPECT_EQ(ChartTypeShown(), int(ChartType::XY));
        EXPECT_EQ(Drawn(), drawnBefore);
    }
}

// The oxide thickness is worked out by the Layer Thickness window: typed while that window is closed, an intensity
// shows in the drawing once the window opens again, as in a drawing opened afresh.
TEST_F(ResultWindows, DrawingFollowsTheOxideThicknessFoundWhenLayerThicknessOpens)
{
    OpenCopyOf(QStringLiteral("Oxide on aluminium, Oxide-Layer.kvd"));
    ViewEveryWindow();
    ASSERT_NE(Win(IdModelRes), nullptr);
    const QStringList drawnBefore = Drawn();
    Choose("View", main->viewItem(ViewItem::Results)); // Layer Thickness closed
    ASSERT_EQ(Win(IdModelRes), nullptr);
    GridForm *in = Win(IdIntensity);
    ASSERT_NE(in, nullptr);
    const int sel = DS().SelExp < 1 ? 1 : DS().SelExp;
    const int col = DS().NumLabelCols + ModelWorkState().OxIdx;
    TypeInto(in, sel, col,
             QStringLiteral("\x7f") + QString::number(DS().Intensity(sel, ModelWorkState().OxIdx) * 3) +
                 QStringLiteral("\n"));
    View(ViewItem::Results);
    ASSERT_NE(Win(IdModelRes), nullptr);
    const QStringList drawn = Drawn();
    EXPECT_NE(drawn, drawnBefore) << "a thicker oxide";
    EXPECT_EQ(drawn, ReopenedDrawing());
}

// A minimized window holds no other window back: with the window of results minimized, a typed intensity moves
// the chart and the drawing at once, to what they show once that window is restored.
TEST_F(ResultWindows, ChartAndDrawingFollowAChangeWhileTheResultWindowIsMinimized)
{
    struct Route {
        const char *example;
        const char *line; // the Intensity column typed into, in the first experiment
        const char *typed;
    };
    const Route routes[] = {{"Leached glass depth profile.kvd", "Si", "50000"},
                            {"Oxide on aluminium, Oxide-Layer.kvd", "Al oxide", "90000"}};
    for (const Route &route : routes) {
        SCOPED_TRACE(route.example);
        OpenCopyOf(QString::fromLatin1(route.example));
        ViewEveryWindow();
        GridForm *in = Win(IdIntensity), *res = Win(IdResults) ? Win(IdResults) : Win(IdModelRes);
        ASSERT_TRUE(in && res && ChartWindow() && ModelDrawWindow());
        const int col = ColumnOf(in, 0, QString::fromLatin1(route.line));
        ASSERT_GE(col, 1) << Cells(in).first().toStdString();
        const QStringList chartBefore = ChartShown();
        res->subWindow()->showMinimized();
        Settle();
        TypeInto(in, 1, col, QStringLiteral("\x7f") + QString::fromLatin1(route.typed) + QStringLiteral("\n"));
        const QStringList chart = ChartShown(), drawn = Drawn();
        EXPECT_NE(chart, chartBefore);
        res->subWindow()->showNormal();
        Activate(res);
        EXPECT_EQ(ChartShown(), chart) << "the chart once the window of results is restored";
        EXPECT_EQ(Drawn(), drawn) << "the drawing once the window of results is restored";
        EXPECT_EQ(ChartShown(), Reopened(ViewItem::Chart));
    }
}

// A density that the IMFP & Contamination window fills in from the library is a change like a typed one: the
// layer thicknesses, the chart, the drawing and the Model window show it at once, as when they are opened afresh,
// whether the density was emptied in the Model window or cut in the IMFP window, and with the IMFP window
// minimized too.
TEST_F(ResultWindows, DensityFilledInFromTheLibraryReachesEveryWindow)
{
    struct Route {
        const char *name;
        bool cut; // Cut Cells in the IMFP window, else Delete and Enter in the Model window
        bool imfpMinimized;
    };
    const Route routes[] = {{"emptied in Model", false, false},
                            {"cut in IMFP & Contamination", true, false},
                            {"emptied in Model, IMFP & Contamination minimized", false, true}};
    for (const Route &route : routes) {
        SCOPED_TRACE(route.name);
        OpenCopyOf(QStringLiteral("Oxide on aluminium, Oxide-Layer.kvd"));
        ViewEveryWindow();
        GridForm *thick = Win(IdModelRes), *model = Win(IdModel), *imfp = Win(IdModIMFPs);
        ASSERT_TRUE(thick && model && imfp && ChartWindow() && ModelDrawWindow());
        ASSERT_EQ(DS().LayerClass(0), 1) << "an element bulk";
        const int densRow = RowOf(model, QStringLiteral("Density")), bulk = ColumnOf(model, 1, QStringLiteral("Al"));
        const int imfpBulk = ColumnOf(imfp, 1, QStringLiteral("Al"));
        ASSERT_GE(densRow, 1);
        ASSERT_GE(bulk, 1);
        ASSERT_GE(imfpBulk, 1);

        if (route.imfpMinimized) {
            imfp->subWindow()->showMinimized();
            Settle();
        }
        if (route.cut) {
            Click(imfp, 4, imfpBulk); // the Density row
            main->mnuPopUp_Click();
            ASSERT_TRUE(main->popupItem(PopupItem::CutCells)->isEnabled());
            ChooseInPopup(main->popupItem(PopupItem::CutCells));
            Grid *g = imfp->grdEntry;
            QTest::mouseClick(g->viewport(), Qt::RightButton, {},
                              g->cellRect(4, imfpBulk).center() - g->viewport()->pos());
            Settle();
        } else {
            TypeInto(model, densRow, bulk, QStringLiteral("\x7f\n"));
        }
        const float density = DS().LayerDens(0);
        EXPECT_NEAR(density, 2.699f, 1e-4) << "aluminium's density from the library";
        EXPECT_EQ(model->grdEntry->TextMatrix(densRow, bulk).trimmed(), QStringLiteral("2.699")) << "Model";
        EXPECT_TRUE(DS().Modified);
        const QStringList thickShown = Cells(thick), chart = ChartShown(), drawn = Drawn();
        EXPECT_EQ(ChartTypeShown(), int(ChartType::XY));
        EXPECT_GT(ModelDrawWindow()->State.BandFrac, 0.0f) << "the oxide drawn";
        if (route.imfpMinimized) {
            imfp->subWindow()->showNormal();
            Settle();
        }
        EXPECT_EQ(thickShown, Reopened(ViewItem::Results)) << "Layer Thickness";
        EXPECT_EQ(chart, Reopened(ViewItem::Chart));
        EXPECT_EQ(drawn, ReopenedDrawing());
        EXPECT_FLOAT_EQ(DS().LayerDens(0), density);
    }
}

// A calculation that stops at the excitation check leaves no result: the Composition window names the lines of
// the data set it shows, never the result columns of the data set before, also when opened afresh.
TEST_F(ResultWindows, CompositionWithoutAResultNamesTheLinesOfItsDataSet)
{
    OpenCopyOf(QStringLiteral("Leached glass depth profile.kvd"));
    View(ViewItem::Results);
    ASSERT_NE(Win(IdResults), nullptr);
    QFile example(ProgramFolder() + QStringLiteral("/Samples/Stainless steel sputter series.kvx"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    QByteArray text = example.readAll();
    ASSERT_TRUE(text.contains("EXCI;AL"));
    text.replace("EXCI;AL", "EXCI;OTHER;0");
    const QString exchange = Path(QStringLiteral("steel.kvx"));
    QFile out(exchange);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();
    if (DS().Modified) svc.answers.push_back(MsgAnswer::No); // the glass is not saved
    OpenFile(exchange);
    ASSERT_EQ(DS().NumElem, 4);
    ASSERT_EQ(DS().ElemSym(1).trimmed(), QStringLiteral("Fe"));
    View(ViewItem::Results);
    auto headers = [] {
        const GridForm *res = Win(IdResults);
        QStringList h;
        if (!res) return h;
        for (int c = DS().NumLabelCols + 1; c < res->grdEntry->Cols(); ++c)
            h << res->grdEntry->TextMatrix(0, c).trimmed();
        return h;
    };
    const QStringList lines{QStringLiteral("Fe"), QStringLiteral("Cr"), QStringLiteral("Ni"), QStringLiteral("O")};
    EXPECT_EQ(headers(), lines);
    Reopen(ViewItem::Results);
    EXPECT_EQ(headers(), lines) << "opened afresh";
}

// After Window / Tile the first typed intensity repaints in the Composition window only the row of its experiment,
// as every later one does: the table laid out again for its new size at the tile, not at the commit.
TEST_F(ResultWindows, FirstCommitAfterATileRepaintsOnlyTheChangedRowOfTheComposition)
{
    OpenCopyOf(QStringLiteral("Leached glass depth profile.kvd"));
    for (int item : {ViewItem::Elements, ViewItem::Intensity, ViewItem::IMFPs, ViewItem::Results, ViewItem::Chart})
        View(item);
    GridForm *in = Win(IdIntensity), *res = Win(IdResults);
    ASSERT_TRUE(in && res);
    const int col = in->BuiltLabelCols + 1;
    int typed = 0;
    for (int tile : {WindowItem::TileHorizontally, WindowItem::TileVertically}) {
        SCOPED_TRACE(tile == WindowItem::TileHorizontally ? "tiled horizontally" : "tiled vertically");
        Choose("Window", main->windowItem(tile));
        QTest::qWait(50); // the tiled windows have painted
        PaintLog log;
        QWidget *table = res->grdEntry->viewport();
        table->installEventFilter(&log);
        for (int commit = 1; commit <= 2; ++commit) {
            SCOPED_TRACE(commit);
            const int row = 2 + typed % 5;
            const QStringList before = Cells(res);
            log.painted = QRegion();
            TypeInto(in, row, col, QStringLiteral("\x7f%1\n").arg(1000 + 100 * ++typed));
            ASSERT_NE(Cells(res), before) << "the composition follows the intensity";
            const QRect cell = res->grdEntry->cellRect(row, 0).translated(-table->pos());
            const QRect rowRect(0, cell.y(), table->width(), cell.height());
            // The item view repaints its cell under the frozen corner once after a new layout: hidden, and small.
            const QRect corner = res->grdEntry->cellRect(0, 0).translated(-table->pos());
            const QRegion outside = log.painted - rowRect - corner;
            EXPECT_TRUE(outside.isEmpty()) << "painted beyond the row: " << outside.boundingRect().width() << " x "
                                           << outside.boundingRect().height() << " at " << outside.boundingRect().x()
                                           << "," << outside.boundingRect().y();
        }
        table->removeEventFilter(&log);
    }
}

} // namespace
