// The result chart built from the data set: which sets, points, labels, X values and titles the Chart window
// gets, without a window.
#include "output/ResultChart.h"

#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "engine/StructMod.h"
#include "platform/ChartData.h"
#include "support/QuantData.h"
#include "support/TestUtil.h"

#include <cmath>
#include <limits>

namespace {

// Three result columns Fe, O, Si over five experiments; results are set by hand (the chart never computes).
class ResultChartTest : public QuantTest {
  protected:
    ChartData c;
    void SetUp() override
    {
        QuantTest::SetUp();
        DataSet &d = DS();
        d.NumElemCalc = 3;
        d.NumExper = 5;
        const char *sym[] = {"Fe", "O", "Si"};
        // A result tells where it came from: column k of experiment x holds 10k + x, so a chart
        // value of 24 can be traced to column 2, experiment 4.
        for (int k = 1; k <= 3; ++k) {
            d.CalcSym(k) = sym[k - 1];
            d.CalcChemState(k) = "";
            d.ChartShow(k) = true;
            for (int x = 1; x <= 5; ++x)
                d.Result(x, k) = static_cast<float>(10 * k + x);
        }
        for (int x = 1; x <= 5; ++x)
            d.ExpLabel(x, 3) = QString::number(x * 2);
        d.ChartAxis = 1;
        // The titles the program gives the label columns at start-up.
        const char *titles[] = {"Sequence number", "Name", "Time", "Tilt", "Temperature", "Treatment"};
        for (int m = 1; m <= 6; ++m)
            d.LabelName(m) = titles[m - 1];
    }
    int SetWithLegend(const QString &legend) const
    {
        for (int s = 1; s <= c.NumSets(); ++s)
            if (c.SetLegendText(s) == legend) return s;
        return 0;
    }
};

TEST_F(ResultChartTest, HomogeneousSeriesOverSequenceNumbers)
{
    ASSERT_TRUE(BuildResultChart(c));
    EXPECT_EQ(c.Type(), ChartType::XY);
    EXPECT_EQ(c.NumSets(), 3);
    EXPECT_EQ(c.NumPoints(), 5);
    EXPECT_EQ(c.SetLegendText(1), "Fe");
    EXPECT_EQ(c.Value(2, 4), 24.0);
    EXPECT_EQ(c.Label(1), " 1");
    EXPECT_FALSE(c.AnyXValue());
    EXPECT_EQ(c.xTitle, "Sequence number");
    EXPECT_EQ(c.yTitle, "Atomic %");
    // Symbols by column number: 3, 5, 7.
    EXPECT_EQ(c.Symbol(1), 3);
    EXPECT_EQ(c.Symbol(3), 7);
}

TEST_F(ResultChartTest, OmittedRowsLeaveNoGapButKeepTheirNumbers)
{
    // Points are counted without the omitted rows while labels keep the experiment number: point 2
    // is experiment 3, labelled 3, with the value 10 + 3 = 13.
    DS().ExpOmit(2) = DS().ExpOmit(4) = true;
    ASSERT_TRUE(BuildResultChart(c));
    EXPECT_EQ(c.NumPoints(), 3);
    EXPECT_EQ(c.Label(1), " 1");
    EXPECT_EQ(c.Label(2), " 3");
    EXPECT_EQ(c.Label(3), " 5");
    EXPECT_EQ(c.Value(1, 2), 13.0);
}

TEST_F(ResultChartTest, HiddenAndOxygenColumnsKeepTheSymbolsOfTheOthers)
{
    DS().ChartShow(1) = false;
    // An oxygen column is left out like a hidden one. Silicon becomes set 1 but keeps the symbol
    // of its column, 2 x 3 + 1 = 7, so hiding a column does not change the look of the others.
    DS().IsOxygen(2) = true;
    ASSERT_TRUE(BuildResultChart(c));
    EXPECT_EQ(c.NumSets(), 1);
    EXPECT_EQ(c.SetLegendText(1), "Si");
    EXPECT_EQ(c.Symbol(1), 7);
}

TEST_F(ResultChartTest, EveryColumnHiddenLeavesTheChartEmptyAndTheTitlesAsTheyWere)
{
    // A title set beforehand shows that a build with nothing to draw does not touch the titles.
    c.xTitle = "kept";
    for (int k = 1; k <= 3; ++k)
        DS().ChartShow(k) = false;
    EXPECT_FALSE(BuildResultChart(c));
    EXPECT_EQ(c.Type(), ChartType::None);
    EXPECT_EQ(c.xTitle, "kept");
}

TEST_F(ResultChartTest, EmptyValuesAreGapsWhileZeroAndNegativeResultsStayJustAboveTheAxis)
{
    DataSet &d = DS();
    // The value -1 marks an empty result; a negative such as -2.88 is a real one and is lifted to
    // 0.0001 like zero. A plain test for values below zero would turn real results into gaps.
    const struct {
        float value;
        bool drawn;
    } cases[] = {{-1.0f, false},
                 {std::numeric_limits<float>::quiet_NaN(), false},
                 {std::numeric_limits<float>::infinity(), false},
                 {0.0f, true},
                 {-2.88f, true}};
    for (const auto &k : cases) {
        d.Result(3, 1) = k.value;
        ASSERT_TRUE(BuildResultChart(c));
        EXPECT_EQ(c.HasValue(1, 3), k.drawn) << k.value;
        if (k.drawn) {
            EXPECT_NEAR(c.Value(1, 3), 0.0001, 1e-9) << k.value;
        }
        EXPECT_TRUE(c.HasValue(1, 2) && c.HasValue(1, 4)); // the neighbours stay
    }
}

// Results without a value in any experiment row (every one empty) show no chart, for every kind of chart; one value
// anywhere, also in an omitted row, keeps the chart.
TEST_F(ResultChartTest, ResultsWithoutAnyValueShowNoChart)
{
    const struct {
        const char *name;
        int16_t model, experiments;
    } cases[] = {{"homogeneous series", ModHomogen, 5},
                 {"homogeneous, one experiment", ModHomogen, 1},
                 {"oxide series", ModOxide, 5},
                 {"layer series", ModPlane, 5},
                 {"layers, one experiment", ModPlane, 1}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        DataSet &d = DS();
        d.Settings(Set::Model) = k.model;
        d.NumExper = k.experiments;
        d.NumLayers = 2;
        // Both result tables are emptied, because the layer model reads its thicknesses from one
        // and the other models read the other.
        for (int x = 1; x <= 5; ++x)
            for (int i = 1; i <= 3; ++i)
                d.Result(x, i) = d.ThickRes(x, i) = -1.0f;
        // A type is set beforehand so that None afterwards has to come from the build.
        c.SetType(6);
        EXPECT_FALSE(BuildResultChart(c));
        EXPECT_EQ(c.Type(), ChartType::None);

        float &one = k.model == ModPlane ? d.ThickRes(1, 2) : d.Result(1, 1);
        one = 1.5f;
        // In a series the one value now sits in an omitted row and must still keep the chart; with
        // a single experiment the row stays shown. The flag is taken back at the end of the round.
        d.ExpOmit(1) = k.experiments > 1;
        EXPECT_TRUE(BuildResultChart(c));
        EXPECT_NE(c.Type(), ChartType::None);
        d.ExpOmit(1) = false;
    }
}

TEST_F(ResultChartTest, LayersStoredForTheFirstExperimentOnlyAreOnePointEach)
{
    // An angle-dependent set keeps its thicknesses in row 1; the other rows hold the empty marker.
    DataSet &d = DS();
    d.Settings(Set::Model) = ModPlane;
    d.NumLayers = 2;
    d.LayerName(1) = "C";
    d.LayerName(2) = "SiO2";
    for (int x = 1; x <= 5; ++x)
        for (int j = 1; j <= 2; ++j)
            d.ThickRes(x, j) = x == 1 ? 0.5f * j : -1.0f;
    ASSERT_TRUE(BuildResultChart(c));
    for (int s = 1; s <= 2; ++s) {
        // Row 1 gives 0.5 and 1.0. The empty rows stay in the chart as points without a value
        // rather than shortening it.
        EXPECT_EQ(c.Value(s, 1), 0.5 * s);
        for (int p = 2; p <= 5; ++p)
            EXPECT_FALSE(c.HasValue(s, p)) << s << " " << p;
    }
}

TEST_F(ResultChartTest, OneShownExperimentGivesTwoPointsButDrawsOnlyOne)
{
    // Five experiments are still counted, so a series is built and not bars; its second point
    // exists but has no value.
    for (int x = 2; x <= 5; ++x)
        DS().ExpOmit(x) = true;
    ASSERT_TRUE(BuildResultChart(c));
    EXPECT_EQ(c.NumPoints(), 2);
    EXPECT_TRUE(c.HasValue(1, 1));
    EXPECT_FALSE(c.HasValue(1, 2)); // no segment down to 0
}

TEST_F(ResultChartTest, EveryRowOmittedDrawsNoPoint)
{
    for (int x = 1; x <= 5; ++x)
        DS().ExpOmit(x) = true;
    // The build succeeds because the search for a value also looks at omitted rows; those rows
    // still give no drawn point.
    ASSERT_TRUE(BuildResultChart(c));
    for (int s = 1; s <= c.NumSets(); ++s)
        for (int p = 1; p <= c.NumPoints(); ++p)
            EXPECT_FALSE(c.HasValue(s, p));
}

TEST_F(ResultChartTest, NumericAxisPullsTheFirstLargestDistanceIn)
{
    DataSet &d = DS();
    d.NumExper = 3;
    d.ChartAxis = 4; // tilt
    // The labels -7 and 7 lie equally far from zero. The first of them is multiplied by 0.9999,
    // giving -6.9993, while the later 7 and the smaller 3 stay exact.
    d.ExpLabel(1, 4) = "3";
    d.ExpLabel(2, 4) = "-7";
    d.ExpLabel(3, 4) = "7";
    d.UnitLabel(2) = "deg";
    ASSERT_TRUE(BuildResultChart(c));
    c.SetThisPoint(1);
    EXPECT_EQ(c.XValue(), 3.0);
    c.SetThisPoint(2);
    EXPECT_NEAR(c.XValue(), -6.9993, 1e-5);
    c.SetThisPoint(3);
    EXPECT_EQ(c.XValue(), 7.0);
    EXPECT_EQ(c.xTitle, "Tilt (deg)");
}

TEST_F(ResultChartTest, TimeBecomesDepthWithTheSputterRate)
{
    DataSet &d = DS();
    d.NumExper = 2;
    d.ChartAxis = 3;
    d.DepthColOn = true;
    // Depth is time multiplied by the rate: 10 x 0.5 = 5 and 4 x 0.5 = 2. The largest also takes
    // the factor 0.9999, so 5 becomes 4.9995 and 2 stays.
    d.SetSingles(Single::SputterRate) = 0.5f;
    d.ExpLabel(1, 3) = "10";
    d.ExpLabel(2, 3) = "4";
    ASSERT_TRUE(BuildResultChart(c));
    c.SetThisPoint(2);
    EXPECT_EQ(c.XValue(), 2.0);
    c.SetThisPoint(1);
    EXPECT_NEAR(c.XValue(), 5 * 0.9999, 1e-5);
    EXPECT_EQ(c.xTitle, "Depth (nm)");
}

TEST_F(ResultChartTest, DecimalCommaLabelIsReadButNotRewritten)
{
    // The locale is fixed to a decimal point so that reading 1,5 as 1.5 cannot be owed to a locale
    // that uses the comma.
    LocaleScope point(".");
    DataSet &d = DS();
    d.NumExper = 2;
    d.ChartAxis = 8;
    d.ExpLabel(1, 8) = "1,5";
    d.ExpLabel(2, 8) = "abc";
    ASSERT_TRUE(BuildResultChart(c));
    c.SetThisPoint(1);
    EXPECT_NEAR(c.XValue(), 1.5 * 0.9999, 1e-5);
    c.SetThisPoint(2);
    EXPECT_EQ(c.XValue(), 0.0); // no number
    EXPECT_EQ(d.ExpLabel(1, 8).trimmed(), "1,5");
    EXPECT_EQ(c.xTitle, "NumLabel");
}

TEST_F(ResultChartTest, AxisCodeOutsideItsRangeCountsAsTheSequenceNumber)
{
    DS().ChartAxis = 12;
    ASSERT_TRUE(BuildResultChart(c));
    EXPECT_EQ(c.xTitle, "Sequence number");
    EXPECT_EQ(c.Label(2), " 2");
    EXPECT_EQ(DS().ChartAxis, 12); // read, not rewritten
}

TEST_F(ResultChartTest, OneResultColumnDrawsNothing)
{
    DS().NumElemCalc = 1;
    EXPECT_FALSE(BuildResultChart(c));
    EXPECT_EQ(c.Type(), ChartType::None);
}

TEST_F(ResultChartTest, OneExperimentGivesBarsWithALegendPerColumn)
{
    DataSet &d = DS();
    d.NumExper = 1;
    // Bars have one set whose points are the columns. An omitted column keeps its place with
    // height 0, so silicon remains point 3; dropping the point would shift the legends against the
    // columns.
    d.OmitElem(2) = true;
    d.ResType = 4;
    ASSERT_TRUE(BuildResultChart(c));
    EXPECT_EQ(c.Type(), ChartType::Bars);
    EXPECT_EQ(c.NumPoints(), 3);
    EXPECT_EQ(c.Value(1, 1), 11.0);
    EXPECT_EQ(c.Value(1, 2), 0.0); // omitted column
    EXPECT_EQ(c.PointLegend(3), "Si");
    EXPECT_EQ(c.xTitle, "");
    EXPECT_EQ(c.yTitle, "Mass %");
}

TEST_F(ResultChartTest, LayerSeriesIgnoreTheElementFlags)
{
    DataSet &d = DS();
    d.Settings(Set::Model) = ModPlane;
    d.NumLayers = 3;
    d.Settings(Set::LengthUnit) = UnitAngstrom;
    d.LayerName(1) = "C";
    d.LayerName(2) = "SiO2";
    d.LayerName(3) = "Si3N4";
    for (int x = 1; x <= 5; ++x)
        for (int j = 1; j <= 3; ++j)
            d.ThickRes(x, j) = static_cast<float>(j);
    d.IsOxygen(2) = true; // left from an earlier oxide result
    d.OmitElem(3) = true;
    ASSERT_TRUE(BuildResultChart(c));
    EXPECT_EQ(c.NumSets(), 3);
    EXPECT_EQ(c.SetLegendText(2), "SiO2");
    EXPECT_EQ(c.yTitle, "Thickness (A)");
    // The show flag still applies to layers, unlike the oxygen and omit flags set above. Layer 3
    // becomes set 2.
    d.ChartShow(2) = false;
    ASSERT_TRUE(BuildResultChart(c));
    EXPECT_EQ(c.NumSets(), 2);
    EXPECT_EQ(c.Symbol(2), 7); // layer 3 keeps its symbol
}

TEST_F(ResultChartTest, StructureModelsWithOneExperimentOrLayerDrawNothing)
{
    DataSet &d = DS();
    d.NumExper = 1;
    // An oxide layer has a single thickness per experiment, so one experiment would leave a single
    // bar; one experiment with one layer is refused in the same way below.
    d.Settings(Set::Model) = ModOxide;
    EXPECT_FALSE(BuildResultChart(c));
    d.Settings(Set::Model) = ModSphere;
    d.NumLayers = 1;
    EXPECT_FALSE(BuildResultChart(c));
    d.NumLayers = 2;
    d.LayerName(1) = "A";
    d.LayerName(2) = "B";
    d.ThickRes(1, 1) = 1.5f;
    // The empty marker becomes a bar of height 0 here, where a series would leave a gap.
    d.ThickRes(1, 2) = -1;
    ASSERT_TRUE(BuildResultChart(c));
    EXPECT_EQ(c.Type(), ChartType::Bars);
    EXPECT_EQ(c.Value(1, 1), 1.5);
    EXPECT_EQ(c.Value(1, 2), 0.0);
}

TEST_F(ResultChartTest, OxideLayerPlotsTheThicknessInResultColumnOne)
{
    DataSet &d = DS();
    d.Settings(Set::Model) = ModOxide;
    d.LayerName(1) = " Fe2O3 ";
    // Three result columns are still set, but an oxide layer uses column 1 alone, as its
    // thickness: experiment 5 gives 10 + 5 = 15. The blanks around the layer's name are trimmed.
    ASSERT_TRUE(BuildResultChart(c));
    EXPECT_EQ(c.NumSets(), 1);
    EXPECT_EQ(c.SetLegendText(1), "Fe2O3");
    EXPECT_EQ(c.Value(1, 5), 15.0);
}

TEST_F(ResultChartTest, ComparisonChartAndItsRatios)
{
    DataSet &d = DS();
    SetElements({{"Fe", "2p", "", 707, 1, -2, 55.8f, 3, 0}, {"O", "1s", "", 531, 1, -2, 16, 0, 0}});
    // The measured ratio comes from the selected row, element over base: 30 / 60 = 0.5. The second
    // set takes HistRatio as it stands, so 0.4.
    d.SelExp = 2;
    d.BaseElem = 2;
    d.Result(2, 1) = 30;
    d.Result(2, 2) = 60;
    ModelWorkState().HistRatio(1, 1) = 0.4;
    ModelWorkState().HistRatio(1, 2) = 1.0;
    BuildCompareChart(c);
    EXPECT_EQ(c.Type(), ChartType::Compare);
    EXPECT_EQ(c.SetLegendText(1), "Measured");
    EXPECT_EQ(c.Colour(2), 12);
    EXPECT_EQ(c.Label(1), "  Fe ");
    EXPECT_EQ(c.yTitle, "Relative intensity");
    ASSERT_TRUE(FillCompareChart(c));
    EXPECT_DOUBLE_EQ(c.Value(1, 1), 0.5);
    EXPECT_DOUBLE_EQ(c.Value(2, 1), 0.4);

    // A zero base stops at the first ratio; what was written before stays.
    d.Result(2, 2) = 0;
    // Puts a marker where the first ratio would go; if it is still 7 afterwards, the function
    // returned before writing there.
    c.SetThisSet(1);
    c.SetThisPoint(1);
    c.SetValue(7);
    EXPECT_FALSE(FillCompareChart(c));
    EXPECT_EQ(c.Value(1, 1), 7.0);
}

TEST(ChartFontSize, GrowsWithTheWindow)
{
    EXPECT_EQ(ChartFontSize(8000), 116);
    // A window size of 0 still gives a font size of 90 rather than 0.
    EXPECT_EQ(ChartFontSize(0), 90);
}

} // namespace
