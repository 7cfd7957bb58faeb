/*
 * Runs the grid window for the layers' class, molecular weight, density, band gap and valence
 * electrons against a small three-layer model. The fixture fills the data set first, then opens
 * the window and loads the table from that data. The tests act on the grid by key, double click or
 * direct cell text, and check the cells, the data set or both. Values travel from the data set to
 * the grid on loading and come back through ReadModIMFPTable, so a test that changes the data
 * behind an open window has to load again.
 */
#include "data/DataSet.h"
#include "platform/core/NumFormat.h"
#include "support/gui/GridWindowsFixture.h"
#include "ui/GridFramework.h"
#include "ui/ModelWindows.h"
#include "ui/frmModIMFPs.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Lines Si 2p and O 1s; bulk Si, layer 1 SiO2, layer 2 Si as a second pure layer.
struct ModIMFPFixture : GridWindowsFixture {
    ModIMFPFixture()
    {
        DataSet &d = DS();
        d.NumElem = 2;
        d.ElemSym(1) = "Si";
        d.LineName(1) = "2p ";
        d.ElemSym(2) = "O ";
        d.LineName(2) = "1s ";
        d.Settings(Set::Model) = ModPlane;
        d.NumLayers = 2;
        const char *names[] = {"Si", "SiO2", "Si top"};
        // Index 0 is the bulk. The second element gets 2 in layer 1 alone, giving SiO2 as 1:2,
        // while the bulk and layer 2 stay pure Si.
        for (int j = 0; j <= 2; ++j) {
            d.LayerName(j) = names[j];
            d.LayerComp(j, 1) = 1;
            d.LayerComp(j, 2) = j == 1 ? 2 : 0;
            d.LayerBandgap(j) = -1;
        }
        d.LayerClass(1) = 2;
        d.LayerMolW(1) = 60.08f;
        d.LayerDens(1) = 2.2f;
        d.LayerBandgap(1) = 8.9f;
        d.LayerValElec(1) = 16;
        // Set after the loop, which puts -1 everywhere: the bulk keeps -1 (not given), layer 1 has
        // 8.9 and layer 2 a true zero.
        d.LayerBandgap(2) = 0;
    }
    // Returns null if the window is not found, so each caller asserts on the result before using
    // the grid.
    frmModIMFPs *open()
    {
        EXPECT_TRUE(ShowModelWindow(IdModIMFPs, true));
        QApplication::processEvents();
        auto *w = static_cast<frmModIMFPs *>(FindGridForm(IdModIMFPs));
        if (w) LoadModIMFPTable();
        return w;
    }
    // Sends the press and release before the double click, as a real mouse does.
    static void DblClick(Grid *g, int r, int c)
    {
        g->mouseDownInput(Grid::LeftButton, 0, r, c);
        g->mouseUpInput(Grid::LeftButton, 0, r, c);
        g->dblClickInput(r, c);
    }
};

TEST_F(ModIMFPFixture, ClassesAndLongNamesAreShownWhole)
{
    DS().LayerName(2) = "Polystyrene1";
    frmModIMFPs *w = open();
    ASSERT_NE(w, nullptr);
    Grid *g = w->grdEntry;
    for (int c = 1; c <= 6; ++c) {
        EXPECT_GE(g->ColWidth(c), g->TextTwips(QStringLiteral("Inorganic"))) << c;
        EXPECT_GE(g->ColWidth(c), g->TextTwips(QStringLiteral("Polystyrene1"))) << c;
    }
}

TEST_F(ModIMFPFixture, NamesGivenAfterTheWindowWasBuiltShowWhole)
{
    frmModIMFPs *w = open();
    ASSERT_NE(w, nullptr);
    DS().LayerName(1) = "CdSe core 12"; // as the Model window names a layer
    LoadModIMFPTable();
    EXPECT_EQ(w->grdEntry->ShownText(1, 1), QStringLiteral("CdSe core 12"));
}

