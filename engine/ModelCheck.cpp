#include "engine/ModelCheck.h"
#include "data/Slots.h"
#include "data/SystemProc.h"
#include "engine/CheckMsg.h"
#include "engine/StructMod.h"

namespace {

void AddLine(int16_t &Flags, QString &Msg, const QString &line, int bit)
{
    Msg += line + CrLf;
    Flags = SetBit(Flags, bit);
}

QString StatePrefix(int k)
{
    return DS().ChemState(k).trimmed().left(2).toLower();
}

// Finds the metal and oxide lines; false (with its message) when the marking does not allow a calculation.
bool MarkOxideLines(int16_t &Flags, QString &Msg)
{
    const DataSet &d = DS();
    ModelState &m = ModelWorkState();
    m.MeIdx = 0;
    m.OxIdx = 0;
    for (int k = 1; k <= d.NumElem; ++k) {
        const QString prefix = StatePrefix(k);
        if (prefix == QLatin1String("me")) m.MeIdx = static_cast<int16_t>(k);
        if (prefix == QLatin1String("ox")) m.OxIdx = static_cast<int16_t>(k);
    }
    if (m.MeIdx > 0 && m.OxIdx > 0 &&
        (d.ElemSym(m.MeIdx) != d.ElemSym(m.OxIdx) || d.LineName(m.MeIdx) != d.LineName(m.OxIdx))) {
        AddLine(Flags, Msg,
                QStringLiteral("- The same element and line must be selected in two different chemical states.   "),
                BitModelErr);
        return false;
    }
    if (m.MeIdx == 0 || m.OxIdx == 0) {
        AddLine(Flags, Msg, QStringLiteral("- Bulk or layer element not marked.   "), BitModelErr);
        return false;
    }
    return true;
}

bool AnyOutOfRange()
{
    const DataSet &d = DS();
    const float imfpLimit = d.Settings(Set::LengthUnit) == UnitNm ? 100.0f : 1000.0f; // nm or Angstrom
    for (int j = 0; j <= d.NumLayers; ++j) {
        if (d.LayerMolW(j) <= 0) return true;
        // Compared in single precision so that the stored 22.59 itself is accepted.
        if (!(d.LayerDens(j) > 0 && d.LayerDens(j) <= 22.59f)) return true;
        for (int k = 1; k <= d.NumElem; ++k) {
            if (d.LayerIMFP(j, k) < 0 || d.LayerIMFP(j, k) > imfpLimit) return true;
            if (d.LayerComp(j, k) < 0 && d.LayerComp(j, k) != -1.0f) return true;
        }
    }
    return false;
}

void CheckCompositions(int16_t &Flags, QString &Msg, bool oxide)
{
    const DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    for (int j = 0; j <= d.NumLayers; ++j) {
        double S = 0;
        for (int k = 1; k <= d.NumElem; ++k)
            if (d.LayerComp(j, k) > 0) S += d.LayerComp(j, k);
        if (oxide && j == 0 && !(d.LayerComp(0, m.MeIdx) > 0)) S = 0;
        if (oxide && j == 1 && !(d.LayerComp(1, m.OxIdx) > 0)) S = 0;
        if (S != 0) continue;
        if (j == 0) {
            AddLine(Flags, Msg, QStringLiteral("- The composition of bulk not specified.   "), BitModelErr);
        } else {
            const QString name = d.LayerName(j).trimmed();
            const QString who = name.isEmpty() ? QString::number(j) : QLatin1Char('"') + name + QLatin1Char('"');
            AddLine(Flags, Msg,
                    QStringLiteral("- The composition of layer ") + who + QStringLiteral(" not specified.   "),
                    BitModelErr);
        }
    }
}

bool MissingIMFP(bool oxide)
{
    const DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    if (oxide) return !(d.LayerIMFP(0, m.MeIdx) > 0 && d.LayerIMFP(1, m.OxIdx) > 0);
    // A line present in a material, or crossing it (-1), needs its IMFP there.
    for (int j = 0; j <= d.NumLayers; ++j)
        for (int k = 1; k <= d.NumElem; ++k)
            if (d.LayerComp(j, k) != 0 && !(d.LayerIMFP(j, k) > 0)) return true;
    return false;
}

// The plane divides by the emission cosine and the oxide thickness multiplies by it: a tilt of 90 degrees or
// more, or below 0, leaves no emission path. Only the experiments the model calculates count, so that one bad
// label elsewhere blocks nothing: the plane calculates the selected experiment, or the whole angle-dependent
// set; the Oxide-Layer model gives each experiment its own thickness (an experiment without an emission path
// stays empty) and is stopped only when no experiment has one.
bool BadTilt()
{
    const DataSet &d = DS();
    const int16_t geom = d.Settings(Set::Model);
    auto tiltOk = [](int x) {
        const double deg = TiltDegrees(static_cast<int16_t>(x));
        return deg >= 0 && deg < 90;
    };
    if (geom == ModPlane) {
        if (!d.AngleDep) return d.SelExp >= 1 && d.SelExp <= d.NumExper && !tiltOk(d.SelExp);
        for (int x = 1; x <= d.NumExper; ++x)
            if (!tiltOk(x)) return true;
        return false;
    }
    if (geom != ModOxide || d.LabelVis(4) == 0 || d.NumExper < 1) return false;
    for (int x = 1; x <= d.NumExper; ++x)
        if (tiltOk(x)) return false;
    return true;
}

} // namespace

