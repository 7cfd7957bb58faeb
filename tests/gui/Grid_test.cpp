#include "platform/Grid.h"
#include "support/gui/GuiTestEnv.h"
#include "support/gui/PaintLog.h"
#include "support/gui/PaintedImage.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {
// A 6 x 5 grid with one fixed row and column, and a log of the events in the order they arrive.
struct GridFixture : ::testing::Test {
    Grid g;
    QStringList log;
    GridFixture()
    {
        g.setRows(6);
        g.setCols(5);
        g.setFixedRows(1);
        g.setFixedCols(1);
        QObject::connect(&g, &Grid::leaveCell,
                         [this] { log << QStringLiteral("leave %1,%2").arg(g.Row()).arg(g.Col()); });
        QObject::connect(&g, &Grid::enterCell,
                         [this] { log << QStringLiteral("enter %1,%2").arg(g.Row()).arg(g.Col()); });
        QObject::connect(&g, &Grid::mouseDown, [this](int b, int, int, int) {
            log << QStringLiteral("down %1 at %2,%3").arg(b).arg(g.Row()).arg(g.Col());
        });
        QObject::connect(&g, &Grid::click, [this] { log << QStringLiteral("click"); });
        QObject::connect(&g, &Grid::dblClick,
                         [this] { log << QStringLiteral("dbl %1,%2").arg(g.MouseRow()).arg(g.MouseCol()); });
        QObject::connect(&g, &Grid::keyDown, [this](int &k, int) { log << QStringLiteral("keydown %1").arg(k); });
        QObject::connect(&g, &Grid::keyPress, [this](int &k) { log << QStringLiteral("keypress %1").arg(k); });
        QObject::connect(&g, &Grid::gotFocus, [this] { log << QStringLiteral("gotfocus"); });
        QObject::connect(&g, &Grid::lostFocus, [this] { log << QStringLiteral("lostfocus"); });
    }
    static void SetUpTestSuite() { GuiApp(); }
};

TEST_F(GridFixture, LeftClickLeavesTheOldCellBeforeMovingAndRightClickDoesNotMove)
{
    g.mouseDownInput(Grid::LeftButton, 0, 3, 2);
    g.mouseUpInput(Grid::LeftButton, 0, 3, 2);
    EXPECT_EQ(log, QStringList({"leave 1,1", "enter 3,2", "down 1 at 3,2", "click"}));
    log.clear();
    g.mouseDownInput(Grid::RightButton, 0, 5, 4);
    EXPECT_EQ(log, QStringList({"down 2 at 3,2"}));
    EXPECT_EQ(g.MouseRow(), 5);
    EXPECT_EQ(g.MouseCol(), 4);
    log.clear();
    g.dblClickInput(4, 1);
    EXPECT_EQ(log, QStringList({"dbl 4,1"}));
}

TEST_F(GridFixture, HeaderClicksSelectWholeColumnsAndRows)
{
    g.mouseDownInput(Grid::LeftButton, 0, 0, 3); // column header
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 3);
    EXPECT_EQ(g.RowSel(), 5);
    EXPECT_EQ(g.ColSel(), 3);
    g.mouseDownInput(Grid::LeftButton, 0, 4, 0); // row header
    EXPECT_EQ(g.Row(), 4);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.RowSel(), 4);
    EXPECT_EQ(g.ColSel(), 4);
    g.mouseDownInput(Grid::LeftButton, Grid::ShiftMask, 2, 2); // shift extends, the anchor stays
    EXPECT_EQ(g.Row(), 4);
    EXPECT_EQ(g.RowSel(), 2);
    EXPECT_EQ(g.ColSel(), 2);
}

