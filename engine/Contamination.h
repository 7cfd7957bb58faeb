#pragma once
// Attenuation of the photoelectrons by the adventitious carbon overlayer.
#include "data/Slots.h"
#include "engine/FpCheck.h"
#include <QString>
#include <cstdint>

// The adventitious carbon (symbol C, no chemical state, atomic weight 12.011): mode 1 among the element
// rows, mode 2 among the result columns; 0 when none (or for another mode).
int16_t FindCarbon(int16_t mode);
// ContThick(1..NumExper) and ContCorr(1..NumExper, 1..NumElem) by the method Settings(Set::Contam); a missing carbon
// line appends a line to errText. Returns the fault that ended it.
CalcError CalcContamination(QString &errText);
