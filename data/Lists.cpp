#include "data/Lists.h"
#include <QHash>

namespace {
const QHash<int, QString> &Table()
{
    static const QHash<int, QString> table = {
        {1001, QStringLiteral("Mg K|Al K|Other|")},
        {1002, QStringLiteral("125360|148660|0|")},
        {1101, QStringLiteral("None|Scofield|Evans|Wagner|Nefedov|Explicit|")},
        {1102, QStringLiteral("0|1|2|3|3|4|")},
        {1103, QStringLiteral("None|Average|Ebel|Main|")},
        {1104, QStringLiteral("None|Explicit|Exponential|Seah-Dench|Jablonski|Tanuma-Powell-Penn|Gries|Cumpson-Seah|")},
        {1105, QStringLiteral("1|2|1|2|1|3|2|3|")},
        {1106, QStringLiteral("None|Reilman|Reilman-Ebel|")},
        {1107, QStringLiteral("None|FAT, CAE|FRR, CRR|Exponential|File|")},
        {1108, QStringLiteral("None|Evans|Tarvo|Explicit|")},
        {1201, QStringLiteral("Exponential|Polynomial|Rational (NPL)|Tabulated|Combined (Unifit)|")},
        {1202, QStringLiteral("Atomic %|Atomic ratio|Oxide molar %|Oxide molar ratio|Mass %|Mass ratio|Oxide mass %|"
                              "Oxide mass ratio|")},
        {1203, QStringLiteral("None|Theoretical data|Nominal values|")},
        {1204, QStringLiteral("None|Closest line|Average factor|")},
        {1205, QStringLiteral("Element|Inorganic|Polymer|")},
        {1206, QStringLiteral("Me|Ox| |")},
        {1207, QStringLiteral("Layer|Island|")},
        {1250, QStringLiteral("6|2|5|1798|1|3|2|4|3|1|1|1|1|1|1|")},
        {1301, QStringLiteral("s|min|h|d|")},
        // The degree sign is the one Windows-1252 character 176.
        {1302, QString(QChar(0xB0)) + QStringLiteral("|rad|")},
        {1303, QStringLiteral("K|") + QChar(0xB0) + QStringLiteral("C|") + QChar(0xB0) + QStringLiteral("F|")},
        {1304, QStringLiteral("nm|A|")},
        {1401, QStringLiteral("Si2p|C1s|O1s|Al2p|Au4f|Ag3d|Fe2p|Cu2p|S2p|Eu4d|")},
    };
    return table;
}
} // namespace

QString ResStr(int id) { return Table().value(id); }

QStringList ListItems(const QString &list)
{
    QStringList items = list.split(QLatin1Char('|'));
    items.removeLast();  // every item ends in "|": the text after the last one is no item
    return items;
}

QString ListItem(int n, const QString &list)
{
    if (n < 1) return QString();
    const QStringList items = ListItems(list);
    return n <= items.size() ? items[n - 1] : QString();
}

QString NextListItem(const QString &item, const QString &list)
{
    const QStringList items = ListItems(list);
    if (items.isEmpty()) return QString();
    QString wanted = item.trimmed();
    if (wanted.isEmpty()) wanted = QStringLiteral(" ");
    const qsizetype i = items.indexOf(wanted);
    if (i < 0 || i + 1 >= items.size()) return items.first();
    return items[i + 1];
}

int16_t ListItemIndex(const QString &item, const QString &list)
{
    if (item.isEmpty()) return 0;
    // Whole items only: "ay" is no item of "Layer|Island|".
    const qsizetype i = ListItems(list).indexOf(item);
    return static_cast<int16_t>(i < 0 ? 0 : i + 1);
}

int16_t ListItemCount(const QString &list) { return static_cast<int16_t>(list.count(QLatin1Char('|'))); }