TEST_F(GridFixture, ClipReadsAndFillsTheSelectedRange)
{
    for (int r = 1; r < 6; ++r)
        for (int c = 1; c < 5; ++c)
            g.setTextMatrix(r, c, QStringLiteral("%1%2").arg(r).arg(c));
    g.setCurrentCell(2, 2);
    g.setRowSel(3);
    g.setColSel(3);
    EXPECT_EQ(g.Clip(), QStringLiteral("22\t23\r32\t33"));
    // Text beyond the range is not used; a short text leaves the rest as it was.
    g.setClip(QStringLiteral("a\tb\tignored\rc"));
    EXPECT_EQ(g.TextMatrix(2, 2), "a");
    EXPECT_EQ(g.TextMatrix(2, 3), "b");
    EXPECT_EQ(g.TextMatrix(2, 4), "24");
    EXPECT_EQ(g.TextMatrix(3, 2), "c");
    EXPECT_EQ(g.TextMatrix(3, 3), "33");
    // A selection made backwards reads the same range.
    g.setCurrentCell(3, 3);
    g.setRowSel(2);
    g.setColSel(2);
    EXPECT_EQ(g.Clip(), QStringLiteral("a\tb\rc\t33"));
    // Repeat fill writes every selected cell.
    g.setFillStyle(Grid::FillRepeat);
    g.setText(QString());
    g.setFillStyle(Grid::FillSingle);
    EXPECT_EQ(g.Clip(), QStringLiteral("\t\r\t"));
    EXPECT_EQ(g.TextMatrix(1, 1), "11");
}

TEST_F(GridFixture, KeysArriveAsKeyDownThenKeyPressAndReplacedCodesAreNotActedOn)
{
    g.show();
    g.setFocus();
    QApplication::processEvents();
    log.clear();
    QTest::keyClick(&g, Qt::Key_Right);
    EXPECT_EQ(g.Col(), 2); // an untouched arrow moves the cell
    QTest::keyClick(&g, Qt::Key_5);
    EXPECT_TRUE(log.contains("keydown 53"));
    EXPECT_TRUE(log.contains("keypress 53"));
    EXPECT_LT(log.indexOf("keydown 53"), log.indexOf("keypress 53"));
    // A handler that moves the cell itself and hands back another code: exactly one move.
    auto c = QObject::connect(&g, &Grid::keyDown, [this](int &k, int) {
        if (k == Grid::KeyReturn) {
            g.setCol(g.Col() + 1);
            k = Grid::KeyRight;
        }
    });
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_EQ(g.Col(), 3);
    QObject::disconnect(c);
    // Tab reaches the handlers instead of leaving the grid.
    log.clear();
    QTest::keyClick(&g, Qt::Key_Tab);
    EXPECT_TRUE(log.contains("keydown 9"));
    EXPECT_TRUE(g.hasFocus());
}

TEST_F(GridFixture, StoredValuesSurviveUntilTheTextChanges)
{
    g.setTextMatrixValue(1, 1, QStringLiteral("12.35"), 12.345678);
    double v = 0;
    ASSERT_TRUE(g.CellValue(1, 1, v));
    EXPECT_DOUBLE_EQ(v, 12.345678);
    g.setTextMatrix(1, 1, QStringLiteral("12.35")); // the same text: still the stored number
    EXPECT_TRUE(g.CellValue(1, 1, v));
    g.setTextMatrix(1, 1, QStringLiteral("12.3"));
    EXPECT_FALSE(g.CellValue(1, 1, v));
}

TEST_F(GridFixture, SizesAlignmentColoursAndShrinkingKeepTheCurrentCellInside)
{
    g.setColWidth(2, 1500);
    EXPECT_EQ(g.ColWidth(2), 1500);
    EXPECT_NEAR(g.cellRect(1, 2).width(), 1500 / Grid::twipsPerPixelX(), 1.0);
    g.setColAlignment(2, Grid::RightCenter);
    g.setFixedAlignment(2, Grid::CenterCenter);
    EXPECT_EQ(g.ColAlignment(2), Grid::RightCenter);
    EXPECT_EQ(g.FixedAlignment(2), Grid::CenterCenter);
    g.setCellBackColor(2, 2, Qt::red);
    EXPECT_EQ(g.CellBackColor(2, 2), QColor(Qt::red));
    g.setTextMatrix(2, 2, QStringLiteral("keep"));
    g.setCurrentCell(5, 4);
    g.setRows(3);
    g.setCols(3);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.TextMatrix(2, 2), "keep");
    EXPECT_EQ(g.TextMatrix(5, 4), QString()); // outside the grid: nothing, no fault
    g.setTextMatrix(9, 9, QStringLiteral("x"));
}

