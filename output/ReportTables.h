#pragma once
// The report's tables with one row per experiment: intensities, IMFP and contamination data, composition
// results and layer thicknesses, printed in blocks of columns when wider than the page.
#include "data/Tables.h"
#include <cstdint>
#include <functional>

enum PrintTableKind : int16_t { TableIntensity = 1, TableIMFP = 2, TableResults = 3, TableModelResults = 4 };

// Value of experiment row x (1-based) and value column k (1-based).
using TableValues = std::function<float(int x, int k)>;

// values are the table's numbers. For TableIMFP they are the typed IMFPs; under an IMFP method that uses material
// parameters the table shows the material columns (class, mean atomic weight, density, contamination factor)
// of the data set instead.
void PrintTable(const TableValues &values, int16_t kind, int16_t resultType);
