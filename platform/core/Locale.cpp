/*
 * Keeps the separators in globals, point, comma and comma until InitLocaleSeps() or
 * SetLocaleSeps() changes them; the first goes through the second, which cuts each to one
 * character.
 */
#include "platform/core/Locale.h"
#include <QLocale>

QString DecSep = QStringLiteral(".");
QString ThouSep = QStringLiteral(",");
QString ListSep = QStringLiteral(",");

void SetLocaleSeps(const QString &dec, const QString &thou, const QString &list)
{
    DecSep = dec.left(1);
    ThouSep = thou.left(1);
    // Where the comma is the decimal mark, lists are separated by semicolons.
    ListSep =
        !list.isEmpty() ? list.left(1) : (DecSep == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(","));
}

void InitLocaleSeps()
{
    const QLocale loc = QLocale::system();
    QString dec = loc.decimalPoint().left(1);
    QString thou = loc.groupSeparator().left(1);
    // A blank stands in for a missing separator, which would otherwise be stored as an empty
    // string.
    if (dec.isEmpty()) dec = QStringLiteral(" ");
    if (thou.isEmpty()) thou = QStringLiteral(" ");
    SetLocaleSeps(dec, thou);
}
