#pragma once
// Number format patterns as the grids, reports and charts use them: up to three sections separated by ";"
// (positive, negative, zero); "0" a digit always shown, "#" a digit shown when significant, "." the decimal
// point (shown as the locale's decimal separator), "\" the next character literally. A negative value
// formatted by a section of its own loses its sign; an empty section shows a blank. A value of ten thousand million
// or more shows in exponent form (3.4028235e+38) in place of a fixed section's digits, with the digits that read
// back as the same value: its digits would widen every column it is shown in.
#include <QString>

QString FormatNum(double value, const QString &pattern);

// The value as it is in use: the section the pattern gives the value, with more decimals (up to maxDecimals)
// where the value has them, so that 0.75 under "#0.0" reads 0.75 and not 0.8. Blank sections stay blank; a
// value that needs no more decimals looks as FormatNum shows it.
QString FormatNumInUse(double value, const QString &pattern, int maxDecimals = 4);
