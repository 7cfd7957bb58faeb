/*
 * Runs the trial-and-fit workflow for layer thicknesses without its window. Typed entries go
 * through RunTrial into the work state, ShowResults turns the history into text cells, and
 * RunAutofit and StoreThickness build on the last accepted values. The tests share the data set
 * behind DS(), the state behind ModelWorkState() and the recorder svc, so those that calculate
 * begin with ReadyPlane, and a count of messages starts from a cleared svc. History column 1 is
 * the newest trial. Its Q sum is computed when the results are shown, not when the trial runs.
 */
#include "data/SystemProc.h"
#include "engine/Autofit.h"
#include "engine/LayerCalc.h"
#include "engine/ModelSystem.h"
#include "support/ModelFixture.h"

namespace {

// Si bulk under SiO2 and a carbon overlayer; lines Si 2p, O 1s, C 1s.
std::vector<MaterialDef> SiliconStack()
{
    // The first braces give the composition in the order of the lines Si, O, C, so SiO2 is 1, 2,
    // 0; the -1 entries of carbon mean that the line is absent. The second braces hold the IMFP of
    // each line in that material. Entry 0 is the bulk and entry 1 the outermost layer.
    return {{"Si", 28.09f, 2.33f, {1, 0, 0}, {3.0f, 2.4f, 2.8f}},
            {"C", 12.0f, 2.0f, {-1, -1, 1}, {3.6f, 2.9f, 3.3f}},
            {"SiO2", 60.08f, 2.2f, {1, 2, 0}, {3.5f, 2.8f, 3.2f}}};
}

class LayerCalcTest : public ModelTest {
  protected:
    // StoppedFitKeepsWhereItStood installs its own minimiser. Resetting it after each test keeps
    // that replacement away from later fits, even when an assertion ends the test early.
    void TearDown() override { SetMinimiser(nullptr); }
    LayerCalcState calc; // what the Layer Calculation window would keep
    // A plane with two free layers, measured as a perfect measurement at (0.8, 1.5) in experiment 2.
    void ReadyPlane(int16_t islandMode = 0)
    {
        SetupElements({{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}}, 3);
        auto stack = SiliconStack();
        // With islands, the carbon layer gets type 2 and the simulated measurement below uses a
        // coverage of 0.6 instead of 0.
        if (islandMode) stack[1].type = 2;
        SetupModel(ModPlane, stack, islandMode);
        // Selecting experiment 2 lets a test tell the row of the selected experiment from row 1,
        // where angle-dependent sets keep their result.
        DS().SelExp = 2;
        PrepareDirect();
        SimulateMeasurement(Thicknesses({0.8, 1.5}), islandMode ? 0.6 : 0.0);
        int16_t flags = 0;
        QString msg;
        // The stack must pass the check before a trial runs, or later failures would only reflect
        // a refused model. A failed ASSERT leaves this helper, not the calling test.
        CheckModelSystem(msg, flags);
        ASSERT_EQ(flags, 0) << msg.toStdString();
        for (int x = 1; x <= 3; ++x) {
            // -1 marks a result that was never stored. LoadThickness reads it as 0, and the store
            // test looks for it to see that nothing was written.
            for (int j = 1; j <= 5; ++j)
                DS().ThickRes(x, j) = -1;
            DS().CoverRes(x) = -1;
        }
    }
    // Fills the thickness texts from index 1, since j is raised before each write, so the first
    // text belongs to layer 1. An empty text keeps the last accepted value of that entry.
    TrialEntries Entries(std::initializer_list<const char *> thick, const char *cover = "")
    {
        TrialEntries e;
        int j = 0;
        for (const char *t : thick)
            e.thick[static_cast<size_t>(++j)] = QString::fromLatin1(t);
        e.cover = QString::fromLatin1(cover);
        return e;
    }
};

} // namespace

