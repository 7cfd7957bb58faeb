/*
 * Checks that inserting, deleting, moving and restoring rows keeps all the parallel tables of the
 * data set in step. A fingerprint whose values tell their origin is written first, an operation
 * runs, and the result is compared with a map that gives the old row expected at each new
 * position. The same table of cases also checks the row counts, the base element and the
 * rearranged mark. The data set and the undo record are shared global state, so a case has to
 * reset both before it runs. Further tests cover the shift bounds, the undo bookkeeping and the
 * saved layer settings.
 */
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "support/QStringPrint.h"
#include "support/TestWindowServices.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/RowManipulation.h"
#include "ui/WindowState.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Fingerprint data set: every cell of every table that moves with a row encodes its table and its row (and,
// for the tables of both kinds of rows, its column), so a cell that lands in the wrong place or is missed by
// an operation shows which one it is.
float ElemVal(int table, int e)
{
    return static_cast<float>(table * 1000 + e);
}
float ExpVal(int table, int x)
{
    return static_cast<float>(table * 1000 + x);
}
float CrossVal(int table, int x, int e)
{
    // Experiment and element take separate decimal places: table 2, experiment 7, element 3 gives
    // 200703. Values of this size are whole numbers that a float holds exactly, so they can be
    // compared with ==.
    return static_cast<float>(table * 100000 + x * 100 + e);
}
float LayerVal(int table, int j, int e)
{
    // Table 3, layer 2, row 7 gives 30207. The last argument is an element row for tables 1 and 2
    // and an experiment row for table 3.
    return static_cast<float>(table * 10000 + j * 100 + e);
}
QString Sym(int e)
{
    // Row 1 gives "Bz", since the row number is added to the code of 'A'.
    return QString(QChar(QLatin1Char('A').unicode() + e)) + QLatin1Char('z');
}
QString Line(int e)
{
    // Padded to two digits: row 3 gives "03L".
    return QStringLiteral("%1L").arg(e, 2, 10, QLatin1Char('0'));
}
QString Label(int x, int m)
{
    return QStringLiteral("x%1m%2").arg(x).arg(m);
}

// Leaves rows 1 to nElem and 1 to nExp with traceable values and the rows above them empty. Both
// parts matter, because ExpectRows compares up to MaxElem and MaxExp and so also notices leftovers
// beyond the last used row.
void FillFingerprint(int nElem, int nExp)
{
    InitData();
    DataSet &d = DS();
    // Every row empty first, as the operations write it.
    d.NumElem = MaxElem;
    // Both counts stand at their maximum while the rows are cleared and get their real values only
    // afterwards.
    d.NumExpRows = MaxExp;
    ClearElemRows(1, MaxElem);
    ClearExpRows(1, MaxExp);
    d.NumElem = static_cast<int16_t>(nElem);
    d.NumExpRows = d.NumExper = static_cast<int16_t>(nExp);
    d.NumLayers = MaxLayers;
    for (int e = 1; e <= nElem; ++e) {
        d.ElemZ(e) = static_cast<int16_t>(100 + e);
        d.ElemSym(e) = Sym(e);
        d.LineName(e) = Line(e);
        d.ChemState(e) = QStringLiteral("st%1").arg(e);
        d.BE(e) = ElemVal(1, e);
        d.CrossSec(e) = ElemVal(2, e);
        d.Asym(e) = ElemVal(3, e);
        d.AtWeight(e) = ElemVal(4, e);
        d.Valence(e) = static_cast<int16_t>(200 + e);
        d.OxNum(e) = static_cast<int16_t>(300 + e);
        d.ElemDens(e) = ElemVal(5, e);
        d.ValElec(e) = ElemVal(6, e);
        // A flag cannot hold a row number, so two patterns with periods 2 and 3 are used; together
        // they repeat only after six rows. Moving row 5 to row 3 leaves the omit flag looking
        // right, but the chart flag shows the difference.
        d.OmitElem(e) = e % 2 == 1;
        d.ChartShow(e) = e % 3 != 0;
        d.FitOmit(e) = static_cast<int16_t>(400 + e);
        // The element tables include layer 0, whereas the thickness results further down start at
        // layer 1.
        for (int j = 0; j <= MaxLayers; ++j) {
            d.LayerComp(j, e) = LayerVal(1, j, e);
            d.LayerIMFP(j, e) = LayerVal(2, j, e);
        }
    }
    for (int x = 1; x <= nExp; ++x) {
        d.ExpAtW(x) = ExpVal(1, x);
        d.ExpDens(x) = ExpVal(2, x);
        d.ExpClass(x) = static_cast<int16_t>(300 + x);
        d.ContamF(x) = ExpVal(3, x);
        d.CoverRes(x) = ExpVal(4, x);
        d.ExpOmit(x) = x % 2 == 1;
        for (int j = 1; j <= MaxLayers; ++j)
            d.ThickRes(x, j) = LayerVal(3, j, x);
        for (int m = 1; m <= MaxLabels; ++m)
            d.ExpLabel(x, m) = Label(x, m);
        for (int e = 1; e <= nElem; ++e) {
            d.Intensity(x, e) = CrossVal(1, x, e);
            d.ExpIMFP(x, e) = CrossVal(2, x, e);
        }
    }
    // Cleared last, so that a later check of Modified sees what the row operations did and not
    // this setup.
    d.NeedCalc = false;
    d.Modified = false;
}

