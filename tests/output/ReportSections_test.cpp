/*
 * Runs the report's section printers (parameters, element table, model tables) against a recorder
 * and checks the texts, positions and page breaks they leave. Each test writes its input straight
 * into the shared DataSet reached through DS(), calls a Print function, then reads the recorded
 * operations back through the fixture's helpers. The job has to be open before a section is
 * printed, so the fixture prints the head first and ends the job afterwards. A test that prints
 * more than once clears the recorded operations in between, because the helpers search everything
 * recorded so far.
 */
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "output/Report.h"
#include "output/ReportSections.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "support/gui/ReportRecorder.h"
#include <gtest/gtest.h>

namespace {
class ReportSectionsTest : public ::testing::Test {
  protected:
    // Clearing after PrintHead makes index 0 of Texts() the section's own title, and leaves in
    // pageBreaks only breaks caused by the section.
    void SetUp() override
    {
        GuiApp();
        InitData();
        ASSERT_TRUE(PrintHead());
        rec.surface.ClearOps();
        rec.pageBreaks.clear();
    }
    // gtest calls this after a fatal failure too, and before the members are destroyed, so the
    // recorder still exists when the job ends.
    void TearDown() override { EndPrint(); }
    // The texts printed since the head, in order.
    std::vector<QString> Texts() const
    {
        std::vector<QString> out;
        // Empty texts are dropped, so an index into the result counts visible texts and not table
        // cells.
        for (const SurfaceOp &op : rec.Texts())
            if (!op.text.isEmpty()) out.push_back(op.text);
        return out;
    }
    // The text printed right after label (the value of a line), "" when the line ends after it.
    QString After(const QString &label) const
    {
        // Only the first match counts. args[1] is the vertical position: a next text at another
        // height belongs to another line, so the value is empty. The bound i + 1 keeps the
        // look-ahead inside the list, so a label that is the very last text gives "<missing>", as
        // an absent one does.
        const auto ops = rec.Texts();
        for (size_t i = 0; i + 1 < ops.size(); ++i)
            if (ops[i].text == label) return ops[i + 1].args[1] == ops[i].args[1] ? ops[i + 1].text : QString();
        return QStringLiteral("<missing>");
    }
    bool Has(const QString &t) const
    {
        const auto v = Texts();
        return std::find(v.begin(), v.end(), t) != v.end();
    }
    TempSettings settings;
    ScriptedServices svc;
    ReportRecorder rec;
};
} // namespace

TEST_F(ReportSectionsTest, ParametersOfAHomogeneousModel)
{
    DataSet &d = DS();
    d.Settings(Set::Source) = SrcAlK;
    d.ExcEnergy = 1486.6f;
    d.Settings(Set::IMFP) = ImfpExponential;
    d.SetSingles(Single::IMFPExponent) = 1;
    d.Settings(Set::Angular) = AngReilman;
    d.SetSingles(Single::SourceAngle) = 54.7f;
    d.Settings(Set::Transmission) = TransFromFile;
    // Only the part after the last backslash is expected in the report, with the blank inside the
    // name kept.
    d.Titles(2) = QStringLiteral("C:\\kvl\\trans\\lens 3.ktr");
    d.Settings(Set::Contam) = ContamExplicit;
    d.Settings(Set::ContamPerExp) = 0;
    // A negative factor stands for no value: the label is printed and nothing follows it on that
    // line.
    d.ContamF(1) = -1;
    // Kept to show at the end that PrintParams leaves the model setting as it found it.
    const int16_t before = d.Settings(Set::Model);
    PrintParams();
    const auto t = Texts();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0], QStringLiteral("Parameters"));
    EXPECT_EQ(After(QStringLiteral("Model:")), QStringLiteral("Homogeneous"));
    EXPECT_EQ(After(QStringLiteral("Multiline approach:")), QStringLiteral("None"));
    EXPECT_EQ(After(QStringLiteral("Excitation:")), QStringLiteral("Al K   (1486.6 eV)"));
    EXPECT_EQ(After(QStringLiteral("Cross sections:")), QStringLiteral("None"));
    EXPECT_EQ(After(QStringLiteral("exponent:")), QStringLiteral("1.0"));
    EXPECT_EQ(After(QStringLiteral("analyser-excitation:")), QStringLiteral("54.7 \u00B0"));
    EXPECT_EQ(After(QStringLiteral("filename:")), QStringLiteral("lens 3.ktr"));
    EXPECT_EQ(After(QStringLiteral("contam. factor:")), QString()); // empty factor: the line ends
    EXPECT_FALSE(Has(QStringLiteral("Multilayers:")));
    // The values stand in two columns at fixed positions.
    const auto ops = rec.Texts();
    // The recorder counts 100 twips per character. The longest label with its blanks has 29
    // characters, so the second column starts at 850 + 2900 = 3750.
    const double c2 = 850 + QStringLiteral("Contamination correction:    ").size() * 100;
    for (const SurfaceOp &op : ops) {
        if (op.text == QStringLiteral("method:")) {
            EXPECT_NEAR(op.args[0], c2, 1);
        }
    }
    EXPECT_EQ(d.Settings(Set::Model), before);
}

