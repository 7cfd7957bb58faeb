#include "data/Library.h"
#include "data/DataSet.h"
#include "data/SystemProc.h"
#include "platform/core/NumFormat.h"
#include "platform/core/Services.h"
#include "platform/core/Win1252.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

// A library is about 100 kB; anything far larger is no library and is not read into memory.
constexpr qint64 MaxLibraryBytes = 16 * 1024 * 1024;

QString &pathOverride()
{
    static QString p;
    return p;
}

// The open library: the whole file, read once by OpenLibrary and dropped by CloseLibrary.
struct OpenFile {
    bool open = false;
    QByteArray bytes;
};
OpenFile &file()
{
    static OpenFile f;
    return f;
}

// Reads of the open file at 1-based positions; ok turns false (and stays false) on a read past the end.
class Reader {
  public:
    explicit Reader(const QByteArray &b) : b_(b) {}
    bool ok = true;

    bool fits(qint64 pos1, qint64 size) const { return pos1 >= 1 && pos1 - 1 + size <= b_.size(); }
    void seek(qint64 pos1) { pos_ = pos1 - 1; }
    int16_t i16() { return qFromLittleEndian<int16_t>(take(2)); }
    int32_t i32() { return qFromLittleEndian<int32_t>(take(4)); }
    float f32()
    {
        const uint32_t u = qFromLittleEndian<uint32_t>(take(4));
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    // A damaged value (infinity, NaN) reads as the empty marker so it never reaches a table.
    float value() { return finiteOr(f32(), -1.0f); }
    QByteArray raw(int n)
    {
        const char *p = take(n);
        return QByteArray(p, n);
    }
    QString text(int n) { return FromWin1252(raw(n)); }

    static float finiteOr(float v, float dflt) { return std::isfinite(v) ? v : dflt; }

  private:
    const char *take(int n)
    {
        static const char zeros[16] = {};
        if (!ok || pos_ < 0 || pos_ + n > b_.size()) {
            ok = false;
            return zeros;
        }
        const char *p = b_.constData() + pos_;
        pos_ += n;
        return p;
    }
    const QByteArray &b_;
    qint64 pos_ = 0;
};

// Sizes of the sections the reader uses, by section number.
qint64 sectionSize(int s)
{
    switch (s) {
    case 1:
    case 2:
        return LibPolyEntries * LibPolySize;
    case 3:
    case 4:
    case 5:
        return LibGeomSize;
    case 8:
        return LibDirEntries * LibDirEntrySize;
    default:
        return 0;
    }
}

void headerDamaged(Notices *report)
{
    if (report) report->add(QStringLiteral("Illegal or damaged library file header.   "), MsgIcon::Critical);
}

Notices accessError()
{
    Notices n;
    n.add(QStringLiteral("Library access error.    "), MsgIcon::Critical);
    return n;
}

// Opens the library; failures are added to report, or kept silent without one (the caller has its own message).
bool openLibrary(Notices *report)
{
    CloseLibrary();
    const QString path = LibraryPath();
    const QFileInfo info(path);
    int32_t err = 0;
    QByteArray bytes;
    if (!info.exists())
        err = info.absoluteDir().exists() ? ErrFileNotFound : ErrPathNotFound;
    else if (info.isDir())
        err = ErrPathAccess;
    else if (info.size() > MaxLibraryBytes) {
        headerDamaged(report);
        return false;
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            err = ErrPathAccess;
        else {
            bytes = f.readAll();
            if (f.error() != QFileDevice::NoError) err = 57; // device I/O error
        }
    }
    if (err != 0) {
        if (report) report->add(FileErrorNotice(err, CtxLibrary));
        return false;
    }

    // A short file reads as blanks and zeros, which fails the header test below.
    Reader r(bytes);
    r.seek(1);
    const QByteArray magic = r.raw(4);
    const int16_t version = r.i16();
    const QByteArray author = r.raw(7);
    if (!r.ok || (magic != "KVLL" && author != QByteArray(LibAuthor))) {
        headerDamaged(report);
        return false;
    }
    if (version / 10 != LibVersion / 10) {
        if (report)
            report->add(QStringLiteral("Incompatible library.") + CrLf + QStringLiteral("Library version should be  ") +
                            FormatNum(LibVersion, QStringLiteral("#0\\.00")) + QStringLiteral(".   "),
                        MsgIcon::Critical);
        return false;
    }
    LibraryState &lib = Lib();
    r.seek(14);
    for (int s = 1; s <= 8; ++s)
        lib.LibIndex(s) = r.i16();
    for (int k = 1; k <= 4; ++k)
        lib.LibFactor(k) = r.f32();
    // Every section the reader uses must lie inside the file, so later reads cannot run past its end.
    bool sectionsOk = r.ok;
    for (int s : {1, 2, 3, 4, 5, 8})
        if (!r.fits(lib.LibIndex(s), sectionSize(s))) sectionsOk = false;
    if (!sectionsOk) {
        headerDamaged(report);
        return false;
    }
    file().bytes = std::move(bytes);
    file().open = true;
    return true;
}

// The directory entry whose symbol satisfies match; its record position, or 0 when there is none.
template <typename Match> int32_t findInDirectory(Match match)
{
    Reader r(file().bytes);
    r.seek(Lib().LibIndex(8));
    for (int i = 0; i < LibDirEntries; ++i) {
        const QString sym = r.text(2);
        const int32_t pos = r.i32();
        if (!r.ok) return 0;
        if (match(sym)) return pos;
    }
    return 0;
}

// Reads the element record at pos and its line records into LibElem and LibLines. Damage is reported through
// the file-error message of the library (a record outside the file, or more lines than the table holds).
bool readElement(int32_t pos, Notices &notices)
{
    LibraryState &lib = Lib();
    Reader r(file().bytes);
    if (!r.fits(pos, LibElemSize)) {
        notices.add(FileErrorNotice(ErrPastEnd, CtxLibrary));
        return false;
    }
    r.seek(pos);
    LibElemRec &e = lib.LibElem;
    e.z = r.i16();
    e.sym = r.text(2);
    e.name = r.text(12);
    e.atWeight = r.value();
    e.valence = r.i16();
    e.oxNum = r.i16();
    for (int k = 0; k <= 9; ++k)
        e.data(k) = r.value();
    e.numLines = r.i16();
    r.raw(2);
    if (e.numLines < 0 || e.numLines > LibMaxLines) {
        e.numLines = 0;
        notices.add(FileErrorNotice(ErrSubscript, CtxLibrary));
        return false;
    }
    for (int k = 1; k <= LibMaxLines; ++k) {
        LibLineRec &l = lib.LibLines(k);
        if (k > e.numLines) {
            l = LibLineRec();
            l.data.fill(-1.0f);
            continue;
        }
        l.line = r.text(3);
        r.raw(1);
        l.be = r.value();
        for (int c = 0; c <= 8; ++c)
            l.data(c) = r.value();
    }
    if (!r.ok) {
        e.numLines = 0;
        notices.add(FileErrorNotice(ErrPastEnd, CtxLibrary));
        return false;
    }
    return true;
}

// Data column of a cross-section set: Evans, Wagner and Nefedov have their own; Scofield, and None and
// Explicit (which take no cross section but list the lines the source reaches), the source's Scofield
// column: Mg K for Mg K, Al K otherwise. Lines between the two photon energies exist under Al K only.
int dataColumn(int16_t set, int16_t source)
{
    switch (set) {
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 5;
    default:
        return source == 0 ? 1 : 2;
    }
}

bool isPositive(float v)
{
    return std::isfinite(v) && v > 0;
}

// The Evans sets hold intensities that include the angular distribution at the magic angle; (1 + beta / 4)
// carries a value from one line to another. An unknown beta (-2) gives no factor.
bool evansFactor(int16_t z, const QString &line, float &factor)
{
    const float beta = LibAsymBeta(z, line, 0);
    if (beta < -1.0f) return false;
    factor = 1.0f + beta / 4.0f;
    return true;
}

// Spin-orbit completion: a doublet sum with a value in column c gives its two components (which precede it).
void completeDoublets(int c, int m)
{
    LibraryState &lib = Lib();
    const int16_t splitting = DS().LibOpt(LibOption::Splitting);
    for (int k = 3; k <= lib.LibElem.numLines; ++k) {
        if (lib.LineAvail(c, k) == 0) continue;
        const QString sum = lib.LibLines(k).line.trimmed();
        if (sum != lib.LibLines(k - 2).line.str().left(2) || sum != lib.LibLines(k - 1).line.str().left(2)) continue;
        Vec<float, 8> &lo = lib.LibLines(k - 2).data, &hi = lib.LibLines(k - 1).data;
        const float whole = lib.LibLines(k).data(c);
        float vLo = -1, vHi = -1;
        if (splitting == 1) {
            const float a = lo(m), b = hi(m), main = lib.LibLines(k).data(m);
            if (a > 0 && b > 0 && isPositive(main)) {
                vLo = whole / main * a;
                vHi = whole / main * b;
            }
        } else if (splitting == 2) {
            // Components share the sum in the ratio of their degeneracies l : l + 1.
            const int l = QStringLiteral("pdf").indexOf(sum.mid(1, 1)) + 1;
            if (l > 0 && sum.size() == 2) {
                const float x = whole / float(2 * l + 1);
                if (x > 0) {
                    vLo = float(l) * x;
                    vHi = float(l + 1) * x;
                }
            }
        }
        // A damaged library can hold values whose quotients overflow: those stay missing.
        if (vLo < 0 || !std::isfinite(vLo) || !std::isfinite(vHi)) continue;
        lo(c) = vLo;
        hi(c) = vHi;
        lib.LineAvail(c, k - 2) = lib.LineAvail(c, k - 1) = 2;
    }
}

// Estimates the values still missing in column c from the main column m.
void estimateMissing(int c, int m, float f)
{
    LibraryState &lib = Lib();
    const int16_t scaling = DS().LibOpt(LibOption::Scaling);
    const int n = lib.LibElem.numLines;
    const int16_t z = lib.LibElem.z;
    const float range = 1.5f * DS().ExcEnergy;
    for (int k = 1; k <= n; ++k) {
        LibLineRec &line = lib.LibLines(k);
        if (lib.LineAvail(c, k) != 0 || !isPositive(line.data(m))) continue;
        float value = -1;
        if (scaling == 1) {
            int best = 0;
            float bestDist = 0;
            for (int j = 1; j <= n; ++j) {
                if (lib.LineAvail(c, j) != 1) continue;
                const float d = std::fabs(lib.LibLines(j).be - line.be);
                if (d < range && (best == 0 || d < bestDist)) {
                    best = j;
                    bestDist = d;
                }
            }
            if (best == 0) continue;
            const LibLineRec &ref = lib.LibLines(best);
            if (!isPositive(ref.data(m))) continue;
            value = ref.data(c) / ref.data(m) * line.data(m);
            if (c == 3) {
                float fj, fk;
                if (!evansFactor(z, ref.line.str(), fj) || !evansFactor(z, line.line.str(), fk) || fj <= 0) continue;
                value = value / fj * fk;
            }
        } else if (scaling == 2) {
            if (!isPositive(f)) continue;
            value = line.data(m) / f;
            if (c == 3) {
                float fk;
                if (!evansFactor(z, line.line.str(), fk)) continue;
                value *= fk;
            }
        } else {
            continue;
        }
        if (!std::isfinite(value)) continue;
        line.data(c) = value;
        lib.LineAvail(c, k) = 3;
    }
}

} // namespace

