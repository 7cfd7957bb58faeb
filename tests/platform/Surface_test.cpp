#include "platform/PrnObj.h"
#include "platform/Surface.h"
#include "support/FaultyFileSystem.h"
#include "support/QStringPrint.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "support/gui/PdfRender.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
constexpr double Pi = 3.14159265358979323846;

bool Near(QRgb a, QColor b, int tol = 0)
{
    return std::abs(qRed(a) - b.red()) <= tol && std::abs(qGreen(a) - b.green()) <= tol &&
           std::abs(qBlue(a) - b.blue()) <= tol;
}

// Dark runs along row y between x0 and x1: each hatch line crossed counts once.
int DarkRuns(const QImage &img, int y, int x0, int x1)
{
    int runs = 0;
    bool inRun = false;
    for (int x = x0; x < x1; ++x) {
        const bool dark = qGray(img.pixel(x, y)) < 128;
        if (dark && !inRun) ++runs;
        inRun = dark;
    }
    return runs;
}
} // namespace

TEST(Surface, TwipsScaleAndTextAdvanceAt96And1200Dpi)
{
    struct Case {
        double dpi;
        double twipsPerPx;
    };
    double lineTwips96 = 0;
    for (const Case c : {Case{96, 15}, Case{1200, 1.2}}) {
        SCOPED_TRACE(c.dpi);
        // The same physical picture, 5 x 2.5 inches, at either resolution.
        ScreenSurface s(QSize(int(5 * c.dpi), int(2.5 * c.dpi)), c.dpi);
        EXPECT_NEAR_REL(s.TwipsPerPixelX(), c.twipsPerPx, 1e-12);
        s.SetScaleMode(ScaleTwips);
        EXPECT_NEAR_REL(s.ScaleWidth(), 7200, 1e-9);
        EXPECT_NEAR_REL(s.ScaleHeight(), 3600, 1e-9);
        s.SetScaleMode(ScalePixels);
        EXPECT_NEAR_REL(s.ScaleWidth(), 5 * c.dpi, 1e-12);

        s.SetScaleMode(ScaleTwips);
        s.SetFontSize(12);
        EXPECT_DOUBLE_EQ(s.FontSize(), 12);
        const double w = s.TextWidth(QStringLiteral("Contamination"));
        const double h = s.TextHeight(QStringLiteral("X"));
        s.SetCurrentX(300);
        s.SetCurrentY(200);
        s.Print(QStringLiteral("Contamination"), false); // stays on the line at the text's end
        EXPECT_NEAR_REL(s.CurrentX(), 300 + w, 1e-9);
        EXPECT_DOUBLE_EQ(s.CurrentY(), 200);
        s.Print(QStringLiteral("x"), true); // ends the line: left edge, one line lower
        EXPECT_DOUBLE_EQ(s.CurrentX(), 0);
        EXPECT_NEAR_REL(s.CurrentY(), 200 + h, 1e-9);
        // Twelve points are 240 twips: a line of text is a little more, whatever the resolution.
        EXPECT_GT(h, 240);
        EXPECT_LT(h, 400);
        if (c.dpi == 96)
            lineTwips96 = h;
        else
            EXPECT_NEAR_REL(h, lineTwips96, 0.12); // fonts stay in points
    }
}

TEST(Surface, NumbersPrintWithSignPlaceAndTrailingBlank)
{
    RecordingSurface s(QSize(100, 100));
    s.PrintNumber(5, false);
    s.PrintNumber(-2.5, true);
    const auto prints = s.OpsNamed(QStringLiteral("Print"));
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_EQ(prints[0].text, QStringLiteral(" 5 "));
    EXPECT_EQ(prints[1].text, QStringLiteral("-2.5 "));
}

