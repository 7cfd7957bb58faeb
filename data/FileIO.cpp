#include "data/FileIO.h"
#include "data/BinFile.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "data/Reader.h"
#include "data/SystemProc.h"
#include "platform/core/Services.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>

int16_t FileReadErrors = 0;

FileIOHooks &FileHooks()
{
    static FileIOHooks hooks;
    return hooks;
}

namespace {
const char kBlockMark[6] = {'k', 'v', 'd', 'B', 0, 0};
const char kEndMark[6] = {'k', 'v', 'd', 'E', 0, 0};
const QString kCrLf = QStringLiteral("\r\n");

// Block element types of the header field Type (1 to 15 are texts of that width).
enum BlockType : int16_t { BtInt = -1, BtSng = -2, BtStr = -3, BtIntSng = -4 };

// The structure-model half of the packed IMFP codes; a code of 8 or more reads as 0.
int16_t StructImfpMethod()
{
    const int m = (DS().Settings(4) >> 8) & 0xFF;
    return int16_t(m > 7 ? 0 : m);
}
int16_t HomogenImfpMethod()
{
    const int m = DS().Settings(4) & 0xFF;
    return int16_t(m > 7 ? 0 : m);
}

// ---------------------------------------------------------------- writing

void PutBlockHeader(ByteWriter &w, int16_t id, int16_t type, int n1, int n2, int size)
{
    w.raw(kBlockMark, 6);
    w.i16(id);
    w.i16(type);
    w.i16(int16_t(n1));
    w.i16(int16_t(n2));
    w.i16(int16_t(size));
}

// Lo2 = Hi2 = -1 marks a one-dimensional range (N2 = 1); get(i, j) gives the value, j unused then.
template <typename Get> void PutIntBlock(ByteWriter &w, int16_t id, int lo1, int hi1, int lo2, int hi2, Get get)
{
    const bool oneDim = lo2 == -1 && hi2 == -1;
    const int n1 = std::max(0, hi1 - lo1 + 1);
    const int n2 = oneDim ? 1 : std::max(0, hi2 - lo2 + 1);
    PutBlockHeader(w, id, BtInt, n1, n2, n1 * n2 * 2);
    for (int i = lo1; i <= hi1; ++i)
        for (int j = oneDim ? -1 : lo2; j <= (oneDim ? -1 : hi2); ++j)
            w.i16(int16_t(get(i, j)));
}

template <typename Get> void PutSngBlock(ByteWriter &w, int16_t id, int lo1, int hi1, int lo2, int hi2, Get get)
{
    const bool oneDim = lo2 == -1 && hi2 == -1;
    const int n1 = std::max(0, hi1 - lo1 + 1);
    const int n2 = oneDim ? 1 : std::max(0, hi2 - lo2 + 1);
    PutBlockHeader(w, id, BtSng, n1, n2, n1 * n2 * 4);
    for (int i = lo1; i <= hi1; ++i)
        for (int j = oneDim ? -1 : lo2; j <= (oneDim ? -1 : hi2); ++j)
            w.f32(get(i, j));
}

// N1 x 1 texts of one width.
template <typename Get> void PutTextBlock(ByteWriter &w, int16_t id, int width, int lo, int hi, Get get)
{
    const int n = std::max(0, hi - lo + 1);
    PutBlockHeader(w, id, int16_t(width), n, 1, n * width);
    for (int i = lo; i <= hi; ++i)
        w.text(get(i), width);
}

// Nothing for an empty text. The size field is 16-bit: the notes window never hands over more than 32767
// characters, so the cut only keeps a file valid that could not be read otherwise.
void PutStrBlock(ByteWriter &w, int16_t id, const QString &text)
{
    if (text.isEmpty()) return;
    QByteArray b = ToWin1252(text);
    if (b.size() > 32767) b.truncate(32767);
    PutBlockHeader(w, id, BtStr, int(b.size()), 1, int(b.size()));
    w.raw(b.constData(), int(b.size()));
}

// True when some element of the range differs from def; an empty range gives false.
template <typename Get, typename T> bool AnyDiff(Get get, T def, int lo1, int hi1, int lo2 = -1, int hi2 = -1)
{
    const bool oneDim = lo2 == -1 && hi2 == -1;
    for (int i = lo1; i <= hi1; ++i)
        for (int j = oneDim ? -1 : lo2; j <= (oneDim ? -1 : hi2); ++j)
            if (get(i, j) != def) return true;
    return false;
}

// The highest experiment row that a template keeps: IMFP or material data (by the homogeneous IMFP method)
// and contamination factors; labels and intensities are not part of a template.
int16_t TemplateExpRows()
{
    const DataSet &d = DS();
    int rows = 0;
    const int m = HomogenImfpMethod();
    for (int x = 1; x <= MaxExp; ++x) {
        bool used = d.ContamF(x) != -1.0f;
        if (m == 3 || m == 4 || m == 6) {
            used = used || d.ExpClass(x) != 0 || d.ExpAtW(x) != -1.0f || d.ExpDens(x) != -1.0f;
        } else {
            for (int e = 1; e <= d.NumElem && !used; ++e)
                used = d.ExpIMFP(x, e) != -1.0f;
        }
        if (used) rows = x;
    }
    return int16_t(rows);
}

void PutElementBlocks(ByteWriter &w, int ne)
{
    DataSet &d = DS();
    if (ne <= 0) return;
    PutIntBlock(w, 300, 1, ne, -1, -1, [&](int i, int) { return d.ElemZ(i); });
    PutTextBlock(w, 310, 2, 1, ne, [&](int i) { return d.ElemSym(i).str(); });
    PutTextBlock(w, 320, 3, 1, ne, [&](int i) { return d.LineName(i).str(); });
    if (AnyDiff([&](int i, int) { return d.ChemState(i).isBlank(); }, true, 1, ne))
        PutTextBlock(w, 330, 10, 1, ne, [&](int i) { return d.ChemState(i).str(); });
    PutSngBlock(w, 340, 1, ne, -1, -1, [&](int i, int) { return d.BE(i); });
    PutSngBlock(w, 350, 1, ne, -1, -1, [&](int i, int) { return d.CrossSec(i); });
    PutSngBlock(w, 360, 1, ne, -1, -1, [&](int i, int) { return d.Asym(i); });
    PutSngBlock(w, 370, 1, ne, -1, -1, [&](int i, int) { return d.AtWeight(i); });
    PutSngBlock(w, 380, 1, ne, -1, -1, [&](int i, int) { return d.ElemDens(i); });
    PutIntBlock(w, 390, 1, ne, -1, -1, [&](int i, int) { return d.Valence(i); });
    PutIntBlock(w, 400, 1, ne, -1, -1, [&](int i, int) { return d.OxNum(i); });
}

void PutExperimentBlocks(ByteWriter &w, int ne, int nx, int nr)
{
    DataSet &d = DS();
    if (nr > 0) {
        auto contam = [&](int i, int) { return d.ContamF(i); };
        auto atw = [&](int i, int) { return d.ExpAtW(i); };
        auto dens = [&](int i, int) { return d.ExpDens(i); };
        auto cls = [&](int i, int) { return d.ExpClass(i); };
        auto imfp = [&](int i, int j) { return d.ExpIMFP(i, j); };
        if (AnyDiff(contam, -1.0f, 1, nr)) PutSngBlock(w, 500, 1, nr, -1, -1, contam);
        if (AnyDiff(atw, -1.0f, 1, nr)) PutSngBlock(w, 510, 1, nr, -1, -1, atw);
        if (AnyDiff(dens, -1.0f, 1, nr)) PutSngBlock(w, 520, 1, nr, -1, -1, dens);
        if (AnyDiff(cls, int16_t(0), 1, nr)) PutIntBlock(w, 530, 1, nr, -1, -1, cls);
        if (AnyDiff(imfp, -1.0f, 1, nr, 1, ne)) PutSngBlock(w, 540, 1, nr, 1, ne, imfp);
    }
    if (d.IsTemplate) return;
    if (nr > 0) {
        PutBlockHeader(w, 550, 15, nr, 7, nr * 7 * 15);
        for (int x = 1; x <= nr; ++x)
            for (int m = 2; m <= 8; ++m)
                w.text(d.ExpLabel(x, m).str(), 15);
    }
    if (nx > 0 && ne > 0) PutSngBlock(w, 560, 1, nx, 1, ne, [&](int i, int j) { return d.Intensity(i, j); });
}

void PutModelBlocks(ByteWriter &w, int ne, int nx)
{
    DataSet &d = DS();
    const int nl = d.NumLayers;
    if (d.Settings(1) != 0 || nl > 0) {
        PutBlockHeader(w, 600, BtIntSng, 4, 2, 4 * 2 + 2 * 4);
        w.i16(d.NumLayers);
        w.i16(d.MLRepeat);
        w.i16(d.AutoCover ? -1 : 0);
        w.i16(d.AngleDep ? -1 : 0);
        w.f32(d.ModelRadius);
        w.f32(d.TubeInnerR);
    }
    if (nl > 0) {
        const bool imfpData = StructImfpMethod() == 5 ||
                              AnyDiff([&](int j, int) { return d.LayerBandgap(j); }, -1.0f, 0, nl) ||
                              AnyDiff([&](int j, int) { return d.LayerValElec(j); }, int16_t(0), 0, nl);
        const bool islands = d.Settings(12) == 1 ||
                             AnyDiff([&](int j, int) { return d.LayerType(j) == 2; }, false, 1, nl) ||
                             AnyDiff([&](int x, int) { return d.CoverRes(x); }, -1.0f, 1, nx);
        PutTextBlock(w, 610, 12, 0, nl, [&](int j) { return d.LayerName(j).str(); });
        PutSngBlock(w, 620, 0, nl, -1, -1, [&](int j, int) { return d.LayerDens(j); });
        if (imfpData) PutSngBlock(w, 630, 0, nl, -1, -1, [&](int j, int) { return d.LayerBandgap(j); });
        PutIntBlock(w, 640, 0, nl, -1, -1, [&](int j, int) { return d.LayerClass(j); });
        if (imfpData) PutIntBlock(w, 650, 0, nl, -1, -1, [&](int j, int) { return d.LayerValElec(j); });
        PutSngBlock(w, 660, 0, nl, -1, -1, [&](int j, int) { return d.LayerMolW(j); });
        if (islands) PutIntBlock(w, 670, 0, nl, -1, -1, [&](int j, int) { return d.LayerType(j); });
        auto link = [&](int j, int) { return d.LayerLink(j); };
        if (AnyDiff(link, int16_t(0), 0, nl)) PutIntBlock(w, 680, 0, nl, -1, -1, link);
        PutSngBlock(w, 690, 0, nl, 0, ne, [&](int j, int k) { return d.LayerComp(j, k); });
        PutSngBlock(w, 700, 0, nl, 1, ne, [&](int j, int k) { return d.LayerIMFP(j, k); });
        PutIntBlock(w, 710, 1, ne, -1, -1, [&](int k, int) { return d.FitOmit(k); });
        if (!d.IsTemplate && nx > 0) {
            PutSngBlock(w, 800, 1, nx, 1, nl, [&](int x, int j) { return d.ThickRes(x, j); });
            if (islands) PutSngBlock(w, 810, 1, nx, -1, -1, [&](int x, int) { return d.CoverRes(x); });
        }
    }
    auto poly = [&](int i, int) { return d.PolyFactor(i); };
    if (d.Settings(1) == ModPolyhedron || AnyDiff(poly, 0.0f, 1, 9)) PutSngBlock(w, 720, 1, 9, -1, -1, poly);
}

QByteArray BuildFile()
{
    DataSet &d = DS();
    ByteWriter w;
    w.raw(d.IsTemplate ? "KVLT" : "KVLD", 4);
    w.i16(ProgVersion);
    w.i16(DataFileVersion);

    PutIntBlock(w, 100, 1, 15, -1, -1, [&](int i, int) { return d.Settings(i); });
    PutSngBlock(w, 110, 1, 7, -1, -1, [&](int i, int) { return d.SetSingles(i); });
    PutStrBlock(w, 120, d.Titles(1));
    PutStrBlock(w, 121, d.Titles(2));
    PutIntBlock(w, 130, 1, 4, -1, -1, [&](int i, int) { return d.LibOpt(i); });
    PutIntBlock(w, 140, 1, 8, -1, -1, [&](int i, int) { return d.LabelVis(i); });
    PutIntBlock(w, 150, 1, 3, -1, -1, [&](int i, int) { return d.UnitIdx(i); });
    PutTextBlock(w, 160, 15, 7, 8, [&](int i) { return d.LabelName(i).str(); });

    const int ne = std::clamp<int>(d.NumElem, 0, MaxElem);
    const int nx = d.IsTemplate ? 0 : std::clamp<int>(d.NumExper, 0, MaxExp);
    const int nr = d.IsTemplate ? TemplateExpRows() : std::clamp<int>(d.NumExpRows, 0, MaxExp);
    PutBlockHeader(w, 200, BtIntSng, 4, 0, 8);
    w.i16(int16_t(ne));
    w.i16(int16_t(nx));
    w.i16(int16_t(nr));
    w.i16(d.ChartAxis);

    PutElementBlocks(w, ne);
    PutExperimentBlocks(w, ne, nx, nr);
    PutModelBlocks(w, ne, nx);
    PutStrBlock(w, 900, d.Notes);
    w.raw(kEndMark, 6);
    return w.bytes();
}

// Names the texts that Windows-1252 cannot hold; they would reach the file as "?".
QString UnstorableTexts()
{
    const DataSet &d = DS();
    QString list;
    auto add = [&](bool fits, const char *what) {
        if (!fits) list += QStringLiteral("- ") + QLatin1String(what) + kCrLf;
    };
    add(FitsWin1252(d.Titles(1)), "Title");
    add(FitsWin1252(d.Titles(2)), "Transmission file path");
    add(FitsWin1252(d.LabelName(7).str()) && FitsWin1252(d.LabelName(8).str()), "Label names");
    bool elems = true;
    for (int e = 1; e <= std::min<int>(d.NumElem, MaxElem); ++e)
        elems = elems && FitsWin1252(d.ElemSym(e).str()) && FitsWin1252(d.LineName(e).str()) &&
                FitsWin1252(d.ChemState(e).str());
    add(elems, "Elements");
    bool labels = true;
    if (!d.IsTemplate)
        for (int x = 1; x <= std::min<int>(d.NumExpRows, MaxExp); ++x)
            for (int m = 2; m <= 8; ++m)
                labels = labels && FitsWin1252(d.ExpLabel(x, m).str());
    add(labels, "Experiment labels");
    bool layers = true;
    for (int j = 0; j <= std::min<int>(d.NumLayers, MaxLayers); ++j)
        layers = layers && FitsWin1252(d.LayerName(j).str());
    add(layers, "Layer names");
    add(FitsWin1252(d.Notes), "Notes");
    return list;
}

void AskTitle(const QString &prompt)
{
    if (FileHooks().editTitle) {
        FileHooks().editTitle(prompt);
        return;
    }
    QString answer = DS().Titles(1);
    do {
        const auto a = Svc().askText(prompt, ProgramTitle, answer);
        if (!a) return;
        answer = *a;
    } while (answer.size() > 80); // a title never holds more than 80 characters
    if (!answer.trimmed().isEmpty()) {
        DS().Titles(1) = answer.trimmed();
        DS().Modified = true;
    }
}

// The file-error number of a failed open, as the run-time would raise it.
int32_t OpenErrorNo(const QString &path, const QFile &f)
{
    const QFileInfo fi(path);
    if (!QFileInfo(fi.absolutePath()).isDir()) return ErrPathNotFound;
    if (f.error() == QFileDevice::PermissionsError) return ErrPermission;
    return ErrPathAccess;
}
} // namespace

