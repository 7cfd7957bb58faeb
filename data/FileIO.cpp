#include "data/FileIO.h"
#include "data/BinFile.h"
#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "data/Lists.h"
#include "data/Notices.h"
#include "data/Reader.h"
#include "data/SystemProc.h"
#include "platform/core/Services.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <functional>

// The file-error number of a failed open (53 not found, 70 permission denied, ... as ErrorDescription names them).
int32_t OpenErrorNo(const QString &path, const QFile &f)
{
    const QFileInfo fi(path);
    if (!QFileInfo(fi.absolutePath()).isDir()) return ErrPathNotFound;
    if (f.error() == QFileDevice::PermissionsError) return ErrPermission;
    return ErrPathAccess;
}

namespace {
struct BlockHeader {
    int16_t id = 0, type = 0, n1 = 0, n2 = 0, size = 0;
};

void SetFlag(int16_t &flags, int bit)
{
    flags = SetBit(flags, bit);
}

// When count > max: count = max and bit 0.
int ClampCount(int count, int max, int16_t &flags)
{
    if (count > max) {
        SetFlag(flags, RdMoreValues);
        return max;
    }
    return count;
}

enum class HeaderKind { Short, End, NoMarker, Block };

// Short: fewer bytes than a whole header remain; NoMarker: the position is kept for the scan.
HeaderKind GetBlockHeader(ByteReader &r, BlockHeader &h)
{
    h = BlockHeader{};
    if (r.remaining() < 6) return HeaderKind::Short;
    if (r.startsWith(kEndMark, 6)) {
        r.skip(6);
        return HeaderKind::End;
    }
    if (!r.startsWith(kBlockMark, 6)) return HeaderKind::NoMarker;
    if (r.remaining() < 16) return HeaderKind::Short;
    r.skip(6);
    h.id = r.i16();
    h.type = r.i16();
    h.n1 = r.i16();
    h.n2 = r.i16();
    h.size = r.i16();
    return HeaderKind::Block;
}

// Negative counts are never consistent: they would make a reader go backwards.
bool BlockHeaderOK(int type, int n1, int n2, int size)
{
    if (n1 < 0 || n2 < 0 || size < 0) return false;
    const int64_t cells = int64_t(n1) * n2; // up to 2^30: would overflow int once multiplied by a width
    switch (type) {
    case BtInt:
        return size == cells * 2;
    case BtSng:
        return size == cells * 4;
    case BtStr:
        return n1 == size && n2 == 1 && size > 0;
    case BtIntSng:
        return size == int64_t(n1) * 2 + int64_t(n2) * 4;
    default:
        return type >= 1 && type <= 15 && size == cells * type;
    }
}

// Scans forwards for the next block or end marker. Found: positioned there, bit 3. Otherwise bit 4.
bool FindNextMarker(ByteReader &r, int16_t &flags)
{
    const char *base = r.data();
    int64_t p = r.pos();
    while (r.size() - p >= 6) {
        const void *k = std::memchr(base + p, 'k', size_t(r.size() - p - 5));
        if (!k) break;
        p = static_cast<const char *>(k) - base;
        if (std::memcmp(base + p, kBlockMark, 6) == 0 || std::memcmp(base + p, kEndMark, 6) == 0) {
            r.seek(p);
            SetFlag(flags, RdUnrecognized);
            return true;
        }
        ++p;
    }
    SetFlag(flags, RdShortFile);
    return false;
}

// The type each known block must carry and the reader limits of its counts.
struct BlockDef {
    int16_t id, type;
    int lim1, lim2;
};
constexpr BlockDef kBlocks[] = {
    {BlkSettings, BtInt, 15, 1},    {BlkSingles, BtSng, 7, 1},    {BlkTitle, BtStr, 0, 0},
    {BlkTransPath, BtStr, 0, 0},    {BlkLibOpt, BtInt, 4, 1},     {BlkLabelVis, BtInt, 8, 1},
    {BlkUnitIdx, BtInt, 3, 1},      {BlkLabelNames, 15, 2, 1},    {BlkCounts, BtIntSng, 4, 0},
    {BlkElemZ, BtInt, 20, 1},       {BlkElemSym, 2, 20, 1},       {BlkLineName, 3, 20, 1},
    {BlkChemState, 10, 20, 1},      {BlkBE, BtSng, 20, 1},        {BlkCrossSec, BtSng, 20, 1},
    {BlkAsym, BtSng, 20, 1},        {BlkAtWeight, BtSng, 20, 1},  {BlkElemDens, BtSng, 20, 1},
    {BlkValence, BtInt, 20, 1},     {BlkOxNum, BtInt, 20, 1},     {BlkContamF, BtSng, 40, 1},
    {BlkExpAtW, BtSng, 40, 1},      {BlkExpDens, BtSng, 40, 1},   {BlkExpClass, BtInt, 40, 1},
    {BlkExpIMFP, BtSng, 40, 20},    {BlkExpLabel, 15, 40, 7},     {BlkIntensity, BtSng, 40, 20},
    {BlkModelHead, BtIntSng, 4, 2}, {BlkLayerName, 12, 6, 1},     {BlkLayerDens, BtSng, 6, 1},
    {BlkLayerBandgap, BtSng, 6, 1}, {BlkLayerClass, BtInt, 6, 1}, {BlkLayerValElec, BtInt, 6, 1},
    {BlkLayerMolW, BtSng, 6, 1},    {BlkLayerType, BtInt, 6, 1},  {BlkLayerLink, BtInt, 6, 1},
    {BlkLayerComp, BtSng, 6, 21},   {BlkLayerIMFP, BtSng, 6, 20}, {BlkFitOmit, BtInt, 20, 1},
    {BlkThickRes, BtSng, 40, 5},    {BlkCoverRes, BtSng, 40, 1},  {BlkPolyFactor, BtSng, 9, 1},
    {BlkNotes, BtStr, 0, 0},
};

const BlockDef *FindBlock(int16_t id)
{
    for (const BlockDef &b : kBlocks)
        if (b.id == id) return &b;
    return nullptr;
}

int ElemBytes(int16_t type)
{
    return type == BtInt ? 2 : type == BtSng ? 4 : type;
}

// Reads the clamped N1 x N2 values in the written order; the columns beyond the limit are stepped over in
// every row so that a clamped second count never shifts the rows. Rows beyond the limit stay unread.
void ReadGrid(ByteReader &r, const BlockHeader &h, const BlockDef &b, int16_t &flags,
              const std::function<void(int, int)> &store)
{
    const int n1 = ClampCount(h.n1, b.lim1, flags);
    const int n2 = ClampCount(h.n2, b.lim2, flags);
    const int64_t rowSkip = int64_t(h.n2 - n2) * ElemBytes(h.type);
    for (int i = 0; i < n1; ++i) {
        for (int j = 0; j < n2; ++j)
            store(i, j);
        r.skip(rowSkip);
    }
    if (b.id == BlkSettings || b.id == BlkSingles || b.id == BlkLibOpt || b.id == BlkLabelVis || b.id == BlkUnitIdx)
        if (n1 < b.lim1) SetFlag(flags, RdFewerValues);
}

int16_t CountFromFile(int16_t v, int max, int16_t &flags)
{
    if (v < 0) {
        SetFlag(flags, RdUnrecognized); // no writer stores a negative count
        return 0;
    }
    return int16_t(ClampCount(v, max, flags));
}

void ReadCounts(ByteReader &r, const BlockHeader &h, const BlockDef &b, int16_t &flags)
{
    DataSet &d = DS();
    const int ni = ClampCount(h.n1, b.lim1, flags);
    ClampCount(h.n2, b.lim2, flags);
    int16_t v[4] = {d.NumElem, d.NumExper, d.NumExpRows, d.ChartAxis};
    for (int i = 0; i < ni; ++i)
        v[i] = r.i16();
    d.NumElem = CountFromFile(v[0], MaxElem, flags);
    d.NumExper = CountFromFile(v[1], MaxExp, flags);
    d.NumExpRows = CountFromFile(v[2], MaxExp, flags);
    d.ChartAxis = v[3];
}

void ReadModelHead(ByteReader &r, const BlockHeader &h, const BlockDef &b, int16_t &flags)
{
    DataSet &d = DS();
    const int ni = ClampCount(h.n1, b.lim1, flags);
    const int nf = ClampCount(h.n2, b.lim2, flags);
    int16_t v[4] = {d.NumLayers, d.MLRepeat, int16_t(d.AutoCover ? -1 : 0), int16_t(d.AngleDep ? -1 : 0)};
    for (int i = 0; i < ni; ++i)
        v[i] = r.i16();
    r.skip(int64_t(h.n1 - ni) * 2);
    if (nf > 0) d.ModelRadius = r.f32();
    if (nf > 1) d.TubeInnerR = r.f32();
    d.NumLayers = CountFromFile(v[0], MaxLayers, flags);
    d.MLRepeat = v[1];
    d.AutoCover = v[2] != 0;
    d.AngleDep = v[3] != 0;
}

void ReadKnownBlock(ByteReader &r, const BlockHeader &h, const BlockDef &b, int16_t version, int16_t &flags,
                    Notices &notices)
{
    DataSet &d = DS();
    auto ints = [&](auto &table, int base) {
        ReadGrid(r, h, b, flags, [&](int i, int) { table(i + base) = r.i16(); });
    };
    auto sngs = [&](auto &table, int base) {
        ReadGrid(r, h, b, flags, [&](int i, int) { table(i + base) = r.f32(); });
    };
    auto texts = [&](auto &table, int base) {
        ReadGrid(r, h, b, flags, [&](int i, int) { table(i + base) = r.text(h.type); });
    };
    switch (h.id) {
    case BlkSettings:
        ints(d.Settings, 1);
        notices.append(CheckIndexMax());
        if (version == 300 && d.Settings(Set::CrossSection) == CsNone) d.Settings(Set::CrossSection) = d.CSExplicit;
        break;
    case BlkSingles:
        sngs(d.SetSingles, 1);
        break;
    case BlkTitle:
    case BlkTransPath:
        d.Titles(h.id - 119) = r.text(h.size);
        if (h.id == BlkTitle) d.Titles(1).truncate(80); // the title's width
        break;
    case BlkLibOpt:
        ints(d.LibOpt, 1);
        break;
    case BlkLabelVis:
        ints(d.LabelVis, 1);
        break;
    case BlkUnitIdx:
        ints(d.UnitIdx, 1);
        break;
    case BlkLabelNames:
        texts(d.LabelName, 7);
        break;
    case BlkCounts:
        ReadCounts(r, h, b, flags);
        break;
    case BlkElemZ:
        ints(d.ElemZ, 1);
        break;
    case BlkElemSym:
        texts(d.ElemSym, 1);
        break;
    case BlkLineName:
        texts(d.LineName, 1);
        break;
    case BlkChemState:
        texts(d.ChemState, 1);
        break;
    case BlkBE:
        sngs(d.BE, 1);
        break;
    case BlkCrossSec:
        sngs(d.CrossSec, 1);
        break;
    case BlkAsym:
        sngs(d.Asym, 1);
        break;
    case BlkAtWeight:
        sngs(d.AtWeight, 1);
        break;
    case BlkElemDens:
        sngs(d.ElemDens, 1);
        break;
    case BlkValence:
        ints(d.Valence, 1);
        break;
    case BlkOxNum:
        ints(d.OxNum, 1);
        break;
    case BlkContamF:
        sngs(d.ContamF, 1);
        break;
    case BlkExpAtW:
        sngs(d.ExpAtW, 1);
        break;
    case BlkExpDens:
        sngs(d.ExpDens, 1);
        break;
    case BlkExpClass:
        ints(d.ExpClass, 1);
        break;
    case BlkExpIMFP:
        ReadGrid(r, h, b, flags, [&](int i, int j) { d.ExpIMFP(i + 1, j + 1) = r.f32(); });
        break;
    case BlkExpLabel:
        ReadGrid(r, h, b, flags, [&](int i, int j) { d.ExpLabel(i + 1, j + 2) = r.text(15); });
        break;
    case BlkIntensity:
        ReadGrid(r, h, b, flags, [&](int i, int j) { d.Intensity(i + 1, j + 1) = r.f32(); });
        break;
    case BlkModelHead:
        ReadModelHead(r, h, b, flags);
        break;
    case BlkLayerName:
        texts(d.LayerName, 0);
        break;
    case BlkLayerDens:
        sngs(d.LayerDens, 0);
        break;
    case BlkLayerBandgap:
        sngs(d.LayerBandgap, 0);
        break;
    case BlkLayerClass:
        ints(d.LayerClass, 0);
        break;
    case BlkLayerValElec:
        ints(d.LayerValElec, 0);
        break;
    case BlkLayerMolW:
        sngs(d.LayerMolW, 0);
        break;
    case BlkLayerType:
        ints(d.LayerType, 0);
        break;
    case BlkLayerLink:
        ints(d.LayerLink, 0);
        break;
    case BlkLayerComp:
        ReadGrid(r, h, b, flags, [&](int j, int k) { d.LayerComp(j, k) = r.f32(); });
        break;
    case BlkLayerIMFP:
        ReadGrid(r, h, b, flags, [&](int j, int k) { d.LayerIMFP(j, k + 1) = r.f32(); });
        break;
    case BlkFitOmit:
        ints(d.FitOmit, 1);
        break;
    case BlkPolyFactor:
        sngs(d.PolyFactor, 1);
        break;
    case BlkThickRes:
        ReadGrid(r, h, b, flags, [&](int x, int j) { d.ThickRes(x + 1, j + 1) = r.f32(); });
        d.NumElemCalc = d.NumElem;
        break;
    case BlkCoverRes:
        sngs(d.CoverRes, 1);
        break;
    case BlkNotes:
        d.Notes = r.text(h.size);
        d.NotesLen = h.size;
        break;
    default:
        break;
    }
}

void ReadBlocks(ByteReader &r, int16_t version, int16_t &flags, Notices &notices)
{
    flags = 0;
    BlockHeader h;
    for (;;) {
        const HeaderKind kind = GetBlockHeader(r, h);
        if (kind == HeaderKind::Short) {
            SetFlag(flags, RdShortFile);
            return;
        }
        if (kind == HeaderKind::End) return;
        if (kind == HeaderKind::NoMarker) {
            if (!FindNextMarker(r, flags)) return;
            continue;
        }
        const BlockDef *def = FindBlock(h.id);
        // A damaged header is never followed: its counts could point anywhere, backwards included.
        if (!BlockHeaderOK(h.type, h.n1, h.n2, h.size) || (def && def->type != h.type)) {
            SetFlag(flags, RdBadHeader);
            if (!FindNextMarker(r, flags)) return;
            continue;
        }
        if (h.size > r.remaining()) {
            SetFlag(flags, RdShortFile);
            return;
        }
        if (h.id == 1) {
            r.skip(h.size);
        } else if (!def) {
            r.skip(h.size);
            SetFlag(flags, RdUnknownBlock);
        } else {
            ReadKnownBlock(r, h, *def, version, flags, notices);
        }
    }
}

bool IsLegacyVersion(int16_t v)
{
    static constexpr int16_t kOld[] = {102, 110, 111, 112, 120, 121, 123, 124, 130,
                                       140, 141, 142, 143, 200, 210, 220, 230, 231};
    return std::find(std::begin(kOld), std::end(kOld), v) != std::end(kOld);
}

void AddReadErrors(int16_t flags, Notices &notices)
{
    if (flags == 0) return;
    static const char *const kLines[] = {"- Number of parameters larger than expected.    ",
                                         "- Number of parameters fewer than expected.    ",
                                         "- Unidentified data block found.    ",
                                         "- Unrecognized data found.    ",
                                         "- File shorter than expected.    ",
                                         "- Erroneous block header found.    "};
    QString text = QStringLiteral("Data file error(s):") + CrLf + CrLf;
    for (int bit = 0; bit <= 5; ++bit)
        if (TestBit(flags, bit)) text += QLatin1String(kLines[bit]) + CrLf;
    if (flags <= 7) {
        notices.add(text, MsgIcon::Exclamation);
        return;
    }
    text += (flags == 8 || flags == 16 || flags == 32) ? QStringLiteral("  ") : CrLf;
    text += QStringLiteral("Data may be corrupted.");
    notices.add(text, MsgIcon::Critical);
}

void NormaliseIndices();

// Keeps the tables usable whatever a file held: counts within their tables, the experiment rows covering
// the intensities, a chart axis that names a label set and a repetition count the model arrays allow.
void NormaliseCounts()
{
    DataSet &d = DS();
    d.NumElem = std::clamp<int16_t>(d.NumElem, 0, MaxElem);
    d.NumExper = std::clamp<int16_t>(d.NumExper, 0, MaxExp);
    d.NumExpRows = std::clamp<int16_t>(d.NumExpRows, d.NumExper, MaxExp);
    d.NumLayers = std::clamp<int16_t>(d.NumLayers, 0, MaxLayers);
    d.NumElemCalc = std::clamp<int16_t>(d.NumElemCalc, 0, MaxElem);
    if (d.ChartAxis < 1 || d.ChartAxis > MaxLabels) d.ChartAxis = 1;
    d.MLRepeat = std::clamp<int16_t>(d.MLRepeat, 1, 5);
    NormaliseIndices();
}

// Codes that pick an item of an option list, and switches, lie in their range whatever the file held, in every
// build (an unknown one becomes "not set"); the method codes are checked by CheckIndexMax, the counts above.
void NormaliseIndices()
{
    DataSet &d = DS();
    auto inRange = [](int16_t &v, int lo, int hi) {
        if (v < lo || v > hi) v = 0;
    };
    const int units[] = {1301, 1302, 1303};
    for (int u = 1; u <= 3; ++u)
        inRange(d.UnitIdx(u), 0, ListItemCount(ResStr(units[u - 1])) - 1);
    const int classes = ListItemCount(ResStr(ResMaterialClasses));
    for (int x = 1; x <= MaxExp; ++x)
        inRange(d.ExpClass(x), 0, classes);
    for (int j = 0; j <= MaxLayers; ++j)
        inRange(d.LayerClass(j), 0, classes);
    // The library options; the fourth slot is the example layout word, whose bits are decoded on opening.
    inRange(d.LibOpt(LibOption::Lookup), 0, 1);
    inRange(d.LibOpt(LibOption::Splitting), 0, ListItemCount(ResStr(ResSplitting)) - 1);
    inRange(d.LibOpt(LibOption::Scaling), 0, ListItemCount(ResStr(ResScaling)) - 1);
    // Label sets: 0 hidden, 1 shown, 2 always shown (the row numbers).
    for (int m = 1; m <= MaxLabels; ++m)
        inRange(d.LabelVis(m), 0, 2);
}

// The common steps after a data or template file, also when nothing was read.
void AfterBinaryRead(Notices &notices)
{
    DataSet &d = DS();
    d.IslandMode = (d.Settings(Set::Model) != ModHomogen && d.Settings(Set::Model) != ModOxide)
                       ? d.Settings(Set::Islands)
                       : int16_t(0);
    SetUnits();
    notices.append(LoadModelCoef());
    DataReplaced();
    if (d.Settings(Set::Model) != ModHomogen)
        for (int e = 1; e <= d.NumElem; ++e)
            if (d.FitOmit(e) != 1) d.FitOmit(e) = 0;
}

QByteArray ReadWholeFile(const QString &path)
{
    const QFileInfo fi(path);
    // A FIFO or device could block the program or never end: only regular files are data files.
    if (!fi.exists() || !fi.isFile()) throw FileRunError{ErrFileNotFound};
    if (fi.size() > MaxInputFileBytes) throw FileRunError{ErrTooLarge};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw FileRunError{OpenErrorNo(path, f)};
    // Read no further than the cap, also when the file grows while it is read.
    QByteArray bytes;
    bool error = false;
    if (!ReadFileCapped(f, MaxInputFileBytes, bytes, error)) throw FileRunError{error ? ErrDeviceIO : ErrTooLarge};
    return bytes;
}

// Whether a file that does not begin with a data-file magic was meant as a data or template file: named so,
// and no exchange file either (which a user may well have named .kvd).
bool DamagedDataFile(const QString &path, const QByteArray &bytes)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("kvd") && suffix != QLatin1String("kvt")) return false;
    return !bytes.contains("XPSRDE");
}

