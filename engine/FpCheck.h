#pragma once
// Floating-point faults of the calculations, and how the engine hands a fault on.
//
// Overflow, division by zero and invalid arguments are run-time errors (ErrOverflow, ErrDivZero,
// ErrInvalidCall), never infinities or NaN in a table. A calculation step clears the hardware's sticky flags
// (FpScope, ClearFpFaults), computes, and turns a flag that came up into a CalcError. Every engine routine
// that can meet a fault returns that CalcError (number, description, position in the model code) and throws
// nothing; the caller decides what to keep and reports it once, with CalcErrorMsg or, for the structure
// models, ShowCalcError.
#include "data/Notices.h"
#include "data/SystemProc.h"
#include "data/Tables.h"
#include <QString>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

// Where in the structure-model code a fault was met (0 outside it); the model's report names the number.
enum CalcErrWhere : int16_t {
    ErrPosNone = 0,
    ErrPosLmdif = 1,
    ErrPosResiduals = 2,
    ErrPosFdjac = 3,
    ErrPosQrfac = 4,
    ErrPosLmpar = 5,
    ErrPosQrsolv = 6,
    ErrPosEnorm = 7,
    ErrPosModel = 8,
    ErrPosPlane = 9,
    ErrPosAngular = 10,
    ErrPosTube = 11
};

// A trapped run-time error of a calculation: its number (ErrOverflow, ErrDivZero, ErrInvalidCall ...), its
// description and where it was met. False when no fault.
struct CalcError {
    int32_t number = 0;
    QString description;
    int16_t where = ErrPosNone;
    explicit operator bool() const { return number != 0; }
};
// A step's fault with the messages it met on the way (lines it cannot excite, transmission warnings ...),
// which its caller shows before the fault.
struct [[nodiscard]] CalcRun {
    CalcRun() = default;
    CalcRun(CalcError f) : fault(std::move(f)) {} // a fault with nothing told before it
    CalcError fault;
    Notices notices;
    explicit operator bool() const { return static_cast<bool>(fault); }
};

// The error of number n at position where, with the number's run-time description.
CalcError MakeCalcError(int32_t number, int16_t where = ErrPosNone);

// The error number of a pending fault, 0 when none. One ranking for the whole program, ordered by cause:
// an overflow's infinity can later divide something by its reciprocal's zero or become an invalid operation,
// and a division by zero's infinity an invalid one, never the other way round; the first cause is the one
// worth reporting.
inline int32_t FpFaultNumber()
{
#if defined(__x86_64__)
    // All float and double arithmetic runs in SSE here; its status register holds the flags, and reading
    // it directly costs a fraction of the x87-and-SSE environment calls of <cfenv>.
    const unsigned f = _mm_getcsr();
    if (f & 0x08) return ErrOverflow;    // OE
    if (f & 0x04) return ErrDivZero;     // ZE
    if (f & 0x01) return ErrInvalidCall; // IE
    return 0;
#else
    const int f = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    if (f & FE_OVERFLOW) return ErrOverflow;
    if (f & FE_DIVBYZERO) return ErrDivZero;
    if (f & FE_INVALID) return ErrInvalidCall;
    return 0;
#endif
}

inline void ClearFpFaults()
{
#if defined(__x86_64__)
    _mm_setcsr(_mm_getcsr() & ~0x3Fu);
#else
    std::feclearexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
#endif
}

// The error number for a value that turned out non-finite without a flag (a NaN that came in with the data):
// NaN counts as invalid, an infinity as overflow.
inline int32_t NonFiniteNumber(double v)
{
    if (std::isnan(v)) return ErrInvalidCall;
    if (std::isinf(v)) return ErrOverflow;
    return 0;
}

// The fault a domain check met (CheckedLog, CheckedSqrt), 0 when none. It outranks the flags: the check
// names the error the flag would name wrongly (the logarithm of 0 raises a division by zero).
inline int32_t &DomainFault()
{
    static int32_t number = 0;
    return number;
}

// Clears the flags and the domain fault and returns the error of number n: a step ends with it.
CalcError TakeFault(int32_t number, int16_t where = ErrPosNone);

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

// Clears the flags (and the vector state) on construction; check() returns the fault of a domain check or a
// flag raised since (and clears them), no error when none.
class FpScope {
  public:
    FpScope()
    {
        CleanVectorState();
        ClearFpFaults();
        DomainFault() = 0;
    }
    [[nodiscard]] CalcError check() const
    {
        if (const int32_t n = DomainFault()) return TakeFault(n);
        if (RowFaultMode()) return {};
        if (const int32_t n = FpFaultNumber()) return TakeFault(n);
        return {};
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

// Domain checks where the flag alone would name the wrong error (the logarithm of 0 is an invalid argument):
// outside the domain they set DomainFault and give a quiet NaN. The caller stops writing results at once
// (`if (DomainFault()) return fp.check();`), as the step ends there.
double CheckedLog(double v);
double CheckedSqrt(double v);
