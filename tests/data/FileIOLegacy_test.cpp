// Data files of the formats before the block format, built field by field as those formats lay them out.
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "support/FileBytes.h"
#include "support/LibraryFile.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <QTemporaryDir>
#include <QtEndian>

namespace {
// The comparisons with v in OldFile and in the first test each have a listed version on both
// sides, for example 123 and 124 for the layer link. A new comparison needs both its neighbours
// here, or one branch goes untested.
const int kVersions[] = {102, 110, 111, 112, 120, 121, 123, 124, 130, 140, 141, 142, 143, 200, 210, 220, 230, 231};

// Gives each line and experiment its own value, so swapped indices show up: Imfp(1, 2) is 12.5 and
// Imfp(2, 1) is 21.5. Halves are exact in a float, which lets the tests compare with EXPECT_EQ.
float Imfp(int x, int e)
{
    return float(x * 10 + e) + 0.5f;
}
float Inten(int x, int e)
{
    return float(x * 100 + e);
}
// Up to version 112 the file holds compositions as 16-bit integers, so the value has to be whole;
// later floats carry a quarter that an integer read would lose. Comp(112, 2, 2) is 4, Comp(120, 2,
// 2) is 4.25.
float Comp(int v, int j, int k)
{
    return v <= 112 ? float(j + k) : float(j + k) + 0.25f;
}
float Thick(int x, int j)
{
    return float(j) * 1.5f + float(x);
}

// Two lines, two experiments with three label sets and a two-layer sphere model with islands, in the
// field order of version v. Old versions (< 210) store the model as the combined code 5, and (< 141) one
// IMFP code for both models.
QByteArray OldFile(int v, bool tmpl = false)
{
    FileBytes f;
    f.header(tmpl ? "KVLT" : "KVLD", v);
    f.i16(2).i16(9).raw("Old title").i16(0);                                       // 1 titles
    f.i16(7).f32(1.5f).f32(2).f32(2.5f).f32(60).f32(54.7f).f32(0.5f).f32(1486.6f); // 2
    // 771 is 3 * 256 + 3, the code 3 once in each byte for the two models; before 141 a single 3
    // stands for both. The cross-section set is written as 0 and is expected back as CSExplicit.
    f.i16(15).i16(v < 210 ? 5 : 3).i16(1).i16(0).i16(v < 141 ? 3 : 771).i16(1);    // 3: Settings(1..5)
    for (int k = 6; k <= 11; ++k)
        f.i16(0);
    f.i16(1).i16(0).i16(0).i16(v == 231 ? 1 : 0); // 12 islands, 13, 14, 15 length unit
    f.i16(4).i16(1).i16(3).i16(1).i16(1);         // 4 library options
    f.i16(3).i16(2).i16(1).i16(1);                // 5 label switches
    f.i16(3).i16(1).i16(0).i16(2);                // 6 units
    f.i16(3).text("Txt", 15).text("Num", 15);     // 7
    f.i16(2).i16(2);                              // 8
    f.i16(14).text("Si", 2).text("2p3", 3).text("ox", 10).f32(103.5f).f32(0.82f).f32(1).f32(28.09f).i16(4).i16(2).f32(
        2.33f);
    f.i16(8).text("O", 2).text("1s", 3).text("", 10).f32(531).f32(0.66f).f32(2).f32(16).i16(-2).i16(0).f32(1.4f);
    for (int x = 1; x <= 2; ++x) { // 10
        f.f32(0.1f * float(x)).f32(x == 1 ? -1 : 60).f32(x == 1 ? -1 : 2.2f);
        if (v >= 220) f.i16(x);
        // After 143 a line holds its IMFPs together and then its intensities; up to 143 the two
        // alternate per experiment. Templates leave out the intensities only in the newer layout.
        if (v > 143) {
            for (int e = 1; e <= 2; ++e)
                f.f32(Imfp(x, e));
            if (!tmpl)
                for (int e = 1; e <= 2; ++e)
                    f.f32(Inten(x, e));
        } else {
            for (int e = 1; e <= 2; ++e)
                f.f32(Inten(x, e)).f32(Imfp(x, e));
        }
        if (v <= 143 || !tmpl)
            for (int m = 1; m <= 3; ++m)
                f.text(QStringLiteral("L%1-%2").arg(x).arg(m).toLatin1().constData(), 15);
    }
    f.i16(1); // 11 model defined
    f.f32(7.5f);
    if (v >= 230) f.f32(1.25f);
    // The length unit follows the radius as a float up to 110 and as an integer up to 230. Version
    // 231 writes nothing here, because it keeps the unit among the settings.
    if (v <= 110)
        f.f32(1.0f);
    else if (v <= 230)
        f.i16(1);
    f.i16(2);
    for (int j = 0; j <= 2; ++j) {
        f.text(QStringLiteral("Lay %1").arg(j).toLatin1().constData(), 12).f32(60.0f + float(j));
        if (v >= 140) f.f32(5.0f + float(j));
        if (v >= 141) f.i16(j).i16(j + 3);
        f.f32(2.0f + float(j));
        if (v >= 110) f.i16(j == 1 ? 2 : 1);
        if (v >= 124) f.i16(j == 2 ? 1 : 0);
        // Composition and IMFP alternate per component, and component 0 exists from 141 on. For
        // older files LayerComp(1, 0) is expected as 0.
        for (int k = v < 141 ? 1 : 0; k <= 2; ++k) {
            if (v <= 112)
                f.i16(j + k);
            else
                f.f32(Comp(v, j, k));
            f.f32(float(j * 10 + k));
        }
        // Thicknesses sit inside each layer's record up to 143 and in a table of their own behind
        // the model from 200 on. Index 0 has none.
        if (v <= 143 && j >= 1)
            for (int x = 1; x <= 2; ++x)
                f.f32(Thick(x, j));
    }
    if (v >= 110 && v <= 143) f.f32(0.3f).f32(0.6f);
    if (v >= 123) f.i16(1).i16(0).i16(2).i16(-1);
    if (v >= 142) f.i16(-1);
    if (v >= 200 && !tmpl) {
        for (int j = 1; j <= 2; ++j)
            for (int x = 1; x <= 2; ++x)
                f.f32(Thick(x, j));
        f.f32(0.3f).f32(0.6f);
    }
    f.i16(5).raw("notes"); // 12
    // Version 120 and older stop after the notes, so there is no end text to check in them.
    if (v >= 121) f.raw("kvdE");
    return f.b;
}

// Sends the bytes of OldFile through a real file in a temporary folder and checks the one data set
// behind DS().
class LegacyTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The sphere model of these files loads its geometry weights from the library after reading.
        UseTestLibrary(dir.path());
        InitData();
    }
    // Resets the data set so that nothing left from the previous load can satisfy a check, and
    // clears svc so that its messages belong to this load alone. A true result can still come with
    // bits set in readErrors.
    bool load(const QByteArray &bytes)
    {
        const QString p = dir.filePath(QStringLiteral("old.kvd"));
        EXPECT_TRUE(WriteFile(p, bytes));
        InitData();
        svc.clear();
        const LoadRun run = LoadDataFile(p);
        ShowNotices(run.notices);
        readErrors = run.readErrors;
        return run.ok;
    }
    TempSettings settings;
    ScriptedServices svc;
    int16_t readErrors = 0; // of the last load
    QTemporaryDir dir;
};

