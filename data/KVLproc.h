#pragma once
// The life cycle of the data set: reset to defaults, the registry defaults, unit texts, index clamping.
void InitData();
void LoadDefaults();
// Returns false when the settings store could not be written.
bool SaveDefaults();
void SetUnits();
void CheckIndexMax();
// Photon energy in eV of the X-ray source code (list 1002); the user energy for Other.
float PhotonEnergy(int source);
