/*
 * Runs the print dialog, the print options dialog and the report code against a recorder that
 * stands in for the printer, then checks the texts drawn, the jobs begun and ended, and the
 * settings stored. The dialogs pass data through process-wide state: DS() holds the section flags
 * and print options, WinState() the open-job flag and dialog position, PrnObj() the report
 * printer. A job stays open across prints until something ends it, so a test has to leave that
 * state clean for the next. The last two tests add the main window and the notes window, which act
 * on the same job and data.
 */
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/Lists.h"
#include "engine/HomogenMod.h"
#include "output/Report.h"
#include "output/frmPrintOpt.h"
#include "output/frmPrinting.h"
#include "platform/PrnObj.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "support/gui/MainWindowFixture.h"
#include "support/gui/PdfRender.h"
#include "support/gui/ReportRecorder.h"
#include "ui/MainIds.h"
#include "ui/StatusBar.h"
#include "ui/WindowState.h"
#include "ui/frmNotes.h"
#include "ui/mdiMain.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class PrintingTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        GuiApp();
        InitData();
        NoCorrections();
        SetElements(
            {{"Si", "2p", "", 99.3f, 0.817f, 2, 28.086f, 4, 2}, {"O", "1s", "", 532.f, 2.93f, 2, 15.999f, -2, 0}});
        SetIntensities(1, {1000, 2500});
        SetIntensities(2, {1200, 2300});
        DS().NumExpRows = 2;
        // The flags live in the shared DataSet, so they are cleared here and a test gets only the
        // sections it ticks itself.
        for (int k = 0; k <= 14; ++k)
            DS().PrintWhat(k) = 0;
        svc.clear();
    }
    void TearDown() override
    {
        // The open-job flag outlives the fixture. Left set, it would make the next test's first
        // print join an old job and draw no head. TearDown runs before the members are destroyed,
        // so rec can still take the end of the job.
        if (WinState().ui.PrintJobOpen) EndPrint();
    }
    // Counts drawn texts that equal the argument as a whole; a longer text that merely contains it
    // does not count.
    int Count(const QString &text) const
    {
        int n = 0;
        for (const SurfaceOp &op : rec.Texts())
            n += op.text == text;
        return n;
    }
    // The order of the first appearance of texts.
    size_t IndexOf(const QString &text) const
    {
        const auto t = rec.Texts();
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].text == text) return i;
        // SIZE_MAX is above any real index, so a missing text on the left of EXPECT_LT fails the
        // check, and comparing with SIZE_MAX asserts that a text was not drawn.
        return SIZE_MAX;
    }
    TempSettings settings;
    ScriptedServices svc;
    ReportRecorder rec;
};
} // namespace

TEST_F(PrintingTest, PrintWithNothingTickedPrintsTheHeadOnceAndKeepsTheJob)
{
    for (int run = 0; run < 2; ++run) {
        // A new dialog for each run shows that the open job is remembered outside the dialog: the
        // second print joins it, hence one begin and one head for two prints.
        frmPrinting f;
        f.cmdPrint_Click(0);
    }
    EXPECT_TRUE(WinState().ui.PrintJobOpen);
    EXPECT_EQ(Count(QStringLiteral("XPS Kavrel   ")), 1);
    EXPECT_EQ(rec.begins, 1);
    EXPECT_EQ(rec.ends, 0);
    frmPrinting f;
    f.cmdPrint_Click(1); // Eject Page
    EXPECT_FALSE(WinState().ui.PrintJobOpen);
    EXPECT_EQ(rec.ends, 1);
    frmPrinting again;
    again.cmdPrint_Click(1); // with no job: the document end runs anyway, without a message
    EXPECT_EQ(rec.ends, 2);
    EXPECT_TRUE(svc.messages.empty());
}

