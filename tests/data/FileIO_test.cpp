/*
 * Exercises saving and loading of data files in the block format: a test writes a file, or alters
 * or hand-builds its bytes, and reads it back. The tests share the data set behind DS(), which
 * save() writes out and load() resets and refills, so anything to compare with has to be captured
 * before the load. Messages collect in svc, where text and icon are checked, and readErrors keeps
 * the bits of the last load. load() also replaces the path it is given, which shows whether a
 * later Save could go to that file.
 */
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "data/SystemProc.h"
#include "support/FileBytes.h"
#include "support/FullDataSet.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/TestWindowServices.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <limits>

namespace {
class FileIOTest : public ::testing::Test {
  protected:
    // The library path leads to a name in the temporary folder under which no test here creates a
    // file, so results do not depend on an installed library.
    void SetUp() override
    {
        SetLibraryPath(dir.filePath(QStringLiteral("no-library.lib")));
        InitData();
    }

    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    int16_t save(const QString &p)
    {
        int16_t result = -1;
        result = Shown(SaveDataFile(p));
        return result;
    }
    // Resets the data set and reads the file as File/Open does; returns Ok.
    bool load(QString &p)
    {
        InitData();
        const LoadRun run = LoadDataFile(p);
        ShowNotices(run.notices);
        // The caller's path takes the name from the run: unchanged after a good load, empty after
        // a failure or when the data may be corrupted. A test that loads again after that must set
        // it anew.
        p = run.fileName;
        readErrors = run.readErrors;
        return run.ok;
    }
    // Saves the current data set, then changes the bytes and writes them back.
    QString savedAndChanged(const char *name, const std::function<void(QByteArray &)> &change)
    {
        // EXPECT and not ASSERT, because the latter needs a function returning void. The change
        // works on the bytes of a completely saved file, so it is the only difference from a good
        // one.
        const QString p = path(name);
        EXPECT_EQ(save(p), SaveWritten);
        QByteArray bytes = ReadFile(p);
        change(bytes);
        EXPECT_TRUE(WriteFile(p, bytes));
        return p;
    }

