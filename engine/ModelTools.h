#pragma once
// The calculations of the Tools / Model commands on the layers of the structure model: molecular weights and
// valence electrons per formula unit from the stoichiometry, and the layer IMFPs by the structure-model method.
// The windows store their grids before and reload them after.
#include "data/Notices.h"

// LayerMolW of the bulk and every layer from LayerComp and AtWeight (hydrogen column included). A layer that
// holds an element of unknown atomic weight gets an unknown molecular weight (-1). Returns the overflow
// message of a stoichiometry beyond single precision.
Notices CalcLayerMolWeights();
// LayerValElec of the bulk and every layer from LayerComp and ValElec, summed and rounded once (halves to
// even); 0 for a layer holding an element of unknown valence electrons.
void CalcLayerValElec();
// The layers Calculate IMFPs works on, from the Model grid's selection (its columns are the layers 1..5 from
// grid column 2, then the bulk in column 7): one whole column selected gives that layer, anything else the
// bulk and every layer.
void IMFPLayerRange(int row, int rowSel, int col, int colSel, int rows, int &first, int &last);
// Checks the data the structure-model IMFP method needs for layers first..last and computes their IMFPs,
// ascending; returns the messages of the check, of a method without layer formula and of a calculation
// fault (a typed-values method only beeps).
Notices CalcModelIMFPs(int first, int last);
