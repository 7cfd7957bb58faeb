// Every open window shows the data set as it now is, and no window writes an old copy of it back: the faults
// a user met, each tried as the user did it.
#include "data/Changes.h"
#include "data/FileIO.h"
#include "data/SystemProc.h"
#include "dialogs/frmParam.h"
#include "dialogs/frmWizard.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/gui/UserSession.h"
#include "ui/EditCommands.h"
#include "ui/GridFramework.h"
#include "ui/GridWindows.h"
#include "ui/UndoStack.h"
#include "ui/WindowState.h"
#include "ui/frmCalculation.h"
#include "ui/frmElements.h"
#include "ui/frmModel.h"
#include "ui/frmNotes.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <functional>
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
    auto modelErrors = [this] {
        return std::count_if(svc.messages.begin(), svc.messages.end(),
                             [](const RecordedMessage &m) { return m.text.startsWith(QStringLiteral("Model error")); });
    };
    // The oxide density emptied: the Layer Thickness window says what is wrong once activated, not before.
    TypeInto(model, densRow, c, QStringLiteral("\x7f\n"));
    EXPECT_EQ(modelErrors(), 0) << "a message box of the Layer Thickness window while the user is in Model";
    Activate(thick);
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
             t.dialogs.chooseSave(t.Path(QStringLiteral("glass.kvt")), 2);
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

// A name typed in the Intensity window shows in IMFP & Contamination at once, which shows the names too.
TEST_F(DataFollows, NameTypedInTheIntensityWindowShowsInTheIMFPWindow)
{
    OpenExample(QStringLiteral("Leached glass depth profile.kvd"));
    View(ViewItem::IMFPs);
    View(ViewItem::Intensity);
    GridForm *in = Win(IdIntensity), *imfp = Win(IdIMFPs);
    ASSERT_TRUE(in && imfp);
    QStringList names = RowNames(imfp, 1, 1);
    ASSERT_EQ(RowNames(in, 1, 1), names);
    TypeInto(in, 2, 1, QStringLiteral("\x7f") + QStringLiteral("Wafer X\n"));
    names[1] = QStringLiteral("Wafer X");
    EXPECT_EQ(RowNames(in, 1, 1), names);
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

// Opens a copy of one of the program's examples, so that nothing a test does can write over the example.
void OpenExampleCopy(UserSession &t, const QString &file)
{
    const QString copy = t.Path(file);
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(ProgramFolder() + QStringLiteral("/Samples/") + file, copy));
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    t.OpenFile(copy);
}

