/*
 * Turns text into numbers, cuts and normalises lines, handles flag bits, finds folders and words
 * error messages. Both number parsers bring the locale's decimal separator to a point and then
 * share one strict test, so text that is only partly a number is refused. The separators DecSep
 * and ListSep are read at each call. The notice functions only build a Notice, which a caller can
 * collect; the message forms pass it straight to ShowNotices.
 */
#include "data/SystemProc.h"
#include "data/Notices.h"
#include "platform/core/Locale.h"
#include "platform/core/Services.h"
#include "platform/core/TypedNumber.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <limits>

int16_t WinVersion = 0;

namespace {
// Plain decimal number with an optional sign and exponent, "." as the decimal point.
bool ParseDecimal(const QString &text, double &value)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!re.match(text).hasMatch()) return false;
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}
} // namespace

float ValSng(QString &text, bool &bad)
{
    // Either mark is taken as the decimal separator, whatever the locale.
    for (QChar &c : text)
        if (c == QLatin1Char(',') || c == QLatin1Char('.')) c = DecSep.isEmpty() ? QLatin1Char('.') : DecSep[0];
    // The point form goes into a second string because text itself must keep the locale's
    // separator for the caller. With DecSep "," the input "1.5" leaves "1,5" in text and "1.5" in
    // plain. Grouped digits fail: "1,234.5" becomes "1.234.5", which is no number.
    QString plain = text;
    if (!DecSep.isEmpty() && DecSep != QLatin1String(".")) plain.replace(DecSep, QStringLiteral("."));
    double v = 0;
    if (!ParseDecimal(plain, v) || std::fabs(v) >= SingleOverflow) {
        if (!text.trimmed().isEmpty()) bad = true;
        return 0.0f;
    }
    // What lies just above the largest single rounds to it.
    constexpr double largest = std::numeric_limits<float>::max();
    // The clamp must come before the cast, since converting a double outside the range of float is
    // undefined.
    return static_cast<float>(std::clamp(v, -largest, largest));
}

float ValSng(const QString &text)
{
    // The other overload rewrites its argument, so it works on a copy here.
    QString copy = text;
    bool bad = false;
    return ValSng(copy, bad);
}

int16_t ValInt(const QString &text)
{
    QString plain = text;
    // An empty DecSep must not reach replace, which would put a point between all the characters.
    if (!DecSep.isEmpty() && DecSep != QLatin1String(".")) {
        if (plain.contains(QLatin1Char('.'))) return 0; // under this locale a point is no decimal mark
        plain.replace(DecSep, QStringLiteral("."));
    }
    double v = 0;
    if (!ParseDecimal(plain, v)) return 0;
    // 2.5 gives 2 and 3.5 gives 4. With DecSep ",", "1,5" gives 2.
    const double r = std::nearbyint(v); // the default rounding mode rounds halves to even
    // The range is tested after rounding and before the cast, which is undefined outside 16 bits.
    // So 32767.5 rounds to 32768 and gives 0, while -32768.5 rounds to -32768 and is kept.
    if (r < -32768.0 || r > 32767.0) return 0;
    return static_cast<int16_t>(r);
}

QStringList SplitFields(const QString &line, const QString &delimiters)
{
    // Without delimiters the whole line is one field; this also guards delimiters[0] below.
    if (line.isEmpty() || delimiters.isEmpty()) return line.isEmpty() ? QStringList() : QStringList{line.trimmed()};
    QString work = line;
    const QChar first = delimiters[0];
    for (qsizetype i = 1; i < delimiters.size(); ++i)
        work.replace(delimiters[i], first);
    // Empty parts are kept, so fields hold their positions and ReadTransFile can check their
    // count: "1, 2;;3" with ",;" gives "1", "2", "" and "3". A line of blanks gives one empty
    // field.
    QStringList fields = work.split(first);
    for (QString &f : fields)
        f = f.trimmed();
    return fields;
}