TEST_F(GridFixture, FixedCellsStayInPlaceWhileScrolling)
{
    g.setRows(41);
    g.setCols(30);
    g.resize(300, 200);
    g.show();
    QApplication::processEvents();
    g.horizontalScrollBar()->setValue(400);
    g.verticalScrollBar()->setValue(150);
    QApplication::processEvents();
    EXPECT_EQ(g.cellRect(0, 0).topLeft(), g.viewport()->pos());  // corner does not move
    EXPECT_EQ(g.cellRect(0, 5).top(), g.viewport()->pos().y());  // header row stays on top
    EXPECT_EQ(g.cellRect(7, 0).left(), g.viewport()->pos().x()); // row header stays at the left
    // The pointer over the header row finds the header row whatever the scroll position.
    QTest::mouseClick(g.viewport(), Qt::RightButton, {}, QPoint(g.cellRect(0, 0).width() + 5, 3));
    EXPECT_EQ(g.MouseRow(), 0);
    EXPECT_GT(g.MouseCol(), 1);
}

TEST_F(GridFixture, RightButtonDragDropsOnTheRowUnderThePointer)
{
    int dropRow = -1;
    QObject::connect(&g, &Grid::mouseDown, [this](int b, int, int, int) {
        if (b == Grid::RightButton && g.MouseCol() == 0) g.beginDrag();
    });
    QObject::connect(&g, &Grid::dragDrop, [&](Grid *src, int, int) { dropRow = src == &g ? g.MouseRow() : -2; });
    g.mouseDownInput(Grid::RightButton, 0, 2, 0);
    EXPECT_TRUE(g.isDragging());
    g.mouseUpInput(Grid::RightButton, 0, 4, 0);
    EXPECT_EQ(dropRow, 4);
    EXPECT_FALSE(g.isDragging());
}
} // namespace

