#include "engine/Autofit.h"
#include "engine/LayerCalc.h"
#include "support/gui/LayerModelFixture.h"
#include "ui/ModelWindows.h"
#include "ui/UndoStack.h"
#include "ui/WindowState.h"
#include "ui/frmCalculation.h"
#include "ui/frmModelRes.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWhatsThis>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct CalcFixture : LayerModelFixture {
    std::unique_ptr<frmCalculation> w;

    CalcFixture() { ClearUndoStack(); }
    ~CalcFixture() override
    {
        SetMinimiser(nullptr);
        w.reset();
    }
    Grid *open(int16_t exper)
    {
        DS().SelExp = exper;
        w = std::make_unique<frmCalculation>(main.get());
        w->show();
        QApplication::processEvents();
        return w->grdEntry;
    }
    void type(const char *text)
    {
        for (const char *p = text; *p; ++p)
            w->grdEntry->keyPressInput(*p);
    }
    void enter() { w->grdEntry->keyDownInput(Grid::KeyReturn, 0); }
    // One trial: the thicknesses of the free layers from the top, Enter after each.
    void trial(std::initializer_list<const char *> values)
    {
        for (const char *v : values) {
            type(v);
            enter();
        }
    }
    QString cell(int r, int c) const { return w->grdEntry->TextMatrix(r, c); }
};

TEST_F(CalcFixture, LayoutAndEmptyHistory)
{
    Grid *g = open(2);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Layer Calculation"));
    EXPECT_EQ(g->Rows(), 3 + 2 + 0 + 2);
    EXPECT_EQ(g->Cols(), 7);
    EXPECT_EQ(cell(0, 1), QStringLiteral("Elements"));
    for (int c = 4; c <= 6; ++c)
        EXPECT_EQ(cell(0, c), QStringLiteral("Calculated relative intensity"));
    EXPECT_TRUE(g->MergeRow(0));
    EXPECT_TRUE(g->CellFontBold(0, 2));
    EXPECT_TRUE(g->CellFontBold(4, 3));
    for (int c = 1; c <= 3; ++c) // bold captions show whole, beside the merged one
        EXPECT_GE(g->ColWidth(c), g->TextTwips(cell(0, c), true)) << c;
    EXPECT_EQ(cell(1, 1), QStringLiteral("Si ") + QString(10, QLatin1Char(' ')))
        << "symbol and chemical state as stored";
    EXPECT_EQ(cell(4, 1), QStringLiteral("Layers"));
    EXPECT_EQ(cell(4, 2), QStringLiteral("[ nm ]"));
    EXPECT_EQ(cell(5, 1), QStringLiteral("C"));
    EXPECT_EQ(cell(6, 3), QStringLiteral("d2 = "));
    EXPECT_EQ(cell(5, 0), QStringLiteral("1"));
    EXPECT_EQ(g->Row(), 5) << "the cursor starts on the first entry cell";
    EXPECT_EQ(g->Col(), 2);
    EXPECT_FALSE(w->pgbIter->isVisible());
    // Before any trial: zeros in the history, the newest Q sum the squared measured ratios, no deviation.
    double q = 0;
    for (int k = 1; k <= 3; ++k) {
        const float m = DS().Result(2, k) / DS().Result(2, 1);
        q += double(m) * m;
        EXPECT_EQ(cell(k, 3), QStringLiteral(" "));
        EXPECT_EQ(cell(k, 4), QStringLiteral("0.000"));
    }
    EXPECT_EQ(cell(4, 4), FormatLimited(q, 10000, "#", "#0.0000"));
    EXPECT_EQ(cell(4, 5), QStringLiteral("0.0000"));
    EXPECT_EQ(cell(5, 6), QStringLiteral("0.00"));
    EXPECT_TRUE(w->cmdCalc[2]->isVisible()) << "the model system is ready for a fit";
}

TEST_F(CalcFixture, LongLineAndLayerNamesShowWhole)
{
    DataSet &d = DS();
    d.ChemState(1) = "SiO2";         // shown as stored: with the blanks that fill it to ten characters
    d.LayerName(1) = "Pt particles"; // twelve characters, all a layer name holds
    Grid *g = open(2);
    const int standard = g->ColWidth(2); // the grid's standard width, as the other columns keep it
    for (int r = 1; r < g->Rows(); ++r)
        EXPECT_GE(g->ColWidth(1), g->TextTwips(cell(r, 1), g->CellFontBold(r, 1))) << cell(r, 1).toStdString();
    EXPECT_EQ(cell(1, 1), QStringLiteral("Si SiO2      "));
    EXPECT_GE(g->ColWidth(1), standard);
    // The window holds the wider grid.
    EXPECT_GE(w->width(), g->width());
}

