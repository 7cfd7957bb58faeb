#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "output/Report.h"
#include "output/ReportTables.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "support/gui/ReportRecorder.h"
#include "ui/WindowState.h"
#include <gtest/gtest.h>
#include <map>

namespace {
class ReportTablesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        GuiApp();
        InitData();
        DataSet &d = DS();
        for (int m = 2; m <= 8; ++m)
            d.LabelVis(m) = 0;
    }
    void TearDown() override
    {
        if (WinState().ui.PrintJobOpen) EndPrint();
    }
    void Head()
    {
        ASSERT_TRUE(PrintHead());
        rec.surface.ClearOps();
        rec.pageBreaks.clear();
    }
    // Elements with the symbols Aa, Ba, Ca ... so that each header is recognisable.
    static QString Sym(int e) { return QString(QChar('A' + e - 1)) + QLatin1Char('a'); }
    static void Elements(int n)
    {
        DataSet &d = DS();
        for (int e = 1; e <= n; ++e) {
            d.ElemSym(e) = Sym(e);
            d.ChemState(e) = QString();
        }
        d.NumElem = static_cast<int16_t>(n);
    }
    // Texts printed on the header lines (bold, between rules), in order.
    std::vector<QString> BoldTexts() const
    {
        std::vector<QString> out;
        for (const SurfaceOp &op : rec.Texts())
            if (!op.text.isEmpty()) out.push_back(op.text);
        return out;
    }
    TempSettings settings;
    ScriptedServices svc;
    ReportRecorder rec;
};

const TableValues Intensity = [](int x, int k) { return DS().Intensity(x, k); };
} // namespace

TEST_F(ReportTablesTest, WideTableInBlocks)
{
    DataSet &d = DS();
    Elements(20);
    d.NumExper = 3;
    d.LabelVis(2) = 1;
    d.LabelVis(6) = 1;
    d.LabelName(2) = QStringLiteral("Name");
    d.LabelName(6) = QStringLiteral("Treatment");
    for (int x = 1; x <= 3; ++x)
        for (int k = 1; k <= 20; ++k)
            d.Intensity(x, k) = float(1000 * x + k);
    Head();
    PrintTable(Intensity, TableIntensity, 0);
    EXPECT_EQ(d.NumLabelCols, 2);
    const double A = rec.surface.ScaleWidth() - 2 * 850 - ReportLayout().PrnRowNumW;
    // Every value column is printed once, in order, in blocks that stay within the usable width.
    std::vector<int> blockOf(21, -1);
    int block = -1;
    std::vector<double> blockRight;
    for (const SurfaceOp &op : rec.Texts()) {
        const int k = op.text.size() == 2 && op.text[1] == QLatin1Char('a') ? op.text[0].unicode() - 'A' + 1 : 0;
        if (k >= 1 && k <= 20 && blockOf[k] < 0) {
            if (blockRight.empty() || op.args[0] < blockRight.back()) ++block, blockRight.push_back(0);
            blockOf[k] = block;
            blockRight.back() = op.args[0];
        }
    }
    for (int k = 1; k <= 20; ++k)
        EXPECT_GE(blockOf[k], 0) << k;
    for (int k = 2; k <= 20; ++k)
        EXPECT_GE(blockOf[k], blockOf[k - 1]);
    EXPECT_GE(blockOf[20], 1); // more than one block
    int labels = 0;
    for (const SurfaceOp &op : rec.Texts())
        labels += op.text == QStringLiteral("Treatment");
    EXPECT_EQ(labels, 1); // only the first block carries the label columns
    for (const SurfaceOp &op : rec.surface.OpsNamed(QStringLiteral("Print")))
        EXPECT_LE(op.args[0] + op.text.size() * 100, 850 + ReportLayout().PrnRowNumW + A + 1) << op.text.toStdString();
    // The value of experiment 3, column 20.
    bool found = false;
    for (const SurfaceOp &op : rec.Texts())
        found |= op.text == QStringLiteral("3020");
    EXPECT_TRUE(found);
}

