/*
 * Checks how undo steps are recorded, kept in line with their tables and replayed. The tests
 * record steps through the push functions, through user commands or by hand, then change the data
 * set or move rows, run an undo command and compare grid, data set and step count. Two stores take
 * part: the stack of steps, numbered from 1 up to MaxUndo, and the rows kept by Delete Rows or
 * Clear Table, described by WinState().rows.UndoInfo. Grid text and data set are separate, hence
 * the StoreGrid calls before stored values are read. Answers to questions must be queued in
 * svc.answers before the command runs.
 */
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "platform/core/Locale.h"
#include "support/FullDataSet.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/gui/GridWindowsFixture.h"
#include "ui/CellEdit.h"
#include "ui/GridFill.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/MenuItems.h"
#include "ui/RowManipulation.h"
#include "ui/UndoStack.h"
#include "ui/WindowState.h"
#include "ui/frmIntensity.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {
const QString SizesQuestion =
    QStringLiteral("Number of elements, experiments or label sets has been changed.    \r\nDo you want undo anyway?");
const QString BlockedMessage =
    QStringLiteral("Undo cannot be performed because destination    \r\ncells are removed from the table.");

// A Layer Thickness table as the undo stack sees it: two header rows, the label columns, a column per layer
// and the coverage column of an island model, loaded from ThickRes and CoverRes.
class LayerTable : public GridForm {
  public:
    // The tag has to equal the FormTag that PushUndoResRow records, because Undo takes the steps
    // of the active window.
    LayerTable() : GridForm(IdModelRes, QStringLiteral("Layer Thickness")) {}
    void Form_Load() override { Load(); }
    void Load()
    {
        const DataSet &d = DS();
        grdEntry->setFixedRows(2);
        // Rows 0 and 1 are headers, so experiment x stands in row x + 1.
        grdEntry->setRows(d.NumExper + 2);
        // IslandMode is added as a number, so the coverage column exists just when it is 1. With
        // one label column, three layers and islands there are 1 + 3 + 1 + 1 = 6 columns: column
        // 0, the label in 1, the layers in 2 to 4 and the coverage in 5.
        grdEntry->setCols(d.NumLabelCols + d.NumLayers + d.IslandMode + 1);
        for (int x = 1; x <= d.NumExper; ++x) {
            for (int j = 1; j <= d.NumLayers; ++j)
                PutNumber(grdEntry, x + 1, d.NumLabelCols + j, d.ThickRes(x, j), QStringLiteral("####0.00;\\ "));
            if (d.IslandMode == 1)
                PutNumber(grdEntry, x + 1, d.NumLabelCols + d.NumLayers + 1, d.CoverRes(x),
                          QStringLiteral("####0.000;\\ "));
        }
    }
    // Counts the call and writes nothing back, so a test can see that an undo asks for the store
    // while ThickRes and CoverRes keep their values.
    void StoreGrid() override { ++stores; }
    int stores = 0;
};

// Sets up four lines and three experiments whose values differ, so that a value restored into the
// wrong cell is noticed, and offers helpers that select cells, open windows and read the Undo item
// as a user would see it.
struct UndoFixture : GridWindowsFixture {
    UndoFixture()
    {
        DataSet &d = DS();
        // Three visible labels fill grid columns 1 to 3, so line e stands in column 3 + e of the
        // Intensity table.
        for (int m = 1; m <= MaxLabels; ++m)
            d.LabelVis(m) = m <= 3 ? 1 : 0;
        SetElements({{.sym = "Al", .line = "1s ", .crossSec = 1},
                     {.sym = "O ", .line = "1s ", .crossSec = 2},
                     {.sym = "Si", .line = "1s ", .crossSec = 3},
                     {.sym = "C ", .line = "1s ", .crossSec = 4}});
        d.NumExper = d.NumExpRows = 3;
        for (int x = 1; x <= 3; ++x) {
            d.ExpLabel(x, 2) = QStringLiteral("step %1").arg(x);
            for (int e = 1; e <= 4; ++e)
                d.Intensity(x, e) = static_cast<float>(1000 * x + e) + 0.25f;
        }
        // Reset last, so that Modified tells a test what its own commands did.
        d.Modified = false;
    }
    // Opens the table by hand and makes it the active window, which decides whose steps Undo
    // takes. The sub-window owns the table once it is added, and WA_DeleteOnClose frees both on
    // closing, so the returned pointer is good only while the window is open.
    LayerTable *openLayerTable()
    {
        auto *t = new LayerTable;
        QMdiSubWindow *sw = main->mdiArea()->addSubWindow(t);
        sw->setAttribute(Qt::WA_DeleteOnClose);
        t->Form_Load();
        sw->show();
        main->mdiArea()->setActiveSubWindow(sw);
        return t;
    }
    // Sets one corner first and then stretches the selection to the other; both corners are
    // included. Columns 1 to Cols() - 1 make the whole-row selection that the row commands demand.
    static void Select(Grid *g, int r0, int c0, int r1, int c1)
    {
        g->setCurrentCell(r0, c0);
        g->setRowSel(r1);
        g->setColSel(c1);
    }
    // Goes through the grid's key handling, so that the undo step is recorded just as for a
    // pressed Delete key.
    void deleteCell(GridForm *w, int r, int c)
    {
        w->grdEntry->setCurrentCell(r, c);
        w->grdEntry->keyDownInput(Grid::KeyDelete, 0);
    }
    // Runs the pop-up's preparation first, since that sets the text and state of the item for the
    // active window. An empty result means Undo is disabled; a plain "Undo" means there are steps,
    // but none for this window.
    QString popupUndoCaption()
    {
        main->mnuPopUp_Click();
        return main->popupItem(PopupItem::Undo)->isEnabled() ? main->popupItem(PopupItem::Undo)->text() : QString();
    }
};
} // namespace

TEST_F(UndoFixture, FiftyFirstPushDropsTheOldestAndRemovalMovesStepsDown)
{
    for (int i = 1; i <= MaxUndo + 1; ++i) {
        PushUndoIntRow(UndoActSplit, 1);
        UndoRec(UndoCount()).Row = static_cast<int16_t>(i); // tag the step
    }
    // The step tagged 1 has dropped out, so record i now carries tag i + 1.
    ASSERT_EQ(UndoCount(), MaxUndo);
    EXPECT_EQ(UndoRec(1).Row, 2);
    EXPECT_EQ(UndoRec(MaxUndo).Row, MaxUndo + 1);
    // Record 3 carried tag 4. Its removal moves tag 5 down from record 4 and leaves the last
    // record free.
    RemoveUndo(3);
    EXPECT_EQ(UndoCount(), MaxUndo - 1);
    EXPECT_EQ(UndoRec(3).Row, 5);
    EXPECT_EQ(UndoRec(MaxUndo).Row, 0); // the freed record is cleared
    EXPECT_TRUE(UndoRec(MaxUndo).Clip.isEmpty());
    RemoveUndo(MaxUndo); // beyond the steps in use: nothing
    EXPECT_EQ(UndoCount(), MaxUndo - 1);
    InitData();
    EXPECT_EQ(UndoCount(), 0);
}

