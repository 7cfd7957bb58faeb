/*
 * Checks the parameter summary at three levels: the text that ParamSummaryText builds from the
 * global data set, the defaults that WriteFirstStartDefaults puts into the settings store, and the
 * docked window that ShowParamSummary opens, refreshes or closes. The text cases are a table: each
 * one alters a data set with zeroed settings, and the two resulting columns are compared row by
 * row. InitData reads the Defaults section of the store, so the order of store, InitData and
 * changes to the data set matters throughout. The window tests share the data set and the PsumOn
 * flag, which says whether the window is wanted.
 */
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "dialogs/frmPsum.h"
#include "engine/ParamSummary.h"
#include "platform/core/SettingsStore.h"
#include "support/QStringPrint.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GridWindowsFixture.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>

namespace {
const QString Defaults = QStringLiteral("Defaults");

// One row of the table. setUp is a plain function pointer, so its lambdas cannot capture anything
// and reach the data set through their argument alone.
struct SummaryCase {
    const char *name;
    void (*setUp)(DataSet &);
    const char *prompts; // rows joined by "|"
    // Has as many rows as prompts. Nothing between two bars is an empty value whose row still
    // counts.
    const char *values;
};

// "A|B" becomes "A\r\nB". No line break is added at the end, so the summary must not end with one
// either.
QString Rows(const char *joined)
{
    return QString::fromLatin1(joined).replace(QLatin1Char('|'), QStringLiteral("\r\n"));
}

const char *const SevenPrompts = "Model|Excitation|Cross sections|IMFP corr.|Angular corr.|Transmission|Contamination";

const SummaryCase Cases[] = {
    {"homogeneous, one line per element", [](DataSet &) {}, SevenPrompts,
     "Homogeneous|Mg K  (1253.6 eV)|None|None|None|None|None"},
    {"several lines of one element, approach None",
     [](DataSet &d) {
         // The mode alone brings up the Multiline row: the approach setting stays 0 and reads
         // None, with NumMultiLine in the parentheses.
         d.MultiLineMode = true;
         d.NumMultiLine = 1;
     },
     "Model|    Multiline|Excitation|Cross sections|IMFP corr.|Angular corr.|Transmission|Contamination",
     "Homogeneous|None  (1)|Mg K  (1253.6 eV)|None|None|None|None|None"},
    {"methods in force",
     [](DataSet &d) {
         d.Settings(Set::Source) = SrcAlK;
         d.Settings(Set::CrossSection) = CsScofield;
         // 1539, that is 6 in the high byte and 3 in the low one. The homogeneous model shows it
         // as Seah-Dench, while the plane case below shows the same number as Gries.
         d.Settings(Set::IMFP) = 6 * 256 + 3;
         d.Settings(Set::Contam) = ContamTarvo;
         d.Settings(Set::Angular) = AngReilmanEbel;
         d.Settings(Set::Transmission) = TransExponential;
         // Here the approach is set and MultiLineMode is not touched; the row appears all the
         // same, even with a count of 0.
         d.Settings(Set::Multiline) = MlEbel;
         d.NumMultiLine = 0;
     },
     "Model|    Multiline|Excitation|Cross sections|IMFP corr.|Angular corr.|Transmission|Contamination",
     "Homogeneous|Ebel  (0)|Al K  (1486.6 eV)|Scofield|Seah-Dench|Reilman-Ebel|Exponential|Tarvo"},
    {"plane, layers repeated three times",
     [](DataSet &d) {
         d.Settings(Set::Model) = ModPlane;
         d.Settings(Set::IMFP) = 6 * 256 + 3;
         // A contamination method is set, yet N/A is expected, as in the other cases whose model
         // is not homogeneous.
         d.Settings(Set::Contam) = ContamEvans;
         d.MLRepeat = 3;
     },
     "Model|    Multilayers|Excitation|Cross sections|IMFP corr.|Angular corr.|Transmission|Contamination",
     "Layers-on-Plane|3|Mg K  (1253.6 eV)|None|Gries|None|None|N/A"},
    {"plane with islands has no Multilayers line",
     [](DataSet &d) {
         d.Settings(Set::Model) = ModPlane;
         // Changes the model's name to Islands-on-Plane and suppresses the Multilayers row in
         // spite of the three repeats.
         d.IslandMode = 1;
         d.MLRepeat = 3;
     },
     SevenPrompts, "Islands-on-Plane|Mg K  (1253.6 eV)|None|None|None|None|N/A"},
    {"nanotube: modified layer, never Multilayers",
     [](DataSet &d) {
         d.Settings(Set::Model) = ModNanotube;
         d.Settings(Set::TubeLayer) = 1;
         d.MLRepeat = 3;
     },
     "Model|    Variant|Excitation|Cross sections|IMFP corr.|Angular corr.|Transmission|Contamination",
     "Layers-on-Nanotube|Modified layer|Mg K  (1253.6 eV)|None|None|None|None|N/A"},
    {"single-row sphere with repeats shows both",
     [](DataSet &d) {
         d.Settings(Set::Model) = ModSphere;
         d.Settings(Set::SingleRow) = 1;
         d.MLRepeat = 2;
     },
     "Model|    Variant|    Multilayers|Excitation|Cross sections|IMFP corr.|Angular corr.|Transmission|Contamination",
     "Layers-on-Sphere|Single row|2|Mg K  (1253.6 eV)|None|None|None|None|N/A"},
    {"Oxide-Layer never shows Multilayers",
     [](DataSet &d) {
         d.Settings(Set::Model) = ModOxide;
         d.MLRepeat = 4;
     },
     SevenPrompts, "Oxide-Layer|Mg K  (1253.6 eV)|None|None|None|None|N/A"},
    {"user energy",
     [](DataSet &d) {
         d.Settings(Set::Source) = SrcOther;
         // The energy in parentheses comes from this field instead of a fixed line energy.
         d.SetSingles(Single::OtherEnergy) = 1000;
     },
     SevenPrompts, "Homogeneous|Other  (1000 eV)|None|None|None|None|None"},
    {"transmission file that cannot be read",
     [](DataSet &d) {
         d.Settings(Set::Transmission) = TransFromFile;
         // The value keeps its "File: " prefix with nothing after it.
         d.Titles(2) = QStringLiteral("/nonexistent/none.ktr");
     },
     SevenPrompts, "Homogeneous|Mg K  (1253.6 eV)|None|None|None|File: |None"},
    {"polynomial transmission file",
     [](DataSet &d) {
         d.Settings(Set::Transmission) = TransFromFile;
         d.Titles(2) = FixturePath(QStringLiteral("trans/pol.ktr"));
     },
     SevenPrompts, "Homogeneous|Mg K  (1253.6 eV)|None|None|None|File: Polynomial 3|None"},
    {"tabulated transmission file",
     [](DataSet &d) {
         d.Settings(Set::Transmission) = TransFromFile;
         d.Titles(2) = FixturePath(QStringLiteral("trans/tab.ktr"));
     },
     SevenPrompts, "Homogeneous|Mg K  (1253.6 eV)|None|None|None|File: Tabulated|None"},
    {"codes outside their lists",
     [](DataSet &d) {
         // An unknown model has a word of its own, while unknown angular and cross section codes
         // give empty values. Their rows stay, so prompts and values remain aligned.
         d.Settings(Set::Model) = 7;
         d.Settings(Set::Angular) = 5;
         d.Settings(Set::CrossSection) = 9;
     },
     SevenPrompts, "Unknown|Mg K  (1253.6 eV)||None||None|N/A"},
};

class SummaryText : public ::testing::TestWithParam<SummaryCase> {
  protected:
    // Constructed before the test body, so InitData already reads its defaults from this store.
    TempSettings settings;
    ScriptedServices svc;
};
} // namespace