LibraryState &Lib()
{
    static LibraryState s;
    return s;
}

QString LibraryPath()
{
    if (!pathOverride().isEmpty()) return pathOverride();
    return QDir(ProgramFolder()).filePath(QStringLiteral("KVL.lib"));
}

void SetLibraryPath(const QString &path)
{
    pathOverride() = path;
}

Reported<bool> OpenLibrary()
{
    Reported<bool> r;
    r.value = openLibrary(&r.notices);
    return r;
}

void CloseLibrary()
{
    file().open = false;
    file().bytes.clear();
}

Reported<LibFind> LibFindElement(const QString &sym)
{
    LibraryState &lib = Lib();
    const int32_t pos = sym.isEmpty() ? 0 : findInDirectory([&](const QString &s) { return s.trimmed() == sym; });
    if (pos == 0) {
        lib.LibElem.z = 0;
        lib.LibElem.atWeight = 0;
        lib.LibElem.valence = 0;
        lib.LibElem.oxNum = 0;
        lib.LibElem.numLines = 0;
        Reported<LibFind> r{LibFind::NotFound, {}};
        r.notices.add(QStringLiteral("Element ") + sym + QStringLiteral(" not found.    "), MsgIcon::Critical);
        return r;
    }
    lib.LineAvail.fill(0);
    Reported<LibFind> r{LibFind::Failed, {}};
    if (!readElement(pos, r.notices)) return r;
    r.value = LibFind::Found;
    for (int k = 1; k <= lib.LibElem.numLines; ++k)
        for (int c = 1; c <= 5; ++c)
            lib.LineAvail(c, k) = lib.LibLines(k).data(c) != -1.0f ? 1 : 0;

    const int16_t set = DS().Settings(Set::CrossSection), source = DS().Settings(Set::Source);
    const int m = source == 0 ? 1 : 2;
    int c = 0;
    float f = -1;
    switch (set) {
    case 2:
        c = 3, f = lib.LibFactor(1);
        break;
    case 3:
        c = 4, f = source == 0 ? lib.LibFactor(2) : lib.LibFactor(3);
        break;
    case 4:
        c = 5, f = lib.LibFactor(4);
        break;
    default:
        break;
    }
    if (c == 0) return r;
    completeDoublets(c, m);
    estimateMissing(c, m, f);
    return r;
}

