#include "data/Slots.h"
#include "engine/Excitation.h"
#include "engine/HomogenMod.h"
#include "engine/Multiline.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <cmath>

namespace {
const QString ResultsHead = QStringLiteral("Results error(s):\r\n\r\n");

class HomogenTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedServices svc;
    LocaleScope locale{QStringLiteral(".")};
    void SetUp() override
    {
        InitData();
        NoCorrections();
        SavedOmitState() = HomogenState{};
        svc.clear();
    }
    // Al, Si, O and adventitious carbon; no correction, so corrected intensities equal the intensities.
    void AlSiOC()
    {
        SetElements({{"Al", "2p", "", 73, 1, 1, 26.98f, 3, 3},
                     {"Si", "2p", "", 99, 1, 1, 28.09f, 4, 2},
                     {"O", "1s", "", 531, 1, 1, 16.00f, 0, 0},
                     {"C", "1s", "", 284.6f, 1, 1, 12.011f, 0, 0}});
        SetIntensities(1, {20, 10, 60, 10});
        SetIntensities(2, {30, 0, -1, 10}); // no oxygen here
    }
    const RecordedMessage *Find(const QString &start) const
    {
        for (const RecordedMessage &m : svc.messages)
            if (m.text.startsWith(start)) return &m;
        return nullptr;
    }
    void ExpectRow(int x, std::initializer_list<double> values, double rel = 2e-6)
    {
        int k = 0;
        for (double v : values) {
            ++k;
            if (v == -1)
                EXPECT_EQ(DS().Result(x, k), -1) << "row " << x << " column " << k;
            else
                EXPECT_TRUE(NearRel(DS().Result(x, k), v, rel, 1e-6)) << "row " << x << " column " << k;
        }
    }
};
} // namespace

// Every result type on one data set, worked out by hand:
// experiment 1: Al 20, Si 10, O 60, C 10; experiment 2: Al 30, Si 0, no O, C 10.
// Oxides Al2O3 (2 Al per unit, 101.957 g/mol) and SiO2 (1 Si, 60.088 g/mol); carbon has no oxide.
TEST_F(HomogenTest, EveryResultTypeByHand)
{
    AlSiOC();
    const double third = 1.0 / 3;
    struct Case {
        int type;
        std::vector<double> row1, row2;
        bool oxygenLine;
    } cases[] = {
        {0, {20, 10, 60, 10}, {75, 0, -1, 25}, false},
        {1, {1, 0.5, 3, 0.5}, {1, 0, -1, third}, false},
        // Al 20 / 2 = 10 units, Si 10 units, C 10: a third each; experiment 2 stays on the element basis
        {2, {100 * third, 100 * third, -1, 100 * third}, {75, 0, -1, 25}, true},
        {3, {1, 1, -1, 1}, {1, 0, -1, third}, true},
        // 20 x 26.98, 10 x 28.09, 60 x 16, 10 x 12.011 of 1900.61 g
        {4, {28.390885, 14.779466, 50.510099, 6.3195500}, {87.078138, 0, -1, 12.921862}, false},
        {5, {1, 280.9 / 539.6, 960 / 539.6, 120.11 / 539.6}, {1, 0, -1, 120.11 / 809.4}, false},
        // 10 x 101.957, 10 x 60.088, 10 x 12.011 of 1740.56 g; experiment 2 by atomic weights
        {6, {58.577125, 34.522223, -1, 6.9006527}, {87.078138, 0, -1, 12.921862}, true},
        {7, {1, 600.88 / 1019.57, -1, 120.11 / 1019.57}, {1, 0, -1, 120.11 / 809.4}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        svc.clear();
        const CalcError err = ReportResults(CalcResults(static_cast<int16_t>(c.type)));
        EXPECT_FALSE(err);
        EXPECT_EQ(DS().NumElemCalc, 4);
        auto expect = [&](int x, const std::vector<double> &row) {
            for (size_t j = 0; j < row.size(); ++j) {
                const int col = static_cast<int>(j) + 1;
                if (row[j] == -1)
                    EXPECT_EQ(DS().Result(x, col), -1) << x << "," << col;
                else
                    EXPECT_TRUE(NearRel(DS().Result(x, col), row[j], 2e-6, 1e-6)) << x << "," << col;
            }
        };
        expect(1, c.row1);
        expect(2, c.row2);
        if (c.oxygenLine) {
            ASSERT_EQ(svc.messages.size(), 1u);
            EXPECT_EQ(svc.messages[0].text, ResultsHead + QStringLiteral("- Oxygen not found in experiment 2.    "));
            EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation);
            EXPECT_TRUE(DS().OxideOK);
            EXPECT_TRUE(DS().IsOxygen(3));
            EXPECT_NEAR_REL(DS().OBalance(1), 60.0 / 50.0, 1e-6); // 3 x 10 + 2 x 10 oxygens required
            EXPECT_EQ(DS().OBalance(2), -1);
        } else {
            EXPECT_TRUE(svc.messages.empty());
        }
    }
}

