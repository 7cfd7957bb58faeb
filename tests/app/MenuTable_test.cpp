// Every built menu command, run through its own menu action, with the visible effect it must have. A command
// whose window or tool is not built yet stands in the second table and must be disabled; when it is built, its
// row moves to the first table. Any enabled item in neither table fails the test: nothing is left unwired.
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "dialogs/frmParam.h"
#include "dialogs/frmSplit.h"
#include "dialogs/frmWizard.h"
#include "output/Report.h"
#include "output/frmChart.h"
#include "output/frmPrinting.h"
#include "platform/FileDialogs.h"
#include "platform/HelpViewer.h"
#include "platform/PrnObj.h"
#include "platform/core/SettingsStore.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/gui/GridWindowsFixture.h"
#include "support/gui/ScriptedFileDialogs.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/ModelWindows.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/frmModel.h"
#include "ui/mdiMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWhatsThis>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {
// Serves both as the fixture and as the object handed to the steps of each row. As a struct it
// leaves its members public, so the table functions outside it can use the folder, the scripted
// dialogs and the main window.
struct MenuTable : GridWindowsFixture {
    // Deleted with its contents when the fixture goes. The rows of one menu share it, so each row
    // that writes a file uses a name of its own; an earlier row's file could otherwise satisfy its
    // check.
    QTemporaryDir dir;
    ScriptedFileDialogs dialogs;

    // The help folder in force before the Context Help row changes it; the check of that row puts
    // it back.
    QString helpFolder;

    QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Si 2p, O 1s and Al 2p in two sputter steps of 10 and 12 minutes.
    static void SmallSet()
    {
        DataSet &d = DS();
        d.Titles(1) = "Menu table";
        // The order fixes the element numbers the rows rely on: Si is 1, O is 2 and Al is 3, in
        // the grid rows as well. Symbols are padded to two characters and lines to three.
        SetElements({{.sym = "Si", .line = "2p ", .crossSec = 0.817f},
                     {.sym = "O ", .line = "1s ", .crossSec = 2.93f},
                     {.sym = "Al", .line = "2p ", .crossSec = 0.537f}});
        // One intensity per element in the same order, so step 1 of Si is 200, the value the Split
        // Intensity row expects to find unchanged.
        SetIntensities(1, {200, 300, 400});
        SetIntensities(2, {300, 400, 500});
        d.NumExper = d.NumExpRows = 2;
        // Label column 3 holds the sputter times as text. The Create Depth Scale row works out its
        // depths from them.
        d.ExpLabel(1, 3) = "10";
        d.ExpLabel(2, 3) = "12";
        d.NeedCalc = true;
    }
    // A data file of the small set, the data set left empty.
    QString SavedSet(const char *name)
    {
        SmallSet();
        const QString path = Path(name);
        int16_t result = -1;
        result = Shown(SaveDataFile(path));
        EXPECT_EQ(result, SaveWritten);
        // Emptied after saving, so the three elements found after an Open command can only have
        // come from the file.
        InitData();
        return path;
    }
    // Shows the grid window and lets its pending events run before handing it out. The result is
    // null if no such window came up.
    GridForm *Open(int id)
    {
        ShowGridWindow(id, true);
        QApplication::processEvents();
        return FindGridForm(id);
    }
    // The grid window with this id, open and active.
    GridForm *Active(int id)
    {
        GridForm *w = Open(id);
        // Opening alone is not relied on to make the window active; commands that work on the
        // active child need this.
        if (w) main->mdiArea()->setActiveSubWindow(w->subWindow());
        return w;
    }
    // The whole grid row r of the active Elements window selected, as a click on its row header does.
    void WholeRow(int r)
    {
        Grid *g = Active(IdElements)->grdEntry;
        // Column 1 is one end of the selection and setColSel moves the other end to the last
        // column. Columns count from 0, so the last one is Cols() - 1.
        g->setCurrentCell(r, 1);
        g->setColSel(g->Cols() - 1);
    }
    // The pop-up menus compute their enabling as they open.
    void Opening(const char *menuName) { emit main->menu(QString::fromLatin1(menuName))->aboutToShow(); }
    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }
    // The Elements and Intensity windows open, for the commands that arrange windows.
    void TwoWindows()
    {
        Open(IdElements);
        Open(IdIntensity);
    }
    // The modal box the command shows is closed once it runs; its title tells which box it was.
    static void CloseBoxTitled(const char *title)
    {
        // A zero timer fires as soon as an event loop runs, and that must be the loop of the modal
        // box. So this is called before the command is triggered, with no events processed in
        // between; otherwise the timer would fire before there is a box.
        QTimer::singleShot(0, [title] {
            QWidget *box = QApplication::activeModalWidget();
            // A failed assert leaves only this lambda, not the test.
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QString::fromLatin1(title));
            // The triggered command returns only once its box is closed, so this lets the test go
            // on.
            box->close();
        });
    }
    // The result pop-up of the Composition window as opened on the first element's header.
    void FirstElementHeader()
    {
        // The label columns come before the elements: with 2 label columns, element 1 would stand
        // in column 3.
        Active(IdResults)->grdEntry->setCol(DS().NumLabelCols + 1);
        // Set by hand because the rows trigger the menu action directly, without a click on the
        // header.
        WinState().ui.PopupContext = 1;
    }
    // A SiO2 layer on a Si bulk of a plane model over the small set's lines, Gries IMFPs in nm.
    static void SmallModel()
    {
        DataSet &d = DS();
        d.ElemSym(0) = "H "; // the reference element as the program sets it at start-up
        d.AtWeight(0) = 1.008f;
        // Weights go by element number, Si, O, Al, and are the values the molecular weight row
        // adds up.
        d.AtWeight(1) = 28.09f;
        d.AtWeight(2) = 16.0f;
        d.AtWeight(3) = 26.98f;
        d.Settings(Set::Model) = ModPlane;
        // The code of the IMFP formula is stored from bit 8 upwards; the low eight bits stay zero
        // here.
        d.Settings(Set::IMFP) = ImfpGries << 8;
        d.Settings(Set::LengthUnit) = UnitNm;
        // Counts the layers above the bulk. Layer 0 is the bulk, so one layer means that entries 0
        // and 1 are both filled in.
        d.NumLayers = 1;
        d.LayerName(0) = "Si";
        // LayerComp takes the layer first and the element second, and holds the number of atoms in
        // the formula.
        d.LayerComp(0, 1) = 1;
        d.LayerDens(0) = 2.33f;
        d.LayerClass(0) = 1;
        d.LayerName(1) = "SiO2";
        d.LayerComp(1, 1) = 1;
        // Two atoms of element 2, oxygen, to one of silicon above make SiO2.
        d.LayerComp(1, 2) = 2;
        d.LayerDens(1) = 2.2f;
        d.LayerClass(1) = 2;
        d.LayerType(0) = d.LayerType(1) = 1;
    }
    // The structure model window with this id, open and active.
    GridForm *ModelWindow(int id)
    {
        // A failure is recorded but does not stop the step, so the window is tested for null
        // before it is activated.
        EXPECT_TRUE(ShowModelWindow(id, true));
        QApplication::processEvents();
        GridForm *w = FindGridForm(id);
        if (w) main->mdiArea()->setActiveSubWindow(w->subWindow());
        return w;
    }
    // The result pop-up of the Layer Thickness window as opened on the first element's header.
    void FirstLayerResultHeader()
    {
        // The model is filled in first, so the window opens on complete layers.
        SmallModel();
        ModelWindow(IdModelRes)->grdEntry->setCol(DS().NumLabelCols + 1);
        WinState().ui.PopupContext = 1;
    }
    QList<QPoint> Positions() const
    {
        // Listed in order of creation, so p[0] is the window opened first, whichever is active.
        // Hidden windows are left out, and the size checks of the callers also show that no other
        // window is visible.
        QList<QPoint> p;
        for (QMdiSubWindow *sw : main->mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (sw->isVisible()) p.push_back(sw->pos());
        return p;
    }
};