TEST_F(LegacyTest, EveryVersionReadsItsFieldsAndConvertsItsCodes)
{
    for (int v : kVersions) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(load(OldFile(v)));
        EXPECT_TRUE(svc.messages.empty()) << svc.lastText().toStdString();
        const DataSet &d = DS();
        EXPECT_EQ(d.Titles(1), QStringLiteral("Old title"));
        EXPECT_EQ(d.Settings(Set::Model), ModSphere);
        EXPECT_EQ(d.Settings(Set::Islands), 1);
        EXPECT_EQ(d.IslandMode, 1);
        EXPECT_EQ(d.Settings(Set::IMFP), 771); // Seah-Dench for both models
        EXPECT_EQ(d.Settings(Set::CrossSection), d.CSExplicit);
        EXPECT_EQ(d.Settings(Set::LengthUnit), 1);
        // All versions are given the options 1, 3, 1, 1. Those before 125 go through a conversion
        // that makes Splitting and Scaling 2 and ExampleLayout 0.
        EXPECT_EQ(d.LibOpt(LibOption::Splitting), v < 125 ? 2 : 0); // 3 is no splitting code
        EXPECT_EQ(d.LibOpt(LibOption::Scaling), v < 125 ? 2 : 1);
        EXPECT_EQ(d.LibOpt(LibOption::ExampleLayout), v < 125 ? 0 : 1);
        EXPECT_EQ(d.LabelName(8).trimmed(), QStringLiteral("Num"));
        EXPECT_EQ(d.NumElem, 2);
        EXPECT_EQ(d.NumExper, 2);
        EXPECT_EQ(d.NumExpRows, 2);
        EXPECT_EQ(d.ElemSym(2).str(), QStringLiteral("O "));
        EXPECT_EQ(d.Valence(2), -2);
        EXPECT_EQ(d.ElemDens(2), 1.4f);
        for (int x = 1; x <= 2; ++x)
            for (int e = 1; e <= 2; ++e) {
                EXPECT_EQ(d.Intensity(x, e), Inten(x, e));
                EXPECT_EQ(d.ExpIMFP(x, e), Imfp(x, e));
            }
        EXPECT_EQ(d.ExpLabel(2, 3).trimmed(), QStringLiteral("L2-3"));
        // Material data were global before 220.
        EXPECT_EQ(d.ExpClass(1), v < 220 ? 2 : 1);
        EXPECT_EQ(d.Settings(Set::ContamPerExp), v < 220 ? 0 : 1);
        EXPECT_EQ(d.ExpDens(1), v < 220 ? 2.5f : -1.0f);
        EXPECT_EQ(d.SetSingles(Single::OldDensity), v < 220 ? 0.0f : 2.5f);
        EXPECT_EQ(d.ExpAtW(1), v < 220 ? 60.0f : -1.0f);
        EXPECT_EQ(d.ExpAtW(2), 60.0f);

        EXPECT_TRUE(d.ModelDefined);
        EXPECT_EQ(d.ModelRadius, 7.5f);
        EXPECT_EQ(d.TubeInnerR, v >= 230 ? 1.25f : 0.0f);
        EXPECT_EQ(d.NumLayers, 2);
        EXPECT_EQ(d.LayerName(2).trimmed(), QStringLiteral("Lay 2"));
        EXPECT_EQ(d.LayerBandgap(1), v >= 140 ? 6.0f : -1.0f);
        EXPECT_EQ(d.LayerValElec(2), v >= 141 ? 5 : 0);
        EXPECT_EQ(d.LayerDens(2), 4.0f);
        EXPECT_EQ(d.LayerType(1), v >= 110 ? 2 : 0);
        EXPECT_EQ(d.LayerLink(2), v >= 124 ? 1 : 0);
        EXPECT_EQ(d.LayerComp(1, 0), v >= 141 ? Comp(v, 1, 0) : 0.0f);
        EXPECT_EQ(d.LayerComp(2, 2), Comp(v, 2, 2));
        EXPECT_EQ(d.LayerIMFP(2, 1), 21.0f);
        EXPECT_EQ(d.ThickRes(2, 2), Thick(2, 2));
        EXPECT_EQ(d.CoverRes(2), v >= 110 ? 0.6f : -1.0f);
        EXPECT_EQ(d.FitOmit(1), v >= 123 ? 1 : 0);
        EXPECT_EQ(d.MLRepeat, v >= 123 ? 2 : 1);
        EXPECT_EQ(d.AngleDep, v >= 142);
        EXPECT_EQ(d.NumElemCalc, 2);
        EXPECT_EQ(d.Notes, QStringLiteral("notes"));
        EXPECT_EQ(d.GeomWeight(9), 39.0f); // sphere set of the library
    }
}