void SaveDataFile(const QString &fileName, int16_t &result)
{
    DataSet &d = DS();
    if (FileHooks().storeGrids) FileHooks().storeGrids();
    if (!d.ExampleOpen && FileHooks().notesToData && !FileHooks().notesToData()) {
        result = SaveNotesRefused;
        return;
    }
    const QString prompt = QStringLiteral("Title must be entered.\r\n\r\nPress Cancel to abort save.");
    while (d.Titles(1).trimmed().isEmpty()) {
        AskTitle(prompt);
        if (d.Titles(1).trimmed().isEmpty()) {
            result = SaveNoTitle;
            return;
        }
    }
    const QString lost = UnstorableTexts();
    if (!lost.isEmpty()) {
        const QString text = QStringLiteral("These texts hold characters that a data file cannot store:") + kCrLf +
                             kCrLf + lost + kCrLf + QStringLiteral("They will be saved as \"?\".    ") + kCrLf + kCrLf +
                             QStringLiteral("Press Cancel to abort save.");
        if (Svc().message(text, MsgIcon::Exclamation, MsgButtons::OkCancel) != MsgAnswer::Ok) {
            result = SaveNoTitle;
            return;
        }
    }

    result = SaveFailed;
    const QByteArray bytes = BuildFile();
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FileErrorMsg(OpenErrorNo(fileName, f), CtxAnyFile);
        return;
    }
    const bool written = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    if (!written || f.error() != QFileDevice::NoError) {
        FileErrorMsg(ErrDeviceIO, CtxAnyFile);
        return;
    }
    d.Modified = false;
    result = SaveWritten;
}

