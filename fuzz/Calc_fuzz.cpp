// Any data file, then every calculation it allows: the composition in every result type, the model checks,
// a model trial and the fit. Whatever the file holds, the engine must report, never crash or index out of
// its tables (the fuzz build keeps the table bounds assertions).
#include "FuzzInput.h"
#include "data/Slots.h"
#include "engine/HomogenMod.h"
#include "engine/LayerCalc.h"
#include "engine/ModelCheck.h"
#include "engine/ModelSystem.h"
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const bool magic = size >= 4 && (std::memcmp(data, "KVLD", 4) == 0 || std::memcmp(data, "KVLT", 4) == 0);
    LoadInput(QStringLiteral("input.kvd"), magic ? QByteArray() : QByteArray("KVLD"), data, size);
    DataSet &d = DS();
    for (int16_t type = 0; type <= 7; ++type) {
        d.ResType = type;
        ReportResults(CalcResults(type));
    }
    if (d.Settings(Set::Model) == ModHomogen) return 0;
    int16_t flags = 0;
    QString msg;
    CheckModel(flags, msg);
    CheckModelSystem(msg, flags);
    if (d.NumExper < 1) return 0;
    d.SelExp = 1;
    LayerCalcState calc;
    if (!BeginLayerCalc(calc).value) return 0;
    TrialEntries entries;
    for (int j = 1; j <= d.NumLayers; ++j)
        entries.thick[size_t(j)] = QStringLiteral("1.5");
    if (RunTrial(calc, entries).value == TrialOutcome::Computed && AutofitAccepted().value) (void)RunAutofit(calc);
    return 0;
}