// Where each row's contents came from: 0 the empty row, k old row k, -k old row k with its omit mark reset
// (FitOmit of an element row, ExpOmit of an experiment row: a moved or restored row).
using RowMap = std::vector<int>;

RowMap Identity(int n, int size)
{
    // Entry 0 is unused, so that indexes equal row numbers. With n = 3 the entries are 0, 1, 2, 3
    // and then zeros, which stand for empty rows up to the table's size.
    RowMap m(static_cast<size_t>(size) + 1, 0);
    for (int i = 1; i <= n; ++i)
        m[static_cast<size_t>(i)] = i;
    return m;
}

// Compares every moving table with the fingerprint moved as the maps say; the first mismatches name the
// table, row and column.
void ExpectRows(const RowMap &elem, const RowMap &exp, const std::string &what)
{
    const DataSet &d = DS();
    int failures = 0;
    // One misplaced row spoils a great many cells, so only the first eight are reported. The count
    // is per call, so each case gets its own eight.
    auto check = [&](bool ok, const std::string &cell) {
        if (!ok && ++failures <= 8) ADD_FAILURE() << what << ": " << cell;
    };
    for (int e = 1; e <= MaxElem; ++e) {
        // An entry of -2 means old row 2 with its mark reset: the cells are expected to hold row
        // 2's values, except FitOmit, which must be 0.
        const int from = std::abs(elem[static_cast<size_t>(e)]);
        const bool reset = elem[static_cast<size_t>(e)] < 0;
        const std::string at = " of element row " + std::to_string(e);
        check(d.ElemZ(e) == (from ? 100 + from : 0), "ElemZ" + at);
        check(d.ElemSym(e) == (from ? Sym(from) : QString()), "ElemSym" + at);
        check(d.LineName(e) == (from ? Line(from) : QString()), "LineName" + at);
        check(d.ChemState(e) == (from ? QStringLiteral("st%1").arg(from) : QString()), "ChemState" + at);
        // The empty value depends on the table: -1 here, -2 for Asym, 0 for ElemZ and the layer
        // tables, and true for ChartShow.
        check(d.BE(e) == (from ? ElemVal(1, from) : -1), "BE" + at);
        check(d.CrossSec(e) == (from ? ElemVal(2, from) : -1), "CrossSec" + at);
        check(d.Asym(e) == (from ? ElemVal(3, from) : -2), "Asym" + at);
        check(d.AtWeight(e) == (from ? ElemVal(4, from) : -1), "AtWeight" + at);
        check(d.Valence(e) == (from ? 200 + from : -1), "Valence" + at);
        check(d.OxNum(e) == (from ? 300 + from : -1), "OxNum" + at);
        check(d.ElemDens(e) == (from ? ElemVal(5, from) : -1), "ElemDens" + at);
        check(d.ValElec(e) == (from ? ElemVal(6, from) : -1), "ValElec" + at);
        check(d.OmitElem(e) == (from ? from % 2 == 1 : false), "OmitElem" + at);
        check(d.ChartShow(e) == (from ? from % 3 != 0 : true), "ChartShow" + at);
        check(d.FitOmit(e) == (from && !reset ? 400 + from : 0), "FitOmit" + at);
        for (int j = 0; j <= MaxLayers; ++j) {
            check(d.LayerComp(j, e) == (from ? LayerVal(1, j, from) : 0), "LayerComp layer " + std::to_string(j) + at);
            check(d.LayerIMFP(j, e) == (from ? LayerVal(2, j, from) : 0), "LayerIMFP layer " + std::to_string(j) + at);
        }
    }
    for (int x = 1; x <= MaxExp; ++x) {
        const int from = std::abs(exp[static_cast<size_t>(x)]);
        const bool reset = exp[static_cast<size_t>(x)] < 0;
        const std::string at = " of experiment row " + std::to_string(x);
        check(d.ExpAtW(x) == (from ? ExpVal(1, from) : -1), "ExpAtW" + at);
        check(d.ExpDens(x) == (from ? ExpVal(2, from) : -1), "ExpDens" + at);
        check(d.ExpClass(x) == (from ? 300 + from : 0), "ExpClass" + at);
        check(d.ContamF(x) == (from ? ExpVal(3, from) : -1), "ContamF" + at);
        check(d.CoverRes(x) == (from ? ExpVal(4, from) : -1), "CoverRes" + at);
        // For an experiment row it is the omit flag that a move or restore resets; an odd old row
        // would otherwise still be marked.
        check(d.ExpOmit(x) == (from && !reset ? from % 2 == 1 : false), "ExpOmit" + at);
        for (int j = 1; j <= MaxLayers; ++j)
            check(d.ThickRes(x, j) == (from ? LayerVal(3, j, from) : -1), "ThickRes layer " + std::to_string(j) + at);
        for (int m = 1; m <= MaxLabels; ++m)
            check(d.ExpLabel(x, m) == (from ? Label(from, m) : QString()), "ExpLabel " + std::to_string(m) + at);
        // These tables have to follow both maps at once. After element rows 2..3 of 5 are deleted,
        // experiment 1 at element 2 must hold the value of old element 4, 100104. If either row is
        // empty, the cell must be -1.
        for (int e = 1; e <= MaxElem; ++e) {
            const int fe = std::abs(elem[static_cast<size_t>(e)]);
            const bool both = from && fe;
            const std::string cell = " at experiment " + std::to_string(x) + ", element " + std::to_string(e);
            check(d.Intensity(x, e) == (both ? CrossVal(1, from, fe) : -1), "Intensity" + cell);
            check(d.ExpIMFP(x, e) == (both ? CrossVal(2, from, fe) : -1), "ExpIMFP" + cell);
        }
    }
}