    TempSettings settings;
    ScriptedServices svc;
    int16_t readErrors = 0; // of the last load
    QTemporaryDir dir;
};

// The tables are captured before saving and compared after the load has reset and refilled the
// data set. Saving a second time and comparing bytes also catches a difference that the tables do
// not show.
TEST_F(FileIOTest, DataFileRoundTripKeepsEveryTableBitForBit)
{
    FillFullDataSet();
    DS().Modified = true;
    const QByteArray before = StoredTables();
    QString p = path("full.kvd");
    ASSERT_EQ(save(p), SaveWritten);
    EXPECT_FALSE(DS().Modified);
    const QByteArray first = ReadFile(p);
    EXPECT_TRUE(first.startsWith(QByteArray("KVLD\x0F\x03\x36\x01", 8))); // 783 and 310, little-endian
    EXPECT_TRUE(first.endsWith(QByteArray("kvdE\0\0", 6)));

    ASSERT_TRUE(load(p));
    EXPECT_TRUE(svc.messages.empty()) << svc.lastText().toStdString();
    EXPECT_EQ(p, path("full.kvd"));
    EXPECT_FALSE(DS().IsTemplate);
    EXPECT_FALSE(DS().Modified);
    EXPECT_EQ(DS().NumElemCalc, MaxElem);
    EXPECT_EQ(DS().IslandMode, 1); // plane geometry with islands
    EXPECT_EQ(StoredTables(), before);

    // Writing what was read gives the same bytes: nothing is lost or changed on the way.
    ASSERT_EQ(save(p), SaveWritten);
    EXPECT_EQ(ReadFile(p), first);
}

// Row 30 is the last one with anything a template keeps, so the file must state 30 rows but 0
// experiments. Intensities, thicknesses, coverages and labels come back empty.
TEST_F(FileIOTest, TemplateKeepsNoMeasurementsAndCountsItsMaterialRows)
{
    FillFullDataSet();
    for (int x = 31; x <= MaxExp; ++x) { // rows 31..40 hold nothing a template keeps
        DS().ContamF(x) = DS().ExpAtW(x) = DS().ExpDens(x) = -1;
        DS().ExpClass(x) = 0;
        for (int e = 1; e <= MaxElem; ++e)
            DS().ExpIMFP(x, e) = -1;
    }
    DS().Settings(Set::IMFP) = 5 * 256 + 1; // homogeneous method Explicit: the IMFP table decides the rows
    DS().IsTemplate = true;
    const QByteArray kept = StoredTables(true);
    QString p = path("full.kvt");
    ASSERT_EQ(save(p), SaveWritten);
    const QByteArray bytes = ReadFile(p);
    EXPECT_TRUE(bytes.startsWith("KVLT"));
    for (const BlockInfo &b : ListBlocks(bytes)) {
        EXPECT_TRUE(b.id != 550 && b.id != 560 && b.id != 800 && b.id != 810) << b.id;
        if (b.id == 200) {
            // The data begin 16 bytes after the start of the block, and block 200 opens with
            // NumElem, which puts NumExper at 18 and NumExpRows at 20.
            EXPECT_EQ(qFromLittleEndian<int16_t>(bytes.constData() + b.at + 18), 0);  // NumExper
            EXPECT_EQ(qFromLittleEndian<int16_t>(bytes.constData() + b.at + 20), 30); // rows with data
        }
    }

    ASSERT_TRUE(load(p));
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_TRUE(DS().IsTemplate);
    EXPECT_EQ(DS().NumExper, 0);
    EXPECT_EQ(DS().NumExpRows, 30);
    EXPECT_EQ(DS().Intensity(1, 1), -1.0f);
    EXPECT_EQ(DS().ThickRes(1, 1), -1.0f);
    EXPECT_EQ(DS().CoverRes(1), -1.0f);
    EXPECT_TRUE(DS().ExpLabel(1, 2).isBlank());
    EXPECT_EQ(StoredTables(true), kept);
}

TEST_F(FileIOTest, EmptyDataSetWritesOnlyTheParameterBlocks)
{
    DS().Titles(1) = QStringLiteral("Nothing yet");
    QString p = path("empty.kvd");
    ASSERT_EQ(save(p), SaveWritten);
    std::vector<int> ids;
    for (const BlockInfo &b : ListBlocks(ReadFile(p)))
        ids.push_back(b.id);
    // Block 200 with the counts is written even when there is nothing to count; the blocks for
    // elements, lines, layers and notes are left out.
    EXPECT_EQ(ids, (std::vector<int>{100, 110, 120, 130, 140, 150, 160, 200}));
    ASSERT_TRUE(load(p));
    EXPECT_EQ(DS().NumElem, 0);
    EXPECT_EQ(DS().Titles(1), QStringLiteral("Nothing yet"));
    EXPECT_TRUE(svc.messages.empty());
}

// A small data set whose file the damage cases change.
void SmallDataSet()
{
    DataSet &d = DS();
    d.Titles(1) = QStringLiteral("Small");
    d.NumElem = 2;
    d.NumExper = d.NumExpRows = 3;
    d.ElemSym(1) = QStringLiteral("Si");
    d.ElemSym(2) = QStringLiteral("O");
    for (int x = 1; x <= 3; ++x)
        for (int e = 1; e <= 2; ++e)
            d.Intensity(x, e) = float(10 * x + e);
    d.Notes = QStringLiteral("notes");
}

// Builds the expected message from a heading, an empty line, one line per error and the tail. The
// tail is empty for error words up to 7; the corruption notice follows a single error line after
// two spaces, and several lines after an empty line.
QString Report(const std::vector<const char *> &lines, const char *tail)
{
    QString t = QStringLiteral("Data file error(s):") + CrLf + CrLf;
    for (const char *l : lines)
        t += QLatin1String(l) + CrLf;
    return t + QLatin1String(tail);
}
// From More to BadHead in this order, the lines belong to the bits 1, 2, 4, 8, 16 and 32 of
// readErrors. A report lists them by ascending bit.
const char *const More = "- Number of parameters larger than expected.    ";
const char *const Fewer = "- Number of parameters fewer than expected.    ";
const char *const Unknown = "- Unidentified data block found.    ";
const char *const Unrecog = "- Unrecognized data found.    ";
const char *const Short = "- File shorter than expected.    ";
const char *const BadHead = "- Erroneous block header found.    ";

// Gives the offset of the block's header, or -1 if the file has no such block. The callers add to
// it unchecked, so ask only for ids that the saved data set produces.
qsizetype BlockAt(const QByteArray &bytes, int id)
{
    for (const BlockInfo &b : ListBlocks(bytes))
        if (b.id == id) return b.at;
    return -1;
}

// Overwrites two bytes and leaves the length alone. In a block header the type is at +8, the first
// count at +10 and the size in bytes at +14; the data begin at +16.
void PutI16(QByteArray &bytes, qsizetype at, int v)
{
    qToLittleEndian(int16_t(v), bytes.data() + at);
}

TEST_F(FileIOTest, DamagedFilesGiveTheirReportAndStayUntitled)
{
    struct Case {
        const char *name;
        std::function<void(QByteArray &)> change;
        int16_t word;
        QString text;
        MsgIcon icon;
    };
    // Well-formed apart from its id: two 16-bit integers, type -1, make 2 * 1 * 2 = 4 bytes. The
    // reader can therefore step over it and sets bit 4 alone.
    const QByteArray unknownBlock = FileBytes().block(999, -1, 2, 1, 4).i16(7).i16(8).b;
    // Chopping 8 bytes takes the 6-byte end marker and 2 bytes of the notes; chopping 6 takes the
    // marker alone. A wrong count, size or type spoils a header, and unrecognized data are then
    // reported along with it, hence 32 | 8.
    const std::vector<Case> cases = {
        {"cut inside the notes block", [](QByteArray &b) { b.chop(8); }, 16,
         Report({Short}, "  Data may be corrupted."), MsgIcon::Critical},
        {"end marker missing", [](QByteArray &b) { b.chop(6); }, 16, Report({Short}, "  Data may be corrupted."),
         MsgIcon::Critical},
        {"unknown block", [&](QByteArray &b) { b.insert(BlockAt(b, 900), unknownBlock); }, 4, Report({Unknown}, ""),
         MsgIcon::Exclamation},
        {"bytes between blocks", [](QByteArray &b) { b.insert(BlockAt(b, 900), QByteArray("garbage k")); }, 8,
         Report({Unrecog}, "  Data may be corrupted."), MsgIcon::Critical},
        {"negative count", [](QByteArray &b) { PutI16(b, BlockAt(b, 560) + 10, -3); }, 32 | 8,
         Report({Unrecog, BadHead}, "\r\nData may be corrupted."), MsgIcon::Critical},
        {"size not matching the counts", [](QByteArray &b) { PutI16(b, BlockAt(b, 340) + 14, 6); }, 32 | 8,
         Report({Unrecog, BadHead}, "\r\nData may be corrupted."), MsgIcon::Critical},
        {"type not matching the block", [](QByteArray &b) { PutI16(b, BlockAt(b, 340) + 8, -1); }, 32 | 8,
         Report({Unrecog, BadHead}, "\r\nData may be corrupted."), MsgIcon::Critical},
        {"size beyond the end",
         [](QByteArray &b) {
             // Count and size are raised together so that they still agree and only the length of
             // the file contradicts them.
             PutI16(b, BlockAt(b, 900) + 10, 30000);
             PutI16(b, BlockAt(b, 900) + 14, 30000);
         },
         16, Report({Short}, "  Data may be corrupted."), MsgIcon::Critical},
        {"short settings table",
         [](QByteArray &b) {
             // Turns 15 settings of 2 bytes into 10: the count becomes 10, the size 20, and the
             // last 10 of the 30 data bytes go. The header stays consistent, so the report is
             // about too few parameters and not about damage.
             const qsizetype at = BlockAt(b, 100);
             PutI16(b, at + 10, 10);
             PutI16(b, at + 14, 20);
             b.remove(at + 16 + 20, 10);
         },
         2, Report({Fewer}, ""), MsgIcon::Exclamation},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the data set as its damaged file filled it, so it is rebuilt
        // before each save.
        InitData();
        SmallDataSet();
        QString p = savedAndChanged("damaged.kvd", c.change);
        svc.clear();
        EXPECT_TRUE(load(p));
        EXPECT_EQ(readErrors, c.word);
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(svc.messages[0].text, c.text);
        EXPECT_EQ(svc.messages[0].icon, c.icon);
        // A file that may be corrupted is never the target of a later Save.
        EXPECT_EQ(p.isEmpty(), c.word > 7);
        EXPECT_GE(DS().NumExpRows, DS().NumExper);
    }
}

TEST_F(FileIOTest, BlocksAfterDamageAreStillRead)
{
    SmallDataSet();
    // With a count of -30000 the header of block 340 cannot tell where the next block starts, so
    // the reader has to find it in another way. Intensity 10 * 3 + 2 = 32 and the notes show that
    // it did.
    QString p = savedAndChanged("resync.kvd", [](QByteArray &b) { PutI16(b, BlockAt(b, 340) + 10, -30000); });
    svc.clear();
    EXPECT_TRUE(load(p));
    EXPECT_EQ(DS().Intensity(3, 2), 32.0f);
    EXPECT_EQ(DS().Notes, QStringLiteral("notes"));
}

TEST_F(FileIOTest, ReservedBlockIsSkippedSilently)
{
    SmallDataSet();
    // Id 1 is passed over without a bit or a message, whereas the equally well-formed id 999 of
    // the damage cases sets bit 4.
    const QByteArray reserved = FileBytes().block(1, -1, 1, 1, 2).i16(5).b;
    QString p = savedAndChanged("reserved.kvd", [&](QByteArray &b) { b.insert(BlockAt(b, 900), reserved); });
    svc.clear();
    EXPECT_TRUE(load(p));
    EXPECT_EQ(readErrors, 0);
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_EQ(DS().Notes, QStringLiteral("notes"));
}

TEST_F(FileIOTest, TooManyRowsAreClampedAndTheRestSkipped)
{
    FileBytes f;
    // Block 200 announces 40 lines, but block 560 brings 45 of one float each, 180 bytes. The
    // notes behind it arrive only if the surplus 20 bytes are passed over exactly. The expected
    // word 9 is 1 for too many parameters plus 8 for unrecognized data.
    f.header("KVLD", 310).block(200, -4, 4, 0, 8).i16(1).i16(40).i16(40).i16(1);
    f.block(560, -2, 45, 1, 180);
    for (int x = 1; x <= 45; ++x)
        f.f32(float(x));
    f.block(900, -3, 5, 1, 5).raw("after").end();
    QString p = path("rows.kvd");
    ASSERT_TRUE(WriteFile(p, f.b));
    EXPECT_TRUE(load(p));
    EXPECT_EQ(DS().Intensity(40, 1), 40.0f);
    EXPECT_EQ(DS().Notes, QStringLiteral("after"));
    EXPECT_EQ(readErrors, 9);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, Report({More, Unrecog}, "\r\nData may be corrupted."));
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
}

