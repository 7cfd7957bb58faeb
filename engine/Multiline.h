#pragma once
// The lines of one element in one chemical state combined into one result column: Average, Ebel's weighted
// logarithmic mean, or the line with the largest effective cross section (Main).
#include "data/Tables.h"
#include "engine/FpCheck.h"
#include <cstdint>

using ExpElemMatrix = Mat<float, 40, 20>;

// Each multiline step leaves in CalcRow (data/DataSet.h) the element row whose symbol, state and attributes
// each result column carries; the composition-dependent IMFP formulas take Z and density from it.
// Identity mapping (column k from row k) for the approach None.
void SetIdentityColumns();

// Both return the fault that ended them; Ebel's approach also the warning about unrealistic intensities.
CalcError MultilineAverage(int16_t &count, ExpElemMatrix &values);
CalcRun MultilineEbel(int16_t &count);
void MultilineMain(int16_t &count, ExpElemMatrix &values);
void EbelMinimize(int lines, float &result, float x0, float h, float ft, float st);
float EbelObjective(int lines, float v);