QString DamagedDataFileText(const QString &path, const QByteArray &bytes)
{
    return QStringLiteral("The data file") + CrLf + QFileInfo(path).fileName() + CrLf + QStringLiteral("is damaged: ") +
           (bytes.isEmpty() ? QStringLiteral("it is empty.    ")
                            : QStringLiteral("it does not begin like an XPS Kavrel data file.    ")) +
           CrLf + CrLf + QStringLiteral("Nothing was read.");
}

// A number that is no number (NaN) or infinite cannot come from the program: it is read as the field's
// empty marker, and the file counts as holding unrecognised data.
void ScrubNonFinite(int16_t &flags)
{
    DataSet &d = DS();
    bool found = false;
    auto fix = [&found](float &v, float empty) {
        if (!std::isfinite(v)) {
            v = empty;
            found = true;
        }
    };
    for (int e = 1; e <= MaxElem; ++e) {
        fix(d.BE(e), -1);
        fix(d.CrossSec(e), -1);
        fix(d.Asym(e), -2);
        fix(d.AtWeight(e), -1);
        fix(d.ElemDens(e), -1);
    }
    for (int x = 1; x <= MaxExp; ++x) {
        for (int e = 1; e <= MaxElem; ++e) {
            fix(d.Intensity(x, e), -1);
            fix(d.ExpIMFP(x, e), -1);
        }
        fix(d.ExpAtW(x), -1);
        fix(d.ExpDens(x), -1);
        fix(d.ContamF(x), -1);
        fix(d.CoverRes(x), -1);
        for (int j = 1; j <= MaxLayers; ++j)
            fix(d.ThickRes(x, j), -1);
    }
    for (int k = 1; k <= 7; ++k)
        fix(d.SetSingles(k), 0);
    for (int j = 0; j <= MaxLayers; ++j) {
        fix(d.LayerMolW(j), 0);
        fix(d.LayerDens(j), 0);
        fix(d.LayerBandgap(j), -1);
        for (int k = 0; k <= MaxElem; ++k) {
            fix(d.LayerComp(j, k), 0);
            fix(d.LayerIMFP(j, k), 0);
        }
    }
    for (int k = 1; k <= 9; ++k)
        fix(d.PolyFactor(k), 0);
    fix(d.ModelRadius, 0);
    fix(d.TubeInnerR, 0);
    if (found) SetFlag(flags, RdUnrecognized);
}

