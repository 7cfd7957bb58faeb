#include "data/DataSet.h"
#include "engine/IMFPcalc.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/gui/GridWindowsFixture.h"
#include "ui/MenuItems.h"
#include "ui/ModelWindows.h"
#include "ui/WindowRegistry.h"
#include "ui/frmModel.h"
#include "ui/mdiMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Lines Si 2p and O 1s; a SiO2 layer on a Si bulk of a plane model, Gries IMFPs in nm.
struct ToolsModelFixture : GridWindowsFixture {
    ToolsModelFixture()
    {
        DataSet &d = DS();
        d.ElemSym(0) = "H "; // the reference element as the program sets it at start-up
        d.AtWeight(0) = 1.008f;
        d.ValElec(0) = 1;
        SetElements({{.sym = "Si", .line = "2p ", .be = 99.3f, .crossSec = 1, .atWeight = 28.09f},
                     {.sym = "O ", .line = "1s ", .be = 531.0f, .crossSec = 1, .atWeight = 16.0f}});
        d.Settings(Set::Model) = ModPlane;
        d.Settings(Set::IMFP) = ImfpGries << 8;
        d.Settings(Set::LengthUnit) = UnitNm;
        d.NumLayers = 1;
        d.LayerName(0) = "Si";
        d.LayerComp(0, 1) = 1;
        d.LayerDens(0) = 2.33f;
        d.LayerClass(0) = 1;
        d.LayerName(1) = "SiO2";
        d.LayerComp(1, 1) = 1;
        d.LayerComp(1, 2) = 2;
        d.LayerDens(1) = 2.2f;
        d.LayerClass(1) = 2;
        d.LayerType(0) = d.LayerType(1) = 1;
        d.Modified = false;
    }
    GridForm *open(int id)
    {
        EXPECT_TRUE(ShowModelWindow(id, true));
        QApplication::processEvents();
        GridForm *w = FindGridForm(id);
        if (w) main->mdiArea()->setActiveSubWindow(w->subWindow());
        return w;
    }
};
} // namespace

TEST_F(ToolsModelFixture, MolecularWeightsValenceElectronsAndIMFPsOfTheModel)
{
    DataSet &d = DS();
    main->UpdateMenus();

    GridForm *model = open(IdModel);
    ASSERT_NE(model, nullptr);
    main->mnuToolsModel_Click(ToolsModelItem::MolecularWeight);
    EXPECT_NEAR(d.LayerMolW(1), 28.09 + 2 * 16.0, 1e-4);
    EXPECT_NEAR(d.LayerMolW(0), 28.09, 1e-4);
    EXPECT_EQ(model->grdEntry->TextMatrix(3, ModelCol(1)).trimmed(), QStringLiteral("60.09"));
    EXPECT_TRUE(d.Modified);

    // Valence electrons only in the model IMFP window; the library gives Si 4 and O 6.
    main->mnuToolsModel_Click(ToolsModelItem::ValenceElectrons);
    EXPECT_EQ(d.LayerValElec(1), 0);
    ASSERT_NE(open(IdModIMFPs), nullptr);
    main->mnuToolsModel_Click(ToolsModelItem::ValenceElectrons);
    EXPECT_EQ(d.LayerValElec(1), 16);
    EXPECT_EQ(d.LayerValElec(0), 4);
    EXPECT_TRUE(svc.messages.empty());

    // IMFPs of the layer whose whole column is selected, then of every layer.
    model = open(IdModel);
    Grid *g = model->grdEntry;
    g->setCurrentCell(1, ModelCol(1));
    g->setRowSel(g->Rows() - 1);
    g->setColSel(ModelCol(1));
    main->mnuToolsModel_Click(ToolsModelItem::CalculateIMFPs);
    EXPECT_TRUE(svc.messages.empty());
    for (int e = 1; e <= 2; ++e) {
        EXPECT_GT(d.LayerIMFP(1, e), 0) << e;
        EXPECT_TRUE(std::isfinite(d.LayerIMFP(1, e)));
        EXPECT_EQ(d.LayerIMFP(0, e), 0) << e;
    }
    EXPECT_GT(d.LayerIMFP(1, 2), 0);
    g->setCurrentCell(1, 2);
    main->mnuToolsModel_Click(ToolsModelItem::CalculateIMFPs);
    EXPECT_GT(d.LayerIMFP(0, 1), 0);

    // Mark Unused IMFPs marks the bulk's O 1s IMFP (no oxygen in the bulk) as not needed.
    main->mnuToolsModel_Click(ToolsModelItem::MarkUnusedIMFPs);
    EXPECT_EQ(g->TextMatrix(5 + 2 + 2, ModelCol(0)), QStringLiteral("       ---"));
}