TEST_F(LayerCalcTest, FormatLimitedAtItsLimits)
{
    // The limit is exclusive and applies to the size of the value before rounding: 99.9998 is
    // below 99.9999 and prints as 100.00, while 99.9999 itself gives the overflow text. NaN must
    // give it too, although a plain test for value >= limit is false for NaN.
    struct Case {
        double value, limit;
        const char *overflow, *pattern, *expected;
    } cases[] = {
        {99999.9994, 100000, "#", "###0.000", "99999.999"},
        {100000, 100000, "#", "###0.000", "#"},
        {-100000, 100000, "#", "###0.000", "#"},
        {99.9998, 99.9999, " ", "##0.00", "100.00"},
        {99.9999, 99.9999, " ", "##0.00", " "},
        {-99.9999, 99.9999, " ", "##0.00", " "},
        {-100, 99.9999, " ", "##0.00", " "},
        {9999.99, 10000, "#", "#0.0000", "9999.9900"},
        {10000, 10000, "#", "#0.0000", "#"},
        {std::nan(""), 10000, "#", "#0.0000", "#"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatLimited(c.value, c.limit, QString::fromLatin1(c.overflow), QString::fromLatin1(c.pattern)),
                  QString::fromLatin1(c.expected))
            << c.value;
}

TEST_F(LayerCalcTest, EmptyHistoryShowsZerosAndTheMeasuredSquares)
{
    ReadyPlane();
    ClearCalcHistory();
    CalcCells cells;
    Shown(ShowResults(cells));
    const DataSet &d = DS();
    double q = 0;
    for (int k = 1; k <= 3; ++k) {
        const float m = d.Result(2, k) / d.Result(2, 1);
        // With calculated ratios of 0, each squared difference is just the measured ratio squared,
        // and the basis line adds 1. Widening to double before multiplying keeps the sum within
        // the tight tolerance below.
        q += double(m) * m;
        EXPECT_EQ(cells.measured[k], FormatLimited(m, 1e5, "#", "###0.000"));
        EXPECT_EQ(cells.diff[k], QStringLiteral(" ")) << "the deviation of an empty trial is -100 %";
        for (int t = 1; t <= 3; ++t)
            EXPECT_EQ(cells.ratio[t][k], QStringLiteral("0.000"));
    }
    EXPECT_NEAR_REL(ModelWorkState().HistQ(1), q, 1e-12);
    // Only column 1 gets the squares of the measured ratios; an older column without a trial stays
    // at 0.
    EXPECT_EQ(cells.q[2], QStringLiteral("0.0000"));
    EXPECT_EQ(cells.thick[3][2], QStringLiteral("0.00"));
    EXPECT_TRUE(cells.cover[1].isEmpty()) << "no coverage row without islands";
}

TEST_F(LayerCalcTest, TrialAtTheTruthGivesAZeroQSum)
{
    ReadyPlane();
    ASSERT_EQ(Shown(RunTrial(calc, Entries({"0.8", "1.5"}))), TrialOutcome::Computed);
    CalcCells cells;
    Shown(ShowResults(cells));
    // Typed 0.8 passes through single precision, so the sum is tiny rather than exactly 0.
    EXPECT_LT(ModelWorkState().HistQ(1), 1e-10);
    EXPECT_EQ(cells.q[1], QStringLiteral("0.0000"));
    EXPECT_EQ(cells.thick[1][1], QStringLiteral("0.80"));
    EXPECT_EQ(cells.thick[1][2], QStringLiteral("1.50"));
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(cells.ratio[1][k], cells.measured[k]);
        // The leftover rounding error can have either sign, and a tiny negative deviation prints
        // as -0.00.
        EXPECT_TRUE(cells.diff[k] == QStringLiteral("0.00") || cells.diff[k] == QStringLiteral("-0.00"))
            << cells.diff[k].toStdString();
    }
    // A second trial with empty entries recomputes the same values and shifts the history.
    ASSERT_EQ(Shown(RunTrial(calc, Entries({"", ""}))), TrialOutcome::Computed);
    Shown(ShowResults(cells));
    EXPECT_EQ(cells.thick[2][1], QStringLiteral("0.80"));
    EXPECT_EQ(cells.thick[1][2], QStringLiteral("1.50"));
}