using Act = std::function<QAction *(mdiMain &)>;
using Step = std::function<void(MenuTable &)>;

// One command with its set-up and its proof. A null before is skipped, but check is called for
// every row and so must be given.
struct Row {
    const char *item; // as the user reads it
    // Looks the action up in the main window when it is called, so a table can be built without a
    // window. The completeness test calls this member alone, without running the row.
    Act action;
    Step before; // the state the command needs, beyond the small data set
    Step check;  // what the command must have done
};

// Every action of a menu and its submenus, separators and submenu titles left out, with whether the user can
// reach it: an item of a disabled submenu cannot be chosen.
void Collect(QMenu *m, bool reachable, std::vector<std::pair<QAction *, bool>> &out)
{
    // An item counts as reachable only if every submenu on the way to it is enabled too: an
    // enabled item below a disabled submenu is listed with false.
    for (QAction *a : m->actions()) {
        if (a->isSeparator()) continue;
        if (a->menu())
            Collect(a->menu(), reachable && a->isEnabled(), out);
        else
            out.emplace_back(a, reachable && a->isEnabled());
    }
}
// One menu's rows, each from the small data set with the Elements window open, as after opening a file.
void RunMenu(MenuTable &t, const std::vector<Row> &rows)
{
    for (const Row &row : rows) {
        // Adds the menu path to each failure message of this row, including those from its steps.
        SCOPED_TRACE(row.item);
        // The windows of the row before go first, so none of them is still showing data when the
        // data set is emptied.
        DiscardChildren();
        QApplication::processEvents();
        InitData();
        MenuTable::SmallSet();
        t.Open(IdElements);
        // Forgets the choices and the record of dialogs from earlier rows, so a file name scripted
        // there cannot serve this row.
        t.dialogs.clear();
        if (row.before) row.before(t);
        QAction *a = row.action(*t.main);
        // Ends the run of this menu: the rows after a missing action are not tried. Failed
        // EXPECTs, in contrast, let the next rows run.
        ASSERT_NE(a, nullptr);
        // Comes after the row's own set-up, because enabling depends on the state and the active
        // window that the set-up leaves.
        t.main->UpdateMenus();
        // Stands for the user opening the menu, so that items which are enabled or filled in at
        // that moment are up to date.
        if (QMenu *owner = qobject_cast<QMenu *>(a->parent())) emit owner->aboutToShow();
        if (a->parent() == t.main->menu(QStringLiteral("PopUp"))) t.Opening("PopUp");
        EXPECT_TRUE(a->isEnabled());
        // For a modal command this returns only when the dialog has closed, which is why such rows
        // queue their button press beforehand.
        a->trigger();
        // Lets windows finish opening or closing before the check looks for them.
        QApplication::processEvents();
        row.check(t);
    }
}