TEST_F(HomogenTest, EmptyZeroAndOmittedRows)
{
    AlSiOC();
    SetIntensities(3, {-1, -1, -1, -1});
    SetIntensities(4, {0, 0, 0, 0});
    SetIntensities(5, {0, 10, 20, 10});
    ReportResults(CalcResults(0));
    ExpectRow(3, {-1, -1, -1, -1});
    ExpectRow(4, {-1, -1, -1, -1}); // all zero: nothing measured, an empty row rather than 0 % everywhere
    ExpectRow(5, {0, 25, 50, 25});

    // Ratio: an empty or zero base gives an empty row; an omitted column keeps its ratio.
    DS().OmitElem(2) = true;
    ReportResults(CalcResults(1));
    ExpectRow(2, {1, 0, -1, 1.0 / 3});
    ExpectRow(4, {-1, -1, -1, -1});
    ExpectRow(5, {-1, -1, -1, -1});
    ExpectRow(1, {1, 0.5, 3, 0.5});
    ReportResults(CalcResults(0));
    ExpectRow(1, {20 / 0.9, -1, 60 / 0.9, 10 / 0.9}); // percent of the columns not omitted
}

TEST_F(HomogenTest, CarbonIsLeftOutWhenContaminationIsCorrected)
{
    AlSiOC();
    DS().Settings(Set::Contam) = ContamEvans;
    ReportResults(CalcResults(0));
    EXPECT_EQ(DS().CarbonIdx, 4);
    EXPECT_TRUE(DS().OmitElem(4));
    EXPECT_EQ(DS().Result(1, 4), -1);
    EXPECT_NEAR_REL(DS().Result(1, 1) + DS().Result(1, 2) + DS().Result(1, 3), 100, 1e-6);
    // Evans attenuates the lines of low kinetic energy most: O 1s gains against Al 2p.
    EXPECT_GT(DS().Result(1, 3) / DS().Result(1, 1), 3.0f);
    // The user's own choice is kept.
    DS().OmitManual = true;
    DS().OmitElem(4) = false;
    ReportResults(CalcResults(0));
    EXPECT_NE(DS().Result(1, 4), -1);
}

TEST_F(HomogenTest, ResultTypeChangeReusesTheFactors)
{
    SetElements({{"Al", "2p", "", 73, 1, 1, 26.98f, 3, 3}, {"O", "1s", "", 531, 1, 1, 16.00f, 0, 0}});
    SetIntensities(1, {40, 60});
    DS().Settings(Set::Contam) = ContamEvans; // Evans without a carbon line: reported by the recomputation only
    ReportResults(CalcResults(0));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text,
              ResultsHead + QStringLiteral("- Adventitious carbon not found. No contamination correction.    \r\n"));
    EXPECT_FALSE(DS().NeedCalc);
    svc.clear();
    ReportResults(CalcResults(1));
    ReportResults(CalcResults(4));
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_NEAR_REL(DS().Result(1, 1), 100 * 40 * 26.98 / (40 * 26.98 + 60 * 16.0), 1e-6);
}