// One operation with its starting sizes and base element, followed by the state expected
// afterwards. The maps describe where rows came from, not where they went.
struct Case {
    const char *name;
    int nElem, nExp, base;
    std::function<void()> run;
    RowMap elem, exp; // empty: unchanged
    int numElem, numExpRows, baseAfter;
    bool rearranged;
};
} // namespace

TEST(RowManipulation, ShiftBoundsCloseAndOpenGaps)
{
    int start = 0, end = 0, offset = 0;
    // Row i takes the contents of row i - offset, so an offset of -2 makes row 2 read row 4 and
    // row 3 read row 5.
    ShiftBounds(5, 2, 3, +1, start, end, offset); // delete rows 2..3 of 5: rows 2..3 take rows 4..5
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(offset, -2);
    ShiftBounds(5, 3, 3, -1, start, end, offset); // open one row at 3: rows 6 down to 4 take rows 5..3
    // Opening a gap runs from the bottom up: row 6 takes row 5 before row 5 is overwritten by row
    // 4. In ascending order row 3 would be copied over everything below it.
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(offset, 1);
}

TEST(RowManipulation, EveryTableFollowsItsRows)
{
    GuiApp();
    // Lists the origins from row 1 on; positions not listed stay 0, so the rows freed by a
    // deletion are expected to be empty.
    auto map = [](std::initializer_list<int> rows, int size) {
        RowMap m(static_cast<size_t>(size) + 1, 0);
        int i = 1;
        for (int r : rows)
            m[static_cast<size_t>(i++)] = r;
        return m;
    };
    // The base element follows its row when others shift: an insertion at 3 turns base 4 into 5,
    // and deleting rows 2..3 turns base 5 into 3. If the base row itself is deleted, row 1 becomes
    // the base. Moving the base row gives the same numbers as a deletion followed by an insertion:
    // from 3 to 1 the base first falls to 1 and is then pushed to 2. A move beyond the last row or
    // an insertion into a full table must change nothing.
    const Case cases[] = {
        {"insert element row 3 of 5",
         5,
         4,
         4,
         [] { InsertElemRow(3); },
         map({1, 2, 0, 3, 4, 5}, MaxElem),
         {},
         6,
         4,
         5,
         false},
        {"delete element rows 2..3 of 5, base 3",
         5,
         4,
         3,
         [] { DeleteElemRows(2, 3); },
         map({1, 4, 5}, MaxElem),
         {},
         3,
         4,
         1,
         false},
        {"delete element rows 2..3 of 5, base 5",
         5,
         4,
         5,
         [] { DeleteElemRows(2, 3); },
         map({1, 4, 5}, MaxElem),
         {},
         3,
         4,
         3,
         false},
        {"delete and restore element rows 2..3",
         5,
         4,
         2,
         [] {
             // Saving comes first, because the deletion overwrites these rows. The restore brings
             // the rows back but not the base: it was row 2, fell to 1 and stays there.
             SaveDeletedRows(KindElemRows, 2, 3);
             DeleteElemRows(2, 3);
             UndoDeleteRows(KindElemRows);
         },
         map({1, -2, -3, 4, 5}, MaxElem),
         {},
         5,
         4,
         1,
         false},
        {"move element row 1 to 3 of 4, the base",
         4,
         3,
         1,
         [] { MoveElemRow(1, 3); },
         map({2, 3, -1, 4}, MaxElem),
         {},
         4,
         3,
         1,
         true},
        {"move element row 3 to 1, the base",
         4,
         3,
         3,
         [] { MoveElemRow(3, 1); },
         map({-3, 1, 2, 4}, MaxElem),
         {},
         4,
         3,
         2,
         true},
        {"move outside the rows", 4, 3, 1, [] { MoveElemRow(1, 5); }, {}, {}, 4, 3, 1, false},
        {"insert a 21st element row", MaxElem, 2, 1, [] { InsertElemRow(1); }, {}, {}, MaxElem, 2, 1, false},
        {"insert experiment row 2 of 10",
         3,
         10,
         1,
         [] { InsertExpRow(2); },
         {},
         map({1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10}, MaxExp),
         3,
         11,
         1,
         false},
        {"delete experiment rows 4..6 of 10",
         3,
         10,
         1,
         [] { DeleteExpRows(4, 6); },
         {},
         map({1, 2, 3, 7, 8, 9, 10}, MaxExp),
         3,
         7,
         1,
         false},
        {"delete and restore experiment rows 4..6 of 10",
         3,
         10,
         1,
         [] {
             SaveDeletedRows(KindExpRows, 4, 6);
             DeleteExpRows(4, 6);
             UndoDeleteRows(KindExpRows);
         },
         {},
         map({1, 2, 3, -4, -5, -6, 7, 8, 9, 10}, MaxExp),
         3,
         10,
         1,
         false},
        {"restore after a drag still uses the recorded rows",
         3,
         10,
         1,
         [] {
             // After the deletion and the move the rows are 2, 1, 3, 7 to 10. The kept rows go
             // back in at 4..6 all the same, and the undo also clears the rearranged mark, hence
             // the false expected below.
             SaveDeletedRows(KindExpRows, 4, 6);
             DeleteExpRows(4, 6);
             MoveExpRow(1, 2);
             UndoDeleteRows(KindExpRows);
         },
         {},
         map({2, -1, 3, -4, -5, -6, 7, 8, 9, 10}, MaxExp),
         3,
         10,
         1,
         false},
        {"move experiment row 10 to 1",
         2,
         10,
         1,
         [] { MoveExpRow(10, 1); },
         {},
         map({-10, 1, 2, 3, 4, 5, 6, 7, 8, 9}, MaxExp),
         2,
         10,
         1,
         true},
        {"insert a 41st experiment row", 2, MaxExp, 1, [] { InsertExpRow(1); }, {}, {}, 2, MaxExp, 1, false},
    };
    for (const Case &c : cases) {
        FillFingerprint(c.nElem, c.nExp);
        // Set after the fill, which starts with InitData and gives no base element of its own.
        DS().BaseElem = static_cast<int16_t>(c.base);
        // The undo record lives in the window state, outside the data set. Without this reset the
        // mark left by one move would carry over into the next case, such as the move outside the
        // rows, which expects no mark.
        ClearUndoInfo();
        c.run();
        const DataSet &d = DS();
        // An empty map in the case stands for rows that must be exactly as they were filled.
        ExpectRows(c.elem.empty() ? Identity(c.nElem, MaxElem) : c.elem,
                   c.exp.empty() ? Identity(c.nExp, MaxExp) : c.exp, c.name);
        EXPECT_EQ(d.NumElem, c.numElem) << c.name;
        EXPECT_EQ(d.NumExpRows, c.numExpRows) << c.name;
        EXPECT_EQ(d.BaseElem, c.baseAfter) << c.name;
        EXPECT_EQ(WinState().rows.UndoInfo(UndoRearranged) == 1, c.rearranged) << c.name;
    }
}

