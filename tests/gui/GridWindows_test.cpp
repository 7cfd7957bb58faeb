#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "platform/core/TypedNumber.h"
#include "platform/core/WindowServices.h"
#include "support/QuantData.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "ui/CellEdit.h"
#include "ui/GridFill.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/Workspace.h"
#include "ui/frmElements.h"
#include "ui/frmIMFPs.h"
#include "ui/frmIntensity.h"
#include "ui/frmResults.h"
#include "ui/mdiMain.h"

#include "support/gui/GridWindowsFixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// A main window with an empty data set; corrections that would change the intensities are off, so that
// results can be worked out by hand: cross sections as given, no transmission, asymmetry, IMFP or
// contamination correction.
struct WindowsFixture : GridWindowsFixture {
    template <class T> T *open(int viewIndex, int id)
    {
        main->mnuViewItem_Click(viewIndex);
        QApplication::processEvents();
        return static_cast<T *>(FindGridForm(id));
    }

    // Si 2p, O 1s, Al 2p with corrected intensities 1000, 3000 and 500 in experiment 1.
    static void SmallOxideSet()
    {
        SetElements({{"Si", "2p ", "", 99.3f, 0.817f, 1.0f, 28.086f, 4, 2},
                     {"O ", "1s ", "", 531.0f, 2.93f, 1.0f, 15.999f, 0, 0},
                     {"Al", "2p ", "", 74.0f, 0.537f, 1.0f, 26.982f, 3, 3}});
        SetIntensities(1, {817.0f, 8790.0f, 268.5f});
        DS().NumExper = DS().NumExpRows = 1;
    }
};

void Type(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\t'))
            QTest::keyClick(w, Qt::Key_Tab);
        else if (ch == QLatin1Char('\n'))
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::keyClicks(w, QString(ch));
    }
}

TEST(EvalCellText, NumbersAndOneOperation)
{
    GuiApp();
    ScriptedServices svc;
    struct Case {
        const char *in, *dot, *comma;
        bool err;
        bool beyond = false; // a number or result beyond a double, not a malformed text
    };
    const Case cases[] = {
        {"3 + 4", "7", "7", false},
        {"2 * -3", "-6", "-6", false},
        {"1e3 / 4", "250", "250", false},
        {"-5", "-5", "-5", false},
        {"1.50", "1.50", "1.50", false},
        {"2,5*2", "5", "5", false},
        {"0.5+0,25", "0.75", "0,75", false},
        {"3+", "3+", "3+", true},
        {"*3", "*3", "*3", true},
        {"4/0", "4/0", "4/0", true},
        {"1e", "1e", "1e", true},
        {"abc", "abc", "abc", true},
        {"2x3", "2x3", "2x3", true},
        {"", "", "", false},
        {"1e-2*1e2", "1", "1", false},
        {"1e400", "1e400", "1e400", true, true},
        {"1e-400", "1e-400", "1e-400", true, true},
        {"2*1e400", "2*1e400", "2*1e400", true, true},
        {"1e200*1e200", "1e200*1e200", "1e200*1e200", true, true},
        {"1e-200*1e-200", "1e-200*1e-200", "1e-200*1e-200", true, true}, // 0 only by underflow
        {"1e-200/1e200", "1e-200/1e200", "1e-200/1e200", true, true},
        {"0*1e-200", "0", "0", false},
        {"1e-300*1e-10", "9.99999999999997e-311", "9,99999999999997e-311", false}, // judged by the cell's range
        {"-", "-", "-", true}, // a sign or a point alone is no number, not one beyond a double
        {"+", "+", "+", true},
        {".", ".", ".", true},
        {"-.", "-.", "-.", true},
        {"e5", "e5", "e5", true},
    };
    for (const char *sep : kDecSeps) {
        LocaleScope loc(QString::fromLatin1(sep));
        for (const Case &c : cases) {
            bool err = false, beyond = false;
            const int beeps = svc.beeps;
            const QString out = EvalCellText(QString::fromLatin1(c.in), err, &beyond);
            EXPECT_EQ(beyond, c.beyond) << c.in;
            EXPECT_EQ(out, QString::fromLatin1(std::strcmp(sep, ".") == 0 ? c.dot : c.comma)) << c.in << " sep " << sep;
            EXPECT_EQ(err, c.err) << c.in;
            EXPECT_EQ(svc.beeps - beeps, c.err ? 1 : 0) << c.in;
            EvalCellText(QString::fromLatin1(c.in), err, &beyond, false);
            EXPECT_EQ(err, c.err) << c.in;
            EXPECT_EQ(svc.beeps - beeps, c.err ? 1 : 0) << c.in << ": silent without beep";
        }
    }
}

TEST(FilterKey, NumericCellsTakeDigitsOperatorsAndEitherDecimalMark)
{
    GuiApp();
    ScriptedServices svc;
    LocaleScope loc(QStringLiteral(","));
    int k = '.';
    EXPECT_EQ(FilterKey(k, true), QStringLiteral(",")); // lands as the locale's mark
    k = 'x';
    EXPECT_EQ(FilterKey(k, true), QString());
    EXPECT_EQ(k, 0);
    EXPECT_EQ(svc.beeps, 1);
    k = 'x';
    EXPECT_EQ(FilterKey(k, false), QStringLiteral("x"));
    k = 13;
    EXPECT_EQ(FilterKey(k, true), QString());
    EXPECT_EQ(k, 13);
}