TEST_F(FileIOTest, TooManyColumnsKeepTheRowsInPlace)
{
    FileBytes f;
    f.header("KVLD", 310).block(200, -4, 4, 0, 8).i16(20).i16(0).i16(2).i16(1);
    f.block(540, -2, 2, 22, 2 * 22 * 4);
    for (int x = 1; x <= 2; ++x)
        for (int e = 1; e <= 22; ++e)
            f.f32(float(100 * x + e));
    f.end();
    QString p = path("cols.kvd");
    ASSERT_TRUE(WriteFile(p, f.b));
    EXPECT_TRUE(load(p));
    EXPECT_EQ(DS().ExpIMFP(1, 20), 120.0f);
    EXPECT_EQ(DS().ExpIMFP(2, 1), 201.0f);
    EXPECT_EQ(DS().ExpIMFP(2, 20), 220.0f);
    EXPECT_EQ(readErrors, 1);
    EXPECT_EQ(svc.lastText(), Report({More}, ""));
}

TEST_F(FileIOTest, CountsAreKeptWithinTheirTables)
{
    FileBytes f;
    // 25 elements fall to MaxElem, -4 rows rise to the 3 experiments, and 12 layers become 0 and
    // not the nearest limit.
    f.header("KVLD", 310).block(200, -4, 4, 0, 8).i16(25).i16(3).i16(-4).i16(12);
    // Type -4 mixes integers and floats: 4 * 2 + 2 * 4 = 16 bytes. The axis -2 becomes 1, the
    // repeat count 99 becomes 5, and -1 reads as true for AutoCover.
    f.block(600, -4, 4, 2, 16).i16(-2).i16(99).i16(-1).i16(0).f32(5).f32(2).end();
    QString p = path("counts.kvd");
    ASSERT_TRUE(WriteFile(p, f.b));
    EXPECT_TRUE(load(p));
    EXPECT_EQ(DS().NumElem, MaxElem);
    EXPECT_EQ(DS().NumExper, 3);
    EXPECT_EQ(DS().NumExpRows, 3); // never below NumExper
    EXPECT_EQ(DS().NumLayers, 0);
    EXPECT_EQ(DS().ChartAxis, 1);
    EXPECT_EQ(DS().MLRepeat, 5);
    EXPECT_TRUE(DS().AutoCover);
    EXPECT_EQ(DS().ModelRadius, 5.0f);
    EXPECT_EQ(readErrors, 1 | 8);
}