TEST_F(UndoFixture, RowStepsAreBuiltFromTheDataSet)
{
    DataSet &d = DS();
    d.NumLabelCols = 2;
    d.Intensity(2, 1) = 1.5f;
    d.Intensity(2, 2) = 2;
    // A value of -1 stands for an empty cell and must come out as an empty field, not as a number.
    d.Intensity(2, 3) = -1;
    d.Intensity(2, 4) = 4;
    for (const char *dec : kDecSeps) {
        LocaleScope locale(QString::fromLatin1(dec));
        PushUndoIntRow(UndoActSimulation, 2);
        // Looked up again in each pass, because each push puts its step into the next record.
        const UndoStep &s = UndoRec(UndoCount());
        EXPECT_EQ(s.Clip, QStringLiteral("1.5\t2\t\t4\t")) << dec; // a point whatever the locale
        EXPECT_EQ(s.FormTag, IdIntensity);
        // Two label columns put the four lines into columns 3 to 6.
        EXPECT_EQ(s.Col, 3);
        EXPECT_EQ(s.ColSel, 6);
        EXPECT_EQ(s.Row, 2);
        EXPECT_EQ(s.RowSel, 2);
    }

    d.NumLayers = 2;
    d.IslandMode = 1;
    d.ThickRes(3, 1) = 1.234f;
    d.ThickRes(3, 2) = -1;
    d.CoverRes(3) = 0.5f;
    PushUndoResRow(UndoActIslandCalc, 3);
    const UndoStep &s = UndoRec(UndoCount());
    // Thickness is written with two decimals and coverage with three. The empty second layer still
    // takes a field, so the coverage stays third.
    EXPECT_EQ(s.Clip, QStringLiteral("1.23\t\t0.500\t"));
    EXPECT_EQ(s.FormTag, IdModelRes);
    EXPECT_EQ(s.Row, 4); // below two header rows
    // Two label columns, two layers and the coverage column end at column 5.
    EXPECT_EQ(s.ColSel, 2 + 2 + 1);
    ASSERT_EQ(s.cells.size(), 3u);
    EXPECT_EQ(s.cells[0].value, 1.234f); // the stored thickness, not its rounded text
    d.AngleDep = true;
    PushUndoResRow(UndoActLayerCalc, 3);
    EXPECT_EQ(UndoRec(UndoCount()).Row, 2); // an angle-resolved set keeps one thickness row
}

TEST_F(UndoFixture, DeleteCellIsUndoneAtFullPrecisionInItsOwnWindow)
{
    DataSet &d = DS();
    // Has more digits than the table shows, so an undo that went by the text alone would store
    // 1235.
    d.Intensity(1, 1) = 1234.5678f; // shown as 1235
    GridForm *el = open(ViewItem::Elements, IdElements);
    GridForm *in = open(ViewItem::Intensity, IdIntensity);
    ASSERT_TRUE(el && in);
    const int c = d.NumLabelCols + 1;
    EXPECT_EQ(popupUndoCaption(), QString()); // nothing recorded: Undo is disabled

    deleteCell(in, 1, c);
    in->StoreGrid();
    EXPECT_EQ(d.Intensity(1, 1), -1);
    open(ViewItem::Elements, IdElements);
    deleteCell(el, 2, 1);
    EXPECT_EQ(UndoCount(), 2);
    EXPECT_EQ(popupUndoCaption(), QStringLiteral("Undo  (Delete cell)"));

    // Undo in the Intensity window takes its own step although the Elements step is newer.
    open(ViewItem::Intensity, IdIntensity);
    // The caption is the same for both windows, so the checks after the Undo have to show which
    // step was taken.
    EXPECT_EQ(popupUndoCaption(), QStringLiteral("Undo  (Delete cell)"));
    main->mnuPopupItem_Click(PopupItem::Undo);
    EXPECT_EQ(in->grdEntry->TextMatrix(1, c), QStringLiteral("1235"));
    in->StoreGrid();
    EXPECT_EQ(d.Intensity(1, 1), 1234.5678f);
    EXPECT_TRUE(d.Modified);
    ASSERT_EQ(UndoCount(), 1);
    // The Intensity step was record 1. Its removal moved the Elements step from record 2 down to
    // record 1.
    EXPECT_EQ(UndoRec(1).FormTag, IdElements);
    EXPECT_EQ(popupUndoCaption(), QStringLiteral("Undo")); // enabled: the Elements step is still there
    main->mnuPopupItem_Click(PopupItem::Undo);             // no step of this window: nothing happens
    EXPECT_EQ(UndoCount(), 1);
}

