#pragma once
// Number format patterns as the grids, reports and charts use them: up to three sections separated by ";"
// (positive, negative, zero); "0" a digit always shown, "#" a digit shown when significant, "." the decimal
// point (shown as the locale's decimal separator), "\" the next character literally. A negative value
// formatted by a section of its own loses its sign; an empty section shows a blank.
#include <QString>

QString FormatNum(double value, const QString &pattern);
