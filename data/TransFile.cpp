#include "data/TransFile.h"
#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/SystemProc.h"
#include "platform/core/Services.h"
#include "platform/core/Win1252.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <sys/stat.h>

namespace {
const QString HeaderText = QStringLiteral("XPS Kavrel Transmission");
constexpr int MaxFields = 8;

// Error number of an open attempt from the file's information alone, 0 when the file may be read.
int32_t CheckFile(const QFileInfo &fi)
{
    if (fi.fileName().isEmpty()) return ErrBadFileName;
    // A relative path would be resolved against the process's current folder, which is no place of ours.
    if (fi.isRelative()) return ErrFileNotFound;
    if (!fi.exists()) return fi.dir().exists() ? ErrFileNotFound : ErrPathNotFound;
    // A FIFO or device could block or never end: only regular files are transmission files.
    if (!fi.isFile()) return ErrFileNotFound;
    if (fi.size() > MaxInputFileBytes) return ErrTooLarge;
    return 0;
}

// Error number of a read, 0 when the whole file is in bytes.
int32_t ReadBytes(const QString &fullPath, QByteArray &bytes)
{
    QFile f(fullPath);
    if (!f.open(QIODevice::ReadOnly)) return f.error() == QFileDevice::PermissionsError ? ErrPermission : ErrPathAccess;
    bool error = false;
    if (!ReadFileCapped(f, MaxInputFileBytes, bytes, error)) return error ? ErrPathAccess : ErrTooLarge;
    return 0;
}

// Where the file named by a stored path is: the path itself, else the same name in the folder of the last data
// file, else in the program folder. retries counts the places tried after the first; place names the folder.
struct Located {
    QString folder, name, place;
    int retries = 0;
    QFileInfo info;
};

// The place of the file, 0 when found there, else the error of the last attempt (a notice unless a missing
// file in quiet mode).
int32_t Locate(const QString &path, bool quiet, Located &at, Notices &notices)
{
    SplitPath(path, at.folder, at.name);
    for (;;) {
        at.info = QFileInfo(at.folder + at.name);
        const int32_t err = CheckFile(at.info);
        if (err == 0) return 0;
        if (err == ErrFileNotFound || err == ErrPathNotFound) {
            ++at.retries;
            if (at.retries == 1) {
                QString dataFolder = DS().DataFolder;
                if (!dataFolder.isEmpty() && QFileInfo(dataFolder).isAbsolute()) {
                    if (!dataFolder.endsWith(QLatin1Char('/'))) dataFolder += QLatin1Char('/');
                    at.folder = dataFolder;
                    at.place = QStringLiteral("data file");
                    continue;
                }
                at.retries = 2; // no data folder yet: straight to the program folder
            }
            if (at.retries == 2) {
                at.folder = ProgramFolder() + QLatin1Char('/');
                at.place = QStringLiteral("aplication");
                continue;
            }
            if (!quiet) notices.add(FileErrorNotice(err, CtxTransFile));
            return err;
        }
        notices.add(FileErrorNotice(err, CtxTransFile));
        return err;
    }
}

// A file found away from its stored path: unless quiet, the user keeps the stored path or takes the new one.
void ConfirmFound(QString &path, const Located &at, bool quiet)
{
    if (at.retries == 0 || quiet) return;
    const MsgAnswer a =
        Svc().message(QStringLiteral("The transmission file is not found in its specified location (") + path +
                          QStringLiteral(") but found in the ") + at.place + QStringLiteral(" folder.    ") +
                          QStringLiteral("\r\n") + QStringLiteral("Do you want to keep the original invalid path?"),
                      MsgIcon::Exclamation, MsgButtons::YesNo);
    if (a == MsgAnswer::No) {
        path = QFileInfo(at.folder + at.name).absoluteFilePath();
        DataChanged(ChParameters);
    }
}

// Who the file is: its device and inode, size, modification time and change time. The change time is set by the
// system at every write, rename or change of the inode, and no tool can set it back: a file replaced by one of the
// same size and modification time (cp -p, tar -x, a link moved to another file) still tells.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileIdentity &o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

// The identity of the file a path leads to (through links); false when it cannot be read.
bool IdentityOf(const QString &path, FileIdentity &id)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    id.changed = st.st_ctim;
    return true;
}