// File menu; Exit last: the program ends.
std::vector<Row> FileRows()
{
    return {
        {"File/New", [](mdiMain &m) { return m.fileItem(FileItem::New); }, [](MenuTable &) { DS().Modified = false; },
         [](MenuTable &) {
             // The small set had three elements, so zero shows that the command emptied it.
             EXPECT_EQ(DS().NumElem, 0);
             EXPECT_NE(FindGridForm(IdElements), nullptr);
         }},
        {"File/Open...", [](mdiMain &m) { return m.fileItem(FileItem::Open); },
         [](MenuTable &t) {
             t.dialogs.chooseOpen(t.SavedSet("open.kvd"));
             // The data counts as saved: the row scripts the choice of a file but no answer to a
             // question about unsaved changes.
             DS().Modified = false;
         },
         [](MenuTable &t) {
             EXPECT_EQ(DS().DataFileName, t.Path("open.kvd"));
             EXPECT_EQ(DS().NumElem, 3);
             // Only the Elements window was open before, so the results window must have come with
             // the file.
             EXPECT_NE(FindGridForm(IdResults), nullptr);
         }},
        {"File/Open Example...", [](mdiMain &m) { return m.fileItem(FileItem::OpenExample); },
         [](MenuTable &t) {
             t.dialogs.chooseOpen(t.SavedSet("example.kvd"));
             DS().Modified = false;
         },
         [](MenuTable &t) {
             // Must stop the check, since back() on an empty list is undefined.
             ASSERT_FALSE(t.dialogs.shown.empty());
             EXPECT_EQ(t.dialogs.shown.back().title, QStringLiteral("Open Example Data"));
             EXPECT_EQ(DS().NumElem, 3);
         }},
        {"File/Save", [](mdiMain &m) { return m.fileItem(FileItem::Save); },
         [](MenuTable &t) { DS().DataFileName = t.Path("save.kvd"); },
         [](MenuTable &t) {
             // The set-up gives the data set a file name and scripts no file dialog, so Save has
             // to write straight to that name.
             EXPECT_TRUE(QFileInfo::exists(t.Path("save.kvd")));
             EXPECT_FALSE(DS().Modified);
         }},
        {"File/Save As...", [](mdiMain &m) { return m.fileItem(FileItem::SaveAs); },
         [](MenuTable &t) { t.dialogs.chooseSave(t.Path("saved-as.kvd")); },
         [](MenuTable &t) { EXPECT_TRUE(QFileInfo::exists(t.Path("saved-as.kvd"))); }},
        {"File/Save Defaults", [](mdiMain &m) { return m.fileItem(FileItem::SaveDefaults); }, nullptr,
         [](MenuTable &) {
             // The fallback is an empty string, so a setting that was never written shows up as
             // empty.
             EXPECT_FALSE(
                 SettingsStore::Get(QStringLiteral("Defaults"), QStringLiteral("FontName"), QString()).isEmpty());
         }},
        {"File/Save Workspace", [](mdiMain &m) { return m.fileItem(FileItem::SaveWorkspace); }, nullptr,
         [](MenuTable &t) { EXPECT_TRUE(t.main->fileItem(FileItem::SaveWorkspace)->isChecked()); }},
        {"File/Print Current (Model Layout)", [](mdiMain &m) { return m.fileItem(FileItem::PrintCurrent); },
         [](MenuTable &t) {
             // Printing goes to a PDF file, so the test needs no printer; the scripted save dialog
             // supplies the file name.
             ASSERT_TRUE(PrnObj().SetDevice(PrinterSurface::PdfFile));
             Windows::Open(IdModelDraw);
             t.dialogs.chooseSave(t.Path("figure.pdf"));
         },
         [](MenuTable &t) { EXPECT_TRUE(QFileInfo::exists(t.Path("figure.pdf"))); }},
        {"File/Print Current (chart)", [](mdiMain &m) { return m.fileItem(FileItem::PrintCurrent); },
         [](MenuTable &t) {
             t.Active(IdResults);
             // Shown last, after the results window, and its events are run, so that the chart is
             // the current window when the command prints.
             ShowChartWindow(true);
             QApplication::processEvents();
             PrnObj().SetDevice(PrinterSurface::PdfFile);
             t.dialogs.chooseSave(t.Path("chart.pdf"));
         },
         [](MenuTable &t) { EXPECT_TRUE(QFileInfo::exists(t.Path("chart.pdf"))); }},
        {"File/Print...", [](mdiMain &m) { return m.fileItem(FileItem::Print); },
         [](MenuTable &t) {
             PrnObj().SetDevice(PrinterSurface::PdfFile);
             t.dialogs.chooseSave(t.Path("report.pdf"));
             DS().PrintWhat(1) = 1;
             // The dialog is modal: its Print is pressed once it runs, then Eject Page on a second showing.
             QTimer::singleShot(0, [] {
                 // The cast gives null if some other box is in front; then nothing is pressed.
                 if (auto *f = qobject_cast<frmPrinting *>(QApplication::activeModalWidget())) f->cmdPrint_Click(0);
             });
         },
         [](MenuTable &t) {
             // Print closes the dialog but leaves the print job open, so further output can join
             // the same job.
             EXPECT_TRUE(WinState().ui.PrintJobOpen);
             EXPECT_EQ(Windows::Find(IdPrinting), nullptr);
             // The first timer has fired once and is spent, so another is queued before the dialog
             // is shown again.
             QTimer::singleShot(0, [] {
                 if (auto *f = qobject_cast<frmPrinting *>(QApplication::activeModalWidget())) f->cmdPrint_Click(1);
             });
             // Runs the same command a second time; its Eject Page ends the job, and only then is
             // the PDF file looked for.
             t.main->fileItem(FileItem::Print)->trigger();
             EXPECT_FALSE(WinState().ui.PrintJobOpen);
             EXPECT_TRUE(QFileInfo::exists(t.Path("report.pdf")));
         }},
        {"File/Print Current (Elements)", [](mdiMain &m) { return m.fileItem(FileItem::PrintCurrent); },
         [](MenuTable &t) {
             t.Active(IdElements);
             PrnObj().SetDevice(PrinterSurface::PdfFile);
             t.dialogs.chooseSave(t.Path("elements.pdf"));
         },
         [](MenuTable &t) {
             // A printed table stays in an open print job, unlike the drawing and the chart above,
             // whose files are looked for right after the command. EndPrint finishes the job
             // before the file is checked.
             EXPECT_TRUE(WinState().ui.PrintJobOpen);
             EndPrint();
             EXPECT_TRUE(QFileInfo::exists(t.Path("elements.pdf")));
         }},
        {"File/Exit", [](mdiMain &m) { return m.fileItem(FileItem::Exit); }, [](MenuTable &) { DS().Modified = false; },
         [](MenuTable &t) { EXPECT_FALSE(t.main->isVisible()); }},
    };
}

