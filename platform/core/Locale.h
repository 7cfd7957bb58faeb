#pragma once
// The locale's decimal, thousands and list separators, read at start-up and used by number parsing,
// number formats and the enumerations in messages.
#include <QString>

extern QString DecSep;  // one character
extern QString ThouSep; // one character
extern QString ListSep; // one character

// Reads the three separators from the process locale (QLocale::system()).
void InitLocaleSeps();
// Tests and the status bar set them explicitly; the list separator follows the decimal one unless given.
void SetLocaleSeps(const QString &dec, const QString &thou, const QString &list = QString());
