#include "dialogs/frmSplit.h"
#include "engine/HomogenMod.h"
#include "engine/Split.h"
#include "platform/HelpViewer.h"
#include "platform/PictureBox.h"
#include "platform/Surface.h"
#include "platform/UpDown.h"
#include "support/QStringPrint.h"
#include "support/gui/GridWindowsFixture.h"
#include "ui/GridForm.h"
#include "ui/MenuItems.h"
#include "ui/UndoStack.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"

#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// Fe 2p3 metal and oxide and O 1s in three experiments; cross sections 1 and no other correction, so the
// atomic percentages are the intensities' shares. Experiment 1: 150, 50, 300 (30, 10, 60 %); experiment 2:
// 100, 100, 300 (20, 20, 60 %).
struct SplitTest : GridWindowsFixture {
    std::unique_ptr<frmSplit> f;
    SplitTest()
    {
        DataSet &d = DS();
        const char *sym[] = {"Fe", "Fe", "O "}, *line[] = {"2p3", "2p3", "1s "}, *state[] = {"me", "ox", ""};
        const float be[] = {707, 710, 531}, weight[] = {55.85f, 55.85f, 16.0f};
        d.NumElem = 3;
        for (int e = 1; e <= 3; ++e) {
            d.ElemSym(e) = sym[e - 1];
            d.LineName(e) = line[e - 1];
            d.ChemState(e) = state[e - 1];
            d.BE(e) = be[e - 1];
            d.AtWeight(e) = weight[e - 1];
            d.Asym(e) = 1.5f;
            d.CrossSec(e) = 1;
        }
        const float in[3][3] = {{150, 50, 300}, {100, 100, 300}, {120, 80, 300}};
        for (int x = 1; x <= 3; ++x)
            for (int e = 1; e <= 3; ++e)
                d.Intensity(x, e) = in[x - 1][e - 1];
        d.NumExper = d.NumExpRows = 3;
        d.NeedCalc = true;
        d.Modified = false;
    }
    ~SplitTest() override
    {
        if (f) f->reject();
    }
    void Open()
    {
        if (f) f->reject();
        f = std::make_unique<frmSplit>(main.get());
        f->Form_Load();
        f->show();
        QApplication::processEvents();
    }
    // Any drawn (dark) pixel on the picture between two x positions, on the height of a control.
    bool DrawnBetween(int x1, int x2, const QWidget *row)
    {
        const QImage &img = f->picture->surface().Image();
        const QRect r = row->geometry();
        for (int x = x1; x < x2; ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (qGray(img.pixel(x, y)) < 80) return true;
        return false;
    }
    bool RightArrow() { return DrawnBetween(f->txtInt[2]->geometry().right() + 1, f->txtInt[1]->x(), f->txtInt[1]); }
    bool LeftArrow() { return DrawnBetween(f->txtInt[0]->geometry().right() + 1, f->txtInt[2]->x(), f->txtInt[0]); }
    bool QArrow() { return DrawnBetween(f->txtQsum->x() - 12, f->txtQsum->x(), f->txtQsum); }
};
} // namespace

