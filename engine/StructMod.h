#pragma once
// Structure models: the working state shared by the preparation, the model intensities, the model checks, the
// Autofit and the Layer Calculation window, and the preparation of one experiment's model.
#include "data/DataSet.h"
#include "engine/CheckMsg.h"
#include <cstdint>

constexpr int MaxStack = 25;                  // stack positions of a layer model (MLRepeat x NumLayers)
constexpr int MaxPeriod = 11;                 // positions of one nanotube wall period (2 x 5 + 1)
constexpr int MaxWalls = 6;                   // tube walls crossed along one emission path
constexpr int MaxModelInt = MaxExp * MaxElem; // (e - 1) x NumElem + k
constexpr int MaxFitPar = MaxLayers + 1;      // five thicknesses and the coverage

// Autofit run state (CalcState).
enum CalcRunState : int16_t { CalcIdle = 0, CalcRunning = 1, CalcStopRequested = 2 };

struct ModelState {
    Vec<double, MaxExp> ExpCos;               // cosine of the emission angle; entry 1 without an angle-dependent set
    int16_t NExpFit = 0;                      // experiments calculated and fitted jointly
    int16_t NStack = 0;                       // stack positions without the bulk position 0
    int16_t NPeriod = 0;                      // nanotube: positions of one wall period
    int16_t NWalls = 0;                       // nanotube: walls crossed, 1..6 once prepared
    Vec<int16_t, MaxPeriod> StackSeq;         // nanotube: model layer at each period position (0 = wall)
    Mat<double, MaxElem, MaxStack> StackConc; // number-density weight of line k at position p
    Mat<double, MaxElem, MaxStack> StackIMFP; // IMFP of line k at position p, length unit
    float StackRadius = 0;                    // nanotube: radius where the layer stack starts, length unit
    double MaxThick = 0;                      // fitted thicknesses above it are out of range, length unit
    Vec<double, MaxLayers> LayerThick;        // current trial, length unit
    double Coverage = 0;                      // current trial, 0..1
    Vec<double, MaxModelInt> ModelInt;        // modelled intensity of line k in experiment e
    Vec<int16_t, MaxLayers> ParIdx;           // fit-parameter number of each layer's thickness (0 = fixed)
    int16_t FitRef = 0;                       // reference line of the fitted ratios
    int16_t NRes = 0;                         // residual columns NumElem x NExpFit
    int16_t MeIdx = 0, OxIdx = 0;             // Oxide-Layer model: metal and oxide line rows
    int16_t ModelErr = 0;                     // check flag word
    int16_t CalcState = CalcIdle;             // Autofit run state (CalcRunState)
    int32_t FitEvals = 0;                     // residual evaluations of the last Autofit (or AutofitTube)
    // Trial history, column 1 the newest.
    Mat<double, 3, MaxElem> HistRatio;
    Mat<double, 3, MaxLayers> HistThick;
    Vec<double, 3> HistCover;
    Vec<double, 3> HistQ;
};

// The working state of the prepared model, alive for the whole run: the preparation, the model calculation, the
// fit and the windows that show their results share it.
ModelState &ModelWorkState();

// Brings the corrections up to date, derives the measured line percentages, fixes the reference line, reads
// the emission angles and expands the layer stack for experiment row Exper. A floating-point fault of the
// correction chain ends it and is returned for the caller to report (NeedCalc is set again), after the messages
// of the checks on the way. When the factors are recomputed, measured lines left without a corrected intensity
// (and an invalid angle) are among them, unless tellMissing is false or errors already told are pending.
CalcRun PrepareModel(int16_t Exper, bool tellMissing = true);
bool IsCurvedModel();
int16_t IIfOdd(int16_t A, int16_t B, int16_t C);

// Steps of PrepareModel that need no correction chain; the simulation and the tests use them directly.
void ClearCalcHistory();
void FixBaseElem(int16_t Exper);
void ReadEmissionCosines(int16_t Exper);
void PrepareStack();

// The repetitions of the layer sequence as every reader sees them: 1..5, and 1 for island models, so that the
// stack never holds more than 25 positions.
int16_t ModelRepeats();

// The tilt of experiment x in degrees from its Tilt label (blank = 0), with the label's unit.
double TiltDegrees(int16_t x);

// Shifts the trial history and stores the current trial. Returns the error of a ratio that overflowed (its
// ratio is stored as 0); number 0 otherwise.
CalcError StoreCalcHistory();

// No oxide thickness in any experiment (Result(x, 1) = -1): the results of a model the checks refuse.
void EmptyOxideLayerThick();
// Oxide thickness per experiment into Result(x, 1); -1 = not computable. Needs MeIdx and OxIdx of a clean
// CheckModel. Returns the first arithmetic fault (that experiment gets -1); number 0 otherwise.
CalcError OxideLayerThick();
