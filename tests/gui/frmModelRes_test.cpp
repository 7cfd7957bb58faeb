#include "data/Changes.h"
#include "data/Slots.h"
#include "support/gui/LayerModelFixture.h"
#include "ui/CellEdit.h"
#include "ui/GridFramework.h"
#include "ui/MenuItems.h"
#include "ui/ModelWindows.h"
#include "ui/WindowState.h"
#include "ui/frmModel.h"
#include "ui/frmModelRes.h"
#include "ui/frmResults.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <functional>
#include <gtest/gtest.h>

namespace {

int calcOpenedFor = 0;
void RecordCalculation()
{
    calcOpenedFor = DS().SelExp;
}

struct ModelResFixture : LayerModelFixture {
    ModelResFixture()
    {
        calcOpenedFor = 0;
        OpenLayerCalculation = &RecordCalculation;
    }
    ~ModelResFixture() override { OpenLayerCalculation = saved; }
    frmModelRes *open()
    {
        EXPECT_TRUE(ShowModelWindow(IdModelRes, true));
        QApplication::processEvents();
        return static_cast<frmModelRes *>(FindGridForm(IdModelRes));
    }
    void (*saved)() = OpenLayerCalculation;
};

TEST_F(ModelResFixture, HeadersByModel)
{
    DataSet &d = DS();
    d.LayerType(1) = 1;
    d.LayerType(2) = 2;
    struct Case {
        int16_t islandMode;
        std::vector<QString> heads;
    } cases[] = {
        {1, {"Layer 1", "Island 2", "Coverage"}},
        {0, {"Layer 1", "Layer 2"}},
    };
    for (const Case &c : cases) {
        d.IslandMode = c.islandMode;
        d.LabelVis(2) = 1;
        d.ExpLabel(1, 2) = "first";
        d.LayerName(1) = "  C";
        frmModelRes *w = open();
        ASSERT_NE(w, nullptr);
        Grid *g = w->grdEntry;
        ASSERT_EQ(d.NumLabelCols, 1);
        ASSERT_EQ(g->Cols(), 2 + static_cast<int>(c.heads.size()));
        EXPECT_EQ(g->Rows(), 42);
        for (size_t i = 0; i < c.heads.size(); ++i)
            EXPECT_EQ(g->TextMatrix(0, 2 + static_cast<int>(i)), c.heads[i]);
        EXPECT_EQ(g->TextMatrix(1, 2), QStringLiteral("C")) << "the trimmed name";
        EXPECT_EQ(d.LayerName(1).str(), QStringLiteral("C           "));
        EXPECT_EQ(g->TextMatrix(1, 3), QStringLiteral("SiO2"));
        EXPECT_EQ(g->TextMatrix(2, 1), QStringLiteral("first"));
        EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("1"));
        EXPECT_TRUE(main->viewItem(ViewItem::Results)->isChecked());
        ShowModelWindow(IdModelRes, false);
        QApplication::processEvents();
        EXPECT_FALSE(main->viewItem(ViewItem::Results)->isChecked());
    }
}

TEST_F(ModelResFixture, LabelColumnsAreAsWideAsTheirLongestText)
{
    DataSet &d = DS();
    d.LabelVis(2) = 1;
    d.ExpLabel(1, 2) = "1 monolayer";
    d.ExpLabel(2, 2) = "30 days in air";
    frmModelRes *w = open();
    ASSERT_NE(w, nullptr);
    Grid *g = w->grdEntry;
    EXPECT_GE(g->ColWidth(1), g->TextTwips(QStringLiteral("30 days in air")));
    // The window was fitted to the wider column: the last layer column is still inside it.
    EXPECT_LE(g->cellRect(2, g->Cols() - 1).right(), g->width());
    // A short name keeps the column's usual width.
    d.ExpLabel(2, 2) = "air";
    ShowModelWindow(IdModelRes, false);
    QApplication::processEvents();
    w = open();
    EXPECT_LT(w->grdEntry->ColWidth(1), w->grdEntry->TextTwips(QStringLiteral("30 days in air")));
    ShowModelWindow(IdModelRes, false);
}

