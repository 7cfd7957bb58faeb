#include "platform/core/NumFormat.h"
#include "platform/core/Locale.h"
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
struct Token {
    enum Kind { Zero, Hash, Point, Literal } kind;
    QChar ch;
};

QStringList SplitSections(const QString &pattern)
{
    QStringList sections;
    QString cur;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            cur += c;
            cur += pattern[++i];
        } else if (c == QLatin1Char(';')) {
            sections << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    sections << cur;
    return sections;
}

// A "," after a digit placeholder of the integer part asks for thousands grouping; it shows nothing itself.
std::vector<Token> Tokenize(const QString &section, bool &grouped)
{
    std::vector<Token> t;
    grouped = false;
    bool pointSeen = false, digitSeen = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char(',') && !pointSeen && digitSeen) {
            grouped = true;
            continue;
        }
        if (c == QLatin1Char('.')) pointSeen = true;
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) digitSeen = true;
        if (c == QLatin1Char('\\') && i + 1 < section.size())
            t.push_back({Token::Literal, section[++i]});
        else if (c == QLatin1Char('0'))
            t.push_back({Token::Zero, c});
        else if (c == QLatin1Char('#'))
            t.push_back({Token::Hash, c});
        else if (c == QLatin1Char('.'))
            t.push_back({Token::Point, c});
        else if (c != QLatin1Char('"'))
            t.push_back({Token::Literal, c});
    }
    return t;
}

// Formats |value| with one section; sign is prefixed by the caller when wanted.
QString FormatSection(double value, const QString &section)
{
    bool grouped = false;
    const std::vector<Token> tokens = Tokenize(section, grouped);
    size_t point = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == Token::Point) {
            point = i;
            break;
        }
    int intSlots = 0, intZeros = 0, fracSlots = 0, fracZeros = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const bool digit = tokens[i].kind == Token::Zero || tokens[i].kind == Token::Hash;
        if (!digit) continue;
        if (i < point) {
            ++intSlots;
            if (tokens[i].kind == Token::Zero) ++intZeros;
        } else {
            ++fracSlots;
            if (tokens[i].kind == Token::Zero) ++fracZeros;
        }
    }
    if (intSlots == 0 && fracSlots == 0) return QString(section).remove(QLatin1Char('\\'));

    // Round half away from zero at the last fractional placeholder.
    const double scale = std::pow(10.0, fracSlots);
    const double rounded = std::floor(std::fabs(value) * scale + 0.5);
    const QString all = QString::number(rounded, 'f', 0);
    QString intDigits = all.size() > fracSlots ? all.left(all.size() - fracSlots) : QString();
    QString fracDigits =
        all.right(std::min<qsizetype>(fracSlots, all.size())).rightJustified(fracSlots, QLatin1Char('0'));
    if (intDigits == QLatin1String("0") || intDigits.isEmpty()) intDigits.clear();
    while (intDigits.size() < intZeros)
        intDigits.prepend(QLatin1Char('0'));
    // Optional fractional digits drop their trailing zeros.
    while (fracDigits.size() > fracZeros && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);

    QString out;
    if (grouped) {
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, ThouSep);
        intSlots = 1; // the grouped digits stand at the first placeholder, the others show nothing
    }
    // Integer placeholders take digits from the right; surplus digits go to the first placeholder.
    int remaining = intDigits.size();
    int slotsLeft = intSlots;
    bool groupedDone = false;
    for (size_t i = 0; i < point && i < tokens.size(); ++i) {
        if (grouped) {
            if (tokens[i].kind == Token::Literal)
                out += tokens[i].ch;
            else if (!groupedDone)
                out += intDigits, groupedDone = true;
            continue;
        }
        const Token &tk = tokens[i];
        if (tk.kind == Token::Literal) {
            out += tk.ch;
            continue;
        }
        const bool first = slotsLeft == intSlots;
        int take = 0;
        if (first && remaining > slotsLeft)
            take = remaining - slotsLeft + 1;
        else if (remaining >= slotsLeft)
            take = 1;
        if (take > 0) {
            out += intDigits.mid(intDigits.size() - remaining, take);
            remaining -= take;
        }
        --slotsLeft;
    }
    if (point < tokens.size()) {
        if (!fracDigits.isEmpty() || fracZeros > 0) out += DecSep;
        int f = 0;
        for (size_t i = point + 1; i < tokens.size(); ++i) {
            const Token &tk = tokens[i];
            if (tk.kind == Token::Literal)
                out += tk.ch;
            else if (tk.kind != Token::Point && f < fracDigits.size())
                out += fracDigits[f++];
        }
    }
    return out;
}