TEST(RowManipulation, KeptRowsAndTheirBookkeeping)
{
    GuiApp();
    FillFingerprint(3, 10);
    // Saving only copies and records the range; the rows stay in the tables until the separate
    // delete call.
    SaveDeletedRows(KindExpRows, 4, 6);
    EXPECT_EQ(WinState().rows.UndoInfo(UndoKind), KindExpRows);
    EXPECT_EQ(WinState().rows.UndoInfo(UndoFirst), 4);
    EXPECT_EQ(WinState().rows.UndoInfo(UndoLast), 6);
    DeleteExpRows(4, 6);
    // A drag marks the kept rows as rearranged; a new deletion forgets them and the mark.
    MoveExpRow(1, 2);
    EXPECT_EQ(WinState().rows.UndoInfo(UndoRearranged), 1);
    EXPECT_TRUE(DS().Modified);
    // The single element row replaces the three kept experiment rows, so there is one undo record
    // for both kinds and not one for each.
    SaveDeletedRows(KindElemRows, 1, 1);
    EXPECT_EQ(WinState().rows.UndoInfo(UndoKind), KindElemRows);
    EXPECT_EQ(WinState().rows.UndoInfo(UndoRearranged), 0);
    // Undo forgets the kept rows whatever their kind; nothing kept means nothing to undo.
    UndoDeleteRows(KindElemRows);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(WinState().rows.UndoInfo(i), 0) << i;
    // The record is now empty, so a second undo must not insert rows again.
    const int16_t n = DS().NumElem;
    UndoDeleteRows(KindElemRows);
    EXPECT_EQ(DS().NumElem, n);
    // InitData forgets kept rows through the window services (installed by the program; here by hand).
    SaveDeletedRows(KindExpRows, 1, 2);
    {
        // The hook has to be in place before InitData runs; the inner block limits it to that one
        // call.
        TestWindowServices windows;
        windows.clearUndo_ = &ClearUndoInfo;
        InitData();
    }
    EXPECT_EQ(WinState().rows.UndoInfo(UndoKind), 0);
}

