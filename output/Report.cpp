/*
 * Runs a report job and offers the text routines its pages are built from. PrintHead starts the
 * document on the current device, works out the layout shared through ReportLayout, prints the
 * heading and marks the job as open; EndPrint closes it. The other routines print from the cursor
 * and read that layout, so they need PrintHead first. Lengths are in twips, and page breaks are
 * decided from the cursor and PageBottom.
 */
#include "output/Report.h"
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/SystemProc.h"
#include "platform/PrnObj.h"
#include "platform/core/NumFormat.h"
#include "platform/core/Services.h"
#include "ui/WindowState.h"
#include <QDate>
#include <QLocale>
#include <cmath>

namespace {
// The device used when no other is set. It keeps a printer chosen during an open document until
// the next one starts.
class PrinterDevice final : public ReportDevice {
  public:
    Surface &Page() override { return PrnObj(); }
    BeginResult Begin(int16_t orientation) override
    {
        PrinterSurface &p = PrnObj();
        // A document already open is carried on, not started again.
        if (p.DocOpen()) return p.Abandoned() ? Cancelled : Begun;
        // The change of printer must come before BeginDoc, and is used up here.
        if (!pending.isEmpty()) {
            p.SetDevice(pending);
            pending.clear();
        }
        p.SetOrientation(orientation);
        if (p.BeginDoc()) return Begun;
        // Read before EndDoc closes the attempt, so that a cancelled start can be told from a
        // failed one.
        const bool cancelled = p.Abandoned();
        p.EndDoc(); // nothing was drawn: this only closes the failed or cancelled start
        return cancelled ? Cancelled : Failed;
    }
    void NewPage() override { PrnObj().NewPage(); }
    int EndDoc() override { return PrnObj().EndDoc(); }
    QString pending;
};

PrinterDevice &Printer()
{
    // One instance for the whole run, so that pending survives from job to job.
    static PrinterDevice d;
    return d;
}

// Null means the printer. The pointer is not owned, so a device must stay alive until another one
// or null is set.
ReportDevice *current = nullptr;

// Taken off the width of the data set title to make room for the notice, about 2.2 cm.
constexpr int NarrowTwips = 1250;
} // namespace

ReportState &ReportLayout()
{
    static ReportState s;
    return s;
}

void SetReportDevice(ReportDevice *device)
{
    current = device;
}
void InstallReportPrinter()
{
    // In the folder Save As proposes: an example's own folder is the program's, which may take no file.
    PrnObj().SetPdfNameSource(
        [] { return PrinterSurface::ProposedPdfName(DS().DataFileName, UserFilesFolder(DS().DataFolder)); });
}
void RemoveReportPrinter()
{
    PrnObj().SetPdfNameSource(nullptr);
}

ReportDevice &ReportOut()
{
    return current ? *current : Printer();
}

// Takes effect at once unless a document is open. Clearing pending drops an older choice, which
// would otherwise replace this one at the next start.
void ChooseReportPrinter(const QString &deviceName)
{
    PrinterSurface &p = PrnObj();
    if (!p.DocOpen()) {
        p.SetDevice(deviceName);
        Printer().pending.clear();
    } else {
        Printer().pending = deviceName;
    }
}

QString ReportNotice()
{
    return QStringLiteral("XPS Kavrel \u00A9 XPS Kavrel developers 2024-2026");
}

// An inch is 1440 twips, so a centimetre is about 567. A margin of 1.5 cm gives 850.5, which the
// default rounding to even makes 850.
int32_t MarginTwips(float cm)
{
    return static_cast<int32_t>(std::nearbyint(double(cm) * 567.0));
}

// The bottom margin equals the left one.
double PageBottom()
{
    return Prn().ScaleHeight() - ReportLayout().PrnLeft;
}

// A point is 20 twips, so a 10 point font counts at least 200, or its measured height if that is
// more.
double LineTwips()
{
    Surface &p = Prn();
    return std::max(20.0 * p.FontSize(), p.TextHeight(QStringLiteral("Ag")));
}

void EnsureLineRoom()
{
    Surface &p = Prn();
    // No break at the top of a page: a line too tall for any page would otherwise leave an empty
    // one behind.
    if (p.CurrentY() > ReportLayout().PrnLeft && p.CurrentY() + LineTwips() > PageBottom()) PrintNewPage();
}

void PrintRight(const QString &text, double x, bool endLine)
{
    Surface &p = Prn();
    // Measured in the current font, so size and weight must be set before the call.
    p.SetCurrentX(x - p.TextWidth(text));
    p.Print(text, endLine);
}

void PrintAt(const QString &text, double x, bool endLine)
{
    Surface &p = Prn();
    p.SetCurrentX(x);
    p.Print(text, endLine);
}

