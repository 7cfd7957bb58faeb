#pragma once
// Angular asymmetry of the photoemission (Reilman, or Reilman-Ebel damped by the mean atomic weight), the
// mean atomic weight of each experiment and the preliminary composition of the composition-dependent
// corrections.
#include "engine/FpCheck.h"
#include <cstdint>

// AsymCorr for method 0 None, 1 Reilman, 2 Reilman-Ebel; any other code leaves it unchanged.
// Returns the fault that ended it.
CalcError CalcAsymmetry(int16_t method);
// MeanAtW(1..NumExper) from Result and CalcAtWeight; the adventitious carbon is left out while a
// contamination correction is selected, except for polymers.
CalcError CalcMeanAtW();
// A rough atomic composition with simplified corrections into Result, NumElemCalc and the column attributes.
// Returns the fault that ended it, after the messages of the IMFP step.
CalcRun PrelimComposition();
