#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "platform/core/Locale.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/EditCommands.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/RowManipulation.h"
#include "ui/UndoStack.h"
#include "ui/WindowState.h"
#include "ui/frmElements.h"
#include "ui/frmIMFPs.h"
#include "ui/frmIntensity.h"
#include "ui/frmResults.h"
#include "ui/mdiMain.h"

#include "support/gui/GridWindowsFixture.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {
QString Clipboard()
{
    return QGuiApplication::clipboard()->text();
}

// Holds Shift or Ctrl for the commands run inside its lifetime, as the keyboard would.
class KeysHeld {
  public:
    KeysHeld(QWidget *w, Qt::Key key, Qt::KeyboardModifier mod) : w_(w), key_(key) { QTest::keyPress(w_, key_, mod); }
    ~KeysHeld() { QTest::keyRelease(w_, key_, Qt::NoModifier); }

  private:
    QWidget *w_;
    Qt::Key key_;
};

// The steps on the grid undo stack, oldest first.
struct RecordedSteps {
    struct Step {
        int16_t action;
        int window;
        QString clip;
    };
    size_t size() const { return static_cast<size_t>(UndoCount()); }
    bool empty() const { return UndoCount() == 0; }
    Step operator[](size_t i) const
    {
        const UndoStep &s = UndoRec(static_cast<int>(i) + 1);
        return {s.Action, s.FormTag, s.Clip};
    }
    Step back() const { return (*this)[size() - 1]; }
    void clear() { ClearUndoStack(); }
};

// A main window with two element lines (Al 2p, O 1s) in two experiments.
struct EditFixture : GridWindowsFixture {
    RecordedSteps undo;

    EditFixture()
    {
        DataSet &d = DS();
        for (int m = 2; m <= 8; ++m)
            d.LabelVis(m) = m == 2 ? 1 : 0; // the name label only
        // Oxidation number -1 is empty: the last cell of each row is blank.
        SetElements({{"Al", "2p ", "", 74.0f, 0.537f, 1.5f, 26.98f, 3, -1},
                     {"O ", "1s ", "", 531.0f, 2.93f, 1.5f, 16.0f, -2, -1}});
        d.LabelName(2) = "Name";
        d.ExpLabel(1, 2) = "first";
        d.ExpLabel(2, 2) = "second";
        d.Intensity(1, 1) = 1200;
        d.Intensity(1, 2) = 3400;
        d.Intensity(2, 1) = 1100;
        d.Intensity(2, 2) = 3500;
        d.NumExper = d.NumExpRows = 2;
        d.NeedCalc = true;
        d.Modified = false;
    }

    static void Select(Grid *g, int r0, int c0, int r1, int c1)
    {
        g->setCurrentCell(r0, c0);
        g->setRowSel(r1);
        g->setColSel(c1);
    }
};

