#pragma once
// Level-2 check of a structure model (can the measured lines determine its unknowns?) and the small checks
// that guard a manual trial and the choice of an experiment.
#include "engine/StructMod.h"
#include <QString>
#include <cstdint>

// Incidence of the residual columns in the bulk (row 0) and the layers: 1 when the column's line has a
// positive coefficient in that material.
using Incidence = Mat<int16_t, MaxLayers, MaxModelInt>;
using Assignment = Vec<int16_t, MaxLayers>; // column assigned to each material, 0 = none

void CheckModelSystem(QString &Msg, int16_t &Flags);
void AssignIndependent(Assignment &Assign, int16_t OmitPass, int16_t Start, Incidence &Inc);
void CheckAngleSet(bool &Failed, QString &Msg);
// The trial values a model can take (thicknesses, coverage, a stack thinner than the radius); the notice says
// what is wrong.
Reported<bool> CheckStartValues();
// Whether experiment Exper has a measured intensity of an active element that some layer holds.
Reported<bool> CheckDataset(int16_t Exper);
