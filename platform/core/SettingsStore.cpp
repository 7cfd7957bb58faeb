/*
 * Reads and writes sections of key and value pairs in one INI-like text file. Lookups go through
 * Load(), which parses the file again only when its path or its stat has changed or a write has
 * dropped the cache. Changes are made by Put() on a copy of the loaded sections, and Write() then
 * replaces the whole file, so comments and lines that Parse() skips do not survive a change. The
 * cache, the test path and the last write result are shared without a lock, so calls must not
 * overlap between threads.
 */
#include "platform/core/SettingsStore.h"
#include "platform/core/AtomicFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <sys/stat.h>

namespace SettingsStore {
namespace {
QString testFile;
AtomicWriteResult lastWrite;
// A settings file is a few kilobytes; anything far larger is not ours and is not read.
constexpr qint64 kMaxFileSize = 1 << 20;
constexpr qsizetype kMaxValue = 4096;

// The parsed file, kept while the file on disk is the one it was read from.
struct Cache {
    QString path;
    // All zeros when there was no file at the last load; Load() takes inode 0 as that mark.
    struct stat st {};
    bool valid = false;
    std::vector<Section> sections;
} cache;

// A file renamed into place normally shows in the inode, an edit in place in the size or the
// modification time.
bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The reference leads into the cache, whose contents the next reload replaces.
const std::vector<Section> &Load()
{
    const QString path = FilePath();
    struct stat st {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    // A missing file is cached too: while it stays missing, the empty sections are returned
    // without another attempt to read.
    if (cache.valid && cache.path == path && (exists ? SameFile(st, cache.st) : cache.st.st_ino == 0))
        return cache.sections;
    cache.path = path;
    if (exists)
        cache.st = st;
    else
        cache.st = {};
    cache.sections.clear();
    cache.valid = true;
    QFile f(path);
    // A folder, a device, a file over the limit or one that cannot be opened gives no sections,
    // and Get() then returns its fallback.
    if (exists && S_ISREG(st.st_mode) && st.st_size <= kMaxFileSize && f.open(QIODevice::ReadOnly))
        cache.sections = Parse(f.read(st.st_size));
    return cache.sections;
}

QString Unescape(QStringView v)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        // A backslash at the very end has nothing to escape and stays as text.
        if (c != QLatin1Char('\\') || i + 1 >= v.size()) {
            out += c;
            continue;
        }
        const QChar e = v[++i];
        switch (e.unicode()) {
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        // Takes as many hex digits as follow, up to four: \x41 gives "A", but \x41BC is the single
        // character U+41BC. Escape() does not write this form.
        case 'x': {
            char16_t code = 0;
            int digits = 0;
            while (digits < 4 && i + 1 < v.size() && isxdigit(v[i + 1].toLatin1())) {
                code = char16_t(code * 16 + QString(v[++i]).toUInt(nullptr, 16));
                ++digits;
            }
            out += QChar(code);
            break;
        }
        default:
            out += e;
            break;
        }
    }
    return out;
}

// True when the value can stand without quotes. Blanks at either end need them because Parse()
// trims the bare text after the "=".
bool Plain(const QString &v)
{
    // Must come first, since front() and back() may not be called on an empty string.
    if (v.isEmpty()) return true;
    if (v.front().isSpace() || v.back().isSpace() || v.front() == QLatin1Char('@')) return false;
    for (QChar c : v)
        if (c.unicode() < 0x20 || c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char(',') ||
            c == QLatin1Char(';') || c == QLatin1Char('=') || c == QLatin1Char('#'))
            return false;
    return true;
}

// For example, @home is written as "@@home" in quotes; Unescape() drops the quotes and Parse() one
// of the two signs.
QString Escape(const QString &v)
{
    if (Plain(v)) return v;
    QString out = QStringLiteral("\"");
    // A value that begins with "@" gets a second one, which the reader removes (the INI form's own escape).
    if (v.front() == QLatin1Char('@')) out += QLatin1Char('@');
    for (QChar c : v) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            // Control characters other than the three above are left out.
            if (c.unicode() >= 0x20) out += c;
            break;
        }
    }
    return out + QLatin1Char('"');
}

