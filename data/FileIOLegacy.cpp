// The data and template files written before the block format (format versions 102 to 231): one fixed
// sequence of fields whose presence depends on the version, with the code conversions of later versions.
#include "data/BinFile.h"
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/SystemProc.h"
#include <cmath>

namespace {
// A count above its limit sets bit 0 and ends the reading; a negative one can only come from damage.
bool CountOK(int n, int max, int16_t &flags)
{
    // The limit itself is allowed: with max 2, a count of 2 passes and 3 ends the reading. Zero
    // passes too and simply leaves the caller's loop empty.
    if (n > max) {
        flags = SetBit(flags, RdMoreValues);
        return false;
    }
    if (n < 0) {
        flags = SetBit(flags, RdUnrecognized);
        return false;
    }
    return true;
}

// A float stored where a 16-bit integer belongs: rounded halves to even; out of range is error 6 (overflow).
int16_t RoundToInt16(float v)
{
    // The finite test is needed because NaN makes both comparisons false and would reach the cast.
    // 32767.5 is refused since it would round to the even 32768, one past the largest int16_t.
    if (!std::isfinite(v) || v >= 32767.5f || v <= -32768.5f) throw FileRunError{ErrOverflow};
    return int16_t(std::rint(v));
}

// Old model codes 1..7 named geometry and islands together.
void SplitOldModelCode()
{
    DataSet &d = DS();
    // The index is the old code. Codes 2 and 5 both become ModSphere, and only 5 also switches the
    // islands on.
    static const int16_t kGeometry[] = {ModHomogen, ModPlane,  ModSphere,   ModCylinder,
                                        ModPlane,   ModSphere, ModCylinder, ModOxide};
    const int16_t old = d.Settings(Set::Model);
    // A code outside the table is left as read, and Islands with it; the test also guards the
    // array index.
    if (old < 0 || old > 7) return;
    d.Settings(Set::Model) = kGeometry[old];
    d.Settings(Set::Islands) = (old >= 4 && old <= 6) ? 1 : 0;
}

// One IMFP code served both models; it becomes the packed pair (structure method x 256 + homogeneous).
void PackOldImfpCode()
{
    DataSet &d = DS();
    const int16_t t = d.Settings(Set::IMFP);
    switch (t) {
    // The code stays in the low byte and the structure method becomes 1: 4 gives 260 = 1 x 256 +
    // 4.
    case 0:
    case 2:
    case 4:
        d.Settings(Set::IMFP) = int16_t(t + 256);
        break;
    // Both halves take the old code: 3 gives 771 = 3 x 256 + 3.
    case 1:
    case 3:
        d.Settings(Set::IMFP) = int16_t(t * 257);
        break;
    // The structure half takes the code and the homogeneous half is fixed at 2: 5 gives 1282 = 5 x
    // 256 + 2.
    case 5:
    case 6:
        d.Settings(Set::IMFP) = int16_t(t * 256 + 2);
        break;
    default:
        d.Settings(Set::IMFP) = 0;
        break;
    }
}

// The model code must be split first, because the IMFP test looks at the geometry and not at the
// old combined code. A homogeneous model keeps its IMFP code unpacked, so a code from 0 to 6 reads
// as the homogeneous method with structure method 0.
void ConvertSettings(int16_t v)
{
    DataSet &d = DS();
    if (v < 210) SplitOldModelCode();
    if (d.Settings(Set::Model) > ModHomogen && v < 141) PackOldImfpCode();
    if (d.Settings(Set::CrossSection) == CsNone) d.Settings(Set::CrossSection) = d.CSExplicit;
}

void ConvertLibOptions(int16_t v)
{
    DataSet &d = DS();
    if (v >= 125) return;
    // Old 2 becomes 0 and old 3 becomes 2, while 0 and 1 keep their meaning. The else matters: as
    // two separate tests in the other order, a 3 would turn into 2 and then into 0.
    if (d.LibOpt(LibOption::Splitting) == 2)
        d.LibOpt(LibOption::Splitting) = 0;
    else if (d.LibOpt(LibOption::Splitting) == 3)
        d.LibOpt(LibOption::Splitting) = 2;
    // The layout option must be read here before the next line clears it, since it decides whether
    // a scaling of 1 becomes 2.
    if (d.LibOpt(LibOption::ExampleLayout) == 1 && d.LibOpt(LibOption::Scaling) == 1) d.LibOpt(LibOption::Scaling) = 2;
    d.LibOpt(LibOption::ExampleLayout) = 0;
}

// Before 220 the material data were global, not per experiment.
void ConvertMaterialData(int16_t v)
{
    // Has to run after ReadExperiments, as it fills only what is still not positive in the row of
    // experiment 1.
    DataSet &d = DS();
    if (v >= 220) {
        if (d.Settings(Set::ContamPerExp) < 0 || d.Settings(Set::ContamPerExp) > 1) d.Settings(Set::ContamPerExp) = 0;
        return;
    }
    // Before 220 ContamPerExp held the material class counted from 0: a 2 becomes class 3 of
    // experiment 1. The setting then returns to 0, as its later meaning allows only 0 or 1.
    if (d.ExpClass(1) <= 0) {
        d.ExpClass(1) = int16_t(d.Settings(Set::ContamPerExp) + 1);
        d.Settings(Set::ContamPerExp) = 0;
    }
    if (d.ExpDens(1) <= 0) {
        d.ExpDens(1) = d.SetSingles(Single::OldDensity);
        d.SetSingles(Single::OldDensity) = 0;
    }
    if (d.ExpAtW(1) <= 0) {
        d.ExpAtW(1) = d.SetSingles(Single::OldAtWeight);
        d.SetSingles(Single::OldAtWeight) = 0;
    }
}

// Fields 1 to 8; false when a count ended the reading.
bool ReadParameters(ByteReader &r, int16_t v, int16_t &flags)
{
    // Each count may be below its limit; the entries past it keep the values they had before the
    // reading.
    DataSet &d = DS();
    int n = r.i16();
    if (!CountOK(n, 2, flags)) return false;
    for (int i = 1; i <= n; ++i) {
        const int len = r.i16();
        if (!CountOK(len, 32767, flags)) return false;
        d.Titles(i) = r.text(len);
    }
    n = r.i16();
    if (!CountOK(n, 7, flags)) return false;
    for (int i = 1; i <= n; ++i)
        d.SetSingles(i) = r.f32();
    n = r.i16();
    if (!CountOK(n, 15, flags)) return false;
    for (int i = 1; i <= n; ++i)
        d.Settings(i) = r.i16();
    ConvertSettings(v);
    n = r.i16();
    if (!CountOK(n, 4, flags)) return false;
    for (int i = 1; i <= n; ++i)
        d.LibOpt(i) = r.i16();
    ConvertLibOptions(v);
    return true;
}

// The reads follow the byte order of the record, which has no version test. A changed order or
// width would shift everything read after it.
void ReadElements(ByteReader &r)
{
    DataSet &d = DS();
    for (int e = 1; e <= d.NumElem; ++e) {
        d.ElemZ(e) = r.i16();
        d.ElemSym(e) = r.text(2);
        d.LineName(e) = r.text(3);
        d.ChemState(e) = r.text(10);
        d.BE(e) = r.f32();
        d.CrossSec(e) = r.f32();
        d.Asym(e) = r.f32();
        d.AtWeight(e) = r.f32();
        d.Valence(e) = r.i16();
        d.OxNum(e) = r.i16();
        d.ElemDens(e) = r.f32();
    }
}

// NumElem and NumExper must be set before the call. nm is the label count read earlier, already
// checked against 8.
void ReadExperiments(ByteReader &r, int16_t v, int nm)
{
    DataSet &d = DS();
    const int ne = d.NumElem;
    for (int x = 1; x <= d.NumExper; ++x) {
        d.ContamF(x) = r.f32();
        d.ExpAtW(x) = r.f32();
        d.ExpDens(x) = r.f32();
        if (v >= 220) d.ExpClass(x) = r.i16();
        // The order of the two tables changed after 143. With two lines, newer files hold IMFP 1,
        // IMFP 2, intensity 1, intensity 2; older ones hold intensity 1, IMFP 1, intensity 2, IMFP
        // 2.
        if (v > 143) {
            for (int e = 1; e <= ne; ++e)
                d.ExpIMFP(x, e) = r.f32();
            // Newer templates store neither intensities nor labels, so the rest of the row is
            // skipped.
            if (d.IsTemplate) continue;
            for (int e = 1; e <= ne; ++e)
                d.Intensity(x, e) = r.f32();
        } else {
            for (int e = 1; e <= ne; ++e) {
                d.Intensity(x, e) = r.f32();
                d.ExpIMFP(x, e) = r.f32();
            }
        }
        for (int m = 1; m <= nm; ++m)
            d.ExpLabel(x, m) = r.text(15);
    }
}

void ReadLayer(ByteReader &r, int16_t v, int j)
{
    DataSet &d = DS();
    d.LayerName(j) = r.text(12);
    d.LayerMolW(j) = r.f32();
    if (v >= 140) d.LayerBandgap(j) = r.f32();
    if (v >= 141) {
        d.LayerClass(j) = r.i16();
        d.LayerValElec(j) = r.i16();
    }
    d.LayerDens(j) = r.f32();
    if (v >= 110) d.LayerType(j) = r.i16();
    if (v >= 124) d.LayerLink(j) = r.i16();
    // From 141 on the composition has a column 0. Its IMFP is still read, to keep the position in
    // the file, and then dropped.
    for (int k = v < 141 ? 1 : 0; k <= d.NumElem; ++k) {
        d.LayerComp(j, k) = v <= 112 ? float(r.i16()) : r.f32();
        const float imfp = r.f32();
        if (k > 0) d.LayerIMFP(j, k) = imfp;
    }
    // Up to 143 the thicknesses follow each layer, and layer 0 has none. From 200 on ReadModel
    // reads them in one run after the layers.
    if (v <= 143 && j >= 1)
        for (int x = 1; x <= d.NumExper; ++x)
            d.ThickRes(x, j) = r.f32();
}

// Field 11; false when the layer count ended the reading.
bool ReadModel(ByteReader &r, int16_t v, int16_t &flags)
{
    DataSet &d = DS();
    d.ModelRadius = r.f32();
    if (v >= 230) d.TubeInnerR = r.f32();
    // The unit is a float up to 110 and an integer up to 230. Version 231 has none here and keeps
    // the unit read with the settings.
    if (v <= 110)
        d.Settings(Set::LengthUnit) = RoundToInt16(r.f32());
    else if (v <= 230)
        d.Settings(Set::LengthUnit) = r.i16();
    const int nl = r.i16();
    // Too many layers are caught before CountOK so that NumLayers gets a definite value, 5; no
    // layer is read then.
    if (nl >= 6) {
        d.NumLayers = 5;
        flags = SetBit(flags, RdMoreValues);
        return false;
    }
    if (!CountOK(nl, 5, flags)) return false;
    d.NumLayers = int16_t(nl);
    for (int j = 0; j <= nl; ++j)
        ReadLayer(r, v, j);
    if (v >= 110 && v <= 143)
        for (int x = 1; x <= d.NumExper; ++x)
            d.CoverRes(x) = r.f32();
    if (v >= 123) {
        for (int e = 1; e <= d.NumElem; ++e)
            d.FitOmit(e) = r.i16();
        d.MLRepeat = r.i16();
        d.AutoCover = r.i16() != 0;
    }
    if (v >= 142) d.AngleDep = r.i16() != 0;
    if (v >= 210 && d.Settings(Set::Model) == ModPolyhedron)
        for (int i = 1; i <= 9; ++i)
            d.PolyFactor(i) = r.f32();
    // Stored layer by layer: the thicknesses of layer 1 for all experiments come first, then those
    // of layer 2.
    if (v >= 200 && !d.IsTemplate) {
        for (int j = 1; j <= nl; ++j)
            for (int x = 1; x <= d.NumExper; ++x)
                d.ThickRes(x, j) = r.f32();
        for (int x = 1; x <= d.NumExper; ++x)
            d.CoverRes(x) = r.f32();
    }
    d.NumElemCalc = d.NumElem;
    return true;
}
} // namespace

