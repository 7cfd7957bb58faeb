#include "platform/core/TypedNumber.h"
#include "platform/core/Locale.h"
#include "platform/core/Services.h"
#include <QRegularExpression>
#include <cmath>
#include <limits>

bool IsDecimalMark(QChar ch)
{
    return ch == QLatin1Char('.') || ch == QLatin1Char(',') || QString(ch) == DecSep;
}

QString GeneralNum(double value, int digits)
{
    QString s = QString::number(value, 'g', digits);
    s.replace(QLatin1Char('.'), DecSep);
    return s;
}

QString TypedKeyText(int &keyAscii, bool numeric)
{
    if (keyAscii == 13 || keyAscii == 8 || keyAscii == 9) return {};
    const QChar ch(keyAscii);
    if (!numeric || QStringLiteral("*+-/0123456789Ee").contains(ch)) return QString(ch);
    if (IsDecimalMark(ch)) return DecSep;
    Svc().beep();
    keyAscii = 0;
    return {};
}

QString EvalCellText(const QString &text, bool &errFlag)
{
    errFlag = false;
    auto fail = [&] {
        Svc().beep();
        errFlag = true;
        return text;
    };
    const QString t = text.trimmed();
    QString first, second;
    QChar op;
    bool atStart = true, mantissa = false, inExp = false, expSign = false, expDigit = false, decimal = false;
    auto take = [&](QChar ch) {
        (op.isNull() ? first : second) += ch;
        atStart = false;
    };
    auto reset = [&] {
        atStart = true;
        mantissa = inExp = expSign = expDigit = decimal = false;
    };
    // Returns false when the operator is malformed.
    auto takeOperator = [&](QChar ch) {
        if (inExp && !expDigit) return false;
        if (!mantissa) return false;
        if (!op.isNull()) return false;
        op = ch;
        reset();
        return true;
    };
    for (const QChar ch : t) {
        if (ch.isDigit() && ch.unicode() < 128) {
            if (inExp) {
                expDigit = true;
                inExp = false;
            } else {
                mantissa = true;
            }
            take(ch);
        } else if (ch == QLatin1Char('e') || ch == QLatin1Char('E')) {
            if (inExp) return fail();
            take(ch);
            inExp = true;
        } else if (IsDecimalMark(ch)) {
            // Either mark is taken as the decimal one, as the number parser does.
            if (inExp || expDigit || decimal) return fail();
            take(QLatin1Char('.'));
            decimal = true;
        } else if (ch == QLatin1Char('+') || ch == QLatin1Char('-')) {
            if (atStart) {
                take(ch);
            } else if (expSign && inExp) {
                return fail();
            } else if (inExp) {
                take(ch);
                expSign = true;
            } else if (!takeOperator(ch)) {
                return fail();
            }
        } else if (ch == QLatin1Char('*') || ch == QLatin1Char('/')) {
            if (!takeOperator(ch)) return fail();
        } else if (ch.isSpace()) {
            continue;
        } else {
            return fail(); // a stray character is refused, not skipped
        }
    }
    if (inExp) return fail();
    if (first.isEmpty()) return second.isEmpty() ? text : fail();
    bool ok = false;
    const double a = first.toDouble(&ok);
    if (!ok || !std::isfinite(a)) return fail();
    if (second.isEmpty()) return op.isNull() ? text : fail();
    if (!mantissa) return fail();
    const double b = second.toDouble(&ok);
    if (!ok || !std::isfinite(b)) return fail();
    double v = 0;
    switch (op.unicode()) {
    case '+':
        v = a + b;
        break;
    case '-':
        v = a - b;
        break;
    case '*':
        v = a * b;
        break;
    default:
        if (b == 0) return fail();
        v = a / b;
        break;
    }
    if (!std::isfinite(v)) return fail();
    return GeneralNum(v, 15);
}

bool BeyondStoredRange(const QString &text, StoredNumber kind)
{
    if (kind == StoredNumber::None || text.trimmed().isEmpty()) return false;
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+[.,]?\\d*|[.,]\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch()) return false;
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return true; // beyond even a double: overflow or underflow
    if (kind == StoredNumber::Whole) {
        const double r = std::nearbyint(v);
        return r < -32768.0 || r > 32767.0;
    }
    const double size = std::fabs(v);
    return size >= SingleOverflow || (size != 0 && size < std::numeric_limits<float>::min());
}

void RangeRefusal::add(const QString &text, StoredNumber kind)
{
    // A number of a hundred digits is named by its start.
    constexpr qsizetype Shown = 24;
    const QString t = text.trimmed();
    texts_ << (t.size() > Shown ? t.left(Shown) + QChar(0x2026) : t);
    (kind == StoredNumber::Whole ? whole_ : single_) = true;
}

QString RangeRefusal::text(bool cellsEmptied) const
{
    constexpr qsizetype Named = 5;
    const bool one = texts_.size() == 1;
    QString list = texts_.mid(0, Named).join(QStringLiteral(", "));
    if (texts_.size() > Named) list += QStringLiteral(", ...");
    QString msg = (one ? QStringLiteral("Number out of range:  ") : QStringLiteral("Numbers out of range:  ")) + list +
                  QStringLiteral("    ");
    const QString crLf = QStringLiteral("\r\n");
    if (single_) msg += crLf + QStringLiteral("A value is 0 or lies between 1.2E-38 and 3.4E+38 in size.    ");
    if (whole_) msg += crLf + QStringLiteral("A whole number lies between -32768 and 32767.    ");
    if (cellsEmptied)
        msg += crLf +
               (one ? QStringLiteral("The cell is left empty.    ") : QStringLiteral("The cells are left empty.    "));
    return msg;
}

void RangeRefusal::show(bool cellsEmptied) const
{
    if (!texts_.isEmpty()) Svc().message(text(cellsEmptied), MsgIcon::Exclamation);
}