TEST(Surface, LineFlagsPositionAndColours)
{
    RecordingSurface s(QSize(200, 100));
    s.SetForeColor(QColor(10, 20, 30));
    s.SetCurrentX(5);
    s.SetCurrentY(6);
    s.Line(0, 0, 0, 50, 60); // from the current position, foreground colour
    s.Line(LineFrom | LineRelative | LineColour, 10, 10, 30, -5, Qt::red); // second point relative
    s.Line(LineRelative, 0, 0, 1, 1);                                      // from the end of the last line
    const auto lines = s.OpsNamed(QStringLiteral("Line"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].args, (std::vector<double>{5, 6, 50, 60}));
    EXPECT_EQ(lines[0].colour, QColor(10, 20, 30));
    EXPECT_EQ(lines[1].args, (std::vector<double>{10, 10, 40, 5}));
    EXPECT_EQ(lines[1].colour, QColor(Qt::red));
    EXPECT_EQ(lines[2].args, (std::vector<double>{40, 5, 41, 6}));
    EXPECT_DOUBLE_EQ(s.CurrentX(), 41);
    EXPECT_DOUBLE_EQ(s.CurrentY(), 6);
}

TEST(Surface, BoxesFillByStyleOrColour)
{
    ScreenSurface s(QSize(300, 100), 96);
    s.SetBackColor(Qt::white);
    s.Cls();
    const QColor pink(255, 150, 150), grey(180, 180, 180);
    // Filled with the colour, whatever the fill style.
    s.SetFillStyle(FillTransparent);
    s.Line(LineFrom | LineRelative | LineColour | LineBoxFilled, 10, 10, 80, 80, pink);
    // Outlined in blue, filled by the solid fill style with the fill colour.
    s.SetFillStyle(FillSolid);
    s.SetFillColor(grey);
    s.Line(LineFrom | LineRelative | LineColour | LineBox, 110, 10, 80, 80, Qt::blue);
    // Transparent: only the outline.
    s.SetFillStyle(FillTransparent);
    s.Line(LineFrom | LineRelative | LineColour | LineBox, 210, 10, 80, 80, Qt::blue);
    const QImage img = s.Image();
    EXPECT_TRUE(Near(img.pixel(50, 50), pink));
    EXPECT_TRUE(Near(img.pixel(150, 50), grey));
    EXPECT_TRUE(Near(img.pixel(110, 50), Qt::blue));
    EXPECT_TRUE(Near(img.pixel(250, 50), Qt::white));
    EXPECT_TRUE(Near(img.pixel(210, 50), Qt::blue));
    EXPECT_TRUE(Near(img.pixel(5, 5), Qt::white));
    // Invisible draw style: the box fills but draws no outline.
    s.SetDrawStyle(DrawInvisible);
    s.SetFillStyle(FillSolid);
    s.Line(LineFrom | LineRelative | LineColour | LineBox, 210, 10, 80, 80, Qt::blue);
    const QImage img2 = s.Image();
    EXPECT_TRUE(Near(img2.pixel(210, 50), grey));
}

TEST(Surface, HatchKeepsItsPhysicalSpacingAt96And1200Dpi)
{
    for (double dpi : {96.0, 1200.0}) {
        SCOPED_TRACE(dpi);
        ScreenSurface s(QSize(int(2 * dpi), int(dpi)), dpi);
        s.SetBackColor(Qt::white);
        s.Cls();
        s.SetScaleMode(ScaleTwips);
        s.SetFillStyle(FillDownDiagonal);
        s.SetFillColor(Qt::black);
        s.SetDrawStyle(DrawInvisible);
        s.Line(LineFrom | LineBox, 0, 0, 2880, 1440);
        const QImage img = s.Image();
        // 120 twips apart: twelve lines cross one inch of any row, a hatch and no grey tone.
        const int y = int(dpi / 2);
        EXPECT_NEAR(DarkRuns(img, y, int(dpi / 4), int(dpi / 4 + dpi)), 12, 1);
    }
}