TEST(ParseClipText, SeparatorsLineEndsAndShapes)
{
    GuiApp();
    struct Case {
        const char *dec, *text;
        int16_t mode;
        const char *cells;
        int16_t shape;
    };
    const Case cases[] = {
        // A comma decimal mark: a blank separates, Shift keeps the line as one cell.
        {",", "1,5 2,5", PastePlain, "1,5\t2,5", ShapeRow},
        {",", "1,5 2,5", PasteShift, "1,5 2,5", ShapeCell},
        // A point decimal mark: commas separate, Shift splits at the blank.
        {".", "1,5 2,5", PastePlain, "1\t5 2\t5", ShapeRow},
        {".", "1,5 2,5", PasteShift, "1,5\t2,5", ShapeRow},
        {",", "1,5;2\r\n", PastePlain, "1,5\t2", ShapeRow},
        {",", "1,5,2.5", PastePlain, "1\t5\t2.5", ShapeRow}, // a point in the text: the comma separates
        {",", "1,5", PasteShift, "1\t5", ShapeRow},
        // Semicolons, CR LF, blanks at line ends and an empty last line.
        {".", "  1;2 \r\n 3;4 \r\n\r\n", PastePlain, "1\t2\r3\t4", ShapeBlock},
        {".", "a\tb\nc\td\n", PastePlain, "a\tb\rc\td", ShapeBlock},
        {".", "x\vy\r\n", PastePlain, "x\ry", ShapeColumn}, // word processor line breaks
        {".", "1   2  3", PastePlain, "1\t2\t3", ShapeRow}, // a run of blanks is one separator
        {".", "text", PastePlain, "text", ShapeCell},
        {",", "1,5 \r\n", PastePlain, "1,5", ShapeCell}, // a blank after the last value is no separator
        {".", "two words", PasteShift, "two words", ShapeCell},
        {".", "1;2\r\n3;4", PasteCtrl, "1;2\r3;4", ShapeColumn},                         // Ctrl: as it comes
        {".", "Al\t2p\t \r\nO\t1s\t \r\n", PastePlain, "Al\t2p\t\rO\t1s\t", ShapeBlock}, // a copied table
    };
    for (const Case &c : cases) {
        LocaleScope loc(QString::fromLatin1(c.dec));
        int16_t shape = -1;
        EXPECT_EQ(ParseClipText(QString::fromLatin1(c.text), c.mode, shape), QString::fromLatin1(c.cells))
            << c.text << " mode " << c.mode << " dec " << c.dec;
        EXPECT_EQ(shape, c.shape) << c.text << " mode " << c.mode << " dec " << c.dec;
    }
    // A list separator of its own splits when no tab or semicolon is there.
    LocaleScope loc(QStringLiteral("."));
    SetLocaleSeps(QStringLiteral("."), QStringLiteral(","), QStringLiteral("|"));
    int16_t shape = -1;
    EXPECT_EQ(ParseClipText(QStringLiteral("1.5|2"), PastePlain, shape), QStringLiteral("1.5\t2"));
    EXPECT_EQ(shape, ShapeRow);

    // Long runs of blanks inside and at the ends of lines, and blank lines, as a spreadsheet may give them.
    const QString run(40000, QLatin1Char(' '));
    EXPECT_EQ(ParseClipText(QStringLiteral("1") + run + QStringLiteral("2") + run + QStringLiteral("\r\n") + run +
                                QStringLiteral("3\r\n") + run + QStringLiteral("\r\n"),
                            PastePlain, shape),
              QStringLiteral("1\t2\r3"));
    EXPECT_EQ(shape, ShapeBlock);
}

TEST_F(EditFixture, CopyTableOfTheElementsWindow)
{
    LocaleScope loc(QStringLiteral("."));
    ASSERT_NE(open(0, IdElements), nullptr);
    const QString header = QStringLiteral("Symbol\tLine\tState\tB. E.\tCross s.\tAsymm.\tAtomic w.\tValence\tOxygens");
    const QString al = QStringLiteral("Al\t2p\t\t74.0\t0.537\t1.500\t26.98\t3\t ");
    const QString o = QStringLiteral("O\t1s\t\t531.0\t2.930\t1.500\t16.00\t\t ");
    // Ctrl+C in the grid copies the whole table, also a line typed and not yet stored.
    GridForm *el = FindGridForm(IdElements);
    el->grdEntry->setFocus();
    el->grdEntry->setTextMatrix(3, 1, QStringLiteral("Si"));
    GridEdited(el);
    QTest::keyClick(el->grdEntry, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), header + "\r\n" + al + "\r\n" + o + "\r\nSi\t\t\t\t\t\t\t0\t0\r\n");
    el->grdEntry->setTextMatrix(3, 1, QString());
    GridEdited(el);
    main->copytoItem(CopytoItem::Ascii)->trigger();
    EXPECT_EQ(Clipboard(), header + "\r\n" + al + "\r\n" + o + "\r\n");
    main->mnuCopyto_Click(CopytoItem::MsWord);
    EXPECT_EQ(Clipboard(), header + "\v" + al + "\v" + o + "\r\n");
    {
        KeysHeld shift(main.get(), Qt::Key_Shift, Qt::ShiftModifier);
        main->mnuCopyto_Click(CopytoItem::Ascii);
    }
    EXPECT_EQ(Clipboard(), al + "\r\n" + o + "\r\n");
    // Ctrl+Shift+C is the same command with Shift held: the data cells only.
    el->grdEntry->setFocus();
    QTest::keyClick(el->grdEntry, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Clipboard(), al + "\r\n" + o + "\r\n");
    QTest::keyRelease(el->grdEntry, Qt::Key_Shift, Qt::NoModifier); // the keys are let go
}