TEST(RowManipulation, LayerIMFPSettingsSavedAndRestoredOnce)
{
    InitData();
    DataSet &d = DS();
    for (int j = 0; j <= MaxLayers; ++j) {
        // Each setting gets its own formula, so swapped tables or layers show up: layer 2 holds
        // class 3, band gap 1.0 and 12 valence electrons.
        d.LayerClass(j) = static_cast<int16_t>(j + 1);
        d.LayerBandgap(j) = 0.5f * static_cast<float>(j);
        d.LayerValElec(j) = static_cast<int16_t>(10 + j);
    }
    RestoreModelIMFP(); // nothing saved: nothing changes
    EXPECT_EQ(d.LayerClass(2), 3);
    SaveModelIMFP();
    EXPECT_TRUE(d.ModelIMFPSaved);
    // These values differ from the saved ones in every layer, so a layer that the restore skips
    // fails the comparison below.
    for (int j = 0; j <= MaxLayers; ++j) {
        d.LayerClass(j) = 0;
        d.LayerBandgap(j) = -1;
        d.LayerValElec(j) = 0;
    }
    RestoreModelIMFP();
    // A restore uses up the saved copy: with the flag cleared, the state is again the one in which
    // the first restore above changed nothing.
    EXPECT_FALSE(d.ModelIMFPSaved);
    for (int j = 0; j <= MaxLayers; ++j) {
        EXPECT_EQ(d.LayerClass(j), j + 1);
        // Multiples of one half are exact in a float, so plain equality is enough.
        EXPECT_EQ(d.LayerBandgap(j), 0.5f * static_cast<float>(j));
        EXPECT_EQ(d.LayerValElec(j), 10 + j);
    }
}