TEST_P(SummaryText, Columns)
{
    const SummaryCase &c = GetParam();
    InitData();
    DataSet &d = DS();
    // The settings count from 1. Zeroing them removes whatever defaults InitData loaded, so a case
    // states only what differs from 0.
    for (int k = 1; k <= 15; ++k)
        d.Settings(k) = 0;
    d.IslandMode = 0;
    // Must follow the zeroing, which would otherwise wipe out the case's own settings.
    c.setUp(d);
    const ParamSummary s = ParamSummaryText();
    EXPECT_EQ(s.prompts, Rows(c.prompts)) << c.name;
    EXPECT_EQ(s.values, Rows(c.values)) << c.name;
    EXPECT_TRUE(svc.messages.empty()) << c.name; // an unreadable file is no message here
}
INSTANTIATE_TEST_SUITE_P(Cases, SummaryText, ::testing::ValuesIn(Cases));

TEST(FirstStartDefaults, WrittenOnceIntoAnEmptyStoreAndNeverOverTheUsers)
{
    TempSettings settings;
    WriteFirstStartDefaults();
    EXPECT_EQ(SettingsStore::Get(Defaults, QStringLiteral("Library1"), QString()), QStringLiteral("1"));
    EXPECT_EQ(SettingsStore::Get(Defaults, QStringLiteral("Index3"), QString()), QStringLiteral("1"));
    // 6 * 256 + 0. After InitData the same number is the IMFP setting, just as Index3 becomes the
    // cross section setting.
    EXPECT_EQ(SettingsStore::Get(Defaults, QStringLiteral("Index4"), QString()), QStringLiteral("1536"));
    // Comes after the defaults are written, because it copies them into the data set.
    InitData();
    const DataSet &d = DS();
    EXPECT_EQ(d.LibOpt(LibOption::Lookup), 1);
    EXPECT_EQ(d.Settings(Set::CrossSection), 1);
    EXPECT_EQ(d.Settings(Set::IMFP), 1536);
    // The rest keep the defaults of an absent key.
    EXPECT_EQ(d.Settings(Set::Model), 0);
    EXPECT_EQ(d.Settings(Set::Source), 0);
    EXPECT_EQ(d.LibOpt(LibOption::Splitting), 0);

    // The user switches the lookup off and saves the defaults: a later start keeps that.
    SettingsStore::Set(Defaults, QStringLiteral("Library1"), QStringLiteral("0"));
    // The section now holds keys, so this second call must leave the user's 0 alone.
    WriteFirstStartDefaults();
    EXPECT_EQ(SettingsStore::Get(Defaults, QStringLiteral("Library1"), QString()), QStringLiteral("0"));
}