void CheckModel(int16_t &Flags, QString &Msg)
{
    DataSet &d = DS();
    Flags = 0;
    if (d.NumLayers == 0) {
        Flags = SetBit(Flags, BitModelErr);
        Msg = QStringLiteral("- Model structure not defined.    ") + CrLf;
        return;
    }
    Msg.clear();
    if (d.LayerName(0).isBlank()) AddLine(Flags, Msg, QStringLiteral("- No bulk defined.   "), BitModelErr);
    for (int j = 1; j <= d.NumLayers; ++j)
        if (d.LayerName(j).isBlank())
            AddLine(Flags, Msg, QStringLiteral("- Layer ") + QString::number(j) + QStringLiteral(" not defined.   "),
                    BitModelErr);

    const bool oxide = d.Settings(Set::Model) == ModOxide;
    if (oxide) {
        // Reported, not repaired: the extra layers stay in the model for the user to remove.
        if (d.NumLayers > 1)
            AddLine(Flags, Msg, QStringLiteral("- Only one layer allowed for the Oxide-Layer model.   "), BitModelErr);
        if (!MarkOxideLines(Flags, Msg)) return;
    }
    CheckNanotube(Flags, Msg);
    CheckPolyhedron(Flags, Msg);
    if (AnyOutOfRange())
        AddLine(Flags, Msg, QStringLiteral("- Some parameters out of the expected range.   "), BitModelErr);
    CheckCompositions(Flags, Msg, oxide);
    if (MissingIMFP(oxide)) AddLine(Flags, Msg, QStringLiteral("- Missing IMFP data.   "), BitModelErr);
    if (BadTilt())
        AddLine(Flags, Msg, QStringLiteral("- Tilt angles must be at least 0 and below 90 degrees.    "), BitModelErr);
    d.FitReady = false;
    d.FitCover = false;
}

void CheckNanotube(int16_t &Flags, QString &Msg)
{
    const DataSet &d = DS();
    if (d.Settings(Set::Model) != ModNanotube) return;
    int positive = 0;
    int col = -1;
    for (int k = 0; k <= d.NumElem; ++k)
        if (d.LayerComp(0, k) > 0) {
            ++positive;
            col = k;
        }
    const bool carbon = positive == 1 && d.ElemSym(col).trimmed() == QLatin1String("C");
    const bool nm = d.Settings(Set::LengthUnit) == UnitNm;
    const double minRadius = nm ? 2.5 / 10 : 2.5;
    const double minWall = nm ? 0.6 / 10 : 0.6;

    if (d.ModelRadius <= 0)
        AddLine(Flags, Msg, QStringLiteral("- Radius of the nanotube must be specified.    "), BitGeomErr);
    else if (carbon && d.ModelRadius < minRadius)
        AddLine(Flags, Msg, QStringLiteral("- Radius of the carbon nanotube seems to be too small.    "), BitWarning);
    if (d.ModelRadius <= d.TubeInnerR) {
        AddLine(Flags, Msg, QStringLiteral("- Inner radius of the nanotube is too large.    "), BitGeomErr);
        return;
    }
    const float wall = d.ModelRadius - d.TubeInnerR;
    if (carbon && wall < minWall)
        AddLine(Flags, Msg, QStringLiteral("- Thickness of the carbon nanotube wall seems to be too small.    "),
                BitWarning);
}

void CheckPolyhedron(int16_t &Flags, QString &Msg)
{
    const DataSet &d = DS();
    if (d.Settings(Set::Model) != ModPolyhedron) return;
    for (int i = 1; i <= 9; ++i)
        if (d.PolyFactor(i) > 0) return;
    AddLine(Flags, Msg,
            QStringLiteral("- Geometry correction factors of the Layers-on-Polyhedron model not specified.    "),
            BitGeomErr);
}
