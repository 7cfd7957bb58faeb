/*
 * Checks how the shared data set is emptied, loaded from stored defaults, saved and range-checked.
 * Tests write to the data set behind DS() or put text in the settings store, call the routine, and
 * read the same data set again. Stored text takes effect at the next InitData, so that call
 * follows each Put or save whose effect on the data is checked. Several tests repeat their steps
 * under different decimal separators, because the stored numbers must not depend on the locale.
 */
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/SaveFile.h"
#include "platform/core/SettingsStore.h"
#include "support/QStringPrint.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"

namespace {
class KVLprocTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedServices svc;
    // Writes raw text under Defaults without going through SaveDefaults, so a test can store
    // values such as "junk" or an index out of range. DS() is unchanged until InitData runs.
    void Put(const char *key, const char *value)
    {
        SettingsStore::Set(QStringLiteral("Defaults"), QString::fromLatin1(key), QString::fromLatin1(value));
    }
};
} // namespace

TEST_F(KVLprocTest, InitDataEmptiesEveryTableAndKeepsHydrogen)
{
    // A reference, not a copy: the checks below see what InitData did to the shared data set.
    DataSet &d = DS();
    d.ElemSym(0) = QStringLiteral("H");
    d.AtWeight(0) = 1.008f;
    d.NumElem = 3;
    // Row 2 is a normal element row and must be emptied, while row 0 above holds hydrogen and must
    // survive.
    d.ElemSym(2) = QStringLiteral("Fe");
    d.Asym(2) = 1.4f;
    d.Intensity(40, 20) = 5;
    d.ExpLabel(7, 3) = QStringLiteral("10");
    d.ExpIMFP(3, 21) = 9; // the print buffer column is never reset
    d.LayerName(5) = QStringLiteral("SiO2");
    d.LayerComp(5, 0) = 2;
    d.ThickRes(40, 5) = 3;
    d.IslandMode = 1;
    d.GeomWeight(4) = 0.5f;
    d.DataFolder = QStringLiteral("/data/");
    d.Modified = true;

    InitData();
    // A real copy, taken between the two calls, because d itself changes with the second one.
    const DataSet first = d;
    InitData(); // twice gives the same state as once
    // Compares the intensity table byte for byte; the other fields are checked by value below,
    // after the second call.
    EXPECT_EQ(0, memcmp(&first.Intensity, &d.Intensity, sizeof d.Intensity));

    EXPECT_EQ(d.NumElem, 0);
    // The symbol was set as "H" and reads back padded to two characters.
    EXPECT_EQ(d.ElemSym(0).str(), QStringLiteral("H "));
    EXPECT_FLOAT_EQ(d.AtWeight(0), 1.008f);
    // Rows count from 1 here. Empty numeric cells hold -1, because 0 could be a real entry, but
    // ExpClass is reset to 0.
    for (int x = 1; x <= MaxExp; ++x) {
        for (int e = 1; e <= MaxElem; ++e) {
            ASSERT_EQ(d.Intensity(x, e), -1);
            ASSERT_EQ(d.ExpIMFP(x, e), -1);
        }
        EXPECT_EQ(d.ExpAtW(x), -1);
        EXPECT_EQ(d.ExpDens(x), -1);
        EXPECT_EQ(d.ContamF(x), -1);
        EXPECT_EQ(d.CoverRes(x), -1);
        EXPECT_EQ(d.ExpClass(x), 0);
        EXPECT_TRUE(d.ExpLabel(x, 3).isBlank());
        for (int j = 1; j <= MaxLayers; ++j)
            EXPECT_EQ(d.ThickRes(x, j), -1);
    }
    // Row 3 held -1 in every column up to MaxElem, so column 21 lies beyond that range and keeps
    // its 9.
    EXPECT_EQ(d.ExpIMFP(3, 21), 9);
    for (int e = 1; e <= MaxElem; ++e) {
        EXPECT_TRUE(d.ElemSym(e).isBlank());
        // An unknown asymmetry is -2, since -1 is a valid value of the parameter.
        EXPECT_EQ(d.Asym(e), -2);
        EXPECT_TRUE(d.ChartShow(e));
    }
    // Layers are emptied from index 0, unlike the element rows, whose index 0 is kept.
    for (int j = 0; j <= MaxLayers; ++j) {
        EXPECT_TRUE(d.LayerName(j).isBlank());
        EXPECT_EQ(d.LayerBandgap(j), -1);
        EXPECT_EQ(d.LayerComp(j, 0), 0);
    }
    EXPECT_EQ(d.MLRepeat, 1);
    EXPECT_EQ(d.IslandMode, 0);
    EXPECT_EQ(d.GeomWeight(4), 0);
    // The folder outlives the reset; only the data and its Modified mark are cleared.
    EXPECT_EQ(d.DataFolder, QStringLiteral("/data/"));
    EXPECT_FALSE(d.Modified);
    EXPECT_TRUE(d.NeedCalc);
    EXPECT_EQ(d.PrevNumCompd, -1);
    EXPECT_EQ(d.LabelVis(1), 2);
    EXPECT_EQ(d.LabelName(7).trimmed(), QStringLiteral("TextLabel"));
    EXPECT_EQ(d.LabelName(8).trimmed(), QStringLiteral("NumLabel"));
    EXPECT_GT(svc.statusRefreshes, 0);
}