TEST(Surface, CirclesAndPieSectors)
{
    ScreenSurface s(QSize(200, 200), 96);
    s.SetBackColor(Qt::white);
    s.Cls();
    s.SetFillStyle(FillSolid);
    s.SetFillColor(Qt::green);
    // A sector of a quarter turn around the leftward direction: from 0.75 pi to 1.25 pi, both radii drawn.
    s.Circle(CircleColour | CircleStart | CircleEnd, 100, 100, 80, Qt::black, -0.75 * Pi, -1.25 * Pi);
    QImage img = s.Image();
    EXPECT_TRUE(Near(img.pixel(40, 100), Qt::green));  // left: inside
    EXPECT_TRUE(Near(img.pixel(160, 100), Qt::white)); // right: outside
    EXPECT_TRUE(Near(img.pixel(100, 40), Qt::white));  // up: outside
    EXPECT_DOUBLE_EQ(s.CurrentX(), 100);
    // A full circle with the diagonal cross hatch: hatched inside, background outside.
    s.Cls();
    s.SetFillStyle(FillDiagonalCross);
    s.SetFillColor(Qt::black);
    s.Circle(CircleColour, 100, 100, 60, Qt::black);
    img = s.Image();
    int dark = 0;
    // Row 101 is crossed by both families apart: ten lines of each over 80 pixels.
    for (int x = 60; x < 140; ++x)
        dark += qGray(img.pixel(x, 101)) < 128;
    EXPECT_GT(dark, 15);
    EXPECT_LT(dark, 60);
    EXPECT_TRUE(Near(img.pixel(10, 10), Qt::white));
}

TEST(Surface, RegionsBrushesAndPolygons)
{
    ScreenSurface s(QSize(200, 100), 96);
    s.SetBackColor(Qt::white);
    s.Cls();
    const QPolygon tri({QPoint(10, 90), QPoint(90, 90), QPoint(90, 10)});
    ASSERT_TRUE(s.CreatePolygonRgn(tri).valid());
    s.FillRgn(s.CreatePolygonRgn(tri), Surface::CreateSolidBrush(Qt::red));
    // Points on one line make no region: nothing is filled.
    const SurfaceRegion flat = s.CreatePolygonRgn(QPolygon({QPoint(100, 50), QPoint(150, 50), QPoint(190, 50)}));
    EXPECT_FALSE(flat.valid());
    s.FillRgn(flat, Surface::CreateSolidBrush(Qt::red));
    // A polygon: outlined with the pen, filled by the fill style.
    s.SetFillStyle(FillSolid);
    s.SetFillColor(Qt::yellow);
    s.SetForeColor(Qt::blue);
    s.Polygon(QPolygon({QPoint(110, 20), QPoint(190, 20), QPoint(190, 80), QPoint(110, 80)}));
    const QImage img = s.Image();
    EXPECT_TRUE(Near(img.pixel(80, 80), Qt::red));
    EXPECT_TRUE(Near(img.pixel(20, 20), Qt::white));
    EXPECT_TRUE(Near(img.pixel(150, 50), Qt::yellow));
    EXPECT_TRUE(Near(img.pixel(110, 50), Qt::blue));
    EXPECT_TRUE(Near(img.pixel(150, 95), Qt::white));
}

