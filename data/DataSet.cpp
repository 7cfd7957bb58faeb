#include "data/DataSet.h"

namespace {
// What never changes during a run: the hydrogen row (layer compositions and molecular weights count it) and
// the fixed label set names. A data set started without any window has them too.
void SetPermanentRows(DataSet &d)
{
    d.ElemZ(0) = 1;
    d.ElemSym(0) = "H ";
    d.AtWeight(0) = 1.008f;
    d.ValElec(0) = 1;
    const char *titles[] = {"Sequence number", "Name", "Time", "Tilt", "Temperature", "Treatment"};
    for (int i = 1; i <= 6; ++i)
        d.LabelName(i) = titles[i - 1];
}
} // namespace

DataSet &DS()
{
    static DataSet data;
    static const bool started = (SetPermanentRows(data), true);
    (void)started;
    return data;
}