TEST_F(SplitTest, LoadShowsTheRememberedChoiceOrFallsBack)
{
    DataSet &d = DS();
    WinState().ui.SplitExp = 2;
    WinState().ui.SplitPair[1] = 2;
    WinState().ui.SplitPair[2] = 1;
    WinState().RefreshFlag = true;
    Open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Split Intensity"));
    EXPECT_FALSE(WinState().RefreshFlag);
    ASSERT_EQ(f->cboExper->count(), 3);
    EXPECT_EQ(f->cboExper->itemText(0), QStringLiteral("  1"));
    EXPECT_EQ(f->cboExper->currentIndex(), 1);
    ASSERT_EQ(f->cboRef->count(), 4);
    EXPECT_EQ(f->cboRef->currentText(), QStringLiteral("None"));
    EXPECT_EQ(f->cboElem[0]->itemText(0), QStringLiteral("Fe 2p3 me"));
    EXPECT_EQ(f->cboElem[1]->itemText(2), QStringLiteral("O 1s "));
    EXPECT_EQ(f->cboElem[0]->currentIndex(), 1);
    EXPECT_EQ(f->txtInt[0]->text(), QStringLiteral("100"));
    EXPECT_FALSE(f->txtInt[2]->isVisibleTo(f.get()));
    EXPECT_EQ(f->txtStep->text(), QStringLiteral("1")); // the largest intensity 300 lies in decade 2
    EXPECT_FALSE(f->lblSplit[4]->isEnabled());
    f->reject();
    f.reset();
    EXPECT_TRUE(WinState().RefreshFlag); // closing gives the flag back
    EXPECT_NE(WinState().main.SplitWinTop, -1);

    // Experiment rows deleted since: experiment 1 and lines 1, 2. The step of the last use stays.
    WinState().ui.SplitExp = 7;
    WinState().ui.SplitPair[2] = 9;
    WinState().ui.SplitStep = 0.1f;
    d.Settings(Set::Model) = ModPlane;
    Open();
    EXPECT_EQ(WinState().ui.SplitExp, 1);
    EXPECT_EQ(f->cboElem[0]->currentIndex(), 0);
    EXPECT_EQ(f->cboElem[1]->currentIndex(), 1);
    EXPECT_EQ(f->txtInt[0]->text(), QStringLiteral("150"));
    EXPECT_EQ(f->txtStep->text(), QStringLiteral("0.1"));
    EXPECT_FALSE(f->cboRef->isEnabled()); // no reference for a structure model
    f->reject();
    InitData(); // a new data set forgets the choice and the step
    EXPECT_EQ(WinState().ui.SplitExp, 0);
    EXPECT_EQ(WinState().ui.SplitPair[2], 0);
    EXPECT_EQ(WinState().ui.SplitStep, 0);
}

// 150 with step 100: one move right, then refused; moves of +10, +10, -5 show 15 with the arrow to the right.
TEST_F(SplitTest, TransfersMoveIntensityAndRefuseWhatCannotGive)
{
    DataSet &d = DS();
    Open();
    const int undo = UndoCount();
    f->txtStep->setText(QStringLiteral("100"));
    EXPECT_EQ(WinState().ui.SplitStep, 100);
    f->cmdPush[0]->click();
    EXPECT_EQ(d.Intensity(1, 1), 50);
    EXPECT_EQ(d.Intensity(1, 2), 150);
    EXPECT_TRUE(d.Modified);
    EXPECT_TRUE(d.NeedCalc);
    EXPECT_EQ(UndoCount(), undo + 1);
    EXPECT_EQ(UndoRec(UndoCount()).Action, UndoActSplit);
    EXPECT_EQ(f->txtInt[2]->text(), QStringLiteral("100"));
    EXPECT_TRUE(f->txtInt[2]->isVisible());

    // Refused: a beep, and the Step size label blinks on a timer; the window goes on meanwhile.
    f->cmdPush[0]->click();
    EXPECT_EQ(svc.beeps, 1);
    EXPECT_EQ(d.Intensity(1, 1), 50);
    ASSERT_EQ(f->Blinking(), f->lblSplit[2]);
    const QPalette p = f->lblSplit[2]->palette();
    EXPECT_EQ(p.color(QPalette::WindowText), p.color(QPalette::Window));
    QTRY_COMPARE_WITH_TIMEOUT(f->Blinking(), static_cast<QLabel *>(nullptr), 1000);
    EXPECT_NE(f->lblSplit[2]->palette().color(QPalette::WindowText), p.color(QPalette::Window));

    f->cmdPush[2]->click(); // one step back
    EXPECT_EQ(d.Intensity(1, 1), 150);
    EXPECT_EQ(d.Intensity(1, 2), 50);
    EXPECT_FALSE(f->txtInt[2]->isVisible());
    EXPECT_FALSE(RightArrow() || LeftArrow());
    EXPECT_EQ(UndoCount(), undo + 1); // one step for the whole series

    f->txtStep->setText(QStringLiteral("1"));
    f->cmdPush[1]->click();
    f->cmdPush[1]->click();
    f->txtStep->setText(QStringLiteral("5"));
    f->cmdPush[2]->click();
    EXPECT_EQ(f->txtInt[2]->text(), QStringLiteral("15"));
    EXPECT_EQ(f->txtInt[0]->text(), QStringLiteral("135"));
    EXPECT_TRUE(RightArrow());
    EXPECT_FALSE(LeftArrow());
    f->cmdPush[3]->click(); // -50: the moved total points to the first line
    EXPECT_EQ(f->txtInt[2]->text(), QStringLiteral("35"));
    EXPECT_TRUE(LeftArrow());
    EXPECT_FALSE(RightArrow());

    // Edit / Undo of the main window takes the row back to before the first move.
    f->reject();
    main->mnuViewItem_Click(ViewItem::Intensity);
    QApplication::processEvents();
    main->mnuPopupItem_Click(PopupItem::Undo);
    if (GridForm *in = FindGridForm(IdIntensity)) in->StoreGrid();
    EXPECT_EQ(d.Intensity(1, 1), 150);
    EXPECT_EQ(d.Intensity(1, 2), 50);
}

