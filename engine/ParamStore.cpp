#include "engine/ParamStore.h"

#include "data/KVLproc.h"
#include "data/Library.h"
#include "data/Lists.h"
#include "data/SystemProc.h"
#include "engine/Asymmetry.h"
#include "engine/CheckMsg.h"
#include "engine/Excitation.h"
#include "engine/FpCheck.h"
#include "engine/IMFPcalc.h"
#include "engine/ModelCheck.h"
#include "engine/TransCalc.h"
#include "platform/core/Locale.h"
#include "platform/core/NumFormat.h"
#include "platform/core/Services.h"

#include <cmath>
#include <utility>

namespace {
const QString CrLf = QStringLiteral("\r\n");

// The check messages of one store and the flag word they set.
struct Checks {
    QString msg;
    int16_t flags = 0;
    void add(const QString &line, int bit = BitGeomErr)
    {
        msg += line + CrLf;
        flags = SetBit(flags, bit);
    }
    // Text that is no number is refused with the box's label; a blank box gives 0 (or -1 when emptyAware).
    float number(const QString &text, const char *label, bool &ok, bool emptyAware = false)
    {
        ok = true;
        if (emptyAware && text.trimmed().isEmpty()) return -1.0f;
        QString copy = text;
        bool bad = false;
        const float v = ValSng(copy, bad);
        if (bad) {
            add(QStringLiteral("- ") + QString::fromLatin1(label) + QStringLiteral(" is not a number.    "));
            ok = false;
        }
        return v;
    }
};

// The photon energy of a source in a data set that is not (yet) the one in force.
float SourceEnergy(const DataSet &d)
{
    return d.Settings(2) == 2 ? d.SetSingles(7) : ExcitationEnergy(static_cast<int>(d.Settings(2)));
}

// The engine's checks read the data set in force: they run on the pending copy by swapping it in for the call.
template <typename F> void OnPending(DataSet &pending, F &&f)
{
    std::swap(DS(), pending);
    f();
    std::swap(DS(), pending);
}

// A list without a selection keeps the stored code rather than storing -1.
void StoreIndex(int16_t &target, int16_t index)
{
    if (index >= 0) target = index;
}

void StoreControls(const ParamInput &in, const ParamFormVars &fv, DataSet &p, Checks &c, bool &numbersOk)
{
    bool ok = true;
    auto num = [&](float &target, const QString &text, const char *label, bool emptyAware = false) {
        const float v = c.number(text, label, ok, emptyAware);
        if (ok) target = v;
        numbersOk = numbersOk && ok;
        return ok;
    };
    p.Titles(1) = in.title.left(80);
    p.Titles(2) = in.transFile;
    num(p.SetSingles(1), in.imfpExp, "Exponent");
    num(p.SetSingles(2), in.depth, "Sputter rate");
    p.DepthColOn = in.depthOn == 1;
    num(p.ExpDens(1), in.density, "Density", true);
    num(p.ExpAtW(1), in.atWeight, "Mean atomic weight", true);
    num(p.SetSingles(5), in.angle, "Excitation - analyser angle");
    num(p.SetSingles(6), in.transExp, "Exponent");
    StoreIndex(p.Settings(1), in.model);
    StoreIndex(p.Settings(2), in.source);
    if (p.Settings(2) == 2) num(p.SetSingles(7), in.energy, "Energy");
    StoreIndex(p.Settings(3), in.dataSet);
    p.Settings(4) = static_cast<int16_t>(fv.ModelIMFPMethod * 256 + fv.HomIMFPMethod);
    p.ExpClass(1) = static_cast<int16_t>(in.matClass + 1);
    StoreIndex(p.Settings(6), in.cont);
    if (p.Settings(6) == 0) p.OmitManual = false;
    num(p.ContamF(1), in.contF, "Contamination factor", true);
    p.Settings(5) = in.contSep;
    StoreIndex(p.Settings(7), in.ang);
    p.Settings(12) = in.islands;
    p.Settings(13) = in.singleRow;
    StoreIndex(p.Settings(8), in.tran);
    StoreIndex(p.Settings(9), in.multiline);
    p.Settings(10) = in.calcAtW;
    p.Settings(11) = in.sepIMFP;
    p.Settings(14) = in.modTube;
    p.LibOpt(1) = in.lib;
    StoreIndex(p.LibOpt(2), in.libSplit);
    StoreIndex(p.LibOpt(3), in.libScale);
    p.AutoCover = in.autoCover == 1;
    p.AngleDep = in.arxps == 1;
    p.IniParams = in.psum == 1;
    p.PsumOn = p.IniParams;
    p.LabelName(7) = in.label7;
    p.LabelName(8) = in.label8;
    for (int k = 0; k < 3; ++k) {
        StoreIndex(p.UnitIdx(k + 1), in.unitIdx[static_cast<size_t>(k)]);
        p.UnitLabel(k + 1) = ListItem(p.UnitIdx(k + 1) + 1, ResStr(1301 + k));
    }
    p.ChartAxis = 1;
    for (int m = 1; m <= MaxLabels; ++m) {
        p.LabelVis(m) = in.labelVis[static_cast<size_t>(m - 1)];
        if (in.axis == m - 1) p.ChartAxis = static_cast<int16_t>(m);
    }
    num(p.ModelRadius, in.radius, "Sphere or Cylinder radius");
    num(p.TubeInnerR, in.tubeR, "Tube inner radius");
}

void RunChecks(DataSet &p, ParamFormVars &fv, Checks &c, const ParamInput &in, StoreResult &result)
{
    auto isNumber = [](const QString &text) {
        QString copy = text;
        bool bad = false;
        ValSng(copy, bad);
        return !bad;
    };
    if (isNumber(in.imfpExp) && !(p.SetSingles(1) >= 0 && p.SetSingles(1) <= 2))
        c.add(QStringLiteral("- The IMFP exponent must be between 0 and 2.    "));
    if (isNumber(in.angle) && p.Settings(7) != 0 && !(p.SetSingles(5) > 0 && p.SetSingles(5) < 360))
        c.add(QStringLiteral("- The excitation - analyser angle is invalid.    "));
    if (p.Settings(2) == 2) {
        if (isNumber(in.energy)) {
            const float e = p.SetSingles(7);
            if (e <= 0) {
                c.add(QStringLiteral("- The excitation energy is invalid.    "));
            } else {
                if ((e < 130 || e > 5500) && !fv.EnergyAccepted) {
                    const MsgAnswer a = Svc().message(QStringLiteral("The excitation energy (") +
                                                          FormatNum(e, QStringLiteral("####0.0")) +
                                                          QStringLiteral(" eV) is not plausible.    ") + CrLf +
                                                          QStringLiteral("Do you want to keep this value?"),
                                                      MsgIcon::Question, MsgButtons::YesNo);
                    if (a != MsgAnswer::Yes) {
                        fv.EnergyAccepted = false;
                        result = StoreResult::EnergyDeclined;
                        return;
                    }
                    fv.EnergyAccepted = true;
                }
                p.ExcEnergy = SourceEnergy(p);
            }
        }
    } else {
        p.ExcEnergy = SourceEnergy(p);
    }
    if (p.Settings(8) == 4 && p.Titles(2).trimmed().isEmpty())
        c.add(QStringLiteral("- No transmission file specified.    "));
    if (isNumber(in.transExp) && p.Settings(8) == 3 && p.SetSingles(6) > 12)
        c.add(QStringLiteral("- Invalid transmission exponent.    "));
    if (isNumber(in.radius) && isNumber(in.tubeR)) OnPending(p, [&c] { CheckNanotube(c.flags, c.msg); });
    ShowCheckMessages(SetBit(c.flags, BitParamList), c.msg, MsgButtons::Ok);
    if (c.flags > 1) result = StoreResult::Refused;
}

bool Finite(float v)
{
    return std::isfinite(v);
}
} // namespace