TEST_F(ReportSectionsTest, ParametersOfMaterialMethodsAndModels)
{
    DataSet &d = DS();
    d.Settings(Set::IMFP) = ImfpSeahDench; // one set for all experiments
    // With one set for all experiments the report takes the values of experiment 1, which is why
    // only index 1 is filled below.
    d.Settings(Set::IMFPPerExp) = 0;
    // 1 prints "Auto" in place of a number; with 0, as in the next test, the stored atomic weight
    // is printed.
    d.Settings(Set::MeanAtWCalc) = 1;
    d.ExpClass(1) = 2;
    d.ExpDens(1) = 2.33f;
    PrintParams();
    EXPECT_EQ(After(QStringLiteral("material class:")), QStringLiteral("Inorganic"));
    EXPECT_EQ(After(QStringLiteral("density:")), QStringLiteral("2.33 g/cm\u00B3"));
    EXPECT_EQ(After(QStringLiteral("mean atomic w.:")), QStringLiteral("Auto"));

    // Without this, After would still find the labels of the first printout.
    rec.surface.ClearOps();
    d.Settings(Set::Model) = ModSphere; // three repeats, Tanuma-Powell-Penn for the model
    // Two methods share this setting: the high byte holds the one for the model, the low byte the
    // other. For the sphere the high byte must win, so the Seah-Dench material lines stay away.
    d.Settings(Set::IMFP) = ImfpTPP2M * 256 + ImfpSeahDench;
    d.MLRepeat = 3;
    d.ModelRadius = 12;
    d.Settings(Set::LengthUnit) = UnitNm;
    PrintParams();
    EXPECT_EQ(After(QStringLiteral("Model:")), QStringLiteral("Layers-on-Sphere"));
    EXPECT_EQ(After(QStringLiteral("Multilayers:")), QStringLiteral("3"));
    EXPECT_EQ(After(QStringLiteral("Sample radius:")), QStringLiteral("12 nm"));
    EXPECT_EQ(After(QStringLiteral("method:")), QStringLiteral("Tanuma-Powell-Penn"));
    EXPECT_FALSE(Has(QStringLiteral("Multiline approach:")));
    EXPECT_FALSE(Has(QStringLiteral("material class:")));
}

