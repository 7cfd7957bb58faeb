#pragma once
// Photon energy of the X-ray source, the excitation check of every line and the effective cross sections.
#include "data/KVLproc.h"
#include "data/Slots.h"
#include "engine/FpCheck.h"
#include <cstdint>

// ExcitationEnergy (the photon energy of a source code) is data/KVLproc.h's.

// Checks ExcEnergy and every line against it. Lines without a positive kinetic energy are listed in one
// message (once, until the list or the photon energy changes) and left out of the calculation; their binding
// energies are never changed. The value is false only for an invalid photon energy; the notices hold the
// message to show.
Reported<bool> CheckExcitation();
// The next check reports its lines again (a new data set).
void ForgetExcitationReport();

// Kinetic energy of element row e in eV (single precision), ExcEnergy - BE(e).
float KineticEnergy(int e);
// A line with a kinetic energy not above 0 cannot be excited: its effective cross section is -1 and every
// correction leaves it neutral, so no formula divides by its energy.
bool LineExcitable(int e);

// SigmaEff(1..NumElem) for the cross-section set Settings(Set::CrossSection). Returns the fault that ended it.
CalcError CalcSigma();