// Edit menu.
std::vector<Row> EditRows()
{
    return {
        {"Edit/Copy Table/ASCII", [](mdiMain &m) { return m.copytoItem(CopytoItem::Ascii); },
         [](MenuTable &t) { t.Active(IdElements); },
         [](MenuTable &) {
             // Cells are parted by tabs and rows by carriage return and line feed, so the first
             // row must start with the symbol, a tab and the line.
             EXPECT_TRUE(MenuTable::Clipboard().contains(QStringLiteral("Si\t2p")));
             EXPECT_TRUE(MenuTable::Clipboard().contains(QStringLiteral("\r\n")));
         }},
        {"Edit/Copy Table/MS Word", [](mdiMain &m) { return m.copytoItem(CopytoItem::MsWord); },
         [](MenuTable &t) { t.Active(IdElements); },
         [](MenuTable &) { EXPECT_TRUE(MenuTable::Clipboard().contains(QLatin1Char('\v'))); }},
        {"Edit/Insert Row", [](mdiMain &m) { return m.editItem(EditItem::InsertRow); },
         [](MenuTable &t) { t.WholeRow(2); },
         [](MenuTable &) {
             // The new row takes place 2, so O moves from row 2 to row 3 and the count goes from 3
             // to 4.
             EXPECT_EQ(DS().NumElem, 4);
             EXPECT_EQ(FindGridForm(IdElements)->grdEntry->TextMatrix(3, 1), QStringLiteral("O"));
         }},
        {"Edit/Delete Rows", [](mdiMain &m) { return m.editItem(EditItem::DeleteRows); },
         [](MenuTable &t) { t.WholeRow(1); },
         [](MenuTable &) {
             // With the Si row gone, O moves up from row 2 to row 1. The data set and the grid are
             // both checked, as one could change without the other.
             EXPECT_EQ(DS().NumElem, 2);
             EXPECT_EQ(FindGridForm(IdElements)->grdEntry->TextMatrix(1, 1), QStringLiteral("O"));
         }},
        {"Edit/Undo Delete Rows", [](mdiMain &m) { return m.editItem(EditItem::UndoDeleteRows); },
         [](MenuTable &t) {
             t.WholeRow(1);
             // The deletion is set-up, so it goes straight to the handler. RunMenu updates the
             // menus afterwards, which lets Undo become enabled.
             t.main->mnuEditItem_Click(EditItem::DeleteRows);
         },
         [](MenuTable &) {
             // All three elements are back, and Si is in its old row 1, not added at the end.
             EXPECT_EQ(DS().NumElem, 3);
             EXPECT_EQ(FindGridForm(IdElements)->grdEntry->TextMatrix(1, 1), QStringLiteral("Si"));
         }},
        {"Edit/Paste Table", [](mdiMain &m) { return m.editItem(EditItem::PasteTable); },
         [](MenuTable &t) {
             t.Active(IdElements);
             // One table row of two cells, symbol and line; it must take the place of Si in row 1.
             QGuiApplication::clipboard()->setText(QStringLiteral("Fe\t2p3\r\n"));
         },
         [](MenuTable &) { EXPECT_EQ(FindGridForm(IdElements)->grdEntry->TextMatrix(1, 1), QStringLiteral("Fe")); }},
        {"Edit/Clear Table", [](mdiMain &m) { return m.editItem(EditItem::ClearTable); },
         [](MenuTable &t) {
             t.Active(IdElements);
             // Ok is scripted as the answer to the message box, so the command goes through
             // without a user.
             t.svc.answers = {MsgAnswer::Ok};
         },
         [](MenuTable &) { EXPECT_TRUE(FindGridForm(IdElements)->grdEntry->TextMatrix(1, 1).isEmpty()); }},
    };
}

