#pragma once
// Floating-point faults of the calculations. Overflow, division by zero and invalid arguments are run-time
// errors (6, 11, 5), never infinities or NaN in a table: a calculation step clears the exception flags,
// computes, and raises a CalcFault when a flag came up. The fault ends the step and reaches the caller,
// which reports it (CalcErrorMsg) or, in the model code, records its position.
#include "data/Tables.h"
#include "engine/CheckMsg.h"
#include <cfenv>
#include <cstdint>
#include <exception>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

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

// Some library code (Qt's vectorised text routines among it) returns with the upper halves of the AVX
// registers in use; every later call into the maths library then pays a state transition, 40 times the cost
// of a logarithm. The hot loops clear that state before they start.
inline void CleanVectorState()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) asm volatile("vzeroupper" ::: "memory");
#endif
}

// Clears the flags (and the vector state) on construction; check() raises the fault of any flag raised since.
class FpScope {
  public:
    FpScope()
    {
        CleanVectorState();
        ClearFlags();
    }
    // 0 when no fault is pending, else the error number (11 division by zero, 6 overflow, 5 invalid).
    static int32_t pending()
    {
#if defined(__x86_64__)
        // All float and double arithmetic runs in SSE here; its status register holds the flags, and reading
        // it directly costs a fraction of the x87-and-SSE environment calls of <cfenv>.
        const unsigned f = _mm_getcsr();
        if (f & 0x04) return 11; // ZE
        if (f & 0x08) return 6;  // OE
        if (f & 0x01) return 5;  // IE
        return 0;
#else
        const int f = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
        if (f & FE_DIVBYZERO) return 11;
        if (f & FE_OVERFLOW) return 6;
        if (f & FE_INVALID) return 5;
        return 0;
#endif
    }
    static void ClearFlags()
    {
#if defined(__x86_64__)
        _mm_setcsr(_mm_getcsr() & ~0x3Fu);
#else
        std::feclearexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
#endif
    }
    void check() const
    {
        if (RowFaultMode()) return;
        if (const int32_t n = pending()) RaiseCalcFault(n);
    }
    // While set, check() leaves the flags to the caller, which finds the faulty experiment rows by their
    // values (a fault leaves an infinity or a NaN in its row) and empties only those rows.
    static bool &RowFaultMode()
    {
        static bool on = false;
        return on;
    }
    // The fault of each experiment row met in row mode (0 none; the first one of a row is kept).
    static Vec<int32_t, 40> &RowFaults()
    {
        static Vec<int32_t, 40> rows;
        return rows;
    }
    // In row mode: experiment x met fault n where its values would not show it (an overflowing sum that
    // only scales the row). Other faults leave an infinity or a NaN in the row, which the caller finds.
    static void markRow(int x, int32_t n)
    {
        if (RowFaultMode() && RowFaults()(x) == 0) RowFaults()(x) = n;
    }
};

class RowFaultScope {
  public:
    RowFaultScope()
    {
        FpScope::RowFaultMode() = true;
        FpScope::RowFaults().fill(0);
    }
    ~RowFaultScope() { FpScope::RowFaultMode() = false; }
    RowFaultScope(const RowFaultScope &) = delete;
    RowFaultScope &operator=(const RowFaultScope &) = delete;
};

// Domain checks where the flag alone would name the wrong error (the logarithm of 0 is an invalid argument).
double CheckedLog(double v);
double CheckedSqrt(double v);
