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
// The text a typed key adds, or empty: Enter, Backspace and Tab add nothing; a numeric field takes digits,
// "E", the four operators and a decimal mark (added as the locale's). A refused key beeps and sets keyAscii to 0.
QString TypedKeyText(int &keyAscii, bool numeric);
// The text with one arithmetic operation on two numbers replaced by its value; a malformed expression
// beeps, sets errFlag and gives the text unchanged.
QString EvalCellText(const QString &text, bool &errFlag);

// What a table cell's number is stored as: no number (a text or a list), a single-precision value, or a 16-bit
// whole number.
enum class StoredNumber { None, Single, Whole };
// The size from which a number rounds beyond the largest single (its last step's half above it): anything smaller
// is stored as a finite single, 3.4028235e38 (how the largest is written) included.
constexpr double SingleOverflow = 0x1.ffffffp127;
// True when text reads as a number (either decimal mark, an exponent) that a value of this kind cannot hold: a
// single-precision value beyond 3.4E+38 in size, or one other than 0 below 1.2E-38 (it would be stored as 0 or
// as a rougher number); a whole number beyond -32768 to 32767. Text that is no number is not judged here.
bool BeyondStoredRange(const QString &text, StoredNumber kind);

// Numbers refused because their stored value cannot hold them, told in one message (exclamation icon): the
// texts as typed, the range of each kind among them and, when the cells were emptied, that they were.
class RangeRefusal {
  public:
    void add(const QString &text, StoredNumber kind);
    bool empty() const { return texts_.isEmpty(); }
    QString text(bool cellsEmptied) const;
    void show(bool cellsEmptied) const;

  private:
    QStringList texts_;
    bool single_ = false, whole_ = false;
};