TEST_F(EditFixture, CopyTableOfTheExperimentWindows)
{
    LocaleScope loc(QStringLiteral(","));
    DataSet &d = DS();
    d.ContamF(2) = 0.25f;
    ASSERT_NE(open(1, IdIntensity), nullptr);
    main->mnuCopyto_Click(CopytoItem::Ascii);
    EXPECT_EQ(Clipboard(), QStringLiteral("Name\tAl\tO\r\nfirst\t1200\t3400\r\nsecond\t1100\t3500\r\n"));

    auto *imfp = static_cast<frmIMFPs *>(open(2, IdIMFPs));
    ASSERT_NE(imfp, nullptr);
    main->mnuCopyto_Click(CopytoItem::Ascii);
    const QStringList rows = Clipboard().split(QStringLiteral("\r\n"));
    ASSERT_EQ(rows.size(), 4); // header, two experiments, nothing after the last row end
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("\tContam."))) << rows[0].toStdString();
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("second\t"))) << rows[2].toStdString();
    EXPECT_TRUE(rows[2].endsWith(QStringLiteral("\t0,25"))) << rows[2].toStdString();
    EXPECT_EQ(rows[3], QString());

    // Material data: the contamination column is the fourth after the labels, whatever the number of lines.
    d.Settings(Set::IMFP) = 6 | (6 << 8);
    imfp->LoadTable(true);
    ASSERT_TRUE(imfp->materialMode());
    main->mnuCopyto_Click(CopytoItem::Ascii);
    EXPECT_TRUE(Clipboard().startsWith(QStringLiteral("Name\tClass\tAt. weight\tDensity\tContam.\r\n")))
        << Clipboard().toStdString();

    // Nothing to copy without elements: the clipboard keeps what it held.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    d.NumElem = 0;
    main->mnuCopyto_Click(CopytoItem::Ascii);
    EXPECT_EQ(Clipboard(), QStringLiteral("kept"));
}

TEST_F(EditFixture, CopyTableOfTheCompositionWindow)
{
    LocaleScope loc(QStringLiteral("."));
    DataSet &d = DS();
    auto *res = static_cast<frmResults *>(open(3, IdResults));
    ASSERT_NE(res, nullptr);
    // Atomic percent from I / cross section: Al 1200 / 0.537 = 2234.6, O 3400 / 2.93 = 1160.4.
    main->mnuCopyto_Click(CopytoItem::Ascii);
    QStringList rows = Clipboard().split(QStringLiteral("\r\n"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], QStringLiteral("Name\tAl\tO"));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("first\t65.8"))) << rows[1].toStdString();
    EXPECT_EQ(rows[1].count(QLatin1Char('\t')), 2);

    // An oxide result type adds the oxygen balance column; Shift leaves the header out.
    d.ResType = 2;
    res->LoadTable();
    {
        KeysHeld shift(main.get(), Qt::Key_Shift, Qt::ShiftModifier);
        main->mnuCopyto_Click(CopytoItem::Ascii);
    }
    rows = Clipboard().split(QStringLiteral("\r\n"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("first\t"))) << rows[0].toStdString();
    EXPECT_EQ(rows[0].count(QLatin1Char('\t')), 3);
}