TEST_F(HomogenTest, OxygenMissingListsTheExperiments)
{
    SetElements({{"Al", "2p", "", 73, 1, 1, 26.98f, 3, 3}, {"O", "1s", "", 531, 1, 1, 16.00f, 0, 0}});
    struct Case {
        int experiments;
        std::vector<int> without;
        QString text;
    } cases[] = {
        {10, {2, 3, 4, 7}, QStringLiteral("- Oxygen not found in experiments 2 \u2013 4 and 7.    ")},
        {10, {5}, QStringLiteral("- Oxygen not found in experiment 5.    ")},
        {12,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         QStringLiteral("- Oxygen not found in experiments 1 \u2013 12.    ")},
    };
    for (const Case &c : cases) {
        svc.clear();
        DS().NumExper = 0;
        for (int x = 1; x <= c.experiments; ++x) {
            const bool none = std::find(c.without.begin(), c.without.end(), x) != c.without.end();
            SetIntensities(x, {40, none ? -1.0f : 60.0f});
        }
        ReportResults(CalcResults(2));
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(svc.messages[0].text, ResultsHead + c.text);
    }
    // No oxygen anywhere: the element basis stays, and so does the oxygen column.
    EXPECT_FALSE(DS().OxideOK);
    EXPECT_FLOAT_EQ(DS().Result(1, 1), 100);
    DS().NumExper = 0;
    SetIntensities(1, {40, 0});
    SetIntensities(2, {40, 0});
    ReportResults(CalcResults(2));
    EXPECT_FALSE(DS().OxideOK);
    EXPECT_EQ(DS().Result(1, 2), 0);
    EXPECT_FALSE(DS().IsOxygen(2));
}

TEST_F(HomogenTest, OxideConversionMends)
{
    // Two oxygen states; the second only in experiment 1: both are consumed columns.
    SetElements({{"Al", "2p", "", 73, 1, 1, 26.98f, 3, 3},
                 {"O", "1s", "ox", 531, 1, 1, 16.00f, 0, 0},
                 {"O", "1s", "oh", 532.5f, 1, 1, 16.00f, 0, 0},
                 {"Si", "2p", "", 99, 1, 1, 28.09f, 0, 2}}); // valence unknown
    SetIntensities(1, {20, 30, 10, 10});
    SetIntensities(2, {20, 30, -1, 10});
    DS().BaseElem = 2;
    ReportResults(CalcResults(3));
    EXPECT_TRUE(DS().IsOxygen(2));
    EXPECT_TRUE(DS().IsOxygen(3));
    EXPECT_EQ(DS().BaseElem, 4); // moved past both oxygen columns
    // Si has no oxide formula: element basis and a line instead of a negative amount
    const RecordedMessage *m = Find(ResultsHead);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->text,
              ResultsHead + QStringLiteral("- Valence or oxygen number of Si unknown: no oxide formed.    \r\n"));
    ExpectRow(1, {1, -1, -1, 1}); // Al 20 / 2 = 10 Al2O3 per 10 Si
    EXPECT_NEAR_REL(DS().OBalance(1), 40.0 / 30.0, 1e-6);

    // Every column oxygen: the base stays where it was.
    SetElements({{"O", "1s", "ox", 531, 1, 1, 16.00f, 0, 0}, {"O", "1s", "oh", 532.5f, 1, 1, 16.00f, 0, 0}});
    DS().BaseElem = 2;
    ReportResults(CalcResults(3));
    EXPECT_EQ(DS().BaseElem, 2);

    // A base beyond the columns is brought back into them.
    SetElements({{"Al", "2p", "", 73, 1, 1, 26.98f, 3, 3}, {"Si", "2p", "", 99, 1, 1, 28.09f, 4, 2}});
    DS().BaseElem = 9;
    ReportResults(CalcResults(1));
    EXPECT_EQ(DS().BaseElem, 2);
    EXPECT_FLOAT_EQ(DS().Result(1, 2), 1);
}

