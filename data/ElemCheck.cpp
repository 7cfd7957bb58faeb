/*
 * Checks the element-line table and gathers the complaints in one text, where an empty text means
 * the table passed. CheckElements takes a trimmed copy of the row texts, runs the notation,
 * duplicate, range and multi-line checks over it and the data set, and turns the text into ElemOK,
 * ElemErrors and perhaps a notice. The multi-line check also writes the MultiLine marks,
 * MultiLineMode and NumMultiLine, so a run changes the data set even when it finds no error.
 */
#include "data/ElemCheck.h"
#include "data/DataSet.h"
#include "data/SystemProc.h"
#include "platform/core/Locale.h"
#include "platform/core/Services.h"
#include <QSet>
#include <vector>

namespace {
// Trimmed texts of the element rows, taken once: the checks compare every pair of rows.
struct RowTexts {
    // Indexed by element row from 1 like the tables; entry 0 stays empty.
    QString sym[MaxElem + 1], line[MaxElem + 1], state[MaxElem + 1];
    RowTexts()
    {
        const DataSet &d = DS();
        for (int e = 1; e <= d.NumElem; ++e) {
            sym[e] = d.ElemSym(e).trimmed();
            line[e] = d.LineName(e).trimmed();
            state[e] = d.ChemState(e).trimmed();
        }
    }
};

// The marked rows of one symbol that occurs with several lines; first is its lowest row and
// supplies the symbol.
struct Group {
    int first = 0;
    int rows = 0;
    int lines = 0;
    int states = 0;
};

// Orbitals allowed in each shell; an unknown shell digit allows none.
QString AllowedOrbitals(QChar shell)
{
    switch (shell.toLatin1()) {
    case '1':
        return QStringLiteral("s");
    case '2':
    case '7':
        return QStringLiteral("sp");
    case '3':
    case '6':
        return QStringLiteral("spd");
    case '4':
    case '5':
        return QStringLiteral("spdf");
    default:
        return QString();
    }
}

// Needs the untrimmed three-character notation: line[0] and line[1] are read unchecked, and a
// missing third character counts as an error while a blank one passes. "2p3" gives 0; "1p3" gives
// 1, as shell 1 allows only s; "1x " gives 2, as x fails both the shell test and the switch.
int NotationErrors(const QString &line)
{
    const QString allowed = AllowedOrbitals(line[0]);
    int errors = 0;
    if (allowed.isEmpty())
        errors = 1;
    else
        errors = CharNotIn(line.mid(1, 1), allowed);
    const QString third = line.mid(2, 1);
    switch (line[1].toLatin1()) {
    case 's':
        errors += CharNotIn(third, QStringLiteral(" 1"));
        break;
    case 'p':
        errors += CharNotIn(third, QStringLiteral(" 31"));
        break;
    case 'd':
        errors += CharNotIn(third, QStringLiteral(" 53"));
        break;
    case 'f':
        errors += CharNotIn(third, QStringLiteral(" 75"));
        break;
    default:
        errors += 1;
        break;
    }
    return errors;
}

QString CheckNotation(const RowTexts &t)
{
    const DataSet &d = DS();
    QString list;
    bool any = false;
    const QString sep = ListSep + QLatin1Char(' ');
    for (int e = 1; e <= d.NumElem; ++e)
        if (NotationErrors(d.LineName(e).str()) > 0) {
            any = true;
            // A row without a symbol has no name to list: a blank would show as an empty item.
            if (!t.sym[e].trimmed().isEmpty()) list += t.sym[e] + sep;
        }
    if (!any) return QString();
    if (list.isEmpty()) return QStringLiteral("- Invalid line notation.    ") + CrLf;
    list.chop(sep.size());
    QString text = QStringLiteral("- Invalid line notation at element");
    // One symbol has at most two characters, so a list of three or more holds several and needs
    // the plural.
    text +=
        list.size() < 3 ? QLatin1Char(' ') + list : QStringLiteral("s ") + ReplaceLastSep(list, QStringLiteral(" and"));
    return text + QStringLiteral(".    ") + CrLf;
}

QString CheckDuplicates(const RowTexts &t)
{
    const DataSet &d = DS();
    QString text;
    for (int a = 1; a < d.NumElem; ++a) {
        for (int b = a + 1; b <= d.NumElem; ++b) {
            if (t.sym[a] == t.sym[b] && t.line[a] == t.line[b] && t.state[a] == t.state[b]) {
                text += QStringLiteral("- Photoelectron line ") + t.sym[b] + t.line[b] +
                        QStringLiteral(" duplicated with identical chemical    ") + CrLf +
                        QStringLiteral("  state at line ") + QString::number(b) + QStringLiteral(".") + CrLf;
                // Each row reports only its next duplicate: three identical rows give two
                // messages, row 2 from a = 1 and row 3 from a = 2.
                break;
            }
        }
    }
    return text;
}

// Counts single values, so one row can add up to six. The conditions are negated as a whole so
// that a NaN, which fails every comparison, counts as out of range. An Asym of -2 (unknown) is
// counted as well.
QString CheckRanges()
{
    const DataSet &d = DS();
    const float maxCs = MaxCrossSection(d.Settings(Set::CrossSection), d.Settings(Set::Source));
    int count = 0;
    for (int e = 1; e <= d.NumElem; ++e) {
        count += !(d.BE(e) > 0 && d.BE(e) <= d.ExcEnergy);
        count += !(d.CrossSec(e) > 0 && d.CrossSec(e) <= maxCs);
        count += !(d.Asym(e) >= -1 && d.Asym(e) <= 2);
        count += !(d.AtWeight(e) >= 1 && d.AtWeight(e) <= 260);
        count += !(d.Valence(e) >= 0 && d.Valence(e) <= 8);
        count += !(d.OxNum(e) >= 0 && d.OxNum(e) <= 8);
    }
    if (count == 0) return QString();
    return QStringLiteral("- ") + QString::number(count) + QStringLiteral(" element parameter") +
           (count > 1 ? QStringLiteral("s") : QString()) + QStringLiteral(" out of the expected range.    ") + CrLf;
}

// Counts, over all rows of each group's symbol, the distinct line notations and chemical states.
void CountDistinct(std::vector<Group> &groups, const RowTexts &t)
{
    const DataSet &d = DS();
    for (Group &g : groups) {
        const QString &sym = t.sym[g.first];
        QSet<QString> lines, states;
        for (int e = 1; e <= d.NumElem; ++e) {
            if (t.sym[e] != sym) continue;
            lines.insert(t.line[e]);
            // Rows without a chemical state together count as one state.
            states.insert(t.state[e].isEmpty() ? QStringLiteral("{?}") : t.state[e]);
        }
        g.lines = static_cast<int>(lines.size());
        g.states = static_cast<int>(states.size());
    }
}

// Marks the rows whose symbol occurs with different lines, groups them by symbol and expects each
// group to hold every line for every state. Two lines in two states need 4 rows; with only 3 the
// group is reported.
QString CheckMultiLines(const RowTexts &t)
{
    DataSet &d = DS();
    d.MultiLineMode = false;
    // Clears all MaxElem rows, not just the used ones, so that no mark survives beyond a shortened
    // table.
    for (int e = 1; e <= MaxElem; ++e)
        d.MultiLine(e) = false;
    for (int a = 1; a <= d.NumElem; ++a)
        for (int b = a + 1; b <= d.NumElem; ++b)
            if (t.sym[a] == t.sym[b] && t.line[a] != t.line[b]) {
                d.MultiLine(a) = d.MultiLine(b) = true;
                d.MultiLineMode = true;
            }

    // At most 10 groups: twenty rows hold at most ten symbols with two lines or more.
    std::vector<Group> groups;
    std::vector<bool> grouped(MaxElem + 1, false);
    for (int e = 1; e <= d.NumElem; ++e) {
        if (!d.MultiLine(e) || grouped[e]) continue;
        Group g;
        g.first = e;
        for (int r = e; r <= d.NumElem; ++r)
            if (d.MultiLine(r) && !grouped[r] && d.ElemSym(r) == d.ElemSym(e)) {
                grouped[r] = true;
                ++g.rows;
            }
        groups.push_back(g);
    }
    d.NumMultiLine = 0;
    if (groups.empty()) return QString();
    CountDistinct(groups, t);
    QString text;
    for (const Group &g : groups)
        if (g.rows != g.lines * g.states) {
            text = QStringLiteral("- Photoelectron lines - chemical states mismatch at element ") + t.sym[g.first] +
                   QStringLiteral(".    ") + CrLf;
            // Only the first mismatching group is named.
            break;
        }
    // Sums the states, not the rows: groups with 2 and 1 states give 3. This happens even when a
    // mismatch was found.
    for (const Group &g : groups)
        d.NumMultiLine = static_cast<int16_t>(d.NumMultiLine + g.states);
    return text;
}

// Keeps whole lines until the text is shorter than 951 characters.
QString Shorten(QString text)
{
    // Texts of 951 to 1000 characters also stay whole; the lower limit applies only once cutting
    // starts.
    if (text.size() <= 1000) return text;
    while (text.size() >= 951) {
        // The closing line break must go first, or lastIndexOf would find it again and the loop
        // would never shorten the text. A single overlong line leaves nothing but the closing
        // remark.
        if (text.endsWith(CrLf)) text.chop(2);
        const qsizetype i = text.lastIndexOf(CrLf);
        text = i < 0 ? QString() : text.left(i + 2);
    }
    return text + QStringLiteral("... and some more similar errors ...    ");
}
} // namespace

