/*
 * Checks the column titles that SetColLabels writes into ElemHeader of the shared data set. Row
 * fills the input table behind kinds 1 and 2, and Col fills the calculated columns behind kind 3.
 * Both only store values, so SetColLabels has to run again after a change before a title is read.
 */
#include "data/ColHeaders.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "support/TestUtil.h"

namespace {
class ColHeadersTest : public ::testing::Test {
  protected:
    // Constructed before SetUp runs, so it is in place when InitData reads the stored defaults.
    TempSettings settings;
    void SetUp() override { InitData(); }
    void Row(int e, const char *sym, const char *line, const char *state)
    {
        DataSet &d = DS();
        d.ElemSym(e) = QString::fromLatin1(sym);
        d.LineName(e) = QString::fromLatin1(line);
        d.ChemState(e) = QString::fromLatin1(state);
        d.NumElem = std::max<int16_t>(d.NumElem, static_cast<int16_t>(e));
    }
    void Col(int k, const char *sym, const char *state, int valence, int oxNum)
    {
        DataSet &d = DS();
        d.CalcSym(k) = QString::fromLatin1(sym);
        d.CalcChemState(k) = QString::fromLatin1(state);
        d.CalcValence(k) = static_cast<int16_t>(valence);
        d.CalcOxNum(k) = static_cast<int16_t>(oxNum);
        d.NumElemCalc = std::max<int16_t>(d.NumElemCalc, static_cast<int16_t>(k));
    }
};
} // namespace

TEST_F(ColHeadersTest, InputTables)
{
    Row(1, "Al", "2p3", "ox");
    Row(2, "Si", "2p", "");
    SetColLabels(1);
    EXPECT_EQ(DS().ElemHeader(1), QStringLiteral("Al ox"));
    EXPECT_EQ(DS().ElemHeader(2), QStringLiteral("Si"));
    // A second line of one element names every line with its line, from the table itself: the flag a
    // calculation leaves behind does not count.
    DS().MultiLineMode = true;
    SetColLabels(1);
    EXPECT_EQ(DS().ElemHeader(1), QStringLiteral("Al ox"));
    Row(3, "Al", "2s", "");
    // With the flag off, only the two Al rows can bring in the line names.
    DS().MultiLineMode = false;
    SetColLabels(2);
    EXPECT_EQ(DS().ElemHeader(1), QStringLiteral("Al2p3 ox"));
    EXPECT_EQ(DS().ElemHeader(2), QStringLiteral("Si2p"));
    EXPECT_EQ(DS().ElemHeader(3), QStringLiteral("Al2s"));
}

TEST_F(ColHeadersTest, OxideFormulas)
{
    struct Case {
        const char *sym, *state;
        int valence, oxNum;
        const char *title;
    };
    // The element count is 2*oxNum/valence, and a count of 1 is not written: Al gives 2*3/3 = 2
    // and so Al2O3, Si gives 2*2/4 = 1 and so SiO2. With an oxygen number of 0 there is no oxide,
    // and C stays C.
    const Case cases[] = {
        {"Al", "", 3, 3, "Al2O3"},
        {"Si", "", 4, 2, "SiO2"},
        {"Na", "", 1, 1, "Na2O"},
        {"Fe", "", 2, 1, "FeO"},
        {"O", "ox", 0, 0, "O ox"},
        {"C", "", 4, 0, "C"},
        {"Mn", "", 4, 1, "MnO"}, // 2*1/4 rounds to 0: count 1
        // No valence, or an unknown oxygen number: the column stays on the element basis and says so.
        {"Ti", "", 0, 2, "Ti"},
        {"Cr", "", 3, -1, "Cr"},
        {"O", "", -1, 1, "O"},
    };
    int k = 0;
    for (const Case &c : cases)
        Col(++k, c.sym, c.state, c.valence, c.oxNum);
    DS().ResType = 2;
    DS().OxideOK = true;
    SetColLabels(3);
    k = 0;
    for (const Case &c : cases)
        EXPECT_EQ(DS().ElemHeader(++k), QString::fromLatin1(c.title));
}

TEST_F(ColHeadersTest, ResultStylesAndKindsThatBuildNothing)
{
    // Col stores no line name, so the 3p in the kind 3 title below can only come from input row 2.
    Row(1, "Fe", "2p", "me");
    Row(2, "Fe", "3p", "me");
    Col(1, "Fe", "me", 3, 3);
    Col(2, "Fe", "me", 3, 3);
    DS().MultiLineMode = true;
    DS().ResType = 2; // oxide type without oxide results: not formulas
    DS().OxideOK = false;
    SetColLabels(3);
    EXPECT_EQ(DS().ElemHeader(2), QStringLiteral("Fe3p me"));
    DS().Settings(Set::Multiline) = MlAverage; // a multiline approach combines rows: no line names
    SetColLabels(3);
    EXPECT_EQ(DS().ElemHeader(1), QStringLiteral("Fe me"));
    DS().MergeStates = true;
    SetColLabels(3);
    EXPECT_EQ(DS().ElemHeader(1), QStringLiteral("Fe"));

    // A marker that any write would replace. Kinds 4 and 0 must leave it alone, and so must kind 1
    // once the table is empty: old titles are kept, not cleared.
    DS().ElemHeader(1) = QStringLiteral("keep");
    SetColLabels(4);
    SetColLabels(0);
    EXPECT_EQ(DS().ElemHeader(1), QStringLiteral("keep"));
    DS().NumElem = 0;
    SetColLabels(1);
    EXPECT_EQ(DS().ElemHeader(1), QStringLiteral("keep"));
}
