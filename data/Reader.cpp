#include "data/Reader.h"
#include "data/BinFile.h"
#include "data/DataSet.h"
#include "data/Library.h"
#include "data/SystemProc.h"
#include "platform/core/Locale.h"
#include "platform/core/Services.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {
constexpr int kMaxFields = 24;

// The widths of the title and of the transmission file path.
constexpr qsizetype MaxTitleChars = 80;
constexpr qsizetype MaxPathChars = 4096;
// Lines longer than this are cut (a real line holds at most 24 short fields or a file path).
constexpr qsizetype kMaxLineBytes = 65536;
// The error list names this many different errors and counts the rest.
constexpr int kMaxErrorLines = 20;
// Text from the file echoed in an error line is cut to this many characters.
constexpr qsizetype kMaxEcho = 40;
constexpr qsizetype kMaxRemembered = 100000;

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(const QByteArray &b)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData());
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned c = p[i];
        int extra = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

// The exchange file in memory, read line by line as by one character with a one-character look-ahead, so
// that CR, LF and any pair of them end one line. Its text is UTF-16 or UTF-8 when a byte-order mark says so,
// UTF-8 when it is valid UTF-8, and the Windows code page otherwise.
class ExchangeFile {
  public:
    explicit ExchangeFile(const QString &path)
    {
        const QFileInfo fi(path);
        if (!fi.exists() || !fi.isFile()) throw FileRunError{ErrFileNotFound};
        if (fi.size() > MaxInputFileBytes) throw FileRunError{ErrTooLarge};
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) throw FileRunError{ErrPathAccess};
        bool error = false;
        if (!ReadFileCapped(f, MaxInputFileBytes, bytes_, error)) throw FileRunError{error ? ErrDeviceIO : ErrTooLarge};
        DetectEncoding();
    }

    bool more() const { return pos_ < bytes_.size(); }
    bool lineWasCut() const { return cut_; }

    // ReadTextLine: the line without its line end, decoded.
    QString readTextLine()
    {
        const char *p = bytes_.constData();
        const qsizetype n = bytes_.size();
        qsizetype end = pos_;
        while (end < n && p[end] != '\r' && p[end] != '\n')
            ++end;
        const qsizetype len = end - pos_;
        cut_ = len > kMaxLineBytes;
        QByteArray line(p + pos_, std::min(len, kMaxLineBytes));
        pos_ = end;
        // A line end is one CR or LF, or any pair of them.
        if (pos_ < n) {
            ++pos_;
            if (pos_ < n && (p[pos_] == '\r' || p[pos_] == '\n')) ++pos_;
        }
        return utf8_ ? QString::fromUtf8(line) : FromWin1252(line);
    }

  private:
    void DetectEncoding()
    {
        if (bytes_.startsWith("\xFF\xFE") || bytes_.startsWith("\xFE\xFF")) {
            const bool le = bytes_.startsWith("\xFF\xFE");
            QStringDecoder dec(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
            const QString text = dec.decode(QByteArrayView(bytes_.constData() + 2, bytes_.size() - 2));
            bytes_ = text.toUtf8();
            utf8_ = true;
        } else if (bytes_.startsWith("\xEF\xBB\xBF")) {
            bytes_.remove(0, 3);
            utf8_ = true;
        } else {
            // Plain ASCII reads the same either way; anything above it decides by validity.
            bool ascii = true;
            for (char c : bytes_)
                if (static_cast<unsigned char>(c) >= 0x80) {
                    ascii = false;
                    break;
                }
            if (!ascii) utf8_ = ValidUtf8(bytes_);
        }
    }

    QByteArray bytes_;
    qsizetype pos_ = 0;
    bool utf8_ = false;
    bool cut_ = false;
};

enum Section { SecNone, SecElem, SecInten, SecEnergy, SecFwhm };