// An early return leaves the fields read so far in the data set and the reason in flags; nothing
// is rolled back here.
void ReadLegacy(ByteReader &r, int16_t v, int16_t &flags)
{
    DataSet &d = DS();
    flags = 0;
    if (!ReadParameters(r, v, flags)) return;
    const int nm = r.i16();
    if (!CountOK(nm, 8, flags)) return;
    for (int i = 1; i <= nm; ++i)
        d.LabelVis(i) = r.i16();
    const int nu = r.i16();
    if (!CountOK(nu, 3, flags)) return;
    for (int i = 1; i <= nu; ++i)
        d.UnitIdx(i) = r.i16();
    d.ChartAxis = r.i16();
    d.LabelName(7) = r.text(15);
    d.LabelName(8) = r.text(15);

    const int ne = r.i16();
    // Caught before CountOK, so that NumElem is set to 0 and does not keep an earlier count when
    // the reading stops.
    if (ne >= 21) {
        d.NumElem = 0;
        flags = SetBit(flags, RdMoreValues);
        return;
    }
    if (!CountOK(ne, MaxElem, flags)) return;
    d.NumElem = int16_t(ne);
    const int nx = r.i16();
    if (nx >= 41) {
        d.NumExper = 0;
        flags = SetBit(flags, RdMoreValues);
        return;
    }
    if (!CountOK(nx, MaxExp, flags)) return;
    d.NumExper = int16_t(nx);

    // From here on the loops take their lengths from NumElem and NumExper, so both had to be
    // stored first.
    ReadElements(r);
    ReadExperiments(r, v, nm);
    ConvertMaterialData(v);
    d.ModelDefined = r.i16() != 0;
    if (d.ModelDefined && !ReadModel(r, v, flags)) return;

    const int notesLen = r.i16();
    if (notesLen > 0) {
        d.Notes = r.text(notesLen);
        d.NotesLen = notesLen;
    }
    // From 121 on a four-character mark closes the file. If it is missing, only a flag is set and
    // the data read stay.
    if (v >= 121)
        if (r.remaining() < 4 || !r.startsWith("kvdE", 4)) flags = SetBit(flags, RdShortFile);
}