// The function of the file last read, with the file's identity when it was read: a recomputation reuses it
// while the file keeps its identity. File times advance in ticks, so a file written again within the tick of its
// last write keeps its times: while its change time is that recent, its bytes are compared as well.
struct CachedFunction {
    bool valid = false;
    QString path;
    FileIdentity identity;
    bool recent = true; // the change time was too close to the read to tell two writes apart
    QByteArray bytes;
    TransFunction fn;
    uint64_t savedSerial = 0; // the last change of the file's contents (a save through the program) before the read
};
// A file system that keeps fractions of a second advances file times in the kernel's clock ticks (at most 10 ms);
// one that keeps whole seconds only, in steps of up to two (FAT). A time with a fraction tells the first kind.
constexpr std::chrono::milliseconds FineTick{50}, CoarseTick{2000};

// Whether a later write could still leave the file with this change time: the time lies within a tick of now.
// For the fine kind the bytes are compared only in the first milliseconds after a write, not in every
// recomputation of the next two seconds.
bool RecentTime(const timespec &t)
{
    using namespace std::chrono;
    const auto at =
        system_clock::time_point(duration_cast<system_clock::duration>(seconds(t.tv_sec) + nanoseconds(t.tv_nsec)));
    return system_clock::now() - at < (t.tv_nsec != 0 ? FineTick : CoarseTick);
}

CachedFunction &Cache()
{
    static CachedFunction cache;
    return cache;
}