TEST_F(PrintingTest, BoxesAreStoredByPrintAndKeptByCancel)
{
    {
        frmPrinting f;
        f.chkPrintWhat[1]->setChecked(true);
        f.chkPrintWhat[14]->setChecked(true);
        f.cmdPrint_Click(2);
    }
    // The cancelled dialog had boxes 1 and 14 ticked. Neither reaches the DataSet, which is why
    // the last dialog below shows 14 clear although 1 was later stored by a print.
    EXPECT_EQ(DS().PrintWhat(1), 0);
    {
        frmPrinting f;
        f.chkPrintWhat[1]->setChecked(true);
        f.cmdPrint_Click(0);
    }
    EXPECT_EQ(DS().PrintWhat(1), 1);
    EXPECT_EQ(Count(QStringLiteral("Elements")), 1);
    frmPrinting shown;
    EXPECT_TRUE(shown.chkPrintWhat[1]->isChecked());
    EXPECT_FALSE(shown.chkPrintWhat[14]->isChecked());
}

TEST_F(PrintingTest, SectionsInTheirOrderAndTheResultTypeRestored)
{
    DataSet &d = DS();
    for (int k : {0, 1, 2, 3, 5, 6, 11})
        d.PrintWhat(k) = 1; // Atomic % and Mass ratio
    d.Notes = QStringLiteral("A short note.");
    d.NotesLen = d.Notes.size();
    d.ResType = 1;
    // Results are first computed in type 1, so there is a value to compare after printing. The two
    // result sections need other types on the way, and PrintSelected has to put both ResType and
    // the numbers back.
    ReportResults(CalcResults(1));
    const float before = d.Result(1, 1);
    PrintSelected();
    // Seven headings and the note's body, compared pairwise with their neighbours. Notes is box 5
    // but is expected after the result sections of boxes 6 and 11, so the print order is not the
    // order of the flags.
    const std::vector<const char *> order = {"Parameters", "Elements",   "Intensity", "IMFP & Contamination",
                                             "Atomic %",   "Mass ratio", "Notes",     "A short note."};
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(IndexOf(QString::fromUtf8(order[i - 1])), IndexOf(QString::fromUtf8(order[i]))) << order[i];
    EXPECT_EQ(IndexOf(QStringLiteral("Layer thickness (nm)")), SIZE_MAX);
    EXPECT_EQ(d.ResType, 1);
    EXPECT_FLOAT_EQ(d.Result(1, 1), before); // recomputed in the type it names
}

TEST_F(PrintingTest, StructureModelPrintsItsThicknessesWhateverTheBoxes)
{
    DataSet &d = DS();
    d.Settings(Set::Model) = ModPlane;
    d.NumLayers = 1;
    d.LayerName(1) = QStringLiteral("Oxide");
    d.ThickRes(1, 1) = 1.25f;
    // Only box 4 is ticked, yet the thickness table is expected along with the model data; 1.25
    // must appear once as a text of its own.
    d.PrintWhat(4) = 1;
    PrintSelected();
    EXPECT_LT(IndexOf(QStringLiteral("Model data")), IndexOf(QStringLiteral("Layer thickness (nm)")));
    EXPECT_EQ(Count(QStringLiteral("1.25")), 1);
}

TEST_F(PrintingTest, PrintCurrentOfTheTableWindows)
{
    EXPECT_TRUE(CanPrintCurrent(IdIntensity));
    EXPECT_FALSE(CanPrintCurrent(IdChart));
    // All section flags are 0 here, so what is printed depends on the window id alone. Both
    // windows go into one job and share a single head.
    PrintCurrentWindow(IdIntensity);
    PrintCurrentWindow(IdElements);
    EXPECT_EQ(Count(QStringLiteral("XPS Kavrel   ")), 1);
    EXPECT_LT(IndexOf(QStringLiteral("Intensity")), IndexOf(QStringLiteral("Elements")));
}