TEST_F(UndoFixture, RowStepsFollowTheLabelColumnsWhereCellStepsAsk)
{
    DataSet &d = DS();
    GridForm *in = open(ViewItem::Intensity, IdIntensity);
    ASSERT_TRUE(in);
    ASSERT_EQ(d.NumLabelCols, 3);
    Select(in->grdEntry, 2, 4, 2, 4);
    PushUndo(UndoActEditCell, in); // a cell edit of experiment 2, element 1
    PushUndoIntRow(UndoActSplit, 1);
    // The split overwrote row 1; then a fourth label column is shown.
    for (int e = 1; e <= 4; ++e)
        d.Intensity(1, e) = 7;
    // A fourth label moves line e from column 3 + e to 4 + e, so both recorded steps now name
    // columns that are one too far left.
    d.LabelVis(4) = 1;
    RefreshWindows(true, true);
    ASSERT_EQ(d.NumLabelCols, 4);

    // The split is the newer step and is undone first. It was recorded for columns 4 to 7 and has
    // to be written into 5 to 8, without a question because it covers a whole row of known lines.
    main->mnuPopupItem_Click(PopupItem::Undo);
    EXPECT_TRUE(svc.messages.empty());
    for (int e = 1; e <= 4; ++e)
        EXPECT_EQ(in->grdEntry->TextMatrix(1, 4 + e), QString::number(1000 + e)) << e; // as the table shows it
    in->StoreGrid();
    EXPECT_EQ(d.Intensity(1, 2), 1002.25f); // the number behind the restored text

    // The cell step asks; Cancel keeps it, No drops it.
    svc.answers = {MsgAnswer::Cancel, MsgAnswer::No};
    // Cancel answers this call and leaves the step on the stack, which is why the same step can
    // ask again in the second call and be dropped by No.
    main->mnuPopupItem_Click(PopupItem::Undo);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, SizesQuestion);
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(svc.messages[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(UndoCount(), 1);
    main->mnuPopupItem_Click(PopupItem::Undo);
    EXPECT_EQ(UndoCount(), 0);
}

TEST_F(UndoFixture, IslandStepAfterALayerWasAddedAndWithIslandsOff)
{
    DataSet &d = DS();
    d.Settings(Set::Model) = ModPlane;
    d.NumLayers = 2;
    d.IslandMode = 1;
    // One label column puts the two layers into columns 2 and 3 and the coverage into column 4
    // when the step is recorded.
    d.NumLabelCols = 1;
    d.ThickRes(1, 1) = 1.25f;
    d.ThickRes(1, 2) = 2.5f;
    d.CoverRes(1) = 0.75f;
    PushUndoResRow(UndoActIslandCalc, 1);
    // One more layer; the fit wrote other values meanwhile.
    d.NumLayers = 3;
    // Layer 3 now stands in column 4, where the step had the coverage, and the coverage has moved
    // to column 5. Replaying the recorded columns as they are would write 0.750 as the thickness
    // of layer 3.
    d.ThickRes(1, 3) = 9;
    d.CoverRes(1) = 0.1f;
    LayerTable *t = openLayerTable();
    main->mnuPopupItem_Click(PopupItem::Undo);
    EXPECT_TRUE(svc.messages.empty());
    const Grid *g = t->grdEntry;
    EXPECT_EQ(g->TextMatrix(2, 2), QStringLiteral("1.25"));
    EXPECT_EQ(g->TextMatrix(2, 3), QStringLiteral("2.50"));
    EXPECT_EQ(g->TextMatrix(2, 4), QString());               // after the old last layer: emptied
    EXPECT_EQ(g->TextMatrix(2, 5), QStringLiteral("0.750")); // the coverage column
    double v = 0;
    EXPECT_TRUE(g->CellValue(2, 5, v));
    EXPECT_EQ(v, 0.75f);
    EXPECT_EQ(t->stores, 1); // the table is stored back
    EXPECT_EQ(UndoCount(), 0);

    // Islands switched off, or a layer removed: refused with the message, and the step is dropped.
    struct Case {
        // The first layer count holds when the step is pushed; the second, and the island mode,
        // hold when it is undone.
        int16_t action, layersThen, layersNow, islands;
    };
    // In the first case the coverage has no column any more, though the layers are unchanged. In
    // the second, three recorded thicknesses meet a table with two layers.
    for (const Case c : {Case{UndoActIslandCalc, 3, 3, 0}, Case{UndoActLayerCalc, 3, 2, 0}}) {
        d.NumLayers = c.layersThen;
        d.IslandMode = 1;
        PushUndoResRow(c.action, 1);
        d.NumLayers = c.layersNow;
        d.IslandMode = c.islands;
        // Emptied in each pass, so the count of one below belongs to this case alone.
        svc.messages.clear();
        main->mnuPopupItem_Click(PopupItem::Undo);
        ASSERT_EQ(svc.messages.size(), 1u) << c.action;
        EXPECT_EQ(svc.messages[0].text, BlockedMessage);
        EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(UndoCount(), 0);
    }
}

TEST_F(UndoFixture, RangeOutsideTheGridIsRefused)
{
    GridForm *in = open(ViewItem::Intensity, IdIntensity);
    ASSERT_TRUE(in);
    PushUndoIntRow(UndoActSplit, 2);
    // Columns count from 0, so Cols() is already outside, while row 2 is still a good one. The
    // column alone must cause the refusal.
    UndoRec(1).ColSel = static_cast<int16_t>(in->grdEntry->Cols()); // one beyond the last column
    main->mnuPopupItem_Click(PopupItem::Undo);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, BlockedMessage);
    EXPECT_EQ(UndoCount(), 0);
}

TEST_F(UndoFixture, ClearTableThenDeleteRowsThenUndoRestoresAllFortyRows)
{
    FillFullDataSet();
    DataSet &d = DS();
    d.Settings(Set::Model) = ModHomogen;
    for (int x = 1; x <= MaxExp; ++x)
        d.ExpOmit(x) = false; // restored rows are never omitted
    // A copy by value, because d refers to the live data set that the commands below change.
    const DataSet before = d;
    GridForm *in = open(ViewItem::Intensity, IdIntensity);
    ASSERT_TRUE(in);
    svc.answers = {MsgAnswer::Ok};
    main->mnuEditItem_Click(EditItem::ClearTable);
    // The kind tells rows kept by Clear Table from rows kept by Delete Rows. The first sort is
    // restored by the pop-up's Undo, so the Edit menu must not offer it.
    EXPECT_EQ(WinState().rows.UndoInfo(UndoKind), KindClearedExpRows);
    main->UpdateMenus();
    EXPECT_FALSE(main->editItem(EditItem::UndoDeleteRows)->isEnabled()); // not offered by Undo Delete Rows
    in->StoreGrid();

    // Delete Rows 1 to 5 replaces the kept rows and moves the per-experiment data up.
    Select(in->grdEntry, 1, 1, 5, in->grdEntry->Cols() - 1);
    main->mnuEditItem_Click(EditItem::DeleteRows);
    EXPECT_EQ(WinState().rows.UndoInfo(UndoKind), KindExpRows);
    // Makes sure that the deletion really shifted the per-experiment data; otherwise the
    // comparison at the end would prove nothing about bringing it back.
    ASSERT_NE(d.ContamF(1), before.ContamF(1));

    svc.answers = {MsgAnswer::Yes}; // the row count changed since the clearing
    main->mnuPopupItem_Click(PopupItem::Undo);
    EXPECT_EQ(svc.lastText(), SizesQuestion);
    EXPECT_EQ(d.NumExpRows, before.NumExpRows);
    EXPECT_EQ(d.NumExper, before.NumExper);
    // Counts the rows that differ, so that a broken undo reports the first three and not up to
    // MaxExp of them.
    int wrong = 0;
    for (int x = 1; x <= MaxExp; ++x) {
        bool same = d.ExpAtW(x) == before.ExpAtW(x) && d.ExpDens(x) == before.ExpDens(x) &&
                    d.ExpClass(x) == before.ExpClass(x) && d.ContamF(x) == before.ContamF(x) &&
                    d.CoverRes(x) == before.CoverRes(x) && !d.ExpOmit(x);
        for (int e = 1; e <= d.NumElem; ++e)
            same = same && d.Intensity(x, e) == before.Intensity(x, e) && d.ExpIMFP(x, e) == before.ExpIMFP(x, e);
        for (int j = 1; j <= d.NumLayers; ++j)
            same = same && d.ThickRes(x, j) == before.ThickRes(x, j);
        for (int m = 1; m <= MaxLabels; ++m)
            same = same && d.ExpLabel(x, m) == before.ExpLabel(x, m);
        if (!same && ++wrong <= 3) ADD_FAILURE() << "experiment row " << x << " not restored";
    }
}