TEST_F(SplitTest, ResetRestoresBothAndRemovesItsUndoStep)
{
    DataSet &d = DS();
    PushUndoIntRow(UndoActEditCell, 3); // an older step stays
    Open();
    const int undo = UndoCount();
    f->cmdUndo->click(); // nothing moved: nothing happens
    EXPECT_EQ(UndoCount(), undo);
    f->cboRef->setCurrentIndex(2);
    f->txtStep->setText(QStringLiteral("25"));
    f->cmdPush[0]->click();
    f->cmdPush[0]->click();
    ASSERT_EQ(UndoCount(), undo + 1);
    EXPECT_FALSE(f->txtQsum->text().isEmpty());
    f->cmdUndo->click();
    EXPECT_EQ(d.Intensity(1, 1), 150);
    EXPECT_EQ(d.Intensity(1, 2), 50);
    EXPECT_EQ(UndoCount(), undo);
    EXPECT_EQ(UndoRec(UndoCount()).Action, UndoActEditCell);
    EXPECT_TRUE(f->txtQsum->text().isEmpty());
    EXPECT_FALSE(f->txtInt[2]->isVisible());
    EXPECT_FALSE(f->UndoSaved);
    // A later move starts a new series with its own step.
    f->cmdPush[0]->click();
    EXPECT_EQ(UndoCount(), undo + 1);
    // A new choice starts a new series: Reset restores what the new pair held.
    f->cboExper->setCurrentIndex(2);
    f->cmdPush[0]->click();
    EXPECT_EQ(UndoCount(), undo + 2);
    f->cmdUndo->click();
    EXPECT_EQ(d.Intensity(3, 1), 120);
    EXPECT_EQ(d.Intensity(1, 1), 125);
    EXPECT_EQ(UndoCount(), undo + 1);
}