TEST(FirstStartDefaults, AnyKeyOfTheSectionCountsAsTheUsers)
{
    TempSettings settings;
    SettingsStore::Set(Defaults, QStringLiteral("FontSize"), QStringLiteral("12"));
    WriteFirstStartDefaults();
    // The fallback is a word that would not be stored, which tells a missing key from an empty
    // one.
    EXPECT_EQ(SettingsStore::Get(Defaults, QStringLiteral("Library1"), QStringLiteral("absent")),
              QStringLiteral("absent"));
    // A section of its own is no reason to hold back.
    TempSettings other;
    SettingsStore::Set(QStringLiteral("Ini"), QStringLiteral("Wizard"), QStringLiteral("False"));
    WriteFirstStartDefaults();
    EXPECT_EQ(SettingsStore::Get(Defaults, QStringLiteral("Index4"), QString()), QStringLiteral("1536"));
}

namespace {
struct PsumWindowTest : GridWindowsFixture {
    // The widget around the summary carries its position within the main window, so the tests move
    // and measure this one. Null while the window is closed.
    QWidget *Frame() { return PsumWindow() ? PsumWindow()->parentWidget() : nullptr; }
    // QRect::right() is left + width - 1, hence the extra 1: a frame at x 600, 200 wide, in a
    // viewport of 800 has right() 799 and a gap of 0. Needs an open window.
    int RightGap() { return main->mdiArea()->viewport()->width() - Frame()->geometry().right() - 1; }
};
} // namespace

TEST_F(PsumWindowTest, ShownDockedRefreshedInPlaceAndClosedWithItsWish)
{
    DataSet &d = DS();
    // ShowParamSummary opens the window only while this flag is set.
    WinState().ui.PsumOn = true;
    ShowParamSummary();
    ASSERT_NE(PsumWindow(), nullptr);
    EXPECT_TRUE(Windows::IsOpen(IdPsum));
    EXPECT_EQ(Frame()->y(), 0);
    EXPECT_EQ(RightGap(), 0);
    // The label separates its rows with "\n", unlike the "\r\n" of ParamSummaryText.
    EXPECT_TRUE(PsumWindow()->lblText->text().startsWith(QStringLiteral("Homogeneous\n")));

    // Moved by the user, then the parameters change: rebuilt and resized where it is.
    Frame()->move(40, 30);
    d.Settings(Set::Model) = ModSphere;
    // Adds the Variant row, which is why the frame must grow below.
    d.Settings(Set::SingleRow) = 1;
    const int oldHeight = Frame()->height();
    ShowParamSummary();
    EXPECT_EQ(Frame()->pos(), QPoint(40, 30));
    EXPECT_TRUE(PsumWindow()->lblText->text().startsWith(QStringLiteral("Layers-on-Sphere\nSingle row\n")));
    EXPECT_GT(Frame()->height(), oldHeight);
    // Every line shows whole: the labels are as large as their text wants.
    EXPECT_GE(PsumWindow()->lblText->height(), PsumWindow()->lblText->sizeHint().height());
    EXPECT_LE(PsumWindow()->cmdParams->geometry().right(), PsumWindow()->width());

    // A double click re-docks it.
    QTest::mouseDClick(PsumWindow(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Frame()->pos().y(), 0);
    EXPECT_EQ(RightGap(), 0);

    // Its close box ends the wish; ShowParamSummary then leaves it closed.
    Frame()->close();
    EXPECT_FALSE(WinState().ui.PsumOn);
    EXPECT_FALSE(Windows::IsOpen(IdPsum));
    ShowParamSummary();
    EXPECT_EQ(PsumWindow(), nullptr);
}

TEST_F(PsumWindowTest, AnOpenExampleUnloadsItAndTheButtonOpensTheParameters)
{
    DataSet &d = DS();
    WinState().ui.PsumOn = true;
    ShowParamSummary();
    ASSERT_NE(PsumWindow(), nullptr);
    int opened = 0;
    // Puts a counter in place of the parameter window. The comma expression counts the call and
    // then returns true, as a successful opening.
    Windows::Register(IdParam, {.open = [&opened] { return ++opened, true; }});
    PsumWindow()->cmdParams->click();
    EXPECT_EQ(opened, 1);

    // With an example open, the next call closes the window and also clears the wish, so it does
    // not come back by itself.
    d.ExampleOpen = true;
    ShowParamSummary();
    EXPECT_EQ(PsumWindow(), nullptr);
    EXPECT_FALSE(WinState().ui.PsumOn);
}