// Fills in missing print settings, which stay in the data set, and starts the job. On false no job
// is marked open: a cancelled start is silent, a failed one shows its error.
bool PrintHead()
{
    DataSet &d = DS();
    ReportState &r = ReportLayout();
    if (d.PrnFontSize == 0) d.PrnFontSize = 10;
    if (d.PrnFontName.trimmed().isEmpty()) d.PrnFontName = QStringLiteral("Times New Roman");
    if (d.PrnMargin == 0) d.PrnMargin = 1.5f;
    const int F = d.PrnFontSize;
    // A font size of 10 gives a title of 12 points and a gap of 20 twips.
    r.PrnTitleSize = static_cast<int16_t>(std::lround(F * 1.2));
    r.PrnRuleGap = F * 2;
    r.PrnLeft = MarginTwips(d.PrnMargin);

    switch (ReportOut().Begin(d.PrnOrient)) {
    case ReportDevice::Begun:
        break;
    case ReportDevice::Cancelled:
        return false;
    case ReportDevice::Failed:
        ShowPrinterError(PrinterErrorNo);
        Svc().refreshStatus();
        return false;
    }
    Surface &p = Prn();
    // Every measure below is in twips, so the scale is set before any is taken.
    p.SetScaleMode(ScaleTwips);
    p.SetFontName(d.PrnFontName);
    p.SetFontBold(false);
    p.SetFontItalic(false);
    // This print moves the cursor, so the margins are set after it.
    p.Print(QStringLiteral(" "), true);
    p.SetCurrentX(r.PrnLeft);
    p.SetCurrentY(r.PrnLeft);
    const double right = p.ScaleWidth() - r.PrnLeft;

    // Title line: name and version on the left, the date on the right.
    p.SetFontBold(true);
    p.SetFontSize(r.PrnTitleSize);
    p.Print(QStringLiteral("XPS Kavrel   "), false);
    p.SetFontBold(false);
    p.Print(FormatNum(ProgVersion, QStringLiteral("0\\.00")), false);
    p.SetFontSize(F);
    PrintRight(QLocale().toString(QDate::currentDate(), QLocale::LongFormat), right, true);
    PrintRule(r.PrnRuleGap);

    // The notice stands on the line of the data set title, right of its narrowed width.
    const double y = std::round(p.CurrentY());
    p.SetFontSize(6);
    PrintRight(ReportNotice(), right, true);
    // Goes back up after the notice, so that the title shares its line.
    p.SetCurrentY(y);

    p.SetFontSize(r.PrnTitleSize);
    p.SetFontBold(false);
    p.SetCurrentX(r.PrnLeft);
    PrintWrapped(d.Titles(1).trimmed(), false, true);
    if (d.PrintWhat(14) == 1) {
        QString folder, name;
        SplitPath(d.DataFileName, folder, name);
        p.SetFontSize(F);
        // Broken at any character, since a file name may have no blanks.
        if (!name.trimmed().isEmpty()) PrintWrapped(QStringLiteral("File:  ") + name, true, false);
    }
    p.SetCurrentY(p.CurrentY() + 200);

    // Column widths of this job's tables, from the labels of this moment.
    p.SetFontSize(F);
    p.SetFontBold(false);
    r.PrnRowNumW = static_cast<int32_t>(std::lround(p.TextWidth(QStringLiteral("123"))));
    const double s = p.TextWidth(QStringLiteral("   "));
    const QString lenU = d.UnitLabel(4).trimmed(), timeU = d.UnitLabel(1).trimmed(), angU = d.UnitLabel(2).trimmed(),
                  tempU = d.UnitLabel(3).trimmed();
    for (int m = 2; m <= 8; ++m) {
        if (d.LabelVis(m) <= 0) {
            // Width 0 marks a hidden column. Labels 2 to 8 use places 1 to 7.
            r.LabelPrnWidth[m - 1] = 0;
            continue;
        }
        QString head;
        if (m == 3)
            head = d.DepthColOn != 0 ? QStringLiteral("Depth (") + lenU + QStringLiteral(")")
                                     : d.LabelName(3).trimmed() + QStringLiteral(" (") + timeU + QStringLiteral(")");
        else if (m == 4)
            head = d.LabelName(4).trimmed() + QStringLiteral(" (") + angU + QStringLiteral(")");
        else if (m == 5)
            head = QStringLiteral("Temp. (") + tempU + QStringLiteral(")");
        else
            head = d.LabelName(m).trimmed();
        double w = p.TextWidth(head);
        for (int x = 1; x <= d.NumExper; ++x)
            w = std::max(w, p.TextWidth(d.ExpLabel(x, m).trimmed()));
        // The widest of heading and values plus three blanks: 600, 850 and 150 give 1000.
        r.LabelPrnWidth[m - 1] = static_cast<int32_t>(std::lround(w + s));
    }
    // Set last, so EnsurePrintJob tries again after a failed start.
    WinState().ui.PrintJobOpen = true;
    Svc().refreshStatus();
    return true;
}