// Codes a hand-edited file puts outside their lists come back inside them, whatever the build type.
TEST_F(FileIOTest, CodesOutsideTheirListsAreClamped)
{
    DataSet &d = DS();
    d.Titles(1) = QStringLiteral("Codes");
    d.NumElem = 1;
    d.ElemSym(1) = QStringLiteral("Si");
    d.NumExper = d.NumExpRows = 2;
    d.NumLayers = 1;
    // Four codes off their lists and one valid one, the 2 of layer 1. The bad ones must return as
    // 0, whether they were too large or negative, and the valid one must stay.
    d.UnitIdx(2) = 5;
    d.UnitIdx(3) = -1;
    d.ExpClass(2) = 40;
    d.LayerClass(0) = -2;
    d.LayerClass(1) = 2;
    QString p = path("codes.kvd");
    ASSERT_EQ(save(p), SaveWritten);
    ASSERT_TRUE(load(p));
    EXPECT_EQ(d.UnitIdx(2), 0);
    EXPECT_EQ(d.UnitIdx(3), 0);
    EXPECT_EQ(d.ExpClass(2), 0);
    EXPECT_EQ(d.LayerClass(0), 0);
    EXPECT_EQ(d.LayerClass(1), 2);
}

// Hand-edited files of the block format and of an older one hold library options and label switches outside
// their codes: they are read as "not set" and saved so; the example layout word is a bit word and stays.
TEST_F(FileIOTest, OptionsAndLabelSwitchesOutsideTheirCodes)
{
    // value is a function so that one list serves all four loads: each call reads the data set as
    // it is at that moment.
    struct Slot {
        const char *name;
        std::function<int16_t()> value;
        int16_t expected; // in both fixtures
    };
    const DataSet &d = DS();
    const std::vector<Slot> cases = {
        {"LibOpt(1)", [&d] { return d.LibOpt(LibOption::Lookup); }, 0},           // 9 in the file
        {"LibOpt(2)", [&d] { return d.LibOpt(LibOption::Splitting); }, 0},        // 7
        {"LibOpt(3)", [&d] { return d.LibOpt(LibOption::Scaling); }, 0},          // -1
        {"LibOpt(4)", [&d] { return d.LibOpt(LibOption::ExampleLayout); }, 4660}, // 0x1234
        {"LabelVis(1)", [&d] { return d.LabelVis(1); }, 2},                       // 2: always shown
        {"LabelVis(2)", [&d] { return d.LabelVis(2); }, 0},                       // 7
        {"LabelVis(3)", [&d] { return d.LabelVis(3); }, 0},                       // -3
        {"LabelVis(4)", [&d] { return d.LabelVis(4); }, 1},                       // 1: shown
        {"LabelVis(8)", [&d] { return d.LabelVis(8); }, 0},                       // 300
    };
    for (const char *fixture : {"options-310.kvd", "options-230.kvd"}) {
        QString p = FixturePath(QString::fromLatin1(fixture));
        ASSERT_TRUE(load(p)) << fixture << ": " << svc.lastText().toStdString();
        for (const Slot &s : cases)
            EXPECT_EQ(s.value(), s.expected) << fixture << ": " << s.name;
        // What is saved is what was normalised.
        QString copy = path("saved.kvd");
        ASSERT_EQ(save(copy), SaveWritten) << fixture;
        ASSERT_TRUE(load(copy)) << fixture;
        for (const Slot &s : cases)
            EXPECT_EQ(s.value(), s.expected) << fixture << " saved: " << s.name;
    }
}

