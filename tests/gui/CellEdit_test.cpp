#include "data/DataSet.h"
#include "support/QStringPrint.h"
#include "support/gui/LayerModelFixture.h"
#include "ui/CellEdit.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/MenuItems.h"
#include "ui/ModelWindows.h"
#include "ui/WindowState.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Every way a number reaches a table cell: typed and the cell left, the floating editor, Paste Cells, Paste Table.
enum class Entry { Typed, Editor, PasteCells, PasteTable };

// A cell of a table window and the value of the data set it shows.
struct Cell {
    int window, row, col;
    std::function<double()> stored;
    const char *what;
};

struct RangeFixture : LayerModelFixture {
    GridForm *Show(int id)
    {
        const bool model = id == IdModel || id == IdModIMFPs;
        EXPECT_TRUE(model ? ShowModelWindow(id, true) : ShowGridWindow(id, true));
        QApplication::processEvents();
        GridForm *w = FindGridForm(id);
        if (w) main->mdiArea()->setActiveSubWindow(w->subWindow());
        return w;
    }
    void Enter(GridForm *w, Entry how, int r, int c, const QString &text)
    {
        Grid *g = w->grdEntry;
        g->setFocus();
        switch (how) {
        case Entry::Typed:
            g->setCurrentCell(r, c);
            g->keyDownInput(Grid::KeyDelete, 0);
            for (const QChar ch : text)
                g->keyPressInput(ch.unicode());
            g->keyDownInput(Grid::KeyTab, 0); // leaves the cell
            break;
        case Entry::Editor:
            g->setCurrentCell(r, c);
            g->setMouseCell(r, c);
            g->dblClickInput(r, c);
            w->txtEdit->setText(text);
            g->setFocus(); // the editor loses the focus
            QApplication::processEvents();
            break;
        case Entry::PasteCells:
            QGuiApplication::clipboard()->setText(text);
            g->setCurrentCell(r, c);
            main->mnuPopupItem_Click(PopupItem::PasteCells);
            break;
        case Entry::PasteTable: // the Intensity table: the first cell of experiment 1 and its label-free row
            QGuiApplication::clipboard()->setText(text + QStringLiteral("\t5"));
            main->mnuEditItem_Click(EditItem::PasteTable);
            break;
        }
    }
    int Messages(const QString &start) const
    {
        int n = 0;
        for (const auto &m : svc.messages)
            n += m.text.startsWith(start) ? 1 : 0;
        return n;
    }
    int RangeMessages() const { return Messages(QStringLiteral("Number out of range:  ")); }
};

// The largest single itself (3.4028235e38 is how it is written) is a number like any other: taken in every entry
// route, and taken again when its cell is stored once more as it shows it.
TEST_F(RangeFixture, TheLargestSingleIsTakenAndStaysWhenItsCellIsStoredAgain)
{
    const float largest = std::numeric_limits<float>::max();
    for (Entry how : {Entry::Typed, Entry::Editor, Entry::PasteCells}) {
        for (const char *text : {"3.4028235e38", "-3.4028235e38"}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(how) << " " << text);
            GridForm *w = Show(IdElements);
            ASSERT_NE(w, nullptr);
            svc.messages.clear();
            Enter(w, how, 1, 5, QString::fromLatin1(text));
            EXPECT_EQ(RangeMessages(), 0);
            const float expected = text[0] == '-' ? -largest : largest;
            EXPECT_EQ(DS().CrossSec(1), expected);
            const float taken = DS().CrossSec(1);
            CommitGrid(w); // every cell stored as it is shown
            EXPECT_EQ(RangeMessages(), 0);
            EXPECT_EQ(DS().CrossSec(1), taken);
        }
    }
}