QString FormatKnown(float value, const QString &fmt)
{
    return value < 0 ? QString() : FormatNum(value, fmt);
}

QString GeneralNumber(float value)
{
    QString s = QString::number(static_cast<double>(value), 'g', 7);
    if (!DecSep.isEmpty()) s.replace(QLatin1Char('.'), DecSep);
    return s;
}

ParamInput ParamLoadValues(ParamFormVars &fv)
{
    DataSet &d = DS();
    fv = ParamFormVars{};
    fv.SavedModified = d.Modified;
    ParamInput in;
    in.title = d.Titles(1);
    in.transFile = d.Titles(2);
    in.imfpExp = FormatNum(d.SetSingles(1), QStringLiteral("#0.000"));
    in.density = FormatKnown(d.ExpDens(1), QStringLiteral("###0.00"));
    in.atWeight = FormatKnown(d.ExpAtW(1), QStringLiteral("#0.00"));
    in.depth = FormatNum(d.SetSingles(2), QStringLiteral("##0.00"));
    in.depthOn = d.DepthColOn ? 1 : 0;
    in.angle = FormatNum(d.SetSingles(5), QStringLiteral("##0.0"));
    in.transExp = FormatNum(d.SetSingles(6), QStringLiteral("#0.000"));
    in.energy = FormatNum(ExcitationEnergy(static_cast<int>(d.Settings(2))), QStringLiteral("###0.0"));
    in.model = d.Settings(1) >= 0 && d.Settings(1) <= 6 ? d.Settings(1) : int16_t(-1);
    in.source = d.Settings(2);
    in.dataSet = d.Settings(3);
    in.homIMFP = GetIMFPMethod(1);
    in.modelIMFP = GetIMFPMethod(2);
    in.matClass = static_cast<int16_t>(d.ExpClass(1) - 1);
    in.calcAtW = d.Settings(10);
    in.sepIMFP = d.Settings(11);
    in.cont = d.Settings(6);
    in.contF = FormatKnown(d.ContamF(1), QStringLiteral("##0.0"));
    in.contSep = d.Settings(5);
    in.ang = d.Settings(7);
    in.tran = d.Settings(8);
    in.multiline = d.Settings(9);
    in.lib = d.LibOpt(1);
    in.libSplit = d.LibOpt(2);
    in.islands = d.Settings(12);
    in.singleRow = d.Settings(13);
    in.modTube = d.Settings(14);
    in.libScale = d.LibOpt(3);
    in.radius = GeneralNumber(d.ModelRadius);
    in.tubeR = GeneralNumber(d.TubeInnerR);
    in.measure = d.Settings(15);
    in.multiLay = static_cast<int16_t>(d.MLRepeat - 1);
    in.autoCover = d.AutoCover ? 1 : 0;
    in.arxps = d.AngleDep ? 1 : 0;
    in.psum = d.IniParams ? 1 : 0;
    for (int m = 1; m <= MaxLabels; ++m)
        in.labelVis[static_cast<size_t>(m - 1)] = d.LabelVis(m);
    in.labelVis[0] = 2;
    if (d.ChartAxis < 1) d.ChartAxis = 1;
    in.axis = static_cast<int16_t>(d.ChartAxis - 1);
    in.label7 = d.LabelName(7).str();
    in.label8 = d.LabelName(8).str();
    for (int k = 0; k < 3; ++k)
        in.unitIdx[static_cast<size_t>(k)] = d.UnitIdx(k + 1);
    fv.UserEnergy = d.SetSingles(7);
    in.energyAccepted = d.Settings(2) == 2 && (d.SetSingles(7) < 130 || d.SetSingles(7) > 5500);
    return in;
}

