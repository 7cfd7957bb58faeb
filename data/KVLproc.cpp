/*
 * Resets the data set to its starting state and moves the user's defaults between it and the
 * settings store. InitData does the full reset: it calls LoadDefaults for the parameters,
 * overrides some of them, empties the element, experiment and layer tables and then reports the
 * data as replaced. LoadDefaults and SaveDefaults build the same key names, such as Number3, so a
 * key changed in one must be changed in the other. The remaining functions bring setting indexes
 * into range, derive unit names and the excitation energy from them, and mark or check layers of
 * the model.
 */
#include "data/KVLproc.h"
#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/Lists.h"
#include "data/Notices.h"
#include "data/SystemProc.h"
#include "platform/core/Services.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/WindowServices.h"
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {
const QString Defaults = QStringLiteral("Defaults");

bool readStore = true; // LoadDefaults reads the settings store, or takes the built-in defaults

// A stored default, or the fallback when the store is not read.
QString Stored(const QString &key, const QString &fallback)
{
    // With readStore off, the helpers below get the fallback text and run through the same parsing
    // and clamping as stored values.
    return readStore ? SettingsStore::Get(Defaults, key, fallback) : fallback;
}

QString Key(const char *word, int index)
{
    return QString::fromLatin1(word) + QString::number(index);
}

// A whole number as stored in the settings; nothing when the text is no number.
std::optional<int> StoredInt(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    if (!re.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // A number beyond 16 bits counts as no number. With limits 0 to 3, a stored 7 is clamped to 3,
    // but 40000 gives the default.
    if (!ok || v < -32768 || v > 32767) return std::nullopt;
    return v;
}

// Reads an integer key: absent or no number gives the default; the value is clamped into lo..hi.
int16_t ReadInt(const QString &key, int fallback, int lo, int hi)
{
    // The fallback is clamped as well, and hi must not be below lo, as std::clamp requires.
    const auto v = StoredInt(Stored(key, QString::number(fallback)));
    const int value = v.value_or(fallback);
    return static_cast<int16_t>(std::clamp(value, lo, hi));
}

// Numbers are stored with "." whatever the locale and read back the same way.
float ReadNum(const QString &key, float fallback)
{
    // An empty text stands for an absent key, so a key stored as blank gives the fallback too.
    QString text = Stored(key, QString());
    if (text.trimmed().isEmpty()) return fallback;
    bool bad = false;
    const float v = ValSng(text, bad);
    return bad ? fallback : v;
}

// Seven significant digits hide the noise of the widening to double: 0.1f is stored as 0.1 and not
// as 0.1000000015.
QString NumText(float v)
{
    // A leading blank for values >= 0, as the stored keys have always been written.
    const QString s = QString::number(static_cast<double>(v), 'g', 7);
    return v >= 0 ? QLatin1Char(' ') + s : s;
}

bool ReadFlag(const QString &key, bool fallback)
{
    // Only the two words count, in upper or lower case; a stored 1 or 0 gives the fallback.
    const QString text = Stored(key, QString()).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return fallback;
}

int SettingMax(int k)
{
    return ValInt(ListItem(k, ResStr(ResSettingMax)));
}
} // namespace

float ExcitationEnergy(int source)
{
    switch (source) {
    case 0:
    case 1:
        // The list holds hundredths: an entry of 12345 would give 123.45. Its items count from 1,
        // the source codes from 0.
        return static_cast<float>(ListItem(source + 1, ResStr(ResSourceEnergies)).toFloat()) / 100.0f;
    case 2:
        return DS().SetSingles(Single::OtherEnergy);
    default:
        return 0.0f;
    }
}

// The labels are copies of the list texts, so this must run again whenever a unit index or the
// length unit changes. The indexes count from 0 and the list items from 1, hence the + 1.
void SetUnits()
{
    DataSet &d = DS();
    d.UnitLabel(1) = ListItem(d.UnitIdx(1) + 1, ResStr(ResTimeUnits));
    d.UnitLabel(2) = ListItem(d.UnitIdx(2) + 1, ResStr(ResAngleUnits));
    d.UnitLabel(3) = ListItem(d.UnitIdx(3) + 1, ResStr(ResTempUnits));
    d.UnitLabel(4) = ListItem(d.Settings(Set::LengthUnit) + 1, ResStr(ResLengthUnits));
}

Notices CheckIndexMax()
{
    DataSet &d = DS();
    bool replaced = false;
    for (int k = 1; k <= 15; ++k) {
        // A negative value is raised to 0 and counts as replaced, just like one above its maximum.
        const int16_t clamped = static_cast<int16_t>(std::clamp<int>(d.Settings(k), 0, SettingMax(k)));
        if (clamped != d.Settings(k)) {
            d.Settings(k) = clamped;
            replaced = true;
        }
    }
    Notices notices;
    // One notice, however many settings were changed.
    if (replaced)
        notices.add(QStringLiteral("Some index parameters are larger than expected.    "), MsgIcon::Exclamation);
    return notices;
}

void LoadDefaults(DefaultsFrom from)
{
    // Stored looks at this flag for every value read below; it is set back to true at the end, so
    // that loading the built-in defaults does not affect later reads.
    readStore = from == DefaultsFrom::Store;
    DataSet &d = DS();
    d.Titles(2) = Stored(Key("Text", 2), QString());
    for (int k = 1; k <= 7; ++k)
        d.SetSingles(k) = ReadNum(Key("Number", k), 0.0f);
    for (int k = 1; k <= 15; ++k)
        d.Settings(k) = ReadInt(Key("Index", k), 0, 0, SettingMax(k));
    static const int libMax[] = {0, 1, 2, 2, 0x1FFF}; // option codes; 4 is the example layout word
    for (int k = 1; k <= 4; ++k)
        d.LibOpt(k) = ReadInt(Key("Library", k), 0, 0, libMax[k]);
    for (int k = 1; k <= 8; ++k)
        d.LabelVis(k) = ReadInt(Key("Select", k), 0, 0, 2);
    // The fallback is the name now in the data set, so an absent key leaves it unchanged.
    for (int k = 7; k <= 8; ++k)
        d.LabelName(k) = Stored(Key("Label", k), d.LabelName(k).str());
    static const int unitMax[] = {0, 3, 1, 2};
    for (int k = 1; k <= 3; ++k)
        d.UnitIdx(k) = ReadInt(Key("LabInd", k), 1, 0, unitMax[k]);
    // Read with the full 16-bit range, because an axis outside 1 to 8 must become 1: clamping
    // would turn a stored 9 into 8.
    const int16_t axis = ReadInt(QStringLiteral("Axis"), 1, -32768, 32767);
    d.ChartAxis = (axis >= 1 && axis <= 8) ? axis : 1;
    for (int k = 0; k <= 14; ++k)
        d.PrintWhat(k) = ReadInt(Key("PrintWhat", k), 0, 0, 1);
    d.PrnFontName = Stored(QStringLiteral("FontName"), QStringLiteral("Times New Roman"));
    d.PrnFontSize = ReadInt(QStringLiteral("FontSize"), 10, 1, 32767);
    d.PrnMargin = ReadNum(QStringLiteral("Margin"), 1.5f);
    // An absent key gives 1, but a stored value other than 1 or 2 gives 2.
    const int16_t orient = ReadInt(QStringLiteral("Orientation"), 1, -32768, 32767);
    d.PrnOrient = (orient == 1 || orient == 2) ? orient : 2;
    d.AutoCover = ReadFlag(QStringLiteral("AutoCov"), false);
    d.AngleDep = ReadFlag(QStringLiteral("ARXPS"), false);
    readStore = true;
}

// Numbers go out as text and flags as True or False, the forms that ReadInt, ReadNum and ReadFlag
// accept. The result is that of the single write at the end.
bool SaveDefaults()
{
    const DataSet &d = DS();
    // One write for the whole section: it is replaced whole or not at all.
    std::vector<std::pair<QString, QString>> values;
    auto put = [&values](const QString &key, const QString &value) { values.emplace_back(key, value); };
    put(Key("Text", 2), d.Titles(2));
    for (int k = 1; k <= 7; ++k)
        put(Key("Number", k), NumText(d.SetSingles(k)));
    for (int k = 1; k <= 15; ++k)
        put(Key("Index", k), QString::number(d.Settings(k)));
    for (int k = 1; k <= 4; ++k)
        put(Key("Library", k), QString::number(d.LibOpt(k)));
    for (int k = 1; k <= 8; ++k)
        put(Key("Select", k), QString::number(d.LabelVis(k)));
    for (int k = 7; k <= 8; ++k)
        put(Key("Label", k), d.LabelName(k).str());
    for (int k = 1; k <= 3; ++k)
        put(Key("LabInd", k), QString::number(d.UnitIdx(k)));
    put(QStringLiteral("Axis"), QString::number(d.ChartAxis));
    for (int k = 0; k <= 14; ++k)
        put(Key("PrintWhat", k), QString::number(d.PrintWhat(k)));
    put(QStringLiteral("FontName"), d.PrnFontName);
    put(QStringLiteral("FontSize"), QString::number(d.PrnFontSize));
    put(QStringLiteral("Margin"), NumText(d.PrnMargin));
    put(QStringLiteral("Orientation"), QString::number(d.PrnOrient));
    put(QStringLiteral("AutoCov"), d.AutoCover ? QStringLiteral("True") : QStringLiteral("False"));
    put(QStringLiteral("ARXPS"), d.AngleDep ? QStringLiteral("True") : QStringLiteral("False"));
    return SettingsStore::SetAll(Defaults, values);
}

void WriteFirstStartDefaults()
{
    // An existing section is left alone, even if it holds only one key, so the user's own choices
    // are not overwritten at a later start.
    if (SettingsStore::HasSection(Defaults)) return;
    // Keys not listed here stay absent, and LoadDefaults then uses its fallbacks for them.
    SettingsStore::SetAll(Defaults, {{Key("Library", LibOption::Lookup), QStringLiteral("1")},
                                     // Scofield, the one set the shipped library fills.
                                     {Key("Index", Set::CrossSection), QString::number(CsScofield)},
                                     // Gries for the structure models (the high byte); the homogeneous
                                     // method stays None.
                                     {Key("Index", Set::IMFP), QString::number(ImfpGries * 256 + ImfpNone)}});
}

// The defaults come first because later steps build on them: SetUnits needs the unit indexes, and
// the excitation energy needs the source and its own entered energy.
void InitData(DefaultsFrom from)
{
    DataSet &d = DS();
    UpperWindows().closeWindowsForNewData();

    LoadDefaults(from);
    // These four replace what LoadDefaults has just read, so a stored axis or label name has no
    // effect on a new data set.
    d.ChartAxis = 1;
    d.LabelVis(1) = 2;
    d.LabelName(7) = QStringLiteral("TextLabel");
    d.LabelName(8) = QStringLiteral("NumLabel");
    SetUnits();

    // Clears the arrays up to their limits and not only up to the current counts; otherwise old
    // values would reappear when a count grows again. Here -1 marks a number not yet given.
    for (int x = 1; x <= MaxExp; ++x) {
        for (int e = 1; e <= MaxElem; ++e) {
            d.Intensity(x, e) = -1;
            d.ExpIMFP(x, e) = -1; // column 21 is a print buffer and keeps its contents
        }
        for (int m = 1; m <= MaxLabels; ++m)
            d.ExpLabel(x, m).clear();
        for (int j = 1; j <= MaxLayers; ++j)
            d.ThickRes(x, j) = -1;
        d.ContamF(x) = -1;
        d.ExpAtW(x) = -1;
        d.ExpDens(x) = -1;
        d.CoverRes(x) = -1;
        d.ExpClass(x) = 0;
        d.ExpOmit(x) = false;
    }
    for (int e = 1; e <= MaxElem; ++e) {
        d.ElemZ(e) = 0;
        d.ElemSym(e).clear();
        d.LineName(e).clear();
        d.ChemState(e).clear();
        d.BE(e) = 0;
        d.CrossSec(e) = 0;
        d.Asym(e) = -2;
        d.AtWeight(e) = 0;
        d.ElemDens(e) = 0;
        d.OxNum(e) = 0;
        d.Valence(e) = 0;
        d.ValElec(e) = 0;
        d.IsOxygen(e) = false;
        d.OmitElem(e) = false;
        d.ChartShow(e) = true;
        d.FitOmit(e) = 0;
    }
    d.NumElem = d.NumExper = d.NumLabelCols = 0;
    d.OmitManual = false;
    d.CarbonIdx = 0;
    d.MergeStates = false;
    d.NumElemCalc = 0;
    d.PrevNumCompd = -1;
    d.Notes.clear();
    d.NotesLen = 0;
    d.SelExp = 1;
    d.BaseElem = 1;
    d.ModelRadius = 0;
    d.TubeInnerR = 0;
    d.NumLayers = 0;

    // Layer 0 is cleared with the others, and its composition includes column 0, while the IMFPs
    // start at column 1.
    for (int j = 0; j <= MaxLayers; ++j) {
        d.LayerName(j).clear();
        d.LayerMolW(j) = 0;
        d.LayerDens(j) = 0;
        d.LayerBandgap(j) = -1;
        d.LayerClass(j) = 0;
        d.LayerValElec(j) = 0;
        d.LayerLink(j) = 0;
        d.LayerType(j) = 0;
        for (int k = 0; k <= MaxElem; ++k)
            d.LayerComp(j, k) = 0;
        for (int k = 1; k <= MaxElem; ++k)
            d.LayerIMFP(j, k) = 0;
    }
    d.PolyFactor.fill(0);
    d.MLRepeat = 1;
    d.ModelDefined = false;
    // A new data set keeps nothing of the previous model's variant or weights; a model load refills them.
    d.IslandMode = 0;
    d.GeomWeight.fill(0);

    d.Titles(1).clear();
    // Must follow LoadDefaults, which sets both the source and the energy used for source 2.
    d.ExcEnergy = ExcitationEnergy(d.Settings(Set::Source));

    UpperWindows().endPrintJob();

    d.NeedCalc = true;
    d.DepthColOn = d.Modified = d.FitReady = d.FitCover = false;
    d.DataFileName.clear();
    d.ExLayout = 0;
    d.LoadedFromExchange = d.IsTemplate = false;
    UpperWindows().clearUndo();
    d.NoValidate = d.ModelIMFPSaved = d.TransWarned = false;
    UpperWindows().resetWindowState();
    d.ElemErrors = d.TransErrors = d.IMFPErrors = false;
    d.NumMultiLine = 0;
    d.MultiLineMode = false;
    d.NumExpRows = 0;
    d.ResScale = 1.0f;
    d.ResType = 0;
    d.ExampleOpen = false;
    // Called after the last field is set, so that it meets the new data set complete.
    DataReplaced();

    Svc().refreshStatus();
}

// Turns zero compositions into -1 where the line has to cross the layer. A negative last means up
// to NumElem; first and last limit the work to some lines.
void MarkCrossedLayers(int first, int last)
{
    DataSet &d = DS();
    const bool tube = d.Settings(Set::Model) == ModNanotube;
    for (int e = first; e <= (last < 0 ? d.NumElem : last); ++e) {
        // Walks from the highest layer down to 1. With three layers and the line only in layer 2,
        // layer 3 stays 0 and layer 1 becomes -1. If layer 0 holds the line, present is true from
        // the start and each zero layer becomes -1.
        bool present = d.LayerComp(0, e) != 0;
        for (int j = d.NumLayers; j >= 1; --j) {
            float &v = d.LayerComp(j, e);
            if (v != 0) present = true;
            if (v == 0 && present) v = -1;
            // With repeated layers or a tube, a zero is marked wherever the line occurs; for a
            // tube this includes layer 0 below.
            if (v == 0 && d.MLRepeat > 1) v = -1;
            if (v == 0 && tube) v = -1;
        }
        if (d.LayerComp(0, e) == 0 && tube) d.LayerComp(0, e) = -1;
    }
}

// True when layer j has a blank name although a later one is named. With names blank, Ox, blank,
// layer 1 gives true and layer 3 false. An index outside 1 to NumLayers gives false.
bool UnnamedLayer(int j)
{
    const DataSet &d = DS();
    if (j < 1 || j > d.NumLayers || j > MaxLayers || !d.LayerName(j).trimmed().isEmpty()) return false;
    // Searches up to MaxLayers and not only NumLayers, so a name beyond the current layer count
    // also makes the gap count.
    for (int k = j + 1; k <= MaxLayers; ++k)
        if (!d.LayerName(k).trimmed().isEmpty()) return true;
    return false;
}
