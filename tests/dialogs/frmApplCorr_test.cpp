/*
 * Checks the number format chosen for correction factors, the tables of applied corrections and
 * the viewer window that shows them. BuildApplCorrTable reads the shared data set, so its tests
 * first fill DS() through ThreeLines or set the counts themselves, then compare cells as text. The
 * window tests pass a kind to frmApplCorr and call Form_Load, which fills the grid, before they
 * read grid, caption or width. The window's place goes through WinState(), which outlives the
 * window and lets a later one open where an earlier one was left.
 */
#include "data/DataSet.h"
#include "dialogs/frmApplCorr.h"
#include "dialogs/frmParam.h"
#include "engine/ApplCorr.h"
#include "platform/Grid.h"
#include "platform/core/WindowServices.h"
#include "support/QStringPrint.h"
#include "support/gui/GridWindowsFixture.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <vector>

namespace {
struct FormatCase {
    const char *name;
    std::vector<float> values;
    const char *pattern;
};

TEST(AutoNumFormat, DecimalsFollowTheMiddleDecade)
{
    // A value lies in decade d when it is above 10^d and at most 10^(d+1), so 10 counts as decade
    // 0 and 1 as decade -1. The fixed patterns here fit 3 minus the middle decade rounded down,
    // with at least one decimal: 20 to 150 spans decades 1 and 2, middle 1.5, hence two decimals;
    // 0.5 to 2 spans -1 and 0, hence four. The blank after the semicolon is what a negative marker
    // prints.
    const FormatCase cases[] = {
        {"none positive", {0, 0, -1}, "#####0.000;\\ "},
        {"no values", {}, "#####0.000;\\ "},
        {"0.05 to 0.3: decades -2 and -1", {0.05f, 0.1f, 0.3f}, "0.00e+00;\\ "},
        {"20 to 150", {20, 60, 150}, "#####0.00;\\ "},
        {"0.5 to 2", {0.5f, 1, 2}, "#####0.0000;\\ "},
        {"exactly 100 and 1", {100, 1}, "#####0.000;\\ "},
        {"exactly 10 falls in decade 0", {10}, "#####0.000;\\ "},
        {"decade 5", {300000}, "#####0.0;\\ "},
        {"exactly 1e7 falls in decade 6", {1e7f}, "0.00e+00;\\ "},
        {"empty markers and non-finite values take no part",
         {-1, 2, std::numeric_limits<float>::infinity()},
         "#####0.000;\\ "},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(AutoNumFormat(3, c.values), QString::fromLatin1(c.pattern)) << c.name;
    const std::vector<float> hundreds{500};
    EXPECT_EQ(AutoNumFormat(1, hundreds), QStringLiteral("#####0.0;\\ ")); // at least one decimal
    // With 1 as the first argument a lone 5 already goes to scientific form, while with 3 decade 0
    // stays fixed: the switch depends on the digits asked for as well as on the decade.
    const std::vector<float> five{5};
    EXPECT_EQ(AutoNumFormat(1, five), QStringLiteral("0.0e+00;\\ "));
}

struct ApplCorrTest : GridWindowsFixture {
    // Fills the data set with three lines and two experiments whose numbers differ by index, for
    // example CrossSec(2) = 1.0, SigmaEff(2) = 0.5 and IMFPUsed(2, e) = 4.0, so that a swapped row
    // or field shows up as a wrong cell.
    void ThreeLines()
    {
        DataSet &d = DS();
        d.NumElem = 3;
        d.NumExper = 2;
        // Index 0 is filler because the data set counts from 1. "O " carries a trailing blank and
        // "C" does not, yet both must give a heading with one blank between symbol and line.
        const char *sym[] = {"", "Si", "O ", "C"};
        const char *line[] = {"", "2p ", "1s ", "1s "};
        for (int e = 1; e <= 3; ++e) {
            d.ElemSym(e) = QString::fromLatin1(sym[e]);
            d.LineName(e) = QString::fromLatin1(line[e]);
            d.CrossSec(e) = 0.5f * e;
            d.SigmaEff(e) = 0.25f * e;
            d.BE(e) = 100.0f * e;
            d.Transm(e) = 20.0f * e;
            for (int x = 1; x <= 2; ++x) {
                d.AsymCorr(x, e) = 1.0f + 0.01f * e;
                d.IMFPUsed(x, e) = 2.0f + x;
                d.ContCorr(x, e) = 0.9f;
            }
        }
        d.Transm(3) = -1; // missing
        d.ExcEnergy = 1253.6f;
        d.ContThick(1) = 0.5f;
        d.ContThick(2) = 0.25f;
        d.ContamF(1) = 3.5f;
        d.ContamF(2) = -1;
        // Keeps the viewer from recalculating on load, which would replace the factors set above
        // by computed ones.
        d.NeedCalc = false;
    }
};

TEST_F(ApplCorrTest, TablesPerKind)
{
    ThreeLines();
    DataSet &d = DS();
    d.Settings(Set::CrossSection) = 1;
    ApplCorrTable t = BuildApplCorrTable(CorrCross);
    EXPECT_EQ(t.caption, QStringLiteral("Applied Cross Section"));
    // A heading and 20 line rows although only three lines exist; the rows past the last line keep
    // their number and stay blank.
    EXPECT_EQ(t.rows, 21);
    EXPECT_EQ(t.cols, 4);
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("Scofield"));
    EXPECT_EQ(t.cell(0, 3), QStringLiteral("Corrected"));
    EXPECT_EQ(t.cell(1, 1), QStringLiteral("Si 2p "));
    EXPECT_EQ(t.cell(2, 1), QStringLiteral("O 1s "));
    EXPECT_EQ(t.cell(2, 2), QStringLiteral("1.000"));
    EXPECT_EQ(t.cell(2, 3), QStringLiteral("0.500"));
    EXPECT_EQ(t.cell(20, 0), QStringLiteral("20"));
    EXPECT_EQ(t.cell(20, 1), QString());
    for (int set : {0, int(d.CSExplicit)}) {
        d.Settings(Set::CrossSection) = static_cast<int16_t>(set);
        EXPECT_EQ(BuildApplCorrTable(CorrCross).cell(0, 2), QStringLiteral("User defined")) << set;
    }

    t = BuildApplCorrTable(CorrTrans);
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("K. E."));
    // Kinetic energy is excitation less binding energy: 1253.6 - 100 = 1153.6.
    EXPECT_EQ(t.cell(1, 2), QStringLiteral("1153.6"));
    EXPECT_EQ(t.cell(1, 3), QStringLiteral("20.00")); // 20 and 40: decade 1, two decimals
    EXPECT_EQ(t.cell(3, 3).trimmed(), QString());     // missing shows blank
    d.Transm(1) = 7.213e-4f; // an analyser's 1/E transmission: decades -4 and -3 show in scientific form
    d.Transm(2) = 1.05e-3f;
    t = BuildApplCorrTable(CorrTrans);
    EXPECT_EQ(t.cell(1, 3), QStringLiteral("7.21e-04"));
    EXPECT_EQ(t.cell(2, 3), QStringLiteral("1.05e-03"));
    d.Transm(1) = 20;
    d.Transm(2) = 40;