TEST_F(ReportTablesTest, AddedColumns)
{
    DataSet &d = DS();
    Elements(20);
    d.NumExper = 1;
    d.Settings(Set::IMFP) = ImfpExplicit;
    d.ContamF(1) = 1.25f;
    Head();
    PrintTable([](int x, int k) { return DS().ExpIMFP(x, k); }, TableIMFP, 0);
    // Headers at least as wide as the column less two blanks lose their last characters.
    auto has = [](const std::vector<QString> &v, const char *prefix) {
        return std::any_of(v.begin(), v.end(),
                           [prefix](const QString &s) { return s.startsWith(QLatin1String(prefix)); });
    };
    auto t = BoldTexts();
    EXPECT_TRUE(has(t, "Conta"));
    EXPECT_NE(std::find(t.begin(), t.end(), QStringLiteral("1.25")), t.end());

    rec.surface.ClearOps();
    d.Settings(Set::IMFP) = ImfpGries; // the material columns
    d.ExpClass(1) = 3;
    d.ExpDens(1) = 1.2f;
    PrintTable([](int x, int k) { return DS().ExpIMFP(x, k); }, TableIMFP, 0);
    t = BoldTexts();
    EXPECT_TRUE(has(t, "Mat."));
    EXPECT_NE(std::find(t.begin(), t.end(), QStringLiteral(" Polymer")), t.end());
    const auto texts = rec.Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const SurfaceOp &op) { return op.text == QStringLiteral("1.20"); })); // the density

    rec.surface.ClearOps();
    d.NumElemCalc = 20;
    d.ResType = 3; // oxide molar ratio
    d.OBalance(1) = 0.5f;
    d.Result(1, 1) = 0.25f;
    PrintTable([](int x, int k) { return DS().Result(x, k); }, TableResults, 3);
    t = BoldTexts();
    EXPECT_EQ(t[0], QStringLiteral("Oxide molar ratio"));
    EXPECT_TRUE(has(t, "O bal"));
    EXPECT_NE(std::find(t.begin(), t.end(), QStringLiteral("0.50")), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), QStringLiteral("0.25")), t.end());
}

TEST_F(ReportTablesTest, DepthColumnAndColumnWidths)
{
    DataSet &d = DS();
    Elements(1);
    d.ElemSym(1) = QStringLiteral("Si");
    d.ChemState(1) = QStringLiteral("a very long state"); // wider than the column: cut
    d.NumExper = 2;
    d.LabelVis(3) = 1;
    d.LabelName(3) = QStringLiteral("Time");
    d.ExpLabel(1, 3) = QStringLiteral("100");
    d.DepthColOn = true;
    d.SetSingles(Single::SputterRate) = 0.2f;
    d.UnitLabel(4) = QStringLiteral("nm");
    d.Intensity(1, 1) = -1; // empty: a blank
    Head();
    PrintTable(Intensity, TableIntensity, 0);
    const auto t = BoldTexts();
    EXPECT_NE(std::find(t.begin(), t.end(), QStringLiteral("Depth (nm) ")), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), QStringLiteral("20.0")), t.end());
    EXPECT_EQ(ReportLayout().PrnColW, 1300); // the one header's width, "Si a very lon"
    EXPECT_NE(std::find(t.begin(), t.end(), QStringLiteral("Si a very ")), t.end()); // cut below 1300 - 200

    rec.surface.ClearOps();
    d.ChemState(1) = QString();
    PrintTable(Intensity, TableIntensity, 0);
    EXPECT_EQ(ReportLayout().PrnColW, 800); // at least "12345.67"
}

TEST_F(ReportTablesTest, ModelResultsAngleDependentAndCoverage)
{
    DataSet &d = DS();
    d.NumExper = 3;
    d.NumLayers = 1;
    d.LayerName(1) = QStringLiteral("Oxide");
    d.IslandMode = 1;
    d.AngleDep = true;
    for (int x = 1; x <= 3; ++x)
        d.ThickRes(x, 1) = 1.5f, d.CoverRes(x) = 0.5f;
    Head();
    PrintTable([](int x, int k) { return DS().ThickRes(x, k); }, TableModelResults, 0);
    const auto t = BoldTexts();
    EXPECT_EQ(t[0], QStringLiteral("Layer thickness (nm)"));
    EXPECT_EQ(std::count(t.begin(), t.end(), QStringLiteral("1.50")), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), QStringLiteral("0.500")), 1);
    EXPECT_TRUE(
        std::any_of(t.begin(), t.end(), [](const QString &s) { return s.startsWith(QStringLiteral("Cover")); }));
}