// Where a scientific section's exponent begins: an unescaped "e" or "E" followed by "+" or "-"; -1 when none.
qsizetype ExponentAt(const QString &section)
{
    for (qsizetype i = 0; i + 1 < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if ((c == QLatin1Char('e') || c == QLatin1Char('E')) &&
            (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-')))
            return i;
    }
    return -1;
}

// "0.00e+00": the mantissa keeps as many integer digits as the pattern has placeholders before the point; "e+"
// always shows the exponent's sign, "e-" only a minus; the exponent has at least as many digits as zeros follow.
QString FormatScientific(double value, const QString &section, qsizetype at)
{
    const QString mantissaPattern = section.left(at);
    const QString tail = section.mid(at + 2);
    int intSlots = 0, fracSlots = 0;
    bool pointSeen = false;
    for (qsizetype i = 0; i < mantissaPattern.size(); ++i) {
        const QChar c = mantissaPattern[i];
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('.')) {
            pointSeen = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            ++(pointSeen ? fracSlots : intSlots);
        }
    }
    intSlots = std::max(intSlots, 1);
    const double a = std::fabs(value);
    int exponent = 0;
    double mantissa = 0;
    if (a > 0) {
        exponent = static_cast<int>(std::floor(std::log10(a))) - (intSlots - 1);
        mantissa = a / std::pow(10.0, exponent);
        // Rounding at the last placeholder may carry into one more integer digit (9.999 -> 10.00).
        const double scale = std::pow(10.0, fracSlots);
        if (std::floor(mantissa * scale + 0.5) / scale >= std::pow(10.0, intSlots)) {
            ++exponent;
            mantissa /= 10;
        }
    }
    int expDigits = 0;
    qsizetype rest = 0;
    while (rest < tail.size() && (tail[rest] == QLatin1Char('0') || tail[rest] == QLatin1Char('#'))) {
        if (tail[rest] == QLatin1Char('0')) ++expDigits;
        ++rest;
    }
    QString out = FormatSection(mantissa, mantissaPattern);
    out += section[at];
    if (exponent < 0)
        out += QLatin1Char('-');
    else if (section[at + 1] == QLatin1Char('+'))
        out += QLatin1Char('+');
    out += QString::number(std::abs(exponent)).rightJustified(expDigits, QLatin1Char('0'));
    out += FormatSection(0, tail.mid(rest));
    return out;
}

// From here on a fixed pattern would write more integer digits than a table's column shows and than the
// single-precision values of the data set hold: 3.4e38 would take 39 digits.
constexpr double LargestFixed = 1e10;

// |value| in exponent form, with as many digits as read back as the same number: the single-precision value the
// tables hold, or the double where the value is none.
QString ExponentText(double value)
{
    const double a = std::fabs(value);
    char buf[64];
    const auto f = static_cast<float>(a);
    const std::to_chars_result r = static_cast<double>(f) == a
                                       ? std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific)
                                       : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    s.replace(QLatin1Char('.'), DecSep);
    return s;
}

// A value too large for a fixed pattern: its exponent form in place of the digits, the section's literal text
// before and after them kept. A section without digits shows its text.
QString FormatLarge(double value, const QString &section)
{
    qsizetype first = -1, last = -1;
    bool digits = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        const bool digit = c == QLatin1Char('0') || c == QLatin1Char('#');
        digits = digits || digit;
        if (digit || c == QLatin1Char('.') || (c == QLatin1Char(',') && first >= 0)) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (!digits) return FormatSection(value, section);
    return FormatSection(0, section.left(first)) + ExponentText(value) + FormatSection(0, section.mid(last + 1));
}