struct ReadState {
    Section section = SecNone;
    bool titleFound = false, elemFound = false, endFound = false, orderReported = false;
    bool expFound[3] = {false, false, false}; // INTENSITY, ENERGY, FWHM
    int elemRows = 0;
    int expRows[3] = {0, 0, 0};
    bool labelPresent[6] = {}; // label sets 2..5
    QString err;
    int lineNo = 0;
    bool lineTooWide = false; // the current line was reported for its field count
    // The values an element row gives itself, put over the library's once all rows are read.
    struct Override {
        int row = 0;
        std::array<std::optional<float>, 10> value; // fields 4 to 9
    };
    std::vector<Override> overrides;
    QSet<QString> said;
    int shown = 0, more = 0;

    // A repeated error is said once; past the first errors the rest are only counted.
    void error(const QString &line)
    {
        if (said.contains(line)) return;
        // Past a hundred thousand different lines the rest are counted without being kept: a file of millions of
        // bad lines must not fill the memory with them.
        if (said.size() < kMaxRemembered) said.insert(line);
        if (shown < kMaxErrorLines) {
            err += line + CrLf;
            ++shown;
        } else {
            ++more;
        }
    }
    QString text() const { return more == 0 ? err : err + QStringLiteral(" - \u2026 and %1 more.").arg(more) + CrLf; }
};

QString Field(const QStringList &f, int i)
{
    return i >= 1 && i <= f.size() ? f[i - 1] : QString();
}

// Text from the file as an error line shows it: cut when long.
QString Echo(const QString &text)
{
    return text.size() <= kMaxEcho ? text : text.left(kMaxEcho) + QChar(0x2026);
}

// The fields of one line. Trailing empty fields never count against the limit; real excess fields are
// reported and dropped (they lie beyond element 20 in every row).
QStringList LineFields(const QString &line, ReadState &st)
{
    QStringList f = SplitFields(line, QStringLiteral("\t;"));
    while (f.size() > kMaxFields && f.last().isEmpty())
        f.removeLast();
    st.lineTooWide = f.size() > kMaxFields;
    if (st.lineTooWide) {
        st.error(QStringLiteral(" - Line %1 holds more than %2 fields.").arg(st.lineNo).arg(kMaxFields));
        f = f.mid(0, kMaxFields);
    }
    return f;
}

// A number field of a row; a text that is no number is listed with its line and gives no value.
std::optional<float> NumberField(const QString &text, ReadState &st)
{
    QString t = text;
    bool bad = false;
    const float v = ValSng(t, bad);
    if (!bad) return v;
    st.error(QStringLiteral(" - Line %1: \"%2\" is not a number.").arg(st.lineNo).arg(text));
    return std::nullopt;
}

// The keyword of a line: its first field, trimmed, is the keyword's four-letter form or its full word (any
// case). A row that merely begins with a keyword's letters ("Energy high", "Experiment 2") is data.
QString LineKeyword(const QStringList &f)
{
    struct Forms {
        const char *key;
        const char *words[7];
    };
    static const Forms table[] = {
        {"TITL", {"TITLE"}},
        {"PARA", {"PARAMETER", "PARAMETERS"}},
        {"EXCI", {"EXCITATION"}},
        {"CROS",
         {"CROSSSECTION", "CROSSSECTIONS", "CROSS SECTION", "CROSS SECTIONS", "CROSS-SECTION", "CROSS-SECTIONS"}},
        {"IMFP", {}},
        {"ANGL", {"ANGULAR"}},
        {"TRAN", {"TRANSMISSION"}},
        {"CONT", {"CONTAMINATION"}},
        {"LABE", {"LABEL", "LABELS"}},
        {"ELEM", {"ELEMENT", "ELEMENTS"}},
        {"INTE", {"INTENSITY", "INTENSITIES"}},
        {"EXPE", {"EXPERIMENT", "EXPERIMENTS"}},
        {"ENER", {"ENERGY", "ENERGIES"}},
        {"FWHM", {}},
        {"END", {}},
    };
    static const QHash<QString, QString> forms = [] {
        QHash<QString, QString> h;
        for (const Forms &t : table) {
            h.insert(QLatin1String(t.key), QLatin1String(t.key));
            for (const char *w : t.words)
                if (w) h.insert(QLatin1String(w), QLatin1String(t.key));
        }
        return h;
    }();
    return forms.value(Field(f, 1).trimmed().toUpper());
}