TEST_F(UndoFixture, DeleteRowsThreeToSevenOfFiveAndUndo)
{
    DataSet &d = DS();
    d.NumElem = 5;
    d.ElemSym(5) = "Fe";
    d.LineName(5) = "2p ";
    const DataSet before = d;
    GridForm *el = open(ViewItem::Elements, IdElements);
    ASSERT_TRUE(el);
    // The selection reaches past the last line: rows 3 to 5 hold lines and 6 and 7 are empty. The
    // command deletes the three that exist and leaves 2.
    Select(el->grdEntry, 3, 1, 7, el->grdEntry->Cols() - 1);
    main->mnuEditItem_Click(EditItem::DeleteRows);
    EXPECT_EQ(d.NumElem, 2);
    EXPECT_EQ(d.ElemSym(2), before.ElemSym(2));
    EXPECT_TRUE(d.Modified);
    main->UpdateMenus();
    EXPECT_TRUE(main->editItem(EditItem::UndoDeleteRows)->isEnabled());

    main->mnuEditItem_Click(EditItem::UndoDeleteRows); // nothing changed since: no question
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_EQ(d.NumElem, 5);
    // Each line owns an intensity column, so the values have to come back with the symbols.
    for (int e = 3; e <= 5; ++e) {
        EXPECT_EQ(d.ElemSym(e), before.ElemSym(e)) << e;
        for (int x = 1; x <= d.NumExpRows; ++x)
            EXPECT_EQ(d.Intensity(x, e), before.Intensity(x, e)) << x << "," << e;
    }
    EXPECT_EQ(el->grdEntry->TextMatrix(5, 1), QStringLiteral("Fe"));
    main->UpdateMenus();
    EXPECT_FALSE(main->editItem(EditItem::UndoDeleteRows)->isEnabled());
}

TEST_F(UndoFixture, UndoDeleteRowsAsksAfterChangesAndRearrangements)
{
    DataSet &d = DS();
    GridForm *in = open(ViewItem::Intensity, IdIntensity);
    ASSERT_TRUE(in);
    const int lastCol = in->grdEntry->Cols() - 1;
    const QString changed = QStringLiteral("Number of elements or experiments has been changed since the last Delete "
                                           "Rows command.    \r\nDo you want undo anyway?");
    const QString rearranged = QStringLiteral("Elements or experiments has been rearranged since the last Delete Rows "
                                              "command.    \r\nDo you want undo anyway?");

    // A row inserted since: the count question; No forgets the kept rows.
    Select(in->grdEntry, 2, 1, 2, lastCol);
    main->mnuEditItem_Click(EditItem::DeleteRows);
    ASSERT_EQ(d.NumExpRows, 2);
    Select(in->grdEntry, 1, 1, 1, lastCol);
    main->mnuEditItem_Click(EditItem::InsertRow);
    // There are 3 rows again, as before the deletion, yet the table counts as changed, since the
    // deletion had left 2.
    EXPECT_EQ(d.NumExpRows, 3);
    svc.answers = {MsgAnswer::No};
    main->mnuEditItem_Click(EditItem::UndoDeleteRows);
    EXPECT_EQ(svc.lastText(), changed);
    EXPECT_EQ(svc.messages.back().buttons, MsgButtons::YesNoCancel);
    // Zero means that no rows are kept, so nothing is left for Undo Delete Rows to restore.
    EXPECT_EQ(WinState().rows.UndoInfo(UndoKind), 0);

    // A row dragged since: the rearranged question; Cancel keeps the rows, Yes restores them.
    Select(in->grdEntry, 3, 1, 3, lastCol);
    main->mnuEditItem_Click(EditItem::DeleteRows);
    const QString kept = d.ExpLabel(3, 2); // nothing: row 3 now empty
    EXPECT_TRUE(kept.trimmed().isEmpty());
    // The rows are now the inserted empty one and "step 1", with "step 3" kept aside. The drag
    // swaps the two and leaves the count at 2, so the question about rearranged rows must come and
    // not the one about the count.
    DragExpRow(1, 2);
    svc.answers = {MsgAnswer::Cancel, MsgAnswer::Yes};
    main->mnuEditItem_Click(EditItem::UndoDeleteRows);
    EXPECT_EQ(svc.lastText(), rearranged);
    EXPECT_EQ(WinState().rows.UndoInfo(UndoKind), KindExpRows);
    main->mnuEditItem_Click(EditItem::UndoDeleteRows);
    EXPECT_EQ(WinState().rows.UndoInfo(UndoKind), 0);
    EXPECT_EQ(d.NumExpRows, 3);
    EXPECT_EQ(d.ExpLabel(3, 2).trimmed(), QStringLiteral("step 3"));
}