TEST_F(HomogenTest, UnknownAtomicWeightGivesNoMass)
{
    SetElements({{"Al", "2p", "", 73, 1, 1, 26.98f, 3, 3},
                 {"Si", "2p", "", 99, 1, 1, 0, 4, 2},
                 {"O", "1s", "", 531, 1, 1, 16.00f, 0, 0}});
    SetIntensities(1, {20, 10, 50});
    SetIntensities(2, {20, 10, -1});
    ReportResults(CalcResults(4));
    const RecordedMessage *m = Find(ResultsHead);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->text, ResultsHead + QStringLiteral("- Atomic weight of Si unknown: no mass result.    \r\n"));
    ExpectRow(1, {100 * 20 * 26.98 / (20 * 26.98 + 50 * 16.0), -1, 100 * 50 * 16.0 / (20 * 26.98 + 50 * 16.0)});

    // After the oxygen line of an oxide type, the next line starts on a line of its own.
    svc.clear();
    ReportResults(CalcResults(6));
    m = Find(ResultsHead);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->text, ResultsHead + QStringLiteral("- Oxygen not found in experiment 2.    \r\n"
                                                    "- Atomic weight of Si unknown: no mass result.    \r\n"));
}

TEST_F(HomogenTest, MergingChemicalStatesAndTheOmitFlags)
{
    SetElements({{"Fe", "2p3", "me", 707, 1, 1, 55.85f, 3, 3},
                 {"Fe", "2p3", "ox", 710, 1, 1, 55.85f, 3, 3},
                 {"O", "1s", "", 531, 1, 1, 16.00f, 0, 0}});
    SetIntensities(1, {20, 30, 50});
    DataSet &d = DS();
    d.MergeStates = true;
    ReportResults(CalcResults(0));
    ASSERT_EQ(d.NumElemCalc, 2);
    EXPECT_EQ(d.CalcSym(1).str(), QStringLiteral("Fe"));
    EXPECT_EQ(d.CalcChemState(1).trimmed(), QStringLiteral("me")); // the first state's attributes
    EXPECT_EQ(d.CalcChemState(2).trimmed(), QString());
    EXPECT_EQ(d.CalcSym(2).str(), QStringLiteral("O "));
    ExpectRow(1, {50, 50});

    // Omitted only when every state is omitted; the per-state flags come back after merging is off.
    svc.clear();
    d.NumElemCalc = 3;
    d.OmitElem(1) = true, d.OmitElem(2) = false, d.OmitElem(3) = false;
    SavedOmitState().SavedOmit(0) = false;
    ReportResults(CalcResults(0));
    EXPECT_FALSE(d.OmitElem(1));
    ExpectRow(1, {30 / 0.8, 50 / 0.8});
    d.MergeStates = false;
    ReportResults(CalcResults(0));
    EXPECT_EQ(d.NumElemCalc, 3);
    EXPECT_TRUE(d.OmitElem(1));
    EXPECT_FALSE(d.OmitElem(2));
    EXPECT_FALSE(SavedOmitState().SavedOmit(0));

    // A new number of multiline groups clears every omit flag.
    d.LineName(2) = "3p";
    d.ChemState(2) = "me";
    d.Settings(Set::Multiline) = MlAverage;
    d.NeedCalc = true;
    ReportResults(CalcResults(0));
    EXPECT_EQ(d.NumElemCalc, 2);
    EXPECT_FALSE(d.OmitElem(1));
    EXPECT_FALSE(d.OmitElem(2));
}

TEST_F(HomogenTest, ChartFlagsFollowTheColumnCount)
{
    AlSiOC();
    DataSet &d = DS();
    d.ChartShow(2) = false;
    ReportResults(CalcResults(0)); // the first calculation only stores its count
    EXPECT_FALSE(d.ChartShow(2));
    EXPECT_EQ(d.PrevNumCompd, 4);
    ReportResults(CalcResults(0));
    EXPECT_FALSE(d.ChartShow(2));
    d.Settings(Set::Multiline) = MlAverage;
    d.LineName(2) = "2s";
    d.ElemSym(2) = "Al";
    d.NeedCalc = true;
    ReportResults(CalcResults(0));
    EXPECT_EQ(d.NumElemCalc, 3);
    EXPECT_TRUE(d.ChartShow(2));
}

