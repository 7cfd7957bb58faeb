#pragma once
// Model intensities of the structure models: straight paths through plane layers, nine weighted directions with
// chord paths for sphere, cylinder and polyhedron, and pairs of chords through coated walls for the nanotube.
#include "engine/StructMod.h"

using ThickList = Vec<double, MaxLayers>;          // thickness of model layer j, 1..NumLayers
using StackTable = Mat<double, MaxElem, MaxStack>; // (line k, stack position p)
constexpr int MaxTubeStack = MaxPeriod * MaxWalls;
using PosList = Vec<double, MaxTubeStack>;       // contribution of each position, 0 = bulk
using TubePathTable = Mat<double, MaxLayers, 9>; // (layer j or 0 the wall, impact parameter s)

// Fills Inten((e - 1) x NumElem + k) for every line and experiment of the jointly calculated set. Returns the
// first fault with the position of the routine that met it (ErrPosModel, ErrPosPlane ...); the values are
// then incomplete.
CalcError CalcModelInt(const ThickList &Thick, double Cover, Vec<double, MaxModelInt> &Inten);

// The contributions of each stack position to line K; each returns its fault with its own position.
// T is indexed by stack position 1..N.
CalcError LayerIntPlane(int K, int N, const PosList &T, const StackTable &IMFP, const StackTable &Conc, PosList &LI,
                        double CosE);
CalcError LayerIntAngular(int K, int N, const PosList &T, const StackTable &IMFP, const StackTable &Conc, PosList &LI);
CalcError LayerIntTube(int K, int N, int NW, const ThickList &Thick, const StackTable &IMFP, const StackTable &Conc,
                       PosList &LI);
void TubePaths(float R0, const ThickList &Thick, TubePathTable &Paths);

// The radius at which the nanotube's layer stack starts: ModelRadius, or less by the layer thicknesses with the
// modified tube layer. Err is set (and the returned message says why) when the layers are thicker than the wall.
Notices TubeCoreRadius(float &R0, bool &Err);

// The radius of the particle that the layer stack coats (sphere, cylinder, polyhedron with a radius); 0 when
// the geometry has none.
double StackRadiusLimit();
// Total thickness of the layer stack for the model layers' thicknesses (every repeat counted).
double StackThickness(const ThickList &Thick);
// Scales the non-fixed layers (ParIdx > 0) down so that the stack stays inside the particle radius; the fixed
// layers keep their values. True when it changed something.
bool KeepStackInside(ThickList &Thick);
