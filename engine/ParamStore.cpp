/*
 * Carries the parameter settings from the data set in force to plain input values and back, then
 * recomputes the corrections that depend on them. Loading formats the stored values and resets the
 * form variables. Storing works on a full copy of the data set: controls first, then the length
 * unit, then the checks, and only a copy that passes replaces the one in force. The form variables
 * carry the IMFP methods, the accepted energy and edited polynomial factors into a store. The
 * corrections read the data set in force, so they have to follow a successful store to see new
 * settings.
 */
#include "engine/ParamStore.h"
#include "data/Slots.h"

#include "data/Changes.h"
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
        // The -1 stands for an unknown value, which FormatKnown turns back into a blank box on
        // loading.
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
    // ExcitationEnergy is given only the source code, so the typed energy of a pending copy has to
    // be read from d itself.
    return d.Settings(Set::Source) == SrcOther ? d.SetSingles(Single::OtherEnergy)
                                               : ExcitationEnergy(static_cast<int>(d.Settings(Set::Source)));
}

// The engine's checks read the data set in force: they run on the pending copy by swapping it in for the call.
template <typename F> void OnPending(DataSet &pending, F &&f)
{
    // While f runs, pending holds the set that was in force. Whatever f changes through DS() ends
    // up in the pending copy after the second swap.
    std::swap(DS(), pending);
    f();
    std::swap(DS(), pending);
}

// A list without a selection keeps the stored code rather than storing -1.
void StoreIndex(int16_t &target, int16_t index)
{
    if (index >= 0) target = index;
}

// Writes every control into the pending copy without stopping at a bad number, so one store can
// report all of them together. Codes are stored before the lines that test them, such as the
// source before its energy.
void StoreControls(const ParamInput &in, const ParamFormVars &fv, DataSet &p, Checks &c, bool &numbersOk)
{
    bool ok = true;
    auto num = [&](float &target, const QString &text, const char *label, bool emptyAware = false) {
        // A refused text leaves the target at its stored value, so the copy never receives a
        // half-read number.
        const float v = c.number(text, label, ok, emptyAware);
        if (ok) target = v;
        numbersOk = numbersOk && ok;
        return ok;
    };
    p.Titles(1) = in.title.left(80);
    p.Titles(2) = in.transFile;
    num(p.SetSingles(Single::IMFPExponent), in.imfpExp, "Exponent");
    num(p.SetSingles(Single::SputterRate), in.depth, "Sputter rate");
    p.DepthColOn = in.depthOn == 1;
    num(p.ExpDens(1), in.density, "Density", true);
    num(p.ExpAtW(1), in.atWeight, "Mean atomic weight", true);
    num(p.SetSingles(Single::SourceAngle), in.angle, "Excitation - analyser angle");
    num(p.SetSingles(Single::TransExponent), in.transExp, "Exponent");
    StoreIndex(p.Settings(Set::Model), in.model);
    StoreIndex(p.Settings(Set::Source), in.source);
    // The energy box counts only for SrcOther; with another source the energy typed earlier stays
    // stored for a later return to it.
    if (p.Settings(Set::Source) == SrcOther) num(p.SetSingles(Single::OtherEnergy), in.energy, "Energy");
    StoreIndex(p.Settings(Set::CrossSection), in.dataSet);
    // Two method codes share one word, the model's in the high byte and the homogeneous one in the
    // low byte: 3 and 2 give 3 * 256 + 2 = 770. The low code must stay below 256 or it would spill
    // into the other.
    p.Settings(Set::IMFP) = static_cast<int16_t>(fv.ModelIMFPMethod * 256 + fv.HomIMFPMethod);
    // The list counts from 0 and the stored class from 1. No selection (-1) is stored as 0, which
    // loads as -1 again.
    p.ExpClass(1) = static_cast<int16_t>(in.matClass + 1);
    StoreIndex(p.Settings(Set::Contam), in.cont);
    if (p.Settings(Set::Contam) == ContamNone) p.OmitManual = false;
    num(p.ContamF(1), in.contF, "Contamination factor", true);
    p.Settings(Set::ContamPerExp) = in.contSep;
    StoreIndex(p.Settings(Set::Angular), in.ang);
    p.Settings(Set::Islands) = in.islands;
    p.Settings(Set::SingleRow) = in.singleRow;
    StoreIndex(p.Settings(Set::Transmission), in.tran);
    StoreIndex(p.Settings(Set::Multiline), in.multiline);
    p.Settings(Set::MeanAtWCalc) = in.calcAtW;
    p.Settings(Set::IMFPPerExp) = in.sepIMFP;
    p.Settings(Set::TubeLayer) = in.modTube;
    p.LibOpt(LibOption::Lookup) = in.lib;
    StoreIndex(p.LibOpt(LibOption::Splitting), in.libSplit);
    StoreIndex(p.LibOpt(LibOption::Scaling), in.libScale);
    p.AutoCover = in.autoCover == 1;
    p.AngleDep = in.arxps == 1;
    p.IniParams = in.psum == 1;
    p.LabelName(7) = in.label7;
    p.LabelName(8) = in.label8;
    for (int k = 0; k < 3; ++k) {
        StoreIndex(p.UnitIdx(k + 1), in.unitIdx[static_cast<size_t>(k)]);
        // The label is taken from the stored index, not the input, so it still matches when an
        // empty selection kept the old unit.
        p.UnitLabel(k + 1) = ListItem(p.UnitIdx(k + 1) + 1, ResStr(ResTimeUnits + k));
    }
    // Axis 1 is the fallback when in.axis matches no label; an in.axis of 2 matches at m = 3 and
    // stores 3.
    p.ChartAxis = 1;
    for (int m = 1; m <= MaxLabels; ++m) {
        p.LabelVis(m) = in.labelVis[static_cast<size_t>(m - 1)];
        if (in.axis == m - 1) p.ChartAxis = static_cast<int16_t>(m);
    }
    num(p.ModelRadius, in.radius, "Sphere or Cylinder radius");
    num(p.TubeInnerR, in.tubeR, "Tube inner radius");
}

