/*
 * Runs the transmission-file reader on fixture files, on small files written into a temporary
 * folder and on paths that cannot be opened, and compares type, order, row count, status and
 * recorded messages. Contents are tested through ReadPath, which opens a file and reads it in one
 * go, while the tests of paths call OpenTransFile directly. The status passed to the open is input
 * as well as result: TransQuiet silences a missing file, 0 lets the messages through. The data set
 * and the message recorder are shared state, so SetUp resets both before each test.
 */
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/TransFile.h"
#include "support/QStringPrint.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <QDir>
#include <sys/stat.h>

namespace {
const QString NotFoundText = QStringLiteral("Transmission file not found.    ");

class TransFileTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedServices svc;
    QTemporaryDir dir;
    // The recorder is cleared last, so that nothing recorded while the data set was set up enters
    // a test's message count. The emptied DataFolder leaves no folder from elsewhere for the retry
    // of OpenTransFile.
    void SetUp() override
    {
        InitData();
        DS().DataFolder.clear();
        svc.clear();
    }
    // A file of the test folder with the given lines, each ended by CR LF.
    QString Write(const QString &name, const QStringList &lines, bool finalNewline = true)
    {
        const QString path = dir.filePath(name);
        // The join puts CR LF between the lines only, so the last line stays open unless
        // finalNewline is set. An empty list without it gives a file of zero bytes.
        QByteArray text = lines.join(QStringLiteral("\r\n")).toLatin1();
        if (finalNewline) text += "\r\n";
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(WriteFile(path, text));
        return path;
    }
};

// The start values show what the reader left alone: an unknown type ends with order and rows still
// at -1, and a refused order of 7 ends with rows at -1.
struct Read {
    int16_t type = 0, order = -1, rows = -1, status = 0;
    TransCoefTable coef;
    TransEnergyTable energy;
};

// The path comes by value because OpenTransFile may replace it with the place where the file was
// found. The status starts at 0, so the open is a loud one. The file must be closed after the read
// whatever the status, which every caller checks this way.
Read ReadPath(QString path)
{
    Read r;
    TransFile file;
    Shown(OpenTransFile(path, r.status, file));
    Shown(ReadTransFile(file, r.type, r.coef, r.order, r.rows, r.energy, r.status));
    EXPECT_FALSE(file.isOpen());
    return r;
}
} // namespace

// Each function type read from a hand-written file.
TEST_F(TransFileTest, FixturesOfEveryType)
{
    // Only POL takes its order from the file; the other types have a fixed one: EXP 2, NPL 4, TAB
    // 0 and UNI 6.
    struct Case {
        const char *file;
        int type, order, rows, status;
    } cases[] = {
        {"exp.ktr", 1, 2, 3, 0}, {"pol.ktr", 2, 3, 2, 0}, {"npl.ktr", 3, 4, 2, 0},
        {"tab.ktr", 4, 0, 3, 0}, {"uni.ktr", 5, 6, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const Read r = ReadPath(FixturePath(QStringLiteral("trans/") + QLatin1String(c.file)));
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.order, c.order);
        EXPECT_EQ(r.rows, c.rows);
        EXPECT_EQ(r.status, c.status);
        // The order is compared for POL alone, since GetTransFileType leaves it untouched for
        // other types.
        int16_t t = 0, o = -1;
        Shown(GetTransFileType(FixturePath(QStringLiteral("trans/") + QLatin1String(c.file)), t, o));
        EXPECT_EQ(t, c.type);
        if (c.type == 2) {
            EXPECT_EQ(o, c.order);
        }
    }
    EXPECT_TRUE(svc.messages.empty());

    // The first index of coef is the coefficient, counted from 0, and the second the row, counted
    // from 1: coef(2, 3) is the last coefficient in the third row of exp.ktr.
    const Read e = ReadPath(FixturePath(QStringLiteral("trans/exp.ktr")));
    EXPECT_FLOAT_EQ(e.energy(2), 600);
    EXPECT_FLOAT_EQ(e.coef(0, 2), 0.05f);
    EXPECT_FLOAT_EQ(e.coef(1, 2), 40);
    EXPECT_FLOAT_EQ(e.coef(2, 3), -0.5f);
    const Read p = ReadPath(FixturePath(QStringLiteral("trans/pol.ktr")));
    EXPECT_FLOAT_EQ(p.energy(2), 1000);
    EXPECT_FLOAT_EQ(p.coef(2, 2), 0.000001f);
    const Read n = ReadPath(FixturePath(QStringLiteral("trans/npl.ktr")));
    EXPECT_FLOAT_EQ(n.coef(0, 1), 1);
    EXPECT_FLOAT_EQ(n.coef(1, 2), 0.2f);
}