TEST_F(UndoFixture, UndoDeleteRowsSaysWhichRowsGoToMakeRoom)
{
    DataSet &d = DS();
    // Starts from a full table, so that rows put back later have no free place at the end.
    d.NumExper = d.NumExpRows = MaxExp;
    for (int x = 1; x <= MaxExp; ++x) {
        d.ExpLabel(x, 2) = QStringLiteral("step %1").arg(x);
        d.Intensity(x, 1) = static_cast<float>(x);
    }
    GridForm *in = open(ViewItem::Intensity, IdIntensity);
    ASSERT_TRUE(in);
    const int lastCol = in->grdEntry->Cols() - 1;
    Select(in->grdEntry, 1, 1, 2, lastCol);
    main->mnuEditItem_Click(EditItem::DeleteRows);
    for (int i = 0; i < 2; ++i) {
        Select(in->grdEntry, 1, 1, 1, lastCol);
        main->mnuEditItem_Click(EditItem::InsertRow);
    }
    ASSERT_EQ(d.NumExpRows, MaxExp);
    // Both insertions fitted into the places freed by the deletion, so the beep counted below
    // comes from the third one.
    EXPECT_EQ(svc.beeps, 0);
    Select(in->grdEntry, 1, 1, 1, lastCol);
    main->mnuEditItem_Click(EditItem::InsertRow); // the table is full
    EXPECT_EQ(svc.beeps, 1);

    svc.answers = {MsgAnswer::Yes};
    main->mnuEditItem_Click(EditItem::UndoDeleteRows);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Number of elements or experiments has been changed since the last "
                                             "Delete Rows command.    \r\n2 rows at the end of the table will be "
                                             "removed to make room.    \r\nDo you want undo anyway?"));
    EXPECT_EQ(d.NumExpRows, MaxExp);
    EXPECT_EQ(d.ExpLabel(1, 2).trimmed(), QStringLiteral("step 1"));
    EXPECT_EQ(d.ExpLabel(2, 2).trimmed(), QStringLiteral("step 2"));
    EXPECT_EQ(d.Intensity(2, 1), 2);
    EXPECT_TRUE(d.ExpLabel(3, 2).trimmed().isEmpty()); // the two inserted rows
    // The rows before the undo were two empty ones and steps 3 to 40. Putting steps 1 and 2 back
    // at the top pushes the last two, 39 and 40, off the table and leaves 38 at the end.
    EXPECT_EQ(d.ExpLabel(MaxExp, 2).trimmed(), QStringLiteral("step 38"));
}

TEST_F(UndoFixture, PasteTableWithoutTextDoesNothing)
{
    GridForm *in = open(ViewItem::Intensity, IdIntensity);
    ASSERT_TRUE(in);
    // Takes the text of the whole table body before the command. The lambda runs at once, which
    // lets the result be const.
    const QString grid = [&] {
        Select(in->grdEntry, 1, 1, in->grdEntry->Rows() - 1, in->grdEntry->Cols() - 1);
        return in->grdEntry->Clip();
    }();
    QGuiApplication::clipboard()->clear();
    main->mnuEditItem_Click(EditItem::PasteTable);
    // Selects the same range again, because Clip gives the text of the current selection.
    Select(in->grdEntry, 1, 1, in->grdEntry->Rows() - 1, in->grdEntry->Cols() - 1);
    EXPECT_EQ(in->grdEntry->Clip(), grid);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(DS().Modified);
}

TEST_F(UndoFixture, RowCommandsNeedWholeRowsOfTheirWindowsAndBeepOtherwise)
{
    DataSet &d = DS();
    GridForm *in = open(ViewItem::Intensity, IdIntensity);
    ASSERT_TRUE(in);
    const int lastCol = in->grdEntry->Cols() - 1;
    struct Case {
        int index, r0, c0, r1, c1;
    } cases[] = {
        {EditItem::DeleteRows, 1, 1, 2, lastCol - 1}, // not every column
        {EditItem::DeleteRows, 1, 2, 1, lastCol},     // not from the first column
        {EditItem::DeleteRows, 5, 1, 6, lastCol},     // below the last experiment row
        {EditItem::InsertRow, 1, 1, 2, lastCol},      // two rows
        {EditItem::InsertRow, 2, 3, 2, 3},            // a single cell
    };
    for (const Case &c : cases) {
        Select(in->grdEntry, c.r0, c.c0, c.r1, c.c1);
        // Read anew for each case, so that each refused command has to add exactly one beep.
        const int beeps = svc.beeps;
        main->mnuEditItem_Click(c.index);
        EXPECT_EQ(d.NumExpRows, 3) << c.index << " " << c.c0;
        EXPECT_EQ(WinState().rows.UndoInfo(UndoKind), 0);
        EXPECT_EQ(svc.beeps, beeps + 1) << c.index << " " << c.r0 << " " << c.c0;
    }
    // The IMFP window is served by neither command: greyed there, and refused when run anyway.
    GridForm *imfp = open(ViewItem::IMFPs, IdIMFPs);
    ASSERT_TRUE(imfp);
    main->UpdateMenus();
    EXPECT_FALSE(main->editItem(EditItem::InsertRow)->isEnabled());
    EXPECT_FALSE(main->editItem(EditItem::DeleteRows)->isEnabled());
    // A whole row is selected, so the refusal has to come from the window and not from the
    // selection.
    Select(imfp->grdEntry, 1, 1, 1, imfp->grdEntry->Cols() - 1);
    const int beeps = svc.beeps;
    main->mnuEditItem_Click(EditItem::DeleteRows);
    main->mnuEditItem_Click(EditItem::InsertRow);
    EXPECT_EQ(svc.beeps, beeps + 2);
    EXPECT_EQ(d.NumExpRows, 3);
    EXPECT_FALSE(d.Modified);
    EXPECT_TRUE(svc.messages.empty());
}

TEST_F(UndoFixture, RowDragCarriesValuesTypedIntoTheTable)
{
    DataSet &d = DS();
    GridForm *in = open(ViewItem::Intensity, IdIntensity);
    ASSERT_TRUE(in);
    const int c = d.NumLabelCols + 2;
    in->grdEntry->setTextMatrix(1, c, QStringLiteral("77")); // typed, not stored yet
    GridEdited(in);
    // The typed text has to reach the data set before the rows move. Moved too early, experiment 3
    // would get the old 1002.25 and the 77 would be lost. The order afterwards is step 2, step 3,
    // step 1.
    DragExpRow(1, 3);
    EXPECT_EQ(d.Intensity(3, 2), 77);
    EXPECT_EQ(d.ExpLabel(3, 2).trimmed(), QStringLiteral("step 1"));
    EXPECT_EQ(in->grdEntry->TextMatrix(3, c), QStringLiteral("77"));
    EXPECT_EQ(d.ExpLabel(1, 2).trimmed(), QStringLiteral("step 2"));
    EXPECT_TRUE(d.Modified);
}

TEST_F(UndoFixture, InsertRowInTheElementsWindow)
{
    DataSet &d = DS();
    GridForm *el = open(ViewItem::Elements, IdElements);
    ASSERT_TRUE(el);
    Grid *g = el->grdEntry;
    // Inserting at row 2 gives Al, an empty line, O, Si and C, so the values of O move from index
    // 2 to 3 and index 2 is left at -1, the mark for no value.
    Select(g, 2, 1, 2, g->Cols() - 1);
    main->mnuEditItem_Click(EditItem::InsertRow);
    EXPECT_EQ(d.NumElem, 5);
    EXPECT_TRUE(g->TextMatrix(2, 1).isEmpty());
    EXPECT_EQ(g->TextMatrix(3, 1), QStringLiteral("O"));
    EXPECT_EQ(d.Intensity(1, 3), 1002.25f); // the intensities moved with their line
    EXPECT_EQ(d.Intensity(1, 2), -1);
    EXPECT_TRUE(d.Modified);

    // A full table beeps.
    d.NumElem = MaxElem;
    for (int e = 1; e <= MaxElem; ++e)
        d.ElemSym(e) = "C ";
    // The data set was changed directly, so the grid has to be loaded again before a row of it is
    // selected.
    el->RefreshFromData(true);
    Select(g, 2, 1, 2, g->Cols() - 1);
    main->mnuEditItem_Click(EditItem::InsertRow);
    EXPECT_EQ(svc.beeps, 1);
    EXPECT_EQ(d.NumElem, MaxElem);
}

