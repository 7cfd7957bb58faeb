#pragma once
// What a user types into a number field or cell: the keys it takes, the one arithmetic operation a cell may
// hold (typed "2*3.5" stands for 7) and the general form a number is written back in, with the locale's
// decimal mark. A refused key or expression beeps.
#include <QChar>
#include <QString>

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
