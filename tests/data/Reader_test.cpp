/*
 * Runs exchange files through the reader and checks what arrives in the global data set, in the
 * returned error text and in the recorded messages. Two helpers lead there: one takes the
 * File/Open route with a file name, the other writes a text to a temporary file and calls the
 * reader alone. Both reset the data set and clear the messages first, so a test may read several
 * files in turn and judge each by itself. A rejected file gives a single message and no data,
 * while a faulty but readable one is loaded and its problems are listed.
 */
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "data/Reader.h"
#include "platform/core/SettingsStore.h"
#include "support/LibraryFile.h"
#include "support/QStringPrint.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <QFile>
#include <QTemporaryDir>

namespace {
class ReaderTest : public ::testing::Test {
  protected:
    // The library path and the data set outlive a test, so both are set anew here; one test below
    // points the library at a folder that does not exist.
    void SetUp() override
    {
        UseTestLibrary(dir.path());
        InitData();
    }
    // Each call replaces the same test.kvx, so only the latest text is on disk. A failed write is
    // recorded as a test failure but does not stop the test.
    QString write(const QByteArray &text)
    {
        const QString p = dir.filePath(QStringLiteral("test.kvx"));
        EXPECT_TRUE(WriteFile(p, text));
        return p;
    }
    // File/Open of an exchange file.
    bool open(QString &name)
    {
        // Clearing the recorded messages along with the data set lets callers count the messages
        // of this one load.
        InitData();
        svc.clear();
        const LoadRun run = LoadDataFile(name);
        // The load hands its messages back instead of showing them; passing them on here is what
        // puts them in svc, where the tests look.
        ShowNotices(run.notices);
        // The caller's name is overwritten, and for an exchange file it comes back empty. Keep a
        // copy if the path is needed afterwards.
        name = run.fileName;
        return run.ok;
    }
    // The reader alone; returns its error text, or the message of a rejected file.
    QString read(const QByteArray &text)
    {
        InitData();
        svc.clear();
        const ExchangeRead r = ReadExchange(write(text));
        // Library messages go to svc and are not part of the returned text, so an empty result
        // does not mean that nothing was reported.
        ShowNotices(r.library);
        return r.fault.isEmpty() ? r.errors : r.fault;
    }
    TempSettings settings;
    ScriptedServices svc;
    // Holds the test library and test.kvx; the folder is deleted with the fixture object at the
    // end of each test.
    QTemporaryDir dir;
};

TEST_F(ReaderTest, CleanFileFillsTheDataSetUntitledAndModified)
{
    // The decimal comma decides how numeric labels are stored: further down they are expected as
    // "2,5" and "5,0".
    LocaleScope comma(QStringLiteral(","));
    QString name = FixturePath(QStringLiteral("exchange-clean.kvx"));
    const QString fixture = name;
    // A leftover value must not survive the load: the file holds a homogeneous model, and the mode
    // is expected to be 0 again below.
    DS().IslandMode = 1; // left from an island model read before
    ASSERT_TRUE(open(name));
    EXPECT_TRUE(svc.messages.empty()) << svc.lastText().toStdString();
    const DataSet &d = DS();
    // The empty name together with the modified flag makes the data an unsaved, untitled set, no
    // longer tied to the exchange file, which itself must stay on disk.
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(d.Modified);
    EXPECT_TRUE(d.LoadedFromExchange);
    EXPECT_TRUE(QFile::exists(fixture));
    EXPECT_EQ(d.Titles(1), QStringLiteral("Oxide film on steel"));
    EXPECT_EQ(d.Settings(Set::Model), ModHomogen);
    EXPECT_EQ(d.IslandMode, 0);
    EXPECT_EQ(d.Settings(Set::Source), 1);
    EXPECT_NEAR_REL(d.ExcEnergy, 1486.6, 1e-6);
    EXPECT_EQ(d.Settings(Set::CrossSection), 1);
    EXPECT_EQ(d.Settings(Set::IMFP), 4);
    EXPECT_EQ(d.ExpClass(1), 3);
    EXPECT_EQ(d.Settings(Set::Angular), 1);
    EXPECT_EQ(d.Settings(Set::Transmission), 1);
    EXPECT_EQ(d.Settings(Set::Contam), 1);
    // The visible labels 2 and 3 are the same numbers that ExpLabel takes below, "S1" in 2 and
    // "2,5" in 3.
    for (int m = 1; m <= 8; ++m)
        EXPECT_EQ(d.LabelVis(m), (m == 2 || m == 3) ? 1 : 0) << m;

    ASSERT_EQ(d.NumElem, 3);
    // Symbols are padded to two characters and lines to three, so "O" is stored with one trailing
    // blank and "2p" likewise.
    EXPECT_EQ(d.ElemSym(3).str(), QStringLiteral("O "));
    EXPECT_EQ(d.LineName(2).str(), QStringLiteral("2p "));
    EXPECT_EQ(d.ChemState(1).trimmed(), QStringLiteral("ox"));
    EXPECT_EQ(d.ElemZ(1), 26);
    EXPECT_EQ(d.BE(1), 707.0f);      // from the library
    EXPECT_EQ(d.CrossSec(1), 13.5f); // Scofield for Al K
    EXPECT_EQ(d.Asym(1), 1.5f);
    EXPECT_EQ(d.BE(2), 99.8f); // the file overrides the library
    EXPECT_EQ(d.AtWeight(2), 28.086f);
    EXPECT_EQ(d.Asym(3), 2.0f); // s lines

    EXPECT_EQ(d.NumExper, 2);
    EXPECT_EQ(d.NumExpRows, 2);
    EXPECT_EQ(d.ExpLabel(1, 2).trimmed(), QStringLiteral("S1"));
    EXPECT_EQ(d.ExpLabel(1, 3).trimmed(), QStringLiteral("2,5"));
    EXPECT_EQ(d.ExpLabel(2, 3).trimmed(), QStringLiteral("5,0"));
    EXPECT_EQ(d.Intensity(1, 2), 200.0f);
    EXPECT_EQ(d.Intensity(2, 2), -1.0f); // empty field
    EXPECT_EQ(d.Intensity(2, 3), 3100.0f);
}

// The format has no source-analyser angle: a file takes the user's stored default (0 without one), which the
// calculation then checks against the chosen angular correction.
TEST_F(ReaderTest, AngleComesFromTheStoredDefaults)
{
    // The empty case has to run first: it stores nothing, and a value written by the other pass
    // would still be there afterwards.
    for (const char *stored : {"", " 54.7"}) {
        SCOPED_TRACE(stored);
        if (*stored)
            SettingsStore::Set(QStringLiteral("Defaults"), QStringLiteral("Number5"), QString::fromLatin1(stored));
        QString name = FixturePath(QStringLiteral("exchange-clean.kvx"));
        // The same fixture is read in both passes, so a difference in the angle can only come from
        // the stored default.
        ASSERT_TRUE(open(name));
        EXPECT_TRUE(svc.messages.empty());
        EXPECT_EQ(DS().Settings(Set::Angular), AngReilman);
        EXPECT_EQ(DS().SetSingles(Single::SourceAngle), *stored ? 54.7f : 0.0f);
    }
}

TEST_F(ReaderTest, ProblemsAreListedAndTheDataStillLoaded)
{
    QString name = FixturePath(QStringLiteral("exchange-errors.kvx"));
    ASSERT_TRUE(open(name));
    // The whole text is compared, so the order counts too: problems of single lines come first,
    // then those that show only once the file has been read, with a missing END last.
    const QString errors = QStringLiteral(
        " - Unknown keyword: Stray line.\r\n - Illegal excitation code.\r\n - Illegal cross section set.\r\n"
        " - Illegal IMFP material class.\r\n - Illegal label set.\r\n"
        " - Element section must precede experiment sections.\r\n - TITLE keyword not found.\r\n"
        " - Number of experiments not equal in sections.\r\n - END keyword not found.\r\n");
    ASSERT_EQ(svc.messages.size(), 1u);
    // All nine problems share one message, which names the file without its folder. It is shown as
    // critical although the load itself succeeds.
    EXPECT_EQ(svc.messages[0].text,
              QStringLiteral("Error in XPS Reduced Data Exchange file:    \r\nexchange-errors.kvx.  "
                             "\r\n\r\n") +
                  errors + QStringLiteral("\r\nLoaded data may be incorrect.   "));
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(svc.beeps, 1);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(DS().LoadedFromExchange);
    // Illegal codes do not stop the load. Source, cross section and material class are left at 0,
    // while the IMFP setting is still 4.
    EXPECT_EQ(DS().Settings(Set::Source), 0);
    EXPECT_EQ(DS().Settings(Set::CrossSection), 0);
    EXPECT_EQ(DS().Settings(Set::IMFP), 4);
    EXPECT_EQ(DS().ExpClass(1), 0);
    EXPECT_EQ(DS().NumExper, 1); // the INTENSITY section decides
    EXPECT_EQ(DS().Intensity(1, 2), 2.0f);
    EXPECT_EQ(DS().ExpLabel(2, 2).trimmed(), QStringLiteral("C"));
}

TEST_F(ReaderTest, WrongHeadersAreRejected)
{
    struct Case {
        const char *file;
        const char *message;
    };
    // The first line has to begin with XPSRDE in capitals, and blank lines in front of it are not
    // skipped. The version is checked next: 1.11 is just above the accepted 1.1 and 0.99 just
    // below 1.0, and a missing version counts as a wrong version, not as a wrong header.
    const Case cases[] = {
        {"", "Illegal exchange file header.    "},
        {"\r\n\r\n\n", "Illegal exchange file header.    "},
        {"XPSRDX;1.0\r\n", "Illegal exchange file header.    "},
        {"xpsrde;1.0\r\n", "Illegal exchange file header.    "},
        {"XPSRDE;1.11\r\nTITL;x\r\n", "Illegal exchange file version.    "},
        {"XPSRDE;0.99\r\n", "Illegal exchange file version.    "},
        {"XPSRDE\r\n", "Illegal exchange file version.    "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QString name = write(c.file);
        EXPECT_FALSE(open(name));
        EXPECT_TRUE(name.isEmpty());
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(svc.lastText(), QLatin1String(c.message));
        EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
        // The 1.11 case carries a title line, so an empty title shows that nothing after a refused
        // first line is stored.
        EXPECT_TRUE(DS().Titles(1).isEmpty());
        EXPECT_EQ(DS().Settings(Set::Model), ModHomogen);
    }
    // A byte-order mark in front, the version 1.1 and a last line without a line end are accepted.
    EXPECT_EQ(read("\xEF\xBB\xBFXPSRDE;1.1\nTITL;t\nELEM\nINTE\nEND"), QString());
}

TEST_F(ReaderTest, LineEndsOfEveryKindReadAlike)
{
    // The bar stands for a line end and is replaced in the loop. The double bar makes a blank
    // line, which must neither end the element section nor count as a row.
    const QByteArray body = "XPSRDE;1.05|TITL;t|CROS;none|ELEM|Si;2p|O;1s||INTENSITY|1;2|3;4|END|";
    // The last entry is the pair in reversed order; it too has to count as one line end.
    for (const char *end : {"\r\n", "\n", "\r", "\n\r"}) {
        // Line ends are invisible in a failure message, so the trace shows their hex codes.
        SCOPED_TRACE(QByteArray(end).toHex().toStdString());
        QByteArray text = body;
        text.replace('|', end);
        EXPECT_EQ(read(text), QString());
        // "none" is a legal cross section entry and selects explicit values.
        EXPECT_EQ(DS().Settings(Set::CrossSection), DS().CSExplicit);
        EXPECT_EQ(DS().NumElem, 2);
        EXPECT_EQ(DS().NumExper, 2);
        EXPECT_EQ(DS().Intensity(2, 2), 4.0f);
    }
}

TEST_F(ReaderTest, RowsBeyondTheTablesAreReportedOnce)
{
    // Both tables are overrun by exactly one row: 21 elements for 20 places and 41 experiments for
    // 40. Each intensity row has 1 + 20 = 21 values, as many as the element section has rows.
    QByteArray text = "XPSRDE;1.0\nTITL;t\nELEM\n";
    for (int e = 1; e <= 21; ++e)
        text += "Si;2p\n";
    text += "INTENSITY\n";
    for (int x = 1; x <= 41; ++x)
        text += "1" + QByteArray(";1").repeated(20) + "\n"; // values beyond element 20 are dropped unreported
    text += "END\n";
    EXPECT_EQ(read(text), QStringLiteral(" - Too many elements.\r\n - Too many experiments in INTENSITY section.\r\n"));
    // The surplus is dropped and the counts stop at the limits, so the full tables remain usable.
    EXPECT_EQ(DS().NumElem, MaxElem);
    EXPECT_EQ(DS().NumExper, MaxExp);
}

TEST_F(ReaderTest, FieldsAndRowsAsSpreadsheetsWriteThem)
{
    // Trailing empty fields never count; 26 real fields are reported and the first 24 read.
    QByteArray wide = "1";
    for (int i = 2; i <= 26; ++i)
        wide += ";" + QByteArray::number(i);
    // The line numbers expected below count from the first line: header, title and ELEM are 1 to
    // 3, the elements 4 to 23 and INTENSITY 24. The row with 30 trailing separators is then 25,
    // the wide one 26 and ";7;8" 27.
    const QByteArray text = "XPSRDE;1.0\nTITL;t\nELEM\n" + QByteArray("Si;2p\n").repeated(20) + "INTENSITY\n5;6" +
                            QByteArray(30, ';') + "\n" + wide + "\n;7;8\n;;;\n\t\nEND\n";
    EXPECT_EQ(read(text), QStringLiteral(" - Line 26 holds more than 24 fields.\r\n"
                                         " - Line 27 holds 3 values for 20 elements.\r\n"));
    EXPECT_EQ(DS().NumExper, 3);
    EXPECT_EQ(DS().Intensity(1, 2), 6.0f);
    EXPECT_EQ(DS().Intensity(2, 20), 20.0f);
    // A row whose first value is empty belongs to its experiment; rows of empty fields are no rows.
    EXPECT_EQ(DS().Intensity(3, 1), -1.0f);
    EXPECT_EQ(DS().Intensity(3, 3), 8.0f);
}

// Rows whose first field only begins with a keyword's letters are data; values that are no numbers and rows
// with another number of values than elements are listed with their line numbers, never read as 0.
TEST_F(ReaderTest, OnlyWholeKeywordsStartSectionsAndBadValuesAreListed)
{
    // "Labels;Name" makes the first field of each intensity row a name, so values start at the
    // second field: "Titanium;1;2;3" has three values for two elements. Keywords are matched
    // without regard to case or surrounding blanks, as "elements" and " end " show, and the line
    // after the end is not read.
    const QString errors = read("XPSRDE;1.0\n"
                                "Title;Angle series\n"
                                "Labels;Name\n"
                                "elements\n"
                                "Si;2p;;abc\n"
                                "O;1s;;;;;;2.5x\n"
                                "INTENSITY\n"
                                "Angle 0;100;200\n"
                                "Energy high;110;210\n"
                                "Experiment 2;120;x\n"
                                "End of series;130\n"
                                "Titanium;1;2;3\n"
                                " end \n"
                                "Never;read\n");
    EXPECT_EQ(errors, QStringLiteral(" - Line 5: \"abc\" is not a number.\r\n"
                                     " - Line 6: \"2.5x\" is not a number.\r\n"
                                     " - Line 10: \"x\" is not a number.\r\n"
                                     " - Line 11 holds 1 value for 2 elements.\r\n"
                                     " - Line 12 holds 3 values for 2 elements.\r\n"));
    const DataSet &d = DS();
    EXPECT_EQ(d.Titles(1), QStringLiteral("Angle series"));
    ASSERT_EQ(d.NumElem, 2);
    EXPECT_GT(d.BE(1), 90.0f);  // the library's value stays
    EXPECT_NE(d.Valence(2), 0); // and so does its valence
    ASSERT_EQ(d.NumExper, 5);
    const char *names[] = {"Angle 0", "Energy high", "Experiment 2", "End of series", "Titanium"};
    for (int x = 1; x <= 5; ++x)
        EXPECT_EQ(d.ExpLabel(x, 2).trimmed(), QString::fromLatin1(names[x - 1])) << x;
    EXPECT_EQ(d.Intensity(2, 2), 210.0f);
    EXPECT_EQ(d.Intensity(3, 1), 120.0f);
    // A bad or absent value leaves its place at -1, the mark for an empty field, and the rest of
    // the row is kept. In the row with too many values the first two are used.
    EXPECT_EQ(d.Intensity(3, 2), -1.0f);
    EXPECT_EQ(d.Intensity(4, 2), -1.0f);
    EXPECT_EQ(d.Intensity(5, 2), 2.0f);
}

// Without the library the element rows still load, with one message for the whole file.
TEST_F(ReaderTest, MissingLibraryIsReportedOncePerFile)
{
    // The folder "nowhere" is never created, so the library lookups for the element rows cannot
    // succeed.
    SetLibraryPath(dir.filePath(QStringLiteral("nowhere/KVL.lib")));
    EXPECT_EQ(read("XPSRDE;1.0\nTITL;t\nELEM\nSi;2p;;99.5\nO;1s\nFe;2p3\nINTE\n1;2;3\nEND\n"), QString());
    // Three element rows need the library but only one message may appear. It reaches svc as a
    // notice and leaves the returned error text empty.
    EXPECT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(DS().NumElem, 3);
    EXPECT_EQ(DS().BE(1), 99.5f);
    // The library path is not a member of the fixture, so it is put back for whatever runs next.
    UseTestLibrary(dir.path());
}

TEST_F(ReaderTest, LabelsFollowTheirFixedOrderAndTheLocale)
{
    LocaleScope point(QStringLiteral("."));
    // The order of the names after LABE does not matter: the columns S1, 1,5, 30 and 300,2 go to
    // labels 2 to 5 from left to right, and the fifth column is the first intensity. The file's
    // decimal commas become points because the locale asks for them.
    EXPECT_EQ(read("XPSRDE;1.0\nTITL;t\nLABE;Temp;Tilt;Time;Name\nELEM\nSi;2p\nINTE\nS1;1,5;30;300,2;9\nEND\n"),
              QString());
    EXPECT_EQ(DS().ExpLabel(1, 2).trimmed(), QStringLiteral("S1"));
    EXPECT_EQ(DS().ExpLabel(1, 3).trimmed(), QStringLiteral("1.5"));
    EXPECT_EQ(DS().ExpLabel(1, 4).trimmed(), QStringLiteral("30"));
    EXPECT_EQ(DS().ExpLabel(1, 5).trimmed(), QStringLiteral("300.2"));
    EXPECT_EQ(DS().Intensity(1, 1), 9.0f);
}

TEST_F(ReaderTest, MissingSectionsAreListed)
{
    EXPECT_EQ(
        read("XPSRDE;1.0\nPARA\n"),
        QStringLiteral(" - TITLE keyword not found.\r\n - Element section not found.\r\n"
                       " - No experiment section (Intensity, Energy, FWHM) found.\r\n - END keyword not found.\r\n"));
    EXPECT_EQ(DS().NumExper, 0);
    // An FWHM section alone satisfies the need for an experiment section. Only the negative energy
    // is refused; the choice of "Other" stays in force as source 2.
    EXPECT_EQ(read("XPSRDE;1.0\nTITL;t\nEXCI;Other;-5\nELEM\nFWHM\nEND\n"),
              QStringLiteral(" - Invalid excitation energy.\r\n"));
    EXPECT_EQ(DS().Settings(Set::Source), 2);
}
} // namespace

namespace {
// Every line gets a line end, the last one too, so entry i of the list is line i + 1 of the file.
QByteArray Lines(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}
} // namespace

// Many errors: the first twenty different ones are listed, the rest counted; repeats and long echoes are cut.
TEST_F(ReaderTest, ErrorListIsBounded)
{
    QStringList lines = {QStringLiteral("XPSRDE\t1.00"), QStringLiteral("TITL\tMany")};
    for (int i = 0; i < 5000; ++i)
        lines << QStringLiteral("Bad%1").arg(i);
    lines << QString(2000, QLatin1Char('K'));
    lines << QStringLiteral("ELEM") << QStringLiteral("C;1s") << QStringLiteral("INTENSITY");
    // Of these 300 rows 260 lie beyond the table, yet they add just one entry to the error list.
    for (int x = 0; x < 300; ++x)
        lines << QStringLiteral("100");
    lines << QStringLiteral("END");
    const QString err = read(Lines(lines));
    // The text ends with a line end, which would otherwise give an empty 22nd part.
    const QStringList got = err.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(got.size(), 21);
    EXPECT_EQ(got[0], QStringLiteral(" - Unknown keyword: Bad0."));
    EXPECT_EQ(got[19], QStringLiteral(" - Unknown keyword: Bad19."));
    // 4980 more unknown keywords, the long one, and the experiments past 40 said once.
    EXPECT_EQ(got[20], QStringLiteral(" - \u2026 and 4982 more."));
    EXPECT_EQ(DS().NumExper, 40);

    // The over-long keyword is now the only problem, so its echo is listed: 40 characters and an
    // ellipsis instead of 2000.
    const QString few = read(Lines({QStringLiteral("XPSRDE\t1.00"), QString(2000, QLatin1Char('K')),
                                    QStringLiteral("TITL\tx"), QStringLiteral("ELEM"), QStringLiteral("C;1s"),
                                    QStringLiteral("INTENSITY"), QStringLiteral("1"), QStringLiteral("END")}));
    EXPECT_EQ(few,
              QStringLiteral(" - Unknown keyword: ") + QString(40, QLatin1Char('K')) + QStringLiteral("\u2026.\r\n"));
}

// The names of a file read in each encoding the reader recognises, and titles held to their width.
TEST_F(ReaderTest, EncodingsAreRecognised)
{
    // Both special characters are single bytes in Windows-1252 but two bytes in UTF-8. The byte F6
    // followed by "b" is not valid UTF-8.
    const QString title = QStringLiteral("Pr\u00f6be \u00b5m");
    const QString body = QStringLiteral("XPSRDE\t1.00\r\nTITL\t") + title +
                         QStringLiteral("\r\nELEM\r\nC;1s;Gr\u00fcn\r\nINTENSITY\r\n100\r\nEND\r\n");
    // Builds the bytes by hand behind the matching byte-order mark. They are appended one at a
    // time because the high byte is zero for these characters and would end a C string.
    auto utf16 = [&](bool le) {
        QByteArray b = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (QChar c : body) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            b.append(le ? lo : hi);
            b.append(le ? hi : lo);
        }
        return b;
    };
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", body.toUtf8()},          {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + body.toUtf8()},
        {"UTF-16 LE", utf16(true)},        {"UTF-16 BE", utf16(false)},
        {"Windows-1252", body.toLatin1()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.bytes), QString());
        EXPECT_EQ(DS().Titles(1), title);
        EXPECT_EQ(DS().ChemState(1).trimmed(), QStringLiteral("Gr\u00fcn"));
        EXPECT_EQ(DS().Intensity(1, 1), 100.0f);
    }
    // The returned errors are ignored, as this file lacks its sections; only the cut of the title
    // from 200 to 80 characters matters.
    read(Lines({QStringLiteral("XPSRDE\t1.00"), QStringLiteral("TITL\t") + QString(200, QLatin1Char('T'))}));
    EXPECT_EQ(DS().Titles(1), QString(80, QLatin1Char('T')));
}