// Keywords and keyword values compare by their first four characters in upper case.
QString Key(const QStringList &f, int i)
{
    return Field(f, i).left(4).toUpper();
}

bool IsBlankLine(const QStringList &f)
{
    for (const QString &s : f)
        if (!s.isEmpty()) return false;
    return true;
}

void DoExcitation(const QStringList &f, ReadState &st)
{
    DataSet &d = DS();
    const QString v = Key(f, 2);
    if (v == QLatin1String("MG")) {
        d.Settings(Set::Source) = SrcMgK;
    } else if (v == QLatin1String("AL")) {
        d.Settings(Set::Source) = SrcAlK;
    } else if (v == QLatin1String("OTHE")) {
        d.Settings(Set::Source) = SrcOther;
        d.SetSingles(Single::OtherEnergy) = ValSng(Field(f, 3));
        if (!(d.SetSingles(Single::OtherEnergy) > 0)) st.error(QStringLiteral(" - Invalid excitation energy."));
    } else {
        d.Settings(Set::Source) = SrcMgK;
        st.error(QStringLiteral(" - Illegal excitation code."));
    }
}

void DoCrossSections(const QStringList &f, ReadState &st)
{
    DataSet &d = DS();
    const QString v = Key(f, 2);
    if (v == QLatin1String("NONE") || v == QLatin1String("EXPL"))
        d.Settings(Set::CrossSection) = d.CSExplicit;
    else if (v == QLatin1String("SCOF"))
        d.Settings(Set::CrossSection) = CsScofield;
    else if (v == QLatin1String("EVAN"))
        d.Settings(Set::CrossSection) = CsEvans;
    else if (v == QLatin1String("WAGN"))
        d.Settings(Set::CrossSection) = CsWagner;
    else if (v == QLatin1String("NEFE"))
        d.Settings(Set::CrossSection) = CsNefedov;
    else {
        d.Settings(Set::CrossSection) = CsNone;
        st.error(QStringLiteral(" - Illegal cross section set."));
    }
}

// The homogeneous IMFP method; the structure-model half of the packed code stays 0.
void DoImfp(const QStringList &f, ReadState &st)
{
    DataSet &d = DS();
    const QString v = Key(f, 2);
    if (v == QLatin1String("NONE")) {
        d.Settings(Set::IMFP) = 0;
    } else if (v == QLatin1String("EXP") || v == QLatin1String("EXPO")) {
        d.Settings(Set::IMFP) = 2;
        d.SetSingles(Single::IMFPExponent) = ValSng(Field(f, 3));
    } else if (v == QLatin1String("JABL")) {
        d.Settings(Set::IMFP) = 4;
        const QString c = Key(f, 3);
        if (c == QLatin1String("ELEM"))
            d.ExpClass(1) = 1;
        else if (c == QLatin1String("INOR"))
            d.ExpClass(1) = 2;
        else if (c == QLatin1String("POLY"))
            d.ExpClass(1) = 3;
        else {
            d.ExpClass(1) = 0;
            st.error(QStringLiteral(" - Illegal IMFP material class."));
        }
    } else {
        d.Settings(Set::IMFP) = 0;
        st.error(QStringLiteral(" - Illegal IMFP method."));
    }
}

