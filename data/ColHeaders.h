#pragma once
// Column titles of the tables that have one column per element (ElemHeader).
#include <cstdint>
void SetColLabels(int16_t kind);
void MakeColLabels(int16_t kind, int16_t style);