float MaxCrossSection(int16_t set, int16_t source)
{
    // Tested before the switch because CSExplicit is a variable and cannot be a case label. An
    // unknown set yields 0, which makes CheckRanges count every row's cross section.
    if (set == DS().CSExplicit) return 160.0f;
    switch (set) {
    case 0:
        return 1.6e6f;
    case 1:
        return source == 0 ? 70.0f : 100.0f;
    case 2:
        return 15.0f;
    case 3:
        return 25.0f;
    case 4:
        return 5.0f;
    default:
        return 0.0f;
    }
}

// Returns a number so that callers can add it to an error count; anything but exactly one
// character counts as 1.
int16_t CharNotIn(const QString &ch, const QString &set)
{
    if (ch.size() != 1) return 1;
    return set.contains(ch[0]) ? 0 : 1;
}

// Mode 1 shows a notice whenever there are errors, mode 0 only if the previous check had found
// none, and other modes stay silent. The flags and the returned value are the same in each mode.
Reported<bool> CheckElements(int16_t mode)
{
    DataSet &d = DS();
    Reported<bool> run;
    bool &ok = run.value;
    const RowTexts rows;
    QString text = CheckNotation(rows);
    text += CheckDuplicates(rows);
    text += CheckRanges();
    text += CheckMultiLines(rows);

    // Read before ElemErrors is overwritten below, since mode 0 depends on the outcome of the
    // previous check.
    const bool wasShown = d.ElemErrors;
    if (text.isEmpty()) {
        d.ElemErrors = false;
        ok = true;
    } else {
        const bool show = mode == 1 || (mode == 0 && !wasShown);
        if (show)
            run.notices.add(QStringLiteral("Element error(s):") + CrLf + CrLf + Shorten(text), MsgIcon::Exclamation);
        d.ElemErrors = true;
        ok = false;
    }
    d.ElemOK = ok;
    // Comes after both flags are set, so the refresh can read the new outcome.
    Svc().refreshStatus();
    return run;
}