TEST_F(PrintingTest, OptionsClampTypedEntries)
{
    struct SizeCase {
        const char *text;
        int16_t size;
    };
    // Sizes are held to 4 to 36: 3 rises to 4 and 40 drops to 36. Text that is no number, or
    // empty, gives the lower limit.
    for (const SizeCase c : {SizeCase{"3", 4}, {"40", 36}, {"abc", 4}, {"12", 12}, {"", 4}})
        EXPECT_EQ(ClampFontSize(QString::fromLatin1(c.text)), c.size) << c.text;
    struct MarginCase {
        const char *text;
        float cm;
    };
    // Margins are held to 0.5 to 5 cm, and a comma or a point is accepted as the decimal sign, so
    // both 1,5 and 1.5 give 1.5.
    for (const MarginCase c : {MarginCase{"0.2", 0.5f}, {"7", 5}, {"1,5", 1.5f}, {"1.5", 1.5f}, {"x", 0.5f}})
        EXPECT_FLOAT_EQ(ClampMargin(QString::fromLatin1(c.text)), c.cm) << c.text;
}

TEST_F(PrintingTest, OptionsDialogShowsAndStoresTheSettings)
{
    DataSet &d = DS();
    // Orientation is stored counting from 1 while the buttons count from 0: a stored 2 checks
    // button 1, and button 0 is stored as 1. A stored 0 also shows as button 0, as checked further
    // down.
    d.PrnOrient = 2;
    d.PrnFontName = QStringLiteral("No Such Font Here");
    d.PrnFontSize = 11;
    d.PrnMargin = 2.0f;
    {
        frmPrintOpt f;
        EXPECT_TRUE(f.optOrientation[1]->isChecked());
        // The dialog is never shown in this test, so isVisible would be false for both pictures;
        // isVisibleTo asks whether they would appear once it is.
        EXPECT_FALSE(f.imgOrientation[0]->isVisibleTo(&f));
        EXPECT_TRUE(f.imgOrientation[1]->isVisibleTo(&f));
        EXPECT_EQ(f.cboFont->currentText(), QStringLiteral("No Such Font Here"));
        EXPECT_EQ(f.cboSize->currentText(), QStringLiteral("11"));
        EXPECT_EQ(f.cboMargin->count(), 8);
        EXPECT_EQ(f.cboSize->count(), 7);
        EXPECT_GE(ListItemIndex(f.lblFont->text(), ResStr(1401)), 1);
        EXPECT_EQ(f.cboPrinter->currentText(), PrnObj().DeviceName());
        f.cboSize->setEditText(QStringLiteral("40"));
        f.cboMargin->setEditText(QStringLiteral("1,5"));
        f.optOrientation[0]->setChecked(true);
        EXPECT_TRUE(f.imgOrientation[0]->isVisibleTo(&f));
        EXPECT_FALSE(f.imgOrientation[1]->isVisibleTo(&f));
        f.cmdPrintOpt_Click(0);
    }
    EXPECT_EQ(d.PrnFontName, QStringLiteral("No Such Font Here")); // never swapped for the list's first font
    EXPECT_EQ(d.PrnFontSize, 36);
    EXPECT_FLOAT_EQ(d.PrnMargin, 1.5f);
    EXPECT_EQ(d.PrnOrient, 1);
    {
        d.PrnOrient = 0;
        frmPrintOpt f;
        EXPECT_TRUE(f.optOrientation[0]->isChecked());
        f.cboSize->setEditText(QStringLiteral("8"));
        f.cmdPrintOpt_Click(1); // Cancel stores nothing
    }
    EXPECT_EQ(d.PrnFontSize, 36);
}