TEST_F(CalcFixture, ThreeTrialsByEnter)
{
    Grid *g = open(2);
    trial({"0.5", "1"});
    EXPECT_EQ(cell(5, 4), QStringLiteral("0.50"));
    EXPECT_EQ(cell(6, 4), QStringLiteral("1.00"));
    EXPECT_EQ(cell(5, 2), QString()) << "entry cells emptied";
    EXPECT_EQ(g->Row(), 5);
    trial({"0.7", "1.4"});
    type("0.8");
    enter();
    type("3/2"); // a typed expression is evaluated on leaving the cell
    enter();
    EXPECT_EQ(cell(5, 4), QStringLiteral("0.80"));
    EXPECT_EQ(cell(6, 4), QStringLiteral("1.50"));
    EXPECT_EQ(cell(5, 5), QStringLiteral("0.70"));
    EXPECT_EQ(cell(5, 6), QStringLiteral("0.50"));
    EXPECT_EQ(cell(4, 4), QStringLiteral("0.0000")) << "the measurement was made at these values";
    EXPECT_NE(cell(4, 6), QStringLiteral("0.0000"));
    // Enter with empty entries repeats the current values as a new trial.
    enter();
    enter();
    EXPECT_EQ(cell(5, 5), QStringLiteral("0.80"));
    w->cmdCalc[1]->click();
    EXPECT_FALSE(DS().Modified) << "trials alone change nothing stored";
}

TEST_F(CalcFixture, RefusedEntriesKeepTheirText)
{
    open(2);
    trial({"0.5", "1"});
    svc.clear();
    w->grdEntry->setTextMatrix(5, 2, QStringLiteral("1..2"));
    w->grdEntry->setCurrentCell(6, 2);
    enter();
    EXPECT_EQ(svc.beeps, 2) << "no number: a beep on leaving the cell and one for the trial";
    EXPECT_EQ(cell(5, 2), QStringLiteral("1..2"));
    EXPECT_EQ(cell(5, 4), QStringLiteral("0.50")) << "no trial added";
    w->grdEntry->setTextMatrix(5, 2, QStringLiteral("-1"));
    w->grdEntry->setCurrentCell(6, 2);
    enter();
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("Layer thickness must be non-negative.    "));
    EXPECT_EQ(cell(5, 2), QStringLiteral("-1"));
    EXPECT_EQ(ModelWorkState().LayerThick(1), double(0.5f)) << "the last accepted values stay";
    // OK stores the last computed trial, not the refused text.
    w->cmdCalc[0]->click();
    EXPECT_EQ(DS().ThickRes(2, 1), 0.5f);
    EXPECT_EQ(DS().ThickRes(2, 2), 1.0f);
}

// A refused entry is selected: the digits typed next replace it instead of being appended to it ("3.50.8").
TEST_F(CalcFixture, RefusedEntryIsSelectedSoThatTypingReplacesIt)
{
    struct Case {
        const char *first, *second;  // typed into layer 1 and layer 2
        int row;                     // the entry cell selected after the refusal
        const char *retyped;         // typed there next
        const char *thick1, *thick2; // the trial then computed
    } cases[] = {
        {"0.6", "-1", 6, "1.5", "0.60", "1.50"},   // a negative thickness of layer 2
        {"-3.5", "1", 5, "0.8", "0.80", "1.00"},   // a negative thickness of layer 1
        {"1..2", "1.5", 5, "0.8", "0.80", "1.50"}, // no number
    };
    for (const Case &c : cases) {
        Grid *g = open(2);
        trial({"0.5", "1"});
        trial({c.first, c.second});
        EXPECT_EQ(cell(5, 4), QStringLiteral("0.50")) << c.first << " refused";
        EXPECT_EQ(g->Row(), c.row) << c.first;
        EXPECT_EQ(g->CellBackColor(c.row, 2), w->palette().color(QPalette::Highlight)) << c.first << " shown selected";
        type(c.retyped);
        EXPECT_EQ(cell(c.row, 2), QString::fromLatin1(c.retyped)) << c.first;
        EXPECT_NE(g->CellBackColor(c.row, 2), w->palette().color(QPalette::Highlight)) << c.first;
        while (g->Row() != w->LastRow)
            enter();
        enter();
        EXPECT_EQ(cell(5, 4), QString::fromLatin1(c.thick1)) << c.first;
        EXPECT_EQ(cell(6, 4), QString::fromLatin1(c.thick2)) << c.first;
        w->cmdCalc[1]->click();
    }
}

