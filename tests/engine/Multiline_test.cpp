/*
 * Checks the three ways of merging several lines of one element into a single column: the plain
 * average, the strongest line alone and Ebel's weighted logarithmic mean. Each test fills the
 * elements and corrected intensities of the shared data set, runs one or two of the routines and
 * compares the column count and the merged values. The average and Ebel tests read results back
 * from the data set's own table, so the inputs there are gone after a call.
 */
#include "engine/Multiline.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <cmath>

namespace {
class MultilineTest : public QuantTest {
  protected:
    // Fills experiment x from element 1 upwards in the order given. The experiment count is only
    // ever raised, so a later call for a lower x keeps the higher ones.
    void Corr(int x, std::initializer_list<float> v)
    {
        int e = 0;
        for (float f : v)
            DS().CorrInten(x, ++e) = f;
        if (x > DS().NumExper) DS().NumExper = static_cast<int16_t>(x);
    }
};
} // namespace

TEST_F(MultilineTest, AverageOfTheLinesOfOneElement)
{
    DataSet &d = DS();
    SetElements({{"Fe", "2p3", "", 707, 1, 1, 55.85f, 3, 3},
                 {"O", "1s", "", 531, 1, 1, 16, 0, 0},
                 {"Fe", "3p", "", 53, 1, 1, 55.9f, 2, 1}});
    Corr(1, {1000, 300, 500});
    // The -1 marks a line without a value. It is left out of the mean, so iron stays 1000 here
    // instead of (1000 - 1) / 2, while experiment 1 gives (1000 + 500) / 2 = 750.
    Corr(2, {1000, 300, -1});
    int16_t n = 0;
    MultilineAverage(n, d.CorrInten);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(d.CalcSym(1).str(), QStringLiteral("Fe"));
    EXPECT_EQ(d.CalcSym(2).str(), QStringLiteral("O "));
    EXPECT_EQ(d.CalcValence(1), 3); // the first line's attributes
    EXPECT_FLOAT_EQ(d.CalcAtWeight(1), 55.85f);
    EXPECT_FLOAT_EQ(d.CorrInten(1, 1), 750);
    EXPECT_FLOAT_EQ(d.CorrInten(2, 1), 1000);
    EXPECT_FLOAT_EQ(d.CorrInten(1, 2), 300);
    EXPECT_EQ(d.NumMultiLine, 1);
    EXPECT_EQ(d.CalcRow(2), 2);

    // Two chemical states are two columns.
    d.ChemState(3) = "ox";
    // The first call wrote its averages over this row, so the line values must be entered again.
    Corr(1, {1000, 300, 500});
    MultilineAverage(n, d.CorrInten);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(d.NumMultiLine, 0);
}

TEST_F(MultilineTest, SingleLineElementsGiveTheSameColumnsWhateverTheApproach)
{
    DataSet &d = DS();
    SetElements({{"Si", "2p", "", 99, 1, 1, 28, 4, 2}, {"O", "1s", "", 531, 2, 1, 16, 0, 0}});
    Corr(1, {40, 60});
    d.SigmaEff(1) = 1, d.SigmaEff(2) = 2;
    ExpElemMatrix a, m;
    int16_t na = 0, nm = 0;
    MultilineAverage(na, a);
    MultilineMain(nm, m);
    EXPECT_EQ(na, 2);
    EXPECT_EQ(nm, 2);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(a(1, k), d.CorrInten(1, k));
        EXPECT_EQ(m(1, k), d.CorrInten(1, k));
    }
}

TEST_F(MultilineTest, MainKeepsTheStrongestLine)
{
    DataSet &d = DS();
    SetElements({{"Fe", "2p3", "", 707, 1, 1, 55.85f, 3, 3}, {"Fe", "3p", "", 53, 1, 1, 55.85f, 2, 1}});
    Corr(1, {100, 200});
    // The larger SigmaEff decides, not the larger intensity: 6 against 5 keeps 100 although the
    // other line has 200. A tie goes to the later line.
    struct Case {
        float s1, s2, kept;
    } cases[] = {{5, 5, 200}, {6, 5, 100}, {-1, 1, 200}, {1, -1, 100}};
    for (const Case &c : cases) {
        d.SigmaEff(1) = c.s1, d.SigmaEff(2) = c.s2;
        // A separate result matrix leaves the inputs 100 and 200 intact for the next case.
        ExpElemMatrix m;
        int16_t n = 0;
        MultilineMain(n, m);
        EXPECT_EQ(n, 1);
        EXPECT_EQ(m(1, 1), c.kept);
    }
}

TEST_F(MultilineTest, EbelGivesTheWeightedLogarithmicMean)
{
    DataSet &d = DS();
    SetElements({{"Fe", "2p3", "", 707, 1, 1, 55.85f, 3, 3},
                 {"Fe", "3p", "", 53, 1, 1, 55.85f, 2, 1},
                 {"O", "1s", "", 531, 1, 1, 16, 0, 0}});
    // The measured intensities serve as the weights, the corrected ones as the values to be
    // averaged; experiment 2 comes to about 870.6.
    SetIntensities(1, {400, 400, 50});
    SetIntensities(2, {900, 100, 50});
    Corr(1, {1000, 250, 70});
    Corr(2, {1000, 250, 70});
    int16_t n = 0;
    Shown(MultilineEbel(n).notices);
    ASSERT_EQ(n, 2);
    // equal measured intensities: the geometric mean 500
    EXPECT_NEAR_REL(d.CorrInten(1, 1), 500, 1e-4);
    // weights 900 and 100: exp((900 ln 1000 + 100 ln 250) / 1000)
    EXPECT_NEAR_REL(d.CorrInten(2, 1), std::exp((900 * std::log(1000.0) + 100 * std::log(250.0)) / 1000), 1e-4);
    // Oxygen has a single line, so its value passes through unchanged.
    EXPECT_FLOAT_EQ(d.CorrInten(1, 2), 70);
    EXPECT_TRUE(svc.messages.empty());
}

TEST_F(MultilineTest, EbelWarnsOnceAboutUnrealisticValues)
{
    DataSet &d = DS();
    SetElements({{"Fe", "2p3", "", 707, 1, 1, 55.85f, 3, 3}, {"Fe", "3p", "", 53, 1, 1, 55.85f, 2, 1}});
    // A start value near 0: the first downward step crosses 0 in every experiment.
    for (int x = 1; x <= 3; ++x) {
        SetIntensities(x, {1, 1e6f});
        Corr(x, {1e-3f, 1e-9f});
    }
    int16_t n = 0;
    Shown(MultilineEbel(n).notices);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text,
              QStringLiteral("The intensity values of some related multiline elements are unrealistic.    "));
    // Even with the warning, the stored results must be finite numbers.
    for (int x = 1; x <= 3; ++x)
        EXPECT_TRUE(std::isfinite(d.CorrInten(x, 1)));
}
