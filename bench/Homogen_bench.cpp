// Homogeneous quantification of a full data set (20 lines, 40 experiments) with every correction on:
// Scofield cross sections, a POL transmission file, Reilman-Ebel asymmetry, Gries IMFP, Tarvo contamination
// and the Ebel multiline approach. Targets: full recomputation under 100 us, a result-type change under 20 us.
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "engine/HomogenMod.h"
#include "support/TestUtil.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Rows of the table below are filled by position, so a new or moved field must be matched in every
// row; the Fixture constructor copies each field into the data set.
struct Line {
    const char *sym, *line;
    float be, cs, beta, atw;
    int16_t z, val, ox;
    float dens;
};
const Line Lines[20] = {
    {"Fe", "2p3", 707, 10.8f, 1.4f, 55.85f, 26, 3, 3, 7.87f}, {"Fe", "3p", 53, 1.7f, 1.3f, 55.85f, 26, 3, 3, 7.87f},
    {"Ni", "2p3", 853, 14.6f, 1.4f, 58.69f, 28, 2, 1, 8.9f},  {"Ni", "3p", 67, 2.0f, 1.3f, 58.69f, 28, 2, 1, 8.9f},
    {"Cu", "2p3", 932, 16.7f, 1.4f, 63.55f, 29, 2, 1, 8.96f}, {"Cu", "3p", 75, 2.2f, 1.3f, 63.55f, 29, 2, 1, 8.96f},
    {"O", "1s", 531, 2.9f, 2, 16.00f, 8, 0, 0, 1.43f},        {"C", "1s", 284.6f, 1, 2, 12.011f, 6, 4, 2, 2.2f},
    {"N", "1s", 399, 1.8f, 2, 14.01f, 7, 3, 2, 1.25f},        {"Si", "2p", 99, 0.8f, 1, 28.09f, 14, 4, 2, 2.33f},
    {"Al", "2p", 73, 0.54f, 1, 26.98f, 13, 3, 3, 2.7f},       {"Ti", "2p3", 454, 5.2f, 1.4f, 47.87f, 22, 4, 2, 4.5f},
    {"Cr", "2p3", 574, 7.7f, 1.4f, 52.0f, 24, 3, 3, 7.19f},   {"Zn", "2p3", 1022, 18.9f, 1.4f, 65.38f, 30, 2, 1, 7.14f},
    {"Na", "1s", 1072, 8.5f, 2, 22.99f, 11, 1, 1, 0.97f},     {"S", "2p", 164, 1.7f, 1, 32.06f, 16, 6, 3, 2.07f},
    {"P", "2p", 130, 1.2f, 1, 30.97f, 15, 5, 5, 1.82f},       {"Cl", "2p", 199, 2.3f, 1, 35.45f, 17, 7, 7, 3.2f},
    {"Ca", "2p3", 347, 3.6f, 1.4f, 40.08f, 20, 2, 1, 1.55f},  {"K", "2p3", 293, 2.6f, 1.4f, 39.1f, 19, 1, 1, 0.86f},
};