TEST_F(KVLprocTest, DefaultsOfAnEmptyStore)
{
    InitData();
    const DataSet &d = DS();
    EXPECT_EQ(d.ChartAxis, 1);
    EXPECT_EQ(d.PrnOrient, 1);
    EXPECT_FLOAT_EQ(d.PrnMargin, 1.5f);
    EXPECT_EQ(d.PrnFontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(d.PrnFontSize, 10);
    // UnitIdx picks a unit from a list counted from 1, and UnitLabel holds the matching text.
    EXPECT_EQ(d.UnitIdx(2), 1);
    EXPECT_EQ(d.UnitLabel(1).str(), QStringLiteral("min"));
    EXPECT_EQ(d.UnitLabel(2).str(), QStringLiteral("rad"));
    // Labels are padded to three characters: the degree sign, C and one blank. "min" fills the
    // width by itself.
    EXPECT_EQ(d.UnitLabel(3).str(), QString(QChar(0xB0)) + QStringLiteral("C "));
    EXPECT_EQ(d.UnitLabel(4).str(), QStringLiteral("nm "));
    EXPECT_FLOAT_EQ(d.ExcEnergy, 1253.6f); // Mg K
    EXPECT_FALSE(d.AutoCover);
}

TEST_F(KVLprocTest, StoredValuesAreClampedOrKeepTheirDefault)
{
    struct Case {
        const char *key, *value;
    };
    // Mixes numbers out of range, text that is no number, a number with a leading blank and plain
    // valid values, so one load shows how each kind is treated.
    const Case stored[] = {
        {"Axis", "9"},     {"Orientation", "0"}, {"Index1", "9"},     {"Index3", "-4"},     {"Index4", "1799"},
        {"Index2", "1"},   {"Library2", "7"},    {"LabInd1", "junk"}, {"Number5", " 42.5"}, {"Number1", "x"},
        {"ARXPS", "True"}, {"Select3", "1"},     {"FontSize", "12"},
    };
    for (const Case &c : stored)
        Put(c.key, c.value);
    // The stored text keeps its decimal point in each pass, so " 42.5" must be read as 42.5
    // whatever separator the locale uses.
    for (const char *dec : kDecSeps) {
        LocaleScope loc(QString::fromLatin1(dec));
        InitData();
        const DataSet &d = DS();
        EXPECT_EQ(d.ChartAxis, 1);
        // Orientation 0 becomes 2, as 3 does further down, although an empty store gives 1.
        EXPECT_EQ(d.PrnOrient, 2);
        EXPECT_EQ(d.Settings(Set::Model), 6);
        EXPECT_EQ(d.Settings(Set::CrossSection), 0);
        // The index packs two numbers as high * 256 + low. Its maximum is 7 * 256 + 6 = 1798, so
        // the stored 1799 drops by one.
        EXPECT_EQ(d.Settings(Set::IMFP), 1798);
        EXPECT_EQ(d.LibOpt(LibOption::Splitting), 2);
        EXPECT_EQ(d.UnitIdx(1), 1); // no number: the default
        EXPECT_FLOAT_EQ(d.SetSingles(Single::SourceAngle), 42.5f);
        // Text that is no number gives 0 here.
        EXPECT_FLOAT_EQ(d.SetSingles(Single::IMFPExponent), 0.0f);
        EXPECT_TRUE(d.AngleDep);
        EXPECT_EQ(d.LabelVis(3), 1);
        EXPECT_EQ(d.PrnFontSize, 12);
        // No energy was stored: it follows from the source index, Index2 = 1.
        EXPECT_FLOAT_EQ(d.ExcEnergy, 1486.6f); // Al K
    }
    Put("Orientation", "3");
    InitData();
    EXPECT_EQ(DS().PrnOrient, 2);
}

TEST_F(KVLprocTest, SaveDefaultsRoundTripsUnderBothLocales)
{
    for (const char *dec : kDecSeps) {
        LocaleScope loc(QString::fromLatin1(dec));
        // The store lives as long as the fixture, so from the second pass on this loads what the
        // pass before saved.
        InitData();
        DataSet &d = DS();
        d.Titles(2) = QStringLiteral("/x/trans.ktr");
        d.SetSingles(Single::SputterRate) = 0.125f;
        d.SetSingles(Single::SourceAngle) = -54.7f;
        // Packs to 1283, below the maximum of 1798, so loading must not clamp it.
        d.Settings(Set::IMFP) = 5 * 256 + 3;
        d.Settings(Set::LengthUnit) = UnitAngstrom;
        d.LibOpt(LibOption::Lookup) = 1;
        d.UnitIdx(3) = 2;
        d.PrintWhat(14) = 1;
        d.PrnMargin = 2.25f;
        d.PrnFontName = QStringLiteral("DejaVu Serif");
        d.AutoCover = true;
        ASSERT_TRUE(SaveDefaults());
        // Reads the raw text: a leading blank and a decimal point, also where the locale writes a
        // comma.
        EXPECT_EQ(SettingsStore::Get(QStringLiteral("Defaults"), QStringLiteral("Number2"), QString()),
                  QStringLiteral(" 0.125"));
        EXPECT_EQ(SettingsStore::Get(QStringLiteral("Defaults"), QStringLiteral("Margin"), QString()),
                  QStringLiteral(" 2.25"));
        InitData();
        EXPECT_EQ(d.Titles(2), QStringLiteral("/x/trans.ktr"));
        EXPECT_FLOAT_EQ(d.SetSingles(Single::SputterRate), 0.125f);
        EXPECT_FLOAT_EQ(d.SetSingles(Single::SourceAngle), -54.7f);
        EXPECT_EQ(d.Settings(Set::IMFP), 5 * 256 + 3);
        // Label 4 follows the length unit setting, while label 3 follows UnitIdx(3).
        EXPECT_EQ(d.UnitLabel(4).str(), QStringLiteral("A  "));
        EXPECT_EQ(d.UnitLabel(3).str(), QString(QChar(0xB0)) + QStringLiteral("F "));
        EXPECT_EQ(d.PrintWhat(14), 1);
        EXPECT_FLOAT_EQ(d.PrnMargin, 2.25f);
        EXPECT_EQ(d.PrnFontName, QStringLiteral("DejaVu Serif"));
        EXPECT_TRUE(d.AutoCover);
    }
}

// The store makes its missing folders; where it cannot, the message says why, not that a folder vanished.
TEST_F(KVLprocTest, SaveDefaultsMakesItsFolderOrSaysWhyItCannot)
{
    QTemporaryDir dir;
    // Neither config nor KVL exists in the new temporary folder, so saving has to create two
    // levels.
    const QString nested = dir.filePath(QStringLiteral("config/KVL/KVL.conf"));
    SettingsStore::UseFile(nested);
    EXPECT_TRUE(SaveDefaults());
    EXPECT_TRUE(QFileInfo(nested).isFile());

    // The configuration path leads through a regular file: no permission trick, so it holds for root too.
    const QString blocker = dir.filePath(QStringLiteral("plain-file"));
    ASSERT_TRUE(WriteFile(blocker, "x"));
    SettingsStore::UseFile(blocker + QStringLiteral("/KVL/KVL.conf"));
    EXPECT_FALSE(SaveDefaults());
    // The text is built from the result of the last write, so it is taken straight after the
    // failed save.
    const QString text = SaveFailedText(QStringLiteral("settings file"), SettingsStore::LastWrite());
    EXPECT_EQ(text, QStringLiteral("The settings file\r\n") + blocker +
                        QStringLiteral("/KVL/KVL.conf\r\nwas not saved: its folder could not be created: ") + blocker +
                        QStringLiteral(" is a file, not a folder.    \r\n\r\nNo file was created.    "));
    // The failed save must leave the file that blocks the path as it was.
    EXPECT_EQ(ReadFile(blocker), QByteArray("x"));
    // Points the store back at the fixture's file, because dir and its contents go at the end of
    // this body, before the fixture's members.
    SettingsStore::UseFile(settings.path());
}

TEST_F(KVLprocTest, CheckIndexMaxWarnsOnceAndClampsBothEnds)
{
    DataSet &d = DS();
    InitData();
    // Two indexes are too high and one is negative, yet a single message must cover all three. The
    // values 9, 1799 and -1 become 6, 1798 and 0.
    d.Settings(Set::Model) = 9;
    d.Settings(Set::IMFP) = 7 * 256 + 7;
    d.Settings(Set::Multiline) = -1;
    ShowNotices(CheckIndexMax());
    EXPECT_EQ(d.Settings(Set::Model), 6);
    EXPECT_EQ(d.Settings(Set::IMFP), 1798);
    EXPECT_EQ(d.Settings(Set::Multiline), 0);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Some index parameters are larger than expected.    "));
    EXPECT_EQ(svc.messages.back().icon, MsgIcon::Exclamation);

    // The limit applies to the packed number, not to each half: 1543 is accepted although its low
    // part, 7, exceeds the 6 in 1798.
    d.Settings(Set::IMFP) = 6 * 256 + 7; // within the packed maximum
    ShowNotices(CheckIndexMax());
    EXPECT_EQ(d.Settings(Set::IMFP), 6 * 256 + 7);
    EXPECT_EQ(svc.messages.size(), 1u);
}

TEST_F(KVLprocTest, ExcitationEnergyBySource)
{
    InitData();
    // Source 2 takes its energy from this setting; an index beyond it, such as 3, gives 0.
    DS().SetSingles(Single::OtherEnergy) = 1041.0f;
    EXPECT_FLOAT_EQ(ExcitationEnergy(0), 1253.6f);
    EXPECT_FLOAT_EQ(ExcitationEnergy(1), 1486.6f);
    EXPECT_FLOAT_EQ(ExcitationEnergy(2), 1041.0f);
    EXPECT_FLOAT_EQ(ExcitationEnergy(3), 0.0f);
}