TEST_F(WindowsFixture, TypingElementsAndIntensitiesWithTheKeyboard)
{
    auto *el = open<frmElements>(0, IdElements);
    ASSERT_NE(el, nullptr);
    Grid *g = el->grdEntry;
    g->setFocus();
    g->setCurrentCell(1, 1);
    // Tab and Enter move one column right; typed expressions are worked out when the cell is left.
    Type(g, QStringLiteral("si\t2P3\t\t99.5\t0.5+0.317\n"));
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->Col(), 6);
    EXPECT_EQ(g->TextMatrix(1, 5), QStringLiteral("0.817"));
    g->setCurrentCell(2, 1);
    Type(g, QStringLiteral("o\t1s\t"));
    // Enter on the last column of the last row goes to column 1 of the same row.
    g->setCurrentCell(20, 9);
    Type(g, QStringLiteral("\n"));
    EXPECT_EQ(g->Row(), 20);
    EXPECT_EQ(g->Col(), 1);
    // A letter in a numeric cell is refused with a beep.
    g->setCurrentCell(2, 4);
    const int beeps = svc.beeps;
    Type(g, QStringLiteral("5x31"));
    EXPECT_EQ(g->Text(), QStringLiteral("531"));
    EXPECT_EQ(svc.beeps, beeps + 1);

    ReadElementsTable();
    const DataSet &d = DS();
    EXPECT_EQ(d.NumElem, 2);
    EXPECT_EQ(d.ElemSym(1).str(), QStringLiteral("Si"));
    EXPECT_EQ(d.LineName(1).str(), QStringLiteral("2p3"));
    EXPECT_EQ(g->TextMatrix(1, 2), QStringLiteral("2p3")); // normalised text written back
    EXPECT_FLOAT_EQ(d.BE(1), 99.5f);
    EXPECT_FLOAT_EQ(d.CrossSec(1), 0.817f);
    EXPECT_FLOAT_EQ(d.BE(2), 531.0f);
    EXPECT_FLOAT_EQ(d.Asym(2), -2.0f); // blank: the field's empty marker

    auto *in = open<frmIntensity>(1, IdIntensity);
    ASSERT_NE(in, nullptr);
    Grid *gi = in->grdEntry;
    const int c0 = d.NumLabelCols + 1;
    EXPECT_EQ(gi->Cols(), c0 + 2);
    gi->setFocus();
    gi->setCurrentCell(1, c0);
    Type(gi, QStringLiteral("2000+500\t1200\t"));
    EXPECT_EQ(gi->TextMatrix(1, c0), QStringLiteral("2500"));
    gi->setCurrentCell(3, c0 + 1);
    Type(gi, QStringLiteral("12.6\t"));
    ReadIntensityTable();
    EXPECT_FLOAT_EQ(d.Intensity(1, 1), 2500.0f);
    EXPECT_FLOAT_EQ(d.Intensity(1, 2), 1200.0f);
    EXPECT_FLOAT_EQ(d.Intensity(3, 2), 12.6f); // stored as typed, shown rounded after the next load
    EXPECT_FLOAT_EQ(d.Intensity(2, 1), -1.0f);
    EXPECT_EQ(d.NumExper, 3);
    LoadIntensityTable();
    EXPECT_EQ(gi->TextMatrix(3, c0 + 1), QStringLiteral("13"));
}

TEST_F(WindowsFixture, FloatingEditorWritesANumberOrStaysOpenOnABadOne)
{
    DataSet &d = DS();
    SmallOxideSet();
    auto *el = open<frmElements>(0, IdElements);
    Grid *g = el->grdEntry;
    g->setFocus();
    g->mouseDownInput(Grid::LeftButton, 0, 2, 5);
    g->dblClickInput(2, 5);
    ASSERT_TRUE(el->txtEdit->isVisible());
    EXPECT_EQ(WinState().ui.EditKind, 2);
    EXPECT_EQ(el->txtEdit->text(), QStringLiteral("2.930"));
    // A second double click elsewhere does nothing while the editor is open.
    g->dblClickInput(3, 6);
    EXPECT_EQ(WinState().ui.EditRow, 2);
    el->txtEdit->setText(QStringLiteral("1 / 3"));
    g->setFocus(); // the editor loses the focus
    EXPECT_FALSE(el->txtEdit->isVisible());
    EXPECT_FLOAT_EQ(d.CrossSec(2), 1.0f / 3.0f);
    EXPECT_EQ(g->TextMatrix(2, 5), QStringLiteral("0.333")); // committed: shown as a load shows it
    EXPECT_EQ(WinState().ui.EditKind, 0);
    EXPECT_TRUE(d.Modified);

    // Enter in the editor ends the edit as a focus change does.
    g->dblClickInput(2, 5);
    el->txtEdit->setText(QStringLiteral("2.5*2"));
    QTest::keyClick(el->txtEdit, Qt::Key_Return);
    EXPECT_FALSE(el->txtEdit->isVisible());
    EXPECT_EQ(g->TextMatrix(2, 5), QStringLiteral("5.000"));

    g->dblClickInput(2, 5);
    el->txtEdit->setText(QStringLiteral("3+"));
    g->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(el->txtEdit->isVisible()); // kept open for a correction
    EXPECT_EQ(WinState().ui.EditRow, 2);
    el->txtEdit->setText(QString());
    g->setFocus();
    EXPECT_EQ(d.CrossSec(2), 0.0f); // an emptied numeric cell becomes 0
    EXPECT_TRUE(g->TextMatrix(2, 5).trimmed().isEmpty());
}