// Fills the global data set once and keeps the folder holding the transmission file for as long as
// the benchmarks run, since the file goes when dir is destroyed. Both members are constructed
// before the constructor body, so the temporary settings are in place when InitData runs.
struct Fixture {
    TempSettings settings;
    QTemporaryDir dir;
    Fixture()
    {
        InitData();
        DataSet &d = DS();
        for (int e = 1; e <= 20; ++e) {
            const Line &l = Lines[e - 1];
            d.ElemSym(e) = l.sym, d.LineName(e) = l.line, d.BE(e) = l.be, d.CrossSec(e) = l.cs;
            d.Asym(e) = l.beta, d.AtWeight(e) = l.atw, d.ElemZ(e) = l.z, d.Valence(e) = l.val, d.OxNum(e) = l.ox;
            d.ElemDens(e) = l.dens;
        }
        d.NumElem = 20;
        for (int x = 1; x <= 40; ++x) {
            for (int e = 1; e <= 20; ++e)
                d.Intensity(x, e) = 1000.0f + 37.0f * e + 11.0f * x + (e * x) % 13;
            d.ExpClass(x) = 2;
            d.ExpDens(x) = 5.0f;
        }
        d.NumExper = d.NumExpRows = 40;
        const QString file = dir.filePath(QStringLiteral("bench.ktr"));
        WriteFile(file, "XPS Kavrel Transmission\r\nPOL 2\r\n0, 1, 0, 0\r\n600, 1.2, -0.0005, 0.0000002\r\n"
                        "1200, 1.1, -0.0004, 0.0000001\r\n");
        d.Titles(2) = file;
        // Has to come before the choices below, as it would set any of them in this index range
        // back to 0.
        for (int k = 1; k <= 15; ++k)
            d.Settings(k) = 0;
        d.Settings(Set::Source) = SrcAlK;
        d.Settings(Set::CrossSection) = CsScofield;
        d.Settings(Set::IMFP) = 6; // Gries
        d.Settings(Set::Contam) = ContamTarvo;
        d.Settings(Set::Angular) = AngReilmanEbel;
        d.Settings(Set::Transmission) = TransFromFile; // transmission file
        d.Settings(Set::Multiline) = MlEbel;           // Ebel multiline
        d.Settings(Set::IMFPPerExp) = 1;               // IMFP data per experiment
        d.SetSingles(Single::SourceAngle) = 54.7f;
        d.ExcEnergy = 1486.6f;
        d.NeedCalc = true;
        // A first calculation here, with the file already written and named, keeps first-time work
        // out of the timed loops.
        ReportResults(CalcResults(0));
    }
};

// The function-local static is built on the first call only, so all benchmarks here share one data
// set and see what an earlier one left changed.
Fixture &Data()
{
    static Fixture f;
    return f;
}
} // namespace

// An intensity changes before every calculation, as after an edit, so that nothing of the last one is reused.
static void RecomputeAfterEdits(benchmark::State &state)
{
    float step = 1.0f;
    for (auto _ : state) {
        // The sign flips on each pass, so the intensity alternates instead of drifting: from 1121
        // it goes to 1120, then back to 1121.
        step = -step;
        DS().Intensity(7, 1) += step;
        DS().NeedCalc = true;
        const CalcError err = ReportResults(CalcResults(0));
        benchmark::DoNotOptimize(err.number);
        benchmark::DoNotOptimize(DS().Result(40, 1));
    }
}

static void BM_FullRecomputation(benchmark::State &state)
{
    Data();
    RecomputeAfterEdits(state);
}
BENCHMARK(BM_FullRecomputation)->Unit(benchmark::kMicrosecond);

// The same without the transmission file (transmission None): the yardstick the file's cost is measured by.
static void BM_FullRecomputationNoTransmission(benchmark::State &state)
{
    Data();
    // Needs no recalculation of its own, because the loop raises NeedCalc before each calculation.
    // The setting is put back afterwards for the other benchmarks sharing the data set.
    DS().Settings(Set::Transmission) = 0;
    RecomputeAfterEdits(state);
    DS().Settings(Set::Transmission) = TransFromFile;
}
BENCHMARK(BM_FullRecomputationNoTransmission)->Unit(benchmark::kMicrosecond);

static void BM_ResultTypeChange(benchmark::State &state)
{
    Data();
    // Starts from a full calculation with type 0, because an earlier benchmark may have left
    // results made under other settings. The loop itself does not raise NeedCalc, unlike
    // RecomputeAfterEdits.
    DS().NeedCalc = true;
    ReportResults(CalcResults(0));
    int16_t type = 0;
    for (auto _ : state) {
        // Runs 1, 2, up to 7, then 0 again, so each pass asks for a different type than the one
        // before, the first included.
        type = static_cast<int16_t>((type + 1) % 8);
        const CalcError err = ReportResults(CalcResults(type));
        benchmark::DoNotOptimize(err.number);
        benchmark::DoNotOptimize(DS().Result(40, 1));
    }
}
BENCHMARK(BM_ResultTypeChange)->Unit(benchmark::kMicrosecond);
