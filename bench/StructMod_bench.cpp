// Median time of one CalcModelInt with 20 lines for each geometry. Targets: plane 5 layers x 5 repeats under
// 20 us; sphere, cylinder and polyhedron with 5 layers under 100 us; nanotube with 5 layers and 6 walls
// under 1 ms.
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "engine/ModelInt.h"
#include "engine/StructMod.h"
#include <benchmark/benchmark.h>

namespace {

// Fills the global data set and the model work state that CalcModelInt works from. InitData comes
// first so that nothing of the previous benchmark's model carries over, and the two preparing
// calls come after the fields are filled.
void SetupTwentyLines(int16_t geom, int16_t repeats)
{
    InitData();
    DataSet &d = DS();
    d.NumElem = 20;
    d.NumExper = 1;
    d.Settings(Set::Model) = geom;
    d.Settings(Set::LengthUnit) = UnitNm;
    d.UnitIdx(2) = 0;
    d.ExpLabel(1, 4) = QStringLiteral("30");
    d.NumLayers = 5;
    d.MLRepeat = repeats;
    for (int j = 0; j <= 5; ++j) {
        d.LayerName(j) = QStringLiteral("M") + QString::number(j);
        d.LayerMolW(j) = 40.0f + 10 * j;
        d.LayerDens(j) = 2.0f + 0.3f * j;
        for (int k = 1; k <= 20; ++k) {
            d.LayerComp(j, k) = (k + j) % 4 == 0 ? 1.0f : -1.0f; // every line crosses every material
            // Set for absent lines too, from 1.55 (j = 0, k = 1) to 3.0 (j = 5, k = 20).
            d.LayerIMFP(j, k) = 1.5f + 0.05f * k + 0.1f * j;
        }
    }
    for (int s = 1; s <= 9; ++s)
        d.GeomWeight(s) = 0.1f + 0.01f * s;
    d.ModelRadius = geom == ModNanotube ? 10.0f : 50.0f;
    d.TubeInnerR = 9.8f; // a thin wall: six walls crossed
    ReadEmissionCosines(1);
    PrepareStack();
    ModelWorkState().NExpFit = 1;
}

// Setup stays outside the loop, so only CalcModelInt is timed.
void RunModel(benchmark::State &state, int16_t geom, int16_t repeats)
{
    SetupTwentyLines(geom, repeats);
    ThickList th;
    // Thicknesses 0.5, 0.7, 0.9, 1.1 and 1.3.
    for (int j = 1; j <= 5; ++j)
        th(j) = 0.3 + 0.2 * j;
    Vec<double, MaxModelInt> inten;
    CalcError err;
    for (auto _ : state) {
        err = CalcModelInt(th, 0, inten);
        // Keeps the compiler from dropping a result nobody reads.
        benchmark::DoNotOptimize(inten);
    }
    // Tested after the loop to stay out of the timing; err holds the last call's outcome.
    if (err) state.SkipWithError("model error");
    state.counters["stack"] = ModelWorkState().NStack;
    state.counters["walls"] = ModelWorkState().NWalls;
}

void BM_Plane5x5(benchmark::State &s)
{
    RunModel(s, ModPlane, 5);
}
void BM_Sphere5(benchmark::State &s)
{
    RunModel(s, ModSphere, 1);
}
void BM_Cylinder5(benchmark::State &s)
{
    RunModel(s, ModCylinder, 1);
}
void BM_Polyhedron5(benchmark::State &s)
{
    RunModel(s, ModPolyhedron, 1);
}
// The walls come from the radii 10.0 and 9.8, not from the repeat count, which stays 1.
void BM_Nanotube5x6(benchmark::State &s)
{
    RunModel(s, ModNanotube, 1);
}

} // namespace

// Five repetitions give the median; the single runs are not listed.
BENCHMARK(BM_Plane5x5)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Sphere5)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Cylinder5)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Polyhedron5)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Nanotube5x6)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
