/*
 * Checks CheckElements, which tests the element table of the shared data set and returns its
 * findings as notices, and the helpers that show them. A test adds rows that are in range, spoils
 * single values, runs Check and compares the result with the text recorded by the scripted
 * services. The check also leaves state in the data set, such as ElemErrors and the multiline
 * marks, and ElemErrors affects what a later call in mode 0 reports.
 */
#include "data/DataSet.h"
#include "data/ElemCheck.h"
#include "data/KVLproc.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"

namespace {
class ElemCheckTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedServices svc;
    // Tests also call this by hand to start again with an empty table. It does not touch the
    // recorded messages, so those pile up until svc.clear().
    void SetUp() override
    {
        InitData();
        DS().Settings(Set::Source) = SrcAlK;
        DS().Settings(Set::CrossSection) = CsScofield;
        // The photon energy is a field of its own beside the source setting, so a test that
        // switches the source sets both.
        DS().ExcEnergy = 1486.6f;
    }
    // A row whose parameters are all within range.
    void AddRow(const char *sym, const char *line, const char *state = "")
    {
        DataSet &d = DS();
        // Rows count from 1 in the order added, which is the number that the duplicate message
        // prints.
        const int e = ++d.NumElem;
        d.ElemSym(e) = QString::fromLatin1(sym);
        d.LineName(e) = QString::fromLatin1(line);
        d.ChemState(e) = QString::fromLatin1(state);
        d.BE(e) = 100;
        d.CrossSec(e) = 1;
        d.Asym(e) = 1;
        d.AtWeight(e) = 50;
        d.Valence(e) = 2;
        d.OxNum(e) = 1;
    }
    // Mode 1 reports on every call, mode 0 stays quiet while earlier errors are pending, and mode
    // 2 only returns the verdict.
    bool Check(int16_t mode = 1) { return Shown(CheckElements(mode)); }
};
} // namespace

TEST_F(ElemCheckTest, EmptyTablePasses)
{
    EXPECT_TRUE(Check());
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_EQ(DS().NumMultiLine, 0);
    EXPECT_FALSE(DS().ElemErrors);
}

TEST_F(ElemCheckTest, LineNotations)
{
    struct Case {
        const char *line;
        bool valid;
    };
    // The last digit is twice the total angular momentum, so p allows 1 or 3, d 3 or 5, and f 5 or
    // 7; it may be left out. This rules out 2p2 and 3d7, while 1p fails because the first shell
    // has no p level.
    const Case cases[] = {{"2p3", true}, {"3d5", true},  {"4f7", true},  {"2p", true},  {"1s", true},
                          {"4f5", true}, {"2p1", true},  {"2p2", false}, {"1p", false}, {"8s", false},
                          {"", false},   {"3d7", false}, {"2x", false}};
    for (const Case &c : cases) {
        SetUp();
        AddRow("Al", c.line);
        EXPECT_EQ(Check(2), c.valid) << c.line;
    }
}

TEST_F(ElemCheckTest, InvalidNotationListUnderBothLocales)
{
    for (const char *dec : kDecSeps) {
        LocaleScope loc(QString::fromLatin1(dec));
        SetUp();
        svc.clear();
        AddRow("Al", "2p2");
        AddRow("Si", "1p");
        // A valid row between the faulty ones and the check: O must not appear in the list.
        AddRow("O", "1s");
        EXPECT_FALSE(Check());
        EXPECT_EQ(svc.lastText(),
                  QStringLiteral("Element error(s):\r\n\r\n- Invalid line notation at elements Al and Si.    \r\n"));
        EXPECT_EQ(svc.messages.back().icon, MsgIcon::Exclamation);
        EXPECT_EQ(svc.messages.back().buttons, MsgButtons::Ok);

        SetUp();
        AddRow("C", "9s");
        Check();
        EXPECT_EQ(svc.lastText(),
                  QStringLiteral("Element error(s):\r\n\r\n- Invalid line notation at element C.    \r\n"));

        // Rows without a symbol list no empty names.
        SetUp();
        AddRow("", "x");
        AddRow("C", "9s");
        AddRow("", "y");
        Check();
        EXPECT_EQ(svc.lastText(),
                  QStringLiteral("Element error(s):\r\n\r\n- Invalid line notation at element C.    \r\n"));
        SetUp();
        AddRow("", "x");
        Check();
        EXPECT_TRUE(svc.lastText().contains(QStringLiteral("- Invalid line notation.    \r\n")));
    }
}

TEST_F(ElemCheckTest, DuplicatesReportedOncePerRow)
{
    // Three equal rows form three pairs, but each row after the first is reported once, so only
    // rows 2 and 3 are named.
    AddRow("Fe", "2p3", "ox");
    AddRow("Fe", "2p3", "ox");
    AddRow("Fe", "2p3", "ox");
    Check();
    const QString dup =
        QStringLiteral("- Photoelectron line Fe2p3 duplicated with identical chemical    \r\n  state at line ");
    EXPECT_EQ(svc.lastText(), QStringLiteral("Element error(s):\r\n\r\n") + dup + "2.\r\n" + dup + "3.\r\n");
}