// The kinetic-energy view shows photon energy less binding energy; it is for the eye only.
TEST_F(WindowsFixture, KineticEnergyViewNeverReachesTheDataSet)
{
    DataSet &d = DS();
    SmallOxideSet();
    d.ExcEnergy = 1486.6f;
    d.BE(1) = 99.34f;
    auto *el = open<frmElements>(0, IdElements);
    Grid *g = el->grdEntry;
    g->mouseDownInput(Grid::LeftButton, 0, 1, 4);
    g->dblClickInput(0, 4);
    ASSERT_TRUE(el->keView());
    EXPECT_EQ(g->TextMatrix(0, 4), QStringLiteral("K. E."));
    EXPECT_EQ(g->TextMatrix(1, 4), QStringLiteral("1387.3"));
    ReadElementsTable(); // a read-back from outside the window while the view is on
    EXPECT_FLOAT_EQ(d.BE(1), 99.34f);
    EXPECT_FLOAT_EQ(d.BE(2), 531.0f);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Right); // any key turns the view back
    EXPECT_FALSE(el->keView());
    EXPECT_EQ(g->TextMatrix(0, 4), QStringLiteral("B. E."));
    EXPECT_EQ(g->TextMatrix(1, 4), QStringLiteral("99.3"));
    ReadElementsTable();
    EXPECT_FLOAT_EQ(d.BE(1), 99.34f);
}

TEST_F(WindowsFixture, MaterialDataWindowTakesClassKeysAndRefusesLabelCells)
{
    DataSet &d = DS();
    SmallOxideSet();
    d.Settings(Set::IMFP) = 6 | (6 << 8); // Gries: material data
    d.LabelVis(2) = 1;
    auto *w = open<frmIMFPs>(2, IdIMFPs);
    ASSERT_TRUE(w->materialMode());
    Grid *g = w->grdEntry;
    const int L = d.NumLabelCols;
    EXPECT_EQ(g->TextMatrix(0, L + 1), QStringLiteral("Class"));
    EXPECT_EQ(g->TextMatrix(0, L + 4), QStringLiteral("Contam."));
    g->setFocus();
    g->setCurrentCell(1, L + 1);
    Type(g, QStringLiteral("p"));
    EXPECT_EQ(g->Text(), QStringLiteral("Polymer"));
    Type(g, QStringLiteral(" "));
    EXPECT_EQ(g->Text(), QStringLiteral("Element"));
    const int beeps = svc.beeps;
    Type(g, QStringLiteral("x"));
    EXPECT_EQ(g->Text(), QStringLiteral("Element"));
    g->setCurrentCell(1, L);
    Type(g, QStringLiteral("7"));
    EXPECT_EQ(g->Text(), QString());
    EXPECT_EQ(svc.beeps, beeps + 2);
    g->setCurrentCell(1, L + 4);
    Type(g, QStringLiteral("0\t"));
    ReadIMFPTable();
    EXPECT_EQ(d.ExpClass(1), 1);
    EXPECT_FLOAT_EQ(d.ContamF(1), 0.0f); // 0 is a value, blank the empty marker
    EXPECT_FLOAT_EQ(d.ContamF(2), -1.0f);
    LoadIMFPTable();
    EXPECT_EQ(g->TextMatrix(1, L + 4), QStringLiteral("0.00"));
}

TEST_F(WindowsFixture, LibraryLookupFillsTheSelectedRowsOrAll)
{
    DataSet &d = DS();
    d.LibOpt(LibOption::Lookup) = 1;
    d.Settings(Set::CrossSection) = CsScofield;
    auto *el = open<frmElements>(0, IdElements);
    Grid *g = el->grdEntry;
    const char *rows[][2] = {{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}};
    for (int r = 1; r <= 3; ++r) {
        g->setTextMatrix(r, 1, QString::fromLatin1(rows[r - 1][0]));
        g->setTextMatrix(r, 2, QString::fromLatin1(rows[r - 1][1]));
    }
    GridEdited(el); // typed
    // Row 2 selected across all data columns: only row 2 is looked up.
    g->mouseDownInput(Grid::LeftButton, 0, 2, 0);
    main->toolsItem(ToolsItem::LibraryLookup)->trigger();
    EXPECT_GT(d.BE(2), 500.0f);
    EXPECT_GT(d.CrossSec(2), 0.0f);
    EXPECT_EQ(d.BE(1), -1.0f); // blank cell read back as empty
    EXPECT_FALSE(g->TextMatrix(2, 4).trimmed().isEmpty());
    // A single cell selected: every row.
    g->mouseDownInput(Grid::LeftButton, 0, 1, 1);
    main->toolsItem(ToolsItem::LibraryLookup)->trigger();
    EXPECT_GT(d.BE(1), 90.0f);
    EXPECT_LT(d.BE(1), 110.0f);
    EXPECT_GT(d.BE(3), 280.0f);
    EXPECT_GT(d.AtWeight(3), 12.0f);
    EXPECT_TRUE(d.Modified);

    // The Line cell cycles through the element's library lines and wraps around.
    g->mouseDownInput(Grid::LeftButton, 0, 1, 2);
    g->dblClickInput(1, 2);
    const QString first = g->TextMatrix(1, 2);
    QStringList seen{first};
    for (int i = 0; i < 12 && g->TextMatrix(1, 2) != QStringLiteral("2p"); ++i) {
        g->dblClickInput(1, 2);
        seen << g->TextMatrix(1, 2);
    }
    EXPECT_GT(seen.size(), 1);
    EXPECT_EQ(Shown(LibLineList(QStringLiteral("Si"))).count(QLatin1Char('|')) > 1, true);

    d.LibOpt(LibOption::Lookup) = 0;
    main->toolsItem(ToolsItem::LibraryLookup)->trigger();
    EXPECT_EQ(svc.lastText(), QStringLiteral("Library disabled.     "));
}

