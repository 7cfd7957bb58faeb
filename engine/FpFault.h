#pragma once
// Floating-point faults of the model and fit code. The hardware sets sticky flags on overflow, division by zero
// and invalid operations; a routine clears them on entry and maps them to the program's error numbers afterwards
// (6 overflow, 11 division by zero, 5 invalid argument). Quiet NaNs raise nothing, so callers also check their
// inputs and outputs for finiteness.
#include "engine/FpCheck.h"
#include <cfenv>
#include <cmath>
#include <cstdint>

constexpr int kFpFaultFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

inline void ClearFpFaults()
{
    std::feclearexcept(kFpFaultFlags);
}

// The error number of a pending fault, 0 when none. Overflow wins: an infinity it produced may later turn
// into an invalid operation, and the first cause is the one worth reporting.
inline int16_t FpFaultNumber()
{
    const int f = std::fetestexcept(kFpFaultFlags);
    if (f & FE_OVERFLOW) return 6;
    if (f & FE_DIVBYZERO) return 11;
    if (f & FE_INVALID) return 5;
    return 0;
}

// The error number for a value that turned out non-finite without a flag: NaN counts as invalid, an infinity
// as overflow.
inline int16_t NonFiniteNumber(double v)
{
    if (std::isnan(v)) return 5;
    if (std::isinf(v)) return 6;
    return 0;
}