// Status 5 is an unknown type, 6 an order too high, 7 a row with the wrong number of fields or no
// usable row, and 9 more lines than the type or the table takes.
TEST_F(TransFileTest, StatusCodesOfTheReader)
{
    // One row more than the table takes: the first 200 are kept and the surplus one gives status
    // 9.
    QStringList tab201{QStringLiteral("TAB")};
    for (int i = 1; i <= 201; ++i)
        tab201 << QStringLiteral("%1, 0.5").arg(i * 10);
    // A POL row needs order + 2 fields, the energy and order + 1 coefficients. With POL 3 that is
    // 5, so the row of 4 fields is left out, the reading goes on, and the result is 2 rows with
    // status 7. Without a number the order is 0 and 2 fields are enough.
    struct Case {
        const char *what;
        QStringList lines;
        int type, order, rows, status;
    } cases[] = {
        {"bad row among good", {"POL 3", "500, 1, 2, 3, 4", "600, 1, 2, 3", "700, 1, 2, 3, 4"}, 2, 3, 2, 7},
        {"order 7", {"POL 7", "500, 1, 2, 3, 4, 5, 6, 7, 8"}, 2, 7, -1, 6},
        {"UNI with two rows", {"UNI", "1,2,3,4,5,6,7", "1,2,3,4,5,6,7"}, 5, 6, 1, 9},
        {"201 TAB rows", tab201, 4, 0, 200, 9},
        {"NPL row of 6 fields", {"NPL", "1,2,3,4,5,99", "1,2,3,4,5"}, 3, 4, 2, 0},
        {"Tabulated in any case", {"  tabulated values", "100; 1", "200; 2"}, 4, 0, 2, 0},
        {"unknown type", {"XYZ", "1, 2"}, 0, -1, -1, 5},
        {"no row", {"EXP", "", "# a comment counts as a row of 1 field"}, 1, 2, 0, 7},
        {"comment among rows", {"TAB", "100, 1", "# note", "200, 2"}, 4, 0, 2, 7},
        {"text after the rows", {"UNI", "1,2,3,4,5,6,7", "", "end"}, 5, 6, 1, 9},
        {"POL without order", {"POL", "100, 5"}, 2, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = ReadPath(Write(QStringLiteral("t.ktr"), c.lines));
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.order, c.order);
        EXPECT_EQ(r.rows, c.rows);
        EXPECT_EQ(r.status, c.status);
    }
    // These faults are told by the status alone; a message belongs to the read errors of the next
    // test.
    EXPECT_TRUE(svc.messages.empty());
}