float LibAsymBeta(int16_t z, const QString &line, int16_t source)
{
    constexpr float unknown = -2.0f; // -1 is a valid beta
    if (line.size() < 2) return unknown;
    if (line.at(1) == QLatin1Char('s')) return 2.0f;
    if (source != 0 && source != 1) return unknown;
    if (!file().open) return unknown;
    const QString key = line.left(2);
    Reader r(file().bytes);
    r.seek(Lib().LibIndex(source + 1));
    float beta = unknown;
    for (int i = 0; i < LibPolyEntries; ++i) {
        const QString entryKey = r.text(2);
        const int16_t zMin = r.i16(), zMax = r.i16();
        double c[7];
        for (double &ck : c)
            ck = r.f32();
        if (!r.ok) break;
        if (entryKey != key) continue;
        // A key split into Z ranges is read in order; the first range that misses Z ends the scan.
        if (z < zMin - 3 || z > zMax + 3) break;
        double b = 0, zk = 1;
        for (double ck : c) {
            b += ck * zk;
            zk *= z;
        }
        beta = std::isfinite(b) && std::fabs(b) < 1e30 ? static_cast<float>(b) : unknown;
    }
    return beta;
}

Notices FillFromLibrary(int first, int last)
{
    DataSet &d = DS();
    Notices notices;
    if (d.LibOpt(LibOption::Lookup) == 0) {
        notices.add(QStringLiteral("Library disabled.    "), MsgIcon::Exclamation);
        return notices;
    }
    if (!openLibrary(&notices)) return notices;
    const LibraryState &lib = Lib();
    const int16_t set = d.Settings(Set::CrossSection), source = d.Settings(Set::Source);
    const int col = dataColumn(set, source);
    const bool takeCross = set > 0 && set < d.CSExplicit;
    const bool split = d.LibOpt(LibOption::Splitting) == 1 || d.LibOpt(LibOption::Splitting) == 2;
    const bool scaled = d.LibOpt(LibOption::Scaling) == 1 || d.LibOpt(LibOption::Scaling) == 2;
    for (int e = first; e <= last; ++e) {
        d.ElemZ(e) = -1;
        d.AtWeight(e) = -1;
        d.Valence(e) = -1;
        d.OxNum(e) = -1;
        d.ElemDens(e) = -1;
        d.ValElec(e) = -1;
        d.BE(e) = -1;
        if (takeCross) d.CrossSec(e) = -1;
        d.Asym(e) = -2;
        const QString sym = d.ElemSym(e).trimmed();
        const Reported<LibFind> lookup = LibFindElement(sym);
        notices.append(lookup.notices);
        const LibFind found = lookup.value;
        if (found == LibFind::Failed) break;
        if (found == LibFind::NotFound) continue;

        d.ElemZ(e) = lib.LibElem.z;
        d.AtWeight(e) = lib.LibElem.atWeight;
        d.Valence(e) = lib.LibElem.valence;
        d.OxNum(e) = lib.LibElem.oxNum;
        d.ElemDens(e) = lib.LibElem.data(1);
        d.ValElec(e) = lib.LibElem.data(5);

        QStringList candidates;
        int match = 0;
        const QString wanted = d.LineName(e).trimmed();
        for (int k = 1; k <= lib.LibElem.numLines; ++k) {
            const int16_t avail = lib.LineAvail(col, k);
            if (!(avail == 1 || (avail == 2 && split) || (avail == 3 && scaled))) continue;
            const QString name = lib.LibLines(k).line.trimmed();
            candidates << name;
            if (match == 0 && name == wanted) match = k;
        }
        if (match > 0) {
            const LibLineRec &l = lib.LibLines(match);
            d.BE(e) = l.be;
            if (takeCross) d.CrossSec(e) = l.data(col);
            d.Asym(e) = LibAsymBeta(lib.LibElem.z, l.line.str(), source);
            continue;
        }
        QString text = QStringLiteral("Line ") + sym + wanted + QStringLiteral(" not found.");
        if (candidates.isEmpty())
            text += QStringLiteral("    ");
        else
            text += CrLf + QStringLiteral("Available line") +
                    (candidates.size() > 1 ? QStringLiteral("s:  ") : QStringLiteral(":  ")) +
                    candidates.join(QStringLiteral(", ")) + QStringLiteral(".    ");
        notices.add(text, MsgIcon::Critical);
    }
    CloseLibrary();
    return notices;
}

