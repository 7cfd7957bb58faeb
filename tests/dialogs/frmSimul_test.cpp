#include "dialogs/frmSimul.h"
#include "engine/Simulation.h"
#include "support/QStringPrint.h"
#include "support/gui/LayerModelFixture.h"
#include "ui/MenuItems.h"
#include "ui/UndoStack.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>

namespace {
struct SimulTest : LayerModelFixture {
    std::unique_ptr<frmSimul> f;
    void Open()
    {
        f = std::make_unique<frmSimul>(main.get());
        f->Form_Load();
    }
    void Type(std::initializer_list<const char *> cells)
    {
        int r = 0;
        for (const char *c : cells)
            f->grdEntry->setTextMatrix(++r, 2, QString::fromLatin1(c));
    }
    // The messages of the tool, not those of the element check on the fixture's sparse element rows.
    std::vector<QString> Said() const
    {
        std::vector<QString> out;
        for (const auto &m : svc.messages)
            if (!m.text.startsWith(QStringLiteral("Element error"))) out.push_back(m.text);
        return out;
    }
    ~SimulTest() override
    {
        if (f) f->reject();
        SimNoise() = 0;
    }
};

TEST_F(SimulTest, GridListAndLinkMarks)
{
    DataSet &d = DS();
    d.LayerLink(2) = 1;
    d.NumLayers = 3;
    d.LayerName(3) = "Base";
    d.LayerLink(3) = -1;
    Open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Intensity Simulation"));
    EXPECT_EQ(f->grdEntry->TextMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(f->grdEntry->TextMatrix(2, 0), QStringLiteral("1"));
    EXPECT_EQ(f->grdEntry->TextMatrix(3, 0), QStringLiteral("F"));
    EXPECT_EQ(f->grdEntry->TextMatrix(1, 1), QStringLiteral("C"));
    EXPECT_EQ(f->grdEntry->TextMatrix(0, 2), QStringLiteral("Thickness (nm)"));
    EXPECT_EQ(f->cboExper->count(), 4);
    EXPECT_EQ(f->cboExper->itemText(3), QStringLiteral("  4"));
    EXPECT_EQ(f->txtState->text(), QStringLiteral("Filled"));
    EXPECT_FALSE(d.AngleDep);
    f->show();
    f->grdEntry->keyDownInput(Grid::KeyEscape, 0); // Esc on the grid closes the window as elsewhere in it
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(Windows::IsOpen(IdSimul));
}

// A simulated row holds the model's intensities for the typed thicknesses: fitted back, it gives them.
TEST_F(SimulTest, CalculateWritesAFinishedRowIntoTheFreeExperiment)
{
    DataSet &d = DS();
    Open();
    const int undo = UndoCount();
    f->cboExper->setCurrentIndex(3);
    f->cboExper_Click();
    EXPECT_EQ(f->txtState->text(), QStringLiteral("Empty"));
    Type({"0.5", "1"});
    f->txtName->setText(QString());
    f->cmdCalc_Click(0);
    EXPECT_EQ(d.NumExper, 4);
    EXPECT_EQ(f->cboExper->count(), 5);
    EXPECT_EQ(f->txtState->text(), QStringLiteral("Calculated"));
    EXPECT_EQ(f->grdEntry->TextMatrix(1, 2), QString());
    EXPECT_EQ(QString(d.ExpLabel(4, 2)).trimmed(), QStringLiteral("Simulated"));
    EXPECT_FLOAT_EQ(d.ThickRes(4, 1), 0.5f);
    EXPECT_FLOAT_EQ(d.ThickRes(4, 2), 1.0f);
    EXPECT_EQ(UndoCount(), undo + 2);
    EXPECT_TRUE(d.Modified);
    // Experiment 1 was measured perfectly at the same thicknesses: the same proportions, scaled.
    float largest = 0;
    for (int e = 1; e <= 3; ++e)
        largest = std::max(largest, d.Intensity(4, e));
    EXPECT_GE(largest, 100000.0f);
    EXPECT_LT(largest, 1000000.0f);
    for (int e = 2; e <= 3; ++e)
        EXPECT_NEAR(d.Intensity(4, e) / d.Intensity(4, 1), d.Intensity(1, e) / d.Intensity(1, 1), 1e-4) << e;
    for (const QString &m : Said())
        ADD_FAILURE() << m.toStdString();
}

// The free experiment gets its own corrections before its row is computed: an angular correction, which the
// calculation keeps per experiment, counts for it as for the measured ones.
TEST_F(SimulTest, FreeExperimentHasItsAngularCorrection)
{
    DataSet &d = DS();
    d.Settings(Set::Angular) = AngReilman;
    d.SetSingles(Single::SourceAngle) = 30;
    d.Asym(2) = d.Asym(3) = 2;
    Open();
    f->cboExper->setCurrentIndex(3);
    f->cboExper_Click();
    Type({"0.5", "1"});
    f->cmdCalc_Click(0);
    for (const QString &m : Said())
        ADD_FAILURE() << m.toStdString();
    ASSERT_EQ(d.NumExper, 4);
    // Experiment 1 was measured without the angular factor at the same thicknesses.
    for (int e = 1; e <= 3; ++e)
        ASSERT_GT(d.AsymCorr(4, e), 0.0f) << e;
    for (int e = 2; e <= 3; ++e)
        EXPECT_NEAR(d.Intensity(4, e) / d.Intensity(4, 1),
                    d.Intensity(1, e) / d.Intensity(1, 1) * d.AsymCorr(4, e) / d.AsymCorr(4, 1), 1e-4)
            << e;
}

TEST_F(SimulTest, RefusalsWriteNothing)
{
    DataSet &d = DS();
    Open();
    const float before = d.Intensity(1, 1);
    const int undo = UndoCount();
    Type({"0.5", ""});
    f->cmdCalc_Click(0);
    EXPECT_EQ(svc.beeps, 1);
    Type({"-1", "1"});
    f->cmdCalc_Click(0);
    EXPECT_FALSE(svc.messages.empty());
    // A thickness no stored value holds is never computed as another: refused with a message, its cell emptied.
    for (const char *beyond : {"1e40", "1e-50"}) {
        svc.messages.clear();
        Type({"0.5", beyond});
        f->cmdCalc_Click(0);
        ASSERT_EQ(Said().size(), 1u) << beyond;
        EXPECT_TRUE(Said()[0].startsWith(QStringLiteral("Number out of range:  "))) << Said()[0].toStdString();
        EXPECT_EQ(f->grdEntry->TextMatrix(2, 2), QString()) << beyond;
    }
    // No line with its correction factors: no row, no undo step, one message.
    svc.messages.clear();
    for (int e = 1; e <= 3; ++e)
        d.CrossSec(e) = -1;
    Type({"0.5", "1"});
    f->cmdCalc_Click(0);
    EXPECT_EQ(Said().size(), 1u);
    EXPECT_EQ(d.Intensity(1, 1), before);
    EXPECT_EQ(UndoCount(), undo);
    EXPECT_EQ(d.NumExper, 3);
}

TEST_F(SimulTest, MissingFactorIsWrittenEmptyAndNamed)
{
    DataSet &d = DS();
    d.CrossSec(3) = -1;
    Open();
    Type({"0.5", "1"});
    f->cmdCalc_Click(0);
    EXPECT_EQ(d.Intensity(1, 3), -1.0f);
    EXPECT_GT(d.Intensity(1, 1), 0.0f);
    ASSERT_EQ(Said().size(), 1u);
    EXPECT_TRUE(Said()[0].contains(QStringLiteral("C 1s"))) << Said()[0].toStdString();
}

TEST_F(SimulTest, NoiseFieldAndSeededNoise)
{
    DataSet &d = DS();
    Open();
    struct Case {
        const char *typed, *shown;
        int beeps;
    };
    for (const Case c : {Case{"150", "0.0", 1}, Case{"-5", "0.0", 1}, Case{"1e40", "0.0", 1}, Case{"1e-50", "0.0", 1},
                         Case{"12.345", "12.35", 0}}) {
        svc.beeps = 0;
        f->txtNoise->setText(QString::fromLatin1(c.typed));
        f->txtNoise_LostFocus();
        EXPECT_EQ(f->txtNoise->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(svc.beeps, c.beeps) << c.typed;
    }
    f->txtNoise->setText(QStringLiteral("0"));
    f->txtNoise_LostFocus();
    Type({"0.5", "1"});
    f->cmdCalc_Click(0);
    std::array<float, 4> clean{};
    for (int e = 1; e <= 3; ++e)
        clean[e] = d.Intensity(1, e);
    SimNoise() = 10;
    std::array<float, 4> noisy[2]{};
    for (auto &row : noisy) {
        SeedProgramRandom(5);
        Type({"0.5", "1"});
        f->cmdCalc_Click(0);
        for (int e = 1; e <= 3; ++e) {
            row[e] = d.Intensity(1, e);
            EXPECT_LE(std::abs(row[e] - clean[e]), 0.1f * clean[e] * 1.0001f) << e;
        }
    }
    EXPECT_EQ(noisy[0], noisy[1]);
    EXPECT_NE(noisy[0], clean);
}

TEST_F(SimulTest, HomogeneousViewAndItsRestore)
{
    DataSet &d = DS();
    ASSERT_TRUE(Windows::Open(IdModel));
    Open();
    f->show();
    f->chkShowHomo->click();
    EXPECT_TRUE(f->HomogeneousView());
    EXPECT_EQ(d.Settings(Set::Model), ModHomogen);
    // The window has no Cancel: Esc is its close box, refused in this view as the close box is.
    svc.clear();
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Said(), std::vector<QString>{QStringLiteral(
                          "The window cannot be closed while \"Show homogeneous composition\" is selected.    ")});
    EXPECT_FALSE(f->cmdCalc[0]->isEnabled());
    EXPECT_FALSE(f->cmdCalc[1]->isEnabled());
    EXPECT_TRUE(Windows::IsOpen(IdResults));
    EXPECT_FALSE(Windows::IsOpen(IdModel));
    f->chkShowHomo->click();
    EXPECT_EQ(d.Settings(Set::Model), ModPlane);
    EXPECT_TRUE(f->cmdCalc[0]->isEnabled());
    EXPECT_TRUE(Windows::IsOpen(IdModel));
    EXPECT_FALSE(Windows::IsOpen(IdResults));

    // The window ending with the view on (as at program exit) brings the model back.
    f->chkShowHomo->click();
    f.reset();
    EXPECT_EQ(d.Settings(Set::Model), ModPlane);
    EXPECT_TRUE(Windows::IsOpen(IdModel));
    EXPECT_TRUE(WinState().RefreshFlag);
}

TEST_F(SimulTest, MenuItemOpensTheWindow)
{
    main->UpdateMenus();
    QAction *item = main->toolsItem(ToolsItem::Simulation);
    ASSERT_TRUE(item->isEnabled());
    svc.answers.push_back(MsgAnswer::Ok); // the intensities are not empty
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto *w = qobject_cast<frmSimul *>(Windows::Find(IdSimul))) {
            shown = true;
            w->cmdCalc_Click(1);
        }
    });
    item->trigger();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Windows::IsOpen(IdSimul));
}
} // namespace