// A keyword with a fixed list of values: the code is the index of the value, 0 and an error otherwise.
void DoCodeList(const QStringList &f, ReadState &st, int16_t &item, std::initializer_list<const char *> values,
                const char *error)
{
    const QString v = Key(f, 2);
    int16_t code = 0;
    for (const char *s : values) {
        if (v == QLatin1String(s)) {
            item = code;
            return;
        }
        ++code;
    }
    item = 0;
    st.error(QLatin1String(error));
}

void DoTransmission(const QStringList &f, ReadState &st)
{
    DataSet &d = DS();
    const QString v = Key(f, 2);
    if (v == QLatin1String("EXP") || v == QLatin1String("EXPO")) {
        d.Settings(Set::Transmission) = TransExponential;
        d.SetSingles(Single::TransExponent) = ValSng(Field(f, 3));
    } else if (v == QLatin1String("FILE")) {
        d.Settings(Set::Transmission) = TransFromFile;
        d.Titles(2) = Field(f, 3).left(MaxPathChars);
    } else {
        DoCodeList(f, st, d.Settings(Set::Transmission), {"NONE", "FAT", "FRR"}, " - Illegal transmission correction.");
    }
}

void DoLabels(const QStringList &f, ReadState &st)
{
    DataSet &d = DS();
    for (int i = 2; i <= f.size(); ++i) {
        const QString v = Key(f, i);
        int m = 0;
        if (v == QLatin1String("NAME"))
            m = 2;
        else if (v == QLatin1String("TIME"))
            m = 3;
        else if (v == QLatin1String("TILT"))
            m = 4;
        else if (v == QLatin1String("TEMP"))
            m = 5;
        if (m == 0) {
            st.error(QStringLiteral(" - Illegal label set."));
            continue;
        }
        d.LabelVis(m) = 1;
        st.labelPresent[m] = true;
    }
}

// Carries out a keyword line; false when the line holds no keyword.
bool DoKeyword(const QStringList &f, ReadState &st)
{
    DataSet &d = DS();
    const QString k = LineKeyword(f);
    Section next = SecNone;
    if (k == QLatin1String("TITL")) {
        d.Titles(1) = Field(f, 2).left(MaxTitleChars);
        st.titleFound = true;
    } else if (k == QLatin1String("PARA")) {
    } else if (k == QLatin1String("EXCI")) {
        DoExcitation(f, st);
    } else if (k == QLatin1String("CROS")) {
        DoCrossSections(f, st);
    } else if (k == QLatin1String("IMFP")) {
        DoImfp(f, st);
    } else if (k == QLatin1String("ANGL")) {
        DoCodeList(f, st, d.Settings(Set::Angular), {"NONE", "REIL", "EBEL"}, " - Illegal angular correction method.");
    } else if (k == QLatin1String("TRAN")) {
        DoTransmission(f, st);
    } else if (k == QLatin1String("CONT")) {
        DoCodeList(f, st, d.Settings(Set::Contam), {"NONE", "EVAN", "TARV"},
                   " - Illegal contamination correction method.");
    } else if (k == QLatin1String("LABE")) {
        DoLabels(f, st);
    } else if (k == QLatin1String("ELEM")) {
        next = SecElem;
        st.elemFound = true;
        d.LibOpt(LibOption::Lookup) = 1;
    } else if (k == QLatin1String("INTE") || k == QLatin1String("EXPE")) {
        next = SecInten;
        st.expFound[0] = true;
    } else if (k == QLatin1String("ENER")) {
        next = SecEnergy;
        st.expFound[1] = true;
    } else if (k == QLatin1String("FWHM")) {
        next = SecFwhm;
        st.expFound[2] = true;
    } else if (k == QLatin1String("END")) {
        st.endFound = true;
    } else {
        return false;
    }
    st.section = next;
    return true;
}