namespace {
TEST_F(GridFixture, MergeRowsJoinEqualNeighboursOnlyWhileMergingIsOn)
{
    g.setTextMatrix(0, 1, QStringLiteral("Layer 1"));
    g.setTextMatrix(0, 2, QStringLiteral("Layer 1"));
    g.setTextMatrix(0, 3, QStringLiteral("Layer 2"));
    g.setMergeRow(0, true);
    QApplication::processEvents();
    EXPECT_EQ(g.columnSpan(0, 1), 1); // merging is off
    g.setMergeCells(true);
    QApplication::processEvents();
    EXPECT_TRUE(g.MergeRow(0));
    EXPECT_EQ(g.columnSpan(0, 1), 2);
    EXPECT_EQ(g.columnSpan(0, 3), 1);
    EXPECT_EQ(g.columnSpan(1, 1), 1); // row 1 is no merge row
}

// A header is never cut: in the font it is drawn in, and in a merge row when it stands alone. Only a caption
// merged over several columns is left to them.
// Data cells count for the width only in a grid that follows its texts; a header always does.
TEST_F(GridFixture, ColumnsThatFollowTheirTextsNeverCutOne)
{
    const QString name = QStringLiteral("sphere 0.5 nm r");
    g.setColWidth(2, 400);
    g.setTextMatrix(3, 2, name);
    EXPECT_EQ(g.ColWidth(2), 400) << "a column keeps its width by default";
    g.setColsFollowTexts(true);
    EXPECT_EQ(g.ColWidth(2), g.TextTwips(name));
    g.setColWidth(2, 400); // a rebuilt table gives its usual width again
    EXPECT_EQ(g.ColWidth(2), g.TextTwips(name));
    g.setCellFontBold(3, 2, true);
    EXPECT_EQ(g.ColWidth(2), g.TextTwips(name, true));
    g.setColWidth(3, 400);
    g.setTextMatrix(4, 3, name + name); // written later: the column widens
    EXPECT_EQ(g.ColWidth(3), g.TextTwips(name + name));
    g.setTextMatrix(4, 3, QStringLiteral("1").repeated(2000));
    EXPECT_EQ(g.ColWidth(3), g.ScreenColTwips());
    g.setTextMatrix(5, 3, name);
    g.setTextMatrix(4, 3, QStringLiteral("12")); // the widest text went: the column gives the room back
    EXPECT_EQ(g.ColWidth(3), g.TextTwips(name));
    g.setTextMatrix(5, 3, QString());
    EXPECT_EQ(g.ColWidth(3), std::max(400, g.TextTwips(QStringLiteral("12"))));
}

TEST_F(GridFixture, HeadersShowWholeBoldOrInAMergeRow)
{
    const QString wide = QStringLiteral("Measured intensity");
    g.setMergeCells(true);
    g.setMergeRow(0, true);
    g.setTextMatrix(0, 2, wide);
    g.setTextMatrix(0, 3, wide + wide);
    g.setTextMatrix(0, 4, wide + wide);
    EXPECT_GE(g.ColWidth(2), g.TextTwips(wide));
    EXPECT_LT(g.ColWidth(3), g.TextTwips(wide + wide)) << "merged over columns 3 and 4";
    g.setCellFontBold(0, 2, true);
    EXPECT_GT(g.TextTwips(wide, true), g.TextTwips(wide));
    EXPECT_GE(g.ColWidth(2), g.TextTwips(wide, true));
    g.setTextMatrix(0, 1, QStringLiteral("Elements"));
    g.setCellFontBold(0, 1, true);
    g.setColWidth(1, 10);
    EXPECT_GE(g.ColWidth(1), g.TextTwips(QStringLiteral("Elements"), true));
}
} // namespace

namespace {
// Rows added while the grid is hidden, then a move of the current cell once it shows: the view must show them
// all, not the rows it knew before (the move lays the grid out before the queued repaint runs).
TEST_F(GridFixture, RowsAddedBeforeShowingAreShownAfterACellMove)
{
    g.setRows(12);
    g.setRowHeight(0, 400);
    g.resize(400, 400);
    g.show();
    g.setCurrentCell(8, 2);
    QApplication::processEvents();
    EXPECT_EQ(g.verticalHeader()->count(), 12);
    EXPECT_GT(g.rowHeight(11), 0);
    g.setCols(7);
    g.setCurrentCell(2, 6);
    EXPECT_EQ(g.horizontalHeader()->count(), 7);
}

TEST_F(GridFixture, BoldCellsAndMouseMoves)
{
    g.setCellFontBold(0, 2, true);
    EXPECT_TRUE(g.CellFontBold(0, 2));
    EXPECT_FALSE(g.CellFontBold(1, 2));
    EXPECT_TRUE(g.model()->data(g.model()->index(0, 2), Qt::FontRole).value<QFont>().bold());
    int moves = 0;
    QObject::connect(&g, &Grid::mouseMove, [&](int, int, int, int) {
        ++moves;
        EXPECT_EQ(g.MouseRow(), 3);
        EXPECT_EQ(g.MouseCol(), 1);
    });
    g.mouseMoveInput(0, 0, 3, 1);
    EXPECT_EQ(moves, 1);
}
} // namespace

