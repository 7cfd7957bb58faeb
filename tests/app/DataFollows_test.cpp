// Every open window shows the data set as it now is, and no window writes an old copy of it back: the faults
// a user met, each tried as the user did it.
#include "data/Changes.h"
#include "data/FileIO.h"
#include "data/SystemProc.h"
#include "dialogs/frmParam.h"
#include "dialogs/frmWizard.h"
#include "support/QStringPrint.h"
#include "support/gui/UserSession.h"
#include "ui/frmCalculation.h"
#include "ui/frmElements.h"
#include "ui/frmNotes.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using DataFollows = UserSession;

// The intensities of every experiment of the line with this symbol, as the data set holds them.
QList<float> IntensitiesOf(const QString &sym)
{
    const DataSet &d = DS();
    for (int e = 1; e <= d.NumElem; ++e)
        if (d.ElemSym(e).trimmed() == sym) {
            QList<float> v;
            for (int x = 1; x <= d.NumExper; ++x)
                v << d.Intensity(x, e);
            return v;
        }
    return {};
}

// The layer of this name (0 the bulk), -1 when none has it.
int LayerNamed(const QString &name)
{
    for (int j = 0; j <= MaxLayers; ++j)
        if (DS().LayerName(j).trimmed() == name) return j;
    return -1;
}

// A line inserted in the Elements window while the Intensity window is open, then saved: each line keeps its
// own intensities in the file, and the new line has none.
TEST_F(DataFollows, InsertedLineKeepsEveryLinesIntensitiesInTheSavedFile)
{
    OpenExample(QStringLiteral("Leached glass depth profile.kvd"));
    std::map<QString, QList<float>> before;
    for (const char *sym : {"Si", "O", "Na", "Ca", "Al"})
        before[QString::fromLatin1(sym)] = IntensitiesOf(QString::fromLatin1(sym));
    ASSERT_EQ(before["Si"].size(), 8);
    View(ViewItem::Intensity);
    View(ViewItem::Elements);
    GridForm *el = Win(IdElements);
    ASSERT_NE(el, nullptr);
    Click(el, 1, 0); // the row header selects the whole row
    Choose("Edit", main->editItem(EditItem::InsertRow));
    ASSERT_EQ(DS().NumElem, 6);
    const QString file = Path(QStringLiteral("glass.kvd"));
    Save(file);
    ASSERT_TRUE(QFileInfo::exists(file));

    OpenFile(file);
    const DataSet &d = DS();
    ASSERT_EQ(d.NumElem, 6);
    for (int x = 1; x <= d.NumExper; ++x)
        EXPECT_EQ(d.Intensity(x, 1), -1.0f) << "the new line, experiment " << x;
    for (const auto &[sym, values] : before)
        EXPECT_EQ(IntensitiesOf(sym), values) << sym.toStdString();
}

// The grid column whose cell in this row reads text, -1 when none does.
int ColumnOf(const GridForm *w, int row, const QString &text)
{
    const Grid *g = w->grdEntry;
    for (int c = 0; c < g->Cols(); ++c)
        if (g->TextMatrix(row, c).trimmed() == text) return c;
    return -1;
}

float CellValue(const GridForm *w, int row, int col)
{
    return ValSng(w->grdEntry->TextMatrix(row, col).trimmed());
}

