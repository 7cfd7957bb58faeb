#pragma once
// A main window over a plane model with measured experiments, for the Layer Thickness and Layer Calculation
// window tests: lines Si 2p, O 1s, C 1s with cross sections 1 and no other correction, bulk Si under SiO2
// (layer 2) and a carbon overlayer (layer 1). Experiment 1 is measured as a perfect measurement at (0.5, 1.0),
// experiment 2 at (0.8, 1.5); experiment 3 has no intensities.
#include "engine/ModelSystem.h"
#include "platform/Grid.h"
#include "support/ModelFixture.h"
#include "support/QuantData.h"
#include "support/gui/GridWindowsFixture.h"

struct LayerModelFixture : GridWindowsFixture {
    LayerModelFixture()
    {
        DataSet &d = DS();
        d.ElemSym(0) = "H ";
        SetElements({{"Si", "2p ", "", 99.3f, 1, 1}, {"O ", "1s ", "", 531.0f, 1, 1}, {"C ", "1s ", "", 284.8f, 1, 1}});
        d.NumExper = 3;
        d.NumExpRows = 3;
        for (int m = 1; m <= MaxLabels; ++m)
            d.LabelVis(m) = 0;
        SetupModel(ModPlane, {{"Si", 28.09f, 2.33f, {1, 0, 0}, {3.0f, 2.4f, 2.8f}},
                              {"C", 12.0f, 2.0f, {0, 0, 1}, {3.6f, 2.9f, 3.3f}},
                              {"SiO2", 60.08f, 2.2f, {1, 2, 0}, {3.5f, 2.8f, 3.2f}}});
        d.LayerComp(1, 1) = d.LayerComp(1, 2) = -1; // crossing markers of the carbon layer
        Measure(1, 0.5, 1.0);
        Measure(2, 0.8, 1.5);
        for (int x = 1; x <= MaxExp; ++x) {
            for (int j = 1; j <= MaxLayers; ++j)
                d.ThickRes(x, j) = -1;
            d.CoverRes(x) = -1;
        }
        d.SelExp = 1;
        d.NeedCalc = true;
        d.Modified = false;
        ModelWorkState() = ModelState{};
    }
    static void Measure(int16_t x, double t1, double t2)
    {
        DS().SelExp = x;
        PrepareDirect();
        SimulateMeasurement(Thicknesses({t1, t2}), 0);
    }
    static void DblClick(Grid *g, int r, int c)
    {
        g->mouseDownInput(Grid::LeftButton, 0, r, c);
        g->mouseUpInput(Grid::LeftButton, 0, r, c);
        g->dblClickInput(r, c);
    }
};