namespace {
// What a grid prepares for painting belongs to the text, font and width it was made for: a painted grid that is
// then rewritten (texts, bold, a narrower column, a larger font) paints as a grid built straight in that state,
// and its headers still fit.
TEST_F(GridFixture, RewrittenCellsPaintAsFreshOnes)
{
    const QString header = QStringLiteral("Measured intensity");
    auto finalState = [&](Grid &x) {
        x.setTextMatrix(0, 2, header);
        x.setCellFontBold(0, 2, true);
        x.setTextMatrix(1, 1, QStringLiteral("0.3333333"));
        x.setTextMatrix(2, 1, QStringLiteral("text"));
        x.setTextMatrix(3, 3, QStringLiteral("12345.678"));
        x.setColWidth(3, 500);
    };
    QFont big = g.font();
    big.setPointSizeF(big.pointSizeF() + 3);
    g.resize(500, 200);
    g.show();
    g.setTextMatrix(0, 2, QStringLiteral("Short"));
    g.setTextMatrix(1, 1, QStringLiteral("0.25"));
    g.setTextMatrix(2, 1, QStringLiteral("12"));
    g.setTextMatrix(3, 3, QStringLiteral("12345.678"));
    QApplication::processEvents();
    (void)g.grab();
    finalState(g);
    g.setFont(big);
    QApplication::processEvents();

    Grid fresh;
    fresh.setRows(6);
    fresh.setCols(5);
    fresh.setFixedRows(1);
    fresh.setFixedCols(1);
    fresh.setFont(big);
    finalState(fresh);
    fresh.resize(500, 200);
    fresh.show();
    QApplication::processEvents();
    g.focusInput(false); // no focus mark on either
    fresh.focusInput(false);
    EXPECT_EQ(g.grab().toImage(), fresh.grab().toImage());
    EXPECT_EQ(g.ShownText(3, 3), fresh.ShownText(3, 3));
    EXPECT_TRUE(g.ShownText(3, 3).endsWith(QChar(0x2026))) << g.ShownText(3, 3).toStdString();
    EXPECT_GE(g.ColWidth(2), g.TextTwips(header, true));
    EXPECT_EQ(g.ColWidth(2), fresh.ColWidth(2));
}
} // namespace

namespace {
// A reload rewrites every cell, and may drop the rows and add them again on the way: the grid then paints the
// cell whose text changed and the cells the current cell left and reached, nothing else, and nothing while it is
// held, even when a message runs the event loop in between. A wider column lays the whole grid out anew.
TEST_F(GridFixture, ARewriteRepaintsOnlyTheCellsThatChanged)
{
    auto fill = [&](const QString &changed) {
        for (int r = 1; r < g.Rows(); ++r)
            for (int c = 1; c < g.Cols(); ++c)
                g.setTextMatrix(r, c, r == 3 && c == 3 ? changed : QStringLiteral("%1.%2").arg(r).arg(c));
    };
    g.resize(500, 300);
    fill(QStringLiteral("old"));
    // A change paints in the event loop's second pass: the first runs the grid's queued repaint.
    auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    };
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    settle();
    PaintLog log;
    g.viewport()->installEventFilter(&log);
    const QRect cell = g.cellRect(3, 3).translated(-g.viewport()->pos());

    g.setPaintHeld(true);
    g.setRows(2);
    g.setRows(6);
    fill(QStringLiteral("new"));
    settle();
    EXPECT_EQ(log.paints, 0) << "painted while held";
    g.setPaintHeld(false);
    settle();
    EXPECT_GT(log.paints, 0);
    EXPECT_TRUE(cell.contains(log.painted.boundingRect()))
        << "painted " << log.painted.boundingRect().width() << " x " << log.painted.boundingRect().height();

    log.painted = {};
    fill(QStringLiteral("new"));
    g.setCurrentCell(4, 2);
    settle();
    const QRect moved = g.cellRect(1, 1).united(g.cellRect(4, 2)).translated(-g.viewport()->pos());
    EXPECT_FALSE(log.painted.isEmpty());
    EXPECT_TRUE(moved.contains(log.painted.boundingRect())) << "the current cell's move paints more";
    EXPECT_FALSE(log.painted.intersects(cell));

    log.painted = {};
    g.setColWidth(2, g.ColWidth(2) + 300);
    settle();
    EXPECT_TRUE(log.painted.contains(QRect(QPoint(0, 0), g.viewport()->size()).adjusted(0, 0, -1, -1)));
    g.viewport()->removeEventFilter(&log);
}
} // namespace