void ReadBinaryFile(const QByteArray &bytes, LoadRun &run)
{
    DataSet &d = DS();
    d.IsTemplate = bytes.startsWith("KVLT");
    ByteReader r(bytes.constData(), bytes.size());
    r.skip(4);
    r.i16(); // program version of the writer: not used
    const int16_t version = r.i16();
    if (version == 300 || version == DataFileVersion) {
        ReadBlocks(r, version, run.readErrors, run.notices);
    } else if (IsLegacyVersion(version)) {
        ReadLegacy(r, version, run.readErrors);
        if (d.NumExpRows == 0) d.NumExpRows = d.NumExper;
        // the codes of older files, after their conversions, as the block reader checks them
        run.notices.append(CheckIndexMax());
    } else {
        run.notices.add(QStringLiteral("Incompatible data file version.    "), MsgIcon::Critical);
        run.ok = false;
    }
    ScrubNonFinite(run.readErrors);
    NormaliseCounts();
    AddReadErrors(run.readErrors, run.notices);
    AfterBinaryRead(run.notices);
    // A damaged file must not be overwritten by a later Save.
    if (!run.ok || run.readErrors > 7) run.fileName.clear();
}

void ReadExchangeFile(LoadRun &run)
{
    DataSet &d = DS();
    const ExchangeRead read = ReadExchange(run.fileName);
    run.notices.append(read.library);
    d.Settings(Set::Model) = ModHomogen;
    d.IslandMode = 0; // InitData keeps it; a homogeneous model has no islands
    if (!read.fault.isEmpty()) {
        run.notices.add(read.fault, MsgIcon::Critical);
        run.ok = false;
        run.fileName.clear();
        return;
    }
    if (!read.errors.isEmpty()) {
        const QString text = QStringLiteral("Error in XPS Reduced Data Exchange file:    ") + CrLf +
                             QFileInfo(run.fileName).fileName() + QStringLiteral(".  ") + CrLf + CrLf + read.errors +
                             CrLf + QStringLiteral("Loaded data may be incorrect.   ");
        run.notices.add({text, MsgIcon::Critical, false, true});
    } else {
        d.Modified = true;
    }
    d.LoadedFromExchange = true;
    run.fileName.clear();
}
} // namespace

LoadRun LoadDataFile(const QString &fileName)
{
    DataSet &d = DS();
    LoadRun run;
    run.fileName = fileName;
    bool binary = false;
    try {
        const QByteArray bytes = ReadWholeFile(fileName);
        binary = bytes.startsWith("KVLD") || bytes.startsWith("KVLT");
        if (binary) {
            ReadBinaryFile(bytes, run);
        } else if (DamagedDataFile(fileName, bytes)) {
            run.notices.add(DamagedDataFileText(fileName, bytes), MsgIcon::Critical);
            run.ok = false;
            run.fileName.clear();
        } else {
            ReadExchangeFile(run);
        }
    } catch (const FileRunError &err) {
        run.ok = false;
        NormaliseCounts();
        if (binary)
            d.IslandMode = (d.Settings(Set::Model) != ModHomogen && d.Settings(Set::Model) != ModOxide)
                               ? d.Settings(Set::Islands)
                               : int16_t(0);
        if (!binary) d.Settings(Set::Model) = ModHomogen;
        SetUnits();
        run.fileName.clear();
        run.notices.add(FileErrorNotice(err.no, CtxDataFile));
    }
    d.ExcEnergy = ExcitationEnergy(d.Settings(Set::Source));
    return run;
}