TEST_F(FileIOTest, FormatVersionDecidesTheCrossSectionSetAndWhatIsRefused)
{
    // Builds a file with the settings block alone, 15 integers in 30 bytes, and shows that a load
    // needs no counts or tables behind it.
    auto settingsFile = [](int version, int csSet, int model) {
        FileBytes f;
        f.header("KVLD", version).block(100, -1, 15, 1, 30).i16(model).i16(0).i16(csSet);
        for (int k = 4; k <= 15; ++k)
            f.i16(0);
        return f.end().b;
    };
    QString p = path("v.kvd");
    ASSERT_TRUE(WriteFile(p, settingsFile(300, 0, 0)));
    EXPECT_TRUE(load(p));
    // In a file of version 300 the stored 0 stands for the explicit set; in version 310 it is a
    // code of its own and stays 0.
    EXPECT_EQ(DS().Settings(Set::CrossSection), DS().CSExplicit);
    ASSERT_TRUE(WriteFile(p, settingsFile(310, 0, 0)));
    EXPECT_TRUE(load(p));
    EXPECT_EQ(DS().Settings(Set::CrossSection), 0);
    EXPECT_TRUE(svc.messages.empty());

    ASSERT_TRUE(WriteFile(p, settingsFile(310, 1, 9)));
    EXPECT_TRUE(load(p));
    EXPECT_EQ(DS().Settings(Set::Model), 6);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Some index parameters are larger than expected.    "));

    // 232 lies just above 231, which the older format still reads, and 320 lies above 310. A
    // refusal empties the path, which is why p is set again at the end of each round.
    for (int version : {232, 320}) {
        svc.clear();
        ASSERT_TRUE(WriteFile(p, settingsFile(version, 1, 0)));
        EXPECT_FALSE(load(p));
        EXPECT_TRUE(p.isEmpty());
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(svc.lastText(), QStringLiteral("Incompatible data file version.    "));
        EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
        p = path("v.kvd");
    }
}

