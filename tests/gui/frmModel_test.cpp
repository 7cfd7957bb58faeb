#include "data/DataSet.h"
#include "engine/StructMod.h"
#include "support/QuantData.h"
#include "support/gui/GridWindowsFixture.h"
#include "ui/GridFramework.h"
#include "ui/ModelWindows.h"
#include "ui/WindowRegistry.h"
#include "ui/frmModel.h"
#include "ui/mdiMain.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

namespace {
const QString NotNeeded = QStringLiteral("       ---");

// Lines Si 2p, O 1s, C 1s; bulk Si, layer 1 carbon, layer 2 SiO2 of a plane model.
struct ModelWindowFixture : GridWindowsFixture {
    ModelWindowFixture()
    {
        DataSet &d = DS();
        d.ElemSym(0) = "H "; // the reference element the program sets at start-up
        SetElements({{"Si", "2p ", "oxide", 99.3f, 1}, {"O ", "1s ", "", 531.0f, 1}, {"C ", "1s ", "C-C", 284.8f, 1}});
        d.Settings(Set::Model) = ModPlane;
        d.NumLayers = 2;
        Layer(0, "Si", 28.09f, 2.33f, {1, 0, 0}, {3.1f, 0, 0});
        Layer(1, "Carbon", 12.01f, 2.0f, {0, 0, 1}, {3.6f, 2.9f, 3.3f});
        Layer(2, "SiO2", 60.08f, 2.2f, {1, 2, 0}, {3.5f, 2.8f, 3.2f});
        d.LayerLink(2) = -1;
        d.FitOmit(2) = 1;
    }
    static void Layer(int j, const char *name, float molW, float dens, std::vector<float> comp, std::vector<float> imfp)
    {
        DataSet &d = DS();
        d.LayerName(j) = name;
        d.LayerMolW(j) = molW;
        d.LayerDens(j) = dens;
        d.LayerType(j) = 1;
        for (int e = 1; e <= 3; ++e) {
            d.LayerComp(j, e) = comp[static_cast<size_t>(e - 1)];
            d.LayerIMFP(j, e) = imfp[static_cast<size_t>(e - 1)];
        }
    }
    frmModel *open()
    {
        EXPECT_TRUE(ShowModelWindow(IdModel, true));
        QApplication::processEvents();
        return static_cast<frmModel *>(FindGridForm(IdModel));
    }
    static void DblClick(Grid *g, int r, int c)
    {
        g->mouseDownInput(Grid::LeftButton, 0, r, c);
        g->mouseUpInput(Grid::LeftButton, 0, r, c);
        g->dblClickInput(r, c);
    }
};

TEST_F(ModelWindowFixture, LayoutAndRoundTripWithAndWithoutIslands)
{
    for (int16_t islands : {0, 1}) {
        SCOPED_TRACE(islands);
        DataSet &d = DS();
        d.IslandMode = islands;
        d.LayerType(1) = 2;
        d.LayerIMFP(1, 2) = -1.5f;
        frmModel *w = open();
        ASSERT_NE(w, nullptr);
        Grid *g = w->grdEntry;
        const int i = islands;
        EXPECT_EQ(g->Rows(), 2 * 3 + i + 6);
        EXPECT_EQ(g->Cols(), 9);
        EXPECT_EQ(g->TextMatrix(0, 2), QStringLiteral("Layer  1"));
        EXPECT_EQ(g->TextMatrix(0, 7), QStringLiteral("Bulk"));
        EXPECT_EQ(g->TextMatrix(0, 8), QStringLiteral("Omit"));
        EXPECT_EQ(g->TextMatrix(i + 2, 1), QStringLiteral("Link to"));
        EXPECT_EQ(g->TextMatrix(i + 5, 1), QStringLiteral("No.    H "));
        EXPECT_EQ(g->TextMatrix(i + 6, 1), QStringLiteral("          Si oxide     "));
        EXPECT_EQ(g->TextMatrix(i + 9, 1), QStringLiteral("IMFP  Si oxide     "));
        EXPECT_EQ(g->TextMatrix(1, 3), QStringLiteral("SiO2"));
        EXPECT_EQ(g->TextMatrix(i + 2, 3), QStringLiteral("Fixed"));
        EXPECT_EQ(g->TextMatrix(i + 4, 7), QStringLiteral("2.330"));
        EXPECT_EQ(g->TextMatrix(i + 7, 3), QStringLiteral("2.00"));
        EXPECT_EQ(g->TextMatrix(i + 7, 7).trimmed(), QString()) << "zero shows blank";
        EXPECT_EQ(g->TextMatrix(i + 7, 8), QStringLiteral("X"));
        if (islands) {
            EXPECT_EQ(g->TextMatrix(2, 2), QStringLiteral("Island"));
        }
        EXPECT_EQ(w->EntryRange[3], i + 3);
        EXPECT_EQ(w->EntryRange[4], i + 5 + 6);

        // Typed values reach the tables; untouched cells keep theirs.
        g->setTextMatrix(i + 3, 2, QStringLiteral("12.5"));
        g->setTextMatrix(1, 4, QStringLiteral("  Ti  "));
        GridEdited(FindGridForm(IdModel)); // typed
        ReadModelTable();
        EXPECT_EQ(d.NumLayers, 3);
        EXPECT_EQ(d.LayerName(3).trimmed(), QStringLiteral("Ti"));
        EXPECT_EQ(d.LayerMolW(1), 12.5f);
        EXPECT_EQ(d.LayerDens(0), 2.33f);
        EXPECT_EQ(d.LayerComp(2, 2), 2.0f);
        EXPECT_EQ(d.LayerIMFP(2, 3), 3.2f);
        EXPECT_EQ(d.LayerIMFP(1, 2), -1.5f) << "a computed IMFP out of range, shown blank, untouched";
        EXPECT_EQ(d.LayerLink(2), -1);
        EXPECT_EQ(d.LayerType(1), islands ? 2 : 2) << "without the Type row the kind is kept";
        EXPECT_EQ(d.FitOmit(2), 1);
        EXPECT_TRUE(d.ModelDefined);
        g->setTextMatrix(1, 4, QString());
        GridEdited(FindGridForm(IdModel)); // typed
        ReadModelTable();
        EXPECT_EQ(d.NumLayers, 2);
        EXPECT_TRUE(d.LayerName(3).isBlank());
        EXPECT_EQ(d.LayerBandgap(3), -1.0f);
        d.NoValidate = true;
        EXPECT_FALSE(ShowModelWindow(IdModel, false));
        d.NoValidate = false;
        QApplication::processEvents();
    }
}

TEST_F(ModelWindowFixture, CrossingMarkersAndUnusedIMFPs)
{
    // e: one element line's coefficients in bulk, layer 1, 2, 3 as typed; expected after reading; the IMFP
    // cells MarkIMFP shows in layers 1..3 and the bulk ("" left alone).
    struct Case {
        const char *name;
        int16_t geom, repeat;
        float typed[4];
        float expected[4];
        const char *marks[4];
    } cases[] = {
        {"bulk only", ModPlane, 1, {1, 0, 0, 0}, {1, -1, -1, -1}, {"", "", "", ""}},
        {"layer 1 only", ModPlane, 1, {0, 1, 0, 0}, {0, 1, 0, 0}, {"---", "", "---", "---"}},
        {"repeated twice", ModPlane, 2, {0, 0, 1, 0}, {0, -1, 1, -1}, {"---", "", "", ""}},
        {"nanotube", ModNanotube, 1, {0, 0, 1, 0}, {-1, -1, 1, -1}, {"", "", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataSet &d = DS();
        d.Settings(Set::Model) = c.geom;
        d.MLRepeat = c.repeat;
        d.NumLayers = 3;
        Layer(3, "Ti", 47.9f, 4.5f, {0, 0, 0}, {0, 0, 0});
        for (int j = 0; j <= 3; ++j) {
            d.LayerComp(j, 3) = c.typed[j];
            d.LayerIMFP(j, 3) = 0;
        }
        frmModel *w = open();
        ASSERT_NE(w, nullptr);
        Grid *g = w->grdEntry;
        GridEdited(FindGridForm(IdModel)); // typed
        ReadModelTable();
        for (int j = 0; j <= 3; ++j)
            EXPECT_EQ(d.LayerComp(j, 3), c.expected[j]) << "layer " << j;
        EXPECT_EQ(d.LayerComp(0, 0), 0.0f) << "hydrogen is never marked";
        w->MarkIMFP();
        const int imfpRow = 5 + 3 + 3;
        for (int j = 0; j <= 3; ++j) {
            const QString text = g->TextMatrix(imfpRow, ModelCol(j));
            if (*c.marks[j])
                EXPECT_EQ(text, NotNeeded) << "layer " << j;
            else
                EXPECT_NE(text, NotNeeded) << "layer " << j;
        }
        // The mark reads back as an empty IMFP and leaves the cell empty.
        GridEdited(FindGridForm(IdModel)); // typed
        ReadModelTable();
        EXPECT_EQ(d.LayerIMFP(0, 3), 0.0f);
        for (int j = 0; j <= 3; ++j)
            EXPECT_NE(g->TextMatrix(imfpRow, ModelCol(j)), NotNeeded);
        // The markers look empty in the grid.
        LoadModelTable();
        for (int j = 0; j <= 3; ++j)
            if (c.expected[j] < 0) {
                EXPECT_EQ(g->TextMatrix(5 + 3, ModelCol(j)).trimmed(), QString());
            }
        d.NoValidate = true;
        ShowModelWindow(IdModel, false);
        d.NoValidate = false;
        QApplication::processEvents();
    }
}

TEST_F(ModelWindowFixture, ListCellsStepByDoubleClickAndKeys)
{
    DataSet &d = DS();
    d.NumLayers = 3;
    Layer(3, "Ti", 47.9f, 4.5f, {0, 0, 0}, {0, 0, 0});
    d.LayerLink(2) = 0;
    frmModel *w = open();
    ASSERT_NE(w, nullptr);
    Grid *g = w->grdEntry;
    const int link = 2; // the Link to row without islands
    std::vector<QString> seen;
    for (int n = 0; n < 5; ++n) {
        seen.push_back(g->TextMatrix(link, 3));
        DblClick(g, link, 3);
    }
    EXPECT_EQ(seen, (std::vector<QString>{"", "Layer 1", "Layer 3", "Fixed", ""}));
    // Space steps it as a double click does; another key beeps.
    g->setCurrentCell(link, 2);
    g->keyPressInput(' ');
    EXPECT_EQ(g->TextMatrix(link, 2), QStringLiteral("Layer 2"));
    svc.beeps = 0;
    g->keyPressInput('x');
    EXPECT_EQ(svc.beeps, 1);
    // Omit: Space toggles, "x" beeps; the hydrogen row takes no mark.
    const int si = 6;
    g->setCurrentCell(si, 8);
    g->keyPressInput(' ');
    EXPECT_EQ(g->TextMatrix(si, 8), QStringLiteral("X"));
    g->keyPressInput('x');
    EXPECT_EQ(svc.beeps, 2);
    DblClick(g, si, 8);
    EXPECT_EQ(g->TextMatrix(si, 8), QString());
    // A letter in a number cell beeps; a name stops at 12 characters.
    g->setCurrentCell(3, 2);
    g->keyPressInput('a');
    EXPECT_EQ(svc.beeps, 3);
    g->setCurrentCell(1, 4);
    for (char ch : std::string("Titaniumoxide"))
        g->keyPressInput(ch);
    EXPECT_EQ(g->TextMatrix(1, 4), QStringLiteral("TiTitaniumox"));
    EXPECT_EQ(svc.beeps, 6);
    EXPECT_TRUE(d.Modified);

    // One layer: its link cycles empty, Fixed, empty.
    g->setTextMatrix(1, 3, QString());
    g->setTextMatrix(1, 4, QString());
    GridEdited(FindGridForm(IdModel)); // typed
    ReadModelTable();
    ASSERT_EQ(d.NumLayers, 1);
    g->setTextMatrix(link, 2, QString());
    DblClick(g, link, 2);
    EXPECT_EQ(g->TextMatrix(link, 2), QStringLiteral("Fixed"));
    DblClick(g, link, 2);
    EXPECT_EQ(g->TextMatrix(link, 2), QString());

    // The Oxide-Layer model steps no list cell: a double click there beeps.
    d.Settings(Set::Model) = ModOxide;
    svc.beeps = 0;
    DblClick(g, link, 2);
    DblClick(g, si, 8);
    EXPECT_EQ(g->TextMatrix(link, 2), QString());
    EXPECT_EQ(svc.beeps, 2);
}

// Enter from a name moves down; in the bulk column it passes over the grey Type and Link cells, which take no
// key, so a molecular weight typed next lands in its own row. A layer's Link cell (Space steps it) is a stop.
TEST_F(ModelWindowFixture, EnterFromTheBulkNameGoesToItsMolecularWeight)
{
    for (int16_t islands : {0, 1}) {
        SCOPED_TRACE(islands);
        DataSet &d = DS();
        d.IslandMode = islands;
        frmModel *w = open();
        ASSERT_NE(w, nullptr);
        Grid *g = w->grdEntry;
        const int i = islands, molW = i + 3;
        svc.beeps = 0;
        g->setCurrentCell(1, 7);
        g->keyDownInput(Grid::KeyReturn, 0);
        EXPECT_EQ(g->Row(), molW);
        g->setTextMatrix(molW, 7, QString());
        for (char ch : std::string("28.1"))
            g->keyPressInput(ch);
        EXPECT_EQ(g->TextMatrix(molW, 7), QStringLiteral("28.1"));
        EXPECT_EQ(svc.beeps, 0);
        g->setCurrentCell(1, 2);
        g->keyDownInput(Grid::KeyTab, 0);
        EXPECT_EQ(g->Row(), 2);
        g->setCurrentCell(molW, 7);
        g->keyDownInput(Grid::KeyReturn, 0);
        EXPECT_EQ(g->Row(), molW + 1);
        d.NoValidate = true;
        EXPECT_FALSE(ShowModelWindow(IdModel, false));
        d.NoValidate = false;
        QApplication::processEvents();
    }
}

TEST_F(ModelWindowFixture, CloseRunsTheChecksAndCancelKeepsTheWindow)
{
    DataSet &d = DS();
    d.NumLayers = 3; // layer 2 of three left without a name
    Layer(3, "Ti", 47.9f, 4.5f, {0, 0, 1}, {1, 1, 1});
    frmModel *w = open();
    ASSERT_NE(w, nullptr);
    w->grdEntry->setTextMatrix(1, 3, QString());
    GridEdited(w); // typed
    svc.clear();
    svc.answers.push_back(MsgAnswer::Cancel);
    EXPECT_TRUE(ShowModelWindow(IdModel, false)) << "Cancel keeps it open";
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_TRUE(svc.messages[0].text.startsWith(QStringLiteral("Model error(s):")));
    EXPECT_TRUE(svc.messages[0].text.contains(QStringLiteral("- Layer 2 not defined.")))
        << svc.messages[0].text.toStdString();
    EXPECT_EQ(svc.messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_TRUE(Windows::IsOpen(IdModel));
    EXPECT_TRUE(main->viewItem(ViewItem::Model)->isChecked());
    svc.answers.push_back(MsgAnswer::Ok);
    EXPECT_FALSE(ShowModelWindow(IdModel, false));
    QApplication::processEvents();
    EXPECT_FALSE(Windows::IsOpen(IdModel));
    EXPECT_FALSE(main->viewItem(ViewItem::Model)->isChecked());

    // Closing for a new data set checks nothing.
    open();
    svc.clear();
    DiscardChildren();
    QApplication::processEvents();
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_FALSE(Windows::IsOpen(IdModel));
}

} // namespace

namespace {
// Names of the longest kind a layer may have show whole, loaded or typed: a cut name ("ZnS s...") reads as
// another.
// The line labels written into the fixed first column after the window was fitted widen that column: the window
// grows with it, so that every column, the Omit column last, stays in view, or the table scrolls to it.
TEST_F(ModelWindowFixture, EveryColumnShowsWhenTheLineLabelsWidenTheirColumn)
{
    DS().ChemState(1) = "Si(ox)";
    frmModel *w = open();
    ASSERT_NE(w, nullptr);
    Grid *g = w->grdEntry;
    QApplication::processEvents();
    double twips = 0;
    for (int c = 0; c < g->Cols(); ++c)
        twips += g->ColWidth(c);
    const int needPx = static_cast<int>(twips / Grid::twipsPerPixelX());
    EXPECT_TRUE(needPx <= g->viewport()->width() || (g->ScrollBars() & Grid::ScrollHorizontal))
        << "columns need " << needPx << " px, the table shows " << g->viewport()->width();
}

TEST_F(ModelWindowFixture, TwelveCharacterLayerNamesShowWhole)
{
    DS().LayerName(1) = "ZnS shell 12";
    frmModel *w = open();
    ASSERT_NE(w, nullptr);
    Grid *g = w->grdEntry;
    EXPECT_EQ(g->ShownText(1, 2), QStringLiteral("ZnS shell 12"));
    g->setFocus();
    g->setCurrentCell(1, 7);
    QTest::keyClick(g, Qt::Key_Delete);
    QTest::keyClicks(g, QStringLiteral("CdSe core 12"));
    EXPECT_EQ(g->ShownText(1, 7), QStringLiteral("CdSe core 12"));
    DS().NoValidate = true;
    ShowModelWindow(IdModel, false);
    DS().NoValidate = false;
}
} // namespace