// A picture that compares its redraws keeps the one each Cls replaces, in a second image: the two are swapped at
// every Cls, never made anew while the size stays. A resize leaves nothing to compare with.
TEST(Surface, ScreenPictureKeepsThePictureItsClsReplacesInASecondImage)
{
    GuiApp();
    ScreenSurface s(QSize(40, 30), 96);
    s.SetBackColor(Qt::white);
    s.Cls();
    EXPECT_EQ(s.Replaced(), nullptr) << "kept only once asked";
    s.KeepReplaced();
    s.Resize(QSize(40, 30));
    s.Cls();
    EXPECT_EQ(s.Replaced(), nullptr) << "a Cls after a resize has nothing to compare with";
    s.Line(LineFrom | LineColour, 0, 10, 39, 10, Qt::red);
    const uchar *first = s.Image().constBits();
    s.Cls();
    ASSERT_NE(s.Replaced(), nullptr);
    EXPECT_TRUE(Near(s.Replaced()->pixel(20, 10), Qt::red));
    EXPECT_TRUE(Near(s.Image().pixel(20, 10), Qt::white));
    const uchar *second = s.Image().constBits();
    EXPECT_NE(second, first);
    s.Line(LineFrom | LineColour, 0, 20, 39, 20, Qt::blue);
    s.Cls();
    ASSERT_NE(s.Replaced(), nullptr);
    EXPECT_TRUE(Near(s.Replaced()->pixel(20, 20), Qt::blue));
    EXPECT_EQ(s.Image().constBits(), first) << "the first image drawn on again";
    EXPECT_TRUE(Near(s.Image().pixel(20, 10), Qt::white));
    s.ForgetReplaced();
    EXPECT_EQ(s.Replaced(), nullptr);

    s.Cls();
    ASSERT_NE(s.Replaced(), nullptr);
    s.Resize(QSize(50, 30));
    EXPECT_EQ(s.Replaced(), nullptr);
    s.Cls();
    EXPECT_EQ(s.Replaced(), nullptr);
    EXPECT_EQ(s.Image().size(), QSize(50, 30));
}

TEST(Surface, RecordingLogsStateAtEachCall)
{
    RecordingSurface s(QSize(400, 300), 15);
    s.SetDrawWidth(2);
    s.SetFillStyle(FillDownDiagonal);
    s.SetFillColor(Qt::black);
    s.Line(LineFrom | LineRelative | LineBox | LineColour, 1, 2, 3, 4, Qt::white);
    s.SetDrawWidth(0); // never below one pixel
    s.Cls();
    ASSERT_EQ(s.Ops().size(), 2u);
    const SurfaceOp &box = s.Ops()[0];
    EXPECT_EQ(box.flags, LineFrom | LineRelative | LineBox | LineColour);
    EXPECT_EQ(box.drawWidth, 2);
    EXPECT_EQ(box.fillStyle, FillDownDiagonal);
    EXPECT_EQ(s.DrawWidth(), 1);
    EXPECT_EQ(s.Ops()[1].name, QStringLiteral("Cls"));
    // Injected metrics: half an em per character at 10 points is 100 twips, a line 240 twips.
    s.SetFontSize(10);
    EXPECT_DOUBLE_EQ(s.TextWidth(QStringLiteral("abc")), 20); // pixels of 15 twips
    s.SetScaleMode(ScaleTwips);
    EXPECT_DOUBLE_EQ(s.TextWidth(QStringLiteral("abc")), 300);
    EXPECT_DOUBLE_EQ(s.TextHeight(QStringLiteral("abc")), 240);
}

// ---------------------------------------------------------------- printer

class PrinterTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        GuiApp();
        ASSERT_TRUE(PrnObj().SetDevice(PrinterSurface::PdfFile));
        PrnObj().SetOrientation(1);
    }
    void TearDown() override
    {
        if (PrnObj().DocOpen()) PrnObj().EndDoc();
        PrnObj().SetPdfNameSource(nullptr);
    }
    QTemporaryDir dir;
    ScriptedFileDialogs dialog;
    ScriptedServices services;
};

TEST_F(PrinterTest, PdfFileIsAlwaysOfferedAndTheDefaultWithoutPrinters)
{
    const QStringList printers = PrinterSurface::Printers();
    ASSERT_FALSE(printers.isEmpty());
    EXPECT_EQ(printers.last(), QStringLiteral("PDF file"));
    if (printers.size() == 1) {
        EXPECT_EQ(PrinterSurface::DefaultPrinter(), QStringLiteral("PDF file"));
    }
    EXPECT_FALSE(PrnObj().SetDevice(QStringLiteral("No such printer here")));
    EXPECT_EQ(PrnObj().DeviceName(), QStringLiteral("PDF file"));
}