// View menu.
std::vector<Row> ViewRows()
{
    // RunMenu opens the Elements window for every row, so the Elements row first unloads it;
    // otherwise its check would pass even if the command did nothing.
    return {
        {"View/Elements", [](mdiMain &m) { return m.viewItem(ViewItem::Elements); },
         [](MenuTable &) { FindGridForm(IdElements)->UnloadByCode(); },
         [](MenuTable &) { EXPECT_NE(FindGridForm(IdElements), nullptr); }},
        {"View/Intensity", [](mdiMain &m) { return m.viewItem(ViewItem::Intensity); }, nullptr,
         [](MenuTable &) { EXPECT_NE(FindGridForm(IdIntensity), nullptr); }},
        {"View/IMFP & Contamination", [](mdiMain &m) { return m.viewItem(ViewItem::IMFPs); }, nullptr,
         [](MenuTable &) { EXPECT_NE(FindGridForm(IdIMFPs), nullptr); }},
        {"View/Results", [](mdiMain &m) { return m.viewItem(ViewItem::Results); }, nullptr,
         [](MenuTable &) { EXPECT_NE(FindGridForm(IdResults), nullptr); }},
        {"View/Model Layout", [](mdiMain &m) { return m.viewItem(ViewItem::ModelLayout); }, nullptr,
         [](MenuTable &t) {
             // The window and the tick of its menu item are checked together, since they must
             // agree.
             EXPECT_TRUE(Windows::IsOpen(IdModelDraw));
             EXPECT_TRUE(t.main->viewItem(ViewItem::ModelLayout)->isChecked());
         }},
        {"View/Parameters...", [](mdiMain &m) { return m.viewItem(ViewItem::Parameters); },
         [](MenuTable &) {
             // The dialog is modal: its OK is pressed once it runs.
             QTimer::singleShot(0, [] {
                 // Null if the dialog did not come up; the title then stays "Menu table" and the
                 // check fails.
                 if (frmParam *p = ParamDialog()) {
                     p->txtTitle->setText(QStringLiteral("Renamed"));
                     // Index 0 is OK. The title is typed first, so the check can see that OK
                     // carries the text into the data set and closes the dialog.
                     p->cmdParam_Click(0);
                 }
             });
         },
         [](MenuTable &) {
             EXPECT_EQ(DS().Titles(1), QStringLiteral("Renamed"));
             EXPECT_EQ(ParamDialog(), nullptr);
         }},
        {"View/Notes...", [](mdiMain &m) { return m.viewItem(ViewItem::Notes); }, [](MenuTable &) {},
         [](MenuTable &) { EXPECT_NE(Windows::Find(IdNotes), nullptr); }},
        {"View/Chart", [](mdiMain &m) { return m.viewItem(ViewItem::Chart); },
         [](MenuTable &t) { t.Active(IdResults); }, [](MenuTable &) { EXPECT_NE(ChartWindow(), nullptr); }},
        {"View/Model", [](mdiMain &m) { return m.viewItem(ViewItem::Model); },
         [](MenuTable &) { MenuTable::SmallModel(); },
         [](MenuTable &t) {
             EXPECT_NE(FindGridForm(IdModel), nullptr);
             EXPECT_TRUE(t.main->viewItem(ViewItem::Model)->isChecked());
         }},
    };
}

// Tools menu and its Model submenu.
std::vector<Row> ToolsRows()
{
    return {
        {"Tools/Library Lookup", [](mdiMain &m) { return m.toolsItem(ToolsItem::LibraryLookup); },
         [](MenuTable &t) {
             t.Active(IdElements);
             // With the lookup switched off the command must say so in a message. The blanks at
             // the end of that text are part of the comparison.
             DS().LibOpt(LibOption::Lookup) = 0;
         },
         [](MenuTable &t) { EXPECT_EQ(t.svc.lastText(), QStringLiteral("Library disabled.     ")); }},
        {"Tools/Create Depth Scale", [](mdiMain &m) { return m.toolsItem(ToolsItem::DepthScale); },
         [](MenuTable &t) {
             // The depth is the rate multiplied by the sputter time: 0.3 x 12 gives 3.6 for step
             // 2.
             DS().SetSingles(Single::SputterRate) = 0.3f;
             t.Active(IdResults);
         },
         [](MenuTable &) {
             EXPECT_EQ(DS().ExpLabel(2, 8).str().trimmed(), QStringLiteral("3.6"));
             // The depths are written to label column 8, and the command must also make that
             // column visible.
             EXPECT_EQ(DS().LabelVis(8), 1);
         }},
        {"Tools/Simulation...", [](mdiMain &m) { return m.toolsItem(ToolsItem::Simulation); },
         [](MenuTable &) {
             DS().Settings(Set::Model) = ModPlane;
             // A model type without layers on it takes the command down its refusal path: a
             // message, and no simulation window.
             DS().NumLayers = 0;
         },
         [](MenuTable &t) {
             EXPECT_EQ(t.svc.lastText(), QStringLiteral("Model structure not defined.    "));
             EXPECT_FALSE(Windows::IsOpen(IdSimul));
         }},
        // The item toggles the wizard: on, then off again, its tick following.
        {"Tools/Data Wizard...", [](mdiMain &m) { return m.toolsItem(ToolsItem::DataWizard); }, [](MenuTable &) {},
         [](MenuTable &t) {
             QAction *item = t.main->toolsItem(ToolsItem::DataWizard);
             EXPECT_NE(WizardWindow(), nullptr);
             EXPECT_TRUE(item->isChecked());
             // The same action is triggered again, so one row covers both directions. The events
             // are run before the second look, to let the window finish closing.
             item->trigger();
             QApplication::processEvents();
             EXPECT_EQ(WizardWindow(), nullptr);
             EXPECT_FALSE(item->isChecked());
         }},
        {"Tools/Split Intensity...", [](mdiMain &m) { return m.toolsItem(ToolsItem::SplitIntensity); },
         [](MenuTable &t) {
             // Clears what was recorded before, so that the single beep counted below belongs to
             // this command.
             t.svc.clear();
             // Si 2p and O 1s are no pair: the move is refused and the intensities stay.
             QTimer::singleShot(0, [] {
                 auto *f = qobject_cast<frmSplit *>(QApplication::activeModalWidget());
                 ASSERT_NE(f, nullptr);
                 EXPECT_EQ(f->windowTitle(), QStringLiteral("Split Intensity"));
                 f->cmdPush[0]->click();
                 // Must follow the refused move: the dialog stays open after it, and the command
                 // would not return.
                 f->close();
             });
         },
         [](MenuTable &t) {
             EXPECT_EQ(t.svc.beeps, 1);
             // Still the value the small set entered for Si in step 1.
             EXPECT_EQ(DS().Intensity(1, 1), 200);
             EXPECT_FALSE(Windows::IsOpen(IdSplit));
         }},
        {"Tools/Model/Test Model...", [](mdiMain &m) { return m.toolsModelItem(ToolsModelItem::TestModel); },
         [](MenuTable &t) {
             DS().Settings(Set::Model) = ModPlane;
             Windows::Open(IdModel);
             // Events are run before the closing of the box is queued below, so its timer is still
             // waiting when the command opens the box.
             QApplication::processEvents();
             if (GridForm *w = FindGridForm(IdModel)) t.main->mdiArea()->setActiveSubWindow(w->subWindow());
             MenuTable::CloseBoxTitled("Model Summary");
         },
         [](MenuTable &) { EXPECT_FALSE(Windows::IsOpen(IdModTest)); }},
        {"Tools/Model/Mark Unused IMFPs", [](mdiMain &m) { return m.toolsModelItem(ToolsModelItem::MarkUnusedIMFPs); },
         [](MenuTable &t) {
             // The model has to be filled in before its window opens and marks can be set against
             // the layers.
             MenuTable::SmallModel();
             t.ModelWindow(IdModel);
         },
         [](MenuTable &) {
             // The bulk holds no oxygen and no aluminium: its IMFPs of those lines are not needed.
             const Grid *g = FindGridForm(IdModel)->grdEntry;
             // Row 0 is the header, so the count starts at 1. Of the lines of Si, O and Al in the
             // column of layer 0, only that of Si belongs to the bulk, which leaves two marks.
             int marked = 0;
             for (int r = 1; r < g->Rows(); ++r)
                 if (g->TextMatrix(r, ModelCol(0)).trimmed() == QLatin1String("---")) ++marked;
             EXPECT_EQ(marked, 2);
         }},
        {"Tools/Model/Calculate Molecular Weight",
         [](mdiMain &m) { return m.toolsModelItem(ToolsModelItem::MolecularWeight); },
         [](MenuTable &t) {
             // Layer 1 is SiO2, so the expected weight is 28.09 + 2 x 16.0 = 60.09.
             MenuTable::SmallModel();
             t.ModelWindow(IdModel);
         },
         [](MenuTable &) { EXPECT_NEAR(DS().LayerMolW(1), 28.09 + 2 * 16.0, 1e-4); }},
        {"Tools/Model/Calculate Valence Electrons",
         [](mdiMain &m) { return m.toolsModelItem(ToolsModelItem::ValenceElectrons); },
         [](MenuTable &t) {
             MenuTable::SmallModel();
             // This command is run from the model IMFP window, not the model window. For SiO2 it
             // must give 4 + 2 x 6 = 16.
             t.ModelWindow(IdModIMFPs);
         },
         // The library gives Si 4 and O 6 valence electrons.
         [](MenuTable &) { EXPECT_EQ(DS().LayerValElec(1), 16); }},
        {"Tools/Model/Calculate IMFPs", [](mdiMain &m) { return m.toolsModelItem(ToolsModelItem::CalculateIMFPs); },
         [](MenuTable &t) {
             MenuTable::SmallModel();
             // The whole column of layer 1 selected.
             Grid *g = t.ModelWindow(IdModel)->grdEntry;
             g->setCurrentCell(1, ModelCol(1));
             g->setRowSel(g->Rows() - 1);
             // The start and end column are the same, so the selection is one column wide and runs
             // from row 1 to the last row.
             g->setColSel(ModelCol(1));
         },
         [](MenuTable &) {
             EXPECT_GT(DS().LayerIMFP(1, 1), 0);
             // The bulk lies outside the selection, so its value must stay at zero.
             EXPECT_EQ(DS().LayerIMFP(0, 1), 0);
         }},
    };
}