TEST_F(SplitTest, PairRestrictions)
{
    DataSet &d = DS();
    d.NumElem = 4; // a second Fe 2p3 metal row
    d.ElemSym(4) = "Fe";
    d.LineName(4) = "2p3";
    d.ChemState(4) = "me";
    for (int x = 1; x <= 3; ++x)
        d.Intensity(x, 4) = 40;
    Open();
    f->cboElem[1]->setCurrentIndex(2); // Fe 2p3 me with O 1s
    f->cmdPush[0]->click();
    EXPECT_EQ(svc.beeps, 1);
    EXPECT_EQ(f->Blinking(), f->lblSplit[1]);
    EXPECT_EQ(d.Intensity(1, 1), 150);

    EXPECT_EQ(f->lblSplit[1]->toolTip(), QStringLiteral(" Restrictions on "));
    QTest::mouseDClick(f->lblSplit[1], Qt::LeftButton);
    EXPECT_TRUE(f->Free);
    EXPECT_TRUE(f->shpFree[0]->isVisible() && f->shpFree[1]->isVisible());
    EXPECT_EQ(f->lblSplit[1]->toolTip(), QStringLiteral(" Restrictions OFF "));
    f->cmdPush[0]->click();
    EXPECT_EQ(d.Intensity(1, 3), 301);

    f->cboElem[1]->setCurrentIndex(3); // the same line and state twice: refused even now
    f->cmdPush[0]->click();
    EXPECT_EQ(svc.beeps, 2);
    EXPECT_EQ(d.Intensity(1, 4), 40);
    f->ToggleRestrictions();
    EXPECT_FALSE(f->shpFree[0]->isVisible());
    EXPECT_EQ(f->lblSplit[1]->toolTip(), QStringLiteral(" Restrictions on "));
}

TEST_F(SplitTest, StepControls)
{
    DataSet &d = DS();
    d.Intensity(2, 3) = 2500; // default step 10
    WinState().ui.SplitStep = 1;
    Open();
    f->updStep->upButton()->click();
    EXPECT_EQ(f->txtStep->text(), QStringLiteral("100"));
    f->updStep->upButton()->click(); // 10000 would pass 100 times the default
    EXPECT_EQ(WinState().ui.SplitStep, 100);
    f->updStep->downButton()->click();
    f->updStep->downButton()->click();
    EXPECT_EQ(f->txtStep->text(), QStringLiteral("1"));
    QTest::mouseDClick(f->lblSplit[2], Qt::LeftButton);
    EXPECT_EQ(f->txtStep->text(), QStringLiteral("10"));
    // Text that is no number is step 0, which every press refuses; the field shows the step on leaving.
    f->txtStep->setText(QStringLiteral("abc"));
    EXPECT_EQ(WinState().ui.SplitStep, 0);
    f->cmdPush[0]->click();
    EXPECT_EQ(svc.beeps, 1);
    f->txtStep_LostFocus();
    EXPECT_EQ(f->txtStep->text(), QStringLiteral("0"));
    f->txtStep->setText(QStringLiteral("-0,5"));
    EXPECT_EQ(WinState().ui.SplitStep, 0.5f);
    QTest::mouseDClick(f->txtStep, Qt::LeftButton);
    EXPECT_EQ(WinState().ui.SplitStep, 10);
}

