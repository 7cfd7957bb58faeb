#pragma once
// After an error flag changed: the status bar shows the pending errors, and while one is pending the
// corrections are recomputed at the next calculation (the status bar's own refresh does the same).
#include "data/DataSet.h"
#include "platform/core/Services.h"

inline bool CorrectionErrorsPending()
{
    const DataSet &d = DS();
    return d.ElemErrors || d.IMFPErrors || d.TransErrors;
}

inline void RefreshErrorStatus()
{
    DataSet &d = DS();
    if (CorrectionErrorsPending()) d.NeedCalc = true;
    Svc().refreshStatus();
}
