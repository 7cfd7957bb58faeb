#pragma once
// The steps of the Layer Calculation workbench that draw nothing: loading and storing an experiment's
// thicknesses, a typed trial, the table of measured and calculated ratios with its Q sum, and the Autofit
// with its refusals and run state. The window only shows what these leave behind; a test or a script drives
// them without it.
#include "engine/StructMod.h"
#include <QString>
#include <array>

// What the workbench knows beyond the model working state, from opening to closing: the window that runs the
// workbench keeps it and hands it to each step.
struct LayerCalcState {
    bool Computed = false;     // a trial or fit was computed for the prepared experiment since it was loaded
    bool ThickChanged = false; // thicknesses were stored into ThickRes/CoverRes
    QString CheckText;         // the model check list told last
};

// The value formatted with the pattern when its magnitude is below the limit, else the overflow text.
QString FormatLimited(double Value, double Limit, const QString &Overflow, const QString &Pattern);

// Row of ThickRes/CoverRes that belongs to the prepared experiment: 1 for angle-dependent sets.
int16_t ThickRow();
// ThickRes/CoverRes of that row into LayerThick/Coverage, the empty marker read as 0.
void LoadThickness(LayerCalcState &Calc);
// The current trial into ThickRes/CoverRes, only when it was computed since loading; true when stored.
bool StoreThickness(LayerCalcState &Calc);

// Opens the workbench on SelExp (Calc starts afresh): sets NExpFit, prepares the model (a fault is reported), loads the
// stored thicknesses and runs the model checks, told once. True when the Autofit may be offered. Each step here returns
// its messages for the window to show.
Reported<bool> BeginLayerCalc(LayerCalcState &Calc);
// Another experiment of a single-experiment calculation: the current trial is stored (when computed),
// the new one prepared, the model checks run again (FitReady says whether the Autofit may be offered; their
// list is told when it is not the one told last) and its stored thicknesses computed as the first trial.
// False when CheckDataset refused it (SelExp unchanged).
Reported<bool> SwitchExperiment(LayerCalcState &Calc, int16_t Exper);

// The texts of the computed cells of the table; index 0 unused everywhere, trial 1 the newest.
struct CalcCells {
    std::array<QString, MaxElem + 1> measured, diff;
    std::array<std::array<QString, MaxElem + 1>, 4> ratio;
    std::array<QString, 4> q;
    std::array<std::array<QString, MaxLayers + 1>, 4> thick;
    std::array<QString, 4> cover;
};
// Computes the Q sum of the newest trial into HistQ(1) and formats every computed cell. An arithmetic fault
// is told and the cells computed so far are kept.
Notices ShowResults(CalcCells &Cells);
// A line with a measured value in SelExp becomes the basis of the ratios. The trials of the history are put on
// the same basis as the measured ratios, their Q sums with them (the newest one ShowResults computes); a trial in
// which the line has no model intensity keeps no ratio. False when the line cannot be the basis or already is.
bool SelectBasis(int16_t Line);

// Entry texts of a trial by layer 1..NumLayers and the coverage; an empty text keeps the current value.
struct TrialEntries {
    std::array<QString, MaxLayers + 1> thick;
    QString cover;
};
enum class TrialOutcome {
    Computed, // a new trial is in the history
    BadEntry, // an entry holds no number: a beep, nothing changed
    Refused,  // CheckStartValues refused the values: its message, the last accepted values kept
    NotRun,   // the modified tube layer is thicker than the wall, or the model calculation failed: told
};
Reported<TrialOutcome> RunTrial(LayerCalcState &Calc, const TrialEntries &Entries);
// The entry to correct after a trial was not computed: the first that holds no number, a negative thickness or
// a coverage outside 0..1 (1..NumLayers a thickness, NumLayers + 1 the coverage); 0 when no single entry is at
// fault (a stack too thick for the radius, a failed model calculation).
int RefusedEntry(const TrialEntries &Entries);

// The refusals of the Autofit command with their messages; true when the fit may start.
Reported<bool> AutofitAccepted();
// Runs the fit with CalcState 1 (the caller may set 2 meanwhile to stop it), back to 0 at the end. When the
// fit wrote values back they become the newest trial. True when they did.
Reported<bool> RunAutofit(LayerCalcState &Calc);
