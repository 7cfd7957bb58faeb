// Save plus load of a full data set: 20 lines, 40 experiments, a 5-layer model and notes; and the save alone,
// with and without the sync to the disk (in a folder of the build tree, on the disk the user's files are
// likely on; a memory file system would make the sync free).
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "platform/core/AtomicFile.h"
#include "support/FullDataSet.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <QDir>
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
        result = SaveDataFile(path).value;
        const LoadRun run = LoadDataFile(path);
        ShowNotices(run.notices);
        const bool ok = run.ok;
        if (result != SaveWritten || !ok || !svc.messages.empty()) {
            state.SkipWithError("save or load failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveAndLoadFullDataSet)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

static void BM_SaveFullDataSet(benchmark::State &state, bool sync)
{
    TempSettings settings;
    ScriptedServices svc;
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-save-XXXXXX")));
    SetLibraryPath(dir.filePath(QStringLiteral("KVL.lib")));
    InitData();
    FillFullDataSet();
    FileSystemScope restore;
    if (!sync) FileSystem().fsync = [](int) { return 0; };
    const QString path = dir.filePath(QStringLiteral("bench.kvd"));
    for (auto _ : state) {
        int16_t result = -1;
        result = SaveDataFile(path).value;
        if (result != SaveWritten || !svc.messages.empty()) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_SaveFullDataSet, synced, true)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_SaveFullDataSet, unsynced, false)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
