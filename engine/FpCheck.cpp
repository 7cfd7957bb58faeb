#include "engine/FpCheck.h"
#include "data/SystemProc.h"
#include <cmath>

CalcError CalcFault::error() const
{
    return CalcError{number_, ErrorDescription(number_)};
}

void RaiseCalcFault(int32_t number)
{
    FpScope::ClearFlags();
    throw CalcFault(number);
}

double CheckedLog(double v)
{
    if (!(v > 0)) RaiseCalcFault(ErrInvalidCall);
    return std::log(v);
}

double CheckedSqrt(double v)
{
    if (!(v >= 0)) RaiseCalcFault(ErrInvalidCall);
    return std::sqrt(v);
}