bool ConvertLengthUnit(DataSet &d)
{
    const double factor = d.Settings(15) == 0 ? 0.1 : d.Settings(15) == 1 ? 10.0 : 1.0;
    bool ok = true;
    auto scale = [factor, &ok](float &v) {
        v = static_cast<float>(v * factor);
        ok = ok && Finite(v);
    };
    scale(d.SetSingles(2));
    scale(d.ModelRadius);
    scale(d.TubeInnerR);
    // Every row holding experiment data, not only those with intensities.
    for (int x = 1; x <= d.NumExpRows && x <= MaxExp; ++x) {
        for (int e = 1; e <= d.NumElem; ++e)
            if (d.ExpIMFP(x, e) > 0) scale(d.ExpIMFP(x, e));
        for (int j = 1; j <= d.NumLayers; ++j)
            if (d.ThickRes(x, j) > 0) scale(d.ThickRes(x, j));
    }
    for (int j = 0; j <= d.NumLayers; ++j)
        for (int e = 1; e <= d.NumElem; ++e)
            if (d.LayerIMFP(j, e) > 0) scale(d.LayerIMFP(j, e));
    return ok;
}

StoreResult StoreParams(const ParamInput &in, ParamFormVars &fv, bool &unitsConverted)
{
    unitsConverted = false;
    DataSet pending = DS();
    Checks c;
    bool numbersOk = true;
    StoreControls(in, fv, pending, c, numbersOk);

    if (in.measure >= 0 && in.measure != pending.Settings(15)) {
        pending.Settings(15) = in.measure;
        if (in.convertUnits) {
            if (!ConvertLengthUnit(pending)) {
                CalcErrorMsg(CalcError{ErrOverflow, ErrorDescription(ErrOverflow)});
                return StoreResult::Fault;
            }
            unitsConverted = true;
        }
    }
    pending.UnitLabel(4) = ListItem(pending.Settings(15) + 1, ResStr(1304));
    StoreIndex(pending.MLRepeat, in.multiLay >= 0 ? static_cast<int16_t>(in.multiLay + 1) : int16_t(-1));
    if (pending.Settings(1) != ModHomogen && pending.Settings(1) != ModOxide && pending.Settings(12) == 1)
        pending.MLRepeat = 1;

    StoreResult result = StoreResult::Stored;
    RunChecks(pending, fv, c, in, result);
    if (result != StoreResult::Stored) {
        unitsConverted = false;
        return result;
    }

    pending.IslandMode =
        pending.Settings(1) != ModHomogen && pending.Settings(1) != ModOxide ? pending.Settings(12) : int16_t(0);
    pending.NeedCalc = true;
    pending.TransWarned = false;
    pending.Modified = pending.Modified || fv.SavedModified;
    DS() = std::move(pending);
    if (DS().Settings(1) != ModHomogen) LoadModelCoef();
    return StoreResult::Stored;
}

void ApplyCorrections()
{
    DataSet &d = DS();
    // Each step reports its own fault and the next one still runs.
    auto step = [](auto &&f) {
        try {
            f();
        } catch (const CalcFault &fault) {
            CalcErrorMsg(fault.error());
        }
    };
    step([] {
        bool ok = true;
        CheckExcitation(ok);
    });
    step([] { CalcSigma(); });
    step([&d] {
        QString text;
        bool warned = d.TransWarned;
        CalcTransmission(d.NumElem, d.Settings(8), d.SetSingles(6), d.Titles(2), DSSpan(d.BE), d.ExcEnergy,
                         DSSpan(d.Transm), false, warned, text);
        d.TransWarned = warned;
    });
    // Reilman-Ebel needs the composition: here it is computed as Reilman.
    step([&d] { CalcAsymmetry(d.Settings(7) == 2 ? int16_t(1) : d.Settings(7)); });
}