TEST_F(LayerCalcTest, MissingMeasurementStillCountsInTheQSum)
{
    ReadyPlane();
    ASSERT_EQ(Shown(RunTrial(calc, Entries({"0.8", "1.5"}))), TrialOutcome::Computed);
    DS().Result(2, 3) = 0; // carbon not measured
    CalcCells cells;
    Shown(ShowResults(cells));
    EXPECT_EQ(cells.measured[3], QStringLiteral("0.000"));
    // A percentage of a measured 0 has no meaning, so the cell stays blank while the ratio and the
    // Q sum go on.
    EXPECT_EQ(cells.diff[3], QStringLiteral(" "));
    const double r = ModelWorkState().HistRatio(1, 3);
    // Carbon contributes (0 - r)^2, while Si and O agree with the measurement and add almost
    // nothing, which the tolerance covers.
    EXPECT_NEAR_REL(ModelWorkState().HistQ(1), r * r, 1e-5);
}

// A basis chosen after two or three trials shows them as if they had been computed on it from the start: ratios,
// Q sums, the oldest column too, and an empty third column still empty.
TEST_F(LayerCalcTest, BasisChosenAfterTrialsPutsTheirRatiosOnIt)
{
    ReadyPlane();
    for (const size_t count : {2u, 3u}) {
        SCOPED_TRACE(count);
        // SelectBasis leaves the basis at 2, so the second pass has to return to 1; otherwise
        // choosing 2 would be refused as the basis already in use.
        DS().BaseElem = 1;
        ClearCalcHistory();
        // Each trial shown as the window shows it, which computes its Q sum; the last is the truth.
        const auto trials = [this, count] {
            const TrialEntries all[] = {Entries({"0.6", "1.2"}), Entries({"0.7", "1.3"}), Entries({"0.8", "1.5"})};
            // Runs the last count entries: 2 starts at index 1 with 0.7 and 1.3, 3 starts at index
            // 0. Either way the newest trial is the truth.
            for (size_t i = 3 - count; i < 3; ++i) {
                ASSERT_EQ(Shown(RunTrial(calc, all[i])), TrialOutcome::Computed);
                CalcCells cells;
                Shown(ShowResults(cells));
            }
        };
        trials();
        ASSERT_TRUE(SelectBasis(2));
        EXPECT_EQ(DS().BaseElem, 2);
        CalcCells chosen;
        Shown(ShowResults(chosen));
        // This has to be a copy, because the trials repeated below overwrite the shared state that
        // fresh refers to.
        const ModelState after = ModelWorkState();

        // The basis stays at 2 here, so the repeated trials are computed on it from the start and
        // serve as the reference.
        ClearCalcHistory();
        trials();
        const ModelState &fresh = ModelWorkState();
        for (int t = 1; t <= 3; ++t) {
            // The tolerance scales with the reference ratio. In an empty third column it becomes
            // 0, so the switched ratio must be exactly 0 as well.
            for (int k = 1; k <= 3; ++k)
                EXPECT_NEAR(after.HistRatio(t, k), fresh.HistRatio(t, k), 1e-12 * fresh.HistRatio(t, k))
                    << t << " " << k;
            EXPECT_NEAR(after.HistQ(t), fresh.HistQ(t), 1e-9) << t;
        }
        EXPECT_GT(after.HistQ(2), 0.01) << "the trial before was off";
        if (count == 2) {
            EXPECT_EQ(after.HistQ(3), 0.0) << "no third trial";
        } else {
            EXPECT_GT(after.HistQ(3), after.HistQ(2)) << "the oldest trial was further off";
        }
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(chosen.ratio[1][k], chosen.measured[k]) << "the newest trial is the measurement's truth";
            EXPECT_TRUE(chosen.diff[k] == QStringLiteral("0.00") || chosen.diff[k] == QStringLiteral("-0.00"))
                << chosen.diff[k].toStdString();
        }
        EXPECT_EQ(chosen.q[1], QStringLiteral("0.0000"));
    }

    // The basis it is already, a line without a measured value and lines that are none are refused.
    DS().Result(2, 3) = 0;
    // Measured ratios divide by the value of the basis line, so a line whose value is 0 cannot
    // serve as the basis.
    for (const int16_t line : {2, 3, 0, 4})
        EXPECT_FALSE(SelectBasis(line)) << line;
    EXPECT_EQ(DS().BaseElem, 2);
}