// The composition of Si, O and Al with corrected intensities 1000, 3000 and 500, worked out by hand:
// atomic 22.2 / 66.7 / 11.1 %; mass with 28.086, 15.999, 26.982 g/mol; oxides SiO2 and Al2O3 (Al2O3 counts
// 250 formula units, oxygen balance 3000 / (2 x 1000 + 3 x 250) = 1.09).
TEST_F(WindowsFixture, CompositionInAllEightResultTypes)
{
    SmallOxideSet();
    auto *res = open<frmResults>(3, IdResults);
    ASSERT_NE(res, nullptr);
    const DataSet &d = DS();
    struct Case {
        int type;
        const char *si, *o, *al, *obal;
    };
    const Case cases[] = {
        {0, "22.2", "66.7", "11.1", nullptr}, {1, "1.00", "3.00", "0.50", nullptr},
        {2, "80.0", " ", "20.0", "1.09"},     {3, "1.00", " ", "0.25", "1.09"},
        {4, "31.4", "53.6", "15.1", nullptr}, {5, "1.00", "1.71", "0.48", nullptr},
        {6, "70.2", " ", "29.8", "1.09"},     {7, "1.00", " ", "0.42", "1.09"},
    };
    for (const Case &c : cases) {
        res->cboResType->setCurrentIndex(c.type);
        emit res->cboResType->activated(c.type);
        const Grid *g = res->grdEntry;
        const int c0 = d.NumLabelCols + 1;
        EXPECT_EQ(d.ResType, c.type);
        EXPECT_EQ(g->TextMatrix(1, c0).trimmed(), QString::fromLatin1(c.si).trimmed()) << "type " << c.type;
        EXPECT_EQ(g->TextMatrix(1, c0 + 1).trimmed(), QString::fromLatin1(c.o).trimmed()) << "type " << c.type;
        EXPECT_EQ(g->TextMatrix(1, c0 + 2).trimmed(), QString::fromLatin1(c.al).trimmed()) << "type " << c.type;
        if (c.obal) {
            EXPECT_EQ(g->TextMatrix(0, c0 + 3), QStringLiteral("O balance"));
            EXPECT_EQ(g->TextMatrix(1, c0 + 3), QString::fromLatin1(c.obal));
            EXPECT_TRUE(res->chkRes->isHidden());
        } else {
            EXPECT_EQ(g->Cols(), c0 + 3);
        }
    }
}

TEST_F(WindowsFixture, OmitAndBaseElementByDoubleClick)
{
    DataSet &d = DS();
    SmallOxideSet();
    d.Intensity(2, 1) = 817.0f;
    d.Intensity(2, 2) = 2930.0f;
    d.Intensity(2, 3) = 537.0f;
    d.NumExper = d.NumExpRows = 2;
    auto *res = open<frmResults>(3, IdResults);
    Grid *g = res->grdEntry;
    const int c0 = d.NumLabelCols + 1;
    // Omitting oxygen: Si 1000 and Al 500 share 100 %.
    g->dblClickInput(0, c0 + 1);
    EXPECT_TRUE(d.OmitElem(2));
    EXPECT_EQ(g->TextMatrix(1, c0), QStringLiteral("66.7"));
    EXPECT_EQ(g->TextMatrix(1, c0 + 1), QStringLiteral(" "));
    g->dblClickInput(0, c0 + 1);
    EXPECT_FALSE(d.OmitElem(2));
    EXPECT_EQ(g->TextMatrix(1, c0), QStringLiteral("22.2"));
    // In a ratio type the double click chooses the base element.
    res->cboResType->setCurrentIndex(1);
    emit res->cboResType->activated(1);
    g->dblClickInput(0, c0 + 2);
    EXPECT_EQ(d.BaseElem, 3);
    EXPECT_EQ(g->TextMatrix(1, c0), QStringLiteral("2.00"));
    EXPECT_EQ(g->TextMatrix(1, c0 + 2), QStringLiteral("1.00"));
    // The number box sets the base element's value.
    res->txtResNum->setText(QStringLiteral("10"));
    EXPECT_EQ(g->TextMatrix(1, c0), QStringLiteral("20.00"));
    // A row header double click omits the experiment.
    g->dblClickInput(2, 0);
    EXPECT_TRUE(d.ExpOmit(2));
    EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("X"));
    g->dblClickInput(2, 0);
    EXPECT_FALSE(d.ExpOmit(2));
    EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("2"));
}