    t = BuildApplCorrTable(CorrAngular);
    EXPECT_EQ(t.rows, 41);
    EXPECT_EQ(t.cols, 4);
    EXPECT_EQ(t.cell(0, 3), QStringLiteral("C 1s "));
    EXPECT_EQ(t.cell(2, 1), QStringLiteral("1.010"));
    EXPECT_EQ(t.cell(3, 1), QString()); // experiment 3 does not exist
    EXPECT_EQ(t.cell(40, 0), QStringLiteral("40"));

    EXPECT_EQ(BuildApplCorrTable(CorrIMFP).cell(2, 2), QStringLiteral("4.00"));

    d.Settings(Set::Contam) = 2; // Tarvo: the thickness times 30
    t = BuildApplCorrTable(CorrContam);
    // The contamination factor takes column 1 and moves the lines one place right: 1 + 1 + 3 = 5
    // columns.
    EXPECT_EQ(t.cols, 5);
    EXPECT_EQ(t.cell(0, 1), QStringLiteral("C factor"));
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("Si 2p "));
    EXPECT_EQ(t.cell(1, 1), QStringLiteral("15.00"));
    EXPECT_EQ(t.cell(1, 2), QStringLiteral("0.900"));
    d.Settings(Set::Contam) = 3; // Explicit: the entered factors, blank where empty
    t = BuildApplCorrTable(CorrContam);
    EXPECT_EQ(t.cell(1, 1), QStringLiteral("3.50"));
    EXPECT_EQ(t.cell(2, 1).trimmed(), QString());
    d.Settings(Set::Contam) = 1;
    EXPECT_EQ(BuildApplCorrTable(CorrContam).cell(2, 1), QStringLiteral("0.25"));

    for (int kind : {0, 6, -1}) {
        t = BuildApplCorrTable(kind);
        EXPECT_FALSE(t.valid);
        EXPECT_EQ(t.caption, QStringLiteral("Applied "));
    }
}