TEST_F(PrinterTest, PageInTwipsAtPrinterResolution)
{
    PrinterSurface &p = PrnObj();
    p.SetScaleMode(ScaleTwips);
    EXPECT_NEAR_REL(p.TwipsPerPixelX(), 1.2, 1e-12); // 1200 dpi
    const double w = p.ScaleWidth(), h = p.ScaleHeight();
    EXPECT_GT(h, w);
    // A4 or Letter: 8.26 or 8.5 inches wide.
    EXPECT_GT(w, 11800);
    EXPECT_LT(w, 12300);
    p.SetOrientation(2);
    EXPECT_NEAR_REL(p.ScaleWidth(), h, 1e-9);
    p.SetOrientation(1);
}

TEST_F(PrinterTest, PrintToPdfAsksForTheNameAndWritesThePages)
{
    const QString dataFile = dir.filePath(QStringLiteral("glass.kvd"));
    const QString target = dir.filePath(QStringLiteral("report.pdf"));
    dialog.chooseSave(target);
    PrinterSurface &p = PrnObj();
    p.SetPdfNameSource([&] { return PrinterSurface::ProposedPdfName(dataFile, dir.path()); });
    p.SetScaleMode(ScaleTwips);
    p.SetFillStyle(FillSolid);
    p.SetFillColor(QColor(150, 150, 255));
    p.Line(LineFrom | LineBox | LineColour, 1440, 1440, 5760, 4320, Qt::black); // begins the document
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].title, QStringLiteral("Print to PDF"));
    EXPECT_TRUE(dialog.shown[0].filters.join(QString()).contains(QStringLiteral("*.pdf")));
    EXPECT_EQ(QDir(dialog.shown[0].folder).absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(dialog.shown[0].fileName, QStringLiteral("glass.pdf"));
    p.SetCurrentX(1440);
    p.SetCurrentY(600);
    p.Print(QStringLiteral("XPS Kavrel"), true);
    p.NewPage();
    p.Print(QStringLiteral("second page"), true);
    EXPECT_TRUE(p.DocOpen());
    EXPECT_EQ(p.EndDoc(), 0);
    EXPECT_FALSE(p.DocOpen());
    EXPECT_EQ(p.LastPdfPath(), QFileInfo(target).absoluteFilePath());
    ASSERT_TRUE(QFile::exists(target));
    // Readable as any new file of the user, not private like the working file.
    EXPECT_TRUE(QFile::permissions(target) & QFileDevice::ReadOwner);
    EXPECT_TRUE(QFile::permissions(target) & QFileDevice::WriteOwner);
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(bool(QFile::permissions(target) & QFileDevice::ReadOther), !(mask & S_IROTH));
    }
    EXPECT_EQ(PdfPageCount(target), 2);
    // Nothing else is left in the folder: the working file became the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    const QImage page = RenderPdfPage(target, 50);
    ASSERT_FALSE(page.isNull());
    // The box from 1 to 4 inches across, 1 to 3 inches down: blue inside at 50 dpi.
    const QRgb inside = page.pixel(125, 100);
    EXPECT_TRUE(Near(inside, QColor(150, 150, 255), 8))
        << qRed(inside) << "," << qGreen(inside) << "," << qBlue(inside);
    EXPECT_TRUE(Near(page.pixel(20, 20), Qt::white, 8));
    EXPECT_TRUE(services.messages.empty());
}

// The data file's name, else "Untitled", in the folder given (with or without its closing separator), whatever
// folder the data file is in.
TEST_F(PrinterTest, ProposedNameIsTheDataFilesNameInTheGivenFolder)
{
    const QString docs = QStringLiteral("/home/u/Documents");
    EXPECT_EQ(PrinterSurface::ProposedPdfName(QString(), docs), docs + QStringLiteral("/Untitled.pdf"));
    EXPECT_EQ(PrinterSurface::ProposedPdfName(QStringLiteral("/opt/kavrel/Samples/sample.v2.kvd"), docs + '/'),
              docs + QStringLiteral("/sample.v2.pdf"));
}

