#pragma once
// A small data set for the quantification tests: elements that pass the element check and every correction
// switched off, so each test turns on only what it examines.
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"

// One element row; a value left out keeps what an empty row holds.
struct ElemRow {
    const char *sym, *line, *state = "";
    float be = 0, crossSec = 0, asym = -2, atWeight = 0;
    int16_t valence = 0, oxNum = 0;
};

inline void SetElements(std::initializer_list<ElemRow> rows)
{
    DataSet &d = DS();
    int e = 0;
    for (const ElemRow &r : rows) {
        ++e;
        d.ElemSym(e) = r.sym;
        d.LineName(e) = r.line;
        d.ChemState(e) = r.state;
        d.BE(e) = r.be;
        d.CrossSec(e) = r.crossSec;
        d.Asym(e) = r.asym;
        d.AtWeight(e) = r.atWeight;
        d.Valence(e) = r.valence;
        d.OxNum(e) = r.oxNum;
    }
    d.NumElem = static_cast<int16_t>(e);
    d.NeedCalc = true;
}

// Intensities of experiment x, one per element row (-1 empty); like the grid read-back, marks the
// corrections for recomputation.
inline void SetIntensities(int x, std::initializer_list<float> values)
{
    DS().NeedCalc = true;
    int e = 0;
    for (float v : values)
        DS().Intensity(x, ++e) = v;
    if (x > DS().NumExper) DS().NumExper = static_cast<int16_t>(x);
}

// Al K source, no corrections, no multiline approach, homogeneous model.
inline void NoCorrections()
{
    DataSet &d = DS();
    for (int k = 1; k <= 15; ++k)
        d.Settings(k) = 0;
    d.Settings(Set::Source) = SrcAlK;
    d.ExcEnergy = 1486.6f;
    d.SetSingles(Single::SourceAngle) = 54.7356f;
    d.NeedCalc = true;
}

// Base of the quantification tests: an isolated settings store, scripted services and an empty data set with
// every correction off.
class QuantTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedServices svc;
    void SetUp() override
    {
        InitData();
        NoCorrections();
        svc.clear();
    }
};