TEST_F(EditFixture, PasteTableTakesEitherDecimalMarkAndSeparator)
{
    struct Case {
        const char *dec, *text;
    };
    const Case cases[] = {
        {".", "A\t1.5\t2\r\nB\t3\t4.25\r\n"},
        {".", "A,1.5,2\nB,3,4.25"},
        {",", "A;1,5;2\r\nB;3;4,25\r\n\r\n"},
        {",", "A 1,5 2\r\nB 3 4,25"},
    };
    for (const Case &c : cases) {
        LocaleScope loc(QString::fromLatin1(c.dec));
        DataSet &d = DS();
        GridForm *w = open(1, IdIntensity);
        ASSERT_NE(w, nullptr);
        undo.clear();
        d.Modified = false;
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.text));
        main->mnuEditItem_Click(EditItem::PasteTable);
        ASSERT_EQ(undo.size(), 1u) << c.text;
        EXPECT_EQ(undo[0].action, 4);
        EXPECT_EQ(undo[0].clip.count(QLatin1Char('\r')), MaxExp - 1); // the whole data area
        EXPECT_TRUE(d.Modified);
        EXPECT_EQ(w->grdEntry->RowSel(), 1);
        EXPECT_EQ(w->grdEntry->ColSel(), 1);
        ReadIntensityTable();
        EXPECT_EQ(d.ExpLabel(1, 2).str().trimmed(), QStringLiteral("A")) << c.text;
        EXPECT_EQ(d.ExpLabel(2, 2).str().trimmed(), QStringLiteral("B")) << c.text;
        EXPECT_FLOAT_EQ(d.Intensity(1, 1), 1.5f) << c.text;
        EXPECT_FLOAT_EQ(d.Intensity(1, 2), 2.0f) << c.text;
        EXPECT_FLOAT_EQ(d.Intensity(2, 1), 3.0f) << c.text;
        EXPECT_FLOAT_EQ(d.Intensity(2, 2), 4.25f) << c.text;
        main->mnuViewItem_Click(ViewItem::Intensity); // closed, so the next case loads the window anew
        QApplication::processEvents();
    }

    // No text on the clipboard: nothing is pasted and no undo step is recorded.
    GridForm *w = open(1, IdIntensity);
    QGuiApplication::clipboard()->clear();
    undo.clear();
    main->mnuEditItem_Click(EditItem::PasteTable);
    EXPECT_TRUE(undo.empty());
    EXPECT_EQ(w->grdEntry->TextMatrix(1, 1), QStringLiteral("A"));
}

TEST_F(EditFixture, ClearTableAsksFirstAndEmptiesTheTable)
{
    DataSet &d = DS();
    GridForm *el = open(0, IdElements);
    ASSERT_NE(open(1, IdIntensity), nullptr);
    main->mdiArea()->setActiveSubWindow(el->subWindow());

    svc.answers = {MsgAnswer::Cancel};
    main->mnuEditItem_Click(EditItem::ClearTable);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("Clear all data from Elements window.    \r\nAre you sure?"));
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(svc.messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(svc.messages[0].defaultButton, 2);
    EXPECT_EQ(el->grdEntry->TextMatrix(1, 1), QStringLiteral("Al"));
    EXPECT_TRUE(undo.empty());
    EXPECT_FALSE(d.Modified);

    svc.answers = {MsgAnswer::Ok};
    main->mnuEditItem_Click(EditItem::ClearTable);
    ASSERT_EQ(undo.size(), 1u);
    EXPECT_EQ(undo[0].action, 5);
    EXPECT_TRUE(undo[0].clip.startsWith(QStringLiteral("Al\t2p\t")));
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 9; ++c)
            EXPECT_EQ(el->grdEntry->TextMatrix(r, c), QString()) << r << "," << c;
    EXPECT_EQ(WinState().rows.UndoInfo(UndoKind), KindClearedExpRows); // the experiment rows, kept for the undo
    EXPECT_EQ(WinState().rows.UndoInfo(UndoFirst), 1);
    EXPECT_EQ(WinState().rows.UndoInfo(UndoLast), 2);
    EXPECT_EQ(FindGridForm(IdIntensity), nullptr);
    EXPECT_EQ(d.NumElem, 0);
    EXPECT_EQ(d.NumExper, 0);
    EXPECT_TRUE(d.Modified);
    // The intensities were read back on the way out, for the undo of the clearing to find.
    EXPECT_FLOAT_EQ(d.Intensity(2, 2), 3500.0f);
}

