#include "platform/core/NumFormat.h"
#include "platform/core/Locale.h"
#include <QRegularExpression>
#include <cmath>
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
// Where the exponent part of a scientific section begins ("e+", "e-", "E+", "E-" before a digit
// placeholder), -1 when the section has none.
qsizetype ExponentAt(const QString &section)
{
    for (qsizetype i = 0; i + 2 < section.size(); ++i) {
        if (section[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        const QChar c = section[i], sign = section[i + 1], digit = section[i + 2];
        if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && (sign == QLatin1Char('+') || sign == QLatin1Char('-')) &&
            (digit == QLatin1Char('0') || digit == QLatin1Char('#')))
            return i;
    }
    return -1;
}

// |value| in scientific notation: one integer digit in the mantissa, formatted by the part before the "e";
// the exponent with a sign ("+" always, "-" only when negative) and at least as many digits as it has zeros.
QString FormatScientific(double value, const QString &section, qsizetype at)
{
    const QString mantissaPart = section.left(at);
    const QString expPart = section.mid(at + 2);
    bool grouped = false;
    int fracSlots = 0;
    bool afterPoint = false;
    for (const Token &t : Tokenize(mantissaPart, grouped)) {
        if (t.kind == Token::Point) afterPoint = true;
        if (afterPoint && (t.kind == Token::Zero || t.kind == Token::Hash)) ++fracSlots;
    }
    double m = std::fabs(value);
    int exponent = 0;
    if (m > 0) {
        exponent = static_cast<int>(std::floor(std::log10(m)));
        m /= std::pow(10.0, exponent);
        const double scale = std::pow(10.0, fracSlots);
        m = std::floor(m * scale + 0.5) / scale;
        // Rounding and the logarithm's last bit can leave the mantissa a decade off.
        if (m >= 10) {
            m /= 10;
            ++exponent;
        } else if (m < 1) {
            m *= 10;
            --exponent;
        }
    }
    int expZeros = 0;
    for (QChar c : expPart)
        if (c == QLatin1Char('0')) ++expZeros;
    QString digits = QString::number(std::abs(exponent));
    while (digits.size() < expZeros)
        digits.prepend(QLatin1Char('0'));
    QString sign;
    if (exponent < 0)
        sign = QStringLiteral("-");
    else if (section[at + 1] == QLatin1Char('+'))
        sign = QStringLiteral("+");
    return FormatSection(m, mantissaPart) + section[at] + sign + digits;
}

// A section with or without an exponent part.
QString FormatAny(double value, const QString &section)
{
    const qsizetype at = ExponentAt(section);
    return at < 0 ? FormatSection(value, section) : FormatScientific(value, section, at);
}
} // namespace

QString FormatNum(double value, const QString &pattern)
{
    if (!std::isfinite(value)) return QString();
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