TEST_F(ModelResFixture, ThicknessesByExperimentAndAngleDependentSets)
{
    DataSet &d = DS();
    d.ThickRes(1, 1) = 0.5f;
    d.ThickRes(1, 2) = 0;
    d.ThickRes(2, 1) = 1.25f;
    frmModelRes *w = open();
    ASSERT_NE(w, nullptr);
    Grid *g = w->grdEntry;
    EXPECT_EQ(g->TextMatrix(2, 1), QStringLiteral("0.50"));
    EXPECT_EQ(g->TextMatrix(2, 2), QStringLiteral("0.00")) << "a stored 0 shows";
    EXPECT_EQ(g->TextMatrix(3, 1), QStringLiteral("1.25"));
    EXPECT_EQ(g->TextMatrix(3, 2).trimmed(), QString()) << "never calculated shows blank";

    d.AngleDep = true;
    w->LoadTable(true);
    EXPECT_EQ(g->TextMatrix(2, 1), QStringLiteral("0.50"));
    EXPECT_EQ(g->TextMatrix(3, 1).trimmed(), QString()) << "one set, shown in row 1 only";

    // The cleared grid reads back as empty results.
    d.AngleDep = false;
    w->LoadTable(true);
    ClearGrid(w, false);
    GridEdited(w);
    ReadModelResTable();
    EXPECT_EQ(d.ThickRes(1, 1), -1.0f);
    EXPECT_EQ(d.ThickRes(2, 1), -1.0f);
    EXPECT_EQ(d.ThickRes(1, 2), -1.0f);
}

TEST_F(ModelResFixture, DoubleClicks)
{
    DataSet &d = DS();
    d.LabelVis(2) = 1; // Name
    d.LabelVis(4) = 1; // Tilt
    frmModelRes *w = open();
    ASSERT_NE(w, nullptr);
    Grid *g = w->grdEntry;
    ASSERT_EQ(d.NumLabelCols, 2);
    DblClick(g, 3, 0); // experiment 2's row header
    EXPECT_EQ(calcOpenedFor, 2);
    calcOpenedFor = 0;
    DblClick(g, 2, 3); // a single data cell
    EXPECT_EQ(calcOpenedFor, 0);
    svc.clear();
    DblClick(g, 4, 0); // experiment 3 has no intensities
    EXPECT_EQ(calcOpenedFor, 0);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_TRUE(svc.messages[0].text.startsWith(QStringLiteral("Incorrect dataset.")));
    DblClick(g, 0, 2); // the second label column's header
    EXPECT_EQ(d.ChartAxis, 4);
    DblClick(g, 0, 1);
    EXPECT_EQ(d.ChartAxis, 2);
}

TEST_F(ModelResFixture, OxideLayerChecksShowOncePerChange)
{
    DataSet &d = DS();
    d.Settings(Set::Model) = ModOxide; // two layers: the Oxide-Layer model takes one
    frmModelRes *w = open();
    ASSERT_NE(w, nullptr);
    auto reports = [&] {
        int n = 0;
        for (const RecordedMessage &m : svc.messages)
            if (m.text.contains(QStringLiteral("Only one layer allowed"))) ++n;
        return n;
    };
    EXPECT_EQ(reports(), 1);
    EXPECT_EQ(w->grdEntry->TextMatrix(2, 1).trimmed(), QString()) << "only the labels with model errors";
    DblClick(w->grdEntry, 2, 0);
    EXPECT_EQ(calcOpenedFor, 0) << "no Layer Calculation for the Oxide-Layer model";
    // Activations without a change show nothing again; a change is checked once more.
    w->Form_Activate();
    w->Form_Activate();
    EXPECT_EQ(reports(), 1);
    d.LayerName(1) = "Carbon";
    DataChanged(ChModel, Reload::Now, IdModel);
    w->Form_Activate();
    EXPECT_EQ(reports(), 2);
    // Every input of the oxide thickness brings a refill with its checks, once.
    struct Case {
        const char *what;
        std::function<void()> change;
        Changes kind;
    };
    const Case cases[] = {
        {"oxide density", [&] { d.LayerDens(1) = 4.4f; }, ChModelIMFPs},
        {"oxide molecular weight", [&] { d.LayerMolW(1) = 70; }, ChModelIMFPs},
        {"chemical state mark", [&] { d.ChemState(1) = "ox"; }, ChElements},
        {"unit choice", [&] { d.UnitIdx(1) = 2; }, ChParameters},
    };
    int expected = reports();
    for (const Case &c : cases) {
        c.change();
        DataChanged(c.kind);
        w->Form_Activate();
        w->Form_Activate();
        EXPECT_EQ(reports(), ++expected) << c.what;
    }
}

} // namespace

