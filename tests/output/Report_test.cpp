/*
 * Checks the printed report by running the printing functions and examining the texts, positions,
 * page breaks and messages that result. Font size, margin, titles and labels go into the shared
 * data set first, because PrintHead derives the layout from them when it opens the job and draws
 * the head. PrintTextBlock then adds notes at the current position, and EndPrint closes the job.
 * EnsurePrintJob starts a job or continues the open one, so one head serves several commands. The
 * last two tests use the PDF device with scripted file dialogs; the others draw on a
 * ReportRecorder.
 */
#include "app/Wiring.h"
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/SystemProc.h"
#include "output/Report.h"
#include "platform/PrnObj.h"
#include "support/QStringPrint.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "support/gui/PdfRender.h"
#include "support/gui/ReportRecorder.h"
#include "support/gui/ScriptedFileDialogs.h"
#include "ui/MenuItems.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"
#include <QAction>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The data set and the window state are global, so SetUp resets the data and marks no print job as
// open; a flag left by one test would carry over into the next.
class ReportTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        GuiApp();
        InitData();
        WinState().ui.PrintJobOpen = false;
    }
    TempSettings settings;
    ScriptedServices svc;
};

std::vector<QString> TextsOf(const ReportRecorder &r)
{
    std::vector<QString> out;
    for (const SurfaceOp &op : r.Texts())
        out.push_back(op.text);
    return out;
}

// Wrapped lines on a recorder whose usable width is usable twips (10 pt: a character is 100 twips wide).
std::vector<QString> Wrap(const QString &text, bool hard, int usable, bool narrow = false)
{
    // The page is built from the inside out: 850 twips of margin on both sides plus the wanted
    // width, so usable 1045 gives a page of 2745. PrintWrapped takes 1250 twips off narrow lines,
    // and adding them here keeps usable the same in both modes.
    ReportRecorder r(2 * 850 + usable + (narrow ? 1250 : 0), 16500);
    r.surface.SetScaleMode(ScaleTwips);
    r.surface.SetFontSize(10);
    // PrintHead normally derives the left margin; it does not run here, so the margin is set by
    // hand.
    ReportLayout().PrnLeft = 850;
    r.surface.SetCurrentY(850);
    PrintWrapped(text, hard, narrow);
    std::vector<QString> out;
    for (const SurfaceOp &op : r.surface.OpsNamed(QStringLiteral("Print")))
        out.push_back(op.text);
    return out;
}
} // namespace

TEST_F(ReportTest, DerivedSizesFromTheSettings)
{
    // The expected values fit 567 twips to a centimetre with halves rounded to the even number:
    // 1.5 gives 850.5 and so 850, 2.5 gives 1417.5 and so 1418, 0.5 gives 283.5 and so 284.
    EXPECT_EQ(MarginTwips(1.5f), 850);
    EXPECT_EQ(MarginTwips(2.5f), 1418);
    EXPECT_EQ(MarginTwips(0.5f), 284);
    struct Case {
        int16_t size;
        int title, gap;
    };
    // The values fit a title of 1.2 times the text size, rounded, and a gap of twice the text
    // size: 11 gives 13.2, so 13, and 22. Size 0 is replaced by 10 and must match the first case.
    for (const Case c : {Case{10, 12, 20}, Case{11, 13, 22}, Case{0, 12, 20}}) {
        ReportRecorder r;
        DS().PrnFontSize = c.size;
        DS().PrnMargin = 2.5f;
        ASSERT_TRUE(PrintHead());
        EXPECT_EQ(ReportLayout().PrnTitleSize, c.title) << c.size;
        EXPECT_EQ(ReportLayout().PrnRuleGap, c.gap) << c.size;
        EXPECT_EQ(ReportLayout().PrnLeft, 1418);
        EndPrint();
    }
    EXPECT_EQ(DS().PrnFontSize, 10); // 0 became the default and stays
}