TEST_F(ApplCorrTest, TwentyLinesAndAnEmptyDataSet)
{
    DataSet &d = DS();
    d.NumElem = 20;
    d.NumExper = 40;
    ApplCorrTable t = BuildApplCorrTable(CorrAngular);
    EXPECT_EQ(t.cols, 21);
    d.NumElem = 0;
    d.NumExper = 0;
    // With no lines and no experiments a known kind still gives a valid table; the flag tells of
    // the kind, not of the presence of data.
    for (int kind = 1; kind <= 5; ++kind)
        EXPECT_TRUE(BuildApplCorrTable(kind).valid) << kind;
}

TEST_F(ApplCorrTest, WindowShowsCopiesAndRemembersItsPlace)
{
    ThreeLines();
    // Values that cannot match the place checked below, so the later comparison proves that the
    // window wrote its own.
    WinState().main.ApplWinTop = WinState().main.ApplWinLeft = -1;
    {
        frmApplCorr f(CorrTrans, main.get());
        f.Form_Load();
        f.show();
        EXPECT_TRUE(Windows::IsOpen(IdApplCorr));
        EXPECT_FALSE(WinState().RefreshFlag);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Applied Transmission"));
        EXPECT_EQ(f.grdEntry->TextMatrix(1, 1), QStringLiteral("Si 2p "));
        EXPECT_EQ(f.grdEntry->TextMatrix(2, 3), QStringLiteral("40.00"));
        // Two rows of two cells: tabs between cells, CR LF between rows.
        f.grdEntry->setCurrentCell(1, 2);
        f.grdEntry->setRowSel(2);
        f.grdEntry->setColSel(3);
        f.mnuCopyItem_Click();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1153.6\t20.00\r\n1053.6\t40.00"));
        f.setGeometry(QRect(QPoint(120, 80), f.size())); // the inside, below the title bar
        f.grdEntry->keyDownInput(Grid::KeyEscape, 0);    // Esc on the grid closes the viewer
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.ApplCorrKind, CorrNone);
    }
    EXPECT_TRUE(WinState().RefreshFlag);
    EXPECT_FALSE(Windows::IsOpen(IdApplCorr));
    // The place is kept in twips and refers to the inside of the window as set by setGeometry, not
    // to its frame: 80 pixels down and 120 across, within one twip for rounding.
    EXPECT_NEAR(WinState().main.ApplWinTop, 80 * Grid::twipsPerPixelY(), 1);
    EXPECT_NEAR(WinState().main.ApplWinLeft, 120 * Grid::twipsPerPixelX(), 1);
    // Opened again where it was left; a remembered place off the screen is brought back onto it.
    struct Place {
        int32_t top, left;
        bool kept;
    };
    // Both places are copied into the list before the first pass, so what a closing window writes
    // to WinState() cannot alter the expected values.
    for (const Place p :
         {Place{WinState().main.ApplWinTop, WinState().main.ApplWinLeft, true}, Place{9000000, -9000000, false}}) {
        WinState().main.ApplWinTop = p.top;
        WinState().main.ApplWinLeft = p.left;
        frmApplCorr again(CorrTrans, main.get());
        again.Form_Load();
        again.show();
        int32_t t2 = 0, l2 = 0;
        again.StorePosition(t2, l2);
        if (p.kept) {
            EXPECT_NEAR(t2, p.top, 20);
            EXPECT_NEAR(l2, p.left, 20);
        }
        const QRect screen = again.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(again.frameGeometry().topLeft())) << p.top;
        again.reject();
    }
}

