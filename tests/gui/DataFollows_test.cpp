// Every open window shows the data set as it now is, and no window writes an old copy of it back: the faults
// a user met, each tried as the user did it.
#include "data/Changes.h"
#include "data/FileIO.h"
#include "data/SystemProc.h"
#include "support/QStringPrint.h"
#include "support/gui/UserSession.h"
#include "ui/frmElements.h"

#include <gtest/gtest.h>

namespace {

using DataFollows = UserSession;

// The intensities of every experiment of the line with this symbol and state, as the data set holds them.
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

} // namespace

namespace {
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
} // namespace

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
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No); // the save question of the example opened next
        OpenExample(QStringLiteral("HfO2 gate stack, Plane layers.kvd"));
        View(ViewItem::Model);
        View(ViewItem::IMFPs);
        GridForm *model = Win(IdModel), *imfp = Win(IdModIMFPs);
        ASSERT_TRUE(model && imfp);
        const int j = [] {
            for (int k = 0; k <= MaxLayers; ++k)
                if (DS().LayerName(k).trimmed() == QLatin1String("HfO2")) return k;
            return -1;
        }();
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

namespace {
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
} // namespace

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
        if (route.committed) EXPECT_EQ(unclicked, fresh) << "before the chart is clicked";
    }
}

namespace {
// The layer of this name (0 the bulk), -1 when none has it.
int LayerNamed(const QString &name)
{
    for (int j = 0; j <= MaxLayers; ++j)
        if (DS().LayerName(j).trimmed() == name) return j;
    return -1;
}
} // namespace

// A change made in one window shows at once in the other open windows that show it, without their being clicked:
// the molecular weight computed by Tools / Model in the model IMFP window, a density typed into the model IMFP
// window in the Model window, chemical states swapped in Elements in the Intensity headers and the Model's row
// names, a renamed layer in the Layer Thickness header (also once that window has been clicked twice).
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
        if (DS().Modified) svc.answers.push_back(MsgAnswer::No);
        OpenExample(QStringLiteral("HfO2 gate stack, Plane layers.kvd"));
        ASSERT_EQ(DS().IslandRowOffset(), i);
        View(ViewItem::IMFPs);
        View(ViewItem::Model);
        ASSERT_TRUE(Win(IdModel) && Win(IdModIMFPs) && Win(IdModelRes));
        c.run(*this);
    }
}
