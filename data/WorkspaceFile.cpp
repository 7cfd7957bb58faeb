/*
 * Turns workspace text into plain values and back. ReadWorkspace and ParseWorkspace bound the size
 * and hand the bytes to Parser, which checks the header, the data file line and then one entry
 * after another, keeping what it had when it stops. Window lines stay as text fields there,
 * because their length depends on the data set; TakeWindowValues converts them afterwards, so the
 * counts of the data set must be set before it is called. WriteWorkspace produces the same lines,
 * and its field order, tags and check numbers have to match both readers.
 */
#include "data/WorkspaceFile.h"
#include "data/SystemProc.h"
#include "platform/core/Win1252.h"
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace {
// Every "Pos ", "Win " and "Top " line ends in a multiple of this number; 99 times it stays below 32768.
constexpr int CheckMultiplier = 317;
constexpr int MaxFields = 42;
// A workspace line holds at most 42 short fields or one file path; a workspace file a few hundred lines.
constexpr qint64 MaxLineBytes = 8192;
constexpr qint64 MaxFileBytes = 1 << 20;
// No screen is a million twips across: a place beyond it is not the program's own.
constexpr int32_t MaxTwips = 1000000;

QString Header()
{
    return QString::fromLatin1(WorkspaceHeader);
}

// Reading numbers: the numeric value of the text with "." as decimal separator, rounded to the target.
bool NumField(const QStringList &f, int i, double &v)
{
    // Fields are counted from 1, the tag being field 1, so the numbers used by the callers are one
    // above the list index. A field beyond the end of the line counts as unreadable.
    if (i < 1 || i > f.size()) return false;
    bool ok = false;
    // An empty field does not convert and so fails too. The conversion accepts texts such as "inf"
    // and "nan", which the finiteness test turns away.
    v = f[i - 1].trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

// Rounds to the nearest whole number, halves going to the even one in the default rounding mode:
// "2.6" gives 3 and "2.5" gives 2. The range is tested while the value is still a double, since
// converting one that does not fit is undefined. On failure v keeps its old value.
bool IntField(const QStringList &f, int i, int32_t &v, double lo = -2147483648.0, double hi = 2147483647.0)
{
    double d = 0;
    if (!NumField(f, i, d)) return false;
    d = std::nearbyint(d);
    if (d < lo || d > hi) return false;
    v = static_cast<int32_t>(d);
    return true;
}

bool Int16Field(const QStringList &f, int i, int16_t &v)
{
    int32_t x = 0;
    if (!IntField(f, i, x, -32768, 32767)) return false;
    v = static_cast<int16_t>(x);
    return true;
}

// The field must be a 16-bit whole number divisible by 317: 634 passes, 635 does not. Zero passes
// as well, and CheckNumber can produce it. A missing field fails.
bool CheckPasses(const QStringList &f, int i)
{
    int16_t v = 0;
    return Int16Field(f, i, v) && v % CheckMultiplier == 0;
}

// The lines that follow a "Win " line of window id: their tags, each with the window's number.
std::vector<const char *> GroupTags(int16_t id)
{
    // The order of the tags is the order in which readGroup demands the lines and TakeWindowValues
    // takes them. An id without a case has no lines of its own, so its "Win " line is complete by
    // itself.
    switch (id) {
    case WsResults:
        return {"Par", "Exp", "Elm"};
    case WsModelRes:
        return {"Exp"};
    case WsChart:
    case WsModelDraw:
        return {"Par"};
    default:
        return {};
    }
}

QString IncompleteGroup(int winLine)
{
    return QStringLiteral("the lines of the window of line %1 are incomplete or hold a value that cannot be read")
        .arg(winLine);
}

// One pass over the bytes of a workspace. The helpers nextLine, nextFields and readGroup advance
// the shared buffer and line count, so a parser serves a single run.
class Parser {
  public:
    // The buffer reads through a pointer to copy_, so copy_ has to be declared before buf_ and
    // must not change during the run.
    explicit Parser(const QByteArray &bytes) : copy_(bytes), buf_(&copy_) { buf_.open(QIODevice::ReadOnly); }

    WorkspaceRead run(const QString &name)
    {
        WorkspaceRead ws;
        QString text;
        // The header must match exactly, case and spaces included. A first line that is too long
        // also ends here, with this message instead of the one in why_.
        if (!nextLine(text) || text != Header()) {
            ws.stop = QStringLiteral("the file ") + name + QStringLiteral(" is no workspace file");
            return ws;
        }
        // An untitled data set at exit leaves nothing to restore.
        if (!nextLine(text) || text.trimmed().isEmpty()) {
            // Empty when the file ends here or the line is blank, which callers take as nothing to
            // restore. It holds words only when the line was too long.
            ws.stop = why_;
            return ws;
        }
        ws.dataFile = text;
        const QString unreadable = QStringLiteral("holds a value that cannot be read");
        const QString unchecked = QStringLiteral("was changed outside the program (its check number fails)");
        // The line number is taken when the message is made, so it names the line read last.
        auto fail = [this](const QString &what) { return QStringLiteral("line %1 ").arg(line_) + what; };
        QStringList f;
        while (!buf_.atEnd()) {
            if (!nextFields(f) || f.isEmpty()) {
                ws.stop = why_.isEmpty() ? fail(QStringLiteral("is empty")) : why_;
                return ws;
            }
            const QString &tag = f[0];
            WsEntry e;
            if (tag == QLatin1String("Win")) {
                e.kind = WsEntry::Kind::Win;
                WsWindow &w = e.window;
                // Tag, id, state, position and the four numbers of the place come first, which
                // puts the check number in field 9: "Win 7,0,1,100,200,4000,3000,634" passes with
                // 634 = 2 × 317. The place itself is not converted here; TakeWindowValues does
                // that.
                if (!CheckPasses(f, 9)) {
                    ws.stop = fail(unchecked);
                    return ws;
                }
                if (!Int16Field(f, 2, w.id) || !Int16Field(f, 3, w.state) || !IntField(f, 4, w.position) ||
                    w.position < 0 || w.position > 9) {
                    ws.stop = fail(unreadable);
                    return ws;
                }
                w.line = line_;
                w.fields = f;
                const bool whole = readGroup(w);
                // The entry is stored even when its group broke off, so that the lines read before
                // the break can still be taken. The move empties e, and w refers into it, which is
                // why the reason is fetched from the stored entry below.
                ws.entries.push_back(std::move(e));
                if (!whole) {
                    ws.stop = ws.entries.back().window.stop;
                    return ws;
                }
            } else if (tag == QLatin1String("Pos")) {
                e.kind = WsEntry::Kind::Pos;
                // The pairs are taken before the check number is tested; a place off every screen is no place.
                bool readable = true;
                // Slot 0 has its top and left in fields 2 and 3, slot 4 in fields 10 and 11, and
                // the check number follows in field 12.
                for (int slot = 0; slot < 5 && readable; ++slot) {
                    const int i = 2 + 2 * slot;
                    // WriteWorkspace leaves both fields of an unplaced dialog empty. Such a slot
                    // gives no entry, while the later slots keep their numbers.
                    if (i > f.size() || f[i - 1].isEmpty()) continue;
                    WsDialogPlace p;
                    p.slot = slot;
                    if (!IntField(f, i, p.top)) {
                        readable = false;
                        break;
                    }
                    if (!IntField(f, i + 1, p.left)) {
                        // The values are taken one by one: a pair read halfway keeps its top.
                        p.leftRead = false;
                        e.dialogs.push_back(p);
                        readable = false;
                        break;
                    }
                    // One coordinate out of bounds discards the pair: top 500 with left 2000000
                    // becomes -1, -1.
                    if (std::abs(p.top) > MaxTwips || std::abs(p.left) > MaxTwips) p.top = p.left = -1;
                    e.dialogs.push_back(p);
                }
                const bool checked = readable && CheckPasses(f, 12);
                // Stored ahead of both stops, so a line that fails still hands on the pairs it
                // gave. A "Top " line, by contrast, is stored only after its values and its check
                // number have passed.
                ws.entries.push_back(std::move(e));
                if (!readable) {
                    ws.stop = fail(unreadable);
                    return ws;
                }
                if (!checked) {
                    ws.stop = fail(unchecked);
                    return ws;
                }
            } else if (tag == QLatin1String("Top")) {
                e.kind = WsEntry::Kind::Top;
                WsRect &r = e.main;
                if (!IntField(f, 2, r.left) || !IntField(f, 3, r.top) || !IntField(f, 4, r.width) ||
                    !IntField(f, 5, r.height)) {
                    ws.stop = fail(unreadable);
                    return ws;
                }
                if (!CheckPasses(f, 6)) {
                    ws.stop = fail(unchecked);
                    return ws;
                }
                ws.entries.push_back(std::move(e));
            } else {
                ws.stop = fail(QStringLiteral("is not a workspace line"));
                return ws;
            }
        }
        // Reached only when each line was taken; every earlier return leaves complete false.
        ws.complete = true;
        return ws;
    }

  private:
    QByteArray copy_;
    QBuffer buf_;
    int line_ = 0;
    QString why_; // why a line could not be read

    QString atLine(const char *what) const { return QStringLiteral("line %1 %2").arg(line_).arg(QLatin1String(what)); }

    // One line without its line end; false at the end of the file or at a line too long to be one.
    bool nextLine(QString &text)
    {
        if (buf_.atEnd()) return false;
        // Counted before the read, so that a message about a line that is too long names that very
        // line.
        ++line_;
        const QByteArray raw = buf_.readLine(MaxLineBytes);
        // The read stops at the limit, so a piece without a line feed that is not at the end of
        // the file was cut off. The last line may lack its line end.
        if (!raw.endsWith('\n') && !buf_.atEnd()) {
            why_ = atLine("is longer than any workspace line");
            return false;
        }
        text = FromWin1252(raw);
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        return true;
    }

    bool nextFields(QStringList &fields)
    {
        QString text;
        if (!nextLine(text)) return false;
        fields = SplitFields(text, QStringLiteral(" ,"));
        if (fields.size() <= MaxFields) return true;
        why_ = atLine("holds more values than any workspace line");
        return false;
    }

    // The lines of the window after its "Win " line, each with its tag and the window's number.
    bool readGroup(WsWindow &w)
    {
        // The lines must follow directly, in this order, with the window's number in field 2. The
        // first that does not fit ends the group, and those before it stay in w.lines.
        for (const char *tag : GroupTags(w.id)) {
            QStringList g;
            int16_t n = 0;
            if (!nextFields(g) || g.isEmpty() || g[0] != QLatin1String(tag) || !Int16Field(g, 2, n) || n != w.id) {
                // At the end of the file or at a line of another kind why_ is empty, and the
                // message then points to the "Win " line instead.
                w.stop = why_.isEmpty() ? IncompleteGroup(w.line) : why_;
                return false;
            }
            w.lines.push_back(g);
        }
        return true;
    }
};

QString Flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// The shortest text that reads back as the same single-precision number, with "." whatever the locale.
QString FloatText(float v)
{
    // Tries one more digit at a time: 1.25 gives "1", then "1.2", and stops at "1.25". Nine digits
    // identify any single-precision number; the return after the loop serves a NaN, which equals
    // nothing, not even itself.
    for (int p = 1; p <= 9; ++p) {
        const QString s = QString::number(static_cast<double>(v), 'g', p);
        if (s.toFloat() == v) return s.toUpper();
    }
    return QString::number(static_cast<double>(v), 'g', 9).toUpper();
}

QString CheckNumber()
{
    // The factor runs from 0 to 99, so the largest result is 99 × 317 = 31383, which still fits
    // the 16-bit field CheckPasses reads.
    return QString::number(QRandomGenerator::global()->bounded(100) * CheckMultiplier);
}
} // namespace

WorkspaceRead ParseWorkspace(const QByteArray &bytes, const QString &name)
{
    if (bytes.size() > MaxFileBytes) {
        WorkspaceRead ws;
        ws.stop = QStringLiteral("the file ") + name + QStringLiteral(" is larger than any workspace file");
        return ws;
    }
    return Parser(bytes).run(name);
}

WorkspaceRead ReadWorkspace(const QString &path, const QString &name)
{
    QFile file(path);
    WorkspaceRead ws;
    if (!file.open(QIODevice::ReadOnly)) {
        ws.stop = QStringLiteral("the file ") + name + QStringLiteral(" cannot be read");
        return ws;
    }
    // Tested before readAll, so an oversized file is not loaded into memory. ParseWorkspace
    // repeats the test for callers that bring their own bytes.
    if (file.size() > MaxFileBytes) {
        ws.stop = QStringLiteral("the file ") + name + QStringLiteral(" is larger than any workspace file");
        return ws;
    }
    return ParseWorkspace(file.readAll(), name);
}

QString TakeWindowValues(const WsWindow &w, DataSet &d, WsTaken &out)
{
    const QString incomplete = IncompleteGroup(w.line);
    WsRect &r = out.place;
    // The place comes first, so a bad one returns before anything in d has changed. Later failures
    // leave the values already taken in place.
    if (!IntField(w.fields, 5, r.left) || !IntField(w.fields, 6, r.top) || !IntField(w.fields, 7, r.width) ||
        !IntField(w.fields, 8, r.height))
        return incomplete;
    size_t next = 0;
    const QStringList *g = nullptr;
    // The next line of the window; a line the reading did not reach ends the taking with the reading's reason.
    auto follow = [&]() {
        if (next >= w.lines.size()) return false;
        g = &w.lines[next++];
        return true;
    };
    auto missing = [&]() { return w.stop.isEmpty() ? incomplete : w.stop; };
    // Field 2 holds the window's number, so experiment 1 is in field 3. A line with too few values
    // fails at the first gap, with the earlier flags already set; surplus values are ignored.
    auto flags = [&](Vec<bool, MaxExp> &to) {
        for (int j = 1; j <= d.NumExper; ++j) {
            double v = 0;
            if (!NumField(*g, j + 2, v)) return false;
            to(j) = v != 0;
        }
        return true;
    };
    switch (w.id) {
    case WsResults: {
        if (!follow()) return missing();
        double scale = 0, merge = 0, manual = 0;
        int16_t depth = 0, type = 0, base = 0;
        // Taken only when the whole line reads, each value within its range: a hand-edited file can select
        // nothing that does not exist.
        if (!Int16Field(*g, 3, type) || !Int16Field(*g, 4, base) || !NumField(*g, 5, scale) ||
            !NumField(*g, 6, merge) || !Int16Field(*g, 7, depth) || !NumField(*g, 8, manual))
            return incomplete;
        d.ResType = std::clamp<int16_t>(type, 0, 7);
        // With no elements the upper bound would be 0, below the lower one, and clamp is undefined
        // for such bounds. Raising it to 1 avoids that and gives element 1.
        d.BaseElem = std::clamp<int16_t>(base, 1, std::max<int16_t>(1, d.NumElem));
        // A scale of zero, below zero or above a million becomes 1 and does not stop the taking.
        d.ResScale = std::isfinite(scale) && scale > 0 && scale <= 1e6 ? static_cast<float>(scale) : 1.0f;
        d.MergeStates = merge != 0;
        d.DepthColOn = depth != 0;
        d.OmitManual = manual != 0;
        if (!follow()) return missing();
        if (!flags(d.ExpOmit)) return incomplete;
        if (!follow()) return missing();
        for (int k = 1; k <= d.NumElem; ++k) {
            int16_t v = 0;
            if (!Int16Field(*g, k + 2, v)) return incomplete;
            // Two switches share one number: 2 for omitted plus 1 for shown in the chart. So 3
            // sets both, 2 only omits and 0 clears both; WriteWorkspace builds the number the same
            // way.
            d.OmitElem(k) = v / 2 != 0;
            d.ChartShow(k) = v % 2 != 0;
        }
        return {};
    }
    case WsModelRes:
        if (!follow()) return missing();
        // These are the same flags the results window sets, so if a file holds both windows, the
        // one taken later decides.
        return flags(d.ExpOmit) ? QString() : incomplete;
    case WsChart: {
        if (!follow()) return missing();
        int16_t axis = 0;
        if (!Int16Field(*g, 3, axis)) return incomplete;
        // An axis out of range becomes 1. It is stored before the colour mode is read and stays if
        // that fails.
        d.ChartAxis = axis >= 1 && axis <= MaxLabels ? axis : int16_t(1);
        if (!IntField(*g, 4, out.chartMode)) return incomplete;
        return {};
    }
    case WsModelDraw: {
        if (!follow()) return missing();
        double colours = 0, legend = 0;
        int16_t sel = 0;
        if (!NumField(*g, 3, colours) || !NumField(*g, 4, legend) || !Int16Field(*g, 5, sel)) return incomplete;
        d.SelExp = std::clamp<int16_t>(sel, 1, std::max<int16_t>(1, d.NumExper));
        out.drawColours = colours != 0;
        out.drawLegend = legend != 0;
        return {};
    }
    default:
        return {};
    }
}

QByteArray WriteWorkspace(const WorkspaceOut &w, const DataSet &d)
{
    QByteArray out;
    auto line = [&out](const QString &text) { out += ToWin1252(text + QStringLiteral("\r\n")); };
    line(Header());
    // Parser reads a file with the header alone as nothing to restore, without a message.
    if (w.dataFile.trimmed().isEmpty()) return out;
    line(w.dataFile);
    if (!w.dialogs.empty()) {
        QString t = QStringLiteral("Pos ");
        // An unplaced dialog still takes up two fields. The reader expects the check number in
        // field 12, so the list must hold exactly five pairs.
        for (const auto &[top, left] : w.dialogs)
            t += top == -1 ? QStringLiteral(",,") : QStringLiteral("%1,%2,").arg(top).arg(left);
        line(t + CheckNumber());
    }
    auto exps = [&](int id) {
        QString t = QStringLiteral("Exp %1,").arg(id);
        for (int x = 1; x <= d.NumExper; ++x)
            t += (x > 1 ? QStringLiteral(",") : QString()) + Flag(d.ExpOmit(x));
        line(t);
    };
    for (const WsWindowOut &win : w.windows) {
        const WsRect &r = win.place;
        // The main window gets a "Top " line with neither id nor state, and no lines follow it.
        if (win.id == WsMain) {
            line(QStringLiteral("Top %1,%2,%3,%4,").arg(r.left).arg(r.top).arg(r.width).arg(r.height) + CheckNumber());
            continue;
        }
        line(QStringLiteral("Win %1,%2,%3,%4,%5,%6,%7,")
                 .arg(win.id)
                 .arg(win.state)
                 .arg(win.position)
                 .arg(r.left)
                 .arg(r.top)
                 .arg(r.width)
                 .arg(r.height) +
             CheckNumber());
        // The number after each tag below must equal the id on the "Win " line just written, since
        // readGroup compares the two. Changing a window number therefore means changing these
        // texts too.
        if (win.id == WsChart) {
            line(QStringLiteral("Par 7,%1,%2").arg(d.ChartAxis).arg(win.chartMode));
        } else if (win.id == WsModelDraw) {
            line(QStringLiteral("Par 9,%1,%2,%3").arg(Flag(win.drawColours)).arg(Flag(win.drawLegend)).arg(d.SelExp));
        } else if (win.id == WsResults) {
            // Written in the order in which TakeWindowValues reads fields 3 to 8: type, base
            // element, scale, merge, depth, manual.
            line(QStringLiteral("Par 5,%1,%2,%3,%4,%5,%6")
                     .arg(d.ResType)
                     .arg(d.BaseElem)
                     .arg(FloatText(d.ResScale))
                     .arg(Flag(d.MergeStates))
                     .arg(d.DepthColOn ? 1 : 0)
                     .arg(Flag(d.OmitManual)));
            exps(WsResults);
            QString t = QStringLiteral("Elm 5,");
            for (int k = 1; k <= d.NumElem; ++k)
                t += (k > 1 ? QStringLiteral(",") : QString()) +
                     QString::number((d.OmitElem(k) ? 2 : 0) + (d.ChartShow(k) ? 1 : 0));
            line(t);
        } else if (win.id == WsModelRes) {
            exps(WsModelRes);
        }
    }
    return out;
}

bool WorkspaceNamesDataFile(const QString &path)
{
    // Looks at the first two lines only; entries and check numbers are not examined, so a file
    // that passes here can still stop ParseWorkspace further down.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QString header = FromWin1252(file.readLine());
    while (header.endsWith(QLatin1Char('\n')) || header.endsWith(QLatin1Char('\r')))
        header.chop(1);
    if (header != Header()) return false;
    QString dataPath = FromWin1252(file.readLine());
    while (dataPath.endsWith(QLatin1Char('\n')) || dataPath.endsWith(QLatin1Char('\r')))
        dataPath.chop(1);
    // Trailing spaces would hide the file extension from the test below.
    while (dataPath.endsWith(QLatin1Char(' ')))
        dataPath.chop(1);
    const QFileInfo fi(dataPath);
    // A relative path is refused, since what it names depends on the current folder. The extension
    // matches in either case, and a folder with such a name does not count.
    return fi.isAbsolute() && dataPath.endsWith(QLatin1String(".kvd"), Qt::CaseInsensitive) && fi.isFile();
}
