#pragma once
// Files are single-byte Windows-1252 text; the program works in QString and converts at the file boundary.
#include <QByteArray>
#include <QString>

QString FromWin1252(const QByteArray &bytes);
// Characters that Windows-1252 cannot hold become '?'; *lossy (when given) tells whether that happened.
QByteArray ToWin1252(const QString &text, bool *lossy = nullptr);
bool FitsWin1252(const QString &text);