namespace {
TEST_F(ModelResFixture, ModelChangesReachTheTableWhenTheModelGridLosesTheFocus)
{
    frmModelRes *res = open();
    ASSERT_NE(res, nullptr);
    ASSERT_TRUE(ShowModelWindow(IdModel, true));
    QApplication::processEvents();
    GridForm *model = FindGridForm(IdModel);
    ASSERT_NE(model, nullptr);
    model->grdEntry->setTextMatrix(1, ModelCol(1), QStringLiteral("Carbon"));
    GridEdited(model); // typed
    model->grdEntry->focusInput(true);
    model->grdEntry->focusInput(false);
    EXPECT_EQ(res->grdEntry->TextMatrix(1, 1), QStringLiteral("Carbon"));
    EXPECT_EQ(DS().LayerName(1).trimmed(), QStringLiteral("Carbon"));
}
} // namespace

namespace {
TEST_F(ModelResFixture, PopupCommandsOnRowAndColumnHeaders)
{
    DataSet &d = DS();
    frmModelRes *w = open();
    ASSERT_NE(w, nullptr);
    Grid *g = w->grdEntry;
    WinState().ui.PopupContext = 2; // the row header of experiment 2
    g->setRow(3);
    ResPopupCmd(w, ResultItem::Visible);
    EXPECT_TRUE(d.ExpOmit(2));
    EXPECT_EQ(g->TextMatrix(3, 0), QStringLiteral("X"));
    d.ExpOmit(40) = true;
    ResPopupCmd(w, ResultItem::ResetAll);
    EXPECT_FALSE(d.ExpOmit(2));
    EXPECT_FALSE(d.ExpOmit(40)) << "beyond the experiments in use too";
    EXPECT_EQ(g->TextMatrix(3, 0), QStringLiteral("2"));
    WinState().ui.PopupContext = 1; // the header of layer 2
    g->setCol(2);
    const bool shown = d.ChartShow(2);
    ResPopupCmd(w, ResultItem::Visible);
    EXPECT_NE(d.ChartShow(2), shown);
}
} // namespace

namespace {
// The focus can reach the grid after the click on a row header that activated the program: the row stays
// selected, so the double click that follows opens the Layer Calculation.
TEST_F(ModelResFixture, LateFocusKeepsTheRowSelection)
{
    frmModelRes *w = open();
    ASSERT_NE(w, nullptr);
    Grid *g = w->grdEntry;
    g->focusInput(false);
    g->mouseDownInput(Grid::LeftButton, 0, 3, 0);
    g->focusInput(true);
    g->mouseUpInput(Grid::LeftButton, 0, 3, 0);
    int x = 0;
    EXPECT_TRUE(w->WholeRowSelected(x));
    EXPECT_EQ(x, 2);
    g->dblClickInput(3, 0);
    EXPECT_EQ(calcOpenedFor, 2);
}
} // namespace

namespace {
// What the simulation writes after the window was built (an experiment name in the label column) shows whole,
// and a window narrower than its title still shows the title whole.
TEST_F(ModelResFixture, LabelsWrittenLaterAndTheTitleShowWhole)
{
    DataSet &d = DS();
    d.LabelVis(2) = 1;
    d.ExpLabel(1, 2) = "first";
    frmModelRes *w = open();
    ASSERT_NE(w, nullptr);
    d.ExpLabel(3, 2) = "sphere 0.5 nm r";
    DataChanged(ChLabels | ChThickness, Reload::Now, IdSimul);
    EXPECT_EQ(w->grdEntry->ShownText(4, 1), QStringLiteral("sphere 0.5 nm r"));
    // The window fitted to its table grew with it: the last layer column is still inside.
    EXPECT_LE(w->grdEntry->cellRect(2, w->grdEntry->Cols() - 1).right(), w->grdEntry->width());

    d.LabelVis(2) = 0;
    ShowModelWindow(IdModelRes, false);
    QApplication::processEvents();
    w = open();
    QMdiSubWindow *sw = w->subWindow();
    ASSERT_NE(sw, nullptr);
    QStyleOptionTitleBar o;
    o.initFrom(sw);
    o.subControls = QStyle::SC_All;
    o.titleBarFlags = sw->windowFlags();
    o.icon = sw->windowIcon();
    o.text = sw->windowTitle();
    // As the title bar is drawn: inside a border of 4 pixels, the caption bold and cut 14 pixels short of its room
    // (the Fusion style).
    o.rect = QRect(4, 4, sw->width() - 8, sw->style()->pixelMetric(QStyle::PM_TitleBarHeight, &o, sw));
    const QRect label = sw->style()->subControlRect(QStyle::CC_TitleBar, &o, QStyle::SC_TitleBarLabel, sw);
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    EXPECT_EQ(QFontMetrics(font).elidedText(o.text, Qt::ElideRight, label.width() - 14), o.text);
    ShowModelWindow(IdModelRes, false);
}
} // namespace