// A nameless layer between named ones is no layer of the model: its old thicknesses are not printed.
TEST_F(ReportTablesTest, ModelResultsOfANamelessLayerArePrintedEmpty)
{
    DataSet &d = DS();
    d.NumExper = 2;
    d.NumLayers = 2; // the named layers 1 and 3
    d.LayerName(1) = QStringLiteral("Carbon");
    d.LayerName(3) = QStringLiteral("SiO2");
    for (int x = 1; x <= 2; ++x)
        d.ThickRes(x, 1) = 0.5f, d.ThickRes(x, 2) = 2.75f;
    Head();
    PrintTable([](int x, int k) { return DS().ThickRes(x, k); }, TableModelResults, 0);
    const auto t = BoldTexts();
    EXPECT_EQ(std::count(t.begin(), t.end(), QStringLiteral("0.50")), 2);
    EXPECT_EQ(std::count(t.begin(), t.end(), QStringLiteral("2.75")), 0);
}

TEST_F(ReportTablesTest, LabelColumnsWiderThanThePageStillEnd)
{
    DataSet &d = DS();
    Elements(3);
    d.NumExper = 1;
    for (int m = 2; m <= 8; ++m)
        d.LabelVis(m) = 1, d.LabelName(m) = QStringLiteral("L%1").arg(m);
    d.ExpLabel(1, 2) = QStringLiteral("WWWWWWWWWWWWWWW");
    for (int m = 6; m <= 8; ++m)
        d.ExpLabel(1, m) = QStringLiteral("MMMMMMMMMMMMMMM");
    ReportRecorder narrow(2 * 850 + 2400, 16500); // 2400 twips of usable width
    Head();
    PrintTable(Intensity, TableIntensity, 0);
    std::map<QString, int> seen;
    for (const SurfaceOp &op : narrow.Texts())
        ++seen[op.text];
    for (const char *h : {"L2", "L6", "L7", "L8", "Aa", "Ba", "Ca"})
        EXPECT_EQ(seen[QString::fromLatin1(h)], 1) << h;
    EndPrint();
}

TEST_F(ReportTablesTest, LongTableContinuesOnTheNextPage)
{
    DataSet &d = DS();
    Elements(2);
    d.NumExper = 40;
    Head();
    rec.surface.SetCurrentY(7000);
    PrintTable(Intensity, TableIntensity, 0);
    EXPECT_EQ(rec.pageBreaks.size(), 1u); // the keep-together test fails, then 40 rows fit on one page
    const double B = rec.surface.ScaleHeight() - 850;
    for (const SurfaceOp &op : rec.surface.OpsNamed(QStringLiteral("Print")))
        EXPECT_LE(op.args[1] + 240, B + 0.5);
}

// Headers cut to the column width still tell their columns apart: the cut text of one header is never the start
// of another header (the brass example's "Cu Cu(0)" and "Cu Cu(I)", cut alike to "Cu Cu"); equal headers and
// headers that show whole change nothing.
TEST_F(ReportTablesTest, CutHeadersTellTheirColumnsApart)
{
    struct Case {
        std::vector<const char *> states;
        bool lineNames;
    };
    const Case cases[] = {
        {{"Cu(0)", "Cu(I)", "", "", ""}, false}, // headers Cu Cu(0), Cu Cu(I), Zn, Zn, O
        {{"Cu(0)", "Cu(I)", "", "", ""}, true},  // Cu2p3 Cu(0), Cu2p3 Cu(I), Zn2p3, Zn3p, O1s
    };
    const char *syms[] = {"Cu", "Cu", "Zn", "Zn", "O "}, *lines[] = {"2p3", "2p3", "2p3", "3p ", "1s "};
    for (const Case &c : cases) {
        DataSet &d = DS();
        Elements(5);
        for (int e = 1; e <= 5; ++e) {
            d.ElemSym(e) = syms[e - 1];
            d.LineName(e) = lines[e - 1];
            d.ChemState(e) = c.states[static_cast<size_t>(e - 1)];
        }
        d.MultiLineMode = c.lineNames;
        d.NumExper = 1;
        Head();
        PrintTable(Intensity, TableIntensity, 0);
        const auto t = BoldTexts();
        ASSERT_GE(t.size(), 6u);
        for (int a = 1; a <= 5; ++a)
            for (int b = 1; b <= 5; ++b) {
                const QString full = d.ElemHeader(b), cut = t[static_cast<size_t>(a)];
                if (a == b || d.ElemHeader(a) == full || cut == d.ElemHeader(a)) continue;
                EXPECT_FALSE(full.startsWith(cut)) << cut.toStdString() << " stands for "
                                                   << d.ElemHeader(a).toStdString() << " and " << full.toStdString();
            }
        EXPECT_LE(ReportLayout().PrnColW, rec.surface.ScaleWidth() - 2 * 850 - ReportLayout().PrnRowNumW);
        EndPrint();
    }
}