TEST_F(HomogenTest, FaultEmptiesTheRowsItReached)
{
    const QString overflow = QStringLiteral("Overflow during calculation.\r\nCheck input data.    ");
    struct Case {
        float al, o;
        int type, number;
        QString text;
        std::vector<double> row2, row3;
    } cases[] = {
        {3e38f, 3e38f, 0, 6, overflow, {75, 0, -1, 25}, {20, 10, 60, 10}}, // the sum overflows
        {std::nanf(""), 60, 0, 5, QStringLiteral("Error 5\r\n"), {75, 0, -1, 25}, {20, 10, 60, 10}}, // damaged
        {1e-45f, 60, 1, 6, overflow, {1, 0, -1, 1.0 / 3}, {1, 0.5, 3, 0.5}}, // 1 / base overflows
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        svc.clear();
        AlSiOC();
        SetIntensities(1, {c.al, 10, c.o, 10});
        SetIntensities(3, {20, 10, 60, 10});
        const ResultsRun run = CalcResults(static_cast<int16_t>(c.type));
        EXPECT_TRUE(svc.messages.empty()) << "the caller reports";
        const CalcError err = ReportResults(run);
        EXPECT_EQ(err.number, c.number);
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_TRUE(svc.messages[0].text.startsWith(c.text)) << svc.messages[0].text.toStdString();
        EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
        ExpectRow(1, {-1, -1, -1, -1});  // nothing half done in the faulty experiment
        for (size_t k = 0; k < 4; ++k) { // the other experiments keep their results
            const int col = static_cast<int>(k) + 1;
            EXPECT_TRUE(NearRel(DS().Result(2, col), c.row2[k], 2e-6, 1e-6)) << col;
            EXPECT_TRUE(NearRel(DS().Result(3, col), c.row3[k], 2e-6, 1e-6)) << col;
        }
        EXPECT_FALSE(DS().NeedCalc);
    }

    // A fault of the corrections concerns every experiment.
    svc.clear();
    AlSiOC();
    DS().Settings(Set::Angular) = AngReilmanEbel; // Reilman-Ebel needs the mean atomic weight ...
    DS().AtWeight(4) = 3e38f;                     // ... which overflows
    const CalcError err = ReportResults(CalcResults(0));
    EXPECT_EQ(err.number, 6);
    ExpectRow(1, {-1, -1, -1, -1});
    ExpectRow(2, {-1, -1, -1, -1});
    EXPECT_TRUE(DS().NeedCalc);
    EXPECT_EQ(svc.messages.back().text, QStringLiteral("Overflow during calculation.\r\nCheck input data.    "));
}

// The caller shows what a calculation met in one order: the fault, then the results message.
TEST_F(HomogenTest, ReportShowsTheFaultBeforeTheResultsMessage)
{
    AlSiOC();
    SetIntensities(1, {std::nanf(""), 10, 60, 10}); // a damaged value in experiment 1
    const ResultsRun run = CalcResults(ResOxidePct);
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_EQ(run.fault.number, ErrInvalidCall);
    EXPECT_EQ(ReportResults(run).number, ErrInvalidCall);
    ASSERT_EQ(svc.messages.size(), 2u);
    EXPECT_TRUE(svc.messages[0].text.startsWith(QStringLiteral("Error 5\r\n"))) << svc.messages[0].text.toStdString();
    EXPECT_EQ(svc.messages[1].text, ResultsHead + QStringLiteral("- Oxygen not found in experiment 2.    "));
}

TEST_F(HomogenTest, LineAtZeroKineticEnergyIsNotExcited)
{
    AlSiOC();
    ForgetExcitationReport();
    DS().BE(2) = DS().ExcEnergy;                 // cannot be measured: told, and left out
    DS().Settings(Set::Transmission) = TransFAT; // 1/E transmission would divide by 0
    const CalcError err = ReportResults(CalcResults(0));
    EXPECT_FALSE(err);
    EXPECT_EQ(DS().SigmaEff(2), -1);
    EXPECT_EQ(DS().Result(1, 2), -1);
    EXPECT_EQ(DS().BE(2), DS().ExcEnergy);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_TRUE(svc.messages[0].text.contains(QStringLiteral("line cannot be excited")));
}