// ---------------------------------------------------------------- reading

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
    {100, BtInt, 15, 1}, {110, BtSng, 7, 1},   {120, BtStr, 0, 0},    {121, BtStr, 0, 0},    {130, BtInt, 4, 1},
    {140, BtInt, 8, 1},  {150, BtInt, 3, 1},   {160, 15, 2, 1},       {200, BtIntSng, 4, 0}, {300, BtInt, 20, 1},
    {310, 2, 20, 1},     {320, 3, 20, 1},      {330, 10, 20, 1},      {340, BtSng, 20, 1},   {350, BtSng, 20, 1},
    {360, BtSng, 20, 1}, {370, BtSng, 20, 1},  {380, BtSng, 20, 1},   {390, BtInt, 20, 1},   {400, BtInt, 20, 1},
    {500, BtSng, 40, 1}, {510, BtSng, 40, 1},  {520, BtSng, 40, 1},   {530, BtInt, 40, 1},   {540, BtSng, 40, 20},
    {550, 15, 40, 7},    {560, BtSng, 40, 20}, {600, BtIntSng, 4, 2}, {610, 12, 6, 1},       {620, BtSng, 6, 1},
    {630, BtSng, 6, 1},  {640, BtInt, 6, 1},   {650, BtInt, 6, 1},    {660, BtSng, 6, 1},    {670, BtInt, 6, 1},
    {680, BtInt, 6, 1},  {690, BtSng, 6, 21},  {700, BtSng, 6, 20},   {710, BtInt, 20, 1},   {800, BtSng, 40, 5},
    {810, BtSng, 40, 1}, {720, BtSng, 9, 1},   {900, BtStr, 0, 0},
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
    if (b.id == 100 || b.id == 110 || b.id == 130 || b.id == 140 || b.id == 150)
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