void ElementRow(const QStringList &f, ReadState &st)
{
    DataSet &d = DS();
    const int n = ++st.elemRows;
    if (n > MaxElem) {
        st.error(QStringLiteral(" - Too many elements."));
        return;
    }
    d.ElemSym(n) = NormSymbol(Field(f, 1));
    d.LineName(n) = NormLine(Field(f, 2));
    d.ChemState(n) = Field(f, 3);
    ReadState::Override o;
    o.row = n;
    for (int i = 4; i <= 9; ++i) {
        if (Field(f, i).isEmpty()) continue;
        std::optional<float> v = NumberField(Field(f, i), st);
        // Valence and oxygen count are whole numbers (halves to even), within 16 bits.
        if (v && i >= 8) {
            const float r = std::nearbyint(*v);
            if (r < -32768.0f || r > 32767.0f) {
                st.error(QStringLiteral(" - Line %1: \"%2\" is not a number.").arg(st.lineNo).arg(Field(f, i)));
                v.reset();
            } else {
                v = r;
            }
        }
        o.value[size_t(i)] = v;
    }
    st.overrides.push_back(o);
}

// The library values of every element row, looked up in one go (one message when the library is missing),
// then each row's own values over them.
Notices FillElementRows(ReadState &st)
{
    DataSet &d = DS();
    const int n = std::min(st.elemRows, MaxElem);
    if (n < 1) return {};
    Notices notices = FillFromLibrary(1, n);
    for (const ReadState::Override &o : st.overrides) {
        const int e = o.row;
        auto put = [&](int i, float &item) {
            if (o.value[size_t(i)]) item = *o.value[size_t(i)];
        };
        put(4, d.BE(e));
        put(5, d.CrossSec(e));
        put(6, d.Asym(e));
        put(7, d.AtWeight(e));
        if (o.value[8]) d.Valence(e) = int16_t(*o.value[8]);
        if (o.value[9]) d.OxNum(e) = int16_t(*o.value[9]);
    }
    return notices;
}

void ExperimentRow(const QStringList &f, ReadState &st)
{
    DataSet &d = DS();
    static const char *const kNames[] = {"INTENSITY", "ENERGY", "FWHM"};
    const int s = st.section - SecInten;
    if (!st.elemFound && !st.orderReported) {
        st.error(QStringLiteral(" - Element section must precede experiment sections."));
        st.orderReported = true;
    }
    const int x = ++st.expRows[s];
    if (x > MaxExp) {
        st.error(QStringLiteral(" - Too many experiments in ") + QLatin1String(kNames[s]) +
                 QStringLiteral(" section."));
        return;
    }
    // Label fields come first, always in the order name, time, tilt, temperature.
    int j = 0;
    for (int m = 2; m <= 5; ++m)
        if (st.labelPresent[m]) d.ExpLabel(x, m) = Field(f, ++j);
    if (st.section != SecInten) return; // energies and widths are read for their rows only
    // One value per element row; empty fields are values not measured, trailing separators are no values.
    int given = int(f.size()) - j;
    while (given > st.elemRows && Field(f, j + given).isEmpty())
        --given;
    if (st.elemFound && !st.lineTooWide && given != st.elemRows)
        st.error(
            QStringLiteral(" - Line %1 holds %2 for %3.")
                .arg(st.lineNo)
                .arg(given == 1 ? QStringLiteral("1 value") : QStringLiteral("%1 values").arg(given))
                .arg(st.elemRows == 1 ? QStringLiteral("1 element") : QStringLiteral("%1 elements").arg(st.elemRows)));
    const int values = std::min<int>(given, MaxElem);
    for (int e = 1; e <= values; ++e) {
        const QString v = Field(f, j + e);
        if (v.isEmpty()) continue;
        if (const std::optional<float> value = NumberField(v, st)) d.Intensity(x, e) = *value;
    }
}