namespace {
// The table shows the focus in its current cell's frame alone: the focus going to another widget and coming
// back repaints that cell, not the table.
TEST(GridFocus, FocusGoingAndComingBackRepaintsOnlyTheCurrentCell)
{
    GuiApp();
    QWidget top;
    auto *g = new Grid(&top);
    auto *other = new QLineEdit(&top);
    g->setGeometry(0, 0, 500, 250);
    other->setGeometry(0, 260, 200, 25);
    g->setRows(8);
    g->setCols(5);
    g->setFixedRows(1);
    g->setFixedCols(1);
    for (int r = 1; r < 8; ++r)
        for (int c = 1; c < 5; ++c)
            g->setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    g->setCurrentCell(3, 2);
    top.resize(520, 300);
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    g->setFocus();
    QTest::qWait(20);
    PaintLog log;
    g->viewport()->installEventFilter(&log);
    const QRect cell = g->cellRect(3, 2).translated(-g->viewport()->pos());
    for (QWidget *to : {static_cast<QWidget *>(other), static_cast<QWidget *>(g)}) {
        log.painted = {};
        to->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !log.painted.isEmpty(); }, 2000)) << "the focus mark did not repaint";
        QTest::qWait(20);
        EXPECT_TRUE(cell.contains(log.painted.boundingRect()))
            << "painted " << log.painted.boundingRect().width() << " x " << log.painted.boundingRect().height();
    }
    g->viewport()->removeEventFilter(&log);
}
} // namespace

namespace {
// A column cut to a sliver narrower than the cell's margins: whatever the width, the text drawn is made for it,
// never the text the cell showed before its last rewrite.
TEST_F(GridFixture, ASliverOfAColumnPaintsAsAFreshGrid)
{
    auto shape = [](Grid &x, const QString &text, int widthPx) {
        x.setColAlignment(2, Grid::CenterCenter);
        x.setColWidth(2, static_cast<int>(std::lround(widthPx * Grid::twipsPerPixelX())));
        x.setTextMatrix(2, 2, text);
        x.resize(400, 150);
    };
    const QString old = QStringLiteral("MMMMMMMMMMMM"), now = QStringLiteral("1");
    g.show();
    for (int w = 1; w <= 16; ++w) {
        shape(g, old, 200);
        QApplication::processEvents();
        (void)g.grab(); // the old text laid out for its cell
        shape(g, now, w);
        QApplication::processEvents();
        Grid fresh;
        fresh.setRows(6);
        fresh.setCols(5);
        fresh.setFixedRows(1);
        fresh.setFixedCols(1);
        shape(fresh, now, w);
        fresh.show();
        QApplication::processEvents();
        g.focusInput(false);
        fresh.focusInput(false);
        EXPECT_EQ(g.grab().toImage(), fresh.grab().toImage()) << "a column " << w << " px wide";
    }
}

// A selection shows over cells with colours of their own as over any other: lit, with the lit text colour, never
// the lit text on the cell's own background (white on white in the Model table).
TEST_F(GridFixture, SelectedCellsWithTheirOwnBackgroundShowLit)
{
    const QColor own[] = {Qt::white, g.palette().color(QPalette::Button)};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            g.setTextMatrix(r, c, QStringLiteral("12.5"));
    g.setCellBackColor(2, 1, own[0]);
    g.setCellBackColor(2, 2, own[1]);
    g.setHighLight(Grid::HighlightAlways);
    g.setCurrentCell(1, 1);
    g.setRowSel(3);
    g.setColSel(3);
    g.resize(500, 200);
    g.show();
    QApplication::processEvents();
    const QImage shown = g.grab().toImage();
    const QImage plain = shown.copy(g.cellRect(2, 3)); // lit, no colour of its own
    EXPECT_EQ(shown.copy(g.cellRect(2, 1)), plain) << "white";
    EXPECT_EQ(shown.copy(g.cellRect(2, 2)), plain) << "button face";
    g.setRowSel(1);
    g.setColSel(1);
    QApplication::processEvents();
    EXPECT_EQ(g.grab().toImage().pixelColor(g.cellRect(2, 1).topLeft() + QPoint(2, 2)), own[0])
        << "out of the selection the cell has its own colour again";
}
} // namespace