void StripBOM(QByteArray &line)
{
    if (line.size() >= 3 && line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    else if (line.size() >= 2 && (line.startsWith("\xFE\xFF") || line.startsWith("\xFF\xFE")))
        line.remove(0, 2);
}

// SkipHeader needs this form because its line is already decoded; a mark left in front would keep
// the line from matching the header text. Each byte of a mark has become one character, so the
// counts equal those of the raw form.
void StripBOM(QString &line)
{
    // The marks as their Windows-1252 characters.
    static const QString utf8 = QStringLiteral("\u00EF\u00BB\u00BF");
    static const QString be = QStringLiteral("\u00FE\u00FF");
    static const QString le = QStringLiteral("\u00FF\u00FE");
    if (line.startsWith(utf8))
        line.remove(0, 3);
    else if (line.startsWith(be) || line.startsWith(le))
        line.remove(0, 2);
}

QString NormSymbol(const QString &sym)
{
    // Padding and cutting give exactly two characters: "FE" becomes "Fe", "o" becomes "O " and
    // blank text becomes two blanks.
    QString s = sym.trimmed().leftJustified(2, QLatin1Char(' '), true);
    return s.left(1).toUpper() + s.mid(1, 1).toLower();
}

QString NormLine(const QString &text)
{
    // The result has exactly three characters, so "1S" becomes "1s " and anything after the third
    // is dropped.
    return text.trimmed().leftJustified(3, QLatin1Char(' '), true).toLower();
}

QString ReplaceLastSep(const QString &text, const QString &word)
{
    // An empty separator would be found in any text and word would be inserted, so it counts as
    // not found. With ListSep ", " and word " and ", "C, N, O" becomes "C, N and O".
    const qsizetype i = ListSep.isEmpty() ? -1 : text.lastIndexOf(ListSep);
    if (i < 0) return text;
    QString out = text;
    out.replace(i, ListSep.size(), word);
    return out;
}

bool TestBit(int16_t flags, int n)
{
    // The unsigned cast keeps the sign from being copied into higher bits, so n from 16 to 31
    // reads as false even for negative flags. n must lie in 0 to 31, here and in the two functions
    // below.
    return (static_cast<uint16_t>(flags) >> n) & 1u;
}
int16_t SetBit(int16_t flags, int n)
{
    // Bit 15 is the sign: setting it in 0 gives -32768. A bit above 15 is lost in the cast and
    // leaves flags unchanged.
    return static_cast<int16_t>(static_cast<uint16_t>(flags) | (1u << n));
}
int16_t ClearBit(int16_t flags, int n)
{
    return static_cast<int16_t>(static_cast<uint16_t>(flags) & ~(1u << n));
}

int16_t GetWinVersion()
{
    return 0;
}

QString GetDocumentsFolder()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty()) path = QDir::homePath();
    // The length test leaves a root path "/" its only character.
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

QString UserFilesFolder(const QString &dataFolder)
{
    return dataFolder.isEmpty() ? GetDocumentsFolder() : dataFolder;
}

// The folder keeps its final separator, so folder + fileName gives back the trimmed path, as
// Locate relies on. "/data/a.txt" gives "/data/" and "a.txt"; a path ending in a separator gives
// an empty name, which CheckFile reports as a bad file name.
void SplitPath(const QString &path, QString &folder, QString &fileName)
{
    fileName = path.trimmed();
    const qsizetype i = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    if (i < 0) {
        folder.clear();
        return;
    }
    // The folder is cut first, as the next line overwrites the string it comes from.
    folder = fileName.left(i + 1);
    fileName = fileName.mid(i + 1);
}

