// Save plus load of a full data set: 20 lines, 40 experiments, a 5-layer model and notes.
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "support/FullDataSet.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_SaveAndLoadFullDataSet(benchmark::State &state)
{
    TempSettings settings;
    ScriptedServices svc;
    QTemporaryDir dir;
    SetLibraryPath(dir.filePath(QStringLiteral("KVL.lib")));
    InitData();
    FillFullDataSet();
    const QString path = dir.filePath(QStringLiteral("bench.kvd"));
    for (auto _ : state) {
        int16_t result = -1;
        SaveDataFile(path, result);
        QString name = path;
        bool ok = false;
        LoadDataFile(name, ok);
        if (result != SaveWritten || !ok || !svc.messages.empty()) {
            state.SkipWithError("save or load failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveAndLoadFullDataSet)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);