// Window menu.
std::vector<Row> WindowRows()
{
    // The Home row first moves the window to (40, 30), so that finding it at (0, 0) is the work of
    // the command.
    return {
        {"Window/Cascade", [](mdiMain &m) { return m.windowItem(WindowItem::Cascade); },
         [](MenuTable &t) { t.TwoWindows(); },
         [](MenuTable &t) {
             const QList<QPoint> p = t.Positions();
             // Must stop the check if a window is missing, because both positions are read next.
             ASSERT_EQ(p.size(), 2);
             // In a cascade the window opened later lies further right and further down.
             EXPECT_LT(p[0].x(), p[1].x());
             EXPECT_LT(p[0].y(), p[1].y());
         }},
        {"Window/Tile Horizontally", [](mdiMain &m) { return m.windowItem(WindowItem::TileHorizontally); },
         [](MenuTable &t) { t.TwoWindows(); },
         [](MenuTable &t) {
             const QList<QPoint> p = t.Positions();
             ASSERT_EQ(p.size(), 2);
             // Both windows start at the left edge and differ in height on the area, one above the
             // other.
             EXPECT_EQ(p[0].x(), 0);
             EXPECT_EQ(p[1].x(), 0);
             EXPECT_NE(p[0].y(), p[1].y());
         }},
        {"Window/Tile Vertically", [](mdiMain &m) { return m.windowItem(WindowItem::TileVertically); },
         [](MenuTable &t) { t.TwoWindows(); },
         [](MenuTable &t) {
             const QList<QPoint> p = t.Positions();
             ASSERT_EQ(p.size(), 2);
             // The reverse of the row before: both start at the top edge, side by side.
             EXPECT_EQ(p[0].y(), 0);
             EXPECT_EQ(p[1].y(), 0);
             EXPECT_NE(p[0].x(), p[1].x());
         }},
        {"Window/Home", [](mdiMain &m) { return m.windowItem(WindowItem::Home); },
         [](MenuTable &t) { t.Active(IdElements)->subWindow()->move(40, 30); },
         [](MenuTable &) { EXPECT_EQ(FindGridForm(IdElements)->subWindow()->pos(), QPoint(0, 0)); }},
    };
}