// A hand-edited older file: codes outside their lists are brought back into them in every build.
TEST_F(LegacyTest, CodesOutsideTheirListsAreClamped)
{
    QByteArray bytes = OldFile(231);
    // Offsets after the 8-byte header, the titles (15 bytes) and the singles (30): the settings from 55,
    // the units from 105.
    auto put = [&bytes](int offset, int16_t v) { qToLittleEndian(v, bytes.data() + offset); };
    // 8 + 15 + 30 = 53 is the position of the count word of the 15 settings; checking it guards
    // the offsets below against a change in OldFile.
    ASSERT_EQ(qFromLittleEndian<int16_t>(bytes.constData() + 53), 15);
    put(55 + 2 * 6, 9);  // Settings(Set::Angular), angular correction 0..2
    put(55 + 2 * 1, -3); // Settings(Set::Source), source
    put(105, 9);         // UnitIdx(1), time unit s..d
    ASSERT_TRUE(load(bytes));
    const DataSet &d = DS();
    // A setting that is too large falls to its upper limit and a negative one rises to 0, whereas
    // the unit code 9 goes back to 0, the first unit.
    EXPECT_EQ(d.Settings(Set::Angular), 2);
    EXPECT_EQ(d.Settings(Set::Source), 0);
    EXPECT_EQ(d.UnitIdx(1), 0);
    EXPECT_EQ(d.UnitLabel(1), QStringLiteral("s"));
    EXPECT_EQ(svc.lastText(), QStringLiteral("Some index parameters are larger than expected.    "));
}

