#pragma once
// Least-squares fit of the free layer thicknesses (and the island coverage) of a structure model to the
// measured intensity ratios, with cminpack's Levenberg-Marquardt lmdif and a forward-difference Jacobian.
#include "engine/StructMod.h"
#include <cminpack.h>
#include <cstdint>

// The minimiser's signature; cminpack's lmdif unless a test substitutes another (nullptr restores lmdif).
using LmdifFn = int (*)(cminpack_func_mn fcn, void *p, int m, int n, double *x, double *fvec, double ftol, double xtol,
                        double gtol, int maxfev, double epsfcn, double *diag, int mode, double factor, int nprint,
                        int *nfev, double *fjac, int ldfjac, int *ipvt, double *qtf, double *wa1, double *wa2,
                        double *wa3, double *wa4);
void SetMinimiser(LmdifFn fn);

// The coverage is a fit parameter: islands, the model system allows it and the user wants it.
bool CoverageIsFitted();

// What a fit did: whether fitted values were written to LayerThick and Coverage (ModelInt then holds the model
// at them), the messages of its end and refusals, and the fault that ended it, which the caller reports after
// them with ShowCalcError(fault, faultKind).
enum FitFaultKind : int16_t { FaultWhileFitting = 1, FaultInModel = 2 };
struct [[nodiscard]] FitRun {
    bool written = false;
    CalcError fault;
    int16_t faultKind = 0; // FitFaultKind
    Notices notices;
    explicit operator bool() const { return written; }
};

// Flag: False after a normal end, True when the fit ended with a message or a fault. Nothing changes after a
// refusal or a fault.
FitRun Autofit(bool &Flag, bool ShowProgress);
// Repeats Autofit until the modified tube layer and the fitted thicknesses agree (a repetition's fault joins
// the notices). Written when any repetition wrote fitted values back.
FitRun AutofitTube();

// The residual function of the minimiser: measured minus modelled intensity ratios for the trial x(0..n-1)
// (the thicknesses of the free layers, then 15 x the coverage when it is fitted). Returns -1 after a trapped
// fault, which makes lmdif stop, else 0; p is the fit's own record of that fault.
int FitResiduals(void *p, int m, int n, const double *x, double *fvec, int iflag);

// Stage 1..7 of the fit on the progress indicator (0 hides it); then lets pending events run.
void ShowIterProgress(int16_t Value);