// Esc on the modal window shown next: its Cancel, or its close box where it has none.
void EscapeNextDialog()
{
    UserSession::WhenShown<QDialog>([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
}

// A density typed into the model IMFP window stays, whatever reads the windows back next: a save, a model tool
// run in that window, or one of the windows that store the model first. The Model window shows it too.
TEST_F(DataFollows, DensityTypedInTheModelIMFPWindowIsNotUndoneByTheModelWindow)
{
    struct Route {
        const char *name;
        std::function<void(DataFollows &)> run;
    };
    const Route routes[] = {
        {"File / Save", [](DataFollows &) {}},
        {"Tools / Model / Calculate Molecular Weight",
         [](DataFollows &t) { t.Choose("Tools", t.main->toolsModelItem(ToolsModelItem::MolecularWeight)); }},
        {"View / Parameters, Cancel",
         [](DataFollows &t) {
             EscapeNextDialog();
             t.Choose("View", t.main->viewItem(ViewItem::Parameters));
         }},
        {"Tools / Simulation, closed",
         [](DataFollows &t) {
             EscapeNextDialog();
             t.Choose("Tools", t.main->toolsItem(ToolsItem::Simulation));
         }},
        {"Tools / Model / Test Model in the Model window",
         [](DataFollows &t) {
             t.Activate(Win(IdModel));
             EscapeNextDialog();
             t.Choose("Tools", t.main->toolsModelItem(ToolsModelItem::TestModel));
         }},
        {"File / Print, cancelled",
         [](DataFollows &t) {
             EscapeNextDialog();
             t.Choose("File", t.main->fileItem(FileItem::Print));
         }},
    };
    for (const Route &route : routes) {
        SCOPED_TRACE(route.name);
        ForgetPending();
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No); // the save question of the example opened next
        OpenExample(QStringLiteral("HfO2 gate stack, Plane layers.kvd"));
        View(ViewItem::Model);
        View(ViewItem::IMFPs);
        GridForm *model = Win(IdModel), *imfp = Win(IdModIMFPs);
        ASSERT_TRUE(model && imfp);
        const int j = LayerNamed(QStringLiteral("HfO2"));
        ASSERT_GE(j, 1);
        ASSERT_NEAR(DS().LayerDens(j), 9.68f, 1e-4);
        const int imfpCol = ColumnOf(imfp, 1, QStringLiteral("HfO2")),
                  modelCol = ColumnOf(model, 1, QStringLiteral("HfO2"));
        ASSERT_GE(imfpCol, 1);
        ASSERT_GE(modelCol, 2);
        const int modelDensRow = DS().IslandRowOffset() + 4;
        ASSERT_EQ(model->grdEntry->TextMatrix(modelDensRow, 1), QStringLiteral("Density"));
        TypeInto(imfp, 4, imfpCol, QStringLiteral("\x7f") + QStringLiteral("5\n")); // Delete empties, Enter leaves
        route.run(*this);
        Save(Path(QStringLiteral("stack.kvd")));
        EXPECT_FLOAT_EQ(DS().LayerDens(j), 5.0f);
        EXPECT_FLOAT_EQ(CellValue(imfp, 4, imfpCol), 5.0f) << "model IMFP window";
        EXPECT_FLOAT_EQ(CellValue(model, modelDensRow, modelCol), 5.0f) << "Model window";
        OpenFile(Path(QStringLiteral("stack.kvd")));
        EXPECT_FLOAT_EQ(DS().LayerDens(j), 5.0f) << "saved";
    }
}

// The chart as it is drawn when the result window and the chart are opened afresh over the data set as it now is.
QStringList FreshChart(UserSession &t)
{
    t.View(ViewItem::Results);                             // the result window, active
    t.Choose("View", t.main->viewItem(ViewItem::Results)); // closed, the chart with it
    t.View(ViewItem::Results);
    t.View(ViewItem::Chart);
    return UserSession::ChartShown();
}

void ClickChart(UserSession &t)
{
    frmChart *c = ChartWindow();
    t.Activate(c);
    QTest::mouseClick(c->graChart, Qt::LeftButton, {}, c->graChart->rect().center());
    UserSession::Settle();
}

// The chart clicked after a change shows the data set as it now is: after a value typed into the Intensity
// window, after new experiment rows typed there, and after the Layer Calculation window closes.
TEST_F(DataFollows, ChartClickedAfterAChangeShowsIt)
{
    struct Route {
        const char *name;
        const char *example;
        std::function<void(DataFollows &)> change;
        bool committed; // the change is whole before the chart is clicked: the chart shows it already
    };
    const Route routes[] = {
        {"an intensity typed", "Leached glass depth profile.kvd",
         [](DataFollows &t) {
             t.View(ViewItem::Intensity);
             GridForm *in = Win(IdIntensity);
             t.TypeInto(in, 1, in->EntryRange[1], QStringLiteral("\x7f") + QStringLiteral("400000"));
         },
         false},
        {"an experiment row typed", "Leached glass depth profile.kvd",
         [](DataFollows &t) {
             t.View(ViewItem::Intensity);
             GridForm *in = Win(IdIntensity);
             t.TypeInto(in, 9, in->EntryRange[1], QStringLiteral("50000\t600000\t90000\t70000\t40000"));
         },
         false},
        {"the Layer Calculation closed", "HfO2 gate stack, Plane layers.kvd",
         [](DataFollows &t) {
             GridForm *thick = Win(IdModelRes);
             t.Click(thick, 2, 0); // experiment 1's row header
             UserSession::WhenShown<QDialog>([](QDialog *calc) {
                 UserSession::Settle();
                 EXPECT_EQ(ChartWindow()->graChart->data.Type(), ChartType::Compare);
                 QTest::mouseClick(UserSession::Button(calc, QStringLiteral("Cancel")), Qt::LeftButton);
             });
             t.DoubleClick(thick, 2, 0);
         },
         true},
    };
    for (const Route &route : routes) {
        SCOPED_TRACE(route.name);
        ForgetPending();
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
        OpenExample(QString::fromLatin1(route.example));
        View(ViewItem::Results);
        View(ViewItem::Chart);
        const QStringList before = ChartShown();
        ASSERT_FALSE(before.isEmpty());
        route.change(*this);
        const QStringList unclicked = ChartShown();
        ClickChart(*this);
        const QStringList shown = ChartShown();
        ClickChart(*this);
        EXPECT_EQ(ChartShown(), shown) << "a second click changes nothing";
        const QStringList fresh = FreshChart(*this);
        EXPECT_EQ(shown, fresh);
        if (route.committed) {
            EXPECT_EQ(unclicked, fresh) << "before the chart is clicked";
        }
    }
}

// A change made in one window shows at once in the other open windows that show it, without their being clicked:
// the molecular weight computed by Tools / Model in the Model window in the model IMFP window, a density typed
// into the model IMFP window in the Model window, chemical states swapped in Elements in the Intensity headers and the
// Model's row names, a renamed layer in the Layer Thickness header (also once that window has been clicked twice).
TEST_F(DataFollows, OpenWindowsShowAChangeWithoutBeingClicked)
{
    struct Case {
        const char *name;
        std::function<void(DataFollows &)> run;
    };
    const int i = 0; // the island row offset of the Plane model without islands
    const Case cases[] = {
        {"Calculate Molecular Weight",
         [](DataFollows &t) {
             GridForm *model = Win(IdModel), *imfp = Win(IdModIMFPs);
             const int j = LayerNamed(QStringLiteral("HfO2"));
             const int mc = ColumnOf(model, 1, QStringLiteral("HfO2")), ic = ColumnOf(imfp, 1, QStringLiteral("HfO2"));
             const float before = CellValue(imfp, 3, ic);
             // Three oxygens to the hafnium (line 4 is O 1s), then the weights computed in the Model window.
             t.TypeInto(model, i + 5 + 4, mc, QStringLiteral("\x7f") + QStringLiteral("3\n"));
             t.Choose("Tools", t.main->toolsModelItem(ToolsModelItem::MolecularWeight));
             ASSERT_GT(DS().LayerMolW(j), before + 15.0f);
             EXPECT_NEAR(CellValue(imfp, 3, ic), DS().LayerMolW(j), 0.01) << "model IMFP window";
         }},
        {"density typed in the model IMFP window",
         [](DataFollows &t) {
             GridForm *model = Win(IdModel), *imfp = Win(IdModIMFPs);
             const int mc = ColumnOf(model, 1, QStringLiteral("HfO2")), ic = ColumnOf(imfp, 1, QStringLiteral("HfO2"));
             t.TypeInto(imfp, 4, ic, QStringLiteral("\x7f") + QStringLiteral("5\n"));
             EXPECT_FLOAT_EQ(CellValue(model, i + 4, mc), 5.0f) << "Model window";
         }},
        {"chemical states swapped in Elements",
         [](DataFollows &t) {
             t.View(ViewItem::Intensity);
             t.View(ViewItem::Elements);
             GridForm *el = Win(IdElements), *in = Win(IdIntensity), *model = Win(IdModel);
             ASSERT_EQ(el->grdEntry->TextMatrix(2, 3), QStringLiteral("Si(0)"));
             t.TypeInto(el, 2, 3, QStringLiteral("\x7f") + QStringLiteral("SiO2\n"));
             t.TypeInto(el, 3, 3, QStringLiteral("\x7f") + QStringLiteral("Si(0)\n"));
             const int L = in->EntryRange[1] - 1;
             EXPECT_EQ(in->grdEntry->TextMatrix(0, L + 2), QStringLiteral("Si SiO2")) << "Intensity header";
             EXPECT_EQ(in->grdEntry->TextMatrix(0, L + 3), QStringLiteral("Si Si(0)")) << "Intensity header";
             EXPECT_EQ(model->grdEntry->TextMatrix(i + 5 + 2, 1).simplified(), QStringLiteral("Si SiO2"))
                 << "Model row";
             EXPECT_EQ(model->grdEntry->TextMatrix(i + 5 + 3, 1).simplified(), QStringLiteral("Si Si(0)"))
                 << "Model row";
         }},
        {"layer renamed in the Model window",
         [](DataFollows &t) {
             GridForm *model = Win(IdModel), *thick = Win(IdModelRes);
             const int mc = ColumnOf(model, 1, QStringLiteral("HfO2"));
             t.TypeInto(model, 1, mc, QStringLiteral("\x7f") + QStringLiteral("HfSiO\n"));
             EXPECT_EQ(ColumnOf(thick, 1, QStringLiteral("HfO2")), -1) << "Layer Thickness header";
             EXPECT_GE(ColumnOf(thick, 1, QStringLiteral("HfSiO")), 1) << "Layer Thickness header";
             for (int click = 0; click < 2; ++click)
                 t.Click(thick, 2, 1);
             EXPECT_GE(ColumnOf(thick, 1, QStringLiteral("HfSiO")), 1) << "Layer Thickness header, clicked twice";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ForgetPending();
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
        OpenExample(QStringLiteral("HfO2 gate stack, Plane layers.kvd"));
        ASSERT_EQ(DS().IslandRowOffset(), i);
        View(ViewItem::IMFPs);
        View(ViewItem::Model);
        ASSERT_TRUE(Win(IdModel) && Win(IdModIMFPs) && Win(IdModelRes));
        c.run(*this);
    }
}

// While the Data Wizard is open, a cross section typed into Elements is used by the Composition window clicked
// next, and Elements shows it when it is clicked again; no element-check message interrupts the wizard.
TEST_F(DataFollows, ValueTypedWhileTheWizardIsOpenIsKept)
{
    OpenExample(QStringLiteral("Leached glass depth profile.kvd"));
    Choose("Tools", main->toolsItem(ToolsItem::DataWizard));
    ASSERT_TRUE(Windows::IsOpen(IdWizard));
    View(ViewItem::Results);
    View(ViewItem::Elements);
    GridForm *el = Win(IdElements), *res = Win(IdResults);
    ASSERT_TRUE(el && res);
    ASSERT_EQ(el->grdEntry->TextMatrix(1, 1), QStringLiteral("Si"));
    const QString before = el->grdEntry->TextMatrix(1, 5);
    ASSERT_NE(ValSng(before), 0.9f);
    const QStringList composition = Cells(res);
    const size_t shown = svc.messages.size();
    TypeInto(el, 1, 5, QStringLiteral("\x7f") + QStringLiteral("0.9\n"));
    Activate(res);
    EXPECT_FLOAT_EQ(DS().CrossSec(1), 0.9f);
    EXPECT_NE(Cells(res), composition) << "the Composition uses the typed cross section";
    Activate(el);
    EXPECT_FLOAT_EQ(ValSng(el->grdEntry->TextMatrix(1, 5)), 0.9f);
    EXPECT_EQ(svc.messages.size(), shown);
}

// A Model window edit that leaves the model in error raises no message box while the user types into the
// Model window: the Layer Thickness window reloading in the background keeps its check messages until it is
// activated. The value typed is the value stored, and the thicknesses follow it.
TEST_F(DataFollows, BackgroundReloadRaisesNoMessageWhileTheUserTypes)
{
    OpenExample(QStringLiteral("Oxide on aluminium, Oxide-Layer.kvd"));
    View(ViewItem::Model);
    GridForm *model = Win(IdModel), *thick = Win(IdModelRes);
    ASSERT_TRUE(model && thick);
    const int c = ColumnOf(model, 1, QStringLiteral("Al2O3"));
    ASSERT_GE(c, 2);
    const int densRow = DS().IslandRowOffset() + 4;
    ASSERT_EQ(model->grdEntry->TextMatrix(densRow, 1), QStringLiteral("Density"));
    const QStringList valid = Cells(thick);
    // The oxide density emptied: the Layer Thickness window, once activated, says what is wrong.
    TypeInto(model, densRow, c, QStringLiteral("\x7f\n"));
    Activate(thick);
    auto modelErrors = [this] {
        return std::count_if(svc.messages.begin(), svc.messages.end(),
                             [](const RecordedMessage &m) { return m.text.startsWith(QStringLiteral("Model error")); });
    };
    ASSERT_GE(modelErrors(), 1) << "the empty density is reported when the Layer Thickness window is activated";
    const size_t shown = svc.messages.size();
    Click(model, densRow, c);
    for (const char *key : {"6", ".", "4", "\n"}) {
        Type(QString::fromLatin1(key));
        EXPECT_EQ(svc.messages.size(), shown) << "a message box while typing '" << key << "'";
    }
    EXPECT_FLOAT_EQ(ValSng(model->grdEntry->TextMatrix(densRow, c)), 6.4f);
    Activate(thick);
    EXPECT_FLOAT_EQ(DS().LayerDens(1), 6.4f);
    const QStringList shownThick = Cells(thick);
    EXPECT_NE(shownThick, valid) << "the thicknesses follow the density";
    View(ViewItem::Results);
    Choose("View", main->viewItem(ViewItem::Results)); // closed and opened afresh
    View(ViewItem::Results);
    EXPECT_EQ(Cells(Win(IdModelRes)), shownThick);
}

int MessagesStartingWith(const ScriptedServices &svc, const QString &start)
{
    return static_cast<int>(std::count_if(svc.messages.begin(), svc.messages.end(),
                                          [&](const RecordedMessage &m) { return m.text.startsWith(start); }));
}

// The Composition window loads again when activated only after something it shows changed: its table stays as
// it is when the user comes back to it with nothing changed, and a change made in another window is shown at
// once.
TEST_F(DataFollows, CompositionActivatedReloadsOnlyAfterAChange)
{
    OpenExample(QStringLiteral("Leached glass depth profile.kvd"));
    View(ViewItem::Elements);
    View(ViewItem::Intensity);
    View(ViewItem::Results);
    GridForm *el = Win(IdElements), *in = Win(IdIntensity), *res = Win(IdResults);
    ASSERT_TRUE(el && in && res);
    const QStringList shown = Cells(res);
    const QString mark = QStringLiteral("not reloaded");
    res->grdEntry->setTextMatrix(1, 1, mark);
    Activate(in);
    Activate(res);
    EXPECT_EQ(res->grdEntry->TextMatrix(1, 1), mark) << "loaded again with nothing changed";

    const int c = in->BuiltLabelCols + 1;
    TypeInto(in, 2, c, QStringLiteral("\x7f") + QStringLiteral("123456\n"));
    EXPECT_NE(res->grdEntry->TextMatrix(1, 1), mark) << "not reloaded after the change";
    EXPECT_NE(Cells(res), shown) << "the composition follows the intensity";
}

// A double click on a cell of a modal window's grid.
void DoubleClickIn(Grid *g, int row, int col)
{
    const QPoint at = g->cellRect(row, col).center() - g->viewport()->pos();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    UserSession::Settle();
}

// Opens the Layer Calculation of experiment 1 from the Layer Thickness window, acts in it and clicks OK.
void InLayerCalculation(UserSession &t, std::function<void(frmCalculation *)> act)
{
    GridForm *thick = UserSession::Win(IdModelRes);
    t.Click(thick, 2, 0);
    UserSession::WhenShown<frmCalculation>([act](frmCalculation *calc) {
        UserSession::Settle();
        act(calc);
        QTest::mouseClick(UserSession::Button(calc, QStringLiteral("OK")), Qt::LeftButton);
    });
    t.DoubleClick(thick, 2, 0);
}

// What changes stored data says so, and only that does: the wizard's library lookup step and the chart's X axis
// chosen in the Composition window leave the data unsaved; notes typed before a Save As Template are still
// unsaved work afterwards; a base line chosen in the Layer Calculation window, or an omit mark set and cleared
// there, leaves the data saved.
TEST_F(DataFollows, OnlyChangesOfStoredDataAreUnsaved)
{
    struct Case {
        const char *name;
        const char *example;
        std::function<void(DataFollows &)> run;
    };
    const Case cases[] = {
        {"the wizard's library lookup", "Leached glass depth profile.kvd",
         [](DataFollows &t) {
             t.View(ViewItem::Elements);
             GridForm *el = Win(IdElements);
             for (int e = 1; e <= DS().NumElem; ++e)
                 t.TypeInto(el, e, 5, QStringLiteral("\x7f"));
             t.Save(t.Path(QStringLiteral("nocs.kvd")));
             ASSERT_FALSE(DS().Modified);
             ASSERT_EQ(DS().CrossSec(1), -1.0f);
             const uint64_t elements = LastChange(ChElements);
             t.Choose("Tools", t.main->toolsItem(ToolsItem::DataWizard));
             frmWizard *w = WizardWindow();
             ASSERT_NE(w, nullptr);
             if (w->machine.ParamFixMode) EscapeNextDialog();
             QTest::mouseClick(w->cmdWizNext, Qt::LeftButton); // to the elements
             UserSession::Settle();
             QTest::mouseClick(w->cmdWizNext, Qt::LeftButton); // to the library lookup
             UserSession::Settle();
             ASSERT_EQ(w->machine.WizStep, WizLibrary);
             ASSERT_GT(DS().CrossSec(1), 0.0f);
             EXPECT_TRUE(DS().Modified);
             EXPECT_TRUE(DS().NeedCalc);
             EXPECT_GT(LastChange(ChElements), elements);
         }},
        {"the chart's X axis chosen in the Composition window", "Leached glass depth profile.kvd",
         [](DataFollows &t) {
             t.View(ViewItem::Results);
             GridForm *res = Win(IdResults);
             ASSERT_EQ(res->grdEntry->TextMatrix(0, 1), QStringLiteral("Name"));
             const int16_t axis = DS().ChartAxis;
             t.DoubleClick(res, 0, 1);
             ASSERT_NE(DS().ChartAxis, axis);
             EXPECT_TRUE(DS().Modified);
         }},
        {"notes typed, then Save As Template", "Leached glass depth profile.kvd",
         [](DataFollows &t) {
             t.Choose("View", t.main->viewItem(ViewItem::Notes));
             frmNotes *notes = frmNotes::NotesWindow();
             ASSERT_NE(notes, nullptr);
             notes->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(notes));
             notes->txtNotes->moveCursor(QTextCursor::End);
             QTest::keyClicks(notes->txtNotes, QStringLiteral(" Measured again in May."));
             t.dialogs.choose(t.Path(QStringLiteral("glass.kvt")), 2);
             t.Choose("File", t.main->fileItem(FileItem::SaveAs));
             ASSERT_TRUE(QFileInfo::exists(t.Path(QStringLiteral("glass.kvt"))));
             t.svc.answers.push_back(MsgAnswer::Cancel);
             t.Choose("File", t.main->fileItem(FileItem::New));
             EXPECT_EQ(MessagesStartingWith(t.svc, QStringLiteral("Do you want to save your changes?")), 1);
             EXPECT_TRUE(DS().Notes.contains(QStringLiteral("Measured again in May."))) << "the data set was kept";
         }},
        {"a base line chosen in the Layer Calculation", "HfO2 gate stack, Plane layers.kvd",
         [](DataFollows &t) {
             const QByteArray image = StoredImage();
             const int16_t base = DS().BaseElem;
             InLayerCalculation(t, [](frmCalculation *calc) { DoubleClickIn(calc->grdEntry, 4, calc->NameCol); });
             ASSERT_NE(DS().BaseElem, base);
             ASSERT_EQ(StoredImage(), image);
             EXPECT_FALSE(DS().Modified);
         }},
        {"an omit mark set and cleared in the Layer Calculation", "HfO2 gate stack, Plane layers.kvd",
         [](DataFollows &t) {
             const QByteArray image = StoredImage();
             InLayerCalculation(t, [](frmCalculation *calc) {
                 DoubleClickIn(calc->grdEntry, 4, 0); // O 1s
                 EXPECT_EQ(calc->grdEntry->TextMatrix(4, 0), QStringLiteral("X"));
                 DoubleClickIn(calc->grdEntry, 4, 0);
                 EXPECT_EQ(calc->grdEntry->TextMatrix(4, 0), QStringLiteral("4"));
             });
             ASSERT_EQ(StoredImage(), image);
             EXPECT_FALSE(DS().Modified);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ForgetPending();
        if (frmWizard *w = WizardWindow()) w->close();
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
        OpenExample(QString::fromLatin1(c.example));
        ASSERT_FALSE(DS().Modified);
        svc.clear();
        c.run(*this);
    }
}

// ---- What the windows rely on today, each a single line a change could drop unnoticed.

// The label texts of the experiment rows of a table window, first data row on.
QStringList RowNames(const GridForm *w, int firstRow, int col)
{
    QStringList names;
    const Grid *g = w->grdEntry;
    for (int r = firstRow; r < g->Rows(); ++r)
        names << g->TextMatrix(r, col).trimmed();
    while (!names.isEmpty() && names.back().isEmpty())
        names.removeLast();
    return names;
}

// Closes and opens the window again: what it shows freshly loaded over the data set as it now is.
QStringList Reopened(UserSession &t, int viewItem)
{
    t.View(viewItem);
    t.Choose("View", t.main->viewItem(viewItem));
    t.View(viewItem);
    return UserSession::Cells(static_cast<GridForm *>(UserSession::ViewWindow(viewItem)));
}

void RightClick(UserSession &t, GridForm *w, int row, int col)
{
    t.Activate(w);
    Grid *g = w->grdEntry;
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->cellRect(row, col).center() - g->viewport()->pos());
    UserSession::Settle();
}

// Rows deleted in the Intensity window leave the IMFP & Contamination window at once, and come back to it with
// Undo Delete Rows.
TEST_F(DataFollows, DeletedExperimentRowsLeaveEveryWindow)
{
    OpenExample(QStringLiteral("Leached glass depth profile.kvd"));
    View(ViewItem::IMFPs);
    View(ViewItem::Intensity);
    GridForm *in = Win(IdIntensity), *imfp = Win(IdIMFPs);
    ASSERT_TRUE(in && imfp);
    const QStringList names = RowNames(imfp, 1, 1);
    ASSERT_EQ(names.size(), 8);
    Click(in, 1, 0);
    Choose("Edit", main->editItem(EditItem::DeleteRows));
    EXPECT_EQ(RowNames(imfp, 1, 1), names.mid(1));
    Choose("Edit", main->editItem(EditItem::UndoDeleteRows));
    EXPECT_EQ(RowNames(imfp, 1, 1), names);
}

// A simulated experiment written into the next free row shows with its name in every open window.
TEST_F(DataFollows, SimulatedExperimentShowsInEveryWindow)
{
    OpenExample(QStringLiteral("HfO2 gate stack, Plane layers.kvd"));
    View(ViewItem::Intensity);
    View(ViewItem::Results);
    View(ViewItem::Chart);
    GridForm *in = Win(IdIntensity), *thick = Win(IdModelRes);
    ASSERT_TRUE(in && thick);
    ASSERT_EQ(DS().NumExper, 3);
    ASSERT_EQ(ChartWindow()->graChart->data.NumPoints(), 3);
    const uint64_t labels = LastChange(ChLabels), rows = LastChange(ChExpRows);
    WhenShown<QDialog>([](QDialog *sim) {
        auto *list = sim->findChild<QComboBox *>();
        const QList<QLineEdit *> name = sim->findChildren<QLineEdit *>();
        auto *g = sim->findChild<Grid *>();
        ASSERT_TRUE(list && g);
        list->setCurrentIndex(list->count() - 1); // the next free experiment, 4
        emit list->activated(list->count() - 1);
        for (QLineEdit *e : name)
            if (e->maxLength() == 15) {
                e->selectAll();
                QTest::keyClicks(e, QStringLiteral("Wafer D"));
            }
        for (int r = 1; r <= DS().NumLayers; ++r) {
            g->setCurrentCell(r, 2);
            QTest::keyClicks(g, QStringLiteral("1"));
        }
        QTest::mouseClick(UserSession::Button(sim, QStringLiteral("Calculate")), Qt::LeftButton);
        QTest::mouseClick(UserSession::Button(sim, QStringLiteral("OK")), Qt::LeftButton);
    });
    Choose("Tools", main->toolsItem(ToolsItem::Simulation));
    ASSERT_EQ(DS().NumExper, 4);
    EXPECT_EQ(RowNames(in, 1, 1).value(3), QStringLiteral("Wafer D")) << "Intensity";
    EXPECT_EQ(RowNames(thick, 2, 1).value(3), QStringLiteral("Wafer D")) << "Layer Thickness";
    EXPECT_EQ(ChartWindow()->graChart->data.NumPoints(), 4) << "Chart";
    EXPECT_EQ(Cells(in), Reopened(*this, ViewItem::Intensity));
    // No open window shows experiment rows and labels without intensities today; a window that does relies on
    // the change path saying so.
    EXPECT_GT(LastChange(ChLabels), labels);
    EXPECT_GT(LastChange(ChExpRows), rows);
}

// The Layer Thickness window shows what changed while it was in the background once it is activated: an
// intensity stored when the user looked into the Edit menu, or typed while the window was minimized.
TEST_F(DataFollows, LayerThicknessWindowShowsTheDataWhenActivated)
{
    struct Route {
        const char *name;
        bool minimized;
    };
    for (const Route route : {Route{"stored through the Edit menu", false}, Route{"while minimized", true}}) {
        SCOPED_TRACE(route.name);
        ForgetPending();
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
        OpenExample(QStringLiteral("Oxide on aluminium, Oxide-Layer.kvd"));
        View(ViewItem::Intensity);
        GridForm *in = Win(IdIntensity), *thick = Win(IdModelRes);
        ASSERT_TRUE(in && thick);
        const QStringList before = Cells(thick);
        if (route.minimized) {
            thick->subWindow()->showMinimized();
            Settle();
        }
        TypeInto(in, 1, in->EntryRange[1], QStringLiteral("\x7f") + QStringLiteral("1000\n"));
        emit main->menu(QStringLiteral("Edit"))->aboutToShow(); // looked at, nothing chosen
        Settle();
        if (route.minimized) {
            thick->subWindow()->showNormal();
            Settle();
        }
        Activate(thick);
        const QStringList shown = Cells(thick);
        EXPECT_NE(shown, before);
        EXPECT_EQ(shown, Reopened(*this, ViewItem::Results));
    }
}

// Visible on a line's header in the Composition window takes its curve out of the open chart at once.
TEST_F(DataFollows, VisibleTakesTheCurveOutOfTheChartAtOnce)
{
    OpenExample(QStringLiteral("Leached glass depth profile.kvd"));
    View(ViewItem::Results);
    View(ViewItem::Chart);
    GridForm *res = Win(IdResults);
    const int na = ColumnOf(res, 0, QStringLiteral("Na2O"));
    ASSERT_GE(na, 1);
    const QStringList before = ChartShown();
    ASSERT_TRUE(before.join(QLatin1Char('\n')).contains(QStringLiteral("Na2O")));
    UserSession::ChooseInPopup(main->resultItem(ResultItem::Visible));
    RightClick(*this, res, 0, na);
    const QStringList shown = ChartShown();
    EXPECT_FALSE(shown.join(QLatin1Char('\n')).contains(QStringLiteral("Na2O")));
    EXPECT_EQ(shown, FreshChart(*this));
}

// Tools / Library Lookup is a change of the data: unsaved, and the Composition window follows it at once.
TEST_F(DataFollows, LibraryLookupIsAChangeOfTheData)
{
    OpenExample(QStringLiteral("Leached glass depth profile.kvd"));
    View(ViewItem::Results);
    View(ViewItem::Elements);
    GridForm *el = Win(IdElements), *res = Win(IdResults);
    const float library = DS().CrossSec(1);
    TypeInto(el, 1, 5, QStringLiteral("\x7f") + QStringLiteral("5\n"));
    Save(Path(QStringLiteral("cs5.kvd")));
    ASSERT_FLOAT_EQ(DS().CrossSec(1), 5.0f);
    Activate(res);
    const QStringList withFive = Cells(res);
    Click(el, 1, 0);
    Choose("Tools", main->toolsItem(ToolsItem::LibraryLookup));
    ASSERT_FLOAT_EQ(DS().CrossSec(1), library);
    EXPECT_TRUE(DS().Modified);
    EXPECT_NE(Cells(res), withFive);
    EXPECT_EQ(Cells(res), Reopened(*this, ViewItem::Results));
}

// Cancel in the Layer Calculation window leaves the unsaved mark as it was before the window opened.
TEST_F(DataFollows, LayerCalculationCancelKeepsTheUnsavedMark)
{
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "an unsaved change before" : "nothing unsaved before");
        ForgetPending();
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
        OpenExample(QStringLiteral("HfO2 gate stack, Plane layers.kvd"));
        if (earlier) {
            View(ViewItem::Intensity);
            TypeInto(Win(IdIntensity), 3, 1, QStringLiteral("\x7f") + QStringLiteral("Wafer Z\n"));
            Activate(Win(IdModelRes));
            ASSERT_TRUE(DS().Modified);
        }
        GridForm *thick = Win(IdModelRes);
        Click(thick, 2, 0);
        WhenShown<frmCalculation>([](frmCalculation *calc) {
            QTest::mouseClick(UserSession::Button(calc, QStringLiteral("Cancel")), Qt::LeftButton);
        });
        DoubleClick(thick, 2, 0);
        EXPECT_EQ(DS().Modified, earlier);
    }
}

// A transmission file edited and saved through the Parameters dialog changes the results: the Composition
// window shows them when the dialog closes, without being clicked.
TEST_F(DataFollows, TransmissionFileSavedInParametersChangesTheResults)
{
    const QString trans = Path(QStringLiteral("analyser.ktr"));
    ASSERT_TRUE(WriteFile(trans, "XPS Kavrel Transmission\r\nPOL 3\r\n100, 1, 0.001, 0, 0\r\n"
                                 "1500, 2, 0.001, 0, 0\r\n"));
    OpenExample(QStringLiteral("Leached glass depth profile.kvd"));
    Save(Path(QStringLiteral("glass.kvd"))); // an example's own texts are never edited
    View(ViewItem::Results);
    WhenShown<frmParam>([trans](frmParam *p) {
        p->cboTran->setCurrentIndex(4); // from a file
        p->txtTran[1]->setText(trans);
        QTest::mouseClick(p->cmdParam[0], Qt::LeftButton);
    });
    View(ViewItem::Parameters);
    GridForm *res = Win(IdResults);
    const QStringList before = Cells(res);
    // The editor: the text replaced by another function and closed; its save question answered Yes.
    auto editor = [] {
        Poll([] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *n = qobject_cast<frmNotes *>(w); n && n->TransMode && n->isVisible()) {
                    n->txtNotes->selectAll();
                    for (const char *line :
                         {"XPS Kavrel Transmission", "POL 3", "100, 1, 0.004, 0, 0", "1500, 2, 0.001, 0, 0"}) {
                        QTest::keyClicks(n->txtNotes, QString::fromLatin1(line));
                        QTest::keyClick(n->txtNotes, Qt::Key_Return);
                    }
                    n->close();
                    return true;
                }
            return false;
        });
    };
    WhenShown<frmParam>([editor](frmParam *p) {
        for (int i = 0; i < p->sstParam->count(); ++i) // the Transmission tab
            if (p->sstParam->tabText(i).remove(QLatin1Char('&')) == QLatin1String("Transmission"))
                p->sstParam->setCurrentIndex(i);
        editor();
        QTest::mouseClick(p->cmdTran[2], Qt::LeftButton);  // Edit...
        QTest::mouseClick(p->cmdParam[1], Qt::LeftButton); // Cancel
    });
    View(ViewItem::Parameters);
    ASSERT_TRUE(ReadFile(trans).contains("100, 1, 0.004"));
    const QStringList shown = Cells(res);
    EXPECT_NE(shown, before);
    EXPECT_EQ(shown, Reopened(*this, ViewItem::Results));
}

} // namespace