void FinalChecks(ReadState &st)
{
    DataSet &d = DS();
    if (!st.titleFound) st.error(QStringLiteral(" - TITLE keyword not found."));
    if (!st.elemFound) st.error(QStringLiteral(" - Element section not found."));
    int count = 0;
    bool first = true, unequal = false;
    for (int s = 0; s < 3; ++s) {
        if (!st.expFound[s]) continue;
        if (first) {
            count = st.expRows[s];
            first = false;
        } else if (st.expRows[s] != count) {
            unequal = true;
        }
    }
    if (first) st.error(QStringLiteral(" - No experiment section (Intensity, Energy, FWHM) found."));
    if (unequal) st.error(QStringLiteral(" - Number of experiments not equal in sections."));
    if (!st.endFound) st.error(QStringLiteral(" - END keyword not found."));
    d.NumElem = int16_t(std::min(st.elemRows, MaxElem));
    d.NumExper = d.NumExpRows = int16_t(std::min(count, MaxExp));
}
} // namespace

ExchangeRead ReadExchange(const QString &fileName)
{
    DataSet &d = DS();
    for (int m = 1; m <= MaxLabels; ++m)
        d.LabelVis(m) = 0;
    ReadState st;
    ExchangeFile file(fileName);

    QString raw;
    while (file.more()) {
        raw = file.readTextLine();
        ++st.lineNo;
        if (!raw.isEmpty()) break;
    }
    StripBOM(raw);
    const QStringList head = LineFields(raw, st);
    if (Field(head, 1) != QLatin1String("XPSRDE")) {
        return {QStringLiteral("Illegal exchange file header.    "), {}, {}};
    }
    const float version = ValSng(Field(head, 2)) * 100.0f; // 1.00 to 1.10
    if (!(version >= 100.0f && version <= 110.0f)) {
        return {QStringLiteral("Illegal exchange file version.    "), {}, {}};
    }
    st.err.clear();

    while (file.more() && !st.endFound) {
        ++st.lineNo;
        const QStringList f = LineFields(file.readTextLine(), st);
        if (file.lineWasCut())
            st.error(QStringLiteral(" - Line %1 is longer than %2 characters: the rest is not read.")
                         .arg(st.lineNo)
                         .arg(kMaxLineBytes));
        if (IsBlankLine(f)) continue;
        if (DoKeyword(f, st)) continue;
        switch (st.section) {
        case SecNone:
            st.error(QStringLiteral(" - Unknown keyword: ") + Echo(Field(f, 1)) + QStringLiteral("."));
            break;
        case SecElem:
            ElementRow(f, st);
            break;
        default:
            ExperimentRow(f, st);
            break;
        }
    }
    Notices notices = FillElementRows(st);
    FinalChecks(st);
    for (int16_t k = 2; k <= 4; ++k)
        if (st.labelPresent[k + 1]) LabelsToLocale(k);
    return {{}, st.text(), notices};
}

void LabelsToLocale(int16_t k)
{
    DataSet &d = DS();
    for (int x = 1; x <= std::min<int>(d.NumExper, MaxExp); ++x) {
        QString s = d.ExpLabel(x, k + 1).str();
        if (s.contains(QLatin1Char(','))) s.replace(QLatin1Char(','), DecSep);
        if (s.contains(QLatin1Char('.'))) s.replace(QLatin1Char('.'), DecSep);
        d.ExpLabel(x, k + 1) = s;
    }
}

QString ExchangeTail(const QString &fileName)
{
    try {
        ExchangeFile file(fileName);
        bool end = false;
        QStringList tail;
        while (file.more()) {
            const QString line = file.readTextLine();
            if (end) {
                tail << line;
                continue;
            }
            const QString first = line.section(QRegularExpression(QStringLiteral("[;\\t]")), 0, 0).trimmed();
            end = first.left(4).toUpper() == QLatin1String("END");
        }
        while (!tail.isEmpty() && tail.last().trimmed().isEmpty())
            tail.removeLast();
        while (!tail.isEmpty() && tail.first().trimmed().isEmpty())
            tail.removeFirst();
        return tail.join(QStringLiteral("\r\n"));
    } catch (const FileRunError &) {
        return {};
    }
}