TEST_F(ReportSectionsTest, ParameterLinesStateTheValueInUse)
{
    // Each value has more decimals than its line's pattern: the line shows them (up to four), not a rounding.
    DataSet &d = DS();
    d.Settings(Set::IMFP) = ImfpExponential;
    d.SetSingles(Single::IMFPExponent) = 0.75f;
    d.Settings(Set::Angular) = AngReilman;
    d.SetSingles(Single::SourceAngle) = 54.736f;
    d.Settings(Set::Transmission) = TransExponential;
    d.SetSingles(Single::TransExponent) = -0.5f;
    d.Settings(Set::Contam) = ContamExplicit;
    d.Settings(Set::ContamPerExp) = 0;
    d.ContamF(1) = 0.125f;
    PrintParams();
    EXPECT_EQ(After(QStringLiteral("analyser-excitation:")), QStringLiteral("54.736 \u00B0"));
    EXPECT_EQ(After(QStringLiteral("contam. factor:")), QStringLiteral("0.125"));
    // Has accepts the value wherever it stands, so these two checks don't tie it to a label.
    EXPECT_TRUE(Has(QStringLiteral("0.75")));
    EXPECT_TRUE(Has(QStringLiteral("-0.5")));

    rec.surface.ClearOps();
    d.Settings(Set::IMFP) = ImfpSeahDench;
    d.Settings(Set::IMFPPerExp) = 0;
    d.Settings(Set::MeanAtWCalc) = 0;
    d.ExpDens(1) = 2.328f;
    // The counterpart to the longer values: 20 needs no decimals, yet the three of the pattern
    // remain.
    d.ExpAtW(1) = 20.0f;
    PrintParams();
    EXPECT_EQ(After(QStringLiteral("density:")), QStringLiteral("2.328 g/cm\u00B3"));
    EXPECT_EQ(After(QStringLiteral("mean atomic w.:")), QStringLiteral("20.000")); // the pattern's decimals stay

    rec.surface.ClearOps();
    d.Settings(Set::Model) = ModSphere;
    d.ModelRadius = 2.5f;
    d.Settings(Set::LengthUnit) = UnitNm;
    PrintParams();
    EXPECT_EQ(After(QStringLiteral("Sample radius:")), QStringLiteral("2.5 nm"));
}

TEST_F(ReportSectionsTest, ElementsTable)
{
    // The fields follow the order of the printed columns: symbol, line, state, energy, cross
    // section, asymmetry, atomic weight, valence, oxidation number.
    SetElements(
        {{"Si", "2p", "oxide", 103.4f, 0.817f, -2, 28.086f, 4, 2}, {"O", "1s", "", 532.f, 2.93f, 2, 15.999f, -1, 0}});
    PrintElements();
    const auto t = Texts();
    // The title and eight headings fill indices 0 to 8, so the first element starts at 9.
    EXPECT_EQ(
        std::vector<QString>(t.begin(), t.begin() + 9),
        (std::vector<QString>{"Elements", "Line", "State", "B. E.", "Cross s.", "Asymm.", "At. w.", "Val.", "Ox."}));
    // A negative asymmetry parameter prints blank (the recorder's texts leave blanks out); the symbol keeps
    // its two characters.
    EXPECT_EQ(std::vector<QString>(t.begin() + 9, t.begin() + 17),
              (std::vector<QString>{"Si", "2p ", "oxide     ", "103.4", "0.8170", "28.086", "4", "2"}));
    // The Si row gives eight texts, its asymmetry being blank, so the second row starts at 9 + 8 =
    // 17.
    EXPECT_EQ(t[17], QStringLiteral("O "));
}

TEST_F(ReportSectionsTest, ElementsKeepTogetherOrRunOnWhenTallerThanAPage)
{
    std::initializer_list<ElemRow> rows = {{"C", "1s", "", 284.6f, 1, 2, 12, 4, 2},
                                           {"N", "1s", "", 400, 1.8f, 2, 14, 3, 1}};
    SetElements(rows);
    const double B = rec.surface.ScaleHeight() - 850;
    // The estimate comes to 400 + 40 + 200 = 640 twips. Starting 641 above the bottom margin B
    // keeps the page; starting exactly 640 above it forces a new one.
    const double need = 20 * 10 * 2 + 2 * 20 + 200;
    // The title starts on this page when the estimate fits with a twip to spare, on a new page at an exact fit.
    auto titleOnNewPage = [this] {
        // A page break is recorded as an index into the operations, so the title is on the new
        // page when the first break is not after it.
        const auto &ops = rec.surface.Ops();
        for (size_t i = 0; i < ops.size(); ++i)
            if (ops[i].text == QStringLiteral("Elements")) return !rec.pageBreaks.empty() && rec.pageBreaks[0] <= i;
        return false;
    };
    rec.surface.SetCurrentY(B - need - 1);
    PrintElements();
    EXPECT_FALSE(titleOnNewPage());
    rec.surface.ClearOps();
    // The breaks index the operations just cleared, so both lists have to be emptied together.
    rec.pageBreaks.clear();
    rec.surface.SetCurrentY(B - need);
    PrintElements();
    EXPECT_TRUE(titleOnNewPage());

    // With a huge font the table is taller than a page: it continues page after page, inside the margins.
    rec.pageBreaks.clear();
    rec.surface.ClearOps();
    DataSet &d = DS();
    for (int e = 1; e <= 20; ++e)
        d.ElemSym(e) = QStringLiteral("Fe"), d.LineName(e) = QStringLiteral("2p");
    d.NumElem = 20;
    d.PrnFontSize = 36;
    PrintElements();
    EXPECT_GE(rec.pageBreaks.size(), 2u);
    // 36 * 24 = 864 twips is the line height at this font size; the lower edge of each text must
    // stay above the margin, with half a twip for rounding.
    for (const SurfaceOp &op : rec.Texts())
        EXPECT_LE(op.args[1] + 36 * 24, B + 0.5);
}