namespace {
// The pixels a grid's repaints left on the screen (its backing store) equal the grid painted afresh: a selection
// that goes out while the cells beside it change leaves no stray pixel of a grid line.
TEST_F(GridFixture, RepaintsLeaveThePixelsOfAFreshPaint)
{
    auto fill = [&](const QString &tag) {
        for (int r = 1; r < g.Rows(); ++r)
            for (int c = 1; c < g.Cols(); ++c)
                g.setTextMatrix(r, c, c == 3 ? tag + QString::number(r) : QStringLiteral("%1.%2").arg(r).arg(c));
    };
    auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    };
    auto shown = [&] {
        return g.screen()
            ->grabWindow(g.winId(), 0, 0, g.width(), g.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    fill(QStringLiteral("a"));
    g.setHighLight(Grid::HighlightAlways);
    g.resize(500, 200);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    settle();
    g.mouseDownInput(Grid::LeftButton, 0, 0, 2); // a column header: the column is selected and lit
    settle();
    ASSERT_EQ(shown(), g.grab().toImage().convertToFormat(QImage::Format_RGB32));
    g.setHighLight(Grid::HighlightNever);
    fill(QStringLiteral("b"));
    settle();
    EXPECT_EQ(shown(), g.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

// What the grid leaves on the screen after a change, painted bit by bit, equals the grid painted afresh: the
// change repaints every cell that looks different (a colour, the current cell's frame, merged headers), and a
// paint of a region of many rectangles leaves no stray grid-line pixel.
struct ScreenCase {
    const char *name;
    std::function<void(Grid &)> change;
};
void PrintTo(const ScreenCase &c, std::ostream *os)
{
    *os << c.name;
}

class GridOnScreen : public ::testing::TestWithParam<ScreenCase> {
  protected:
    static void SetUpTestSuite() { GuiApp(); }
};

TEST_P(GridOnScreen, AChangeLeavesTheScreenAsAFreshPaint)
{
    // The grid that changes, and below it one built straight in the changed state: what the views keep besides
    // the pixels (merged spans) must follow too.
    QWidget top;
    auto build = [&top](int y) {
        auto *g = new Grid(&top);
        g->setGeometry(0, y, 520, 260);
        g->setRows(12);
        g->setCols(7);
        g->setFixedRows(2);
        g->setFixedCols(1);
        g->setMergeCells(true);
        g->setMergeRow(0, true);
        for (int c = 1; c < 7; ++c)
            g->setTextMatrix(0, c, c <= 3 ? QStringLiteral("Int") : QStringLiteral("C%1").arg(c));
        for (int r = 2; r < 12; ++r)
            for (int c = 1; c < 7; ++c)
                g->setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
        g->setCurrentCell(3, 2);
        return g;
    };
    Grid *g = build(0), *fresh = build(270);
    GetParam().change(*fresh);
    top.resize(540, 540);
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    g->setFocus();
    fresh->focusInput(true); // its current cell framed as the focused grid's
    QTest::qWait(20);
    FlushPaints();
    ASSERT_EQ(PaintedDifferences(g, ScreenImage(g)).toStdString(), "") << "before the change";
    GetParam().change(*g);
    FlushPaints();
    const QImage afresh = fresh->grab().toImage();
    EXPECT_EQ(PaintedDifferences(g, ScreenImage(g), &afresh).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, GridOnScreen,
    ::testing::Values(
        // Two rows rewritten and a selection over both: the region's rectangles differ in width from row to row.
        ScreenCase{"RowsAndASelection",
                   [](Grid &g) {
                       for (int r : {3, 4})
                           for (int c = 1; c < 7; ++c)
                               g.setTextMatrix(r, c, QStringLiteral("y%1").arg(c));
                       g.setCurrentCell(3, 1);
                       g.setRowSel(4);
                       g.setColSel(3);
                   }},
        ScreenCase{"BackColour", [](Grid &g) { g.setCellBackColor(5, 4, QColor(Qt::darkGray)); }},
        ScreenCase{"CurrentCellMoves", [](Grid &g) { g.setCurrentCell(7, 5); }},
        // Headers short enough for one column: the columns keep their widths, only the spans change.
        ScreenCase{"MergedHeaderSplits", [](Grid &g) { g.setTextMatrix(0, 2, QStringLiteral("Q")); }},
        ScreenCase{"MergedHeaderJoins", [](Grid &g) { g.setTextMatrix(0, 4, QStringLiteral("Int")); }}),
    [](const ::testing::TestParamInfo<ScreenCase> &i) { return std::string(i.param.name); });
} // namespace

namespace {
// A window over the grid goes: what it uncovers, or what changed beside it while it covered the rest, shows as the
// grid painted afresh. The grid lines crossing a strip of the table one pixel wide or high are drawn there, and
// none runs past the last column.
struct UncoverCase {
    const char *name;
    std::function<QRect(const Grid &)> cover; // in the grid's coordinates
    bool change;                              // the cells change while the window covers them
};
void PrintTo(const UncoverCase &c, std::ostream *os)
{
    *os << c.name;
}

class GridUncovered : public ::testing::TestWithParam<UncoverCase> {
  protected:
    static void SetUpTestSuite() { GuiApp(); }
};

TEST_P(GridUncovered, ShowsAsAFreshPaint)
{
    QWidget top;
    auto build = [&top](int x) {
        auto *g = new Grid(&top);
        g->setGeometry(x, 0, 400, 200);
        g->setRows(8);
        g->setCols(5);
        g->setFixedRows(1);
        g->setFixedCols(1);
        for (int r = 1; r < 8; ++r)
            for (int c = 1; c < 5; ++c)
                g->setTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
        return g;
    };
    Grid *g = build(0), *fresh = build(410);
    // A column and a row, the fixed row and column included: a strip of each view.
    const auto change = [](Grid &x) {
        for (int r = 0; r < 8; ++r)
            x.setCellBackColor(r, 2, QColor(Qt::yellow));
        for (int c = 0; c < 5; ++c)
            x.setCellBackColor(3, c, QColor(Qt::cyan));
    };
    if (GetParam().change) change(*fresh);
    top.resize(820, 220);
    auto *cover = new QWidget(&top);
    cover->setAutoFillBackground(true);
    cover->setGeometry(GetParam().cover(*g));
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    g->setFocus();
    fresh->focusInput(true); // its current cell framed as the focused grid's
    FlushPaints();
    if (GetParam().change) change(*g);
    FlushPaints();
    cover->hide();
    FlushPaints();
    const QImage afresh = fresh->grab().toImage();
    EXPECT_EQ(PaintedDifferences(g, ScreenImage(g), &afresh).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, GridUncovered,
    ::testing::Values(
        // All but the first pixel column of column 2, or all but the first pixel row of row 3.
        UncoverCase{"OnePixelWide", [](const Grid &g) { return QRect(g.cellRect(0, 2).left() + 1, 0, 400, 200); },
                    true},
        UncoverCase{"OnePixelHigh", [](const Grid &g) { return QRect(0, g.cellRect(3, 0).top() + 1, 400, 200); }, true},
        // From the last column's grid line on: the line's pixel and the blank beyond the table.
        UncoverCase{"LastColumnsEdge", [](const Grid &g) { return QRect(g.cellRect(0, 4).right(), 0, 400, 200); },
                    false}),
    [](const ::testing::TestParamInfo<UncoverCase> &i) { return std::string(i.param.name); });
} // namespace
