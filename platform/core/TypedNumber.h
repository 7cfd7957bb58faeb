#pragma once
// What a user types into a number field or cell: the keys it takes, the one arithmetic operation a cell may
// hold (typed "2*3.5" stands for 7) and the general form a number is written back in, with the locale's
// decimal mark. A refused key or expression beeps.
#include <QChar>
#include <QString>
#include <QStringList>

// Either mark, point or comma, is taken as the decimal one, as the number parser does.
bool IsDecimalMark(QChar ch);
// value with up to digits significant digits and the locale's decimal mark.
QString GeneralNum(double value, int digits);
// A single-precision value in the general form with the fewest digits, 7 to 9, that read back as the same value
// (16777216, not 1.677722e+07, which reads back as 16777220).
QString GeneralSingle(float value);
// The text a typed key adds, or empty: Enter, Backspace and Tab add nothing; a numeric field takes digits,
// "E", the four operators and a decimal mark (added as the locale's). A refused key beeps and sets keyAscii to 0.
QString TypedKeyText(int &keyAscii, bool numeric);
// The text with one arithmetic operation on two numbers replaced by its value; a malformed expression
// beeps, sets errFlag and gives the text unchanged. beyondDouble, where given, tells whether the failure was a
// number or a result beyond a double (overflow, underflow) rather than a malformed text. Without beep the failure
// is silent (a paste tells its refusals in one message).
QString EvalCellText(const QString &text, bool &errFlag, bool *beyondDouble = nullptr, bool beep = true);

// What a table cell's number is stored as: no number (a text or a list), a single-precision value, or a 16-bit
// whole number.
enum class StoredNumber { None, Single, Whole };
// The size from which a number rounds beyond the largest single (its last step's half above it): anything smaller
// is stored as a finite single, 3.4028235e38 (how the largest is written) included.
constexpr double SingleOverflow = 0x1.ffffffp127;
// True when text is one number (either decimal mark, an exponent), as a table's read-back takes it.
bool ReadsAsNumber(const QString &text);
// True when text reads as a number (either decimal mark, an exponent) that a value of this kind cannot hold: a
// single-precision value beyond 3.4E+38 in size, or one other than 0 below 1.2E-38 (it would be stored as 0 or
// as a rougher number), a number beyond even a double; a whole number beyond -32768 to 32767. Text that is no
// number is not judged here.
bool BeyondStoredRange(const QString &text, StoredNumber kind);

// Entries refused where they are typed or pasted, told in one message (exclamation icon): numbers their stored
// value cannot hold, with the range of each kind among them, and texts that are neither a number nor one
// operation on two numbers; then what became of their cells.
class RangeRefusal {
  public:
    // What the refused cells hold now: the refused text is still open in the editor (Unchanged), the cells were
    // emptied (Emptied), or they hold what they held before (AsTheyWere).
    enum class Cells { Unchanged, Emptied, AsTheyWere };
    // A number beyond its kind's range; emptiedShows is what its cell shows once emptied (blank by default).
    void add(const QString &text, StoredNumber kind, const QString &emptiedShows = {});
    // A text that is no number (a malformed expression, a division by zero).
    void addNoNumber(const QString &text, const QString &emptiedShows = {});
    bool empty() const { return ranged_.isEmpty() && noNumber_.isEmpty(); }
    QString text(Cells cells) const;
    QString text(bool cellsEmptied) const { return text(cellsEmptied ? Cells::Emptied : Cells::Unchanged); }
    void show(Cells cells) const;
    void show(bool cellsEmptied) const { show(cellsEmptied ? Cells::Emptied : Cells::Unchanged); }

  private:
    QStringList ranged_, noNumber_, emptiedShows_;
    bool single_ = false, whole_ = false;
};