// Every value of a data set, exactly as stored (bit for bit).
struct Snapshot {
    QByteArray bytes;
    static Snapshot take()
    {
        const DataSet &d = DS();
        QByteArray b;
        auto add = [&b](const void *p, size_t n) { b.append(static_cast<const char *>(p), static_cast<qsizetype>(n)); };
        for (int e = 1; e <= d.NumElem; ++e) {
            b += d.ElemSym(e).str().toUtf8() + d.LineName(e).str().toUtf8() + d.ChemState(e).str().toUtf8();
            for (float v : {d.BE(e), d.CrossSec(e), d.Asym(e), d.AtWeight(e)})
                add(&v, sizeof v);
            for (int16_t v : {d.Valence(e), d.OxNum(e)})
                add(&v, sizeof v);
        }
        for (int x = 1; x <= MaxExp; ++x) {
            for (int e = 1; e <= MaxElem; ++e)
                add(&d.Intensity(x, e), sizeof(float)), add(&d.ExpIMFP(x, e), sizeof(float));
            for (float v : {d.ExpAtW(x), d.ExpDens(x), d.ContamF(x)})
                add(&v, sizeof v);
            add(&d.ExpClass(x), sizeof(int16_t));
            for (int m = 1; m <= MaxLabels; ++m)
                b += d.ExpLabel(x, m).str().toUtf8();
        }
        for (int16_t v : {d.NumElem, d.NumExper, d.NumExpRows})
            add(&v, sizeof v);
        return {b};
    }
};

TEST_F(WindowsFixture, ValuesUnchangedAfterClosingAndReopeningEveryWindow)
{
    DataSet &d = DS();
    SmallOxideSet();
    d.BE(1) = 99.34567f;
    d.CrossSec(2) = 2.93456f;
    d.Asym(3) = -2.0f;
    d.AtWeight(1) = 28.08551f;
    d.Intensity(1, 1) = 1234.5678f;
    d.Intensity(2, 2) = 0.0f;
    d.ContamF(1) = 0.123456f;
    d.ContamF(2) = 0.0f;
    d.LabelVis(2) = 1;
    d.LabelVis(3) = 1;
    d.ExpLabel(1, 2) = QStringLiteral("sputtered");
    d.ExpLabel(2, 3) = QStringLiteral("12.5");
    d.NumExper = 2;
    d.NumExpRows = 2;
    for (int method : {1, 6}) { // explicit IMFPs, then material data (Gries)
        d.Settings(Set::IMFP) = static_cast<int16_t>(method | (method << 8));
        d.ExpIMFP(1, 2) = 2.345678f;
        d.ExpAtW(2) = 21.234567f;
        d.ExpDens(2) = 2.654321f;
        d.ExpClass(2) = 2;
        const Snapshot before = Snapshot::take();
        for (int pass = 0; pass < 2; ++pass) {
            for (int i : {0, 1, 2, 3})
                main->mnuViewItem_Click(i);
            QApplication::processEvents();
            for (int id : {IdElements, IdIntensity, IdIMFPs, IdResults})
                ASSERT_NE(FindGridForm(id), nullptr) << id;
            // Focus through every grid reads each one back; then every window closes as the user closes it.
            for (int id : {IdElements, IdIntensity, IdIMFPs, IdResults}) {
                ChildArea()->setActiveSubWindow(FindGridForm(id)->subWindow());
                FindGridForm(id)->grdEntry->setFocus();
                QApplication::processEvents();
            }
            main->setFocus();
            for (int id : {IdResults, IdIMFPs, IdIntensity, IdElements})
                FindGridForm(id)->subWindow()->close();
            QApplication::processEvents();
            for (int id : {IdElements, IdIntensity, IdIMFPs, IdResults})
                EXPECT_EQ(FindGridForm(id), nullptr) << id;
            EXPECT_EQ(Snapshot::take().bytes, before.bytes) << "method " << method << " pass " << pass;
        }
    }
}