TEST_F(ReportTest, PrintWrappedCases)
{
    using V = std::vector<QString>;
    struct Case {
        const char *name;
        QString text;
        bool hard;
        V lines;
    };
    // In aaaa bbbbbb cc the tenth character falls inside the second word, so the soft break goes
    // back to the blank at position 5 and leaves it on the first line, while the hard break cuts
    // after the tenth character. A word longer than the line has no blank to go back to and is cut
    // at ten too. Blanks are not dropped at a break: of three, two fill the first line and the
    // third opens the next.
    const Case cases[] = {
        {"CR LF", QStringLiteral("abc\r\ndef"), false, V{"abc", "def"}},
        {"LF", QStringLiteral("abc\ndef"), false, V{"abc", "def"}},
        {"empty line", QStringLiteral("a\n\nb"), false, V{"a", "", "b"}},
        {"last LF", QStringLiteral("abc\n"), false, V{"abc"}},
        {"break after the last blank that fits", QStringLiteral("aaaa bbbbbb cc"), false, V{"aaaa ", "bbbbbb cc"}},
        {"hard break", QStringLiteral("aaaa bbbbbb cc"), true, V{"aaaa bbbbb", "b cc"}},
        {"long word", QStringLiteral("abcdefghijklmnop"), false, V{"abcdefghij", "klmnop"}},
        {"trailing blanks", QStringLiteral("aaaaaaaa   bb"), false, V{"aaaaaaaa  ", " bb"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Wrap(c.text, c.hard, 1045), c.lines) << c.name; // ten characters fit
}

TEST_F(ReportTest, PrintWrappedEndsWhateverTheWidth)
{
    using V = std::vector<QString>;
    // A line takes at least one character even when none fits; without that minimum the wrapping
    // would make no headway through the text and would not end.
    EXPECT_EQ(Wrap(QStringLiteral("abc"), false, 0), (V{"a", "b", "c"}));
    EXPECT_EQ(Wrap(QStringLiteral("ab cd"), true, 50), (V{"a", "b", " ", "c", "d"}));
    // Narrow takes 1250 off a width of 1000: still one character a line.
    ReportRecorder r(2 * 850 + 1000, 16500);
    r.surface.SetScaleMode(ScaleTwips);
    r.surface.SetFontSize(10);
    ReportLayout().PrnLeft = 850;
    PrintWrapped(QStringLiteral("xyz"), false, true);
    EXPECT_EQ(r.surface.OpsNamed(QStringLiteral("Print")).size(), 3u);
}

TEST_F(ReportTest, HeadInOrderWithDateFileAndNotice)
{
    ReportRecorder r;
    DataSet &d = DS();
    d.Titles(1) = QStringLiteral("  Oxidised silicon  ");
    d.DataFileName = QStringLiteral("C:\\data\\run 7.kvd");
    d.PrintWhat(14) = 1;
    d.PrnOrient = 2;
    ASSERT_TRUE(PrintHead());
    EXPECT_TRUE(WinState().ui.PrintJobOpen);
    EXPECT_EQ(r.orientationAtBegin, 2);
    EXPECT_GE(svc.statusRefreshes, 1);
    const QString date = QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
    EXPECT_EQ(TextsOf(r), (std::vector<QString>{"XPS Kavrel   ", "7.83", date, ReportNotice(), "Oxidised silicon",
                                                "File:  run 7.kvd"}));
    const auto texts = r.Texts();
    const double right = r.surface.ScaleWidth() - 850;
    // At 10 pt a character counts 100 twips, so start plus length times 100 is the right end of
    // the date; 15 twips of difference are allowed.
    EXPECT_NEAR(texts[2].args[0] + date.size() * 100, right, 15); // right-aligned at the margin
    EXPECT_EQ(texts[1].args[1], texts[0].args[1]);                // one line
    EXPECT_EQ(texts[4].args[1], texts[3].args[1]);                // the title stands on the notice's line
    EXPECT_EQ(texts[4].fontSize, 12);
    ASSERT_EQ(r.surface.OpsNamed(QStringLiteral("Line")).size(), 1u);
    const SurfaceOp rule = r.surface.OpsNamed(QStringLiteral("Line"))[0];
    EXPECT_EQ(rule.args, (std::vector<double>{850, rule.args[1], right, rule.args[1]}));
    EndPrint();
}

TEST_F(ReportTest, HeadWithoutTitleOrFileName)
{
    ReportRecorder r;
    DS().PrintWhat(14) = 1; // untitled: no file line
    ASSERT_TRUE(PrintHead());
    EXPECT_EQ(TextsOf(r).size(), 4u);
    EndPrint();
}

TEST_F(ReportTest, LabelWidthsOfTheJob)
{
    ReportRecorder r;
    DataSet &d = DS();
    d.NumExper = 2;
    for (int m = 2; m <= 8; ++m)
        d.LabelVis(m) = 0;
    d.LabelVis(2) = 1;
    d.LabelVis(3) = 1;
    d.ExpLabel(1, 2) = QStringLiteral("a sample name");
    d.DepthColOn = true;
    d.UnitLabel(4) = QStringLiteral("nm");
    ASSERT_TRUE(PrintHead());
    EXPECT_EQ(ReportLayout().PrnRowNumW, 300);
    // Widths are stored one index below the label column: entry 1 belongs to column 2. The sample
    // name has 13 characters, so 1300 twips plus 300.
    EXPECT_EQ(ReportLayout().LabelPrnWidth[1], 1300 + 300); // the longest label, plus three blanks
    // Column 3 holds times, but with the depth column on its heading becomes Depth (nm), ten
    // characters, which gives 1000 plus 300. The hidden column 4 gets width 0.
    EXPECT_EQ(ReportLayout().LabelPrnWidth[2], QString("Depth (nm)").size() * 100 + 300);
    EXPECT_EQ(ReportLayout().LabelPrnWidth[3], 0);
    EndPrint();
}

TEST_F(ReportTest, OneJobAcrossCommandsUntilEndPrint)
{
    ReportRecorder r;
    ASSERT_TRUE(EnsurePrintJob());
    ASSERT_TRUE(EnsurePrintJob());
    PrintTextBlock(QStringLiteral("first"), false);
    int heads = 0;
    for (const QString &t : TextsOf(r))
        heads += t == QStringLiteral("XPS Kavrel   ");
    EXPECT_EQ(heads, 1);
    EXPECT_EQ(r.begins, 1);
    const int refreshes = svc.statusRefreshes;
    EndPrint();
    EXPECT_FALSE(WinState().ui.PrintJobOpen);
    EXPECT_EQ(r.ends, 1);
    EXPECT_GT(svc.statusRefreshes, refreshes);
    EXPECT_TRUE(svc.messages.empty());
}

TEST_F(ReportTest, PrinterErrorsCloseTheJob)
{
    {
        ReportRecorder r;
        ASSERT_TRUE(PrintHead());
        // The error is armed after the head is drawn, so it strikes when the job ends. EndPrint
        // must still clear the open flag, or later commands would continue a job that is gone.
        r.endError = PrinterErrorNo;
        const int refreshes = svc.statusRefreshes;
        EndPrint();
        EXPECT_FALSE(WinState().ui.PrintJobOpen);
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(svc.messages[0].text, QStringLiteral("Printer error.    "));
        EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation);
        EXPECT_GT(svc.statusRefreshes, refreshes);
    }
    svc.clear();
    {
        ReportRecorder r;
        r.beginAnswer = ReportDevice::Failed;
        EXPECT_FALSE(EnsurePrintJob());
        EXPECT_FALSE(WinState().ui.PrintJobOpen);
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(svc.messages[0].text, QStringLiteral("Printer error.    "));
        EXPECT_TRUE(r.Texts().empty());
    }
    svc.clear();
    {
        ReportRecorder r;
        r.beginAnswer = ReportDevice::Cancelled;
        EXPECT_FALSE(EnsurePrintJob());
        EXPECT_FALSE(WinState().ui.PrintJobOpen);
        EXPECT_TRUE(svc.messages.empty());
    }
}

TEST_F(ReportTest, TextBlockKeepTogetherAndPages)
{
    const int F = 10, G = 20;
    for (const int extra : {0, -1}) {
        ReportRecorder r;
        ASSERT_TRUE(PrintHead());
        // y + 80F + 2G + 200 reaches the bottom limit exactly: a new page; one twip less: the same page.
        const double B = r.surface.ScaleHeight() - 850;
        // The space asked for is 800 + 40 + 200 = 1040 twips, measured up from the bottom limit.
        // Reaching the limit already counts as too low, so the first round breaks the page; the
        // second starts one twip higher and does not.
        r.surface.SetCurrentY(B - (80 * F + 2 * G + 200) + extra);
        PrintTextBlock(QStringLiteral("x"), true);
        EXPECT_EQ(r.pageBreaks.size(), extra == 0 ? 1u : 0u) << extra;
        EXPECT_EQ(r.Texts()[r.Texts().size() - 2].text, QStringLiteral("Transmission file"));
        EndPrint();
    }
    ReportRecorder r;
    ASSERT_TRUE(PrintHead());
    QString notes;
    for (int i = 1; i <= 150; ++i)
        notes += QStringLiteral("line %1\r\n").arg(i);
    PrintTextBlock(notes, false);
    EXPECT_GE(r.pageBreaks.size(), 2u);
    const double B = r.surface.ScaleHeight() - 850;
    const auto prints = r.surface.OpsNamed(QStringLiteral("Print"));
    for (const SurfaceOp &op : prints) {
        // The recorded position is the top of the line, so 240 twips are added for its height;
        // half a twip is allowed as tolerance.
        EXPECT_LE(op.args[1] + 240, B + 0.5) << op.str().toStdString(); // every line ends above the bottom margin
        EXPECT_GE(op.args[1], 0);
    }
    EXPECT_EQ(r.Texts().back().text, QStringLiteral("line 150"));
    EndPrint();
}

// The whole path to a PDF file: one head, notes over several pages, no word in the bottom margin.
TEST_F(ReportTest, NotesIntoAPdf)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    ScriptedFileDialogs dlg;
    // The answer must be waiting before the job begins, since the PDF device asks for its file
    // then. One answer is enough, because the second EnsurePrintJob continues the same job.
    dlg.chooseSave(pdf);
    ASSERT_TRUE(PrnObj().SetDevice(PrinterSurface::PdfFile));
    DS().Titles(1) = QStringLiteral("Depth profile of a test wafer");
    DS().PrnFontName = QStringLiteral("Liberation Serif");
    QString notes;
    for (int i = 1; i <= 120; ++i)
        notes += QStringLiteral("Note line number %1 with some words in it.\n").arg(i);
    ASSERT_TRUE(EnsurePrintJob());
    PrintTextBlock(notes, false);
    ASSERT_TRUE(EnsurePrintJob());
    PrintTextBlock(QStringLiteral("The second command's notes."), false);
    EndPrint();
    ASSERT_TRUE(svc.messages.empty());
    ASSERT_GE(PdfPageCount(pdf), 2);

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_EQ(out.count(QStringLiteral("7.83")), 1); // one head for two commands
    EXPECT_TRUE(out.contains(QStringLiteral("Depth profile of a test wafer")));
    EXPECT_LT(out.indexOf(QStringLiteral("Note line number 1 ")), out.indexOf(QStringLiteral("Note line number 120")));
    EXPECT_LT(out.indexOf(QStringLiteral("Note line number 120")), out.indexOf(QStringLiteral("The second command")));

    QProcess box;
    box.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(box.waitForFinished(20000));
    const QString html = QString::fromUtf8(box.readAllStandardOutput());
    const QRegularExpression pageRe(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    const auto pm = pageRe.match(html);
    ASSERT_TRUE(pm.hasMatch());
    // pdftotext gives points measured down from the top of the page, so a word's yMax is its lower
    // edge. The margin of 850 twips is 42.5 points, at 20 twips to the point, and one point of
    // tolerance is added. The first page's height serves for the whole file.
    const double pageH = pm.captured(2).toDouble();
    const QRegularExpression wordRe(QStringLiteral("yMax=\"([0-9.]+)\""));
    int words = 0;
    for (auto it = wordRe.globalMatch(html); it.hasNext(); ++words)
        EXPECT_LE(it.next().captured(1).toDouble(), pageH - 850 / 20.0 + 1);
    // Guards against a pattern that matches nothing, which would let the loop above pass without a
    // check.
    EXPECT_GT(words, 100);
}

// An example lives in the program's own folder, which an installed program may not write into: Print to PDF
// proposes the example's name in the folder Save As proposes, the user's last data folder or the documents.
TEST_F(ReportTest, PdfOfAnExampleIsProposedWhereSaveAsProposes)
{
    QTemporaryDir dir;
    const QString examples = dir.filePath(QStringLiteral("Samples")), mine = dir.filePath(QStringLiteral("mine"));
    ASSERT_TRUE(QDir().mkpath(examples) && QDir().mkpath(mine));
    const QString example = examples + QStringLiteral("/brass.kvd");
    DataSet &d = DS();
    d.Titles(1) = QStringLiteral("Brass");
    d.NumElem = 1;
    d.ElemSym(1) = "Cu";
    d.LineName(1) = "2p3";
    d.LibOpt(LibOption::ExampleLayout) = 1; // an example with a layout stays an example once open
    ASSERT_EQ(Shown(SaveDataFile(example)), SaveWritten);
    InitData();
    WiredMain main = MakeWiredMain();
    ASSERT_TRUE(PrnObj().SetDevice(PrinterSurface::PdfFile));
    // With no data folder the documents folder is expected. The second round has a folder with a
    // trailing slash, which cleanPath removes before comparing.
    for (const QString &userFolder : {QString(), mine + QLatin1Char('/')}) {
        SCOPED_TRACE(userFolder.toStdString());
        DS().DataFolder = userFolder;
        ScriptedFileDialogs dialogs;
        // An answer is prepared for opening only; both save dialogs go without one and count as
        // cancelled, which is enough to record what they proposed.
        dialogs.chooseOpen(example);
        main->fileItem(FileItem::OpenExample)->trigger();
        ASSERT_TRUE(DS().ExampleOpen);
        main->fileItem(FileItem::SaveAs)->trigger(); // cancelled
        EXPECT_FALSE(PrintHead());                   // Print to PDF, cancelled
        ASSERT_EQ(dialogs.shown.size(), 3u);
        const FileDialogRequest &saveAs = dialogs.shown[1], &pdf = dialogs.shown[2];
        EXPECT_EQ(pdf.title, QStringLiteral("Print to PDF"));
        EXPECT_EQ(pdf.fileName, QStringLiteral("brass.pdf"));
        EXPECT_EQ(QDir::cleanPath(pdf.folder), QDir::cleanPath(saveAs.folder));
        EXPECT_EQ(QDir::cleanPath(pdf.folder), userFolder.isEmpty() ? GetDocumentsFolder() : mine);
    }
    EXPECT_TRUE(svc.messages.empty());
}