void ReadKnownBlock(ByteReader &r, const BlockHeader &h, const BlockDef &b, int16_t version, int16_t &flags)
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
    case 100:
        ints(d.Settings, 1);
        CheckIndexMax();
        if (version == 300 && d.Settings(3) == 0) d.Settings(3) = d.CSExplicit;
        break;
    case 110:
        sngs(d.SetSingles, 1);
        break;
    case 120:
    case 121:
        d.Titles(h.id - 119) = r.text(h.size);
        break;
    case 130:
        ints(d.LibOpt, 1);
        break;
    case 140:
        ints(d.LabelVis, 1);
        break;
    case 150:
        ints(d.UnitIdx, 1);
        break;
    case 160:
        texts(d.LabelName, 7);
        break;
    case 200:
        ReadCounts(r, h, b, flags);
        break;
    case 300:
        ints(d.ElemZ, 1);
        break;
    case 310:
        texts(d.ElemSym, 1);
        break;
    case 320:
        texts(d.LineName, 1);
        break;
    case 330:
        texts(d.ChemState, 1);
        break;
    case 340:
        sngs(d.BE, 1);
        break;
    case 350:
        sngs(d.CrossSec, 1);
        break;
    case 360:
        sngs(d.Asym, 1);
        break;
    case 370:
        sngs(d.AtWeight, 1);
        break;
    case 380:
        sngs(d.ElemDens, 1);
        break;
    case 390:
        ints(d.Valence, 1);
        break;
    case 400:
        ints(d.OxNum, 1);
        break;
    case 500:
        sngs(d.ContamF, 1);
        break;
    case 510:
        sngs(d.ExpAtW, 1);
        break;
    case 520:
        sngs(d.ExpDens, 1);
        break;
    case 530:
        ints(d.ExpClass, 1);
        break;
    case 540:
        ReadGrid(r, h, b, flags, [&](int i, int j) { d.ExpIMFP(i + 1, j + 1) = r.f32(); });
        break;
    case 550:
        ReadGrid(r, h, b, flags, [&](int i, int j) { d.ExpLabel(i + 1, j + 2) = r.text(15); });
        break;
    case 560:
        ReadGrid(r, h, b, flags, [&](int i, int j) { d.Intensity(i + 1, j + 1) = r.f32(); });
        break;
    case 600:
        ReadModelHead(r, h, b, flags);
        break;
    case 610:
        texts(d.LayerName, 0);
        break;
    case 620:
        sngs(d.LayerDens, 0);
        break;
    case 630:
        sngs(d.LayerBandgap, 0);
        break;
    case 640:
        ints(d.LayerClass, 0);
        break;
    case 650:
        ints(d.LayerValElec, 0);
        break;
    case 660:
        sngs(d.LayerMolW, 0);
        break;
    case 670:
        ints(d.LayerType, 0);
        break;
    case 680:
        ints(d.LayerLink, 0);
        break;
    case 690:
        ReadGrid(r, h, b, flags, [&](int j, int k) { d.LayerComp(j, k) = r.f32(); });
        break;
    case 700:
        ReadGrid(r, h, b, flags, [&](int j, int k) { d.LayerIMFP(j, k + 1) = r.f32(); });
        break;
    case 710:
        ints(d.FitOmit, 1);
        break;
    case 720:
        sngs(d.PolyFactor, 1);
        break;
    case 800:
        ReadGrid(r, h, b, flags, [&](int x, int j) { d.ThickRes(x + 1, j + 1) = r.f32(); });
        d.NumElemCalc = d.NumElem;
        break;
    case 810:
        sngs(d.CoverRes, 1);
        break;
    case 900:
        d.Notes = r.text(h.size);
        d.NotesLen = h.size;
        break;
    default:
        break;
    }
}