// A number typed into the cell editor of one table is kept when the user clicks straight into another table:
// the edit is finished before the clicked window becomes the active one, without a beep, and the clicked window
// stays the active one with the cell clicked. Coming back from another program, the click can reach the table
// before the program's window is active again.
TEST_F(DataFollows, EditorOpenWhenAnotherTableIsClickedKeepsTheNumber)
{
    struct Case {
        const char *name;
        int editIn, clickIn;
        int row, col; // the cell typed into (0: the first line's column of Intensity)
        const char *typed;
        bool fromAnotherProgram;
        std::function<float()> stored;
    };
    const Case cases[] = {
        {"Intensity, then a click into Elements", IdIntensity, IdElements, 2, 0, "12345", false,
         [] { return DS().Intensity(2, 1); }},
        {"Elements, then a click into Intensity", IdElements, IdIntensity, 1, 5 /* Cross s. */, "0.125", false,
         [] { return DS().CrossSec(1); }},
        {"Intensity, another program, then a click into Elements", IdIntensity, IdElements, 2, 0, "12345", true,
         [] { return DS().Intensity(2, 1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
        OpenExampleCopy(*this, QStringLiteral("Leached glass depth profile.kvd"));
        View(ViewItem::Results);
        View(ViewItem::Chart);
        View(ViewItem::IMFPs);
        View(ViewItem::Intensity);
        View(ViewItem::Elements);
        GridForm *typed = Win(c.editIn), *clicked = Win(c.clickIn);
        ASSERT_TRUE(typed && clicked);
        const int col = c.col ? c.col : typed->EntryRange[1];
        Activate(typed);
        DoubleClick(typed, c.row, col);
        ASSERT_TRUE(typed->txtEdit->isVisible());
        typed->txtEdit->selectAll();
        Type(QString::fromLatin1(c.typed));
        const int beeps = svc.beeps;
        const size_t shown = svc.messages.size();
        if (c.fromAnotherProgram) {
            QWidget other;
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            ASSERT_TRUE(typed->txtEdit->isVisible()) << "switching programs ends no edit";
            Grid *g = clicked->grdEntry;
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(3, 2).center() - g->viewport()->pos());
            other.hide();
            main->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
            Settle();
        } else {
            Click(clicked, 3, 2);
        }
        EXPECT_FALSE(typed->txtEdit->isVisible());
        EXPECT_FLOAT_EQ(c.stored(), QString::fromLatin1(c.typed).toFloat());
        EXPECT_EQ(svc.beeps, beeps);
        EXPECT_EQ(svc.messages.size(), shown);
        EXPECT_EQ(ActiveChild(), clicked) << "the window clicked is the active one";
        EXPECT_EQ(QApplication::focusWidget(), clicked->grdEntry);
        EXPECT_EQ(clicked->grdEntry->Row(), 3);
        EXPECT_EQ(clicked->grdEntry->Col(), 2);
    }
}

// The grid pop-up's item chosen on a cell of a table window.
void PopupOn(UserSession &t, GridForm *w, int row, int col, QAction *item)
{
    UserSession::Click(w, row, col);
    t.main->mnuPopUp_Click();
    UserSession::ChooseInPopup(item);
    Grid *g = w->grdEntry;
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->cellRect(row, col).center() - g->viewport()->pos());
    UserSession::Settle();
}

// A row of a table window dragged by its row header with the right mouse button and dropped on another row.
void DragRow(GridForm *w, int from, int to)
{
    UserSession::MainWindowActive(w);
    Grid *g = w->grdEntry;
    auto at = [g](int row) { return g->cellRect(row, 0).center() - g->viewport()->pos(); };
    QTest::mousePress(g->viewport(), Qt::RightButton, {}, at(from));
    QTest::mouseMove(g->viewport(), at(to));
    QTest::mouseRelease(g->viewport(), Qt::RightButton, {}, at(to));
    UserSession::Settle();
}

// Undo after a row was dragged elsewhere puts each old value back into the experiment it was taken from, never
// into the experiment that now has that row number.
TEST_F(DataFollows, UndoAfterARowMoveRestoresEveryValueInItsOwnRow)
{
    OpenExampleCopy(*this, QStringLiteral("Leached glass depth profile.kvd"));
    View(ViewItem::Intensity);
    GridForm *in = Win(IdIntensity);
    ASSERT_NE(in, nullptr);
    const DataSet &d = DS();
    ASSERT_EQ(d.NumExpRows, 8);
    ASSERT_EQ(d.ElemSym(1).trimmed(), QStringLiteral("Si"));
    ASSERT_EQ(d.ElemSym(2).trimmed(), QStringLiteral("O"));
    const int si = d.NumLabelCols + 1, o = d.NumLabelCols + 2;
    auto column = [&d](int e) {
        QList<float> v;
        for (int x = 1; x <= d.NumExpRows; ++x)
            v << d.Intensity(x, e);
        return v;
    };
    const QList<float> siBefore = column(1), oBefore = column(2);
    TypeInto(in, 2, si, QStringLiteral("\x7f") + QStringLiteral("11111\n"));
    PopupOn(*this, in, 8, o, main->popupItem(PopupItem::CopyCells));
    PopupOn(*this, in, 3, si, main->popupItem(PopupItem::PasteCells));
    PopupOn(*this, in, 4, si, main->popupItem(PopupItem::CutCells));
    const QList<float> edited{siBefore[0], 11111, oBefore[7], -1, siBefore[4], siBefore[5], siBefore[6], siBefore[7]};
    for (int x = 1; x <= 8; ++x)
        ASSERT_FLOAT_EQ(d.Intensity(x, 1), edited[x - 1]) << "Si of row " << x << " before the move";
    DragRow(in, 6, 1);
    ASSERT_FLOAT_EQ(d.Intensity(1, 1), siBefore[5]) << "row 6 is the first row now";
    for (int i = 0; i < 3; ++i)
        PopupOn(*this, in, 7, si, main->popupItem(PopupItem::Undo));
    // The rows in their new order: the sixth first, then the first five, then the last two.
    const QList<int> order{6, 1, 2, 3, 4, 5, 7, 8};
    for (int x = 1; x <= 8; ++x) {
        EXPECT_FLOAT_EQ(d.Intensity(x, 1), siBefore[order[x - 1] - 1]) << "Si of row " << x;
        EXPECT_FLOAT_EQ(d.Intensity(x, 2), oBefore[order[x - 1] - 1]) << "O of row " << x;
    }
    EXPECT_EQ(UndoCount(), 0);
}

// The copy of an example opened with its transmission function taken from a file at this path.
void OpenWithTransmissionFile(UserSession &t, const QString &path)
{
    OpenExampleCopy(t, QStringLiteral("Leached glass depth profile.kvd"));
    DataSet &d = DS();
    d.Settings(Set::Transmission) = TransFromFile;
    d.Titles(2) = path;
    DataChanged(ChParameters);
}

const QString MovedQuestion = QStringLiteral("The transmission file is not found in its specified location (");

// The Composition window reloaded in the background, while the user types into Intensity, asks nothing: the
// question about a transmission file found in another folder waits for the window to be activated, and its
// answer given there is the one that counts.
TEST_F(DataFollows, BackgroundReloadAsksNoQuestion)
{
    const QString found = Path(QStringLiteral("analyser.ktr"));
    ASSERT_TRUE(WriteFile(found, "XPS Kavrel Transmission\r\nPOL 1\r\n100, 1, 0.001\r\n1500, 2, 0.001\r\n"));
    const QString stored = QStringLiteral("/no-such-folder-of-kavrel/analyser.ktr");
    OpenWithTransmissionFile(*this, stored); // asked in front: Yes, the stored path kept
    View(ViewItem::Results);
    const int asked = MessagesStartingWith(svc, MovedQuestion);
    ASSERT_GE(asked, 1);
    ASSERT_EQ(DS().Titles(2), stored);
    View(ViewItem::Intensity);
    GridForm *in = Win(IdIntensity), *res = Win(IdResults);
    ASSERT_TRUE(in && res);
    svc.answers = {MsgAnswer::No}; // the path found taken, wherever the question comes
    TypeInto(in, 2, in->EntryRange[1], QStringLiteral("\x7f") + QStringLiteral("12345\n"));
    EXPECT_FLOAT_EQ(DS().Intensity(2, 1), 12345.0f);
    EXPECT_EQ(MessagesStartingWith(svc, MovedQuestion), asked) << "no question while the user types";
    EXPECT_EQ(DS().Titles(2), stored);
    Activate(res);
    EXPECT_EQ(MessagesStartingWith(svc, MovedQuestion), asked + 1) << "asked when the window is activated";
    EXPECT_EQ(QFileInfo(DS().Titles(2)).canonicalFilePath(), QFileInfo(found).canonicalFilePath());
    EXPECT_EQ(ActiveChild(), res);
}

// A question answered in the window reloaded in front changes the data set in the middle of that reload: the
// change is followed once the reload is over, by every window that shows it. Parameters OK with the Composition
// window in front reloads the windows of results; the transmission file is found in the data file's folder and
// its path taken there, which the Intensity window, not reloaded for the dialog, follows too.
TEST_F(DataFollows, ChangeAnsweredInAReloadIsFollowedByEveryWindow)
{
    const QString found = Path(QStringLiteral("analyser.ktr"));
    ASSERT_TRUE(WriteFile(found, "XPS Kavrel Transmission\r\nPOL 1\r\n100, 1, 0.001\r\n1500, 2, 0.001\r\n"));
    const QString stored = QStringLiteral("/no-such-folder-of-kavrel/analyser.ktr");
    OpenWithTransmissionFile(*this, stored);
    View(ViewItem::Intensity);
    View(ViewItem::Results);
    GridForm *in = Win(IdIntensity), *res = Win(IdResults);
    ASSERT_TRUE(in && res);
    ASSERT_EQ(DS().Titles(2), stored);
    ASSERT_TRUE(ShowsCurrentData(in));
    const int asked = MessagesStartingWith(svc, MovedQuestion);
    svc.answers = {MsgAnswer::No}; // the path found taken
    WhenShown<frmParam>([](frmParam *p) { QTest::mouseClick(p->cmdParam[0], Qt::LeftButton); });
    View(ViewItem::Parameters);
    EXPECT_EQ(MessagesStartingWith(svc, MovedQuestion), asked + 1) << "asked once, in the window in front";
    EXPECT_EQ(QFileInfo(DS().Titles(2)).canonicalFilePath(), QFileInfo(found).canonicalFilePath());
    EXPECT_EQ(ActiveChild(), res);
    EXPECT_TRUE(ShowsCurrentData(in)) << "the Intensity window left on the data set before the answer";
    EXPECT_TRUE(ShowsCurrentData(res));
}

// Services whose yield and progress run the event loop, as the program's own do.
class RunningEventLoop final : public ServicesLayer {
  public:
    void progress(int) override { QCoreApplication::processEvents(); }
    void yield() override { QCoreApplication::processEvents(); }
};

// A window reloaded in the background runs no pending event of the window the user is in: a message of that
// window is shown, not held under the window reloaded (a missing transmission file makes the Composition
// window's reload yield before its error message).
TEST_F(DataFollows, BackgroundReloadHoldsNoMessageOfTheWindowInFront)
{
    OpenWithTransmissionFile(*this, Path(QStringLiteral("missing.ktr")));
    View(ViewItem::Results);
    ASSERT_GE(MessagesStartingWith(svc, QStringLiteral("Transmission file not found")), 1);
    View(ViewItem::Intensity);
    GridForm *in = Win(IdIntensity);
    ASSERT_NE(in, nullptr);
    const RunningEventLoop loop;
    TypeInto(in, 2, in->EntryRange[1], QStringLiteral("\x7f") + QStringLiteral("12345"));
    const QString front = QStringLiteral("A message of the window in front");
    QTimer::singleShot(0, in, [front] { Svc().message(front, MsgIcon::Information); });
    Type(QStringLiteral("\n"));
    EXPECT_FLOAT_EQ(DS().Intensity(2, 1), 12345.0f);
    EXPECT_EQ(MessagesStartingWith(svc, front), 1);
}

// A message a window's reload held back while the user worked in another window is shown when that window is
// activated, whatever check raised it: the element check of the Composition window's calculation says only once
// that the lines are in error, and its once was the reload in the background, also when another change came
// before the window was activated.
TEST_F(DataFollows, MessageHeldByABackgroundReloadIsShownWhenItsWindowIsActivated)
{
    OpenExample(QStringLiteral("Leached glass depth profile.kvd"));
    View(ViewItem::Results);
    View(ViewItem::Elements);
    GridForm *el = Win(IdElements), *res = Win(IdResults);
    ASSERT_TRUE(el && res);
    ASSERT_EQ(DS().ElemSym(1).trimmed(), QStringLiteral("Si"));
    const QString error = QStringLiteral("Element error(s):");
    svc.clear();
    TypeInto(el, 1, 4, QStringLiteral("\x7f\n"));
    EXPECT_FLOAT_EQ(DS().BE(1), -1.0f);
    EXPECT_EQ(MessagesStartingWith(svc, error), 0) << "a box while the user is in Elements";
    EXPECT_TRUE(DS().ElemErrors) << "the status bar tells at once";
    TypeInto(el, 3, 5, QStringLiteral("\x7f") + QStringLiteral("8.5\n")); // another change, told nothing again
    EXPECT_FLOAT_EQ(DS().CrossSec(3), 8.5f);
    Click(res, 1, 1);
    EXPECT_EQ(ActiveChild(), res);
    EXPECT_EQ(MessagesStartingWith(svc, error), 1) << "told when the Composition window is clicked";
    EXPECT_TRUE(svc.messages.empty() || svc.messages.back().text.contains(QStringLiteral("out of the expected range")));
    Activate(el);
    Activate(res);
    EXPECT_EQ(MessagesStartingWith(svc, error), 1) << "told once";

    // An error mended before the window is activated: its held message would mislead.
    const float be = DS().BE(2);
    Activate(el);
    TypeInto(el, 1, 4, QStringLiteral("99.6\n"));
    ASSERT_FALSE(DS().ElemErrors);
    svc.clear();
    TypeInto(el, 2, 4, QStringLiteral("\x7f\n"));
    EXPECT_TRUE(DS().ElemErrors);
    TypeInto(el, 2, 4, QString::number(be) + QStringLiteral("\n"));
    EXPECT_FALSE(DS().ElemErrors) << "mended";
    Click(res, 1, 1);
    EXPECT_EQ(ActiveChild(), res);
    EXPECT_EQ(MessagesStartingWith(svc, error), 0) << "nothing told of an error mended";
}

// A value typed into a cell and the cell not left (straight, or in the cell editor), then a command that takes
// what the windows hold: the data set takes the typed arithmetic worked out, in every input table, and the save
// question comes for it.
TEST_F(DataFollows, ATypedValueNotLeftIsTakenByEveryFileCommand)
{
    struct Route {
        const char *name;
        bool asks; // the save question comes
        std::function<void(DataFollows &)> run;
    };
    const Route routes[] = {
        {"File / Save", false, [](DataFollows &t) { t.Choose("File", t.main->fileItem(FileItem::Save)); }},
        {"close, Cancel", true,
         [](DataFollows &t) {
             t.svc.answers = {MsgAnswer::Cancel};
             t.main->close();
             Settle();
         }},
        {"File / New, Cancel", true,
         [](DataFollows &t) {
             t.svc.answers = {MsgAnswer::Cancel};
             t.Choose("File", t.main->fileItem(FileItem::New));
         }},
        {"File / Print, Esc", false,
         [](DataFollows &t) {
             WhenShown<QDialog>([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
             t.Choose("File", t.main->fileItem(FileItem::Print));
         }},
    };
    const int items[] = {ViewItem::Elements, ViewItem::Intensity, ViewItem::IMFPs};
    int n = 0;
    for (const Route &route : routes) {
        for (int item : items) {
            const bool editor = n++ % 2 == 1;
            SCOPED_TRACE(testing::Message() << route.name << ", View item " << item << (editor ? ", editor" : ""));
            svc.answers = {MsgAnswer::No};
            OpenExample(QStringLiteral("Leached glass depth profile.kvd"));
            View(ViewItem::Elements);
            View(ViewItem::Intensity);
            View(ViewItem::IMFPs);
            Save(Path(QStringLiteral("typed.kvd")));
            ASSERT_FALSE(DS().Modified);
            auto *w = static_cast<GridForm *>(ViewWindow(item));
            ASSERT_NE(w, nullptr);
            const int row = 1, col = item == ViewItem::Elements ? 5 : w->EntryRange[1];
            Click(w, row, col);
            if (editor) {
                DoubleClick(w, row, col);
                auto *ed = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                ASSERT_NE(ed, nullptr);
                ed->selectAll();
                Type(QStringLiteral("2*3"));
            } else {
                Type(QStringLiteral("\x7f") + QStringLiteral("2*3"));
            }
            svc.messages.clear();
            route.run(*this);
            ASSERT_TRUE(main->isVisible());
            ASSERT_EQ(MessagesStartingWith(svc, QStringLiteral("Do you want to save")), route.asks ? 1 : 0);
            if (&route == &routes[0]) {
                EXPECT_FALSE(DS().Modified) << "saved with the value";
            }
            const QStringList fresh = Reopened(*this, item);
            EXPECT_FLOAT_EQ(ValSng(fresh.value(row).split(QLatin1Char('|')).value(col)), 6.0f);
        }
    }
}

// The Model window stores a weight or density it was not typed into as the data set holds it, never as its
// rounded text: after Calculate Molecular Weight, a composition typed into the Model window keeps every weight,
// and an unknown density stays unknown.
TEST_F(DataFollows, ModelWeightsAndAnUnknownDensityStayWhenAnotherModelCellIsTyped)
{
    OpenExample(QStringLiteral("HfO2 gate stack, Plane layers.kvd"));
    DS().LayerDens(1) = -1.0f; // unknown, as a file can hold it: shown blank
    View(ViewItem::Model);
    GridForm *model = Win(IdModel);
    ASSERT_NE(model, nullptr);
    const int i = DS().IslandRowOffset();
    ASSERT_TRUE(model->grdEntry->TextMatrix(i + 4, 2).trimmed().isEmpty());
    Click(model, i + 3, 2);
    Choose("Tools", main->toolsModelItem(ToolsModelItem::MolecularWeight));
    std::vector<float> weights;
    for (int j = 0; j <= DS().NumLayers; ++j)
        weights.push_back(DS().LayerMolW(j));
    ASSERT_NE(std::round(weights[1] * 100) / 100, weights[1]) << "a weight with more digits than are shown";
    TypeInto(model, i + 6, 7, QStringLiteral("\x7f") + QStringLiteral("2\n")); // a composition of the bulk
    for (int j = 0; j <= DS().NumLayers; ++j)
        EXPECT_EQ(DS().LayerMolW(j), weights[size_t(j)]) << "layer " << j;
    EXPECT_EQ(DS().LayerDens(1), -1.0f);
}

// A homogeneous data set of four lines (Si 2p metal and oxide, O 1s, C 1s) and two experiments.
void FourLines()
{
    DataSet &d = DS();
    d.Titles(1) = "Four lines";
    d.Settings(Set::CrossSection) = d.CSExplicit;
    SetElements({{.sym = "Si", .line = "2p ", .state = "Me", .be = 99.3f, .crossSec = 0.817f},
                 {.sym = "Si", .line = "2p ", .state = "Ox", .be = 103.5f, .crossSec = 0.817f},
                 {.sym = "O ", .line = "1s ", .be = 531.0f, .crossSec = 2.93f},
                 {.sym = "C ", .line = "1s ", .be = 284.8f, .crossSec = 1.0f}});
    SetIntensities(1, {1000, 400, 2000, 300});
    SetIntensities(2, {800, 600, 2400, 200});
    d.NumExpRows = 2;
}

// A row typed below the lines before it has a symbol or line stays as typed, whatever reloads the Elements
// window meanwhile, and what it holds is taken with the line it becomes: the saved line has the typed cross
// section. Four lines, two experiments; Elements and Intensity open.
TEST_F(DataFollows, RowTypedBelowTheLinesIsTakenWhenItBecomesALine)
{
    struct Route {
        const char *name;
        std::function<void(DataFollows &)> between;
        int rowAfter; // where the typed row is once the route has run
    };
    const Route routes[] = {
        {"nothing in between", [](DataFollows &) {}, 5},
        {"a commit in the Intensity window",
         [](DataFollows &t) {
             GridForm *in = Win(IdIntensity);
             t.TypeInto(in, 1, in->EntryRange[1], QStringLiteral("\x7f") + QStringLiteral("777\n"));
             t.Activate(Win(IdElements));
         },
         5},
        {"the Elements window closed and opened again",
         [](DataFollows &t) {
             t.Choose("View", t.main->viewItem(ViewItem::Elements));
             ASSERT_EQ(Win(IdElements), nullptr);
             t.View(ViewItem::Elements);
         },
         5},
        {"a line inserted above it",
         [](DataFollows &t) {
             t.Click(Win(IdElements), 2, 0); // the row header selects the whole row
             t.Choose("Edit", t.main->editItem(EditItem::InsertRow));
             ASSERT_EQ(DS().NumElem, 5);
         },
         6},
        {"a line deleted above it",
         [](DataFollows &t) {
             t.Click(Win(IdElements), 2, 0);
             t.Choose("Edit", t.main->editItem(EditItem::DeleteRows));
             ASSERT_EQ(DS().NumElem, 3);
         },
         4},
    };
    FourLines();
    const QString file = Path(QStringLiteral("four.kvd"));
    ASSERT_EQ(Shown(SaveDataFile(file)), SaveWritten);
    for (const Route &route : routes) {
        SCOPED_TRACE(route.name);
        ForgetPending();
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
        OpenFile(file);
        ASSERT_EQ(DS().NumElem, 4);
        View(ViewItem::Intensity);
        View(ViewItem::Elements);
        GridForm *el = Win(IdElements);
        ASSERT_TRUE(el && Win(IdIntensity));
        TypeInto(el, 5, 5, QStringLiteral("0.5\n"));
        route.between(*this);
        el = Win(IdElements);
        ASSERT_NE(el, nullptr);
        const int r = route.rowAfter;
        EXPECT_EQ(el->grdEntry->TextMatrix(r, 5).trimmed(), QStringLiteral("0.5")) << "shown as typed";
        TypeInto(el, r, 1, QStringLiteral("N\t1s\n"));
        ASSERT_EQ(DS().NumElem, r);
        EXPECT_TRUE(el->grdEntry->TextMatrix(r + 1, 5).trimmed().isEmpty()) << "no copy of it left below";
        const QString saved = Path(QStringLiteral("%1.kvd").arg(&route - routes));
        dialogs.chooseSave(saved);
        Choose("File", main->fileItem(FileItem::SaveAs));
        ASSERT_FALSE(DS().Modified);
        OpenFile(saved);
        ASSERT_EQ(DS().NumElem, r);
        EXPECT_EQ(DS().ElemSym(r).trimmed(), QStringLiteral("N"));
        EXPECT_EQ(DS().CrossSec(r), 0.5f);
    }
}

// Delete Rows takes rows typed below the lines with the selection, and the rows below them move up; the lines
// stay as they are. The undo steps of a deleted row go with it, those of a row that moves up go with that row.
TEST_F(DataFollows, DeleteRowsTakesRowsTypedBelowTheLines)
{
    FourLines();
    View(ViewItem::Elements);
    GridForm *el = Win(IdElements);
    ASSERT_NE(el, nullptr);
    const QByteArray image = StoredImage();
    // Typing is no undo step, the cell editor's commit is.
    const auto edit = [&](int row, const QString &text) {
        DoubleClick(el, row, 5);
        ASSERT_TRUE(el->txtEdit->isVisible());
        el->txtEdit->selectAll();
        Type(text + QStringLiteral("\n"));
    };
    TypeInto(el, 5, 5, QStringLiteral("0.5\n"));
    TypeInto(el, 6, 5, QStringLiteral("6\n"));
    edit(5, QStringLiteral("0.25"));
    edit(6, QStringLiteral("7"));
    ASSERT_EQ(UndoCount(), 2);
    Click(el, 5, 0);
    Choose("Edit", main->editItem(EditItem::DeleteRows));
    EXPECT_EQ(el->grdEntry->TextMatrix(5, 5).trimmed(), QStringLiteral("7"));
    EXPECT_TRUE(el->grdEntry->TextMatrix(6, 5).trimmed().isEmpty());
    EXPECT_EQ(StoredImage(), image);
    EXPECT_EQ(UndoCount(), 1);
    PopupOn(*this, el, 5, 5, main->popupItem(PopupItem::Undo));
    EXPECT_EQ(el->grdEntry->TextMatrix(5, 5).trimmed(), QStringLiteral("6"));
    EXPECT_TRUE(el->grdEntry->TextMatrix(6, 5).trimmed().isEmpty());
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(StoredImage(), image);
}

// A row typed below an empty row under the lines keeps its place, the empty row above it, through the reloads, and
// moves with the lines. Four lines; Elements and Intensity open.
TEST_F(DataFollows, RowTypedBelowAnEmptyRowUnderTheLinesKeepsItsPlace)
{
    FourLines();
    View(ViewItem::Intensity);
    View(ViewItem::Elements);
    ASSERT_TRUE(Win(IdElements) && Win(IdIntensity));
    const auto shownAt = [](int row) {
        const Grid *g = Win(IdElements)->grdEntry;
        EXPECT_TRUE(g->TextMatrix(row - 1, 5).trimmed().isEmpty());
        EXPECT_EQ(g->TextMatrix(row, 5).trimmed(), QStringLiteral("0.5"));
    };
    TypeInto(Win(IdElements), 6, 5, QStringLiteral("0.5\n"));
    shownAt(6);
    GridForm *in = Win(IdIntensity);
    TypeInto(in, 1, in->EntryRange[1], QStringLiteral("\x7f") + QStringLiteral("777\n"));
    shownAt(6);
    Choose("View", main->viewItem(ViewItem::Elements));
    ASSERT_EQ(Win(IdElements), nullptr);
    View(ViewItem::Elements);
    shownAt(6);
    Click(Win(IdElements), 2, 0);
    Choose("Edit", main->editItem(EditItem::InsertRow));
    ASSERT_EQ(DS().NumElem, 5);
    shownAt(7);
}

// Empty rows among the lines, made by Insert Row or by a drag, stay lines when the table is read back: a value
// typed into the first line keeps every line below them with its intensities. Only the last line loses its place
// when its names are emptied. Leached glass (five lines), Elements and Intensity open.
TEST_F(DataFollows, EmptyLinesNeverCutOffTheLinesBelowThem)
{
    struct Case {
        const char *name;
        std::function<void(DataFollows &, GridForm *)> act;
        std::vector<int> lines; // the line each row now holds, as numbered before (0: an empty line)
        std::vector<int> unnamed = {};
    };
    auto insertAt = [](DataFollows &t, GridForm *el, int row) {
        t.Click(el, row, 0); // the row header selects the whole row
        t.Choose("Edit", t.main->editItem(EditItem::InsertRow));
    };
    const Case cases[] = {
        {"two lines inserted at row 3",
         [&](DataFollows &t, GridForm *el) {
             insertAt(t, el, 3);
             insertAt(t, el, 3);
         },
         {1, 2, 0, 0, 3, 4, 5}},
        {"a line inserted below the last",
         [&](DataFollows &t, GridForm *el) { insertAt(t, el, 6); },
         {1, 2, 3, 4, 5, 0}},
        {"an inserted line dragged to the end",
         [&](DataFollows &t, GridForm *el) {
             insertAt(t, el, 1);
             DragRow(el, 1, 6);
         },
         {1, 2, 3, 4, 5, 0}},
        {"the names of lines 3 and 4 emptied",
         [](DataFollows &t, GridForm *el) {
             t.TypeInto(el, 3, 1, QStringLiteral("\x7f\t\x7f\t"));
             t.TypeInto(el, 4, 1, QStringLiteral("\x7f\t\x7f\t"));
         },
         {1, 2, 3, 4, 5},
         {3, 4}},
        {"the names of the last line emptied",
         [](DataFollows &t, GridForm *el) { t.TypeInto(el, 5, 1, QStringLiteral("\x7f\t\x7f\t")); },
         {1, 2, 3, 4}},
    };
    const DataSet &d = DS();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ForgetPending();
        if (d.Modified) svc.answers.push_back(MsgAnswer::No);
        OpenExample(QStringLiteral("Leached glass depth profile.kvd"));
        ASSERT_EQ(d.NumElem, 5);
        QStringList names;
        std::vector<QList<float>> intensities;
        for (int e = 1; e <= 5; ++e) {
            names << d.ElemSym(e).trimmed() + QLatin1Char(' ') + d.LineName(e).trimmed();
            QList<float> v;
            for (int x = 1; x <= d.NumExpRows; ++x)
                v << d.Intensity(x, e);
            intensities.push_back(v);
        }
        View(ViewItem::Intensity);
        View(ViewItem::Elements);
        GridForm *el = Win(IdElements);
        ASSERT_TRUE(el && Win(IdIntensity));
        c.act(*this, el);
        TypeInto(el, 1, 5, QStringLiteral("\x7f") + QStringLiteral("1.5\n")); // Cross s.
        EXPECT_EQ(d.CrossSec(1), 1.5f);
        EXPECT_EQ(d.NumElem, int(c.lines.size()));
        for (int e = 1; e <= std::min<int>(d.NumElem, int(c.lines.size())); ++e) {
            const int was = c.lines[size_t(e - 1)];
            const bool unnamed = was == 0 || std::ranges::count(c.unnamed, e) > 0;
            EXPECT_EQ(d.ElemSym(e).trimmed() + QLatin1Char(' ') + d.LineName(e).trimmed(),
                      unnamed ? QStringLiteral(" ") : names[was - 1])
                << "row " << e;
            for (int x = 1; x <= d.NumExpRows; ++x)
                EXPECT_EQ(d.Intensity(x, e), was == 0 ? -1.0f : intensities[size_t(was - 1)][x - 1])
                    << "row " << e << ", experiment " << x;
        }
    }
}

// Row operations leave the experiment counts as the Intensity table reads them, so that storing the table after
// them changes nothing: a deleted line takes the experiment whose only intensity it held, and an empty experiment
// row dragged to the end stays a row. Four lines; the second experiment has an intensity for C 1s only.
TEST_F(DataFollows, IntensityTableStoredAfterARowOperationChangesNothing)
{
    struct Case {
        const char *name;
        std::function<void(DataFollows &)> act;
        int numExper, numExpRows;
    };
    const Case cases[] = {
        {"the line with the last experiment's only intensity deleted",
         [](DataFollows &t) {
             t.Click(Win(IdElements), 4, 0); // the row header selects the whole row
             t.Choose("Edit", t.main->editItem(EditItem::DeleteRows));
             ASSERT_EQ(DS().NumElem, 3);
         },
         1, 2},
        {"an inserted experiment row dragged to the end",
         [](DataFollows &t) {
             t.Click(Win(IdIntensity), 1, 0);
             t.Choose("Edit", t.main->editItem(EditItem::InsertRow));
             ASSERT_EQ(DS().NumExpRows, 3);
             DragRow(Win(IdIntensity), 1, 3);
             ASSERT_EQ(DS().Intensity(2, 4), 200.0f);
         },
         2, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ForgetPending();
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
        Choose("File", main->fileItem(FileItem::New));
        FourLines();
        SetIntensities(2, {-1, -1, -1, 200});
        View(ViewItem::Intensity);
        View(ViewItem::Elements);
        ASSERT_TRUE(Win(IdElements) && Win(IdIntensity));
        c.act(*this);
        EXPECT_EQ(DS().NumExper, c.numExper);
        EXPECT_EQ(DS().NumExpRows, c.numExpRows);
        const QByteArray image = StoredImage();
        CommitGrid(Win(IdIntensity)); // as if every cell had been typed
        EXPECT_EQ(DS().NumExper, c.numExper);
        EXPECT_EQ(DS().NumExpRows, c.numExpRows);
        EXPECT_TRUE(StoredImage() == image) << "storing the Intensity table changed the data set";
    }
}

// A number the floating editor refuses (beyond a double, or no number) is told, and the editor stays open for a
// correction, also when another table is clicked or the Edit menu opens; Esc leaves it with the cell as it was;
// File / Save and closing the program go on, the refused text told and dropped. The B. E. of Si, line 1.
TEST_F(DataFollows, RefusedNumberInTheCellEditorNeverHoldsUpSaveOrClose)
{
    FourLines();
    const QString file = Path(QStringLiteral("four.kvd"));
    ASSERT_EQ(Shown(SaveDataFile(file)), SaveWritten);
    OpenFile(file);
    View(ViewItem::Intensity);
    View(ViewItem::Elements);
    GridForm *el = Win(IdElements);
    ASSERT_NE(el, nullptr);
    const QString shown = el->grdEntry->TextMatrix(1, 4);
    auto edit = [&](const QString &text) {
        DoubleClick(el, 1, 4);
        EXPECT_TRUE(el->txtEdit->isVisible());
        el->txtEdit->selectAll();
        Type(text);
    };
    auto told = [&](const QString &start, const QString &end) {
        EXPECT_EQ(svc.messages.size(), 1u);
        EXPECT_TRUE(svc.lastText().startsWith(start) && svc.lastText().endsWith(end)) << svc.lastText().toStdString();
        svc.clear();
    };
    svc.clear();
    edit(QStringLiteral("1e400\n"));
    told(QStringLiteral("Number out of range:  1e400    \r\n"), QStringLiteral("3.4E+38 in size.    "));
    EXPECT_TRUE(el->txtEdit->isVisible()) << "open for a correction";
    QTest::keyClick(el->txtEdit, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(el->txtEdit->isVisible()) << "Esc leaves the editor";
    EXPECT_EQ(WinState().ui.EditKind, 0);
    EXPECT_EQ(el->grdEntry->TextMatrix(1, 4), shown);
    EXPECT_TRUE(svc.messages.empty());

    GridForm *in = Win(IdIntensity);
    const std::pair<const char *, std::function<void()>> routes[] = {
        {"a click into Intensity", [&] { Click(in, 2, in->EntryRange[1]); }},
        {"the Edit menu", [&] { emit main->menu(QStringLiteral("Edit"))->aboutToShow(); }},
    };
    for (const auto &[name, route] : routes) {
        SCOPED_TRACE(name);
        edit(QStringLiteral("1e400"));
        route();
        Settle();
        told(QStringLiteral("Number out of range:  1e400    \r\n"), QStringLiteral("3.4E+38 in size.    "));
        EXPECT_TRUE(el->txtEdit->isVisible());
        EXPECT_EQ(ActiveChild(), el);
        EXPECT_EQ(QApplication::focusWidget(), el->txtEdit);
        QTest::keyClick(el->txtEdit, Qt::Key_Escape);
        Settle();
        EXPECT_EQ(el->grdEntry->TextMatrix(1, 4), shown);
    }

    edit(QStringLiteral("1e\n"));
    told(QStringLiteral("Not a number:  1e    \r\n"), QStringLiteral("    "));
    ASSERT_TRUE(QFile::remove(file));
    Choose("File", main->fileItem(FileItem::Save));
    EXPECT_TRUE(QFileInfo::exists(file)) << "saved";
    told(QStringLiteral("Not a number:  1e    \r\n"), QStringLiteral("\r\nThe cell is left as it was.    "));
    EXPECT_FALSE(el->txtEdit->isVisible());
    EXPECT_EQ(el->grdEntry->TextMatrix(1, 4), shown);
    EXPECT_EQ(DS().BE(1), 99.3f);

    edit(QStringLiteral("1e-400"));
    EXPECT_TRUE(main->close()) << "the program closes";
    told(QStringLiteral("Number out of range:  1e-400    \r\n"), QStringLiteral("The cell is left as it was.    "));
    EXPECT_EQ(DS().BE(1), 99.3f);
}

// Edit / Copy Table, then Edit / Paste Table, gives back the table as it was in every window that takes a pasted
// table: the column headers the copy starts with, and the row names in front of the model tables' rows, are no
// data (the header row became a line "Sy lin State" and every line took its neighbour's intensities).
TEST_F(DataFollows, PasteTableOfItsOwnCopyTableShiftsNothing)
{
    const struct {
        const char *example;
        int item, id;
    } cases[] = {
        {"Leached glass depth profile.kvd", ViewItem::Elements, IdElements},
        {"Leached glass depth profile.kvd", ViewItem::Intensity, IdIntensity},
        {"Leached glass depth profile.kvd", ViewItem::IMFPs, IdIMFPs},
        {"HfO2 gate stack, Plane layers.kvd", ViewItem::Model, IdModel},
        {"HfO2 gate stack, Plane layers.kvd", ViewItem::IMFPs, IdModIMFPs},
        {"HfO2 gate stack, Plane layers.kvd", ViewItem::Results, IdModelRes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
        OpenExample(QString::fromLatin1(c.example));
        View(ViewItem::Elements);
        View(ViewItem::Intensity);
        View(c.item);
        GridForm *w = Win(c.id);
        ASSERT_NE(w, nullptr);
        Activate(w);
        const QString shown = CopyTableText(c.id, false, false);
        const QList<float> si = IntensitiesOf(QStringLiteral("Si"));
        const int lines = DS().NumElem, experiments = DS().NumExper;
        svc.messages.clear();
        Choose("Edit", main->copytoItem(CopytoItem::Ascii));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
        Choose("Edit", main->editItem(EditItem::PasteTable));
        EXPECT_TRUE(svc.messages.empty()) << svc.lastText().toStdString();
        EXPECT_EQ(CopyTableText(c.id, false, false), shown);
        EXPECT_EQ(DS().NumElem, lines);
        EXPECT_EQ(DS().NumExper, experiments);
        EXPECT_EQ(IntensitiesOf(QStringLiteral("Si")), si);
    }
}

// Each message shown in a box of its own, modal, that the user closes with OK once it has the keyboard: the main
// window hands the activation to the box and gets it back, as with the program's own boxes.
class ModalBoxes final : public ServicesLayer {
  public:
    MsgAnswer message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title) override
    {
        const MsgAnswer answer = inner_.message(text, icon, buttons, title);
        QMessageBox box(QMessageBox::Warning, ProgramTitle, text, QMessageBox::Ok, QApplication::activeWindow());
        QTimer ok;
        QObject::connect(&ok, &QTimer::timeout, &box, [&box] {
            if (box.isActiveWindow()) box.accept();
        });
        ok.start(1);
        box.exec();
        return answer;
    }
};

// A number the cell editor refuses, then a File command: the refusal is told in a box and the command goes on;
// after OK the keyboard is where the user left it, in the editor's window and cell, also once the window manager
// has given the main window back its activation. The next keys typed go there and nowhere else.
TEST_F(DataFollows, KeyboardStaysInTheEditorsWindowAfterARefusedNumberAndAFileCommand)
{
    struct Route {
        const char *name;
        std::function<void(DataFollows &)> run;
    };
    const Route routes[] = {
        {"Ctrl+S",
         [](DataFollows &) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
             Settle();
         }},
        {"File / Print, Esc",
         [](DataFollows &t) {
             Poll([] {
                 auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                 if (!d || qobject_cast<QMessageBox *>(d) || !d->isVisible()) return false;
                 QTest::keyClick(d, Qt::Key_Escape);
                 return true;
             });
             t.Choose("File", t.main->fileItem(FileItem::Print));
         }},
    };
    for (const Route &route : routes)
        for (const bool reactivated : {false, true}) {
            SCOPED_TRACE(testing::Message() << route.name << (reactivated ? ", main window activated again" : ""));
            if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
            OpenExampleCopy(*this, QStringLiteral("Leached glass depth profile.kvd"));
            View(ViewItem::Results);
            View(ViewItem::Intensity);
            View(ViewItem::Elements);
            GridForm *in = Win(IdIntensity), *el = Win(IdElements);
            ASSERT_TRUE(in && el && Win(IdResults));
            ASSERT_EQ(DS().ElemSym(2).trimmed(), QStringLiteral("O"));
            const QList<float> intensities = IntensitiesOf(QStringLiteral("Si"));
            Click(in, 6, in->EntryRange[1]);
            Click(el, 1, 1);
            DoubleClick(el, 2, 4);
            ASSERT_TRUE(el->txtEdit->isVisible());
            const QString be = el->grdEntry->TextMatrix(2, 4);
            el->txtEdit->selectAll();
            Type(QStringLiteral("1e400"));
            svc.clear();
            {
                const ModalBoxes boxes;
                route.run(*this);
            }
            ASSERT_EQ(MessagesStartingWith(svc, QStringLiteral("Number out of range:  1e400")), 1);
            EXPECT_TRUE(svc.messages.front().text.endsWith(QStringLiteral("The cell is left as it was.    ")));
            // The window manager gives the main window back its activation once the box has gone; or the user
            // went to another program first and came back.
            if (reactivated) {
                QWidget other;
                other.show();
                other.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
                Grid *g = el->grdEntry; // the pointer passes over Si's B. E. meanwhile
                QTest::mouseMove(g->viewport(), g->cellRect(1, 4).center() - g->viewport()->pos());
                other.hide();
            }
            main->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
            Settle();
            EXPECT_EQ(ActiveChild(), el) << "the editor's window stays the active one";
            EXPECT_EQ(QApplication::focusWidget(), el->grdEntry) << "the keyboard stays in its table";
            EXPECT_EQ(el->grdEntry->Row(), 2);
            EXPECT_EQ(el->grdEntry->Col(), 4);
            Type(QStringLiteral("5\n"));
            EXPECT_FLOAT_EQ(DS().BE(2), ValSng(be.trimmed() + QStringLiteral("5")));
            EXPECT_EQ(IntensitiesOf(QStringLiteral("Si")), intensities);
        }
}

// A line inserted in the Elements window takes, in every layer, what the Model table stores for a line the layer
// lacks: in a nanotube model every empty composition is a crossed one. Storing the Model window afterwards, as if
// each cell were typed, then changes nothing, also with a value typed into the Intensity window and not left.
TEST_F(DataFollows, LineInsertedUnderANanotubeModelIsStoredAsTheModelShowsIt)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "an intensity typed and not left" : "nothing typed");
        ForgetPending();
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
        OpenExample(QStringLiteral("Titania on carbon nanotubes, Nanotube.kvd"));
        View(ViewItem::Intensity);
        View(ViewItem::Model);
        View(ViewItem::Elements);
        ASSERT_TRUE(Win(IdElements) && Win(IdIntensity) && Win(IdModel));
        const int lines = DS().NumElem;
        if (typed)
            TypeInto(Win(IdIntensity), 1, Win(IdIntensity)->EntryRange[1],
                     QStringLiteral("\x7f") + QStringLiteral("333077"));
        Click(Win(IdElements), 2, 0); // the row header selects the whole row
        Choose("Edit", main->editItem(EditItem::InsertRow));
        ASSERT_EQ(DS().NumElem, lines + 1);
        StoreOpenGrids();
        const QByteArray image = StoredImage();
        CommitGrid(Win(IdModel)); // as if every cell had been typed
        EXPECT_TRUE(StoredImage() == image) << "storing the Model table changed the data set";
    }
}