TEST_F(EditFixture, ClearTableOfTheIntensityAndIMFPWindows)
{
    DataSet &d = DS();
    GridForm *in = open(1, IdIntensity);
    main->mnuEditItem_Click(EditItem::ClearTable);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Clear all data from Intensity window.    \r\nAre you sure?"));
    EXPECT_EQ(WinState().rows.UndoInfo(UndoLast), MaxExp); // every experiment row, per-experiment data included
    EXPECT_EQ(d.NumExper, 0);
    EXPECT_EQ(in->grdEntry->TextMatrix(1, 2), QString());
    ReadIntensityTable();
    EXPECT_FLOAT_EQ(d.Intensity(1, 1), -1.0f);

    d.ContamF(1) = 0.5f;
    GridForm *imfp = open(2, IdIMFPs);
    ClearUndoInfo();
    main->mnuEditItem_Click(EditItem::ClearTable);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Clear all data from IMFP & Contamination window.    \r\nAre you sure?"));
    EXPECT_EQ(WinState().rows.UndoInfo(UndoKind), 0); // no rows kept by this table
    EXPECT_EQ(imfp->grdEntry->TextMatrix(1, imfp->grdEntry->Cols() - 1), QString());
}

TEST_F(EditFixture, CutCopyAndPasteCells)
{
    LocaleScope loc(QStringLiteral(","));
    DataSet &d = DS();
    GridForm *in = open(1, IdIntensity);
    Grid *g = in->grdEntry;
    Select(g, 1, 2, 2, 3);
    main->popupItem(PopupItem::CopyCells)->trigger();
    EXPECT_EQ(Clipboard(), QStringLiteral("1200\t3400\r\n1100\t3500")); // no row end after the last row
    EXPECT_TRUE(undo.empty());
    EXPECT_FALSE(d.Modified);

    main->mnuPopupItem_Click(PopupItem::CutCells);
    EXPECT_EQ(Clipboard(), QStringLiteral("1200\t3400\r\n1100\t3500"));
    ASSERT_EQ(undo.size(), 1u);
    EXPECT_EQ(undo[0].action, 1);
    EXPECT_EQ(undo[0].clip, QStringLiteral("1200\t3400\r1100\t3500"));
    EXPECT_EQ(g->Clip(), QStringLiteral(" \t \r \t ")); // emptied values, shown as a load shows them
    EXPECT_EQ(d.Intensity(1, 1), -1.0f);
    EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("first"));
    EXPECT_TRUE(d.Modified);

    // A row pasted into a column runs down it; a column pasted into a row runs along it.
    QGuiApplication::clipboard()->setText(QStringLiteral("1,5 2,5 3,5"));
    Select(g, 1, 2, 3, 2);
    main->mnuPopupItem_Click(PopupItem::PasteCells);
    EXPECT_EQ(d.Intensity(1, 1), 1.5f); // taken at once, and shown as the table shows whole counts
    EXPECT_EQ(d.Intensity(2, 1), 2.5f);
    EXPECT_EQ(d.Intensity(3, 1), 3.5f);
    EXPECT_EQ(g->TextMatrix(1, 2), QStringLiteral("2"));
    EXPECT_EQ(undo.back().action, 2);
    QGuiApplication::clipboard()->setText(QStringLiteral("7\r\n8\r\n"));
    Select(g, 4, 2, 4, 3);
    main->mnuPopupItem_Click(PopupItem::PasteCells);
    EXPECT_EQ(g->TextMatrix(4, 2), QStringLiteral("7"));
    EXPECT_EQ(g->TextMatrix(4, 3), QStringLiteral("8"));

    // Shift keeps a blank-separated line in one cell; the cell beside it is left alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("1,5 2,5"));
    Select(g, 5, 2, 5, 3);
    {
        KeysHeld shift(main.get(), Qt::Key_Shift, Qt::ShiftModifier);
        main->mnuPopupItem_Click(PopupItem::PasteCells);
    }
    EXPECT_EQ(d.Intensity(5, 1), -1.0f); // a text that is no number is refused, its cell left empty
    EXPECT_TRUE(g->TextMatrix(5, 2).trimmed().isEmpty());
    EXPECT_EQ(d.Intensity(5, 2), -1.0f);
    EXPECT_TRUE(svc.lastText().startsWith(QStringLiteral("Not a number:  1,5 2,5    ")))
        << svc.lastText().toStdString();

    // Without text on the clipboard nothing is pasted, and nothing counts as changed.
    QGuiApplication::clipboard()->clear();
    const size_t steps = undo.size();
    d.Modified = false;
    main->mnuPopupItem_Click(PopupItem::PasteCells);
    EXPECT_EQ(undo.size(), steps);
    EXPECT_FALSE(d.Modified);
    EXPECT_TRUE(g->TextMatrix(5, 2).trimmed().isEmpty());
}