void ReadBlocks(ByteReader &r, int16_t version, int16_t &flags)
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
            ReadKnownBlock(r, h, *def, version, flags);
        }
    }
}

bool IsLegacyVersion(int16_t v)
{
    static constexpr int16_t kOld[] = {102, 110, 111, 112, 120, 121, 123, 124, 130,
                                       140, 141, 142, 143, 200, 210, 220, 230, 231};
    return std::find(std::begin(kOld), std::end(kOld), v) != std::end(kOld);
}

void ShowReadErrors(int16_t flags)
{
    if (flags == 0) return;
    static const char *const kLines[] = {"- Number of parameters larger than expected.    ",
                                         "- Number of parameters fewer than expected.    ",
                                         "- Unidentified data block found.    ",
                                         "- Unrecognized data found.    ",
                                         "- File shorter than expected.    ",
                                         "- Erroneous block header found.    "};
    QString text = QStringLiteral("Data file error(s):") + kCrLf + kCrLf;
    for (int bit = 0; bit <= 5; ++bit)
        if (TestBit(flags, bit)) text += QLatin1String(kLines[bit]) + kCrLf;
    if (flags <= 7) {
        Svc().message(text, MsgIcon::Exclamation);
        return;
    }
    text += (flags == 8 || flags == 16 || flags == 32) ? QStringLiteral("  ") : kCrLf;
    text += QStringLiteral("Data may be corrupted.");
    Svc().message(text, MsgIcon::Critical);
}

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
}