TEST_F(ElemCheckTest, RangesCountEveryFailure)
{
    AddRow("Au", "4f7");
    DS().Asym(1) = -2; // never looked up
    DS().BE(1) = 1500; // above the photon energy
    DS().OxNum(1) = 9;
    Check();
    EXPECT_EQ(svc.lastText(),
              QStringLiteral("Element error(s):\r\n\r\n- 3 element parameters out of the expected range.    \r\n"));
    SetUp();
    AddRow("Au", "4f7");
    DS().AtWeight(1) = 0;
    Check();
    EXPECT_EQ(svc.lastText(),
              QStringLiteral("Element error(s):\r\n\r\n- 1 element parameter out of the expected range.    \r\n"));
}

TEST_F(ElemCheckTest, ScofieldLimitDependsOnSource)
{
    AddRow("Au", "4f");
    // The same 80 passes with the first source and fails with the second. The binding energy of
    // 100 stays below both photon energies, so the cross section is all that can fail.
    DS().CrossSec(1) = 80;
    EXPECT_TRUE(Check(2));
    DS().Settings(Set::Source) = SrcMgK;
    DS().ExcEnergy = 1253.6f;
    EXPECT_FALSE(Check(2));
    EXPECT_FLOAT_EQ(MaxCrossSection(0, 0), 1.6e6f);
    EXPECT_FLOAT_EQ(MaxCrossSection(5, 1), 160.0f);
    EXPECT_FLOAT_EQ(MaxCrossSection(4, 1), 5.0f);
    EXPECT_FLOAT_EQ(MaxCrossSection(7, 1), 0.0f);
}

TEST_F(ElemCheckTest, MultilineGroupsAndMismatch)
{
    // Fe has two lines and two states, which calls for 2 x 2 = 4 rows, but 3p ox is absent.
    AddRow("Fe", "2p", "me");
    AddRow("Fe", "2p", "ox");
    AddRow("Fe", "3p", "me");
    AddRow("O", "1s", "");
    EXPECT_FALSE(Check());
    EXPECT_EQ(svc.lastText(),
              QStringLiteral(
                  "Element error(s):\r\n\r\n- Photoelectron lines - chemical states mismatch at element Fe.    \r\n"));
    EXPECT_TRUE(DS().MultiLineMode);
    EXPECT_TRUE(DS().MultiLine(3));
    EXPECT_FALSE(DS().MultiLine(4));
    EXPECT_EQ(DS().NumMultiLine, 2);

    // This lands in row 5, after O: rows are grouped by symbol and need not be adjacent.
    // NumMultiLine stays 2 although Fe now has four rows, so it does not count rows.
    AddRow("Fe", "3p", "ox"); // the fourth row completes lines x states
    EXPECT_TRUE(Check());
    EXPECT_EQ(DS().NumMultiLine, 2);
}

TEST_F(ElemCheckTest, ModesAndCancel)
{
    AddRow("Al", "2p2");
    EXPECT_FALSE(Check(0)); // shown: no errors were pending
    EXPECT_EQ(svc.messages.size(), 1u);
    EXPECT_FALSE(Check(0)); // pending errors keep mode 0 quiet
    EXPECT_EQ(svc.messages.size(), 1u);
    EXPECT_FALSE(Check(2));
    EXPECT_EQ(svc.messages.size(), 1u);
    EXPECT_TRUE(DS().ElemErrors);

    // One Cancel is queued and the first call uses it up, so the second call shows its notices
    // without being cancelled. Mode 1 still has notices here although errors are pending.
    svc.answers.push_back(MsgAnswer::Cancel);
    EXPECT_TRUE(ShowNoticesCancelled(CheckElements(1).notices));
    EXPECT_EQ(svc.messages.back().buttons, MsgButtons::OkCancel);
    EXPECT_FALSE(ShowNoticesCancelled(CheckElements(1).notices));
    EXPECT_FALSE(ShowNoticesCancelled(CheckElements(2).notices)); // nothing shown, nothing to cancel
}

TEST_F(ElemCheckTest, LongTextKeepsWholeLines)
{
    // 20 rows of 10 duplicates: each pair reports two lines of about 85 characters.
    for (int i = 0; i < 20; ++i)
        AddRow("Fe", "2p3", "ox");
    Check();
    const QString shown = svc.lastText();
    const QString heading = QStringLiteral("Element error(s):\r\n\r\n");
    const QString suffix = QStringLiteral("... and some more similar errors ...    ");
    ASSERT_TRUE(shown.startsWith(heading));
    ASSERT_TRUE(shown.endsWith(suffix));
    const QString body = shown.mid(heading.size(), shown.size() - heading.size() - suffix.size());
    // Rows 2 to 20 give 19 notices of 87 or 88 characters, far over the limit. The first ten, up
    // to row 11, take 872 characters; an eleventh would make 960.
    EXPECT_LT(body.size(), 951);
    EXPECT_TRUE(body.endsWith(QStringLiteral("\r\n"))); // whole lines only
    EXPECT_GT(body.size(), 951 - 90);                   // and no more removed than needed
}

// The result is 0 when the character is in the set and 1 when it is not; an empty string counts as
// not in it.
TEST(CharNotIn, SingleCharacters)
{
    EXPECT_EQ(CharNotIn(QStringLiteral("p"), QStringLiteral("sp")), 0);
    EXPECT_EQ(CharNotIn(QStringLiteral("d"), QStringLiteral("sp")), 1);
    EXPECT_EQ(CharNotIn(QString(), QStringLiteral("sp")), 1);
}