// A pasted text that is no number is refused as the same text typed is, never read as 0: one message names every
// cell refused, and those cells are left empty; the other cells of the paste are taken, an operation worked out.
TEST_F(EditFixture, PastedTextsThatAreNoNumbersAreRefusedInOneMessage)
{
    DataSet &d = DS();
    const struct {
        const char *name;
        bool table; // Paste Table, else Paste Cells over the same block
    } routes[] = {{"Paste Cells", false}, {"Paste Table", true}};
    for (const auto &route : routes) {
        SCOPED_TRACE(route.name);
        GridForm *in = open(ViewItem::Intensity, IdIntensity);
        ASSERT_NE(in, nullptr);
        Grid *g = in->grdEntry;
        QGuiApplication::clipboard()->setText(
            QStringLiteral("first\tabc\t7\r\nsecond\tNaN\t2*3\r\nthird\t1e\t10/0\r\nfourth\t1,5\t1e20*1e20\r\n"));
        svc.messages.clear();
        if (route.table) {
            main->mnuEditItem_Click(EditItem::PasteTable);
        } else {
            Select(g, 1, 1, 4, 3);
            main->mnuPopupItem_Click(PopupItem::PasteCells);
        }
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(svc.lastText(), QStringLiteral("Number out of range:  1e20*1e20    \r\n"
                                                 "A value is 0 or lies between 1.2E-38 and 3.4E+38 in size.    \r\n"
                                                 "Not numbers:  abc, NaN, 1e, 10/0    \r\n"
                                                 "A cell takes a number or one operation on two numbers, such as "
                                                 "2.5*4.    \r\n"
                                                 "The cells are left empty.    "));
        const float refused = -1;
        const float expected[4][2] = {{refused, 7}, {refused, 6}, {refused, refused}, {1.5f, refused}};
        for (int x = 1; x <= 4; ++x)
            for (int e = 1; e <= 2; ++e) {
                EXPECT_EQ(d.Intensity(x, e), expected[x - 1][e - 1]) << x << " " << e;
                if (expected[x - 1][e - 1] == refused) {
                    EXPECT_TRUE(g->TextMatrix(x, e + 1).trimmed().isEmpty());
                }
            }
        EXPECT_EQ(d.ExpLabel(3, 2).str().trimmed(), QStringLiteral("third"));
        main->mnuViewItem_Click(ViewItem::Intensity); // closed
        QApplication::processEvents();
    }
}

// Paste Table of the program's own Copy Table gives back the same table: the header row it starts with is no data
// (it would become a line, every line moving down a row), and in the model tables neither are the row names.
TEST_F(EditFixture, PasteTableOfItsOwnCopyTableChangesNothing)
{
    const struct {
        int item, id;
    } windows[] = {{ViewItem::Elements, IdElements}, {ViewItem::Intensity, IdIntensity}};
    for (const auto &win : windows) {
        SCOPED_TRACE(win.id);
        GridForm *w = open(win.item, win.id);
        ASSERT_NE(w, nullptr);
        // The data alone pasted back first: the fixture's values stored as the table shows them.
        QGuiApplication::clipboard()->setText(CopyTableText(win.id, false, true));
        main->mnuEditItem_Click(EditItem::PasteTable);
        const QString table = CopyTableText(win.id, false, false);
        const QByteArray before = StoredImage();
        QGuiApplication::clipboard()->setText(table);
        main->mnuEditItem_Click(EditItem::PasteTable);
        EXPECT_EQ(CopyTableText(win.id, false, false), table);
        EXPECT_EQ(StoredImage(), before);
    }
}