// Judges the pending copy after the controls and the unit are stored. A limit is tested only if
// its box holds a number, because otherwise the copy still has the old value and the text was
// already refused. A declined energy returns at once, without passing on the messages collected so
// far.
void RunChecks(DataSet &p, ParamFormVars &fv, Checks &c, const ParamInput &in, StoreResult &result, Notices &notices)
{
    auto isNumber = [](const QString &text) {
        QString copy = text;
        bool bad = false;
        ValSng(copy, bad);
        return !bad;
    };
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    if (isNumber(in.imfpExp) && !(p.SetSingles(Single::IMFPExponent) >= 0 && p.SetSingles(Single::IMFPExponent) <= 2))
        c.add(QStringLiteral("- The IMFP exponent must be between 0 and 2.    "));
    if (isNumber(in.angle) && p.Settings(Set::Angular) != AngNone &&
        !(p.SetSingles(Single::SourceAngle) > 0 && p.SetSingles(Single::SourceAngle) < 360))
        c.add(QStringLiteral("- The excitation - analyser angle is invalid.    "));
    if (p.Settings(Set::Source) == SrcOther) {
        if (isNumber(in.energy)) {
            const float e = p.SetSingles(Single::OtherEnergy);
            if (e <= 0) {
                c.add(QStringLiteral("- The excitation energy is invalid.    "));
            } else {
                // Zero and negative energies are refused above; this question is for positive but
                // unusual ones. 100 eV asks, 130 eV does not. A Yes is kept in fv, so another
                // store does not ask again while the mark stays set.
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
    if (p.Settings(Set::Transmission) == TransFromFile && p.Titles(2).trimmed().isEmpty())
        c.add(QStringLiteral("- No transmission file specified.    "));
    if (isNumber(in.transExp) && p.Settings(Set::Transmission) == TransExponential &&
        p.SetSingles(Single::TransExponent) > 12)
        c.add(QStringLiteral("- Invalid transmission exponent.    "));
    // The nanotube check adds to the same flags and text as the checks above, so its findings
    // count in the decision below.
    if (isNumber(in.radius) && isNumber(in.tubeR)) OnPending(p, [&c] { CheckNanotube(c.flags, c.msg); });
    // BitParamList goes only into the word handed to CheckNotices; c.flags keeps just what the
    // checks set, and that is what the next line tests.
    notices.append(CheckNotices(SetBit(c.flags, BitParamList), c.msg));
    // A flag word of 1 is a warning: its messages are shown and the store goes on.
    if (c.flags > 1) result = StoreResult::Refused;
}

bool Finite(float v)
{
    return std::isfinite(v);
}
} // namespace

// Blank for a negative, that is unknown, value; zero is known and is formatted.
QString FormatKnown(float value, const QString &fmt)
{
    return value < 0 ? QString() : FormatNum(value, fmt);
}

QString GeneralNumber(float value)
{
    // Seven digits are about what a float holds: 0.1 prints as 0.1 and not as 0.1000000015. Very
    // large or small values come out with an exponent.
    QString s = QString::number(static_cast<double>(value), 'g', 7);
    if (!DecSep.isEmpty()) s.replace(QLatin1Char('.'), DecSep);
    return s;
}

// Fills the input from the data set in force and clears fv, dropping pending polynomial edits and
// an accepted energy. It can also write to the data set, since a chart axis below 1 is corrected
// there.
ParamInput ParamLoadValues(ParamFormVars &fv)
{
    DataSet &d = DS();
    fv = ParamFormVars{};
    ParamInput in;
    in.title = d.Titles(1);
    in.transFile = d.Titles(2);
    in.imfpExp = FormatNum(d.SetSingles(Single::IMFPExponent), QStringLiteral("#0.000"));
    in.density = FormatKnown(d.ExpDens(1), QStringLiteral("###0.00"));
    in.atWeight = FormatKnown(d.ExpAtW(1), QStringLiteral("#0.00"));
    in.depth = FormatNum(d.SetSingles(Single::SputterRate), QStringLiteral("##0.00"));
    in.depthOn = d.DepthColOn ? 1 : 0;
    in.angle = FormatNum(d.SetSingles(Single::SourceAngle), QStringLiteral("##0.0"));
    in.transExp = FormatNum(d.SetSingles(Single::TransExponent), QStringLiteral("#0.000"));
    in.energy = FormatNum(ExcitationEnergy(static_cast<int>(d.Settings(Set::Source))), QStringLiteral("###0.0"));
    // A model code outside the known range loads as no selection, and StoreIndex then keeps the
    // stored code unless a model is chosen.
    in.model = d.Settings(Set::Model) >= ModHomogen && d.Settings(Set::Model) <= ModNanotube ? d.Settings(Set::Model)
                                                                                             : int16_t(-1);
    in.source = d.Settings(Set::Source);
    in.dataSet = d.Settings(Set::CrossSection);
    in.homIMFP = GetIMFPMethod(1);
    in.modelIMFP = GetIMFPMethod(2);
    in.matClass = static_cast<int16_t>(d.ExpClass(1) - 1);
    in.calcAtW = d.Settings(Set::MeanAtWCalc);
    in.sepIMFP = d.Settings(Set::IMFPPerExp);
    in.cont = d.Settings(Set::Contam);
    in.contF = FormatKnown(d.ContamF(1), QStringLiteral("##0.0"));
    in.contSep = d.Settings(Set::ContamPerExp);
    in.ang = d.Settings(Set::Angular);
    in.tran = d.Settings(Set::Transmission);
    in.multiline = d.Settings(Set::Multiline);
    in.lib = d.LibOpt(LibOption::Lookup);
    in.libSplit = d.LibOpt(LibOption::Splitting);
    in.islands = d.Settings(Set::Islands);
    in.singleRow = d.Settings(Set::SingleRow);
    in.modTube = d.Settings(Set::TubeLayer);
    in.libScale = d.LibOpt(LibOption::Scaling);
    in.radius = GeneralNumber(d.ModelRadius);
    in.tubeR = GeneralNumber(d.TubeInnerR);
    in.measure = d.Settings(Set::LengthUnit);
    // The list counts from 0, so one repeat is index 0; StoreParams adds the 1 back.
    in.multiLay = static_cast<int16_t>(d.MLRepeat - 1);
    in.autoCover = d.AutoCover ? 1 : 0;
    in.arxps = d.AngleDep ? 1 : 0;
    in.psum = d.IniParams ? 1 : 0;
    for (int m = 1; m <= MaxLabels; ++m)
        in.labelVis[static_cast<size_t>(m - 1)] = d.LabelVis(m);
    // Overrides what the loop copied for the first label, so it has to come after it. The next
    // store writes this 2 into the data set.
    in.labelVis[0] = 2;
    if (d.ChartAxis < 1) d.ChartAxis = 1;
    in.axis = static_cast<int16_t>(d.ChartAxis - 1);
    in.label7 = d.LabelName(7).str();
    in.label8 = d.LabelName(8).str();
    for (int k = 0; k < 3; ++k)
        in.unitIdx[static_cast<size_t>(k)] = d.UnitIdx(k + 1);
    fv.UserEnergy = d.SetSingles(Single::OtherEnergy);
    // An energy already stored outside 130 to 5500 eV loads as accepted, for example 6000 eV.
    in.energyAccepted = d.Settings(Set::Source) == SrcOther &&
                        (d.SetSingles(Single::OtherEnergy) < 130 || d.SetSingles(Single::OtherEnergy) > 5500);
    return in;
}

// Rescales every stored length to the unit now in the settings, taking the values to be in the
// other one: 25 angstrom become 2.5 with nm set. It cannot tell whether this was already done, so
// call it once per change of unit. On overflow it returns false with the values already scaled, so
// the caller must discard d.
bool ConvertLengthUnit(DataSet &d)
{
    const double factor = d.Settings(Set::LengthUnit) == UnitNm         ? 0.1
                          : d.Settings(Set::LengthUnit) == UnitAngstrom ? 10.0
                                                                        : 1.0;
    bool ok = true;
    auto scale = [factor, &ok](float &v) {
        v = static_cast<float>(v * factor);
        ok = ok && Finite(v);
    };
    scale(d.SetSingles(Single::SputterRate));
    scale(d.ModelRadius);
    scale(d.TubeInnerR);
    // Every row holding experiment data, not only those with intensities.
    for (int x = 1; x <= d.NumExpRows && x <= MaxExp; ++x) {
        // Only positive entries are lengths; scaling the others would turn a mark such as -1 into
        // -0.1.
        for (int e = 1; e <= d.NumElem; ++e)
            if (d.ExpIMFP(x, e) > 0) scale(d.ExpIMFP(x, e));
        for (int j = 1; j <= d.NumLayers; ++j)
            if (d.ThickRes(x, j) > 0) scale(d.ThickRes(x, j));
    }
    // Starts at 0 to include the bulk, which has IMFPs but no thickness.
    for (int j = 0; j <= d.NumLayers; ++j)
        for (int e = 1; e <= d.NumElem; ++e)
            if (d.LayerIMFP(j, e) > 0) scale(d.LayerIMFP(j, e));
    return ok;
}

// Everything happens on the pending copy until the move near the end, so an overflow, a refusal or
// a declined energy leaves the data set in force as it was. The form variables are not rolled
// back: the answer to the energy question stays.
Reported<StoreResult> StoreParams(const ParamInput &in, ParamFormVars &fv, bool &unitsConverted)
{
    Reported<StoreResult> run;
    unitsConverted = false;
    DataSet pending = DS();
    Checks c;
    bool numbersOk = true;
    StoreControls(in, fv, pending, c, numbersOk);

    if (in.measure >= 0 && in.measure != pending.Settings(Set::LengthUnit)) {
        // Set before the conversion, which reads it as the target unit. As the controls are
        // already stored, a radius typed along with the change is converted too: 50 in angstrom
        // becomes 5 in nm.
        pending.Settings(Set::LengthUnit) = in.measure;
        if (in.convertUnits) {
            if (!ConvertLengthUnit(pending)) {
                run.notices.add(CalcErrorNotice(MakeCalcError(ErrOverflow)));
                run.value = StoreResult::Fault;
                return run;
            }
            unitsConverted = true;
        }
    }
    pending.UnitLabel(4) = ListItem(pending.Settings(Set::LengthUnit) + 1, ResStr(ResLengthUnits));
    // An empty selection is passed on as -1; adding 1 to it would give 0, which StoreIndex would
    // accept as a repeat count.
    StoreIndex(pending.MLRepeat, in.multiLay >= 0 ? static_cast<int16_t>(in.multiLay + 1) : int16_t(-1));
    if (pending.Settings(Set::Model) != ModHomogen && pending.Settings(Set::Model) != ModOxide &&
        pending.Settings(Set::Islands) == 1)
        pending.MLRepeat = 1;

    StoreResult &result = run.value;
    result = StoreResult::Stored;
    RunChecks(pending, fv, c, in, result, run.notices);
    if (result != StoreResult::Stored) {
        // The converted values are discarded with the copy, so the caller must not be told of a
        // conversion.
        unitsConverted = false;
        return run;
    }

    // Homogeneous and oxide models run without islands whatever the setting says. The setting
    // itself is kept and takes effect again when another model is chosen.
    pending.IslandMode = pending.Settings(Set::Model) != ModHomogen && pending.Settings(Set::Model) != ModOxide
                             ? pending.Settings(Set::Islands)
                             : int16_t(0);
    if (fv.PolyEdited) {
        for (int k = 1; k <= 9; ++k) {
            const float f = fv.PolyFactor[static_cast<size_t>(k - 1)];
            pending.PolyFactor(k) = f;
        }
    }
    // New settings outdate the results, and clearing the warning mark lets the next transmission
    // calculation warn again.
    pending.NeedCalc = true;
    pending.TransWarned = false;
    // The image has to be taken before the move, as the old contents are gone afterwards.
    const QByteArray before = StoredImage();
    DS() = std::move(pending);
    fv.StoredChanged = StoredImage() != before;
    // Takes no data set, so it runs after the move, and after the comparison, so nothing it
    // changes counts in StoredChanged.
    if (DS().Settings(Set::Model) != ModHomogen) run.notices.append(LoadModelCoef());
    fv.PolyEdited = false;
    return run;
}

// Recomputes excitation, cross sections, transmission and asymmetry for the stored settings. The
// excitation check comes first, ahead of the transmission step that is handed the excitation
// energy.
Notices ApplyCorrections()
{
    DataSet &d = DS();
    // Each step's fault is told and the next one still runs.
    Notices notices = CheckExcitation().notices;
    if (const CalcError err = CalcSigma()) notices.add(CalcErrorNotice(err));
    QString text;
    bool warned = d.TransWarned;
    const CalcRun trans =
        CalcTransmission(d.NumElem, d.Settings(Set::Transmission), d.SetSingles(Single::TransExponent), d.Titles(2),
                         DSSpan(d.BE), d.ExcEnergy, DSSpan(d.Transm), false, warned, text);
    notices.append(trans.notices);
    if (trans.fault) notices.add(CalcErrorNotice(trans.fault));
    // Written back so that a warning already given is remembered until the next store clears the
    // mark.
    d.TransWarned = warned;
    // Reilman-Ebel needs the composition: here it is computed as Reilman.
    if (const CalcError err =
            CalcAsymmetry(d.Settings(Set::Angular) == AngReilmanEbel ? int16_t(1) : d.Settings(Set::Angular)))
        notices.add(CalcErrorNotice(err));
    return notices;
}