TEST_F(ModIMFPFixture, ColumnsByLayerAndReadBack)
{
    frmModIMFPs *w = open();
    ASSERT_NE(w, nullptr);
    Grid *g = w->grdEntry;
    EXPECT_EQ(g->TextMatrix(0, 1), QStringLiteral("Layer 1"));
    EXPECT_EQ(g->TextMatrix(0, 6), QStringLiteral("Bulk"));
    EXPECT_EQ(g->TextMatrix(5, 0), QStringLiteral("Bandgap energy"));
    struct Cell {
        int row, col;
        const char *text;
    } cells[] = {
        {1, 6, "Si"},    {1, 1, "SiO2"},  {1, 2, "Si top"}, {1, 3, ""}, {2, 1, "Inorganic"}, {3, 1, "60.08"},
        {4, 1, "2.200"}, {5, 1, "8.900"}, {6, 1, "16"},     {5, 6, ""}, {5, 2, "0.000"}, // a band gap of 0 is given, -1
                                                                                         // is not
    };
    // Columns 1 and 2 hold the layers of the same number, but column 6 holds the bulk, which is
    // index 0 in the data set.
    for (const Cell &c : cells)
        EXPECT_EQ(g->TextMatrix(c.row, c.col).trimmed(), QString::fromLatin1(c.text)) << c.row << "," << c.col;

    DataSet &d = DS();
    g->setTextMatrix(5, 1, QString());
    g->setTextMatrix(2, 6, QStringLiteral("Element"));
    g->setTextMatrix(6, 2, QStringLiteral("4"));
    g->setTextMatrix(1, 2, QStringLiteral("renamed"));
    // Cell text set directly bypasses the key input, so the edit is reported by hand before the
    // table is read back.
    GridEdited(FindGridForm(IdModIMFPs)); // typed
    ReadModIMFPTable();
    EXPECT_EQ(d.LayerBandgap(1), -1.0f) << "an emptied band gap is not given";
    EXPECT_EQ(d.LayerBandgap(2), 0.0f);
    EXPECT_EQ(d.LayerClass(0), 1);
    EXPECT_EQ(d.LayerClass(1), 2);
    EXPECT_EQ(d.LayerValElec(2), 4);
    EXPECT_EQ(d.LayerMolW(1), 60.08f);
    EXPECT_EQ(d.LayerName(2).trimmed(), QStringLiteral("Si top")) << "names are the Model window's";
}

TEST_F(ModIMFPFixture, ElementClassFillsTheDensityOfOneElement)
{
    DataSet &d = DS();
    d.LayerClass(2) = 1; // pure Si without a density: completed on loading
    frmModIMFPs *w = open();
    ASSERT_NE(w, nullptr);
    Grid *g = w->grdEntry;
    const float si = d.ElemDens(1);
    // Without this check a density of zero could let the comparisons below pass with nothing
    // looked up.
    ASSERT_GT(si, 0.0f) << "density of Si from the library";
    EXPECT_EQ(d.LayerDens(2), si);
    EXPECT_EQ(g->TextMatrix(4, 2), FormatNum(si, QStringLiteral("##0.000")));

    // Switching the bulk (one element) to Element fills its empty density; SiO2 (two elements) stays empty.
    DblClick(g, 2, 6);
    EXPECT_EQ(g->TextMatrix(2, 6), QStringLiteral("Element"));
    EXPECT_EQ(g->TextMatrix(4, 6), FormatNum(si, QStringLiteral("##0.000")));
    // Emptied first, so that a wrongly filled density would show; the 2.200 from the fixture would
    // hide it.
    g->setTextMatrix(4, 1, QString());
    g->setCurrentCell(2, 1);
    g->keyPressInput('e');
    EXPECT_EQ(g->TextMatrix(2, 1), QStringLiteral("Element"));
    EXPECT_EQ(g->TextMatrix(4, 1).trimmed(), QString());
    EXPECT_TRUE(d.Modified);
    // A filled density is not overwritten.
    g->setTextMatrix(4, 6, QStringLiteral("2.5"));
    // Three double clicks lead from Element round to Element again, so the class is chosen anew
    // with 2.5 already in the density cell. The number stays and only its format changes, to
    // 2.500.
    DblClick(g, 2, 6);
    DblClick(g, 2, 6);
    DblClick(g, 2, 6);
    EXPECT_EQ(g->TextMatrix(2, 6), QStringLiteral("Element"));
    EXPECT_EQ(g->TextMatrix(4, 6), QStringLiteral("2.500"));
}

TEST_F(ModIMFPFixture, UnnamedLayersTakeNoTyping)
{
    frmModIMFPs *w = open();
    ASSERT_NE(w, nullptr);
    Grid *g = w->grdEntry;
    // Zeroed after opening, so the counts below cover the refused keys alone.
    svc.beeps = 0;
    g->setCurrentCell(3, 4); // Layer 4 has no name
    g->keyPressInput('5');
    g->setCurrentCell(1, 1); // the name row
    g->keyPressInput('a');
    EXPECT_EQ(svc.beeps, 2);
    EXPECT_EQ(g->TextMatrix(3, 4).trimmed(), QString());
    g->setCurrentCell(3, 1);
    g->keyPressInput('x');
    EXPECT_EQ(svc.beeps, 3) << "a letter in a number cell";
    g->keyPressInput('5');
    // The refused letter left the text alone, and the accepted digit is appended to it: 60.08
    // becomes 60.085.
    EXPECT_EQ(g->TextMatrix(3, 1), QStringLiteral("60.085"));
}

} // namespace