TEST_F(PrinterTest, CancelAbandonsTheDocumentQuietly)
{
    dialog.cancelSave();
    PrinterSurface &p = PrnObj();
    p.Print(QStringLiteral("lost"), true);
    EXPECT_TRUE(p.Abandoned());
    p.NewPage();
    p.Line(LineFrom, 0, 0, 100, 100);
    EXPECT_EQ(dialog.shown.size(), 1u); // asked once per document
    EXPECT_EQ(p.EndDoc(), 0);
    EXPECT_FALSE(p.DocOpen());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(PrinterTest, UnwritablePathIsAPrinterErrorAndWritesNothing)
{
    const QString target = dir.filePath(QStringLiteral("missing-folder/out.pdf"));
    dialog.chooseSave(target);
    PrinterSurface &p = PrnObj();
    EXPECT_FALSE(p.BeginDoc());
    p.Print(QStringLiteral("nowhere"), true);
    EXPECT_EQ(p.EndDoc(), PrinterErrorNo);
    EXPECT_FALSE(QFile::exists(target));
    ShowPrinterError(PrinterErrorNo);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, QStringLiteral("Printer error.    "));
    EXPECT_EQ(services.messages[0].icon, MsgIcon::Exclamation);
    // The next document starts afresh.
    dialog.chooseSave(dir.filePath(QStringLiteral("ok.pdf")));
    p.Print(QStringLiteral("here"), true);
    EXPECT_EQ(p.EndDoc(), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("ok.pdf"))));
}

TEST_F(PrinterTest, AnExistingPdfIsReplacedWhole)
{
    const QString target = dir.filePath(QStringLiteral("old.pdf"));
    ASSERT_TRUE(WriteFile(target, "old contents"));
    const QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                           QFileDevice::WriteUser | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(target, perms));
    dialog.chooseSave(target);
    PrnObj().Print(QStringLiteral("new"), true);
    EXPECT_EQ(PrnObj().EndDoc(), 0);
    EXPECT_TRUE(ReadFile(target).startsWith("%PDF"));
    EXPECT_EQ(QFile::permissions(target), perms); // as the file it replaced
}

// A disk that fills up while the report is written: the previous PDF stays whole, no empty or cut file is
// left, and the user is told that the disk is full.
TEST_F(PrinterTest, FullDiskKeepsThePreviousPdfAndSaysSo)
{
    struct Case {
        const char *name;
        bool existed;
        FaultyFileSystem::Op op;
        long room;
        const char *last;
    };
    const Case cases[] = {
        {"replacing, full while writing", true, FaultyFileSystem::Write, 500, "The previous file is unchanged.    "},
        {"new file, full at the sync", false, FaultyFileSystem::Fsync, -1, "No file was created.    "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        services.clear();
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("report.pdf"));
        const QByteArray old = "%PDF-1.4 a good old report";
        if (c.existed) {
            ASSERT_TRUE(WriteFile(target, old));
        }
        dialog.chooseSave(target);
        PrinterSurface &p = PrnObj();
        p.Print(QStringLiteral("a report that does not fit"), true);
        int err = 0;
        {
            FaultyFileSystem fs;
            fs.failOp = c.op;
            fs.error = ENOSPC;
            fs.room = c.room;
            err = p.EndDoc();
        }
        EXPECT_EQ(err, PdfFileErrorNo);
        EXPECT_FALSE(p.DocOpen());
        EXPECT_EQ(QFile::exists(target), c.existed);
        if (c.existed) {
            EXPECT_EQ(ReadFile(target), old);
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), c.existed ? 1 : 0);
        ShowPrinterError(err);
        ASSERT_EQ(services.messages.size(), 1u);
        EXPECT_EQ(services.messages[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(services.messages[0].text.startsWith(QStringLiteral("The PDF file\r\n") + target +
                                                         QStringLiteral("\r\nwas not saved: the disk is full.    ")))
            << services.messages[0].text.toStdString();
        EXPECT_TRUE(services.messages[0].text.endsWith(QString::fromLatin1(c.last)));
    }
}
