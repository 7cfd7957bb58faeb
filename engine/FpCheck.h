#pragma once
// Floating-point faults of the calculations. Overflow, division by zero and invalid arguments are run-time
// errors (6, 11, 5), never infinities or NaN in a table: a calculation step clears the exception flags,
// computes, and raises a CalcFault when a flag came up. The fault ends the step and reaches the caller,
// which reports it (CalcErrorMsg) or, in the model code, records its position.
#include "engine/CheckMsg.h"
#include <cfenv>
#include <cstdint>
#include <exception>

class CalcFault : public std::exception {
public:
    explicit CalcFault(int32_t number) : number_(number) {}
    int32_t number() const { return number_; }
    const char *what() const noexcept override { return "calculation fault"; }
    // The fault as the report routine takes it (number and its run-time description).
    CalcError error() const;

private:
    int32_t number_;
};

[[noreturn]] void RaiseCalcFault(int32_t number);

// Clears the flags on construction; check() raises the fault of any flag raised since.
class FpScope {
public:
    FpScope() { std::feclearexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID); }
    // 0 when no fault is pending, else the error number (11 division by zero, 6 overflow, 5 invalid).
    static int32_t pending()
    {
        const int f = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
        if (f & FE_DIVBYZERO) return 11;
        if (f & FE_OVERFLOW) return 6;
        if (f & FE_INVALID) return 5;
        return 0;
    }
    void check() const
    {
        if (const int32_t n = pending()) RaiseCalcFault(n);
    }
};

// Domain checks where the flag alone would name the wrong error (the logarithm of 0 is an invalid argument).
double CheckedLog(double v);
double CheckedSqrt(double v);