// Keys and the pop-up as the user gives them: a cell emptied with Delete, put back with the pop-up's Undo,
// then the whole first experiment row selected with Home, Shift+End and deleted from the Edit menu.
TEST_F(UndoFixture, DeleteRowsWorksAfterThePopupUndo)
{
    DataSet &d = DS();
    GridForm *in = open(ViewItem::Intensity, IdIntensity);
    ASSERT_TRUE(in);
    Grid *g = in->grdEntry;
    g->setFocus();
    QApplication::processEvents();
    g->setCurrentCell(1, 1);
    // Home leads to column 1 and Right to column 2, the label "step 1", so Delete has a text to
    // empty and a step to record.
    QTest::keyClick(g, Qt::Key_Home);
    QTest::keyClick(g, Qt::Key_Right);
    QTest::keyClick(g, Qt::Key_Delete);
    ASSERT_EQ(UndoCount(), 1);

    // The pop-up runs its own event loop: Undo is chosen from it once it shows.
    QTimer::singleShot(0, [this] {
        // Without an active pop-up the callback does nothing, and the check for an empty stack
        // below reports the failure.
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            main->popupItem(PopupItem::Undo)->trigger();
            // Triggering an action from code does not close its menu, so the menu is closed by
            // hand to end its event loop and let the mouse press below return.
            menu->close();
        }
    });
    // Another cell than the one emptied, since the undo must go by the recorded range and not by
    // the place clicked.
    const QRect cell = g->visualRect(g->model()->index(2, 3));
    QTest::mousePress(g->viewport(), Qt::RightButton, {}, cell.center());
    QTest::mouseRelease(g->viewport(), Qt::RightButton, {}, cell.center());
    QApplication::processEvents();
    EXPECT_EQ(UndoCount(), 0);
    // Some platforms leave the window inactive once the pop-up has gone.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    g->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(g->hasFocus());

    QTest::keyClick(g, Qt::Key_Home);
    QTest::keyClick(g, Qt::Key_End, Qt::ShiftModifier);
    QApplication::processEvents();
    // Compared through min and max, because the current cell can be at either end of a stretched
    // selection.
    EXPECT_EQ(std::min(g->Col(), g->ColSel()), 1);
    EXPECT_EQ(std::max(g->Col(), g->ColSel()), g->Cols() - 1);
    // Edit / Delete Rows from the keyboard (Alt+E, D): the menu bar takes the focus while its menu is open
    // and gives it back when the menu closes, before the command runs.
    main->menuBar()->setFocus(Qt::MenuBarFocusReason);
    QApplication::processEvents();
    // The selection has to survive this change of focus: Delete Rows only beeps unless whole rows
    // are selected.
    g->setFocus(Qt::MenuBarFocusReason);
    QApplication::processEvents();
    main->editItem(EditItem::DeleteRows)->trigger();
    EXPECT_EQ(d.NumExpRows, 2);
    EXPECT_EQ(d.ExpLabel(1, 2).trimmed(), QStringLiteral("step 2"));
}