// The Q sum comes from results of the current intensities, whether the Composition window is open or not,
// and whether the press moved anything or not.
TEST_F(SplitTest, QSumWithAndWithoutTheCompositionWindow)
{
    struct Run {
        const char *name;
        bool composition;
        std::vector<QString> texts;
        std::vector<bool> arrows;
    };
    Run runs[] = {{"without", false, {}, {}}, {"with", true, {}, {}}};
    for (Run &run : runs) {
        SCOPED_TRACE(run.name);
        DataSet &d = DS();
        d.Intensity(1, 1) = 150;
        d.Intensity(1, 2) = 50;
        if (run.composition) {
            main->mnuViewItem_Click(ViewItem::Results);
            main->mnuViewItem_Click(ViewItem::Chart);
            QApplication::processEvents();
            ASSERT_TRUE(Windows::IsOpen(IdResults));
        }
        // Results of other intensities, as the table held before.
        for (int k = 1; k <= 3; ++k)
            d.Result(1, k) = d.Result(2, k) = 7;
        d.NumElemCalc = 3;
        Open();
        WinState().ui.SplitStep = 100;
        f->cmdPush[0]->click(); // no reference: no Q sum
        EXPECT_TRUE(f->txtQsum->text().isEmpty());
        f->cmdPush[2]->click();
        f->cboRef->setCurrentIndex(2);
        EXPECT_TRUE(f->lblSplit[4]->isEnabled());
        WinState().ui.SplitStep = 1000;
        f->cmdPush[0]->click(); // refused: 30/10/60 against 20/20/60
        run.texts.push_back(f->txtQsum->text());
        run.arrows.push_back(QArrow());
        WinState().ui.SplitStep = 25;
        f->cmdPush[0]->click(); // 25/15/60
        run.texts.push_back(f->txtQsum->text());
        run.arrows.push_back(QArrow());
        f->cmdPush[2]->click(); // back: larger again
        run.texts.push_back(f->txtQsum->text());
        run.arrows.push_back(QArrow());
        f->cmdPush[0]->click();
        f->cmdPush[2]->click(); // the same value as two presses before: still the trend of the last press
        f->cmdUndo->click();
        f->cmdPush[0]->click();
        f->cmdUndo->click();
        EXPECT_TRUE(f->txtQsum->text().isEmpty());
        f->reject();
        UnloadChildren();
    }
    const std::vector<QString> want = {QStringLiteral("200.0000"), QStringLiteral("50.0000"),
                                       QStringLiteral("200.0000")};
    EXPECT_EQ(runs[0].texts, want);
    EXPECT_EQ(runs[1].texts, want);
    const std::vector<bool> arrows = {false, true, true}; // the first Q sum draws none
    EXPECT_EQ(runs[0].arrows, arrows);
    EXPECT_EQ(runs[1].arrows, arrows);
    for (const auto &m : svc.messages)
        ADD_FAILURE() << m.text.toStdString();
}

TEST_F(SplitTest, QArrowShowsTheTrend)
{
    Open();
    f->cboRef->setCurrentIndex(2);
    WinState().ui.SplitStep = 25;
    f->cmdPush[0]->click();
    EXPECT_EQ(f->QArrowDir, -1);
    f->cmdPush[0]->click(); // 20/20/60: equal to the reference, smaller
    EXPECT_EQ(f->txtQsum->text(), QStringLiteral("0.0000e+00"));
    EXPECT_EQ(f->QArrowDir, 1);
    f->cmdPush[0]->click(); // larger again
    EXPECT_EQ(f->QArrowDir, 0);
    f->cmdPush[2]->click();
    EXPECT_EQ(f->QArrowDir, 1);
    // A reference equal to the split experiment falls back to None with a beep.
    f->cboRef->setCurrentIndex(1);
    EXPECT_EQ(f->cboRef->currentIndex(), 0);
    EXPECT_EQ(svc.beeps, 1);
    EXPECT_TRUE(f->txtQsum->text().isEmpty());
    EXPECT_FALSE(f->lblSplit[4]->isEnabled());
    // So does choosing the reference as the split experiment.
    f->cboRef->setCurrentIndex(3);
    f->cboExper->setCurrentIndex(2);
    EXPECT_EQ(f->cboRef->currentIndex(), 0);
    EXPECT_EQ(svc.beeps, 2);
}

TEST(SplitArrow, TrianglesOfParallelLines)
{
    struct Case {
        int dir;
        double firstX1, firstY1, firstX2, firstY2; // the base line
        double lastX1, lastY1;                     // where the apex line starts
    };
    // Size 165 twips at 15 twips per pixel: lines of 11, 9, 7, 5, 3, 1 pixels.
    const Case cases[] = {
        {0, 300, 300, 465, 300, 375, 225}, // up
        {1, 300, 300, 465, 300, 375, 375}, // down
        {2, 300, 300, 300, 465, 225, 375}, // left
        {3, 300, 300, 300, 465, 375, 375}, // right
    };
    for (const Case &c : cases) {
        RecordingSurface s(QSize(600, 400), 15);
        s.SetScaleMode(ScaleTwips);
        DrawSplitArrow(s, 300, 300, 165, c.dir);
        const auto lines = s.OpsNamed(QStringLiteral("Line"));
        ASSERT_EQ(lines.size(), 6u) << c.dir;
        EXPECT_EQ(lines.front().args, (std::vector<double>{c.firstX1, c.firstY1, c.firstX2, c.firstY2})) << c.dir;
        EXPECT_EQ(lines.back().args[0], c.lastX1) << c.dir;
        EXPECT_EQ(lines.back().args[1], c.lastY1) << c.dir;
    }
}

