/*
 * Reads typed numbers, evaluates a cell's single operation and words the refusals. Conversions
 * work on text with a decimal point, and the locale's mark is put in as the last step of
 * formatting. EvalCellText scans a cell once, character by character, and tells malformed text
 * apart from numbers out of a double's reach. BeyondStoredRange is a separate test against the
 * narrower kinds a table stores. RangeRefusal gathers entries through add and addNoNumber and
 * builds its message only when text or show is called.
 */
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

// The 'g' form turns to an exponent when the whole part needs more places than digits allows:
// 1234567 with 3 digits gives 1.23e+06 before the mark is swapped.
QString GeneralNum(double value, int digits)
{
    QString s = QString::number(value, 'g', digits);
    s.replace(QLatin1Char('.'), DecSep);
    return s;
}

QString GeneralSingle(float value)
{
    // Seven digits name most singles; some need eight or nine (16777216, 123456.78, the largest single).
    QString s;
    // Each length is tried by reading the text back and comparing as float, not as double. 0.1f
    // passes at 7 digits as 0.1, though its double value is 0.10000000149. A NaN equals nothing,
    // so it leaves the loop in its 9-digit form.
    for (int digits = 7; digits <= 9; ++digits) {
        s = QString::number(static_cast<double>(value), 'g', digits);
        if (static_cast<float>(s.toDouble()) == value) break;
    }
    s.replace(QLatin1Char('.'), DecSep);
    return s;
}

QString TypedKeyText(int &keyAscii, bool numeric)
{
    // These keys leave before the numeric test, so they neither beep nor lose their code.
    if (keyAscii == 13 || keyAscii == 8 || keyAscii == 9) return {};
    const QChar ch(keyAscii);
    // Each key is judged alone, without the text around it: a second sign or a second E passes
    // here, and the order of characters is left to EvalCellText.
    if (!numeric || QStringLiteral("*+-/0123456789Ee").contains(ch)) return QString(ch);
    if (IsDecimalMark(ch)) return DecSep;
    Svc().beep();
    keyAscii = 0;
    return {};
}

QString EvalCellText(const QString &text, bool &errFlag, bool *beyondDouble, bool beep)
{
    errFlag = false;
    if (beyondDouble) *beyondDouble = false;
    // The operands are well formed once read: a conversion that fails is a number beyond a double.
    auto beyond = [&] {
        if (beyondDouble) *beyondDouble = true;
    };
    auto fail = [&] {
        if (beep) Svc().beep();
        errFlag = true;
        return text;
    };
    const QString t = text.trimmed();
    QString first, second;
    QChar op;
    // State of the number being read. inExp holds only from the E to the first exponent digit,
    // expDigit stays set after it, and mantissa tells that a digit was seen outside that stretch.
    // reset clears them all for the second operand.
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
        // An operator needs a digit in the number before it and may come once, so "*2" is refused
        // at its first character and "1+2+3" at the second plus.
        if (!mantissa) return false;
        if (!op.isNull()) return false;
        op = ch;
        reset();
        return true;
    };
    for (const QChar ch : t) {
        // isDigit also accepts digits of other scripts, so the code limit keeps the operands to
        // 0..9.
        if (ch.isDigit() && ch.unicode() < 128) {
            // The first exponent digit ends the state in which a sign still belongs to the
            // exponent. In "1e-5-2" the first minus joins the number, and after the 5 the second
            // minus becomes the operator.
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
            // At the start of either operand a plus or minus is its sign. "2*-3" gives -6, and
            // "1--2" is 1 - (-2), which gives 3.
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
            // Blanks are dropped without ending a number, so "1 000*2" is read as 1000*2 and gives
            // 2000.
            continue;
        } else {
            return fail(); // a stray character is refused, not skipped
        }
    }
    // The text ended before any exponent digit, as in "2e" or "2*3e-".
    if (inExp) return fail();
    // Blank text is no error: it goes back as it came, with errFlag false.
    if (first.isEmpty()) return second.isEmpty() ? text : fail();
    // A sign or a point without a digit is no number, whatever a conversion makes of it.
    if (op.isNull() && !mantissa) return fail();
    bool ok = false;
    const double a = first.toDouble(&ok);
    if (!ok || !std::isfinite(a)) {
        beyond();
        return fail();
    }
    // A lone number keeps its typed form, so "1.50" is not rewritten as 1.5. An operator with
    // nothing after it, as in "2*", is refused.
    if (second.isEmpty()) return op.isNull() ? text : fail();
    // mantissa now speaks of the second operand, since takeOperator reset it. This catches "2*-",
    // where only a sign was read.
    if (!mantissa) return fail();
    const double b = second.toDouble(&ok);
    if (!ok || !std::isfinite(b)) {
        beyond();
        return fail();
    }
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
        // A division by zero fails without beyond(), so the caller sees it as malformed text and
        // not as a number out of range.
        if (b == 0) return fail();
        v = a / b;
        break;
    }
    // A product or quotient of two numbers other than 0 that comes out 0 is beyond a double, as 1e-400 is.
    const bool underflow = (op == QLatin1Char('*') || op == QLatin1Char('/')) && a != 0 && v == 0;
    if (!std::isfinite(v) || underflow) {
        beyond();
        return fail();
    }
    // Fifteen digits hide the last-place noise of binary arithmetic: 0.1+0.2 is
    // 0.30000000000000004 as a double and comes back as 0.3.
    return GeneralNum(v, 15);
}