// Opening or activating a window stores nothing behind the change path's back: whatever a window's load writes
// into the data set (line data and a layer density from the library, the chart's axis) is announced, so that the
// other windows and the unsaved mark follow it. Tried on every example, and on a model whose lines hold other
// densities than the library's and whose element bulk has none.
TEST_F(DataFollows, WhatAWindowsLoadStoresIsAnnounced)
{
    QStringList files = QDir(ProgramFolder() + QStringLiteral("/Samples")).entryList(QDir::Files);
    OpenExample(QStringLiteral("Oxide on aluminium, Oxide-Layer.kvd"));
    DataSet &d = DS();
    ASSERT_EQ(d.LayerClass(0), 1);
    for (int e = 1; e <= d.NumElem; ++e)
        d.ElemDens(e) = 1.5f; // as an older library gave them
    d.LayerDens(0) = 0;
    const QString unlike = Path(QStringLiteral("unlike the library.kvd"));
    Save(unlike);
    files << unlike;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        ForgetPending();
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
        // An example opens with its own layout of windows; an exchange file opens as read, not as saved.
        if (file == unlike)
            OpenFile(file);
        else
            OpenExample(file);
        const bool unsaved = DS().Modified;
        for (int item : {ViewItem::Elements, ViewItem::Intensity, ViewItem::IMFPs, ViewItem::Model, ViewItem::Results,
                         ViewItem::Chart, ViewItem::ModelLayout, ViewItem::IMFPs, ViewItem::Results}) {
            const StoredParts before = StoredImageParts();
            const uint64_t serial = LastChange(ChAll);
            View(item);
            const Changes changed = ChangedParts(before, StoredImageParts());
            for (size_t b = 0; b < before.size(); ++b)
                if (changed & (1u << b)) {
                    EXPECT_GT(LastChange(1u << b), serial) << "View item " << item << ", kind " << b;
                }
        }
        if (file == unlike) {
            EXPECT_TRUE(DS().Modified);
            EXPECT_NEAR(DS().LayerDens(0), 2.699f, 1e-4) << "aluminium's density from the library";
            for (int e = 1; e <= DS().NumElem; ++e)
                EXPECT_NE(DS().ElemDens(e), 1.5f) << "line " << e;
        } else {
            EXPECT_EQ(DS().Modified, unsaved) << "nothing but a look";
        }
    }
}

