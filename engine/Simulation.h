#pragma once
// Intensity simulation: the modelled intensity of every line for typed thicknesses, turned into a raw line
// intensity with the line's correction factors, scaled to a measured-like magnitude and given noise.
#include "data/DataSet.h"
#include "data/Notices.h"
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <random>

// Noise level in percent (0..100), kept for the whole run.
float &SimNoise();
// The program's pseudo-random generator, seeded once at start-up; tests seed it again.
std::mt19937 &ProgramRandom();
void SeedProgramRandom(uint32_t seed);

struct SimulRow {
    bool ok = false;
    // Why nothing can be written, or which lines stay empty; empty when none.
    QString message;
    Notices notices; // the messages of the preparation and of a failed model calculation, told before message
    std::array<float, 21> values{}; // 1..NumElem; -1 for a line without its correction factors
    float factor = 1;               // the power of ten applied
};

// The scaling of a computed row: the smallest power of ten that brings the largest value to 100000 or more
// (1 when it is there already). ok false when the largest value is not positive and finite, or the factor
// or a scaled value would leave single precision.
bool SimulScale(std::array<float, 21> &values, int n, float &factor);

// Computes the row of experiment x for the thicknesses (1..NumLayers) and coverage in the model state
// (ModelWorkState().LayerThick, ModelWorkState().Coverage), after CheckStartValues: the model calculation, the
// correction factors, the scaling and the noise. Changes no table of the data set beyond what PrepareModel refreshes.
SimulRow SimulCompute(int x);

// Amounts of substance of a homogeneous sample by experiment and line (atoms of the line's element in its
// chemical state, on any scale of the row); 0 or less gives the line no intensity.
using AmountTable = Mat<float, MaxExp, MaxElem>;

// Homogeneous samples: writes Intensity(1..NumExper, 1..NumElem) so that the quantification gives back the
// amounts. The correction chain runs forwards and its line factors are applied to the amounts until they stop
// changing (the corrections that read a preliminary composition settle within a few rounds); the series is
// then scaled by one power of ten (its largest value to 100000 or more) and given noise as SimulCompute does.
// False with the reason when a line has no factor or the corrections fail (their own messages have been
// shown); the intensities are then unspecified.
Reported<bool> SimulHomogen(const AmountTable &amounts, QString &message);

// Oxide-Layer model: the metal and oxide line intensities of experiment x for an oxide of the given thickness
// (length unit) over its metal, the inverse of the thickness the model computes from their ratio; the metal
// line is damped through the oxide, the other lines stay empty. Needs MeIdx and OxIdx of a clean model check.
SimulRow SimulOxideLayer(int x, double thick);

// Writes a finished row: intensities, the thicknesses and coverage used, the name ("Simulated" when empty,
// at most 15 characters), a new experiment when x is the next free one, NeedCalc and Modified.
void SimulStore(int x, const SimulRow &row, const QString &name);