QString FormatAny(double value, const QString &section)
{
    const qsizetype at = ExponentAt(section);
    if (at >= 0) return FormatScientific(value, section, at);
    if (std::fabs(value) >= LargestFixed) return FormatLarge(value, section);
    return FormatSection(value, section);
}
} // namespace

namespace {
QString FormatNumNow(double value, const QString &pattern)
{
    const QStringList sections = SplitSections(pattern);
    if (value < 0 && sections.size() >= 2) {
        if (sections[1].isEmpty()) return QStringLiteral(" ");
        return FormatAny(value, sections[1]);
    }
    if (value == 0 && sections.size() >= 3) {
        if (sections[2].isEmpty()) return QStringLiteral(" ");
        return FormatAny(value, sections[2]);
    }
    const QString s = FormatAny(value, sections[0]);
    // A value that rounds to zero shows without a sign.
    if (value < 0 && s.contains(QRegularExpression(QStringLiteral("[1-9]")))) return QLatin1Char('-') + s;
    return s;
}

// The tables write the same few hundred numbers in the same patterns at every reload: each is formatted once,
// for the separators in force.
struct FormatKey {
    double value;
    QString pattern, decSep, thouSep;
    bool operator==(const FormatKey &o) const
    {
        return std::memcmp(&value, &o.value, sizeof value) == 0 && pattern == o.pattern && decSep == o.decSep &&
               thouSep == o.thouSep;
    }
};
size_t qHash(const FormatKey &k, size_t seed = 0)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &k.value, sizeof bits);
    return qHashMulti(seed, bits, k.pattern, k.decSep, k.thouSep);
}
} // namespace

QString FormatNum(double value, const QString &pattern)
{
    if (!std::isfinite(value)) return QString();
    constexpr qsizetype MaxKept = 20000;
    thread_local QHash<FormatKey, QString> kept;
    FormatKey key{value, pattern, DecSep, ThouSep};
    const auto it = kept.constFind(key);
    if (it != kept.constEnd()) return it.value();
    if (kept.size() >= MaxKept) kept.clear();
    const QString s = FormatNumNow(value, pattern);
    kept.insert(std::move(key), s);
    return s;
}

namespace {
// The fraction placeholders of a section and where more of them go: after its last fraction placeholder, or
// after its last integer placeholder behind a new point. -1 when the section has no digit at all.
qsizetype DecimalsAndEnd(const QString &section, int &decimals, bool &hasPoint)
{
    decimals = 0;
    hasPoint = false;
    qsizetype end = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('.')) {
            hasPoint = true;
            end = i + 1;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (hasPoint) ++decimals;
            end = i + 1;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && i + 1 < section.size() &&
                   (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            return -1; // scientific patterns state their digits themselves
        }
    }
    return end;
}

// True when the value, as the single-precision number the tables hold, is whole at this many decimals.
bool ExactAt(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double a = std::fabs(value);
    return static_cast<float>(std::round(a * scale) / scale) == static_cast<float>(a);
}
} // namespace

QString FormatNumInUse(double value, const QString &pattern, int maxDecimals)
{
    if (!std::isfinite(value)) return QString();
    QStringList sections = SplitSections(pattern);
    int used = 0;
    if (value < 0 && sections.size() >= 2)
        used = 1;
    else if (value == 0 && sections.size() >= 3)
        used = 2;
    int decimals = 0;
    bool hasPoint = false;
    const qsizetype end = DecimalsAndEnd(sections[used], decimals, hasPoint);
    if (end < 0) return FormatNum(value, pattern);
    int wanted = decimals;
    while (wanted < maxDecimals && !ExactAt(value, wanted))
        ++wanted;
    if (wanted == decimals) return FormatNum(value, pattern);
    const QString more(wanted - decimals, QLatin1Char('0'));
    sections[used].insert(end, hasPoint ? more : QStringLiteral(".") + more);
    return FormatNum(value, sections.join(QLatin1Char(';')));
}