// Insert Row with a row two or more below the last line (or experiment) selected makes the row after the last one,
// as an ordinary Insert Row there does: empty, saved as empty; and a step of the grid's Undo taken over the rows
// below the lines moves down with them, so Undo never writes into the new line. Four lines, two experiments.
TEST_F(DataFollows, InsertRowFarBelowTheLastRowMakesTheRowAfterIt)
{
    for (const int id : {IdElements, IdIntensity}) {
        SCOPED_TRACE(id == IdElements ? "Elements" : "Intensity");
        ForgetPending();
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
        Choose("File", main->fileItem(FileItem::New));
        FourLines();
        const QString file = Path(QStringLiteral("four.kvd"));
        ASSERT_EQ(Shown(SaveDataFile(file)), SaveWritten);
        OpenFile(file);
        View(id == IdElements ? ViewItem::Elements : ViewItem::Intensity);
        GridForm *w = Win(id);
        ASSERT_NE(w, nullptr);
        const DataSet &d = DS();
        const int n = id == IdElements ? d.NumElem : d.NumExpRows;
        const int col = id == IdElements ? 5 : d.NumLabelCols + 1; // Cross s., or the first line's intensity
        if (id == IdElements) {
            TypeInto(w, n + 1, col, QStringLiteral("0.5\n"));  // a row typed below the lines
            TypeInto(w, n + 1, col, QStringLiteral("\x7f\n")); // emptied again: Undo gives 0.5 back
            ASSERT_EQ(UndoCount(), 1);
        }
        Click(w, n + 3, 0); // the row header selects the whole row
        Choose("Edit", main->editItem(EditItem::InsertRow));
        ASSERT_EQ(id == IdElements ? d.NumElem : d.NumExpRows, n + 1);
        if (id == IdElements) {
            svc.answers.push_back(MsgAnswer::Yes); // one line more than when the step was taken
            PopupOn(*this, w, n + 2, col, main->popupItem(PopupItem::Undo));
            EXPECT_EQ(w->grdEntry->TextMatrix(n + 2, col).trimmed(), QStringLiteral("0.5")) << "below the new line";
            EXPECT_TRUE(w->grdEntry->TextMatrix(n + 1, col).trimmed().isEmpty()) << "the new line";
        }
        const QString saved = Path(QStringLiteral("inserted.kvd"));
        dialogs.chooseSave(saved);
        Choose("File", main->fileItem(FileItem::SaveAs));
        OpenFile(saved);
        if (id == IdElements) {
            ASSERT_EQ(d.NumElem, n + 1);
            EXPECT_EQ(d.BE(n + 1), -1);
            EXPECT_EQ(d.CrossSec(n + 1), -1);
            EXPECT_EQ(d.AtWeight(n + 1), -1);
        } else {
            ASSERT_EQ(d.NumExpRows, n + 1);
            for (int e = 1; e <= d.NumElem; ++e)
                EXPECT_EQ(d.Intensity(n + 1, e), -1) << e;
            EXPECT_EQ(d.ExpAtW(n + 1), -1);
            EXPECT_EQ(d.ExpDens(n + 1), -1);
            EXPECT_EQ(d.ContamF(n + 1), -1);
        }
    }
}