bool EnsurePrintJob()
{
    if (WinState().ui.PrintJobOpen) return true;
    return PrintHead();
}

void EndPrint()
{
    WinState().ui.PrintJobOpen = false;
    const int err = ReportOut().EndDoc();
    if (err) ShowPrinterError(err);
    Svc().refreshStatus();
}

// Sets the font name and the margins again and leaves bold off, so a caller printing in bold must
// switch it back on.
void PrintNewPage()
{
    ReportOut().NewPage();
    Surface &p = Prn();
    p.SetFontName(DS().PrnFontName);
    p.SetFontBold(true);
    p.Print(QStringLiteral(" "), true);
    p.SetFontBold(false);
    p.SetCurrentX(ReportLayout().PrnLeft);
    p.SetCurrentY(ReportLayout().PrnLeft);
}

// Moves the cursor down by the gap twice, once on each side of the line.
void PrintRule(int gap)
{
    Surface &p = Prn();
    const int left = ReportLayout().PrnLeft;
    p.SetDrawWidth(1);
    p.SetCurrentY(p.CurrentY() + gap);
    p.Line(LineFrom | LineColour, left, p.CurrentY(), p.ScaleWidth() - left, p.CurrentY(), QColor(Qt::black));
    p.SetCurrentY(p.CurrentY() + gap);
}

// Prints text in lines that fit between the margins, breaking at blanks, or at any character with
// hardBreak. An empty text prints nothing, an empty line inside it prints as one, and a line feed
// at the very end adds none.
void PrintWrapped(const QString &text, bool hardBreak, bool narrow)
{
    Surface &p = Prn();
    const int left = ReportLayout().PrnLeft;
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype n = s.size();
    // On a page 11906 wide with margins of 850 this is 10206, or 8956 when narrow.
    const double W = std::round(p.ScaleWidth() - 2.0 * left - (narrow ? NarrowTwips : 0));
    const double fw = p.TextWidth(QStringLiteral("f"));
    // The longest piece worth measuring; at least one character so that every line advances.
    qsizetype L = n;
    if (fw > 0 && W > 0) L = std::min<qsizetype>(n, static_cast<qsizetype>(std::floor(W * 1.1 / fw)));
    // With no width left every line takes one character, so the loop still ends.
    if (W <= 0) L = 0;
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype lf = s.indexOf(QLatin1Char('\n'), pos);
        const qsizetype end = lf < 0 ? n : lf; // the line's characters are pos .. end - 1
        QString piece = s.mid(pos, end - pos);
        const qsizetype whole = piece.size();
        if (piece.size() > L + 1) piece.truncate(L + 1);
        // Shortens the piece until it fits. Blanks at its end are skipped in the search, so each
        // pass drops a word: "red green blue" becomes "red green " and then "red ". Without a
        // blank to break at, one character goes at a time.
        while (piece.size() > 1 && p.TextWidth(piece) > W) {
            qsizetype blank = -1;
            if (!hardBreak) {
                qsizetype t = piece.size();
                while (t > 0 && piece[t - 1] == QLatin1Char(' '))
                    --t;
                blank = piece.left(t).lastIndexOf(QLatin1Char(' '));
            }
            if (blank >= 0)
                piece.truncate(blank + 1);
            else
                piece.chop(1);
        }
        // A piece cut short leaves the rest of its line for the next printed line; a whole one takes its LF.
        pos = piece.size() < whole ? pos + piece.size() : (lf < 0 ? n : lf + 1);
        EnsureLineRoom();
        p.SetCurrentX(left);
        p.Print(piece, true);
        if (p.CurrentY() >= PageBottom()) PrintNewPage();
    }
}

void PrintTextBlock(const QString &text, bool isTransFile)
{
    Surface &p = Prn();
    const DataSet &d = DS();
    const int F = d.PrnFontSize, G = ReportLayout().PrnRuleGap;
    // Keeps the heading together with some of its text: with F 10 and G 20 it asks for 1040 twips.
    // The fonts are set after this, because a new page turns bold off.
    if (p.CurrentY() + 80.0 * F + 2.0 * G + 200 >= PageBottom()) PrintNewPage();
    p.SetFontSize(F);
    p.SetFontBold(true);
    p.SetCurrentY(p.CurrentY() + 200);
    PrintAt(isTransFile ? QStringLiteral("Transmission file") : QStringLiteral("Notes"), ReportLayout().PrnLeft, true);
    p.SetFontBold(false);
    PrintRule(G);
    PrintWrapped(text, false, false);
}
