#pragma once
// The life cycle of the data set: reset to defaults, the registry defaults, unit texts, index clamping.
// Where InitData takes the defaults of the parameter tables from: the user's settings store, or the values
// built into the program (a headless caller that must not depend on the user's settings).
enum class DefaultsFrom { Store, Built };
void InitData(DefaultsFrom from = DefaultsFrom::Store);
void LoadDefaults(DefaultsFrom from = DefaultsFrom::Store);
// Returns false when the settings store could not be written.
bool SaveDefaults();
void SetUnits();
// A fresh installation (no "Defaults" section yet) gets the library lookup, the library's cross sections and a
// structure-model IMFP method, so that typed lines are filled from the start. Never touches existing defaults.
void WriteFirstStartDefaults();
struct Notices;
// Clamps the settings codes into their lists; returns the warning to show when any was out of range.
Notices CheckIndexMax();
// Photon energy in eV of an X-ray source code (list 1002; SetSingles(Single::OtherEnergy) for Other; 0 for an unknown
// code).
float ExcitationEnergy(int source);
// Crossing markers of the structure model: an element absent from a layer whose photoelectrons cross it gets -1
// in that layer's composition (0 stays for absent and not crossed); lines first..last, every line by default.
void MarkCrossedLayers(int first = 1, int last = -1);
// A layer among the model's 1..NumLayers without a name while a layer beyond it has one (the Model table counts
// only the named layers): it is not defined, and the results show no thickness for it.
bool UnnamedLayer(int j);