TEST_F(SplitTest, EmptyDataSetAndFortyFullExperiments)
{
    InitData();
    Open();
    EXPECT_EQ(f->cboExper->count(), 0);
    EXPECT_EQ(f->txtStep->text(), QStringLiteral("0"));
    for (QPushButton *b : f->cmdPush)
        b->click();
    f->updStep->downButton()->click();
    f->updStep->upButton()->click();
    f->cmdUndo->click();
    f->ToggleRestrictions();
    f->cmdPush[0]->click();
    EXPECT_EQ(svc.beeps, 5);
    f->reject();
    // 20 lines (the last two the states of Fe 2p3) in 40 experiments.
    DataSet &d = DS();
    const char *const sym[] = {"C ", "N ", "O ", "F ", "Na", "Mg", "Al", "Si", "P ", "S ",
                               "Cl", "K ", "Ca", "Ti", "Cr", "Ni", "Cu", "Zn", "Fe", "Fe"};
    d.NumElem = MaxElem;
    for (int e = 1; e <= MaxElem; ++e) {
        d.ElemSym(e) = sym[e - 1];
        d.LineName(e) = e >= 19 ? "2p3" : "1s ";
        d.ChemState(e) = e == 19 ? "me" : e == 20 ? "ox" : "";
        d.BE(e) = 100.0f + static_cast<float>(e);
        d.AtWeight(e) = 10.0f + static_cast<float>(e);
        d.Asym(e) = 1.5f;
        d.CrossSec(e) = 1;
        for (int x = 1; x <= MaxExp; ++x)
            d.Intensity(x, e) = 1000.0f + static_cast<float>(37 * x + 11 * e);
    }
    d.NumExper = d.NumExpRows = MaxExp;
    WinState().ui.SplitExp = 40;
    WinState().ui.SplitPair[1] = 20;
    WinState().ui.SplitPair[2] = 19;
    Open();
    f->cboRef->setCurrentIndex(1);
    const float before = d.Intensity(40, 20) + d.Intensity(40, 19);
    for (int i : {0, 1, 2, 3, 0})
        f->cmdPush[static_cast<size_t>(i)]->click();
    EXPECT_FLOAT_EQ(d.Intensity(40, 20) + d.Intensity(40, 19), before);
    EXPECT_FALSE(f->txtQsum->text().isEmpty());
    EXPECT_EQ(svc.beeps, 5); // every move accepted
}

TEST_F(SplitTest, F2OpensItsHelpPage)
{
    Help::SetFolder(QStringLiteral(KVL_FIXTURES "/../../resources/help"));
    Open();
    EXPECT_FALSE(f->txtStep->whatsThis().isEmpty());
    QTest::keyClick(f->txtStep, Qt::Key_F2);
    EXPECT_EQ(Help::CurrentPage(), QStringLiteral("split-intensity.html"));
    Help::CloseAll();
}

TEST_F(SplitTest, OpenedThroughTheRegistry)
{
    EXPECT_TRUE(Windows::Exists(IdSplit));
    QTimer::singleShot(0, [] {
        auto *w = qobject_cast<frmSplit *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(Windows::IsOpen(IdSplit));
        w->close();
    });
    EXPECT_FALSE(Windows::Open(IdSplit)); // modal: closed again when it returns
    EXPECT_FALSE(Windows::IsOpen(IdSplit));
}
