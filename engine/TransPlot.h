#pragma once
// The points of the transmission plot: up to 40 kinetic energies below the excitation energy, in steps of a
// multiple of 50 eV, and the transmission there for a type, exponent and file that need not be stored yet.
#include "data/Notices.h"
#include <QString>
#include <array>

struct TransPlotGrid {
    bool valid = false; // false: the energy is not a positive finite number
    float step = 0;     // eV, a multiple of 50
    int n = 0;          // points, 0..40
};
// The smallest multiple of 50 eV that gives at most 40 points, and the number of points it gives.
TransPlotGrid TransPlotEnergies(float photonE);

struct TransPlotPoints {
    TransPlotGrid grid;
    std::array<float, 41> kineticE{}; // 1..n
    std::array<float, 41> trans{};    // 1..n
    Notices notices;                  // problems of the function as a whole, and a fault, for the caller to show
};
// The transmission at the grid's kinetic energies by the program's own calculation, quiet (only problems of
// the function as a whole are told, once). transFile may be replaced when the file was moved.
TransPlotPoints TransPlotValues(float photonE, int method, float exponent, QString &transFile);