// A minimized IMFP or Intensity window keeps the columns it was built with while lines are added or all
// deleted in Elements; storing the grids for a save must not shift its values into other columns.
TEST_F(WindowsFixture, ReadBackFollowsTheLayoutTheGridWasBuiltWith)
{
    DataSet &d = DS();
    for (const bool addLine : {true, false}) {
        SCOPED_TRACE(addLine ? "a third line typed" : "all lines deleted");
        SmallOxideSet();
        d.NumElem = 2;
        d.Settings(Set::IMFP) = 0; // IMFP method None: one explicit IMFP column per line, then the contamination
        for (int x = 1; x <= 2; ++x) {
            d.ExpIMFP(x, 1) = 1.5f * x;
            d.ExpIMFP(x, 2) = 2.5f * x;
            d.ExpIMFP(x, 3) = -1.0f;
            d.ContamF(x) = 0.25f * x;
            d.Intensity(x, 1) = 100.0f * x;
            d.Intensity(x, 2) = 200.0f * x;
            d.Intensity(x, 3) = -1.0f;
        }
        d.NumExper = d.NumExpRows = 2;
        auto *imfp = open<frmIMFPs>(2, IdIMFPs);
        auto *in = open<frmIntensity>(1, IdIntensity);
        ASSERT_FALSE(imfp->materialMode());
        imfp->subWindow()->showMinimized();
        in->subWindow()->showMinimized();
        auto *el = open<frmElements>(0, IdElements);
        Grid *g = el->grdEntry;
        if (addLine) {
            g->setTextMatrix(3, 1, QStringLiteral("Al"));
            g->setTextMatrix(3, 2, QStringLiteral("2p"));
        } else {
            for (int r = 1; r <= 3; ++r)
                for (int c = 1; c <= 9; ++c)
                    g->setTextMatrix(r, c, QString());
        }
        GridEdited(el);
        ReadElementsTable();
        ASSERT_EQ(d.NumElem, addLine ? 3 : 0);
        UpperWindows().storeGrids(); // what File/Save does first
        for (int x = 1; x <= 2; ++x) {
            EXPECT_FLOAT_EQ(d.ContamF(x), 0.25f * x) << x;
            EXPECT_FLOAT_EQ(d.ExpIMFP(x, 1), 1.5f * x) << x;
            EXPECT_FLOAT_EQ(d.ExpIMFP(x, 2), 2.5f * x) << x;
            EXPECT_FLOAT_EQ(d.ExpIMFP(x, 3), -1.0f) << x;
            EXPECT_FLOAT_EQ(d.Intensity(x, 1), 100.0f * x) << x;
            EXPECT_FLOAT_EQ(d.Intensity(x, 2), 200.0f * x) << x;
        }
        if (addLine) {
            EXPECT_EQ(d.NumExper, 2);
        }
        // Restored, the window shows the current layout again and reads back from it.
        if (addLine) {
            // Activated while still minimized (a click on its icon), then restored: the restore reloads it.
            ChildArea()->setActiveSubWindow(imfp->subWindow());
            QApplication::processEvents();
            imfp->subWindow()->showNormal();
            QApplication::processEvents();
            EXPECT_EQ(imfp->BuiltElemCols, 3);
            EXPECT_EQ(imfp->grdEntry->TextMatrix(1, d.NumLabelCols + 4), QStringLiteral("0.25"));
            ReadIMFPTable();
            EXPECT_FLOAT_EQ(d.ContamF(1), 0.25f);
        }
        d.NoValidate = true;
        UnloadChildren();
        d.NoValidate = false;
        QApplication::processEvents();
        InitData();
    }
}

TEST_F(WindowsFixture, NewDataSetClosesWindowsWithoutReadingThemBack)
{
    SmallOxideSet();
    auto *in = open<frmIntensity>(1, IdIntensity);
    open<frmElements>(0, IdElements);
    in->grdEntry->setTextMatrix(5, DS().NumLabelCols + 1, QStringLiteral("777"));
    const size_t messages = svc.messages.size();
    InitData();
    EXPECT_EQ(FindGridForm(IdIntensity), nullptr);
    EXPECT_EQ(FindGridForm(IdElements), nullptr);
    EXPECT_EQ(DS().Intensity(5, 1), -1.0f);
    EXPECT_EQ(DS().NumElem, 0);
    EXPECT_EQ(svc.messages.size(), messages); // no checks, no questions
    EXPECT_FALSE(Windows::IsOpen(IdIntensity));
}

TEST_F(WindowsFixture, RefreshWindowsWithoutElementsClosesTheExperimentWindows)
{
    SmallOxideSet();
    for (int i : {0, 1, 2, 3})
        main->mnuViewItem_Click(i);
    DS().NumElem = 0;
    DS().NoValidate = true;
    RefreshWindows(true, true);
    DS().NoValidate = false;
    EXPECT_NE(FindGridForm(IdElements), nullptr);
    for (int id : {IdIntensity, IdIMFPs, IdResults})
        EXPECT_EQ(FindGridForm(id), nullptr) << id;
}

TEST_F(WindowsFixture, WorkspaceRoundTrip)
{
    DataSet &d = DS();
    SmallOxideSet();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.kvd"));
    int16_t result = -1;
    d.Titles(1) = QStringLiteral("Workspace test");
    result = Shown(SaveDataFile(path));
    ASSERT_EQ(result, SaveWritten);
    d.DataFileName = path;
    main->mnuViewItem_Click(ViewItem::Elements);
    main->mnuViewItem_Click(ViewItem::Results);
    QApplication::processEvents();
    auto *res = static_cast<frmResults *>(FindGridForm(IdResults));
    ASSERT_NE(res, nullptr);
    res->cboResType->setCurrentIndex(4);
    emit res->cboResType->activated(4);
    d.OmitElem(3) = true;
    d.ChartShow(2) = false;
    d.ExpOmit(1) = true;
    FindGridForm(IdElements)->subWindow()->setGeometry(30, 40, 500, 300);
    res->subWindow()->setGeometry(200, 250, 600, 320);
    int el[4], rs[4];
    ChildGeometry(FindGridForm(IdElements), el[0], el[1], el[2], el[3]);
    ChildGeometry(res, rs[0], rs[1], rs[2], rs[3]);
    SaveWorkspace();
    EXPECT_TRUE(WorkspaceHasFile());

    InitData();
    ASSERT_EQ(FindGridForm(IdResults), nullptr);
    LoadWorkspace();
    QApplication::processEvents();
    EXPECT_EQ(d.NumElem, 3);
    EXPECT_EQ(d.DataFileName, path);
    EXPECT_EQ(d.ResType, 4);
    EXPECT_TRUE(d.OmitElem(3));
    EXPECT_FALSE(d.ChartShow(2));
    EXPECT_TRUE(d.ChartShow(1));
    EXPECT_TRUE(d.ExpOmit(1));
    ASSERT_NE(FindGridForm(IdElements), nullptr);
    ASSERT_NE(FindGridForm(IdResults), nullptr);
    int el2[4], rs2[4];
    ChildGeometry(FindGridForm(IdElements), el2[0], el2[1], el2[2], el2[3]);
    ChildGeometry(FindGridForm(IdResults), rs2[0], rs2[1], rs2[2], rs2[3]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(el2[i], el[i], 16) << i;
        EXPECT_NEAR(rs2[i], rs[i], 16) << i;
    }
    EXPECT_EQ(FindGridForm(IdResults)->grdEntry->TextMatrix(1, 0), QStringLiteral("X"));
    const int beeps = svc.beeps;

    // A workspace whose data file is gone restores nothing and ends with the sound.
    QFile::remove(path);
    EXPECT_FALSE(WorkspaceHasFile());
    InitData();
    LoadWorkspace();
    EXPECT_EQ(FindGridForm(IdResults), nullptr);
    EXPECT_GT(svc.beeps, beeps);
}