TEST_F(HomogenTest, InvalidExcitationStopsBeforeAnyResult)
{
    AlSiOC();
    DS().ExcEnergy = 0;
    DS().Result(1, 1) = 7;
    ReportResults(CalcResults(0));
    EXPECT_TRUE(DS().NeedCalc);
    EXPECT_EQ(DS().Result(1, 1), 7);
    // the element check finds every binding energy above the photon energy first
    ASSERT_EQ(svc.messages.size(), 2u);
    EXPECT_TRUE(svc.messages[0].text.startsWith(QStringLiteral("Element error(s):")));
    EXPECT_EQ(svc.messages[1].text,
              QStringLiteral("Parameter error(s):\r\n\r\n- The excitation energy is invalid.    "));
}

// A measured line that cannot be corrected shows empty and is named, once per recomputation of the factors.
// At a source-analyser angle of 0 (a new data set's default) Reilman gives s lines (beta 2) a factor of 0.
TEST_F(HomogenTest, MissingCorrectionFactorsAreNamed)
{
    struct Case {
        float angle, siBeta, alSigma;
        bool carbonMeasured;
        const char *text;
    } cases[] = {
        {0, 1, 1, true,
         "- The excitation - analyser angle is invalid.    \r\n"
         "- Angular correction factor missing for O 1s and C 1s: no result for these lines.    \r\n"},
        {0, 1, 1, false,
         "- The excitation - analyser angle is invalid.    \r\n"
         "- Angular correction factor missing for O 1s: no result for this line.    \r\n"},
        {54.7f, -2, -1, true,
         "- Cross section missing for Al 2p: no result for this line.    \r\n"
         "- Angular correction factor missing for Si 2p: no result for this line.    \r\n"},
        {54.7f, 1, 1, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        AlSiOC();
        DataSet &d = DS();
        d.Settings(Set::Angular) = AngReilman;
        d.Settings(Set::CrossSection) = CsScofield;
        d.SetSingles(Single::SourceAngle) = c.angle;
        d.Asym(2) = c.siBeta;
        d.Asym(3) = d.Asym(4) = 2;
        d.CrossSec(1) = c.alSigma;
        if (!c.carbonMeasured) SetIntensities(1, {20, 10, 60, -1}), SetIntensities(2, {30, 0, -1, -1});
        EXPECT_FALSE(ReportResults(CalcResults(0)));
        // (the element check counts the unset parameters without naming them)
        const RecordedMessage *m = Find(ResultsHead);
        if (*c.text) {
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->text, ResultsHead + QString::fromLatin1(c.text));
            EXPECT_EQ(m->icon, MsgIcon::Exclamation);
        } else {
            EXPECT_TRUE(svc.messages.empty()) << svc.lastText().toStdString();
        }
        EXPECT_EQ(d.Result(1, 3) == -1, c.angle == 0) << "oxygen";
        svc.clear();
        ReportResults(CalcResults(1)); // the factors are reused: said once
        EXPECT_TRUE(svc.messages.empty());
    }
}

