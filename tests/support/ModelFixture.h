#pragma once
// Structure models written straight into the data set and the working state, so that model, check and fit
// tests need neither the windows nor the correction chain.
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "engine/ModelInt.h"
#include "engine/StructMod.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

struct MaterialDef {
    const char *name;
    float molW;              // g/mol
    float dens;              // g/cm3
    std::vector<float> comp; // lines 1..NumElem
    std::vector<float> imfp; // lines 1..NumElem, length unit
    int16_t type = 1;        // 1 Layer, 2 Island
    int16_t link = 0;        // 0 free, n same as layer n, -1 fixed
};

// A fresh data set with the given element lines ("Si", "2p") and one experiment per tilt entry (blank = none).
inline void SetupElements(std::initializer_list<std::pair<const char *, const char *>> lines, int numExper = 1)
{
    InitData();
    DataSet &d = DS();
    int k = 0;
    for (const auto &[sym, line] : lines) {
        ++k;
        d.ElemSym(k) = QString::fromLatin1(sym);
        d.LineName(k) = QString::fromLatin1(line);
    }
    d.NumElem = static_cast<int16_t>(k);
    d.NumExper = static_cast<int16_t>(numExper);
    d.SelExp = 1;
    d.BaseElem = 1;
    d.NeedCalc = false;
    d.AngleDep = false;
    d.AutoCover = false;
    d.UnitIdx(2) = 0;                     // tilt in degrees
    d.Settings(Set::LengthUnit) = UnitNm; // lengths in nm
    ModelWorkState() = ModelState{};
}

// Model geometry and materials: materials[0] is the bulk, then layers 1.. from the outermost.
inline void SetupModel(int16_t geom, const std::vector<MaterialDef> &materials, int16_t islandMode = 0)
{
    DataSet &d = DS();
    d.Settings(Set::Model) = geom;
    d.IslandMode = islandMode;
    d.NumLayers = static_cast<int16_t>(materials.size() - 1);
    for (size_t j = 0; j < materials.size(); ++j) {
        const MaterialDef &m = materials[j];
        const int jj = static_cast<int>(j);
        d.LayerName(jj) = QString::fromLatin1(m.name);
        d.LayerMolW(jj) = m.molW;
        d.LayerDens(jj) = m.dens;
        d.LayerType(jj) = m.type;
        d.LayerLink(jj) = m.link;
        for (size_t k = 0; k < m.comp.size(); ++k)
            d.LayerComp(jj, static_cast<int>(k) + 1) = m.comp[k];
        for (size_t k = 0; k < m.imfp.size(); ++k)
            d.LayerIMFP(jj, static_cast<int>(k) + 1) = m.imfp[k];
    }
}

inline void SetWeights(std::initializer_list<float> w)
{
    int s = 0;
    for (float v : w)
        DS().GeomWeight(++s) = v;
}

// The steps of the preparation that need no corrected intensities, for experiment 1 (or the whole set).
inline void PrepareDirect()
{
    ReadEmissionCosines(DS().SelExp);
    PrepareStack();
    ModelWorkState().NExpFit = DS().AngleDep ? DS().NumExper : int16_t(1);
}

inline ThickList Thicknesses(std::initializer_list<double> t)
{
    ThickList th;
    int j = 0;
    for (double v : t)
        th(++j) = v;
    return th;
}

// Model intensities at the given thicknesses written as the measured percentages (and intensities) of every
// experiment of the set, as a perfect measurement would give them; the model fault, if any.
inline CalcError SimulateMeasurement(const ThickList &thick, double cover)
{
    DataSet &d = DS();
    ModelState &m = ModelWorkState();
    Vec<double, MaxModelInt> inten;
    if (CalcError err = CalcModelInt(thick, cover, inten)) return err;
    for (int e = 1; e <= m.NExpFit; ++e) {
        const int x = d.AngleDep ? e : d.SelExp;
        double sum = 0;
        for (int k = 1; k <= d.NumElem; ++k)
            sum += inten((e - 1) * d.NumElem + k);
        for (int k = 1; k <= d.NumElem; ++k) {
            const double v = inten((e - 1) * d.NumElem + k);
            d.Result(x, k) = static_cast<float>(100.0 * v / sum);
            d.Intensity(x, k) = static_cast<float>(v);
        }
    }
    return {};
}

// Isolated settings (InitData reads the registry defaults) and recorded messages for every model test.
class ModelTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedServices svc;
};