// The right button on a cell opens Copy, and the context-menu event that follows it leaves Copy open.
TEST_F(ApplCorrTest, RightButtonOpensCopy)
{
    ThreeLines();
    frmApplCorr f(CorrCross, main.get());
    f.Form_Load();
    f.show();
    QWidget *view = f.grdEntry->viewport();
    const QPoint at = view->rect().center();
    QTest::mousePress(view, Qt::RightButton, {}, at);
    // Whatever pop-up is open once events run is noted and closed (a menu of the dialog's own would run modally).
    QWidget *seen = nullptr;
    // Must be armed before the event is sent: a menu run modally would keep sendEvent from
    // returning, and only this callback could close it.
    QTimer::singleShot(0, [&seen] {
        seen = QApplication::activePopupWidget();
        for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
            QApplication::activePopupWidget()->close();
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &menu);
    QApplication::processEvents();
    EXPECT_EQ(seen, f.mnuCopy);
    f.reject();
}

// One line gives two narrow columns; the window still leaves room for its whole caption.
TEST_F(ApplCorrTest, FewColumnsKeepTheCaptionWhole)
{
    ThreeLines();
    DS().NumElem = 1;
    frmApplCorr f(CorrAngular, main.get());
    f.Form_Load();
    QFont bold = f.font();
    bold.setBold(true);
    EXPECT_GT(f.width(), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Applied Angular")) + 60);
    f.reject();
}

TEST_F(ApplCorrTest, UnknownKindBeepsAndShowsAnEmptyGrid)
{
    frmApplCorr f(9, main.get());
    f.Form_Load();
    // An unknown kind does not stop the load: Form_Load returns after one beep, with no rows, and
    // the window can still be closed.
    EXPECT_EQ(svc.beeps, 1);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Applied "));
    EXPECT_EQ(f.grdEntry->Rows(), 0);
    f.reject();
}

// A line changed since the last calculation: the viewer shows its factor from the stored parameters.
TEST_F(ApplCorrTest, PendingCalculationIsDoneFirst)
{
    ThreeLines();
    DataSet &d = DS();
    d.Settings(Set::CrossSection) = d.CSExplicit;
    d.Settings(Set::Transmission) = 0;
    for (int x = 1; x <= 2; ++x)
        for (int e = 1; e <= 3; ++e)
            d.Intensity(x, e) = 100;
    d.CrossSec(2) = 7.5f;
    d.SigmaEff(2) = 1; // stale
    d.NeedCalc = true;
    frmApplCorr f(CorrCross, main.get());
    f.Form_Load();
    // Column 3 holds the corrected factor; without the calculation it would come from the stale
    // SigmaEff(2) = 1.
    EXPECT_EQ(f.grdEntry->TextMatrix(2, 3), QStringLiteral("7.500"));
    f.reject();
}

TEST_F(ApplCorrTest, ParametersDialogOpensTheViewer)
{
    // Asks only whether the viewer can be shown; no dialog is opened here.
    EXPECT_TRUE(UpperWindows().canShowApplCorr());
}
} // namespace