TEST_F(CalcFixture, LinkedLayersAreSkipped)
{
    DataSet &d = DS();
    SetupModel(ModPlane, {{"Si", 28.09f, 2.33f, {1, 0, 0}, {3.0f, 2.4f, 2.8f}},
                          {"C", 12.0f, 2.0f, {-1, -1, 1}, {3.6f, 2.9f, 3.3f}},
                          {"C2", 12.0f, 2.0f, {-1, -1, 1}, {3.6f, 2.9f, 3.3f}, 1, 1},
                          {"SiO2", 60.08f, 2.2f, {1, 2, 0}, {3.5f, 2.8f, 3.2f}}});
    ASSERT_EQ(d.NumLayers, 3);
    Grid *g = open(2);
    EXPECT_EQ(w->FirstRow, 5);
    EXPECT_EQ(w->LastRow, 7);
    EXPECT_EQ(cell(6, 0), QStringLiteral("1")) << "layer 2 takes layer 1's thickness";
    type("0.4");
    enter();
    EXPECT_EQ(g->Row(), 7) << "Enter on layer 1 passes layer 2";
    EXPECT_EQ(cell(6, 2), QStringLiteral("0.4")) << "leaving layer 1 copies its text";
    g->keyDownInput(Grid::KeyUp, 0);
    EXPECT_EQ(g->Row(), 5) << "moving up from layer 3 lands on layer 1";
    // A click elsewhere puts the cursor back on an entry cell.
    g->mouseDownInput(Grid::LeftButton, 0, 2, 4);
    g->mouseUpInput(Grid::LeftButton, 0, 2, 4);
    EXPECT_EQ(g->Col(), 2);
}

TEST_F(CalcFixture, OmitRefusedWhenTheSystemWouldBeIllDefined)
{
    Grid *g = open(2);
    svc.clear();
    DblClick(g, 3, 0); // carbon is the only line of layer 1
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_TRUE(svc.messages[0].text.contains(QStringLiteral("omitted"))) << svc.messages[0].text.toStdString();
    EXPECT_EQ(DS().FitOmit(3), 0);
    EXPECT_EQ(cell(3, 0), QStringLiteral("3"));
    EXPECT_TRUE(w->cmdCalc[2]->isVisible());
    EXPECT_EQ(g->toolTip(), QString());
    g->mouseMoveInput(0, 0, 2, 0);
    EXPECT_EQ(g->toolTip(), QStringLiteral("Change omit"));
    g->mouseMoveInput(0, 0, 2, 1);
    EXPECT_EQ(g->toolTip(), QStringLiteral("Select basis"));
    // Basis by double click on a measured line's name; the data file does not keep it: nothing is unsaved.
    DblClick(g, 2, 1);
    EXPECT_EQ(DS().BaseElem, 2);
    EXPECT_EQ(cell(2, 2), QStringLiteral("1.000"));
    w->cmdCalc[1]->click();
    EXPECT_FALSE(DS().Modified);
}

// A basis chosen after a trial at the measurement's truth still shows it as one: the calculated ratios move to
// the new basis with the measured ones.
TEST_F(CalcFixture, BasisChosenAfterATrialKeepsItsFit)
{
    Grid *g = open(2);
    trial({"0.8", "1.5"});
    ASSERT_EQ(cell(4, 4), QStringLiteral("0.0000"));
    DblClick(g, 2, 1);
    ASSERT_EQ(DS().BaseElem, 2);
    EXPECT_EQ(cell(2, 2), QStringLiteral("1.000"));
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(cell(k, 4), cell(k, 2)) << k;
        EXPECT_TRUE(cell(k, 3) == QStringLiteral("0.00") || cell(k, 3) == QStringLiteral("-0.00"))
            << cell(k, 3).toStdString();
    }
    EXPECT_EQ(cell(4, 4), QStringLiteral("0.0000"));
    w->cmdCalc[1]->click();
}

