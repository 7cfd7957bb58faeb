#pragma once
// The printed report: one printer document (the print job) that stays open across print commands, its head,
// the page geometry in twips and the shared printing procedures. The sections print through ReportSections.h
// and ReportTables.h onto the same job.
#include "platform/Surface.h"
#include <QString>
#include <array>
#include <cstdint>

// Geometry and column widths of the open job, derived by PrintHead.
struct ReportState {
    int16_t PrnTitleSize = 12;              // the title line's size in points
    int32_t PrnLeft = 850;                  // every margin, twips
    int32_t PrnRuleGap = 20;                // space above and below a rule, twips
    int32_t PrnRowNumW = 0;                 // the row-number column of the tables
    std::array<int32_t, 8> LabelPrnWidth{}; // label set m (2..8) at index m - 1; 0 hidden
    int32_t PrnColW = 0;                    // one value column of the last table printed
};
ReportState &ReportLayout();

// Where the report goes: the report printer, or a stand-in of the tests.
class ReportDevice {
  public:
    enum BeginResult { Begun, Cancelled, Failed };
    virtual ~ReportDevice() = default;
    virtual Surface &Page() = 0;
    // Opens the document in the report orientation (an open document stays as it is).
    virtual BeginResult Begin(int16_t orientation) = 0;
    virtual void NewPage() = 0;
    // 0, or the printer's error number.
    virtual int EndDoc() = 0;
};
// nullptr restores the report printer.
void SetReportDevice(ReportDevice *device);
// The report printer proposes the data file's name, with ".pdf", for a PDF document, in the folder Save As
// proposes; removed, "Untitled.pdf".
void InstallReportPrinter();
void RemoveReportPrinter();
ReportDevice &ReportOut();
inline Surface &Prn()
{
    return ReportOut().Page();
}

// The printer chosen in Print Options while a job was open: the open job keeps its printer, the next head
// switches to this one.
void ChooseReportPrinter(const QString &deviceName);

// The line below the title's rule, right-aligned in small print.
QString ReportNotice();

// Opens the job and prints the head; false (and no job open) when the document could not be started: the
// user cancelled the PDF file name, or the printer failed (then the printer error is shown).
bool PrintHead();
// PrintHead unless a job is open; false when no job is open afterwards.
bool EnsurePrintJob();
void EndPrint();
void PrintNewPage();
void PrintRule(int gap);
void PrintWrapped(const QString &text, bool hardBreak, bool narrow);
void PrintTextBlock(const QString &text, bool isTransFile);

// Margin in twips for a margin in cm (halves to the even neighbour).
int32_t MarginTwips(float cm);
// Bottom limit of the page.
double PageBottom();
// Height of one printed line in the current font, at least 20 twips a point.
double LineTwips();
// Starts a new page when a line of the current font would reach below the bottom limit.
void EnsureLineRoom();
// The text printed with its right edge at x, staying on the line or ending it.
void PrintRight(const QString &text, double x, bool endLine);
// The text printed with its left edge at x.
void PrintAt(const QString &text, double x, bool endLine);