bool ReadsAsNumber(const QString &text)
{
    // Digits may be missing on one side of the mark but not on both: "5." and ",5" match, "." does
    // not. A sign is accepted only in front of the number or of its exponent.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+[.,]?\\d*|[.,]\\d+)([eE][+-]?\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

bool BeyondStoredRange(const QString &text, StoredNumber kind)
{
    if (kind == StoredNumber::None || text.trimmed().isEmpty()) return false;
    if (!ReadsAsNumber(text)) return false;
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return true; // beyond even a double: overflow or underflow
    if (kind == StoredNumber::Whole) {
        // The rounded value is what is judged: 32767.4 becomes 32767 and fits, 32767.6 becomes
        // 32768 and does not.
        const double r = std::nearbyint(v);
        return r < -32768.0 || r > 32767.0;
    }
    const double size = std::fabs(v);
    // Zero is let through on its own, since the lower limit, the smallest normal single, would
    // otherwise refuse it.
    return size >= SingleOverflow || (size != 0 && size < std::numeric_limits<float>::min());
}

namespace {
// A number of a hundred digits is named by its start.
QString Named(const QString &text)
{
    constexpr qsizetype Shown = 24;
    const QString t = text.trimmed();
    return t.size() > Shown ? t.left(Shown) + QChar(0x2026) : t;
}

QString NamedList(const QStringList &texts)
{
    constexpr qsizetype Named = 5;
    // Five texts are shown at most: seven refusals give the first five and then ", ...".
    QString list = texts.mid(0, Named).join(QStringLiteral(", "));
    if (texts.size() > Named) list += QStringLiteral(", ...");
    return list;
}
} // namespace

void RangeRefusal::add(const QString &text, StoredNumber kind, const QString &emptiedShows)
{
    // Each refusal adds one entry to emptiedShows_ too, blank ones included, because text() needs
    // to know whether some cell is left blank.
    ranged_ << Named(text);
    emptiedShows_ << emptiedShows.trimmed();
    (kind == StoredNumber::Whole ? whole_ : single_) = true;
}

void RangeRefusal::addNoNumber(const QString &text, const QString &emptiedShows)
{
    noNumber_ << Named(text);
    emptiedShows_ << emptiedShows.trimmed();
}

QString RangeRefusal::text(Cells cells) const
{
    const QString crLf = QStringLiteral("\r\n");
    QStringList lines;
    if (!ranged_.isEmpty()) {
        // Singular or plural follows this list alone, while the closing sentence about the cells
        // counts both lists together.
        lines << (ranged_.size() == 1 ? QStringLiteral("Number out of range:  ")
                                      : QStringLiteral("Numbers out of range:  ")) +
                     NamedList(ranged_) + QStringLiteral("    ");
        if (single_) lines << QStringLiteral("A value is 0 or lies between 1.2E-38 and 3.4E+38 in size.    ");
        if (whole_) lines << QStringLiteral("A whole number lies between -32768 and 32767.    ");
    }
    if (!noNumber_.isEmpty()) {
        lines << (noNumber_.size() == 1 ? QStringLiteral("Not a number:  ") : QStringLiteral("Not numbers:  ")) +
                     NamedList(noNumber_) + QStringLiteral("    ");
        lines << QStringLiteral("A cell takes a number or one operation on two numbers, such as 2.5*4.    ");
    }
    const bool one = ranged_.size() + noNumber_.size() == 1;
    const QString cell = one ? QStringLiteral("The cell is ") : QStringLiteral("The cells are ");
    // Cells::Unchanged matches neither branch, so the message then says nothing about the cells.
    if (cells == Cells::AsTheyWere) {
        lines << cell + QStringLiteral("left as ") +
                     (one ? QStringLiteral("it was.    ") : QStringLiteral("they were.    "));
    } else if (cells == Cells::Emptied) {
        // An emptied cell keeps the value an empty cell stands for: blank for most, 0 for a count.
        QString shown;
        bool blank = false;
        // The first text that is not blank is the one named. With "" and "0" the line reads "The
        // cells are left empty or set to 0."
        for (const QString &s : emptiedShows_) {
            if (s.isEmpty())
                blank = true;
            else if (shown.isEmpty())
                shown = s;
        }
        if (shown.isEmpty())
            lines << cell + QStringLiteral("left empty.    ");
        else
            lines << cell + (blank ? QStringLiteral("left empty or set to ") : QStringLiteral("set to ")) + shown +
                         QStringLiteral(".    ");
    }
    return lines.join(crLf);
}

void RangeRefusal::show(Cells cells) const
{
    // With nothing refused no message appears, so a caller may call show without asking empty()
    // first.
    if (!empty()) Svc().message(text(cells), MsgIcon::Exclamation);
}