TEST_F(EditFixture, EnablingOfTheEditMenuAndThePopUp)
{
    // The table commands act on the active window: with none, or one they do not serve, they are greyed.
    main->UpdateMenus();
    for (int i : {0, 1, 2, 4, 5, 6})
        EXPECT_FALSE(main->editItem(i)->isEnabled()) << i;
    struct Window {
        int view, id;
        bool rows, table;
    };
    const Window windows[] = {{ViewItem::Elements, IdElements, true, true},
                              {ViewItem::Intensity, IdIntensity, true, true},
                              {ViewItem::IMFPs, IdIMFPs, false, true},
                              {ViewItem::Results, IdResults, false, false}};
    for (const Window &w : windows) {
        ASSERT_NE(open(w.view, w.id), nullptr) << w.id;
        main->UpdateMenus();
        EXPECT_EQ(main->editItem(EditItem::InsertRow)->isEnabled(), w.rows) << w.id;
        EXPECT_EQ(main->editItem(EditItem::DeleteRows)->isEnabled(), w.rows) << w.id;
        EXPECT_FALSE(main->editItem(EditItem::UndoDeleteRows)->isEnabled()) << w.id; // no rows kept
        EXPECT_TRUE(main->editItem(EditItem::CopyTable)->isEnabled()) << w.id;
        EXPECT_EQ(main->editItem(EditItem::PasteTable)->isEnabled(), w.table) << w.id;
        EXPECT_EQ(main->editItem(EditItem::ClearTable)->isEnabled(), w.table) << w.id;
    }

    struct Case {
        int view, id;
        bool noEdit, edit;
    };
    const Case cases[] = {
        {0, IdElements, false, true},
        {2, IdIMFPs, false, true},
        {2, IdIMFPs, true, false}, // the selection touches a label or class column
        {3, IdResults, false, false},
    };
    for (const Case &c : cases) {
        ASSERT_NE(open(c.view, c.id), nullptr) << c.id;
        WinState().ui.PopupNoEdit = c.noEdit;
        main->mnuPopUp_Click();
        EXPECT_EQ(main->popupItem(PopupItem::CutCells)->isEnabled(), c.edit) << c.id;
        EXPECT_EQ(main->popupItem(PopupItem::PasteCells)->isEnabled(), c.edit) << c.id;
        EXPECT_TRUE(main->popupItem(PopupItem::CopyCells)->isEnabled());
        EXPECT_FALSE(main->popupItem(PopupItem::Undo)->isEnabled()); // nothing to undo yet
        EXPECT_EQ(main->popupItem(PopupItem::Undo)->text(), QStringLiteral("Undo"));
        EXPECT_FALSE(WinState().ui.PopupNoEdit);
        EXPECT_FALSE(WinState().ui.MenuBusy);
    }

    // A right click on the grid shows the pop-up with this enabling: a selection starting in the label
    // column of the IMFP window cannot be cut or pasted into.
    GridForm *imfp = open(2, IdIMFPs);
    for (int firstCol : {2, 1}) {
        Select(imfp->grdEntry, 1, firstCol, 1, 2);
        bool cut = firstCol == 1, copy = false;
        QTimer::singleShot(0, [&] {
            cut = main->popupItem(PopupItem::CutCells)->isEnabled();
            copy = main->popupItem(PopupItem::CopyCells)->isEnabled();
            main->menu(QStringLiteral("PopUp"))->close();
        });
        imfp->grdEntry->mouseDownInput(Grid::RightButton, 0, 1, 2);
        EXPECT_EQ(cut, firstCol == 2);
        EXPECT_TRUE(copy);
        EXPECT_FALSE(WinState().ui.PopupNoEdit);
    }

    // Copy Cells of the read-only Composition grid; its table commands do nothing.
    open(3, IdResults);
    GridForm *res = FindGridForm(IdResults);
    Select(res->grdEntry, 1, 1, 1, 1);
    main->mnuPopupItem_Click(PopupItem::CopyCells);
    EXPECT_EQ(Clipboard(), QStringLiteral("first"));
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    const size_t shown = svc.messages.size();
    main->mnuEditItem_Click(EditItem::PasteTable);
    main->mnuEditItem_Click(EditItem::ClearTable);
    EXPECT_EQ(svc.messages.size(), shown);
    EXPECT_EQ(res->grdEntry->TextMatrix(1, 1), QStringLiteral("first"));
}
} // namespace