// The common steps after a data or template file, also when nothing was read.
void AfterBinaryRead()
{
    DataSet &d = DS();
    d.IslandMode = (d.Settings(1) != 0 && d.Settings(1) != 1) ? d.Settings(12) : int16_t(0);
    SetUnits();
    LoadModelCoef();
    d.Modified = false;
    if (d.Settings(1) != 0)
        for (int e = 1; e <= d.NumElem; ++e)
            if (d.FitOmit(e) != 1) d.FitOmit(e) = 0;
}

QByteArray ReadWholeFile(const QString &path)
{
    const QFileInfo fi(path);
    // A FIFO or device could block the program or never end: only regular files are data files.
    if (!fi.exists() || !fi.isFile()) throw FileRunError{ErrFileNotFound};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw FileRunError{OpenErrorNo(path, f)};
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) throw FileRunError{ErrDeviceIO};
    return bytes;
}

void ReadBinaryFile(const QByteArray &bytes, QString &fileName, bool &ok)
{
    DataSet &d = DS();
    d.IsTemplate = bytes.startsWith("KVLT");
    ByteReader r(bytes.constData(), bytes.size());
    r.skip(4);
    r.i16(); // program version of the writer: not used
    const int16_t version = r.i16();
    if (version == 300 || version == DataFileVersion) {
        ReadBlocks(r, version, FileReadErrors);
    } else if (IsLegacyVersion(version)) {
        ReadLegacy(r, version, FileReadErrors);
        if (d.NumExpRows == 0) d.NumExpRows = d.NumExper;
    } else {
        Svc().message(QStringLiteral("Incompatible data file version.    "), MsgIcon::Critical);
        ok = false;
    }
    NormaliseCounts();
    ShowReadErrors(FileReadErrors);
    AfterBinaryRead();
    // A damaged file must not be overwritten by a later Save.
    if (!ok || FileReadErrors > 7) fileName.clear();
}