// The reader has to conclude from the KVLT signature that no intensities, labels or thicknesses
// follow. If it expected one of them, the fields behind it would shift and the notes at the end
// would not arrive.
TEST_F(LegacyTest, TemplateOfVersion200HoldsNoMeasurements)
{
    ASSERT_TRUE(load(OldFile(200, true)));
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_TRUE(DS().IsTemplate);
    EXPECT_EQ(DS().ExpIMFP(2, 2), Imfp(2, 2));
    EXPECT_EQ(DS().Intensity(1, 1), -1.0f);
    EXPECT_TRUE(DS().ExpLabel(1, 1).isBlank());
    EXPECT_EQ(DS().ThickRes(1, 1), -1.0f);
    EXPECT_EQ(DS().Notes, QStringLiteral("notes"));
}

TEST_F(LegacyTest, CountsAboveTheirLimitsStopTheReading)
{
    QByteArray tooManyTitles = OldFile(220);
    // Offset 8 is the titles count right behind the header, and 3 is one more than the two titles
    // written. load() still returns true; the error bit and the message tell of the stop.
    qToLittleEndian(int16_t(3), tooManyTitles.data() + 8);
    ASSERT_TRUE(load(tooManyTitles));
    EXPECT_EQ(readErrors, 1);
    EXPECT_TRUE(DS().Titles(1).isEmpty());
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.lastText(),
              QStringLiteral("Data file error(s):\r\n\r\n- Number of parameters larger than expected.    \r\n"));

    // 21 element rows: nothing of the elements is kept.
    FileBytes f;
    // Six zero counts stand for the parts before the label names. The bytes end right after the
    // counts 21 and 1, so an error word of exactly 1 also shows that the reader did not try to go
    // on.
    f.header("KVLD", 231).i16(0).i16(0).i16(0).i16(0).i16(0).i16(0).i16(1).text("", 15).text("", 15).i16(21).i16(1);
    ASSERT_TRUE(load(f.b));
    EXPECT_EQ(DS().NumElem, 0);
    EXPECT_EQ(readErrors, 1);
}

TEST_F(LegacyTest, EndTextAndEarlyEndOfFile)
{
    QByteArray noEnd = OldFile(231);
    // These four bytes are the end text; all the data are present, so the load succeeds and only
    // bit 16 is set.
    noEnd.chop(4);
    ASSERT_TRUE(load(noEnd));
    EXPECT_EQ(readErrors, 16);
    EXPECT_EQ(
        svc.lastText(),
        QStringLiteral("Data file error(s):\r\n\r\n- File shorter than expected.    \r\n  Data may be corrupted."));
    EXPECT_EQ(DS().Notes, QStringLiteral("notes"));

    // Version 120 has no end text; a file cut anywhere else is a run-time error of the read.
    noEnd = OldFile(120);
    ASSERT_TRUE(load(noEnd));
    EXPECT_TRUE(svc.messages.empty());
    QByteArray cut = OldFile(200);
    cut.truncate(cut.size() / 2);
    EXPECT_FALSE(load(cut));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.lastText(), QStringLiteral("File shorter than expected.    "));
    EXPECT_GE(DS().NumExpRows, DS().NumExper);
}

TEST_F(LegacyTest, LengthUnitBeyondTheIntegerRangeIsAnOverflow)
{
    QByteArray bad = OldFile(110);
    // The unit float follows the radius; find it by its value 1.0 after 7.5.
    const QByteArray radius = FileBytes().f32(7.5f).f32(1.0f).b;
    const qsizetype at = bad.indexOf(radius);
    ASSERT_GT(at, 0);
    // Steps over the four bytes of the radius to reach the unit. The test uses version 110 because
    // it still stores the unit as a float, which can hold a value far beyond a 16-bit integer.
    qToLittleEndian(1.0e9f, bad.data() + at + 4);
    EXPECT_FALSE(load(bad));
    EXPECT_EQ(svc.lastText(), QStringLiteral("Overflow during file operation.    "));
}
} // namespace