// Help menu.
std::vector<Row> HelpRows()
{
    return {
        {"Help/Help Topics", [](mdiMain &m) { return m.helpItem(HelpItem::Topics); }, nullptr,
         [](MenuTable &) { EXPECT_EQ(Help::CurrentPage(), QStringLiteral("index.html")); }},
        {"Help/Context Help", [](mdiMain &m) { return m.helpItem(HelpItem::ContextHelp); },
         [](MenuTable &t) {
             // A help folder whose only topic is the Elements window's (context id 3010).
             t.helpFolder = Help::Folder();
             const QString folder = t.Path("help");
             // The asserts return before the folder is switched, so a failed write leaves the help
             // folder as it was.
             ASSERT_TRUE(WriteFile(folder + QStringLiteral("/KVL-Context.txt"), "3010 elements.html\n"));
             ASSERT_TRUE(WriteFile(folder + QStringLiteral("/elements.html"), "<html><body>Elements</body></html>"));
             ASSERT_TRUE(WriteFile(folder + QStringLiteral("/index.html"), "<html><body>Contents</body></html>"));
             // Switched only when the table and both pages exist. Every other topic is missing
             // here, so elements.html must come from the id of the active window.
             Help::SetFolder(folder);
             t.Active(IdElements);
         },
         [](MenuTable &t) {
             EXPECT_EQ(Help::CurrentPage(), QStringLiteral("elements.html"));
             // The folder setting outlives this row, so it is restored for the rows and tests that
             // follow.
             Help::SetFolder(t.helpFolder);
         }},
        {"Help/What's This?", [](mdiMain &m) { return m.helpItem(HelpItem::WhatsThis); }, nullptr,
         [](MenuTable &) {
             EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
             // Left on, the mode would swallow later clicks in the application.
             QWhatsThis::leaveWhatsThisMode();
         }},
        {"Help/About XPS Kavrel...", [](mdiMain &m) { return m.helpItem(HelpItem::About); },
         [](MenuTable &) { MenuTable::CloseBoxTitled("About XPS Kavrel"); },
         [](MenuTable &) { EXPECT_FALSE(Windows::IsOpen(IdAbout)); }},
    };
}

// The grid pop-up.
std::vector<Row> GridPopupRows()
{
    // The set-ups pick the cell by row: 1 holds Si, 2 holds O and 3 holds Al. Each menu opening
    // follows the choice of the cell or the clipboard text, since enabling is worked out at that
    // moment.
    return {
        {"PopUp/Cut Cells", [](mdiMain &m) { return m.popupItem(PopupItem::CutCells); },
         [](MenuTable &t) {
             t.Active(IdElements)->grdEntry->setCurrentCell(1, 1);
             t.Opening("PopUp");
         },
         [](MenuTable &) {
             // Trimmed, so that a line end after the copied cell does not matter.
             EXPECT_EQ(MenuTable::Clipboard().trimmed(), QStringLiteral("Si"));
             EXPECT_TRUE(FindGridForm(IdElements)->grdEntry->TextMatrix(1, 1).isEmpty());
         }},
        {"PopUp/Copy Cells", [](mdiMain &m) { return m.popupItem(PopupItem::CopyCells); },
         [](MenuTable &t) {
             t.Active(IdElements)->grdEntry->setCurrentCell(3, 1);
             t.Opening("PopUp");
         },
         [](MenuTable &) { EXPECT_EQ(MenuTable::Clipboard().trimmed(), QStringLiteral("Al")); }},
        {"PopUp/Paste Cells", [](mdiMain &m) { return m.popupItem(PopupItem::PasteCells); },
         [](MenuTable &t) {
             t.Active(IdElements)->grdEntry->setCurrentCell(2, 1);
             QGuiApplication::clipboard()->setText(QStringLiteral("Na"));
             t.Opening("PopUp");
         },
         [](MenuTable &) { EXPECT_EQ(FindGridForm(IdElements)->grdEntry->TextMatrix(2, 1), QStringLiteral("Na")); }},
        {"PopUp/Undo", [](mdiMain &m) { return m.popupItem(PopupItem::Undo); },
         [](MenuTable &t) {
             t.Active(IdElements)->grdEntry->setCurrentCell(1, 1);
             t.Opening("PopUp");
             t.main->popupItem(PopupItem::CutCells)->trigger(); // Cut Cells leaves a step to undo
             // Opened again after the cut: at the first opening there was no cut to undo.
             t.Opening("PopUp");
         },
         [](MenuTable &) { EXPECT_EQ(FindGridForm(IdElements)->grdEntry->TextMatrix(1, 1), QStringLiteral("Si")); }},
    };
}

// The result pop-up of the Composition window, opened on the first element's header.
std::vector<Row> ResultPopupRows()
{
    // Omit and Visible act on element 1, whose header the set-up names.
    return {
        {"PopUpResult/Omit", [](mdiMain &m) { return m.resultItem(ResultItem::Omit); },
         [](MenuTable &t) { t.FirstElementHeader(); }, [](MenuTable &) { EXPECT_TRUE(DS().OmitElem(1)); }},
        {"PopUpResult/Visible", [](mdiMain &m) { return m.resultItem(ResultItem::Visible); },
         [](MenuTable &t) { t.FirstElementHeader(); }, [](MenuTable &) { EXPECT_FALSE(DS().ChartShow(1)); }},
        {"PopUpResult/Reset All", [](mdiMain &m) { return m.resultItem(ResultItem::ResetAll); },
         [](MenuTable &t) {
             // Element 2 is omitted beforehand so that there is something to reset. It is not the
             // element of the header, so Reset All must reach beyond the column the menu was
             // opened on.
             DS().OmitElem(2) = true;
             t.Active(IdResults);
             WinState().ui.PopupContext = 1;
         },
         [](MenuTable &) { EXPECT_FALSE(DS().OmitElem(2)); }},
    };
}