TEST_F(PrintingTest, APrinterChosenInTheListIsCurrentAtOnceAndTheReportPrinterOnlyAfterOK)
{
    const QStringList printers{QStringLiteral("Laser A"), QStringLiteral("Inkjet B")};
    InstallPrinterNames(&printers);
    // Declared after the list, so it is destroyed first and the pointer to printers is withdrawn
    // while the list still exists. It also runs when an ASSERT leaves the test early.
    struct Restore {
        ~Restore()
        {
            InstallPrinterNames(nullptr);
            PrnObj().SetDevice(PrinterSurface::DefaultPrinter());
        }
    } restore;
    ASSERT_TRUE(PrnObj().SetDevice(QStringLiteral("Laser A")));
    {
        frmPrintOpt f;
        EXPECT_EQ(f.cboPrinter->currentText(), QStringLiteral("Laser A"));
        EXPECT_EQ(CurrentPrinter(), QStringLiteral("Laser A"));
        // Emptied so that the fonts counted after the choice can only come from the dialog
        // refilling the list for the new printer.
        f.cboFont->clear();
        f.cboPrinter->setCurrentIndex(1);
        EXPECT_EQ(CurrentPrinter(), QStringLiteral("Inkjet B"));
        EXPECT_EQ(f.cboFont->count(), PrinterSurface::PrinterFonts(QStringLiteral("Inkjet B")).size());
        EXPECT_GT(f.cboFont->count(), 0);
        EXPECT_EQ(PrnObj().DeviceName(), QStringLiteral("Laser A"));
        f.cmdPrintOpt_Click(1);
    }
    // Cancel: the choice stays the current printer, the reports keep theirs.
    EXPECT_EQ(CurrentPrinter(), QStringLiteral("Inkjet B"));
    EXPECT_EQ(PrnObj().DeviceName(), QStringLiteral("Laser A"));
    {
        frmPrintOpt f; // opens on the report printer, which becomes current again
        EXPECT_EQ(CurrentPrinter(), QStringLiteral("Laser A"));
        f.cboPrinter->setCurrentIndex(1);
        f.cmdPrintOpt_Click(0);
    }
    EXPECT_EQ(PrnObj().DeviceName(), QStringLiteral("Inkjet B"));
    EXPECT_EQ(CurrentPrinter(), QStringLiteral("Inkjet B"));
    EXPECT_FALSE(SetCurrentPrinter(QStringLiteral("No such printer")));
}

// Every box ticked into a PDF: the head and the sections in order, one head for two prints.
TEST_F(PrintingTest, FullReportIntoAPdf)
{
    // Takes the recorder out so that the report reaches the PDF device; it is put back after
    // EndPrint, in time for TearDown.
    SetReportDevice(nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("full.pdf"));
    ScriptedFileDialogs dlg;
    dlg.chooseSave(pdf);
    ASSERT_TRUE(PrnObj().SetDevice(PrinterSurface::PdfFile));
    DataSet &d = DS();
    d.Titles(1) = QStringLiteral("Silicon wafer, native oxide");
    d.DataFileName = QStringLiteral("/data/xps/wafer.kvd");
    for (int k = 0; k <= 14; ++k)
        d.PrintWhat(k) = 1;
    d.Notes = QStringLiteral("Measured at 45 degrees.");
    d.NotesLen = d.Notes.size();
    PrintSelected();
    d.PrintWhat(14) = 0;
    PrintSelected();
    // Ends the job that both prints share, so the PDF is complete before pdftotext reads it.
    EndPrint();
    SetReportDevice(&rec);
    for (const RecordedMessage &m : svc.messages)
        EXPECT_FALSE(m.text.contains(QStringLiteral("Printer"))) << m.text.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also fails when pdftotext cannot be started, so the test needs that program on the machine.
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_EQ(out.count(QStringLiteral("7.83")), 1);
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("File:\\s+wafer\\.kvd"))));
    qsizetype at = out.indexOf(QStringLiteral("Silicon wafer, native oxide"));
    EXPECT_GE(at, 0);
    for (const char *s :
         {"Parameters", "Elements", "Intensity", "IMFP & Contamination", "Atomic %", "Atomic ratio", "Oxide molar %",
          "Mass ratio", "Oxide mass ratio", "Notes", "Measured at 45 degrees.", "Parameters"}) {
        // Searching from just past the last hit enforces the order. The closing "Parameters" is
        // therefore a second one, from the second print. A missing text gives -1, which fails and
        // makes the next search start at 0 again.
        const qsizetype next = out.indexOf(QString::fromLatin1(s), at + 1);
        EXPECT_GT(next, at) << s;
        at = next;
    }
}

