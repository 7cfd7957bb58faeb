#pragma once
// After an error flag changed: the status bar shows the pending errors, and while one is pending the
// corrections are recomputed at the next calculation (the status bar's own refresh does the same).
#include "data/DataSet.h"
#include "platform/core/Services.h"

inline void RefreshErrorStatus()
{
    DataSet &d = DS();
    if (d.ElemErrors || d.IMFPErrors || d.TransErrors) d.NeedCalc = true;
    Svc().refreshStatus();
}
