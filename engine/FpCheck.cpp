/*
 * Builds the error a failed step returns and provides a logarithm and a root that record invalid
 * arguments in DomainFault, where FpScope::check finds them.
 */
#include "engine/FpCheck.h"
#include <cmath>

CalcError MakeCalcError(int32_t number, int16_t where)
{
    return CalcError{number, ErrorDescription(number), where};
}

CalcError TakeFault(int32_t number, int16_t where)
{
    ClearFpFaults();
    DomainFault() = 0;
    return MakeCalcError(number, where);
}

double CheckedLog(double v)
{
    // A NaN fails this comparison too and is reported as an invalid call.
    if (v > 0) return std::log(v);
    if (!DomainFault()) DomainFault() = ErrInvalidCall;
    return std::numeric_limits<double>::quiet_NaN();
}

double CheckedSqrt(double v)
{
    // Zero is valid here, unlike in CheckedLog.
    if (v >= 0) return std::sqrt(v);
    if (!DomainFault()) DomainFault() = ErrInvalidCall;
    return std::numeric_limits<double>::quiet_NaN();
}