// Read errors: reported with the transmission-file texts, status 8.
TEST_F(TransFileTest, ReadErrorsAreReported)
{
    // A type line with nothing behind it is a read past the end, status 8, while EXP followed by
    // unusable lines gave status 7 above. The order 40000 does not fit the 16-bit order, whose
    // largest value is 32767.
    struct Case {
        const char *what;
        QStringList lines;
        bool finalNewline;
        QString text;
    } cases[] = {
        {"type line only", {"EXP"}, true, QStringLiteral("Transmission file shorter than expected.    ")},
        {"type line without line end", {"TAB"}, false, QStringLiteral("Transmission file shorter than expected.    ")},
        {"empty file", {}, false, QStringLiteral("Transmission file shorter than expected.    ")},
        {"row of 9 fields", {"TAB", "1,2,3,4,5,6,7,8,9"}, true, QStringLiteral("Error 9")},
        {"order beyond 16 bits",
         {"POL 40000", "1, 2"},
         true,
         QStringLiteral("Overflow\r\nToo large number in transmission file.    ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        svc.clear();
        const Read r = ReadPath(Write(QStringLiteral("t.ktr"), c.lines, c.finalNewline));
        EXPECT_EQ(r.status, 8);
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_TRUE(svc.messages[0].text.startsWith(c.text)) << svc.messages[0].text.toStdString();
        EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
    }
}

// The start values 42 and 99 show what is written: an opened file always sets the type, to 0 if
// none is found, but only POL sets the order. ReadTransFile, in contrast, takes the whole number
// after POL.
TEST_F(TransFileTest, TypeAndOrderWithoutMessages)
{
    struct Case {
        QStringList lines;
        int type, order;
    } cases[] = {
        {{"XPS Kavrel Transmission", "# c", "", "POL 7"}, 2, 7},
        {{"POL 10", "1,2"}, 2, 0}, // only the last character is read
        {{"NPL"}, 3, 99},
        {{"foo"}, 0, 99},
        {{"# only a comment"}, 0, 99}, // read past the end: type 0, no message
    };
    for (const Case &c : cases) {
        int16_t t = 42, o = 99;
        Shown(GetTransFileType(Write(QStringLiteral("g.ktr"), c.lines), t, o));
        EXPECT_EQ(t, c.type);
        EXPECT_EQ(o, c.order);
    }
    int16_t t = 42, o = 99;
    Shown(GetTransFileType(dir.filePath(QStringLiteral("missing.ktr")), t, o));
    EXPECT_EQ(t, 42); // not opened: unchanged
    EXPECT_TRUE(svc.messages.empty());
}

TEST_F(TransFileTest, ByteOrderMarkBeforeTheHeader)
{
    const QString path = dir.filePath(QStringLiteral("bom.ktr"));
    // The three bytes are the UTF-8 mark, and the header behind them must still be recognised. The
    // escape \xBF ends there only because X is no hex digit; a text starting with A to F or a
    // digit would be drawn into it.
    ASSERT_TRUE(WriteFile(path, "\xEF\xBB\xBFXPS Kavrel Transmission\r\nTAB\r\n1, 2\r\n"));
    const Read r = ReadPath(path);
    EXPECT_EQ(r.type, 4);
    EXPECT_EQ(r.status, 0);
}

TEST_F(TransFileTest, MissingFileQuietAndLoud)
{
    QString path = dir.filePath(QStringLiteral("none.ktr"));
    TransFile file;
    // The call overwrites TransQuiet with the result 8, so the status has to be set again before
    // each further open.
    int16_t status = TransQuiet;
    EXPECT_FALSE(Shown(OpenTransFile(path, status, file)));
    EXPECT_EQ(status, 8);
    EXPECT_TRUE(svc.messages.empty());

    status = 0;
    EXPECT_FALSE(Shown(OpenTransFile(path, status, file)));
    EXPECT_EQ(status, 8);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, NotFoundText);

    // A folder, a FIFO or a relative name are no transmission files.
    svc.clear();
    const QString fifo = dir.filePath(QStringLiteral("pipe.ktr"));
    // Opening a FIFO for reading normally waits for a writer, so it has to be refused by its kind
    // before any open, or the test would hang.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (QString p : {fifo, dir.path(), QStringLiteral("exp.ktr")}) {
        status = TransQuiet;
        EXPECT_FALSE(Shown(OpenTransFile(p, status, file))) << p.toStdString();
        EXPECT_EQ(status, 8);
    }
    EXPECT_TRUE(svc.messages.empty());

    // No file name at all.
    QString empty;
    // A missing name is reported even in quiet mode, unlike a name whose file is missing.
    status = TransQuiet;
    EXPECT_FALSE(Shown(OpenTransFile(empty, status, file)));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("No transmission file specified.    "));
}