// A row moved elsewhere takes the steps recorded over it along, in every table with a row or a column per moved
// row; a step whose range the move splits or reorders is dropped, since it would write into other rows.
TEST_F(UndoFixture, RowMoveCarriesTheStepsOfItsRows)
{
    const DataSet &d = DS();
    // In the Model table, line e has its composition in row top + e and its IMFP in row top + n +
    // e, and the density stands in row top - 1. With top = 5 and four lines, compositions take
    // rows 6 to 9 and IMFPs rows 10 to 13. In the tables with a column per line, line e stands in
    // column L + e.
    const int L = 3, top = d.IslandRowOffset() + 5, n = d.NumElem; // the label columns the steps were taken with
    // Both ends are included, as in the Row, RowSel, Col and ColSel fields of a step.
    struct Range {
        int r0, r1, c0, c1;
        bool operator==(const Range &) const = default;
    };
    struct Case {
        const char *name;
        // The kind selects whether experiments or lines move, and the tag names the table the step
        // belongs to, which need not be the one whose rows move.
        int kind, from, to, tag;
        Range before;
        std::optional<Range> after; // none: dropped
    };
    // Moving row 3 to 1 sends 1 to 2, 2 to 3 and 3 to 1. A step over rows 2 to 3 would then need
    // rows 3 and 1, which is no single range, and is dropped. Moving 1 to 3 sends rows 2 and 3 to
    // 1 and 2, which is still one range, so that step is kept.
    const Case cases[] = {
        {"Intensity cell of the row moved",
         KindExpRows,
         3,
         1,
         IdIntensity,
         {3, 3, L + 1, L + 1},
         Range{1, 1, L + 1, L + 1}},
        {"Intensity cells of a row that moves down",
         KindExpRows,
         3,
         1,
         IdIntensity,
         {1, 1, L + 1, L + 4},
         Range{2, 2, L + 1, L + 4}},
        {"Intensity cells over the rows the move reorders", KindExpRows, 3, 1, IdIntensity, {2, 3, L + 1, L + 1}, {}},
        {"Intensity cells of rows the move passes by",
         KindExpRows,
         1,
         2,
         IdIntensity,
         {3, 5, L + 1, L + 1},
         Range{3, 5, L + 1, L + 1}},
        {"Layer Thickness row below its two header rows",
         KindExpRows,
         3,
         1,
         IdModelRes,
         {4, 4, L + 1, L + 1},
         Range{2, 2, L + 1, L + 1}},
        {"Elements rows of the lines", KindElemRows, 1, 3, IdElements, {2, 3, 1, 9}, Range{1, 2, 1, 9}},
        {"Intensity column of the line moved",
         KindElemRows,
         1,
         3,
         IdIntensity,
         {1, 3, L + 1, L + 1},
         Range{1, 3, L + 3, L + 3}},
        {"Intensity label column", KindElemRows, 1, 3, IdIntensity, {1, 3, 1, L}, Range{1, 3, 1, L}},
        {"IMFP columns of two lines", KindElemRows, 4, 1, IdIMFPs, {2, 2, L + 1, L + 2}, Range{2, 2, L + 2, L + 3}},
        {"Model IMFP row of the line moved",
         KindElemRows,
         1,
         4,
         IdModel,
         {top + n + 1, top + n + 1, 2, 3},
         Range{top + n + 4, top + n + 4, 2, 3}},
        {"Model rows of a composition and of an IMFP", KindElemRows, 1, 2, IdModel, {top + 2, top + n + 1, 2, 2}, {}},
        {"Model density row", KindElemRows, 1, 4, IdModel, {top - 1, top - 1, 2, 7}, Range{top - 1, top - 1, 2, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearUndoStack();
        // The step is written straight into record 1, so that its range can be chosen freely and
        // its table needs no open window. Records count from 1, and the step is in use once count
        // is set below.
        UndoStep &s = WinState().undo.rec[1];
        s = UndoStep{};
        s.FormTag = static_cast<int16_t>(c.tag);
        s.Action = UndoActPasteCells;
        // Separates the label columns, which stay where they are when a line moves, from the
        // columns L + e that follow their lines.
        s.NumLabelCols = static_cast<int16_t>(L);
        s.Row = static_cast<int16_t>(c.before.r0);
        s.RowSel = static_cast<int16_t>(c.before.r1);
        s.Col = static_cast<int16_t>(c.before.c0);
        s.ColSel = static_cast<int16_t>(c.before.c1);
        WinState().undo.count = 1;
        // The rows stay shuffled from one case to the next. That does no harm, because the
        // expected ranges depend on positions and on the number of lines, and a move changes
        // neither.
        if (c.kind == KindExpRows)
            MoveExpRow(c.from, c.to);
        else
            MoveElemRow(c.from, c.to);
        ASSERT_EQ(UndoCount(), c.after ? 1 : 0);
        if (c.after) {
            const UndoStep &t = UndoRec(1);
            // The extra parentheses keep the commas inside the braces from being taken as separate
            // macro arguments.
            EXPECT_EQ((Range{t.Row, t.RowSel, t.Col, t.ColSel}), *c.after);
        }
    }
}

// Insert Row, Delete Rows and Undo Delete Rows renumber rows as a move does: every step follows its rows in every
// table with a row or a column per line or experiment, and a step the command splits, cuts into or pushes off the
// table is dropped.
TEST_F(UndoFixture, RowCommandsCarryTheStepsOfTheirRows)
{
    // A copy, put back before each case, since the commands change the row counts on which the
    // expected ranges rest.
    const DataSet start = DS();
    const int L = 3, top = start.IslandRowOffset() + 5, n = start.NumElem; // 4 lines, 3 experiment rows
    struct Range {
        int r0, r1, c0, c1;
        bool operator==(const Range &) const = default;
    };
    // The third command deletes the row before the step is recorded and restores it afterwards, so
    // its ranges are numbered in the shortened table.
    enum Command { Insert, Delete, DeleteThenRestore };
    struct Case {
        const char *name;
        int window; // IdElements or IdIntensity: where the command runs
        Command command;
        int row;
        int tag;
        Range before;
        std::optional<Range> after; // none: dropped
        bool cleared = false;       // a Clear Table step that keeps the experiment rows
    };
    // Ranges down to the last row a table can have. An insertion pushes that row off, so such a
    // step can no longer be kept whole.
    const int elemRows = MaxElem, expRows = MaxExp;
    const Case cases[] = {
        {"Elements rows below the inserted one", IdElements, Insert, 2, IdElements, {3, 4, 1, 9}, Range{4, 5, 1, 9}},
        {"Elements rows above the inserted one", IdElements, Insert, 3, IdElements, {1, 2, 5, 5}, Range{1, 2, 5, 5}},
        {"Elements rows the insertion splits", IdElements, Insert, 2, IdElements, {1, 2, 1, 9}, {}},
        {"Elements table pushed off the grid", IdElements, Insert, 1, IdElements, {1, elemRows, 1, 9}, {}},
        {"Intensity column of a line below",
         IdElements,
         Insert,
         2,
         IdIntensity,
         {1, 3, L + 3, L + 3},
         Range{1, 3, L + 4, L + 4}},
        {"Intensity label columns", IdElements, Insert, 1, IdIntensity, {1, 3, 1, L}, Range{1, 3, 1, L}},
        {"IMFP contamination column",
         IdElements,
         Insert,
         2,
         IdIMFPs,
         {2, 2, L + n + 1, L + n + 1},
         Range{2, 2, L + n + 2, L + n + 2}},
        {"Model IMFP row of a line below",
         IdElements,
         Insert,
         2,
         IdModel,
         {top + n + 2, top + n + 2, 2, 3},
         Range{top + n + 4, top + n + 4, 2, 3}},
        {"Model composition row of a line above",
         IdElements,
         Insert,
         2,
         IdModel,
         {top + 1, top + 1, 2, 7},
         Range{top + 1, top + 1, 2, 7}},
        {"Elements row below the deleted one", IdElements, Delete, 2, IdElements, {3, 3, 1, 9}, Range{2, 2, 1, 9}},
        {"Elements rows over the deleted one", IdElements, Delete, 2, IdElements, {2, 3, 1, 9}, {}},
        {"Intensity columns of lines below",
         IdElements,
         Delete,
         2,
         IdIntensity,
         {1, 1, L + 3, L + 4},
         Range{1, 1, L + 2, L + 3}},
        {"Intensity column of the deleted line", IdElements, Delete, 2, IdIntensity, {1, 3, L + 2, L + 2}, {}},
        {"Model IMFP row of the last line",
         IdElements,
         Delete,
         2,
         IdModel,
         {top + n + 4, top + n + 4, 2, 2},
         Range{top + n + 2, top + n + 2, 2, 2}},
        {"Elements row of a line the restored one moves down",
         IdElements,
         DeleteThenRestore,
         2,
         IdElements,
         {2, 2, 1, 9},
         Range{3, 3, 1, 9}},
        {"IMFP column of a line the restored one moves right",
         IdElements,
         DeleteThenRestore,
         1,
         IdIMFPs,
         {1, 1, L + 1, L + 1},
         Range{1, 1, L + 2, L + 2}},
        {"Intensity row below the inserted one",
         IdIntensity,
         Insert,
         1,
         IdIntensity,
         {2, 2, L + 1, L + 4},
         Range{3, 3, L + 1, L + 4}},
        {"Intensity rows the insertion splits", IdIntensity, Insert, 2, IdIntensity, {1, 3, L + 1, L + 1}, {}},
        {"Intensity table pushed off the grid", IdIntensity, Insert, 1, IdIntensity, {1, expRows, 1, L + n}, {}},
        {"IMFP rows below the inserted one",
         IdIntensity,
         Insert,
         1,
         IdIMFPs,
         {1, 2, L + 1, L + 1},
         Range{2, 3, L + 1, L + 1}},
        {"Layer Thickness row below its two header rows",
         IdIntensity,
         Insert,
         1,
         IdModelRes,
         {3, 3, L + 1, L + 1},
         Range{4, 4, L + 1, L + 1}},
        {"Intensity row of the deleted experiment", IdIntensity, Delete, 1, IdIntensity, {1, 1, L + 1, L + 1}, {}},
        {"Layer Thickness row below the deleted one",
         IdIntensity,
         Delete,
         1,
         IdModelRes,
         {4, 4, L + 1, L + 1},
         Range{3, 3, L + 1, L + 1}},
        {"Intensity row the restored one moves down",
         IdIntensity,
         DeleteThenRestore,
         1,
         IdIntensity,
         {1, 1, L + 1, L + 1},
         Range{2, 2, L + 1, L + 1}},
        {"Clear Table of the experiment rows, one deleted since",
         IdIntensity,
         Delete,
         1,
         IdIntensity,
         {1, expRows, 1, L + n},
         Range{1, expRows, 1, L + n},
         true},
        {"Clear Table of the experiment rows, one inserted since",
         IdIntensity,
         Insert,
         1,
         IdIntensity,
         {1, expRows, 1, L + n},
         {},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The windows of the previous case go before the data set is replaced, so the window
        // opened below starts from the restored data.
        DiscardChildren();
        DS() = start;
        ClearUndoStack();
        GridForm *w =
            c.window == IdElements ? open(ViewItem::Elements, IdElements) : open(ViewItem::Intensity, IdIntensity);
        ASSERT_TRUE(w);
        // Called again before the second command, because that command too needs the whole row
        // selected, and the deletion may have changed the selection.
        auto selectRow = [&] { Select(w->grdEntry, c.row, 1, c.row, w->grdEntry->Cols() - 1); };
        if (c.command == DeleteThenRestore) {
            selectRow();
            main->mnuEditItem_Click(EditItem::DeleteRows);
        }
        UndoStep &s = WinState().undo.rec[1];
        s = UndoStep{};
        s.FormTag = static_cast<int16_t>(c.tag);
        s.Action = c.cleared ? UndoActClearTable : UndoActPasteCells;
        s.NumLabelCols = static_cast<int16_t>(L);
        s.Row = static_cast<int16_t>(c.before.r0);
        s.RowSel = static_cast<int16_t>(c.before.r1);
        s.Col = static_cast<int16_t>(c.before.c0);
        s.ColSel = static_cast<int16_t>(c.before.c1);
        if (c.cleared) {
            // A Clear Table step also carries the rows it keeps; one row, numbered 1 to 1, is
            // enough here. Such a step spans the whole table and survives a deletion with its
            // range unchanged, while an insertion drops it.
            s.cleared = std::make_shared<ClearedData>();
            s.cleared->first = 1;
            s.cleared->last = 1;
            s.cleared->rows.resize(1);
        }
        WinState().undo.count = 1;
        // Taken after the first deletion of DeleteThenRestore, so that the restoring command
        // counts as one row more, just like an insertion.
        const int rowsBefore = c.window == IdElements ? DS().NumElem : DS().NumExpRows;
        selectRow();
        if (c.command == DeleteThenRestore)
            main->mnuEditItem_Click(EditItem::UndoDeleteRows);
        else
            main->mnuEditItem_Click(c.command == Insert ? EditItem::InsertRow : EditItem::DeleteRows);
        // Proves that the command ran. A refused one would leave the step untouched, and the cases
        // that expect an unchanged range would pass for the wrong reason.
        ASSERT_EQ(c.window == IdElements ? DS().NumElem : DS().NumExpRows, rowsBefore + (c.command == Delete ? -1 : 1));
        ASSERT_EQ(UndoCount(), c.after ? 1 : 0);
        if (c.after) {
            const UndoStep &t = UndoRec(1);
            EXPECT_EQ((Range{t.Row, t.RowSel, t.Col, t.ColSel}), *c.after);
        }
    }
}

// The grid's Undo after a row command puts the old texts back into the rows they came from, and never into the
// row the command inserted.
TEST_F(UndoFixture, UndoAfterInsertRowWritesOnlyIntoTheRowsItCameFrom)
{
    const DataSet &d = DS();
    GridForm *el = open(ViewItem::Elements, IdElements);
    ASSERT_TRUE(el);
    Grid *g = el->grdEntry;
    const int crossSec = 5;
    g->setCurrentCell(3, crossSec); // Si
    main->mnuPopupItem_Click(PopupItem::CutCells);
    ASSERT_EQ(d.CrossSec(3), -1);
    Select(g, 1, 1, 1, g->Cols() - 1);
    main->mnuEditItem_Click(EditItem::InsertRow);
    // The order is now an empty line, Al, O, Si, C. The cut was recorded for row 3 and must follow
    // Si to row 4; left at row 3, it would write Si's 3 over the 2 that belongs to O.
    ASSERT_EQ(d.ElemSym(4).str(), "Si");
    svc.answers = {MsgAnswer::Yes}; // one line more than when the step was taken
    main->mnuPopupItem_Click(PopupItem::Undo);
    EXPECT_EQ(d.CrossSec(4), 3);
    EXPECT_EQ(d.CrossSec(3), 2); // O keeps its own
    EXPECT_TRUE(g->TextMatrix(1, crossSec).trimmed().isEmpty());

    // A whole table pasted, then a row inserted at the top: the paste's undo has no rows left to write into.
    QGuiApplication::clipboard()->setText(QStringLiteral("N\t1s\r\nC\t1s"));
    main->mnuEditItem_Click(EditItem::PasteTable);
    Select(g, 1, 1, 1, g->Cols() - 1);
    main->mnuEditItem_Click(EditItem::InsertRow);
    // The insertion has dropped the paste step, so this finds nothing to write back: the inserted
    // row stays empty and the pasted N stays in row 2.
    main->mnuPopupItem_Click(PopupItem::Undo);
    for (int c = 1; c < g->Cols(); ++c)
        EXPECT_TRUE(g->TextMatrix(1, c).trimmed().isEmpty()) << c;
    EXPECT_EQ(g->TextMatrix(2, 1), QStringLiteral("N"));
}
