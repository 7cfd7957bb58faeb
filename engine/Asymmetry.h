#pragma once
// Angular asymmetry of the photoemission (Reilman, or Reilman-Ebel damped by the mean atomic weight) and the
// mean atomic weight of each experiment.
#include "engine/FpCheck.h"
#include <cstdint>

// AsymCorr for method 0 None, 1 Reilman, 2 Reilman-Ebel; any other code leaves it unchanged.
// Returns the fault that ended it.
CalcError CalcAsymmetry(int16_t method);
// MeanAtW(1..NumExper) from Result and CalcAtWeight; the adventitious carbon is left out while a
// contamination correction is selected, except for polymers.
CalcError CalcMeanAtW();