// The stored path fails: the data folder, then the program folder; the answer decides the stored path.
TEST_F(TransFileTest, RetryInDataAndProgramFolders)
{
    QTemporaryDir dataDir, progDir;
    const QByteArray oldProg = qgetenv("KVL_PROGRAM_DIR");
    qputenv("KVL_PROGRAM_DIR", progDir.path().toLocal8Bit());
    // The folder of this path does not exist, so only the file name t.ktr can lead the retry to a
    // file.
    const QString stored = QStringLiteral("/nowhere/at/all/t.ktr");
    ASSERT_TRUE(WriteFile(progDir.filePath(QStringLiteral("t.ktr")), "TAB\r\n1, 2\r\n"));
    DS().DataFolder = dataDir.path() + QLatin1Char('/');

    // Both answers open the file found. Yes keeps the stored path and leaves the data set
    // unmodified; No stores the absolute path of the find and marks the data set as modified.
    struct Step {
        MsgAnswer answer;
        QString expected;
        bool modified;
    } steps[] = {{MsgAnswer::Yes, stored, false},
                 {MsgAnswer::No, QDir(progDir.path()).absoluteFilePath(QStringLiteral("t.ktr")), true}};
    for (const Step &s : steps) {
        svc.clear();
        DS().Modified = false;
        // The answer is queued first because the question is asked inside OpenTransFile.
        svc.answers.push_back(s.answer);
        QString path = stored;
        int16_t status = 0;
        TransFile file;
        EXPECT_TRUE(Shown(OpenTransFile(path, status, file)));
        EXPECT_EQ(status, 0);
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(
            svc.messages[0].text,
            QStringLiteral("The transmission file is not found in its specified location (") + stored +
                QStringLiteral(
                    ") but found in the aplication folder.    \r\nDo you want to keep the original invalid path?"));
        EXPECT_EQ(svc.messages[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(path, s.expected);
        EXPECT_EQ(DS().Modified, s.modified);
    }

    // The data folder comes first.
    ASSERT_TRUE(WriteFile(dataDir.filePath(QStringLiteral("t.ktr")), "EXP\r\n1, 2, 3, 4\r\n"));
    svc.clear();
    svc.answers.push_back(MsgAnswer::No);
    QString path = stored;
    int16_t status = 0;
    TransFile file;
    ASSERT_TRUE(Shown(OpenTransFile(path, status, file)));
    EXPECT_TRUE(svc.messages[0].text.contains(QStringLiteral("found in the data file folder.    ")));
    EXPECT_EQ(path, QDir(dataDir.path()).absoluteFilePath(QStringLiteral("t.ktr")));
    EXPECT_TRUE(QFileInfo(path).isAbsolute());

    // Quiet: found without a question, the path stays.
    svc.clear();
    // The loud open before has replaced the path, so the invalid one is put back to force the
    // retry again.
    path = stored;
    status = TransQuiet;
    EXPECT_TRUE(Shown(OpenTransFile(path, status, file)));
    EXPECT_EQ(path, stored);
    EXPECT_TRUE(svc.messages.empty());
    qputenv("KVL_PROGRAM_DIR", oldProg);
}

// SafeVal takes the number at the start and ignores the rest, so "1,5" gives 1 and "3abc" gives 3.
// Text without a number gives 0, and so does 1e999, which is too large for a float.
TEST(SafeValTest, PlainNumbers)
{
    struct Case {
        const char *text;
        float value;
    } cases[] = {{"1.5", 1.5f}, {" -2.5e2", -250}, {"3abc", 3},  {"abc", 0},
                 {"", 0},       {"1,5", 1},        {"1e999", 0}, {".5", 0.5f}};
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(SafeVal(QString::fromLatin1(c.text)), c.value) << c.text;
}