TEST_F(ReportSectionsTest, ModelTables)
{
    SetElements({{"Si", "2p", "", 99, 1, 2, 28, 4, 2}, {"O", "1s", "", 532, 2.9f, 2, 16, -1, 0}});
    DataSet &d = DS();
    d.Settings(Set::Model) = ModPlane;
    d.NumLayers = 2;
    d.IslandMode = 0;
    // Index 0 is the bulk, whose column is printed after those of the layers.
    d.LayerName(0) = QStringLiteral("Si");
    d.LayerName(1) = QStringLiteral("SiO2");
    d.LayerName(2) = QStringLiteral("Carbon");
    // -1 marks a layer with no link, printed as "Fixed". After reads the text next to the label,
    // which is layer 1's.
    d.LayerLink(1) = -1;
    d.LayerLink(2) = 2;
    d.LayerMolW(1) = 0; // zero prints blank in the model data
    d.LayerMolW(2) = 12.01f;
    d.LayerDens(0) = 2.33f;
    d.LayerBandgap(1) = 0;
    // The first index is the layer, the second the element, so layer 1 becomes one Si to two O.
    // Element 0 is hydrogen, whose row appears only when some layer contains it.
    d.LayerComp(0, 1) = 1;
    d.LayerComp(1, 1) = 1;
    d.LayerComp(1, 2) = 2;
    d.FitOmit(2) = 1;
    PrintModel();
    const auto t = Texts();
    EXPECT_EQ(std::vector<QString>(t.begin(), t.begin() + 5),
              (std::vector<QString>{"Model data", "Layer 1", "Layer 2", "Bulk", "Omit"}));
    EXPECT_EQ(After(QStringLiteral("Link to")), QStringLiteral("Fixed"));
    EXPECT_TRUE(Has(QStringLiteral("Layer 2")));
    EXPECT_FALSE(Has(QStringLiteral("H ")));
    EXPECT_FALSE(Has(QStringLiteral("Type")));
    EXPECT_FALSE(Has(QStringLiteral("0.00"))); // zero molecular weights print blank
    EXPECT_TRUE(Has(QStringLiteral("X")));
    EXPECT_TRUE(Has(QStringLiteral("Atom locations")));
    EXPECT_TRUE(Has(QStringLiteral("IMFP values")));

    rec.surface.ClearOps();
    d.LayerComp(0, 0) = 0.5f; // hydrogen in the bulk only
    PrintModel();
    const auto ops = rec.Texts();
    auto h = std::find_if(ops.begin(), ops.end(), [](const SurfaceOp &o) { return o.text == QStringLiteral("H "); });
    // Stops the test before h + 1 is read when there is no hydrogen row.
    ASSERT_NE(h, ops.end());
    EXPECT_EQ((h + 1)->text, QStringLiteral("0.50")); // the layers' blanks, then the bulk

    rec.surface.ClearOps();
    PrintModelIMFP();
    EXPECT_EQ(Texts()[0], QStringLiteral("IMFP & Contamination"));
    EXPECT_EQ(After(QStringLiteral("Mol. weight")), QStringLiteral("0.00")); // zero shown in the IMFP table
    EXPECT_EQ(After(QStringLiteral("Bandgap energy")), QStringLiteral("0.000"));

    rec.surface.ClearOps();
    // With no layers both printers must leave out even their titles, although layer names and
    // compositions are still set.
    d.NumLayers = 0;
    PrintModel();
    PrintModelIMFP();
    EXPECT_TRUE(rec.Texts().empty());
}