TEST_F(ToolsModelFixture, ModelCommandsAreGreyedWhereTheyWouldDoNothing)
{
    // Which of Test Model, Mark Unused IMFPs, Molecular Weight, Valence Electrons, IMFPs act, by active window.
    struct Case {
        int id;
        std::array<bool, 5> on;
    };
    const Case cases[] = {{IdModel, {true, true, true, false, true}},
                          {IdModIMFPs, {false, false, true, true, false}},
                          {IdElements, {false, false, false, false, false}}};
    // Test Model opens a window of the dialogs: a stand-in makes it exist.
    Windows::Register(IdModTest, {.open = [] { return false; }});
    main->UpdateMenus();
    for (const Case &c : cases) {
        if (c.id == IdElements) {
            main->mnuViewItem_Click(ViewItem::Elements);
            QApplication::processEvents();
            main->mdiArea()->setActiveSubWindow(FindGridForm(IdElements)->subWindow());
        } else {
            ASSERT_NE(open(c.id), nullptr);
        }
        // Following the active window keeps the shortcuts of the items where they act, too.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(main->toolsModelItem(i)->isEnabled(), c.on[static_cast<size_t>(i)]) << c.id << " " << i;
        EXPECT_EQ(main->toolsItem(ToolsItem::LibraryLookup)->isEnabled(), c.id == IdElements);
    }
}

TEST_F(ToolsModelFixture, ClearTableOfTheModelAndItsUndoKeepTheLayerMaterialData)
{
    DataSet &d = DS();
    d.LayerBandgap(1) = 8.9f;
    d.LayerValElec(1) = 16;
    GridForm *model = open(IdModel);
    ASSERT_NE(model, nullptr);
    svc.answers = {MsgAnswer::Ok};
    main->mnuEditItem_Click(EditItem::ClearTable);
    EXPECT_EQ(d.NumLayers, 0);
    EXPECT_TRUE(d.ModelIMFPSaved);
    EXPECT_TRUE(model->grdEntry->TextMatrix(1, ModelCol(1)).isEmpty());
    // What happens to the material data meanwhile is undone with the table.
    d.LayerClass(1) = 0;
    d.LayerBandgap(1) = -1;
    d.LayerValElec(1) = 0;

    main->mnuPopUp_Click();
    EXPECT_EQ(main->popupItem(PopupItem::Undo)->text(), QStringLiteral("Undo  (Clear Table)"));
    main->mnuPopupItem_Click(PopupItem::Undo);
    EXPECT_EQ(d.NumLayers, 1);
    EXPECT_EQ(d.LayerName(1).trimmed(), QStringLiteral("SiO2"));
    EXPECT_EQ(d.LayerComp(1, 2), 2);
    EXPECT_EQ(d.LayerClass(1), 2);
    EXPECT_EQ(d.LayerBandgap(1), 8.9f);
    EXPECT_EQ(d.LayerValElec(1), 16);
    EXPECT_FALSE(d.ModelIMFPSaved);
}

TEST_F(ToolsModelFixture, ClearTableOfTheLayerThicknessWindowAndItsUndo)
{
    DataSet &d = DS();
    d.NumExper = d.NumExpRows = 2;
    for (int x = 1; x <= 2; ++x) {
        d.Intensity(x, 1) = 1000;
        d.Intensity(x, 2) = 2000;
        d.ThickRes(x, 1) = 1.23456f * static_cast<float>(x); // shown with two decimals
    }
    ASSERT_NE(open(IdModelRes), nullptr);
    svc.answers = {MsgAnswer::Ok};
    main->mnuEditItem_Click(EditItem::ClearTable);
    EXPECT_EQ(d.ThickRes(1, 1), -1); // stored at once
    EXPECT_EQ(d.ThickRes(2, 1), -1);
    main->mnuPopupItem_Click(PopupItem::Undo);
    EXPECT_EQ(d.ThickRes(1, 1), 1.23456f); // the stored values, not their text
    EXPECT_EQ(d.ThickRes(2, 1), 2 * 1.23456f);
}
