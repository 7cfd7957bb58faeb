#pragma once
// What whole element and experiment rows hold in every table that moves with them, and the buffer that keeps
// them (ui/RowManipulation.h works on it).
#include "data/DataSet.h"
#include <array>
#include <cstdint>

// What one experiment row holds in every table that moves with it.
struct ExpRowValues {
    float atW = -1, dens = -1, contam = -1, cover = -1;
    int16_t cls = 0;
    bool omit = false;
    std::array<float, MaxElem + 1> intensity{}, imfp{};
    std::array<float, MaxLayers + 1> thick{};
    std::array<FixedText<15>, MaxLabels + 1> label{};
};

// What one element row holds in every table that moves with it.
struct ElemRowValues {
    int16_t z = 0, valence = -1, oxNum = -1, fitOmit = 0;
    FixedText<2> sym;
    FixedText<3> line;
    FixedText<10> state;
    float be = -1, crossSec = -1, asym = -2, atWeight = -1, dens = -1, valElec = -1;
    bool omit = false, chartShow = true;
    std::array<float, MaxExp + 1> intensity{}, imfp{};
    std::array<float, MaxLayers + 1> comp{}, layerImfp{};
};

// Slot 0 carries the row of a drag move, slots 1..n the rows kept for Undo Delete Rows; UndoInfo says which
// rows are kept (its entries are named in ui/RowManipulation.h).
struct RowBuffer {
    std::array<ElemRowValues, MaxElem + 1> elem{};
    std::array<ExpRowValues, MaxExp + 1> exp{};
    Vec<int16_t, 6> UndoInfo;
};