// Emptying a layer's name clears the layer; the grid's Undo gives all of it back, what the Model table does not
// show (class, valence electrons, band gap) included, and every window shows the model as it was. HfO2 example,
// Model and Layer Thickness open; the HfO2 layer's name emptied with Delete and Enter, then the pop-up's Undo, also
// after a line was inserted above the model's lines in between.
TEST_F(DataFollows, UndoOfAnEmptiedLayerNameGivesBackTheWholeLayer)
{
    for (const bool inserted : {false, true}) {
        SCOPED_TRACE(inserted ? "a line inserted in between" : "nothing in between");
        ForgetPending();
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
        OpenExample(QStringLiteral("HfO2 gate stack, Plane layers.kvd"));
        const DataSet &d = DS();
        const int j = LayerNamed(QStringLiteral("HfO2"));
        ASSERT_GE(j, 1);
        ASSERT_GT(d.LayerClass(j), 0);
        const DataSet before = d;
        const QByteArray image = StoredImage();
        View(ViewItem::Results);
        if (inserted) View(ViewItem::Elements);
        View(ViewItem::Model);
        GridForm *model = Win(IdModel), *thick = Win(IdModelRes);
        ASSERT_TRUE(model && thick);
        const QStringList modelShown = Cells(model), thickShown = Cells(thick);
        TypeInto(model, 1, ModelCol(j), QStringLiteral("\x7f\n"));
        ASSERT_TRUE(d.LayerName(j).trimmed().isEmpty());
        ASSERT_EQ(d.LayerClass(j), 0) << "the layer is cleared";
        if (inserted) {
            Click(Win(IdElements), 1, 0); // the row header selects the whole row
            Choose("Edit", main->editItem(EditItem::InsertRow));
            ASSERT_EQ(d.NumElem, before.NumElem + 1);
            svc.answers.push_back(MsgAnswer::Yes); // one line more than when the step was taken
        }
        PopupOn(*this, model, 1, ModelCol(j), main->popupItem(PopupItem::Undo));
        EXPECT_EQ(d.LayerName(j).trimmed(), QStringLiteral("HfO2"));
        EXPECT_EQ(d.LayerClass(j), before.LayerClass(j));
        EXPECT_EQ(d.LayerValElec(j), before.LayerValElec(j));
        EXPECT_EQ(d.LayerBandgap(j), before.LayerBandgap(j));
        EXPECT_EQ(d.LayerDens(j), before.LayerDens(j));
        if (!inserted) {
            EXPECT_TRUE(StoredImage() == image) << "the data set is the example's again";
            EXPECT_EQ(Cells(model), modelShown);
            EXPECT_EQ(Cells(thick), thickShown);
            continue;
        }
        // Each line's coefficient and IMFP came back to the line, one row further down; the new line has none.
        EXPECT_EQ(d.LayerComp(j, 1), 0);
        for (int e = 1; e <= before.NumElem; ++e) {
            EXPECT_EQ(d.LayerComp(j, e + 1), before.LayerComp(j, e)) << e;
            EXPECT_EQ(d.LayerIMFP(j, e + 1), before.LayerIMFP(j, e)) << e;
        }
    }
}