// A number beyond what its stored value holds (single precision, or a 16-bit whole number; beyond even a double
// too) is never shown as typed while the data set computes with another value: typed it is refused with a message
// and the cell left as it was before the keys (emptied here first), pasted the cell is left empty; in the floating
// editor it is refused with a message and the editor stays open. A text that is no number ("1e", a lone sign) is
// refused the same way by every route, with its own message.
TEST_F(RangeFixture, NumbersBeyondTheStoredRangeAreRefusedInEveryTable)
{
    DataSet &d = DS();
    const Cell cells[] = {
        {IdElements, 1, 5, [] { return DS().CrossSec(1); }, "cross section"},
        {IdElements, 1, 8, [] { return DS().Valence(1); }, "valence"},
        {IdIntensity, 1, 1, [] { return DS().Intensity(1, 1); }, "intensity"},
        {IdIMFPs, 1, 1, [] { return DS().ExpIMFP(1, 1); }, "IMFP"},
        {IdModel, 3, 2, [] { return DS().LayerMolW(1); }, "molecular weight"},
        {IdModIMFPs, 4, 1, [] { return DS().LayerDens(1); }, "density"},
        {IdModIMFPs, 6, 1, [] { return DS().LayerValElec(1); }, "valence electrons"},
    };
    const QString hundredDigits = QStringLiteral("1234567890").repeated(10);
    struct Typed {
        QString text;
        bool single, whole; // refused in a single-precision cell, in a whole-number cell
        QString message = QStringLiteral("Number out of range:  ");
    };
    const Typed texts[] = {{QStringLiteral("1e40"), true, true},
                           {QStringLiteral("1e20*1e20"), true, true},
                           {hundredDigits, true, true},
                           {QStringLiteral("1e-50"), true, false}, // a whole number 0
                           {QStringLiteral("40000"), false, true},
                           {QStringLiteral("1e400"), true, true}, // beyond a double
                           {QStringLiteral("1e-400"), true, false},
                           {QStringLiteral("1e-200*1e-200"), true, true}, // 0 only by underflow
                           {QStringLiteral("1e"), true, true, QStringLiteral("Not a number:  1e    ")},
                           {QStringLiteral("3/0"), true, true, QStringLiteral("Not a number:  3/0    ")},
                           {QStringLiteral("-"), true, true, QStringLiteral("Not a number:  -    ")},
                           {QStringLiteral("-."), true, true, QStringLiteral("Not a number:  -.    ")}};
    const bool wholeCell[] = {false, true, false, false, false, false, true};
    for (Entry how : {Entry::Typed, Entry::Editor, Entry::PasteCells}) {
        for (size_t i = 0; i < std::size(cells); ++i) {
            const Cell &c = cells[i];
            for (const Typed &t : texts) {
                if (!(wholeCell[i] ? t.whole : t.single)) continue;
                SCOPED_TRACE(testing::Message()
                             << c.what << " " << static_cast<int>(how) << " " << t.text.left(12).toStdString());
                GridForm *w = Show(c.window);
                ASSERT_NE(w, nullptr);
                Grid *g = w->grdEntry;
                const QString before = g->TextMatrix(c.row, c.col);
                svc.messages.clear();
                Enter(w, how, c.row, c.col, t.text);
                EXPECT_EQ(Messages(t.message), 1);
                EXPECT_EQ(svc.messages.size(), 1u);
                if (how == Entry::Editor) {
                    EXPECT_TRUE(w->txtEdit->isVisible()) << "kept open for a correction";
                    EXPECT_EQ(g->TextMatrix(c.row, c.col), before);
                    w->txtEdit->setText(before);
                    g->setFocus();
                    QApplication::processEvents();
                    EXPECT_FALSE(w->txtEdit->isVisible());
                    continue;
                }
                // The refused cell was emptied and committed: it shows and stores what a cell emptied by hand does.
                const QString shownRefused = g->TextMatrix(c.row, c.col);
                EXPECT_NE(shownRefused, t.text);
                // The message says what the cell keeps.
                const QString kept = shownRefused.trimmed();
                const QString end = how == Entry::Typed ? QStringLiteral("\r\nThe cell is left as it was.    ")
                                    : kept.isEmpty()
                                        ? QStringLiteral("\r\nThe cell is left empty.    ")
                                        : QStringLiteral("\r\nThe cell is set to ") + kept + QStringLiteral(".    ");
                EXPECT_TRUE(svc.lastText().endsWith(end)) << svc.lastText().toStdString();
                const double refused = c.stored();
                g->setTextMatrix(c.row, c.col, QString());
                GridEdited(w);
                w->StoreGrid();
                EXPECT_EQ(refused, c.stored());
                EXPECT_EQ(g->TextMatrix(c.row, c.col), shownRefused);
                g->setTextMatrix(c.row, c.col, before);
                GridEdited(w);
                w->StoreGrid();
            }
        }
    }
    // Paste Table: the pasted number beyond the range leaves its cell empty, the others are pasted.
    GridForm *in = Show(IdIntensity);
    svc.messages.clear();
    Enter(in, Entry::PasteTable, 1, 1, QStringLiteral("1e40"));
    ASSERT_EQ(RangeMessages(), 1);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Number out of range:  1e40    \r\n"
                                             "A value is 0 or lies between 1.2E-38 and 3.4E+38 in size.    \r\n"
                                             "The cell is left empty.    "));
    EXPECT_TRUE(in->grdEntry->TextMatrix(1, 1).trimmed().isEmpty());
    EXPECT_EQ(d.Intensity(1, 1), -1.0f);
    EXPECT_EQ(d.Intensity(1, 2), 5.0f);
}
// Keys typed onto a cell's value that make a refused text are taken back: the cell keeps the value it held, with
// the digits it does not show, and the message says so. Enter and Tab leave the cell alike.
TEST_F(RangeFixture, ARefusedTextTypedOntoAValueLeavesTheValue)
{
    DataSet &d = DS();
    d.BE(1) = 99.62f; // shown 99.6
    d.Valence(1) = 3;
    d.Intensity(1, 1) = 2500;
    const struct {
        Cell cell;
        const char *typed, *message;
        int leaveKey;
    } cases[] = {
        {{IdElements, 1, 4, [] { return DS().BE(1); }, "B.E."},
         "1e400",
         "Number out of range:  99.61e400    ",
         Grid::KeyReturn},
        {{IdElements, 1, 8, [] { return DS().Valence(1); }, "valence"},
         "00000",
         "Number out of range:  300000    ",
         Grid::KeyTab},
        {{IdIntensity, 1, 1, [] { return DS().Intensity(1, 1); }, "intensity"},
         "e",
         "Not a number:  2500e    ",
         Grid::KeyReturn},
        {{IdElements, 1, 4, [] { return DS().BE(1); }, "B.E., a sign"}, "-", "Not a number:  99.6-    ", Grid::KeyTab},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell.what);
        GridForm *w = Show(c.cell.window);
        ASSERT_NE(w, nullptr);
        Grid *g = w->grdEntry;
        const QString shown = g->TextMatrix(c.cell.row, c.cell.col);
        const double stored = c.cell.stored();
        svc.messages.clear();
        g->setFocus();
        g->setCurrentCell(c.cell.row, c.cell.col);
        for (const char *k = c.typed; *k; ++k)
            g->keyPressInput(*k);
        g->keyDownInput(c.leaveKey, 0);
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_TRUE(svc.lastText().startsWith(QString::fromLatin1(c.message))) << svc.lastText().toStdString();
        EXPECT_TRUE(svc.lastText().endsWith(QStringLiteral("\r\nThe cell is left as it was.    ")));
        EXPECT_EQ(g->TextMatrix(c.cell.row, c.cell.col), shown);
        EXPECT_EQ(c.cell.stored(), stored);
        CommitGrid(w); // stored once more as it shows
        EXPECT_EQ(c.cell.stored(), stored);
    }
}

// A value is stored as typed whichever way it is entered: typed, in the floating editor or pasted, the data set
// holds the single the text reads as, also where seven digits would name another (16777216, 123456.78).
TEST_F(RangeFixture, AValueIsStoredAsTypedByEveryRoute)
{
    const struct {
        const char *text;
        float value;
    } texts[] = {{"16777216", 16777216.0f},
                 {"123456.78", 123456.78f},
                 {"3.4028235e38", std::numeric_limits<float>::max()},
                 {"1.1754944e-38", std::numeric_limits<float>::min()},
                 {"0.1", 0.1f},
                 {"1/3", static_cast<float>(1.0 / 3.0)},
                 {"2*0.35", 0.7f}};
    for (Entry how : {Entry::Typed, Entry::Editor, Entry::PasteCells}) {
        for (const auto &t : texts) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(how) << " " << t.text);
            GridForm *w = Show(IdElements);
            ASSERT_NE(w, nullptr);
            svc.messages.clear();
            Enter(w, how, 1, 5, QString::fromLatin1(t.text));
            EXPECT_TRUE(svc.messages.empty());
            EXPECT_EQ(DS().CrossSec(1), t.value);
        }
    }
}
} // namespace