QString ProgramFolder()
{
    // Tests and benchmarks run outside the program folder and name it in the environment.
    const QString fromEnv = qEnvironmentVariable("KVL_PROGRAM_DIR");
    if (!fromEnv.isEmpty()) return fromEnv;
    // applicationDirPath needs an application object; before one exists the current folder serves.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString ErrorDescription(int32_t errNo)
{
    switch (errNo) {
    case ErrInvalidCall:
        return QStringLiteral("Invalid procedure call or argument");
    case ErrOverflow:
        return QStringLiteral("Overflow");
    case 7:
        return QStringLiteral("Out of memory");
    case ErrSubscript:
        return QStringLiteral("Subscript out of range");
    case ErrDivZero:
        return QStringLiteral("Division by zero");
    case ErrTypeMismatch:
        return QStringLiteral("Type mismatch");
    case ErrBadFileName:
        return QStringLiteral("Bad file name or number");
    case ErrFileNotFound:
        return QStringLiteral("File not found");
    case 55:
        return QStringLiteral("File already open");
    case 57:
        return QStringLiteral("Device I/O error");
    case 58:
        return QStringLiteral("File already exists");
    case 61:
        return QStringLiteral("Disk full");
    case ErrPastEnd:
        return QStringLiteral("Input past end of file");
    case ErrPermission:
        return QStringLiteral("Permission denied");
    case 71:
        return QStringLiteral("Disk not ready");
    case ErrPathAccess:
        return QStringLiteral("Path/File access error");
    case ErrPathNotFound:
        return QStringLiteral("Path not found");
    case 482:
        return QStringLiteral("Printer error");
    default:
        // ErrTooLarge also ends here; its own wording is in FileErrorNotice.
        return QStringLiteral("Application-defined or object-defined error");
    }
}

Notice ServiceNotice(const QString &text)
{
    // The full stop is added here, so text comes without one.
    return {QStringLiteral("Service message:") + CrLf + text + QStringLiteral(".") + CrLf + CrLf +
                QStringLiteral("Please report this error to the author.    "),
            MsgIcon::Critical};
}

void ServiceMessage(const QString &text)
{
    ShowNotices({{ServiceNotice(text)}});
}

// The context changes the wording for some errors only. Each branch leaves out the final full
// stop, which the return adds. An error without a branch shows its number and general description,
// so ErrPermission gives "Error 70" and "Permission denied".
Notice FileErrorNotice(int32_t errNo, int16_t ctx)
{
    QString text;
    switch (errNo) {
    case ErrOverflow:
        text = ctx == CtxTransFile
                   ? QStringLiteral("Overflow") + CrLf + QStringLiteral("Too large number in transmission file")
                   : QStringLiteral("Overflow during file operation");
        break;
    case ErrBadFileName:
        text = ctx == CtxTransFile ? QStringLiteral("No transmission file specified") : QStringLiteral("Bad file name");
        break;
    case ErrFileNotFound:
        if (ctx == CtxDataFile)
            text = QStringLiteral("Data file not found");
        else if (ctx == CtxLibrary)
            text = QStringLiteral("Library not found.") + CrLf + QStringLiteral("File  KVL.lib  must be in folder ") +
                   CrLf + ProgramFolder();
        else if (ctx == CtxTransFile)
            text = QStringLiteral("Transmission file not found");
        else
            text = QStringLiteral("File not found");
        break;
    case ErrPastEnd:
        text = (ctx == CtxTransFile ? QStringLiteral("Transmission file") : QStringLiteral("File")) +
               QStringLiteral(" shorter than expected");
        break;
    case ErrPathAccess:
    case ErrPathNotFound:
        text = QStringLiteral("Path not found or incorrect");
        break;
    case ErrTooLarge:
        text = (ctx == CtxTransFile ? QStringLiteral("Transmission file") : QStringLiteral("File")) +
               QStringLiteral(" too large: larger than 16 MB, it cannot be an XPS Kavrel file");
        break;
    default:
        text = QStringLiteral("Error ") + QString::number(errNo) + CrLf + ErrorDescription(errNo);
        break;
    }
    return {text + QStringLiteral(".    "), MsgIcon::Critical, true};
}

void FileErrorMsg(int32_t errNo, int16_t ctx)
{
    ShowNotices({{FileErrorNotice(errNo, ctx)}});
}

// The cap is checked on the bytes really read, so it holds even if the file grows after its size
// was looked up. A file of exactly cap bytes is accepted. After false, out still holds the chunks
// read before the stop.
bool ReadFileCapped(QFile &f, qint64 cap, QByteArray &out, bool &error)
{
    out.clear();
    error = false;
    char chunk[65536];
    for (;;) {
        const qint64 n = f.read(chunk, sizeof chunk);
        if (n < 0) {
            error = true;
            return false;
        }
        if (n == 0) return true;
        // Tested before the append, so out never exceeds cap: with a cap of 100000, a full second
        // chunk would make 131072 and is refused, leaving 65536 bytes.
        if (out.size() + n > cap) return false;
        out.append(chunk, qsizetype(n));
    }
}