void ReadExchangeFile(QString &fileName, bool &ok)
{
    DataSet &d = DS();
    QString errText;
    ReadExchange(fileName, errText);
    d.Settings(1) = ModHomogen;
    if (errText == QLatin1String("Critical")) {
        ok = false;
        fileName.clear();
        return;
    }
    if (!errText.isEmpty()) {
        const QString text = QStringLiteral("Error in XPS Reduced Data Exchange file:    ") + kCrLf +
                             QFileInfo(fileName).fileName() + QStringLiteral(".  ") + kCrLf + kCrLf + errText + kCrLf +
                             QStringLiteral("Loaded data may be incorrect.   ");
        Svc().message(text, MsgIcon::Critical);
        Svc().beep();
    } else {
        d.Modified = true;
    }
    d.LoadedFromExchange = true;
    fileName.clear();
}
} // namespace

void LoadDataFile(QString &fileName, bool &ok)
{
    DataSet &d = DS();
    ok = true;
    FileReadErrors = 0;
    bool binary = false;
    try {
        const QByteArray bytes = ReadWholeFile(fileName);
        binary = bytes.startsWith("KVLD") || bytes.startsWith("KVLT");
        if (binary)
            ReadBinaryFile(bytes, fileName, ok);
        else
            ReadExchangeFile(fileName, ok);
    } catch (const FileRunError &err) {
        ok = false;
        NormaliseCounts();
        if (binary) d.IslandMode = (d.Settings(1) != 0 && d.Settings(1) != 1) ? d.Settings(12) : int16_t(0);
        if (!binary) d.Settings(1) = ModHomogen;
        SetUnits();
        fileName.clear();
        FileErrorMsg(err.no, CtxDataFile);
    }
    d.ExcEnergy = ExcitationEnergy(d.Settings(2));
}