bool Write(std::vector<Section> sections)
{
    const QString path = FilePath();
    lastWrite = MakeFolderFor(path);
    if (lastWrite.ok) lastWrite = WriteFileAtomic(path, Serialise(sections));
    // Dropped after a failed write as well, so the next Load() looks at the disk again.
    cache.valid = false;
    return lastWrite.ok;
}

// Changes the first section of that name. Get() also searches from the front, so the new value
// wins over one in a later section of the same name.
void Put(std::vector<Section> &sections, const QString &section, const QString &key, const QString &value)
{
    auto s = std::find_if(sections.begin(), sections.end(), [&](const Section &x) { return x.name == section; });
    if (s == sections.end()) {
        sections.push_back(Section{section, {}});
        // push_back may have moved the storage, so the iterator is taken anew.
        s = sections.end() - 1;
    }
    for (auto &kv : s->keys)
        if (kv.first == key) {
            kv.second = value;
            return;
        }
    s->keys.emplace_back(key, value);
}
} // namespace

std::vector<Section> Parse(const QByteArray &bytes)
{
    std::vector<Section> out;
    Section *current = nullptr;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.front() == QLatin1Char(';') || line.front() == QLatin1Char('#')) continue;
        if (line.front() == QLatin1Char('[')) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            // A header without its closing bracket takes the rest of the line as its name.
            out.push_back(Section{line.mid(1, end < 0 ? -1 : end - 1).trimmed(), {}});
            // The next push_back may invalidate this pointer; it is set again right after each
            // one.
            current = &out.back();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines with no "=" or no key before it, and those above the first header.
        if (eq <= 0 || !current) continue;
        // Trimming comes before unescaping, so that blanks inside the quotes are kept.
        QString value = Unescape(QStringView(line).mid(eq + 1).trimmed());
        if (value.startsWith(QLatin1String("@@"))) value.remove(0, 1);
        // Cut after unescaping, so the limit counts characters of the value itself.
        value.truncate(kMaxValue);
        const QString key = line.left(eq).trimmed();
        bool replaced = false;
        // A repeated key keeps its first place but takes the last value, whereas repeated sections
        // stay separate.
        for (auto &kv : current->keys)
            if (kv.first == key) {
                kv.second = value;
                replaced = true;
            }
        if (!replaced) current->keys.emplace_back(key, value);
    }
    return out;
}

// Only values are escaped. Section names must be free of "]" and line breaks, keys of "=" and line
// breaks, and a key must not begin with "[", ";" or "#", or Parse() reads them differently.
QByteArray Serialise(const std::vector<Section> &sections)
{
    QString text;
    for (const Section &s : sections) {
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const auto &[key, value] : s.keys)
            text += key + QLatin1Char('=') + Escape(value) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QString FilePath()
{
    if (!testFile.isEmpty()) return testFile;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/KVL/KVL.conf");
}

// The fallback is for a missing key only; a key stored with an empty value returns that empty
// value.
QString Get(const QString &section, const QString &key, const QString &fallback)
{
    for (const Section &s : Load())
        if (s.name == section)
            for (const auto &kv : s.keys)
                if (kv.first == key) return kv.second;
    return fallback;
}

bool Set(const QString &section, const QString &key, const QString &value)
{
    return SetAll(section, {{key, value}});
}

// All pairs go out in a single write, so the file never holds just some of them.
bool SetAll(const QString &section, const std::vector<std::pair<QString, QString>> &values)
{
    std::vector<Section> sections = Load();
    for (const auto &[key, value] : values)
        Put(sections, section, key, value);
    return Write(std::move(sections));
}

bool HasSection(const QString &section)
{
    // A header with no keys under it counts as absent.
    for (const Section &s : Load())
        if (s.name == section && !s.keys.empty()) return true;
    return false;
}

AtomicWriteResult LastWrite()
{
    return lastWrite;
}

// An empty path goes back to the standard location.
void UseFile(const QString &iniPath)
{
    testFile = iniPath;
    cache.valid = false;
}
} // namespace SettingsStore