namespace {
// The text of one row of a table, cell by cell.
QString RowText(const Grid *g, int r)
{
    QString t;
    for (int c = 1; c < g->Cols(); ++c)
        t += g->TextMatrix(r, c) + QLatin1Char('|');
    return t;
}

TEST_F(EditFixture, APastedTableReachesTheResultsAtOnce)
{
    GridForm *res = open(ViewItem::Results, IdResults);
    ASSERT_NE(res, nullptr);
    const QString before = RowText(res->grdEntry, 1);
    GridForm *w = open(ViewItem::Intensity, IdIntensity);
    ASSERT_NE(w, nullptr);
    // The same number of rows, other intensities: the row count alone tells nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("first\t1000\t1000\r\nsecond\t500\t1500\r\n"));
    main->mnuEditItem_Click(EditItem::PasteTable);
    EXPECT_FLOAT_EQ(DS().Intensity(1, 1), 1000.0f) << "the data set holds the pasted values";
    const QString shown = RowText(res->grdEntry, 1);
    EXPECT_NE(shown, before);
    // What a recomputation from scratch shows.
    open(ViewItem::Results, IdResults);
    DS().NeedCalc = true;
    static_cast<frmResults *>(res)->LoadTable();
    EXPECT_EQ(RowText(res->grdEntry, 1), shown);
    EXPECT_TRUE(DS().Modified);
}

// A change reloads the open windows that show what changed, and those only: a window that shows none of it keeps
// its grid as it is, and a plain reload passes over the window the change came from (it shows it already).
TEST_F(EditFixture, AChangeReloadsTheWindowsThatShowIt)
{
    GridForm *el = open(ViewItem::Elements, IdElements);
    GridForm *in = open(ViewItem::Intensity, IdIntensity);
    GridForm *res = open(ViewItem::Results, IdResults);
    ASSERT_TRUE(el && in && res);
    const QString mark = QStringLiteral("mark");
    struct Case {
        const char *name;
        Changes what;
        Reload reload;
        int from;
        bool elements, intensity, results; // reloaded
    };
    const Case cases[] = {
        {"intensities from their table", ChIntensities, Reload::Now, IdIntensity, false, false, true},
        {"intensities from a tool", ChIntensities, Reload::Now, -1, false, true, true},
        {"labels", ChLabels, Reload::Now, -1, false, true, true},
        {"parameters", ChParameters, Reload::Now, -1, true, true, true},
        {"a rebuild from the Composition window", ChLabels, Reload::Rebuild, IdResults, false, true, true},
        {"everything", ChAll, Reload::Now, -1, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (GridForm *w : {el, in, res})
            w->grdEntry->setTextMatrix(1, 1, mark);
        DataChanged(c.what, c.reload, c.from);
        EXPECT_EQ(el->grdEntry->TextMatrix(1, 1) != mark, c.elements);
        EXPECT_EQ(in->grdEntry->TextMatrix(1, 1) != mark, c.intensity);
        EXPECT_EQ(res->grdEntry->TextMatrix(1, 1) != mark, c.results);
    }
}
} // namespace
