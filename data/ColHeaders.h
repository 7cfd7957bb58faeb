#pragma once
// Column titles of the tables that have one column per element (ElemHeader).
#include <QString>
#include <cstdint>
void SetColLabels(int16_t kind);
void MakeColLabels(int16_t kind, int16_t style);
// The Composition window's header of result column k, as SetColLabels(3) would make it, without storing it.
QString ResultColLabel(int k);