// A hand-edited workspace: every value is kept in its range, every window on the screen, and a stop says why.
TEST_F(WindowsFixture, WorkspaceKeepsValuesInRangeAndSaysWhyItStops)
{
    DataSet &d = DS();
    SmallOxideSet();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.kvd"));
    int16_t result = -1;
    d.Titles(1) = QStringLiteral("Edited by hand");
    result = Shown(SaveDataFile(path));
    ASSERT_EQ(result, SaveWritten);
    QString flags, elems;
    for (int x = 1; x <= d.NumExper; ++x)
        flags += QStringLiteral(",0");
    for (int k = 1; k <= d.NumElem; ++k)
        elems += QStringLiteral(",1");
    const QString text = QStringLiteral("XPS Kavrel Workspace\r\n") + path +
                         QStringLiteral("\r\nTop 0,0,300000,300000,317\r\n"
                                        "Win 5,0,1,-900000,900000,300000,300000,634\r\n"
                                        "Par 5,99,50,1E+30,0,1,0\r\nExp 5") +
                         flags + QStringLiteral("\r\nElm 5") + elems + QStringLiteral("\r\nBogus 1,2\r\n");
    ASSERT_TRUE(WriteFile(WorkspacePath(), text.toLatin1()));

    InitData();
    svc.clear();
    LoadWorkspace();
    QApplication::processEvents();
    EXPECT_EQ(d.ResType, 7);
    EXPECT_EQ(d.BaseElem, d.NumElem);
    EXPECT_EQ(d.ResScale, 1.0f);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(main->width(), screen.width());
    EXPECT_LE(main->height(), screen.height());
    GridForm *res = FindGridForm(IdResults);
    ASSERT_NE(res, nullptr);
    const QRect area(QPoint(0, 0), main->mdiArea()->viewport()->size());
    EXPECT_TRUE(area.contains(res->subWindow()->geometry())) << res->subWindow()->geometry().width();
    ASSERT_FALSE(svc.messages.empty()); // the composition of the small set may warn first
    EXPECT_EQ(svc.messages.back().text.toStdString(),
              "The saved workspace was not restored completely: line 8 is not a workspace line.    ");
    EXPECT_EQ(svc.messages.back().icon, MsgIcon::Exclamation);
}

TEST_F(WindowsFixture, WorkspaceStopsAtAFailedCheckNumber)
{
    ASSERT_TRUE(WriteFile(WorkspacePath(), "XPS Kavrel Workspace\r\n\r\n"));
    const int beeps = svc.beeps;
    LoadWorkspace(); // an untitled data set: nothing to restore
    EXPECT_EQ(svc.beeps, beeps + 1);
    EXPECT_FALSE(WorkspaceHasFile());
    // An untitled data set at exit leaves one line.
    DS().DataFileName.clear();
    SaveWorkspace();
    EXPECT_EQ(ReadFile(WorkspacePath()), QByteArray("XPS Kavrel Workspace\r\n"));
}

TEST(Framework, SnapToPixelsRoundsToWholePixels)
{
    GuiApp();
    if (Grid::twipsPerPixelX() != 15.0) GTEST_SKIP() << "the worked values are for 96 dots per inch";
    EXPECT_EQ(SnapToPixels(400, 1), 405); // 26.7 pixels round to 27
    EXPECT_EQ(SnapToPixels(405, 2), 405);
    EXPECT_EQ(SnapToPixels(7, 1), 0);
}
} // namespace