Notices LibRefreshElements()
{
    DataSet &d = DS();
    if (!openLibrary(nullptr)) return accessError();
    Notices notices;
    for (int e = 1; e <= d.NumElem; ++e) {
        const QString sym = d.ElemSym(e).str();
        const int32_t pos = findInDirectory([&](const QString &s) { return s == sym; });
        if (pos == 0) continue;
        if (!readElement(pos, notices)) break;
        d.ElemZ(e) = Lib().LibElem.z;
        d.ElemDens(e) = Lib().LibElem.data(1);
        d.ValElec(e) = Lib().LibElem.data(5);
    }
    CloseLibrary();
    return notices;
}

Notices LoadModelCoef()
{
    DataSet &d = DS();
    int section = 0;
    switch (d.Settings(Set::Model)) {
    case ModSphere:
        section = d.Settings(Set::SingleRow) == 1 ? 5 : 3;
        break;
    case ModCylinder:
        section = 4;
        break;
    case ModPolyhedron:
        for (int s = 1; s <= 9; ++s)
            d.GeomWeight(s) = d.PolyFactor(s);
        return {};
    default:
        return {};
    }
    if (!openLibrary(nullptr)) return accessError();
    Reader r(file().bytes);
    r.seek(Lib().LibIndex(section));
    r.raw(12); // the set's name
    Vec<float, 9> w;
    bool ok = true;
    for (int s = 1; s <= 9; ++s) {
        w(s) = r.f32();
        if (!std::isfinite(w(s))) ok = false;
    }
    CloseLibrary();
    if (!ok || !r.ok) return accessError();
    d.GeomWeight = w;
    return {};
}

Reported<QString> LibLineList(const QString &sym)
{
    const DataSet &d = DS();
    const int16_t set = d.Settings(Set::CrossSection);
    Reported<QString> out;
    if (set == 0 || set == d.CSExplicit) return out;
    if (!openLibrary(&out.notices)) return out;
    const QString wanted = sym.trimmed().toUpper();
    const int32_t pos =
        wanted.isEmpty() ? 0 : findInDirectory([&](const QString &s) { return s.trimmed().toUpper() == wanted; });
    if (pos != 0 && readElement(pos, out.notices)) {
        const int col = dataColumn(set, d.Settings(Set::Source));
        for (int k = 1; k <= Lib().LibElem.numLines; ++k)
            if (Lib().LibLines(k).data(col) != -1.0f) out.value += Lib().LibLines(k).line.trimmed() + QLatin1Char('|');
    }
    CloseLibrary();
    return out;
}
