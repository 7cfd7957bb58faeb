// Opening each example data set: reading its file and computing the first result its windows show (the
// composition, the oxide thickness, or the model at the stored layer thicknesses), target under 5 ms each so
// that an example opens without a visible pause. The files are the ones the build wrote into the program folder.
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/SystemProc.h"
#include "engine/HomogenMod.h"
#include "engine/LayerCalc.h"
#include "engine/ModelCheck.h"
#include "engine/ModelInt.h"
#include "engine/StructMod.h"
#include "samples/Samples.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <QDir>
#include <benchmark/benchmark.h>

namespace {

bool FirstResult(const SampleScenario &s)
{
    DataSet &d = DS();
    switch (s.kind) {
    case SampleKind::Homogeneous:
        return !ReportResults(CalcResults(d.ResType)) && d.Result(1, 1) != -1.0f;
    case SampleKind::OxideLayer: {
        int16_t flags = 0;
        QString msg;
        CheckModel(flags, msg);
        return flags == 0 && !OxideLayerThick() && d.Result(1, 1) > 0;
    }
    case SampleKind::Layers: {
        ModelState &m = ModelWorkState();
        m.NExpFit = d.AngleDep ? d.NumExper : int16_t(1);
        if (ReportCalc(PrepareModel(d.SelExp))) return false;
        LayerCalcState calc;
        LoadThickness(calc);
        return !CalcModelInt(m.LayerThick, m.Coverage, m.ModelInt) && m.ModelInt(1) >= 0;
    }
    }
    return false;
}

void OpenExample(benchmark::State &state, const SampleScenario *s)
{
    TempSettings settings;
    ScriptedServices svc;
    const QString path = QDir(ProgramFolder()).filePath(QStringLiteral("Samples/") + QString::fromLatin1(s->file));
    for (auto _ : state) {
        InitData();
        const LoadRun run = LoadDataFile(path);
        ShowNotices(run.notices);
        const bool ok = run.ok;
        if (s->kind == SampleKind::Homogeneous) DS().ResType = s->resType; // as the layout code sets it
        if (!ok || !FirstResult(*s) || !svc.messages.empty()) {
            state.SkipWithError("the example did not open cleanly");
            break;
        }
    }
}

const bool registered = [] {
    for (const SampleScenario &s : SampleScenarios()) {
        QString name = QString::fromLatin1(s.file);
        name = name.left(name.lastIndexOf(QLatin1Char('.'))).replace(QLatin1Char(' '), QLatin1Char('_'));
        const std::string id = ("BM_OpenExample/" + name).toStdString();
        benchmark::RegisterBenchmark(id.c_str(), [&s](benchmark::State &state) { OpenExample(state, &s); })
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    return true;
}();

} // namespace