TEST_F(PrintingTest, DialogPositionIsRememberedAndKeptOnTheScreen)
{
    WinState().main.PrintDlgTop = 10'000'000; // placed on a larger screen before
    WinState().main.PrintDlgLeft = 10'000'000;
    {
        frmPrinting f;
        f.show();
        QEvent activate(QEvent::WindowActivate);
        // The activation is sent by hand, so the test does not depend on the window system
        // delivering it.
        QApplication::sendEvent(&f, &activate);
        const QRect a = f.screen()->availableGeometry();
        EXPECT_TRUE(a.contains(f.frameGeometry().topLeft()));
        EXPECT_TRUE(a.contains(f.frameGeometry().bottomRight()));
        f.cmdPrint_Click(2);
    }
    EXPECT_LT(WinState().main.PrintDlgTop, 10'000'000); // stored where it stood
    const int32_t top = WinState().main.PrintDlgTop, left = WinState().main.PrintDlgLeft;
    EXPECT_GE(top, 0);
    EXPECT_GE(left, 0);
    frmPrinting again;
    again.show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&again, &activate);
    again.cmdPrint_Click(2);
    // Opening at the stored position and cancelling must store the same numbers, or the dialog
    // would creep a little with each use.
    EXPECT_EQ(WinState().main.PrintDlgTop, top);
    EXPECT_EQ(WinState().main.PrintDlgLeft, left);
}

namespace {
class PrintJobTest : public MainWindowTest {};
} // namespace

// A print job left open ends with a double click on the status bar's error panel, and when the main window closes.
TEST_F(PrintJobTest, EndsFromTheErrorPanelAndAtClose)
{
    // Declared before the main window so that it outlives it; closing the window ends the job on
    // this recorder.
    ReportRecorder printer;
    auto m = MakeMain();
    m->statusPanels()->PanelDblClick(3);
    EXPECT_EQ(printer.ends, 0) << "no job: nothing to end";
    // Setting the flag is enough to stand for an open job, with nothing printed. Without it the
    // panel does nothing, unlike Eject Page, which runs the document end anyway.
    WinState().ui.PrintJobOpen = true;
    m->statusPanels()->PanelDblClick(3);
    EXPECT_EQ(printer.ends, 1);
    EXPECT_FALSE(WinState().ui.PrintJobOpen);
    WinState().ui.PrintJobOpen = true;
    ASSERT_TRUE(m->close());
    EXPECT_EQ(printer.ends, 2);
    EXPECT_FALSE(WinState().ui.PrintJobOpen);
}

// A report printed while the notes window is open holds the notes as typed, and they stay a change to save.
TEST_F(PrintJobTest, ReportTakesTheOpenNotesWindowsText)
{
    auto m = MakeMain();
    MakeData(QStringLiteral("Notes"));
    DataSet &d = DS();
    d.Notes = QStringLiteral("First line");
    d.NotesLen = d.Notes.size();
    // Cleared so that the flag checked after printing can only come from the typed text.
    d.Modified = false;
    for (int k = 0; k <= 14; ++k)
        d.PrintWhat(k) = k == 5 ? 1 : 0;
    frmNotes::OpenNotes();
    frmNotes *w = frmNotes::NotesWindow();
    ASSERT_NE(w, nullptr);
    // Keys go in at the cursor, so it must stand after "First line" for the expected order of the
    // notes.
    w->txtNotes->moveCursor(QTextCursor::End);
    QTest::keyClick(w->txtNotes, Qt::Key_Return);
    QTest::keyClicks(w->txtNotes, QStringLiteral("Typed meanwhile"));

    ReportRecorder rec;
    PrintSelected();
    std::vector<QString> printed;
    for (const SurfaceOp &op : rec.Texts())
        printed.push_back(op.text);
    EXPECT_NE(std::find(printed.begin(), printed.end(), QStringLiteral("Typed meanwhile")), printed.end());
    // The Return key arrives in the DataSet as a CR LF pair, while the report draws the typed line
    // as a text of its own.
    EXPECT_EQ(d.Notes, QStringLiteral("First line\r\nTyped meanwhile"));
    EXPECT_TRUE(d.Modified) << "the typed notes are still to be saved";
    w->close();
    EXPECT_EQ(frmNotes::NotesWindow(), nullptr);
    EXPECT_TRUE(svc.messages.empty()) << "nothing left to ask when the window closes";
    // Ends the job while the local recorder still exists.
    EndPrint();
}