namespace {
TEST_F(WindowsFixture, ParameterSummaryFollowsTheOptionTheExampleAndTheWizard)
{
    DataSet &d = DS();
    // A stand-in summary window: an empty child carrying the summary's id.
    int refreshed = 0;
    Windows::Register(IdPsum, {.open =
                                   [this] {
                                       auto *w = new QWidget;
                                       Windows::Opened(IdPsum, w);
                                       main->mdiArea()->addSubWindow(w)->show();
                                       return true;
                                   },
                               .refresh = [&refreshed](QWidget *, bool) { ++refreshed; }});
    WinState().ui.PsumOn = true;
    ShowParamSummary();
    ASSERT_NE(Windows::Find(IdPsum), nullptr);
    ShowParamSummary();
    EXPECT_EQ(refreshed, 1);
    // The summary is no window of the placing count: the next window still goes to the default place.
    int x = -7, y = -7;
    NextWindowPos(x, y);
    EXPECT_EQ(x, -7);
    d.ExampleOpen = true;
    ShowParamSummary();
    EXPECT_EQ(Windows::Find(IdPsum), nullptr);
}
} // namespace

namespace {
// Leaving the Elements grid with a new element reloads every window; the window the user went to keeps the
// focus.
TEST_F(WindowsFixture, ReloadAfterLeavingAGridKeepsTheWindowTheUserWentTo)
{
    SmallOxideSet();
    auto *el = open<frmElements>(0, IdElements);
    auto *res = open<frmResults>(3, IdResults);
    ChildArea()->setActiveSubWindow(el->subWindow());
    el->grdEntry->setFocus();
    QApplication::processEvents();
    el->grdEntry->setTextMatrix(4, 1, QStringLiteral("Na"));
    el->grdEntry->setTextMatrix(4, 2, QStringLiteral("1s"));
    GridEdited(el);                                // typed
    res->grdEntry->setFocus(Qt::MouseFocusReason); // a click into the other window: focus first, then activation
    QApplication::processEvents();
    EXPECT_EQ(DS().NumElem, 4);
    EXPECT_EQ(ActiveChildId(), IdResults);
    EXPECT_TRUE(res->grdEntry->hasFocus());
    EXPECT_EQ(res->grdEntry->Cols(), DS().NumLabelCols + 5); // the new line has its column
}
} // namespace

namespace {
// A Composition window dragged smaller than 5400 x 1600 twips springs back; from then on the grid fills the
// window the user sized, and reloads keep that size.
TEST_F(WindowsFixture, CompositionWindowKeepsItsMinimumAndTheUsersSize)
{
    SmallOxideSet();
    auto *res = open<frmResults>(3, IdResults);
    QMdiSubWindow *sw = res->subWindow();
    sw->resize(120, 60);
    QApplication::processEvents();
    EXPECT_GE(sw->width() * Grid::twipsPerPixelX(), 5400 - 15);
    EXPECT_GE(sw->height() * Grid::twipsPerPixelY(), 1600 - 15);
    // The bar sits inside the sprung-back window, in order, and the merge caption stays clear of "Number".
    EXPECT_LE(res->cboResType->geometry().right(), res->width());
    EXPECT_LT(res->txtResNum->geometry().right(), res->cboResType->x());
    EXPECT_LT(res->lblResNum->geometry().right(), res->txtResNum->x());
    EXPECT_LE(res->chkRes->x() + res->chkRes->sizeHint().width(), res->lblResNum->x());
    sw->resize(700, 420);
    QApplication::processEvents();
    const QSize user = sw->size();
    res->LoadTable();
    QApplication::processEvents();
    EXPECT_EQ(sw->size(), user);
    EXPECT_EQ(res->grdEntry->geometry().bottom(), res->height() - 1);
}
} // namespace

namespace {
// A change of result type refits the window to its grid (the oxide types add a column); the bar follows the new
// width each time instead of staying where the previous width put it.
TEST_F(WindowsFixture, CompositionBarFollowsEachRefit)
{
    SmallOxideSet();
    auto *res = open<frmResults>(3, IdResults);
    for (int type : {2, 0, 6, 4}) {
        res->cboResType->setCurrentIndex(type);
        emit res->cboResType->activated(type);
        QApplication::processEvents();
        const int right = res->cboResType->geometry().right();
        EXPECT_LE(right, res->width()) << type;
        EXPECT_GE(right, res->width() - 15) << type;
    }
}
} // namespace

namespace {
// The program's window can be activated after the click that activates it has reached the grid (a click coming
// from a message box or another program). The click's cell must survive the reload that Activate makes: the
// window is activated before the click is handled, and the late activation does not reload again.
TEST_F(WindowsFixture, ClickIntoAnotherWindowKeepsItsCellWhenTheActivationComesLate)
{
    SmallOxideSet();
    auto *el = open<frmElements>(0, IdElements);
    auto *in = open<frmIntensity>(1, IdIntensity);
    ChildArea()->setActiveSubWindow(el->subWindow());
    QApplication::processEvents();
    ASSERT_EQ(ActiveChildId(), IdElements);
    Grid *g = in->grdEntry;
    {
        // The area already counts the Intensity window active, but its activation has not been reported.
        const QSignalBlocker quiet(ChildArea());
        ChildArea()->setActiveSubWindow(in->subWindow());
        g->setFocus();
        QApplication::processEvents();
    }
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(3, 2).center());
    emit ChildArea()->subWindowActivated(in->subWindow()); // the late report
    QApplication::processEvents();
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->Col(), 2);
    QTest::keyClicks(g, "333");
    EXPECT_EQ(g->TextMatrix(3, 2), QStringLiteral("333"));
    EXPECT_EQ(g->TextMatrix(1, 1), QStringLiteral("817"));
}
} // namespace