TEST_F(FileIOTest, UnreadableFilesFailWithTheirMessage)
{
    struct Case {
        QString file;
        QString text;
    };
    // Six of the eight header bytes: the signature and the first number, but no version.
    ASSERT_TRUE(WriteFile(path("header.kvd"), QByteArray("KVLD\x0F\x03", 6)));
    QDir(dir.path()).mkdir(QStringLiteral("folder.kvd"));
    const std::vector<Case> cases = {
        {path("missing.kvd"), QStringLiteral("Data file not found.    ")},
        {path("folder.kvd"), QStringLiteral("Data file not found.    ")},
        {path("header.kvd"), QStringLiteral("File shorter than expected.    ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        svc.clear();
        QString p = c.file;
        EXPECT_FALSE(load(p));
        EXPECT_TRUE(p.isEmpty());
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(svc.lastText(), c.text);
        EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
    }
}

TEST_F(FileIOTest, SaveAsksForTheTitleAndStopsOnCancel)
{
    SmallDataSet();
    DS().Titles(1) = QStringLiteral("   ");
    const QString p = path("untitled.kvd");
    // An answer without a value stands for Cancel, and the save must end before any file is
    // created.
    svc.textAnswers.push_back(std::nullopt);
    EXPECT_EQ(save(p), SaveNoTitle);
    EXPECT_FALSE(QFile::exists(p));
    ASSERT_EQ(svc.prompts.size(), 1u);
    EXPECT_EQ(svc.prompts[0], QStringLiteral("Title must be entered.\r\n\r\nPress Cancel to abort save."));

    svc.textAnswers.push_back(QStringLiteral("  Depth profile  "));
    EXPECT_EQ(save(p), SaveWritten);
    EXPECT_EQ(DS().Titles(1), QStringLiteral("Depth profile"));
    EXPECT_TRUE(QFile::exists(p));
}

TEST_F(FileIOTest, SaveHandsOverGridsAndNotesFirst)
{
    SmallDataSet();
    int stored = 0;
    TestWindowServices windows;
    windows.storeGrids_ = [&stored] { ++stored; };
    // Refusing the notes stops the save, but the grids have been handed over by then: stored is 1
    // and no file exists.
    windows.notesToData_ = [] { return false; };
    const QString p = path("notes.kvd");
    EXPECT_EQ(save(p), SaveNotesRefused);
    EXPECT_EQ(stored, 1);
    EXPECT_FALSE(QFile::exists(p));
}

TEST_F(FileIOTest, TextsOutsideTheCodePageAreReportedBeforeSaving)
{
    SmallDataSet();
    DS().Titles(1) = QStringLiteral("Ω phase");
    DS().Notes = QStringLiteral("Δ = 0.2 eV");
    const QString p = path("greek.kvd");
    // Cancelling here gives the same SaveNoTitle as cancelling the title prompt.
    svc.answers.push_back(MsgAnswer::Cancel);
    EXPECT_EQ(save(p), SaveNoTitle);
    EXPECT_FALSE(QFile::exists(p));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(svc.messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_TRUE(svc.messages[0].text.contains(QStringLiteral("- Title\r\n- Notes\r\n")));

    // Agreeing saves anyway, and the letter outside the code page comes back as a question mark.
    svc.answers.push_back(MsgAnswer::Ok);
    EXPECT_EQ(save(p), SaveWritten);
    QString q = p;
    ASSERT_TRUE(load(q));
    EXPECT_EQ(DS().Titles(1), QStringLiteral("? phase"));
}

TEST_F(FileIOTest, FailedWriteIsReported)
{
    SmallDataSet();
    DS().Modified = true;
    // A failed save must leave Modified set, or the changes would pass for saved.
    EXPECT_EQ(save(path("no/such/folder/x.kvd")), SaveFailed);
    EXPECT_TRUE(DS().Modified);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(svc.lastText().contains(QStringLiteral("was not saved: its folder no longer exists.    ")));
    EXPECT_TRUE(svc.lastText().endsWith(QStringLiteral("No file was created.    ")));
}

// A damaged or empty file named as a data file is reported as one, not read as an exchange file.
TEST_F(FileIOTest, DamagedDataFileIsNotAnExchangeFile)
{
    // None of the three begins with a known signature, so the .kvd name makes the message speak of
    // a damaged data file. Only the first is also described as empty.
    for (const QByteArray &bytes : {QByteArray(), QByteArray(4096, '\0'), QByteArray("garbage")}) {
        svc.clear();
        QString p = path("broken.kvd");
        ASSERT_TRUE(WriteFile(p, bytes));
        EXPECT_FALSE(load(p));
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(svc.messages[0].text.startsWith(QStringLiteral("The data file\r\nbroken.kvd\r\nis damaged: ")));
        EXPECT_EQ(svc.messages[0].text.contains(QStringLiteral("it is empty")), bytes.isEmpty());
        EXPECT_TRUE(p.isEmpty());
    }
    // An exchange file that the user named .kvd is still an exchange file.
    svc.clear();
    QString p = path("exchange.kvd");
    // Here the content wins over the name: the opening XPSRDE marks an exchange file.
    ASSERT_TRUE(WriteFile(p, "XPSRDE\t1.00\r\nTITL\tx\r\nELEM\r\nC;1s\r\nINTENSITY\r\n1\r\nEND\r\n"));
    EXPECT_TRUE(load(p));
    EXPECT_TRUE(DS().LoadedFromExchange);
}

// NaN and infinities are read as the field's empty marker and reported as unrecognised data.
TEST_F(FileIOTest, NonFiniteNumbersReadAsEmpty)
{
    SmallDataSet();
    // Both numbers differ from everything SmallDataSet stores, because swap replaces the first
    // match of their four bytes.
    DS().Intensity(1, 1) = 1234.5f;
    DS().Asym(1) = 1.25f;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Puts one 4-byte float in the place of another, so the block sizes stay right. A failing
    // ASSERT leaves only this lambda, and the test goes on.
    auto swap = [](QByteArray &b, float from, float to) {
        char f[4], t[4];
        qToLittleEndian(from, f);
        qToLittleEndian(to, t);
        const qsizetype at = b.indexOf(QByteArray(f, 4));
        ASSERT_GE(at, 0);
        b.replace(at, 4, QByteArray(t, 4));
    };
    QString p = savedAndChanged("nan.kvd", [&](QByteArray &b) {
        swap(b, 1234.5f, nan);
        swap(b, 1.25f, -inf);
    });
    svc.clear();
    EXPECT_TRUE(load(p));
    // The empty marker depends on the field: -1 for intensities, -2 for Asym.
    EXPECT_EQ(DS().Intensity(1, 1), -1.0f);
    EXPECT_EQ(DS().Asym(1), -2.0f);
    EXPECT_TRUE(TestBit(readErrors, RdUnrecognized));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_TRUE(svc.messages[0].text.contains(QStringLiteral("- Unrecognized data found.    ")));
}
} // namespace