TEST_F(CalcFixture, StoringRules)
{
    DataSet &d = DS();
    open(2);
    w->cmdCalc[0]->click(); // OK without a trial
    EXPECT_EQ(d.ThickRes(2, 1), -1.0f) << "nothing computed, nothing stored";
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(d.Modified);

    open(2);
    trial({"0.8", "1.5"});
    // Switching to experiment 1 stores experiment 2's trial; experiment 1's stored values are then loaded.
    w->cboExper->setCurrentIndex(0);
    w->cboExper_Click();
    EXPECT_EQ(d.SelExp, 1);
    EXPECT_EQ(d.ThickRes(2, 1), 0.8f);
    EXPECT_EQ(d.ThickRes(2, 2), 1.5f);
    ASSERT_EQ(UndoCount(), 1);
    EXPECT_EQ(UndoRec(1).Action, UndoActLayerCalc);
    EXPECT_EQ(UndoRec(1).FormTag, IdModelRes);
    EXPECT_EQ(UndoRec(1).Row, 3) << "experiment 2's grid row";
    EXPECT_EQ(UndoRec(1).cells.at(0).text.trimmed(), QString()) << "what the row held before: nothing";
    // Experiment 3 has no intensities: refused, the selector goes back.
    svc.clear();
    w->cboExper->setCurrentIndex(2);
    w->cboExper_Click();
    EXPECT_EQ(d.SelExp, 1);
    EXPECT_EQ(w->cboExper->currentIndex(), 0);
    ASSERT_EQ(svc.messages.size(), 1u);
    // Cancel leaves experiment 1 empty.
    w->cmdCalc[1]->click();
    EXPECT_EQ(d.ThickRes(1, 1), -1.0f);
    EXPECT_TRUE(d.Modified) << "experiment 2 was stored";
}

// The Autofit button is shown whenever a fit can run: after another experiment is chosen in the window too, and
// after a fit there.
TEST_F(CalcFixture, AutofitOfferedAfterAnExperimentSwitch)
{
    open(2);
    ASSERT_TRUE(w->cmdCalc[2]->isVisible());
    w->cboExper->setCurrentIndex(0);
    w->cboExper_Click();
    ASSERT_EQ(DS().SelExp, 1);
    EXPECT_TRUE(DS().FitReady);
    EXPECT_TRUE(w->cmdCalc[2]->isVisible());
    trial({"0.4", "0.8"});
    w->cmdCalc[2]->click();
    EXPECT_NEAR_REL(ModelWorkState().LayerThick(1), 0.5, 1e-3) << "experiment 1 was measured at (0.5, 1.0)";
    EXPECT_NEAR_REL(ModelWorkState().LayerThick(2), 1.0, 1e-3);
    EXPECT_TRUE(w->cmdCalc[2]->isVisible()) << "a second fit can run";
    w->cmdCalc[1]->click();
}

// The model checks decide again for the experiment chosen: a tilt the plane cannot take is told and hides the
// Autofit; going back to a good experiment offers it again without repeating a message.
TEST_F(CalcFixture, ExperimentSwitchRunsTheModelChecksAgain)
{
    DS().ExpLabel(1, 4) = "95";
    open(2);
    ASSERT_TRUE(w->cmdCalc[2]->isVisible());
    svc.clear();
    w->cboExper->setCurrentIndex(0);
    w->cboExper_Click();
    ASSERT_EQ(DS().SelExp, 1);
    ASSERT_FALSE(svc.messages.empty());
    EXPECT_TRUE(svc.messages[0].text.contains(QStringLiteral("Tilt angles"))) << svc.messages[0].text.toStdString();
    EXPECT_FALSE(w->cmdCalc[2]->isVisible());
    svc.clear();
    w->cboExper->setCurrentIndex(1);
    w->cboExper_Click();
    ASSERT_EQ(DS().SelExp, 2);
    EXPECT_TRUE(svc.messages.empty()) << svc.messages[0].text.toStdString();
    EXPECT_TRUE(w->cmdCalc[2]->isVisible());
    w->cmdCalc[1]->click();
}

TEST_F(CalcFixture, AutofitRefusalsInTheWindow)
{
    open(2);
    svc.clear();
    w->cmdCalc[2]->click();
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("Estimate initial layer thickness values before Autofit.    "));
    trial({"0.6", "1.2"});
    for (double q : {50.0, 49.99}) {
        svc.clear();
        ModelWorkState().HistQ(1) = q;
        w->cmdCalc[2]->click();
        const bool refused = !svc.messages.empty() && svc.messages[0].text.startsWith(QStringLiteral("Refine"));
        EXPECT_EQ(refused, q >= 50) << q;
    }
}