// The number at the start of text (sign, digits, point, exponent with E or D), as the plain conversion reads
// it; false when it is too large for a double.
bool PlainVal(const QString &text, double &value)
{
    value = 0;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    std::string num;
    auto digitAt = [&](qsizetype j) { return j < size && text[j] >= QLatin1Char('0') && text[j] <= QLatin1Char('9'); };
    if (i < size && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        num += static_cast<char>(text[i++].unicode());
    bool digits = false;
    for (; digitAt(i); ++i)
        num += static_cast<char>(text[i].unicode()), digits = true;
    if (i < size && text[i] == QLatin1Char('.')) {
        num += '.';
        for (++i; digitAt(i); ++i)
            num += static_cast<char>(text[i].unicode()), digits = true;
    }
    if (!digits) return true;
    if (i < size && QStringLiteral("eEdD").contains(text[i])) {
        std::string ex = "e";
        qsizetype j = i + 1;
        if (j < size && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ex += static_cast<char>(text[j++].unicode());
        bool exDigits = false;
        for (; digitAt(j); ++j)
            ex += static_cast<char>(text[j].unicode()), exDigits = true;
        if (exDigits) num += ex;
    }
    errno = 0;
    value = std::strtod(num.c_str(), nullptr);
    if (errno == ERANGE && std::fabs(value) > 1.0) return false;
    if (errno == ERANGE) value = 0;
    return true;
}

void SkipHeader(TransFile &file, QString &line)
{
    line = file.readLine();
    StripBOM(line);
    if (line == HeaderText) line = file.readLine();
}

// The polynomial order of a POL line: the second part cut at single blanks, rounded halves to even.
int16_t PolOrder(const QString &typeLine)
{
    const QStringList parts = typeLine.split(QLatin1Char(' '));
    if (parts.size() > MaxFields) throw TransReadError{ErrSubscript};
    double v = 0;
    if (parts.size() >= 2 && !PlainVal(parts.at(1).trimmed(), v)) throw TransReadError{ErrOverflow};
    const double r = std::nearbyint(v);
    if (r < -32768.0 || r > 32767.0) throw TransReadError{ErrOverflow};
    return static_cast<int16_t>(r);
}
} // namespace

QString TransFile::readLine()
{
    if (atEnd()) throw TransReadError{ErrPastEnd};
    qsizetype end = pos_;
    while (end < bytes_.size() && bytes_[end] != '\r' && bytes_[end] != '\n')
        ++end;
    const QString line = FromWin1252(bytes_.mid(pos_, end - pos_));
    pos_ = end;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\r') ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    return line;
}

void TransFile::close()
{
    bytes_.clear();
    pos_ = 0;
    open_ = false;
    openedPath_.clear();
}

float SafeVal(const QString &text)
{
    double v = 0;
    if (!PlainVal(text, v) || std::fabs(v) > std::numeric_limits<float>::max()) return 0.0f;
    return static_cast<float>(v);
}

Reported<bool> OpenTransFile(QString &path, int16_t &status, TransFile &file)
{
    Reported<bool> run;
    const bool quiet = status == TransQuiet;
    file.close();
    Located at;
    int32_t err = Locate(path, quiet, at, run.notices);
    if (err == 0) {
        err = ReadBytes(at.folder + at.name, file.bytes_);
        if (err) run.notices.add(FileErrorNotice(err, CtxTransFile));
    }
    if (err) {
        status = TransNotOpened;
        file.close();
        return run;
    }
    file.open_ = true;
    file.pos_ = 0;
    file.openedPath_ = at.info.absoluteFilePath();
    ConfirmFound(path, at, quiet);
    status = TransOK;
    run.value = true;
    return run;
}

Notices ReadTransFile(TransFile &file, int16_t &ftype, TransCoefTable &coef, int16_t &order, int16_t &nrows,
                      TransEnergyTable &energy, int16_t &status)
{
    Notices notices;
    if (status == TransNotOpened || !file.isOpen()) {
        ftype = 0;
        status = TransNotOpened;
        file.close();
        return notices;
    }
    try {
        QString line;
        SkipHeader(file, line);
        while (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty() || file.atEnd())
            line = file.readLine();

        const QString typeLine = line.trimmed();
        const QString kind = typeLine.left(3).toUpper();
        int rowLimit = 0;
        if (kind == QLatin1String("EXP")) {
            ftype = 1, order = 2, rowLimit = 20;
        } else if (kind == QLatin1String("POL")) {
            order = PolOrder(typeLine);
            ftype = 2, rowLimit = 20;
            if (order < 0 || order > 6) {
                status = TransBadOrder;
                file.close();
                return notices;
            }
        } else if (kind == QLatin1String("NPL")) {
            ftype = 3, order = 4, rowLimit = 2;
        } else if (kind == QLatin1String("TAB")) {
            ftype = 4, order = 0, rowLimit = MaxTransRows;
        } else if (kind == QLatin1String("UNI")) {
            ftype = 5, order = 6, rowLimit = 1;
        } else {
            status = TransBadType;
            file.close();
            return notices;
        }

        // NPL and UNI rows have no energy field; one extra field is tolerated and ignored.
        const bool energyRows = ftype == 1 || ftype == 2 || ftype == 4;
        nrows = 0;
        while (!file.atEnd() && nrows < rowLimit) {
            const QString row = file.readLine();
            // Lines of blanks count as empty here as well as after the last row.
            if (row.trimmed().isEmpty()) continue;
            const QStringList f = SplitFields(row, QStringLiteral(",;"));
            if (f.isEmpty()) continue;
            if (f.size() > MaxFields) throw TransReadError{ErrSubscript};
            const int n = static_cast<int>(f.size());
            if (n != order + 2 && (energyRows || n != order + 1)) {
                status = TransBadFieldCount;
                continue;
            }
            ++nrows;
            if (energyRows) {
                energy(nrows) = SafeVal(f.at(0));
                for (int j = 0; j <= order; ++j)
                    coef(j, nrows) = SafeVal(f.at(j + 1));
            } else {
                for (int j = 0; j <= order; ++j)
                    coef(j, nrows) = SafeVal(f.at(j));
            }
        }
        if (nrows == 0) {
            status = TransBadFieldCount;
            file.close();
            return notices;
        }
        bool excess = false;
        while (!file.atEnd())
            if (!file.readLine().trimmed().isEmpty()) excess = true;
        if (excess) status = TransExcessLines;
        file.close();
    } catch (const TransReadError &err) {
        notices.add(FileErrorNotice(err.number, CtxTransFile));
        status = TransNotOpened;
        file.close();
    }
    return notices;
}

Notices GetTransFileType(QString path, int16_t &ftype, int16_t &order)
{
    TransFile file;
    int16_t status = TransQuiet;
    const Reported<bool> opened = OpenTransFile(path, status, file);
    if (!opened.value) return opened.notices;
    try {
        QString line;
        SkipHeader(file, line);
        while ((line.trimmed().isEmpty() && !file.atEnd()) || line.startsWith(QLatin1Char('#')))
            line = file.readLine();
        const QString t = line.trimmed();
        const QString kind = t.left(3).toUpper();
        if (kind == QLatin1String("EXP"))
            ftype = 1;
        else if (kind == QLatin1String("POL")) {
            ftype = 2;
            // Only the last character is read, so an order of 10 reads as 0.
            double v = 0;
            PlainVal(t.right(1), v);
            order = static_cast<int16_t>(std::nearbyint(v));
        } else if (kind == QLatin1String("NPL"))
            ftype = 3;
        else if (kind == QLatin1String("TAB"))
            ftype = 4;
        else if (kind == QLatin1String("UNI"))
            ftype = 5;
        else
            ftype = 0;
    } catch (const TransReadError &) {
        ftype = 0;
    }
    file.close();
    return {};
}

Notices LoadTransFunction(QString &path, int16_t &status, int16_t &ftype, TransFunction &fn)
{
    Notices notices;
    const bool quiet = status == TransQuiet;
    Located at;
    if (Locate(path, quiet, at, notices) != 0) {
        status = TransNotOpened;
        return notices;
    }
    CachedFunction &cache = Cache();
    const QString full = at.info.absoluteFilePath();
    FileIdentity identity;
    // An identity that cannot be read counts as just changed, so that the file is read.
    const bool known = IdentityOf(full, identity);
    const bool sameFile = known && cache.valid && cache.path == full && cache.identity == identity &&
                          // A save through the program is read again even where it keeps the file's size and time.
                          cache.savedSerial == LastChange(ChTransFile);
    TransFile file;
    if (!sameFile || cache.recent) {
        if (const int32_t err = ReadBytes(full, file.bytes_)) {
            notices.add(FileErrorNotice(err, CtxTransFile));
            status = TransNotOpened;
            return notices;
        }
    }
    if (sameFile && (!cache.recent || file.bytes_ == cache.bytes)) {
        cache.recent = cache.recent && RecentTime(identity.changed);
        ConfirmFound(path, at, quiet);
        fn = cache.fn;
        status = fn.status;
        if (fn.typeRead) ftype = fn.ftype;
        return notices;
    }
    const QByteArray bytes = file.bytes_;
    file.open_ = true;
    file.openedPath_ = full;
    ConfirmFound(path, at, quiet);
    // The type is written only where the file names one; a sentinel tells whether it did.
    constexpr int16_t NoType = -1;
    fn = TransFunction{};
    fn.ftype = NoType;
    fn.status = TransOK;
    notices.append(ReadTransFile(file, fn.ftype, fn.coef, fn.order, fn.nrows, fn.energy, fn.status));
    fn.typeRead = fn.ftype != NoType;
    if (fn.typeRead) ftype = fn.ftype;
    status = fn.status;
    // A read that failed has reported its error: it is read (and reported) again at the next use.
    cache.valid = fn.status != TransNotOpened;
    if (cache.valid) {
        cache.path = full;
        cache.identity = identity;
        cache.savedSerial = LastChange(ChTransFile);
        cache.recent = !known || RecentTime(identity.changed);
        cache.bytes = cache.recent ? bytes : QByteArray();
        cache.fn = fn;
    }
    return notices;
}