TEST_F(LayerCalcTest, RefusedTrialsKeepTheLastAcceptedValues)
{
    ReadyPlane(1);
    ASSERT_EQ(Shown(RunTrial(calc, Entries({"0.5", "1"}, "0.5"))), TrialOutcome::Computed);
    svc.clear();
    // Text that is no number gives only a beep, while a number that breaks a rule is explained.
    // With several bad entries the reasons are joined, but the entry to correct is the first one:
    // thickness -1 with coverage -0.5 gives both sentences and entry 1.
    struct Case {
        TrialEntries entries;
        TrialOutcome outcome;
        const char *message; // empty: a beep and no message
        int entry;           // the entry to correct: a layer, or 3 the coverage
    } cases[] = {
        {Entries({"abc", "1"}, "0.5"), TrialOutcome::BadEntry, "", 1},
        {Entries({"0.2", "1..5"}, "0.5"), TrialOutcome::BadEntry, "", 2},
        // Numbers no stored value holds, which would be taken as another (0): refused, and told why.
        {Entries({"1e40", "1"}, "0.5"), TrialOutcome::BadEntry,
         "Number out of range:  1e40    \r\nA value is 0 or lies between 1.2E-38 and 3.4E+38 in size.    ", 1},
        {Entries({"1e-50", "1"}, "1e-60"), TrialOutcome::BadEntry,
         "Numbers out of range:  1e-50, 1e-60    \r\nA value is 0 or lies between 1.2E-38 and 3.4E+38 in size.    ", 1},
        {Entries({"-0.1", "1"}, "0.5"), TrialOutcome::Refused, "Layer thickness must be non-negative.    ", 1},
        {Entries({"0.2", "-1"}, ""), TrialOutcome::Refused, "Layer thickness must be non-negative.    ", 2},
        {Entries({"0.2", "1"}, "1.5"), TrialOutcome::Refused, "Coverage must be between 0 and 1.    ", 3},
        {Entries({"-1", "1"}, "-0.5"), TrialOutcome::Refused,
         "Layer thickness must be non-negative.\r\nCoverage must be between 0 and 1.    ", 1},
    };
    for (const Case &c : cases) {
        svc.clear();
        EXPECT_EQ(Shown(RunTrial(calc, c.entries)), c.outcome);
        // RefusedEntry receives the entries and not the outcome, so it has to agree with the
        // judgement RunTrial made on them.
        EXPECT_EQ(RefusedEntry(c.entries), c.entry) << c.message;
        if (*c.message) {
            ASSERT_EQ(svc.messages.size(), 1u);
            EXPECT_EQ(svc.messages[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation);
        } else {
            EXPECT_TRUE(svc.messages.empty());
            EXPECT_EQ(svc.beeps, 1);
        }
        // A refusal covers the whole set of entries: even the valid 0.2 typed beside 1..5 must not
        // replace the accepted 0.5.
        EXPECT_EQ(ModelWorkState().LayerThick(1), 0.5);
        EXPECT_EQ(ModelWorkState().LayerThick(2), 1.0);
        EXPECT_EQ(ModelWorkState().Coverage, 0.5);
        // The accepted trial sits in column 1; a further one would have pushed its 0.5 into column
        // 2.
        EXPECT_EQ(ModelWorkState().HistThick(2, 1), 0.0) << "no trial added";
    }
}

TEST_F(LayerCalcTest, FailedModelCalculationAddsNoTrial)
{
    ReadyPlane();
    ASSERT_EQ(Shown(RunTrial(calc, Entries({"0.8", "1.5"}))), TrialOutcome::Computed);
    DS().ExpLabel(2, 4) = QStringLiteral("95"); // a tilt the plane model refuses at calculation time
    // The label is only text, so the cosines have to be read again for the new tilt to reach the
    // calculation. The cosine of 95 degrees is about -0.087.
    ReadEmissionCosines(2);
    svc.clear();
    // The entries themselves are valid, so the outcome is NotRun rather than BadEntry or Refused,
    // and 0.3 must not take the place of the earlier 0.8.
    EXPECT_EQ(Shown(RunTrial(calc, Entries({"0.3", "0.4"}))), TrialOutcome::NotRun);
    ASSERT_FALSE(svc.messages.empty());
    EXPECT_TRUE(svc.messages[0].text.contains(QStringLiteral("model calculation")))
        << svc.messages[0].text.toStdString();
    EXPECT_EQ(ModelWorkState().LayerThick(1), double(0.8f)); // typed values are single precision
    EXPECT_EQ(ModelWorkState().HistThick(1, 1), double(0.8f));
    EXPECT_EQ(ModelWorkState().HistThick(2, 1), 0.0);
}

TEST_F(LayerCalcTest, OnlyComputedTrialsAreStored)
{
    ReadyPlane(1);
    DS().ThickRes(2, 1) = 0.7f;
    DS().CoverRes(2) = -1;
    LoadThickness(calc);
    EXPECT_EQ(ModelWorkState().LayerThick(1), double(0.7f));
    EXPECT_EQ(ModelWorkState().LayerThick(2), 0.0) << "the empty marker reads as 0";
    EXPECT_EQ(ModelWorkState().Coverage, 0.0);
    EXPECT_FALSE(StoreThickness(calc)) << "nothing computed since loading";
    // Had the loaded values been stored, the empty marker would have become 0, which reads like a
    // real result.
    EXPECT_EQ(DS().ThickRes(2, 2), -1.0f);
    EXPECT_FALSE(calc.ThickChanged);

    ASSERT_EQ(Shown(RunTrial(calc, Entries({"-1", "2"}, "0.3"))), TrialOutcome::Refused);
    EXPECT_FALSE(StoreThickness(calc)) << "a refused trial is no computation";
    ASSERT_EQ(Shown(RunTrial(calc, Entries({"0.9", "2"}, "0.3"))), TrialOutcome::Computed);
    EXPECT_TRUE(StoreThickness(calc));
    EXPECT_EQ(DS().ThickRes(2, 1), 0.9f);
    EXPECT_EQ(DS().ThickRes(2, 2), 2.0f);
    EXPECT_EQ(DS().CoverRes(2), 0.3f);
    EXPECT_EQ(DS().ThickRes(1, 1), -1.0f) << "other experiments untouched";
    EXPECT_TRUE(calc.ThickChanged);

    // An angle-dependent set keeps one result under row 1.
    DS().AngleDep = true;
    EXPECT_EQ(ThickRow(), 1);
    // Storing does not use up the computed trial: this second call succeeds without a new one and
    // now writes to row 1.
    EXPECT_TRUE(StoreThickness(calc));
    EXPECT_EQ(DS().ThickRes(1, 1), 0.9f);
}

TEST_F(LayerCalcTest, AutofitRefusals)
{
    ReadyPlane();
    // Both refused starts add up to 0, as 0 + 0 and as -0.5 + 0.5. The Q limit is exclusive: 50 is
    // refused, 49.99 passes, and so does a perfect 0.
    struct Case {
        double thick1, thick2, q;
        bool accepted;
        const char *message;
    } cases[] = {
        {0, 0, 1, false, "Estimate initial layer thickness values before Autofit.    "},
        {-0.5, 0.5, 1, false, "Estimate initial layer thickness values before Autofit.    "},
        {0.5, 1, 50, false, "Refine layer thickness values\r\nuntil  Q sum  is less than 50.    "},
        {0.5, 1, 49.99, true, ""},
        {0.5, 1, 0, true, ""},
    };
    for (const Case &c : cases) {
        svc.clear();
        ModelWorkState().LayerThick(1) = c.thick1;
        ModelWorkState().LayerThick(2) = c.thick2;
        ModelWorkState().HistQ(1) = c.q;
        EXPECT_EQ(Shown(AutofitAccepted()), c.accepted) << c.q;
        if (c.accepted) {
            EXPECT_TRUE(svc.messages.empty());
        } else {
            ASSERT_EQ(svc.messages.size(), 1u);
            EXPECT_EQ(svc.messages[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation);
        }
    }
}

TEST_F(LayerCalcTest, FitFromATrialRecoversTheThicknesses)
{
    ReadyPlane();
    ASSERT_EQ(Shown(RunTrial(calc, Entries({"0.6", "1.2"}))), TrialOutcome::Computed);
    CalcCells cells;
    // AutofitAccepted judges the Q sum of column 1, so the trial has to be shown before the
    // question is asked.
    Shown(ShowResults(cells));
    ASSERT_TRUE(Shown(AutofitAccepted()));
    ASSERT_TRUE(Shown(RunAutofit(calc)));
    EXPECT_EQ(ModelWorkState().CalcState, CalcIdle);
    EXPECT_NEAR_REL(ModelWorkState().LayerThick(1), 0.8, 1e-3);
    EXPECT_NEAR_REL(ModelWorkState().LayerThick(2), 1.5, 1e-3);
    EXPECT_EQ(ModelWorkState().HistThick(1, 1), ModelWorkState().LayerThick(1)) << "the fit is the newest trial";
    EXPECT_EQ(ModelWorkState().HistThick(2, 1), double(0.6f));
    Shown(ShowResults(cells));
    EXPECT_LT(ModelWorkState().HistQ(1), 1e-6);
    EXPECT_TRUE(calc.Computed);
}

TEST_F(LayerCalcTest, FitThatWritesNothingBackAddsNoTrial)
{
    ReadyPlane();
    ASSERT_EQ(Shown(RunTrial(calc, Entries({"0.6", "1.2"}))), TrialOutcome::Computed);
    // The trial above has set this mark. Clearing it lets the last line show that a refused fit
    // does not set it again.
    calc.Computed = false;
    DS().LayerLink(1) = -1; // both layers fixed: nothing to fit
    DS().LayerLink(2) = -1;
    svc.clear();
    EXPECT_FALSE(Shown(RunAutofit(calc)));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("No independent parameter.    "));
    EXPECT_EQ(ModelWorkState().CalcState, CalcIdle);
    EXPECT_EQ(ModelWorkState().HistThick(2, 1), 0.0) << "no trial added";
    EXPECT_FALSE(calc.Computed);
}

TEST_F(LayerCalcTest, StoppedFitKeepsWhereItStood)
{
    ReadyPlane();
    ASSERT_EQ(Shown(RunTrial(calc, Entries({"0.6", "1.2"}))), TrialOutcome::Computed);
    // The first minimiser call asks for the stop as a Cancel click would; the fit ends before the next one.
    static int calls = 0;
    // The lambda captures nothing and reaches the counter because it is static. A static keeps its
    // count if the test is repeated in one process, hence the reset.
    calls = 0;
    SetMinimiser([](cminpack_func_mn, void *, int, int, double *x, double *, double, double, double, int, double,
                    double *, int, double, int, int *, double *, int, int *, double *, double *, double *, double *,
                    double *) {
        ++calls;
        // x[0] is the thickness of layer 1. The value 0.7 differs from the start 0.6 and the truth
        // 0.8, so finding it later proves that it came from this call.
        x[0] = 0.7;
        ModelWorkState().CalcState = CalcStopRequested;
        return 5; // call limit reached: the driver would call again
    });
    // A stopped fit still counts: it returns true and its values become the newest trial, unlike a
    // fit with no free parameter.
    EXPECT_TRUE(Shown(RunAutofit(calc)));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ModelWorkState().CalcState, CalcIdle);
    EXPECT_NEAR_REL(ModelWorkState().LayerThick(1), 0.7, 1e-6);
    EXPECT_EQ(ModelWorkState().HistThick(1, 1), ModelWorkState().LayerThick(1));
}
