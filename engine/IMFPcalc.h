#pragma once
// Inelastic mean free paths: typed values, a power law, or the predictive formulas (Seah-Dench, Gries,
// Jablonski's power law by material class, TPP-2M, Cumpson-Seah), for the homogeneous sample per experiment
// and for the layers of a structure model; and the checks of the data each method needs.
#include "data/Slots.h"
#include "data/Tables.h"
#include "engine/FpCheck.h"
#include <cstdint>

// A composition whose columns first..last carry amounts and the element attributes of each column: element
// rows (hydrogen at 0) for layers, result columns for the homogeneous sample.
struct ImfpComposition {
    int first = 1, last = 0;
    Vec<float, 20> amount;
    Vec<int16_t, 20> z;
    Vec<float, 20> atWeight;
    Vec<float, 20> density; // density of the pure element, g/cm3
};
// The composition of layer j (element rows 0..NumElem) and of experiment x of a result table (result columns
// 1..NumElemCalc, attributes from the rows the columns came from).
ImfpComposition LayerComposition(int j);
ImfpComposition ResultComposition(const Mat<float, 40, 20> &table, int x);

using ImfpList = Vec<float, 20>;

// Every routine that computes returns the fault that ended it (the values written before it stay).
int16_t GetIMFPMethod(int16_t which);
CalcRun CalcIMFP(int16_t method);
// Seah-Dench IMFPs (nm) of lines 1..n for one material; an invalid class beeps and leaves the list.
CalcError SeahDenchIMFP(int16_t cls, const ImfpComposition &comp, float meanAtW, float density, int n,
                        const Vec<float, 20> &be, ImfpList &list);
// Gries IMFPs (Angstrom) of lines 1..n; for a structure model, a material without composition is told.
CalcRun GriesIMFP(int16_t cls, const ImfpComposition &comp, float density, int n, const Vec<float, 20> &be,
                  ImfpList &list);
CalcError JablonskiIMFP(const Vec<int16_t, 40> &classes, int16_t perExperiment, Mat<float, 40, 20> &out);
float JablonskiExponent(int16_t cls);
// IMFPs of model layer j (0 the bulk) into LayerIMFP, in the length unit.
CalcRun LayerSeahDenchIMFP(int j);
CalcRun LayerGriesIMFP(int j);
CalcRun LayerTPP2MIMFP(int j);
CalcRun LayerCumpsonSeahIMFP(int j);
// Whether the data the method needs are there; the notice of missing data comes with mode 0 only when
// IMFPErrors was clear, 1 always, other never. A window that checks on leaving asks with
// ShowNoticesCancelled.
Reported<bool> CheckIMFP(int16_t method, int16_t mode);
Reported<bool> CheckLayerIMFP(int16_t method, int first, int last);
Notice NoCompositionNotice();
int16_t SingleElemIndex(const ImfpComposition &comp);
float SingleElemDensity(const ImfpComposition &comp);
