// Model evaluations and median time of one Autofit: (a) plane with 3 layers and 10 lines, under 10 ms;
// (b) sphere with 2 layers, under 20 ms; (c) nanotube with 2 layers and the modified tube layer (AutofitTube),
// under 1 s. Each fit starts from thicknesses 30 % off the ones that produced the measurement.
#include "data/Slots.h"
#include "engine/Autofit.h"
#include "engine/ModelSystem.h"
#include "support/ModelFixture.h"
#include <benchmark/benchmark.h>

namespace {

// Ten lines; the bulk and each layer own some of them and every line crosses every material.
std::vector<MaterialDef> TenLineMaterials(int layers)
{
    std::vector<MaterialDef> mats;
    for (int j = 0; j <= layers; ++j) {
        MaterialDef m{"M", 40.0f + 10 * j, 2.0f + 0.4f * j, {}, {}};
        for (int k = 1; k <= 10; ++k) {
            m.comp.push_back(((k - 1) % (layers + 1)) == j ? 1.0f : -1.0f);
            m.imfp.push_back(1.8f + 0.12f * k + 0.15f * j);
        }
        mats.push_back(m);
    }
    return mats;
}

void SetupTenLines(int16_t geom, int layers)
{
    SetupElements({{"A", "1s"},
                   {"B", "1s"},
                   {"C", "1s"},
                   {"D", "1s"},
                   {"E", "1s"},
                   {"F", "1s"},
                   {"G", "1s"},
                   {"H", "1s"},
                   {"I", "1s"},
                   {"J", "1s"}});
    SetupModel(geom, TenLineMaterials(layers));
    SetWeights({0.06f, 0.08f, 0.1f, 0.12f, 0.13f, 0.14f, 0.14f, 0.12f, 0.11f});
    DS().ModelRadius = geom == ModNanotube ? 6.0f : 10.0f;
    DS().TubeInnerR = 3.0f;
    DS().Settings(Set::TubeLayer) = geom == ModNanotube ? 1 : 0;
    PrepareDirect();
}

void RunFit(benchmark::State &state, int16_t geom, std::vector<double> truth)
{
    TempSettings settings;
    SetupTenLines(geom, static_cast<int>(truth.size()));
    ModelState &m = ModelWorkState();
    for (size_t j = 0; j < truth.size(); ++j)
        m.LayerThick(static_cast<int>(j) + 1) = truth[j];
    bool err = false;
    (void)TubeCoreRadius(m.StackRadius, err);
    ThickList th = m.LayerThick;
    SimulateMeasurement(th, 0);
    int16_t flags = 0;
    QString msg;
    CheckModelSystem(msg, flags);
    if (flags != 0 || err) {
        state.SkipWithError("model not ready");
        return;
    }
    bool ok = true;
    for (auto _ : state) {
        for (size_t j = 0; j < truth.size(); ++j)
            m.LayerThick(static_cast<int>(j) + 1) = truth[j] * 1.3;
        m.CalcState = CalcRunning;
        bool flag = false;
        ok = (geom == ModNanotube ? AutofitTube() : Autofit(flag, true)).written;
        m.CalcState = CalcIdle;
    }
    for (size_t j = 0; j < truth.size(); ++j)
        if (std::fabs(m.LayerThick(static_cast<int>(j) + 1) / truth[j] - 1) > 1e-3) ok = false;
    if (!ok) state.SkipWithError("fit did not recover the thicknesses");
    state.counters["evaluations"] = m.FitEvals;
}

void BM_AutofitPlane3x10(benchmark::State &s)
{
    RunFit(s, ModPlane, {0.6, 1.1, 0.8});
}
void BM_AutofitSphere2(benchmark::State &s)
{
    RunFit(s, ModSphere, {0.7, 1.3});
}
void BM_AutofitTube2(benchmark::State &s)
{
    RunFit(s, ModNanotube, {0.4, 0.7});
}

} // namespace

BENCHMARK(BM_AutofitPlane3x10)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AutofitSphere2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AutofitTube2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