// A layer whose name is emptied between named layers is no layer of the model: the Layer Thickness table, the
// Chart and the Model Layout show no thickness for it, and the results say why, once; named again, it shows its
// thicknesses again. HfO2 example (Carbon, HfO2, SiO2 on Si), the HfO2 layer's name emptied with Delete and Enter.
TEST_F(DataFollows, UnnamedLayerBetweenNamedOnesShowsNoThicknessAndIsToldOnce)
{
    OpenExample(QStringLiteral("HfO2 gate stack, Plane layers.kvd"));
    const DataSet &d = DS();
    const int j = LayerNamed(QStringLiteral("HfO2"));
    ASSERT_EQ(j, 2);
    ASSERT_GT(d.ThickRes(1, j), 0);
    View(ViewItem::Results);
    View(ViewItem::Chart);
    View(ViewItem::ModelLayout);
    View(ViewItem::Model);
    GridForm *model = Win(IdModel), *thick = Win(IdModelRes);
    auto *draw = qobject_cast<frmModelDraw *>(Windows::Find(IdModelDraw));
    ASSERT_TRUE(model && thick && draw && Windows::Find(IdChart));
    const int C = d.NumLabelCols;
    const QString shownThick = thick->grdEntry->TextMatrix(2, C + j);
    ASSERT_FALSE(shownThick.trimmed().isEmpty());
    svc.clear();
    TypeInto(model, 1, ModelCol(j), QStringLiteral("\x7f\n"));
    ASSERT_EQ(d.NumLayers, 2);
    const float kept = d.ThickRes(1, j);
    auto told = [this] {
        return std::ranges::count_if(svc.messages, [](const auto &m) {
            return m.text.contains(QStringLiteral("- Layer 2 not defined.   \r\n"));
        });
    };
    EXPECT_EQ(told(), 0) << "held while the Model window is in front";
    Activate(thick);
    EXPECT_EQ(told(), 1) << "told when the results are shown";
    for (int x = 1; x <= d.NumExper; ++x) {
        EXPECT_TRUE(thick->grdEntry->TextMatrix(x + 1, C + j).trimmed().isEmpty()) << x;
        EXPECT_FALSE(thick->grdEntry->TextMatrix(x + 1, C + 1).trimmed().isEmpty()) << x;
    }
    const QStringList chart = ChartShown();
    const auto set2 =
        std::ranges::find_if(chart, [](const QString &l) { return l.startsWith(QStringLiteral("set 2")); });
    ASSERT_NE(set2, chart.end());
    for (const QString &v : set2->section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        EXPECT_EQ(v, QStringLiteral("-")) << set2->toStdString();
    // The drawing is the one of a layer 2 without thickness.
    const QImage drawn = draw->Picture();
    DataSet &w = DS();
    std::vector<float> thicknesses;
    for (int x = 1; x <= MaxExp; ++x) {
        thicknesses.push_back(w.ThickRes(x, j));
        w.ThickRes(x, j) = -1;
    }
    draw->Redraw();
    EXPECT_TRUE(draw->Picture() == drawn);
    for (int x = 1; x <= MaxExp; ++x)
        w.ThickRes(x, j) = thicknesses[size_t(x - 1)];
    // Another commit tells nothing new; the thicknesses are kept for the layer named again.
    TypeInto(model, 1, ModelCol(1), QStringLiteral("\x7f") + QStringLiteral("Carbon\n"));
    Activate(thick);
    EXPECT_EQ(told(), 1);
    EXPECT_EQ(d.ThickRes(1, j), kept);
    TypeInto(model, 1, ModelCol(j), QStringLiteral("HfO2\n"));
    EXPECT_EQ(d.NumLayers, 3);
    EXPECT_EQ(thick->grdEntry->TextMatrix(2, C + j), shownThick);
}

} // namespace