// Oversized input is refused before it is read, or cut where a line grows beyond any real one.
TEST_F(ReaderTest, OversizedInputIsRefusedOrCut)
{
    QString name = write("XPSRDE\t1.00\r\n");
    {
        QFile f(name);
        // Growing the file keeps its valid header, so the size is the only ground for refusing it.
        ASSERT_TRUE(f.resize(17 * 1024 * 1024)); // sparse: nothing of it is in memory
    }
    EXPECT_FALSE(open(name));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text,
              QStringLiteral("File too large: larger than 16 MB, it cannot be an XPS Kavrel file.    "));

    // Only the rest of the over-long line is dropped. Reading goes on with the next line, which
    // the element and the intensity of 100 confirm.
    const QString err = read(
        Lines({QStringLiteral("XPSRDE\t1.00"), QStringLiteral("TITL\t") + QString(70000, 'x'), QStringLiteral("ELEM"),
               QStringLiteral("C;1s"), QStringLiteral("INTENSITY"), QStringLiteral("100"), QStringLiteral("END")}));
    EXPECT_EQ(err, QStringLiteral(" - Line 2 is longer than 65536 characters: the rest is not read.\r\n"));
    EXPECT_EQ(DS().Intensity(1, 1), 100.0f);
}

TEST_F(ReaderTest, TextAfterTheEndLineIsNotReadButCanBeFetched)
{
    const QByteArray text = "XPSRDE;1.10\r\nTITL;t\r\nELEM\r\nSi;2p\r\nINTENSITY\r\n5\r\nEnd\r\n\r\n"
                            "Made from: nothing measured.\r\nELEM\r\n\r\n\r\n";
    EXPECT_EQ(read(text), QString()); // the lines after END are no keywords and no rows
    EXPECT_EQ(DS().NumElem, 1);
    // This relies on the read above having left its text in test.kvx. Blank lines around the tail
    // are removed, its inner line end is kept, and a keyword in it is plain text.
    EXPECT_EQ(ExchangeTail(dir.filePath(QStringLiteral("test.kvx"))),
              QStringLiteral("Made from: nothing measured.\r\nELEM"));
    EXPECT_EQ(ExchangeTail(write("XPSRDE;1.10\nEND\n")), QString());
    // A missing file gives the same empty text as a file with nothing after its end, so a caller
    // cannot tell the two apart.
    EXPECT_EQ(ExchangeTail(dir.filePath(QStringLiteral("missing.kvx"))), QString());
}