// Every correction at once: the percentages still add up and the carbon is left out.
TEST_F(HomogenTest, EveryCorrectionTogether)
{
    DataSet &d = DS();
    SetElements({{"Fe", "2p3", "", 707, 10, 1.4f, 55.85f, 3, 3},
                 {"Fe", "3p", "", 53, 1, 1.2f, 55.85f, 3, 3},
                 {"O", "1s", "", 531, 2.9f, 2, 16.00f, 0, 0},
                 {"C", "1s", "", 284.6f, 1, 2, 12.011f, 4, 2}});
    const int16_t z[] = {26, 26, 8, 6};
    const float dens[] = {7.87f, 7.87f, 1.4f, 2.2f};
    for (int e = 1; e <= 4; ++e)
        d.ElemZ(e) = z[e - 1], d.ElemDens(e) = dens[e - 1];
    for (int x = 1; x <= 3; ++x) {
        SetIntensities(x, {1000.0f * x, 200, 900, 300});
        d.ExpClass(x) = 2, d.ExpDens(x) = 5.2f;
    }
    d.Settings(Set::CrossSection) = CsScofield, d.Settings(Set::IMFP) = 6, d.Settings(Set::Contam) = ContamTarvo,
    d.Settings(Set::Angular) = AngReilmanEbel, d.Settings(Set::Transmission) = TransFromFile,
    d.Settings(Set::Multiline) = MlEbel;
    d.Titles(2) = FixturePath(QStringLiteral("trans/pol.ktr"));
    d.SetSingles(Single::SourceAngle) = 60;
    const CalcError err = ReportResults(CalcResults(0));
    EXPECT_FALSE(err);
    // Fe 3p and C 1s lie above the last row of the function: extrapolated, with the warning box
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Information);
    EXPECT_TRUE(svc.messages[0].text.startsWith(QStringLiteral("Transmission function warning(s):")));
    EXPECT_FALSE(d.TransErrors);
    EXPECT_EQ(d.NumElemCalc, 3);
    for (int x = 1; x <= 3; ++x) {
        EXPECT_EQ(d.Result(x, 3), -1); // carbon omitted
        EXPECT_NEAR_REL(d.Result(x, 1) + d.Result(x, 2), 100, 1e-6);
        EXPECT_LT(d.ContCorr(x, 1), 1);
    }
    EXPECT_GT(d.Result(3, 1), d.Result(1, 1)); // more iron, more iron
}

TEST(FormatExpListTest, Examples)
{
    struct Case {
        const char *dec;
        std::vector<int16_t> list;
        QString text;
    } cases[] = {
        {".", {1, 2, 3, 5}, QStringLiteral(" 1 \u2013 3 and 5")},
        {".", {2, 7}, QStringLiteral(" 2 and 7")},
        {".", {4, 5}, QStringLiteral(" 4 and 5")},
        {".", {1, 3, 5}, QStringLiteral(" 1, 3 and 5")},
        {".", {1, 2, 3, 4, 8, 9, 10}, QStringLiteral(" 1 \u2013 4 and 8 \u2013 10")},
        {",", {1, 3, 5}, QStringLiteral(" 1; 3 and 5")},
    };
    for (const Case &c : cases) {
        LocaleScope scope(QString::fromLatin1(c.dec));
        Vec<int16_t, 40> list;
        for (size_t i = 0; i < c.list.size(); ++i)
            list(static_cast<int>(i) + 1) = c.list[i];
        EXPECT_EQ(FormatExpList(list, static_cast<int>(c.list.size()), true), c.text);
    }
}

TEST(HomogenHelpersTest, CationsAndResultTypes)
{
    EXPECT_FLOAT_EQ(CationsPerOxide(3, 3), 2);
    EXPECT_FLOAT_EQ(CationsPerOxide(4, 2), 1);
    EXPECT_FLOAT_EQ(CationsPerOxide(0, 3), 1);
    EXPECT_FLOAT_EQ(CationsPerOxide(3, 0), 1);
    for (int16_t t = 0; t <= 7; ++t) {
        DS().ResType = t;
        EXPECT_EQ(IsPercentType(), t % 2 == 0);
        EXPECT_EQ(IsRatioType(), t % 2 == 1);
        EXPECT_EQ(IsOxideType(), (t & 2) != 0);
    }
}

TEST(CheckDepthDataTest, TimeAndSputterRate)
{
    ScriptedServices svc;
    DataSet &d = DS();
    d.NumExper = 2;
    d.ExpLabel(1, 3).clear(), d.ExpLabel(2, 3).clear();
    d.SetSingles(Single::SputterRate) = 0;
    d.DepthColOn = true;
    EXPECT_FALSE(Shown(CheckDepthData()));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("Time data not set.\r\nSputter rate not set.    "));
    EXPECT_FALSE(d.DepthColOn);
    d.ExpLabel(2, 3) = "10";
    EXPECT_FALSE(Shown(CheckDepthData()));
    EXPECT_EQ(svc.messages[1].text, QStringLiteral("Sputter rate not set.    "));
    d.SetSingles(Single::SputterRate) = 0.5f;
    EXPECT_TRUE(Shown(CheckDepthData()));
    EXPECT_EQ(svc.messages.size(), 2u);
}
