#include "engine/FpCheck.h"
#include <cmath>

CalcError MakeCalcError(int32_t number, int16_t where)
{
    return CalcError{number, ErrorDescription(number), where};
}

void RaiseCalcFault(int32_t number)
{
    ClearFpFaults();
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
