#pragma once
// Readable failure output for texts: gtest prints a QString as its characters, CR and LF escaped.
#include <QString>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    QString t = s;
    t.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    *os << '"' << t.toStdString() << '"';
}