TEST_F(CalcFixture, SimulateThenFitThroughTheWindow)
{
    DataSet &d = DS();
    open(2);
    trial({"0.6", "1.2"});
    svc.clear();
    w->cmdCalc[2]->click();
    EXPECT_EQ(ModelWorkState().CalcState, CalcIdle);
    EXPECT_NEAR_REL(ModelWorkState().LayerThick(1), 0.8, 1e-3);
    EXPECT_NEAR_REL(ModelWorkState().LayerThick(2), 1.5, 1e-3);
    EXPECT_EQ(cell(5, 4), QStringLiteral("0.80"));
    EXPECT_EQ(cell(6, 4), QStringLiteral("1.50"));
    EXPECT_EQ(cell(5, 5), QStringLiteral("0.60"));
    ASSERT_FALSE(svc.progressSteps.empty());
    EXPECT_EQ(svc.progressSteps.back(), -1);
    EXPECT_FALSE(w->pgbIter->isVisible());
    EXPECT_TRUE(w->cmdCalc[0]->isVisible());
    // OK puts the fitted values into the results and the Layer Thickness table.
    ASSERT_TRUE(ShowModelWindow(IdModelRes, true));
    QApplication::processEvents();
    w->cmdCalc[0]->click();
    EXPECT_NEAR_REL(d.ThickRes(2, 1), 0.8, 1e-3);
    EXPECT_TRUE(d.Modified);
    EXPECT_EQ(FindGridForm(IdModelRes)->grdEntry->TextMatrix(3, 1), QStringLiteral("0.80"));
}

// F1 starts What's This here as in the main window (the window is modal: the main window's F1 cannot be reached), and
// each control has its pop-up text.
TEST_F(CalcFixture, WhatsThisOnF1)
{
    open(2);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w->grdEntry, Qt::Key_F1);
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    QWhatsThis::leaveWhatsThisMode();
    for (QWidget *c : {static_cast<QWidget *>(w->grdEntry), static_cast<QWidget *>(w->cboExper),
                       static_cast<QWidget *>(w->cmdCalc[0]), static_cast<QWidget *>(w->cmdCalc[1]),
                       static_cast<QWidget *>(w->cmdCalc[2])})
        EXPECT_FALSE(c->whatsThis().isEmpty()) << c->metaObject()->className();
}

// The window opens where it was left, its outer frame at the remembered place, and always wholly on the screen.
TEST_F(CalcFixture, OpensWhereItWasLeftOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    WinState().main.CalcWinTop = WinState().main.CalcWinLeft = 900000; // a place on a screen that is gone
    open(2);
    EXPECT_TRUE(screen.contains(w->frameGeometry()));
    const QPoint left = screen.topLeft() + QPoint(30, 40);
    w->move(left);
    w->cmdCalc[1]->click();
    EXPECT_EQ(WinState().main.CalcWinLeft, std::lround(left.x() * Grid::twipsPerPixelX()));
    for (int again = 0; again < 2; ++again) {
        open(2);
        EXPECT_EQ(w->frameGeometry().topLeft(), left) << again;
        w->cmdCalc[1]->click();
    }
}

TEST_F(CalcFixture, CloseIsRefusedWhileAFitRunsAndCancelStopsIt)
{
    open(2);
    trial({"0.6", "1.2"});
    static CalcFixture *self = nullptr;
    static std::vector<QString> captions;
    static bool closedDuringFit = true;
    self = this;
    captions.clear();
    SetMinimiser([](cminpack_func_mn, void *, int, int, double *x, double *, double, double, double, int, double,
                    double *, int, double, int, int *, double *, int, int *, double *, double *, double *, double *,
                    double *) {
        frmCalculation *win = self->w.get();
        closedDuringFit = win->close() || !win->isVisible();
        EXPECT_FALSE(win->grdEntry->isEnabled()) << "only Cancel acts during a fit";
        EXPECT_EQ(win->cmdCalc[1]->toolTip(), QStringLiteral("Stop calculation"));
        EXPECT_TRUE(win->pgbIter->isVisible()) << "the progress of the first stage shows over the last entry cell";
        EXPECT_EQ(win->pgbIter->value(), 1);
        EXPECT_FALSE(win->cmdCalc[0]->isVisible());
        win->cmdCalc[1]->click(); // stop
        win->cmdCalc[1]->click(); // a second press does nothing more
        captions.push_back(win->windowTitle());
        x[0] = 0.7;
        return 5;
    });
    w->cmdCalc[2]->click();
    EXPECT_FALSE(closedDuringFit) << "the close box is refused while the fit runs";
    ASSERT_EQ(captions.size(), 1u) << "the stop takes effect before the next minimiser call";
    EXPECT_EQ(captions[0], QStringLiteral("Layer Calculation  (Stopping)"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Layer Calculation"));
    EXPECT_EQ(ModelWorkState().CalcState, CalcIdle);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(cell(5, 4), QStringLiteral("0.70")) << "where the fit stood becomes the newest trial";
    EXPECT_TRUE(w->grdEntry->isEnabled());
    EXPECT_FALSE(w->pgbIter->isVisible());
    EXPECT_TRUE(w->close()) << "closes normally after the fit";
}

} // namespace
