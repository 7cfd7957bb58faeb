/*
 * Keeps the program's texts under numeric ids and works on those that are lists, strings in which
 * every item is closed by a "|". A caller fetches a string with ResStr and hands it to the list
 * functions, which take the string itself, not the id, so they work on any text of that form.
 * Splitting is done in one place, ListItems, and picking, stepping and searching build on it.
 * Positions are 1-based and 0 means no item. Apart from the constant table nothing is kept between
 * calls, so the functions can be called in any order.
 */
#include "data/Lists.h"
#include <QHash>

namespace {
// The table is built on the first call and then lives until the program ends, so the returned
// reference stays valid. It is const, and its readers share one copy.
const QHash<int, QString> &Table()
{
    // Ids from 1001 up are lists, and their item order is part of the program's logic: the library
    // code takes source 0 as Mg K and cross-section set 2 as Evans, which are items 1 and 3 of
    // lists 1001 and 1101. Reordering or inserting items shifts such codes. Texts 127 and 128 are
    // continuations, so their leading blank or period belongs to the text.
    static const QHash<int, QString> table = {
        // Data wizard: step hints ("&&" shows as one ampersand).
        {101, QStringLiteral("This wizard helps you to set up XPS Kavrel calculations")},
        {102, QStringLiteral(
                  "The wizard is intended to set up new calculations.  The present data set is not empty.  To begin a "
                  "new calculation, perform the File / New menu command or press Next to modify current data.")},
        {103, QStringLiteral(
                  "Enter the element symbols to the first and the photoelectron line notations to the second column.  "
                  "Do not leave empty lines between elements.  Navigate in the table by arrow keys or mouse clicks.")},
        {104, QStringLiteral("The rest of the table is filled from the built-in library of XPS Kavrel.  Any data taken "
                             "from the library can be overwritten manually.\n\n")},
        {105, QStringLiteral("No elements were specified.  Press Back and enter the elements.")},
        {106, QStringLiteral("Enter photoelectron intensity data for the elements.  Each row represents an experiment "
                             "(e.g., a step in an ion etch series).  Data of several experiments can be calculated "
                             "simultaneously.  It is advisable to enter labels to identify the experiments.")},
        {107, QStringLiteral("The table shows the results of your calculation.  Select the proper data format from the "
                             "dropdown list.  Double click the element symbol to omit an element from the percent type "
                             "results or to set the base element in the ratio type results.  ")},
        {108, QStringLiteral("No intensity data were specified.  Press Back and enter intensity values.")},
        {109, QStringLiteral("To change the X-axis on the chart, double click one of the label column headers.")},
        {110, QStringLiteral("Composition or Layer Thickness window must be visible.  Press Back and Next again.")},
        {111,
         QStringLiteral("Save your data for further analysis or extending with new experiments later.  Perform the "
                        "File / Save As menu command. To prepare a report, perform the File / Print command.")},
        {112, QStringLiteral("The value of one or more parameters seems to be wrong.  Check all settings in the "
                             "Parameters window and press OK when finished.  If you want to change any of the "
                             "parameters later, invoke this window by the View / Parameters menu command.")},
        {113, QStringLiteral("The library is disabled.  Perform the View / Parameters menu command and enable library "
                             "on the General tab.")},
        {114, QStringLiteral(
                  "Fill the table to define the structure of your quantification model.  Enter name, density and "
                  "stoichiometric coefficients for each layer and the bulk.  Set the material classes in the IMFP && "
                  "Contamination window.  To calculate other data, use the tools in the Tool / Model menu command.")},
        {115, QStringLiteral("Double click the experiment number to invoke the Layer Calculation window.  Estimate and "
                             "vary the thickness values of the layers until you get a reasonable fit (minimise the "
                             "Qsum and Diff.% numbers) then press Autofit.")},
        {116, QStringLiteral("No layers were specified.  Press Back and correct model data.")},
        {117, QStringLiteral("There are error(s) in the Elements table.  Press Back and correct wrong data.")},
        {118, QStringLiteral("There are error(s) in the Model table.  Press Back and correct wrong data.")},
        {119, QStringLiteral("The table shows the results of your calculation. Layer thickness values are calculated "
                             "automatically for this model.")},
        {123, QStringLiteral("C is missing because correction is made for carbon contamination.")},
        {124, QStringLiteral("Select the material classes and enter necessary parameters (molecular weight, density) "
                             "to calculate IMFP values")},
        {125, QStringLiteral("Enter the IMFP values")},
        {126, QStringLiteral("Enter contamination correction factors")},
        {127, QStringLiteral(" for each experiment.\n\n")},
        {128, QStringLiteral(".  Fill only the first row.\n\n")},
        {129,
         QStringLiteral("There are error(s) in the IMFP && Contamination table.  Press Back and correct wrong data.")},
        {130, QStringLiteral("Select the appropriate result format in the Composition window.  ")},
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

// An id that is not in the table, such as 120, gives an empty string instead of an error. The list
// functions accept that as a list without items.
QString ResStr(int id)
{
    return Table().value(id);
}

// Splits a list into its items, keeping empty and blank ones so that positions stay true: "Me|Ox|
// |" gives "Me", "Ox" and " ". A list without its final "|" loses its last item, so "A|B" gives
// only "A".
QStringList ListItems(const QString &list)
{
    // The split yields at least one piece even for an empty string, so removeLast always has
    // something to remove and an empty list comes out with no items.
    QStringList items = list.split(QLatin1Char('|'));
    items.removeLast(); // every item ends in "|": the text after the last one is no item
    return items;
}

// Item n counted from 1: n = 2 in "Mg K|Al K|Other|" gives "Al K". A code that counts from 0 needs
// 1 added first. Outside the list the result is an empty string.
QString ListItem(int n, const QString &list)
{
    if (n < 1) return QString();
    const QStringList items = ListItems(list);
    return n <= items.size() ? items[n - 1] : QString();
}

// Steps through a list in a circle: in "Me|Ox| |", "Me" gives "Ox", "Ox" gives the blank item and
// the blank gives "Me" again. Items must be unique for this, since the search stops at the first
// match and a repeated item would never be passed.
QString NextListItem(const QString &item, const QString &list)
{
    const QStringList items = ListItems(list);
    // Needed because first() below must not be called on an empty list.
    if (items.isEmpty()) return QString();
    QString wanted = item.trimmed();
    // Trimming turns the blank item into an empty string. Restoring one blank lets an empty or
    // blank cell match the " " item of a list such as "Me|Ox| |".
    if (wanted.isEmpty()) wanted = QStringLiteral(" ");
    const qsizetype i = items.indexOf(wanted);
    // An item that is not in the list (i = -1) starts the circle at the first item, just as the
    // last item does.
    if (i < 0 || i + 1 >= items.size()) return items.first();
    return items[i + 1];
}

// The inverse of ListItem: "Island" in "Layer|Island|" gives 2, and 0 means not found. The
// comparison is exact in case and blanks, and unlike NextListItem it does not trim. Of equal items
// the first counts, so "3" in "0|1|2|3|3|4|" gives 4.
int16_t ListItemIndex(const QString &item, const QString &list)
{
    if (item.isEmpty()) return 0;
    // Whole items only: "ay" is no item of "Layer|Island|".
    const qsizetype i = ListItems(list).indexOf(item);
    return static_cast<int16_t>(i < 0 ? 0 : i + 1);
}

// Counting the bars equals the number of items ListItems returns, because each item is closed by
// its own "|"; "s|min|h|d|" gives 4 and an empty string 0.
int16_t ListItemCount(const QString &list)
{
    return static_cast<int16_t>(list.count(QLatin1Char('|')));
}