// The result pop-up of the Layer Thickness window, opened on the first element's header; its Omit is disabled.
std::vector<Row> LayerResultPopupRows()
{
    return {
        {"PopUpModRes/Visible", [](mdiMain &m) { return m.modResItem(ResultItem::Visible); },
         [](MenuTable &t) { t.FirstLayerResultHeader(); }, [](MenuTable &) { EXPECT_FALSE(DS().ChartShow(1)); }},
        {"PopUpModRes/Reset All", [](mdiMain &m) { return m.modResItem(ResultItem::ResetAll); },
         [](MenuTable &t) {
             // Set before the model is filled in, which leaves the omitted elements alone, so the
             // flag is still there when the command runs.
             DS().OmitElem(2) = true;
             t.FirstLayerResultHeader();
         },
         [](MenuTable &) { EXPECT_FALSE(DS().OmitElem(2)); }},
    };
}

} // namespace

// Each menu is a test of its own, with a new main window state and folder, so a run cut short in
// one menu does not keep the others from being tried.
TEST_F(MenuTable, FileMenu)
{
    RunMenu(*this, FileRows());
}

TEST_F(MenuTable, EditMenu)
{
    RunMenu(*this, EditRows());
}

TEST_F(MenuTable, ViewMenu)
{
    RunMenu(*this, ViewRows());
}

TEST_F(MenuTable, ToolsMenu)
{
    RunMenu(*this, ToolsRows());
}

TEST_F(MenuTable, WindowMenu)
{
    RunMenu(*this, WindowRows());
}

TEST_F(MenuTable, HelpMenu)
{
    RunMenu(*this, HelpRows());
}

TEST_F(MenuTable, GridPopup)
{
    RunMenu(*this, GridPopupRows());
}

TEST_F(MenuTable, CompositionResultPopup)
{
    RunMenu(*this, ResultPopupRows());
}

TEST_F(MenuTable, LayerThicknessResultPopup)
{
    RunMenu(*this, LayerResultPopupRows());
    // Checked after the rows, when the pop-up has already been opened on an element header, the
    // place where the Composition window does offer Omit.
    EXPECT_FALSE(main->modResItem(ResultItem::Omit)->isEnabled()) << "Omit is never offered here";
}

// The richest state of the windows of the homogeneous model: every item of every menu is in a table.
TEST_F(MenuTable, EveryMenuItemIsInATable)
{
    // Actions are compared by identity, not by text, so the several Print Current rows count as
    // one item.
    std::set<QAction *> tabled;
    // Only the action of each row is looked up here; no set-up, command or check is run.
    for (const auto &table : {FileRows, EditRows, ViewRows, ToolsRows, WindowRows, HelpRows, GridPopupRows,
                              ResultPopupRows, LayerResultPopupRows})
        for (const Row &row : table())
            tabled.insert(row.action(*main));
    tabled.insert(main->modResItem(ResultItem::Omit)); // disabled for good: tested with its pop-up
    main->show();
    SmallSet();
    for (int id : {IdIntensity, IdIMFPs, IdResults})
        Open(id);
    // The other windows are opened first, so that the Elements window ends up active when the
    // menus are updated.
    Active(IdElements);
    main->UpdateMenus();
    std::vector<std::pair<QAction *, bool>> all;
    for (const char *name :
         {"File", "Edit", "View", "Tools", "Window", "Help", "PopUp", "PopUpResult", "PopUpModRes"}) {
        QMenu *m = main->menu(QString::fromLatin1(name));
        ASSERT_NE(m, nullptr) << name;
        // Lets each menu bring itself up to date before its items are collected; the window list
        // is filled in this way too.
        emit m->aboutToShow();
        Collect(m, true, all);
    }
    for (const auto &[a, reachable] : all) {
        // Entries of open windows are recognised by their data. They come and go with the windows,
        // so no fixed row could name them.
        if (a->data().toString() == QLatin1String("windowList")) continue; // the open windows, tested below
        // Disabled items need a row as well. EXPECT lets the loop go on, so one run reports every
        // item that was forgotten.
        EXPECT_TRUE(tabled.count(a)) << "menu item \"" << a->text().toStdString() << "\" is in no table";
    }
}

// The Window menu lists the open windows by caption: an "&" of a caption is shown, never an access key, and
// choosing an entry activates its window.
TEST_F(MenuTable, WindowListShowsCaptionsAsWrittenAndActivates)
{
    SmallSet();
    Open(IdElements);
    // Opened second, which gives it the number 2 in the list and leaves Elements to be activated
    // by the command below.
    Open(IdIMFPs);
    QMenu *window = main->menu(QStringLiteral("Window"));
    // The list is read only after this signal, once the menu has taken in the two open windows.
    emit window->aboutToShow();
    QAction *imfp = nullptr, *elements = nullptr;
    for (QAction *a : window->actions()) {
        if (a->data().toString() != QLatin1String("windowList")) continue;
        // Searched by part of the caption, because the text of an entry also carries a number and
        // doubled ampersands.
        if (a->text().contains(QStringLiteral("IMFP"))) imfp = a;
        if (a->text().contains(QStringLiteral("Elements"))) elements = a;
    }
    ASSERT_NE(imfp, nullptr);
    ASSERT_NE(elements, nullptr);
    // The first "&" makes the number 2 the access key. The one in the caption "IMFP &
    // Contamination" is doubled, which Qt shows as a single "&".
    EXPECT_EQ(imfp->text(), QStringLiteral("&2 IMFP && Contamination"));
    elements->trigger();
    // The IMFP window was opened last, so Elements can be the active child only through the menu
    // entry.
    EXPECT_EQ(ActiveChildId(), IdElements);
}
