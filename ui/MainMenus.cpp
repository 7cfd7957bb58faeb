/*
 * Builds the main window's menus, connects their actions to commands and keeps what they offer in
 * step with the data set and the windows. BuildMenus creates the actions, then ConnectMenus
 * attaches the handlers and UpdateMenus sets the first enabled states and ticks. Later a click
 * runs a handler with MenuBusy raised, and UpdateMenus runs again when a menu opens, after a View
 * command or when a window reports a change through CheckViewItem. The handlers open windows
 * through the window registry, arrange the child windows in the client area or show help. Free
 * functions at the end let other windows reach the menus without holding the main window.
 */
#include "data/Changes.h"
#include "data/DataSet.h"
#include "engine/DepthScale.h"
#include "platform/HelpViewer.h"
#include "platform/core/Services.h"
#include "platform/core/WindowServices.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/RowManipulation.h"
#include "ui/StatusBar.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/frmAbout.h"
#include "ui/mdiMain.h"
#include <QAction>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>
#include <QWhatsThis>
#include <algorithm>

namespace {
// Help context ids of the windows by window id (0: none).
int HelpContextOf(int id)
{
    // The position in the table is the window id, so the order must follow WindowId. A new id
    // needs an entry here and a higher bound in the test below.
    static const int ids[24] = {0,    3010, 3020, 3030, 3080, 3040, 3090, 3050, 3060, 3110, 200, 700,
                                3500, 1000, 500,  700,  3100, 3070, 300,  400,  600,  0,    0,   2500};
    return id >= 0 && id < 24 ? ids[id] : 0;
}
} // namespace

// Searches by object name, the first argument of makeMenu, not by the title the user sees. Gives
// null for an unknown name; ConnectMenus uses the result untested, so its names must match those
// given in BuildMenus.
QMenu *mdiMain::menu(const QString &name) const
{
    for (QMenu *m : menus)
        if (m->objectName() == name) return m;
    return nullptr;
}

// Creates the menus and fills the action arrays that the other methods index. A caption's position
// in a list given to fill must equal its index constant, separators included: in File, New is 0
// and the separator after Open Example is 3. Inserting a caption therefore shifts the constants
// after it.
void mdiMain::BuildMenus()
{
    auto makeMenu = [this](const QString &name, const QString &title, int helpId, QMenu *parentMenu) {
        // With a parent the menu becomes a submenu at the parent's present end, so the place of
        // the call decides its position. Without one it belongs to the main window and stays out
        // of sight until it is put on the menu bar or popped up.
        QMenu *m = parentMenu ? parentMenu->addMenu(title) : new QMenu(title, this);
        m->setObjectName(name);
        if (helpId) m->menuAction()->setWhatsThis(Help::PopupText(helpId));
        menus.push_back(m);
        return m;
    };
    // Items in index order; "-" is a separator and leaves a null action.
    auto fill = [](QMenu *m, auto &items, std::initializer_list<const char *> captions) {
        int i = 0;
        for (const char *c : captions) {
            const QString caption = QString::fromLatin1(c);
            // at() checks the index, so a caption list longer than its array throws instead of
            // writing past the end.
            items.at(i++) = caption == QLatin1String("-") ? (m->addSeparator(), nullptr) : m->addAction(caption);
        }
    };

    QMenu *file = makeMenu(QStringLiteral("File"), QStringLiteral("&File"), 2010, nullptr);
    fill(file, mnuFileItem,
         {"&New", "&Open...", "Open &Example...", "-", "&Save", "Save &As...", "Save &Defaults", "Save Workspace", "-",
          "&Print...", "Print &Current", "-", "E&xit"});
    mnuFileItem[FileItem::New]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileItem[FileItem::Open]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileItem[FileItem::Save]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileItem[FileItem::SaveWorkspace]->setCheckable(true);
    mnuFileItem[FileItem::PrintCurrent]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    QMenu *edit = makeMenu(QStringLiteral("Edit"), QStringLiteral("&Edit"), 2020, nullptr);
    mnuEditItem[EditItem::InsertRow] = edit->addAction(QStringLiteral("&Insert Row"));
    mnuEditItem[EditItem::DeleteRows] = edit->addAction(QStringLiteral("&Delete Rows"));
    mnuEditItem[EditItem::UndoDeleteRows] = edit->addAction(QStringLiteral("Undo Delete Rows"));
    edit->addSeparator();
    QMenu *copy = makeMenu(QStringLiteral("Copy Table"), QStringLiteral("&Copy Table"), 0, edit);
    // The submenu's own action fills this slot, so UpdateMenus can grey the entry like a plain
    // item. It has no click handler: the work is done by the two entries inside.
    mnuEditItem[EditItem::CopyTable] = copy->menuAction();
    fill(copy, mnuCopyto, {"&ASCII", "MS &Word"});
    // Qt does not map Ctrl+Shift+C onto Ctrl+C: the data-only copy needs its own key.
    mnuCopyto[CopytoItem::Ascii]->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)});
    mnuEditItem[EditItem::PasteTable] = edit->addAction(QStringLiteral("&Paste Table"));
    mnuEditItem[EditItem::ClearTable] = edit->addAction(QStringLiteral("Clear &Table"));

    QMenu *view = makeMenu(QStringLiteral("View"), QStringLiteral("&View"), 2030, nullptr);
    fill(view, mnuViewItem,
         {"&Elements", "&Intensity", "IM&FP && Contamination", "&Results", "&Chart", "&Model", "Model &Layout", "-",
          "&Parameters...", "&Notes..."});
    // Relies on the constants from Elements to ModelLayout being consecutive. Parameters and Notes
    // stay plain items, since they open a window and have no state to tick.
    for (int i = ViewItem::Elements; i <= ViewItem::ModelLayout; ++i)
        mnuViewItem[i]->setCheckable(true);

    QMenu *tools = makeMenu(QStringLiteral("Tools"), QStringLiteral("&Tools"), 2040, nullptr);
    mnuToolsItem[ToolsItem::LibraryLookup] = tools->addAction(QStringLiteral("&Library Lookup"));
    mnuToolsItem[ToolsItem::LibraryLookup]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    tools->addSeparator();
    QMenu *model = makeMenu(QStringLiteral("Model"), QStringLiteral("&Model"), 0, tools);
    mnuToolsItem[ToolsItem::Model] = model->menuAction();
    fill(model, mnuToolsModel,
         {"&Test Model...", "&Mark Unused IMFPs", "Calculate Molecular &Weight", "Calculate Valence &Electrons",
          "Calculate &IMFPs"});
    mnuToolsItem[ToolsItem::Simulation] = tools->addAction(QStringLiteral("Simulation..."));
    mnuToolsItem[ToolsItem::DepthScale] = tools->addAction(QStringLiteral("Create &Depth Scale"));
    mnuToolsItem[ToolsItem::SplitIntensity] = tools->addAction(QStringLiteral("Split Intensity..."));
    tools->addSeparator();
    mnuToolsItem[ToolsItem::DataWizard] = tools->addAction(QStringLiteral("Data &Wizard..."));
    mnuToolsItem[ToolsItem::DataWizard]->setCheckable(true);

    // Kept as a member because FillWindowList later appends the open windows after these fixed
    // items.
    mnuWindow = makeMenu(QStringLiteral("Window"), QStringLiteral("&Window"), 2050, nullptr);
    fill(mnuWindow, mnuWindowItem, {"&Cascade", "Tile &Horizontally", "Tile &Vertically", "Ho&me"});

    QMenu *help = makeMenu(QStringLiteral("Help"), QStringLiteral("&Help"), 2060, nullptr);
    fill(help, mnuHelpItem, {"&Help Topics", "Context Help", "What's &This?", "-", "&About XPS Kavrel..."});
    mnuHelpItem[HelpItem::ContextHelp]->setShortcut(QKeySequence(Qt::Key_F2));
    mnuHelpItem[HelpItem::WhatsThis]->setShortcut(QKeySequence(Qt::Key_F1));

    // The pop-up menus of the grids and result windows: not on the menu bar.
    QMenu *popup = makeMenu(QStringLiteral("PopUp"), QStringLiteral("PopUp"), 0, nullptr);
    fill(popup, mnuPopupItem, {"Cut Cells", "&Copy Cells", "&Paste Cells", "-", "Undo"});
    QMenu *result = makeMenu(QStringLiteral("PopUpResult"), QStringLiteral("PopUpResult"), 0, nullptr);
    fill(result, mnuResultItem, {"Omit", "Visible", "-", "Reset All"});
    QMenu *modRes = makeMenu(QStringLiteral("PopUpModRes"), QStringLiteral("PopUpModRes"), 0, nullptr);
    fill(modRes, mnuModResItem, {"Omit", "Visible", "-", "Reset All"});
    mnuPopupItem[PopupItem::PasteCells]->setEnabled(false);
    mnuPopupItem[PopupItem::Undo]->setEnabled(false);
    mnuModResItem[ResultItem::Omit]->setEnabled(false);

    // The order here is the order on the bar. The submenus are left out because they already hang
    // in their parents.
    for (QMenu *m : {file, edit, view, tools, mnuWindow, help})
        menuBar()->addMenu(m);

    // Both calls use the action arrays, so they come after the last menu has been filled.
    ConnectMenus();
    UpdateMenus();
}

// Connects to triggered, which Qt emits for a click or shortcut but not for setChecked. Ticks can
// therefore be set from code without running a command. It must run once: a second run would make
// a click act twice. Library Lookup gets its handler in InstallGridWindows instead.
void mdiMain::ConnectMenus()
{
    // Separator slots are null and passed over. Save Workspace is left to its own handler below,
    // which needs the new tick as well as the click.
    for (int i = 0; i < FileItem::Count; ++i)
        if (mnuFileItem[i] && i != FileItem::SaveWorkspace)
            connect(mnuFileItem[i], &QAction::triggered, this, [this, i] { mnuFileItem_Click(i); });
    // Checkable items receive the state the click gave them.
    connect(mnuFileItem[FileItem::SaveWorkspace], &QAction::triggered, this, [this](bool on) {
        MainSaveCancelled = false;
        // MenuBusy returns to its former value when the scope ends, on an early return too.
        // Because the former value is restored rather than false, a command run from within
        // another one does not clear the flag early.
        QScopedValueRollback busy(WinState().ui.MenuBusy, true);
        FileSaveWorkspace(on);
        UpdateMenus();
    });
    for (int i : {EditItem::InsertRow, EditItem::DeleteRows, EditItem::UndoDeleteRows, EditItem::PasteTable,
                  EditItem::ClearTable})
        connect(mnuEditItem[i], &QAction::triggered, this, [this, i] { mnuEditItem_Click(i); });
    for (int i = 0; i < CopytoItem::Count; ++i)
        connect(mnuCopyto[i], &QAction::triggered, this, [this, i] { mnuCopyto_Click(i); });
    // aboutToShow comes before the pop-up is visible, so the handler runs ahead of the user's
    // choice.
    connect(menu(QStringLiteral("PopUp")), &QMenu::aboutToShow, this, &mdiMain::mnuPopUp_Click);
    for (int i : {PopupItem::CutCells, PopupItem::CopyCells, PopupItem::PasteCells, PopupItem::Undo})
        connect(mnuPopupItem[i], &QAction::triggered, this, [this, i] { mnuPopupItem_Click(i); });
    for (int i = 0; i < ViewItem::Count; ++i)
        if (mnuViewItem[i])
            connect(mnuViewItem[i], &QAction::triggered, this, [this, i](bool on) { ViewCommand(i, on); });
    for (int i : {ToolsItem::Simulation, ToolsItem::DepthScale, ToolsItem::SplitIntensity})
        connect(mnuToolsItem[i], &QAction::triggered, this, [this, i] { mnuToolsItem_Click(i); });
    connect(mnuToolsItem[ToolsItem::DataWizard], &QAction::triggered, this, [this](bool on) {
        QScopedValueRollback busy(WinState().ui.MenuBusy, true);
        // A click replaces an opening that is still pending. Left nonzero, wizardPending would
        // make UpdateMenus keep the item ticked after the user had switched the wizard off.
        wizardPending = 0;
        Windows::Show(IdWizard, on);
    });
    for (int i : {ToolsModelItem::TestModel, ToolsModelItem::MarkUnusedIMFPs, ToolsModelItem::MolecularWeight,
                  ToolsModelItem::ValenceElectrons, ToolsModelItem::CalculateIMFPs})
        connect(mnuToolsModel[i], &QAction::triggered, this, [this, i] { mnuToolsModel_Click(i); });
    for (int i = 0; i < WindowItem::Count; ++i)
        connect(mnuWindowItem[i], &QAction::triggered, this, [this, i] { mnuWindowItem_Click(i); });
    for (int i : {HelpItem::Topics, HelpItem::ContextHelp, HelpItem::WhatsThis, HelpItem::About})
        connect(mnuHelpItem[i], &QAction::triggered, this, [this, i] { mnuHelpItem_Click(i); });

    // Opening a menu refreshes the status bar; Edit and View store the active grid first.
    for (const char *name : {"File", "Edit", "View", "Tools", "Window", "Help"}) {
        QMenu *m = menu(QString::fromLatin1(name));
        connect(m, &QMenu::aboutToShow, this, [this, m] {
            // Storing comes before UpdateMenus, so that typing just taken is already in the data
            // set when its counts decide which items are enabled.
            if (m->objectName() == QLatin1String("Edit") || m->objectName() == QLatin1String("View")) StoreActiveGrid();
            UpdateMenus();
            status->UpdateErrorStatus();
            // The list is rebuilt at each opening of the Window menu, so closed windows and
            // changed captions need no bookkeeping in between.
            if (m == mnuWindow) FillWindowList();
        });
    }
}

// Works out the states afresh from the data set, the window registry and the active child window,
// so it may run at any time and as often as needed. A disabled action ignores its shortcut too: a
// stale state here blocks keys such as Ctrl+L even when no menu is opened.
void mdiMain::UpdateMenus()
{
    const DataSet &d = DS();
    // The two tests differ: exists asks whether the registry has a window for the id, open whether
    // that window is open now. Items that open a window depend on the first, ticks on the second.
    auto exists = [](int id) { return Windows::Exists(id); };
    auto open = [](int id) { return Windows::IsOpen(id); };
    // Any model but the homogeneous one has its own windows for IMFPs and results. The same View
    // item therefore stands for IdIMFPs or IdModIMFPs, and for IdResults or IdModelRes.
    const bool structure = d.Settings(Set::Model) != ModHomogen;

    mnuFileItem[FileItem::Print]->setEnabled(exists(IdPrinting));
    mnuFileItem[FileItem::PrintCurrent]->setEnabled(UpperWindows().canPrintWindow(ActiveWindowId()));

    // Commands that act on the active window are offered only where they would act: a greyed item says so
    // before the click instead of a click that does nothing.
    const int active = ActiveChildId();
    const bool rowWindow = active == IdElements || active == IdIntensity;
    const bool tableWindow =
        rowWindow || active == IdIMFPs || active == IdModIMFPs || active == IdModelRes || active == IdModel;
    mnuEditItem[EditItem::InsertRow]->setEnabled(rowWindow);
    mnuEditItem[EditItem::DeleteRows]->setEnabled(rowWindow);
    // Kept element rows come back in the Elements window, experiment rows in the Intensity window.
    const int keptKind = WinState().rows.UndoInfo(UndoKind);
    // The kind is compared directly with the window id: 1 matches Elements, 2 matches Intensity.
    // Testing for more than 0 keeps the item grey when no rows are kept.
    mnuEditItem[EditItem::UndoDeleteRows]->setEnabled(keptKind > 0 && keptKind == active);
    const bool copyable = d.NumElem > 0 && (tableWindow || active == IdResults);
    mnuEditItem[EditItem::CopyTable]->setEnabled(copyable);
    // The entries are set along with the submenu because the copy shortcuts belong to an entry,
    // not to the submenu.
    for (QAction *a : mnuCopyto)
        a->setEnabled(copyable);
    mnuEditItem[EditItem::PasteTable]->setEnabled(tableWindow);
    mnuEditItem[EditItem::ClearTable]->setEnabled(tableWindow);

    mnuViewItem[ViewItem::Elements]->setEnabled(exists(IdElements));
    // The counts grow as data is entered and open the items step by step: with three elements and
    // no experiment, Intensity is offered but Results is not.
    mnuViewItem[ViewItem::Intensity]->setEnabled(d.NumElem > 0 && exists(IdIntensity));
    mnuViewItem[ViewItem::IMFPs]->setEnabled(d.NumElem > 0 && exists(structure ? IdModIMFPs : IdIMFPs));
    mnuViewItem[ViewItem::ModelLayout]->setEnabled(d.NumElem > 0 && exists(IdModelDraw));
    mnuViewItem[ViewItem::Results]->setEnabled(d.NumElem > 0 && d.NumExper > 0 &&
                                               exists(structure ? IdModelRes : IdResults));
    mnuViewItem[ViewItem::Model]->setEnabled(structure && d.NumElem > 0 && exists(IdModel));
    mnuViewItem[ViewItem::Parameters]->setEnabled(exists(IdParam));
    mnuViewItem[ViewItem::Notes]->setEnabled(exists(IdNotes));
    // A tick shows that the item's window is open, however it was opened or closed.
    mnuViewItem[ViewItem::Elements]->setChecked(open(IdElements));
    mnuViewItem[ViewItem::Intensity]->setChecked(open(IdIntensity));
    // Either window of the pair ticks the item, whichever of them the present model would open.
    mnuViewItem[ViewItem::IMFPs]->setChecked(open(IdIMFPs) || open(IdModIMFPs));
    mnuViewItem[ViewItem::Results]->setChecked(open(IdResults) || open(IdModelRes));
    mnuViewItem[ViewItem::Chart]->setChecked(open(IdChart));
    mnuViewItem[ViewItem::Model]->setChecked(open(IdModel));
    mnuViewItem[ViewItem::ModelLayout]->setChecked(open(IdModelDraw));
    // A pending opening counts as ticked, so the tick does not drop out before the wizard has
    // loaded.
    mnuToolsItem[ToolsItem::DataWizard]->setChecked(UpperWindows().wizardLoaded() || wizardPending != 0);
    // Reads the Results tick set a few lines above, so it must stay below it: the chart is offered
    // while a results window is open.
    mnuViewItem[ViewItem::Chart]->setEnabled(mnuViewItem[ViewItem::Results]->isChecked() && exists(IdChart));

    mnuToolsItem[ToolsItem::LibraryLookup]->setEnabled(open(IdElements) && active == IdElements);
    mnuToolsItem[ToolsItem::Model]->setEnabled(d.NumElem > 0 && d.Settings(Set::Model) > ModHomogen && exists(IdModel));
    mnuToolsItem[ToolsItem::Simulation]->setEnabled(d.NumElem > 0 && d.Settings(Set::Model) >= ModPlane &&
                                                    exists(IdSimul));
    mnuToolsItem[ToolsItem::DepthScale]->setEnabled(open(IdResults) && active == IdResults);
    mnuToolsItem[ToolsItem::SplitIntensity]->setEnabled(d.NumExper > 0 && d.NumElem > 1 && exists(IdSplit));
    mnuToolsItem[ToolsItem::DataWizard]->setEnabled(exists(IdWizard));
    mnuToolsModel[ToolsModelItem::TestModel]->setEnabled(active == IdModel && exists(IdModTest));
    mnuToolsModel[ToolsModelItem::MarkUnusedIMFPs]->setEnabled(active == IdModel);
    mnuToolsModel[ToolsModelItem::MolecularWeight]->setEnabled(active == IdModel || active == IdModIMFPs);
    mnuToolsModel[ToolsModelItem::ValenceElectrons]->setEnabled(active == IdModIMFPs);
    mnuToolsModel[ToolsModelItem::CalculateIMFPs]->setEnabled(active == IdModel);
    // The Layer Thickness window's pop-up acts on that window only; until it exists nothing may run. Its Omit
    // stays disabled. Set both ways: the menus are first updated before the windows are registered.
    for (int i : {ResultItem::Visible, ResultItem::ResetAll})
        mnuModResItem[i]->setEnabled(exists(IdModelRes));
}

// ---------------------------------------------------------------- View, Tools, Window and Help commands

void mdiMain::mnuViewItem_Click(int index)
{
    // Run from code, a checkable item toggles from its present state as a click would.
    const QAction *item = index >= 0 && index < ViewItem::Count ? mnuViewItem[index] : nullptr;
    // The separator or an index out of range gives a null item and passes true; ViewCommand then
    // finds no window for it and just updates the menus.
    ViewCommand(index, item && item->isCheckable() ? !item->isChecked() : true);
}

// Shows or closes the window of a View item. The tick finally follows what Show returns, not what
// was asked, so a window that did not open leaves its item unticked.
void mdiMain::ViewCommand(int index, bool on)
{
    DataSet &d = DS();
    QScopedValueRollback busy(WinState().ui.MenuBusy, true);
    auto refuse = [this, index](const char *text) {
        Svc().message(QString::fromLatin1(text), MsgIcon::Critical);
        // The click has already ticked the item, so a refusal must take the tick back.
        mnuViewItem[index]->setChecked(false);
    };
    if (index >= ViewItem::Elements && index <= ViewItem::ModelLayout) {
        QAction *item = mnuViewItem[index];
        // Does nothing new after a click, but a call through mnuViewItem_Click arrives with the
        // old tick still set.
        item->setChecked(on);
        const bool structure = d.Settings(Set::Model) != ModHomogen;
        switch (index) {
        case ViewItem::Elements:
            item->setChecked(Windows::Show(IdElements, on));
            break;
        case ViewItem::Intensity:
        case ViewItem::IMFPs:
            // Tests for opening alone: a window still open after the last element is gone can be
            // closed without the message.
            if (on && d.NumElem == 0) {
                refuse("No element specified.    ");
                break;
            }
            item->setChecked(
                Windows::Show(index == ViewItem::Intensity ? IdIntensity : (structure ? IdModIMFPs : IdIMFPs), on));
            break;
        case ViewItem::Results:
            if (on && structure && d.NumLayers == 0) {
                refuse("Model structure not defined.    ");
                break;
            }
            item->setChecked(Windows::Show(structure ? IdModelRes : IdResults, on));
            break;
        case ViewItem::Chart:
            item->setChecked(Windows::Show(IdChart, on));
            break;
        case ViewItem::Model:
            if (d.NumElem == 0) {
                refuse("No elements specified.    ");
                break;
            }
            item->setChecked(Windows::Show(IdModel, on));
            break;
        case ViewItem::ModelLayout:
            item->setChecked(Windows::Show(IdModelDraw, on));
            break;
        }
    } else if (index == ViewItem::Parameters) {
        // Parameters and Notes are opened whatever the value of on.
        Windows::Open(IdParam);
    } else if (index == ViewItem::Notes) {
        Windows::Open(IdNotes);
    }
    UpdateMenus();
}

// Runs the Tools commands that are picked by index. A click on Data Wizard goes to its own handler
// in ConnectMenus; the branch for it here serves calls from code.
void mdiMain::mnuToolsItem_Click(int index)
{
    DataSet &d = DS();
    QScopedValueRollback busy(WinState().ui.MenuBusy, true);
    if (index == ToolsItem::Simulation) {
        if (d.NumLayers == 0) {
            Svc().message(QStringLiteral("Model structure not defined.    "), MsgIcon::Critical);
            return;
        }
        bool any = false;
        // Rows and columns count from 1. The search covers the whole table rather than the counts
        // in use, and the test of any in both loops ends it at the first value above zero.
        for (int x = 1; x <= MaxExp && !any; ++x)
            for (int k = 1; k <= MaxElem && !any; ++k)
                any = d.Intensity(x, k) > 0;
        // The question comes up only when an intensity was found. Any answer but Ok returns before
        // the simulation window opens, so the intensities stay as they are.
        if (any && Svc().messageDefault(
                       QStringLiteral("Intensity data set is not empty.    \r\nDo you want to overwrite?    "),
                       MsgIcon::Question, MsgButtons::OkCancel, 2) != MsgAnswer::Ok)
            return;
        Windows::Open(IdSimul);
    } else if (index == ToolsItem::DepthScale) {
        if (ActiveWindowId() == IdResults) {
            const Reported<bool> depth = CreateDepthScale();
            // Notices are shown whether or not a scale was made; the change of labels is announced
            // only when it was.
            ShowNotices(depth.notices);
            if (depth.value) DataChanged(ChLabels, Reload::Rebuild, IdResults, WinState().RefreshFlag);
        }
    } else if (index == ToolsItem::SplitIntensity) {
        Windows::Open(IdSplit);
    } else if (index == ToolsItem::DataWizard) {
        QAction *item = mnuToolsItem[ToolsItem::DataWizard];
        wizardPending = 0;
        // A call from code has not moved the tick, so it is flipped here. setChecked does not emit
        // triggered, so the click handler does not run as well.
        item->setChecked(!item->isChecked());
        Windows::Show(IdWizard, item->isChecked());
    }
}

namespace {
// The child windows the arrangement commands move: shown and not minimized, in the order they were opened.
std::vector<QMdiSubWindow *> Arrangeable(QMdiArea *area)
{
    std::vector<QMdiSubWindow *> list;
    // Creation order keeps a window's place the same from one arrangement to the next; stacking
    // order would change with each activation.
    for (QMdiSubWindow *sw : area->subWindowList(QMdiArea::CreationOrder))
        if (sw->isVisible() && !sw->isMinimized()) list.push_back(sw);
    return list;
}

// Bands of the free length shared out above each window's own minimum; when the minimums do not fit, each
// window keeps its minimum and the area scrolls.
std::vector<int> Bands(int length, const std::vector<int> &minimum)
{
    const int n = static_cast<int>(minimum.size());
    int sum = 0;
    for (int m : minimum)
        sum += m;
    std::vector<int> band(minimum);
    if (sum >= length) return band;
    // Equal bands where every minimum allows; windows whose minimum is larger keep it, the rest share.
    std::vector<bool> fixed(static_cast<size_t>(n), false);
    // Each further pass follows a pass that fixed at least one window, so the loop ends. With
    // length 900 and minimums 100, 100 and 500, the first pass gives shares of 300 and fixes the
    // third window at 500. The second shares the remaining 400 as 200 and 200, and the bands 200,
    // 200 and 500 fill the length.
    for (bool changed = true; changed;) {
        changed = false;
        int freeLen = length, freeCount = 0;
        for (int i = 0; i < n; ++i)
            if (fixed[static_cast<size_t>(i)])
                freeLen -= minimum[static_cast<size_t>(i)];
            else
                ++freeCount;
        // Reached with an empty list alone. The minimums add up to less than the length here, so
        // at least one free window gets a share above its minimum and stays free.
        if (freeCount == 0) break;
        for (int i = 0, k = 0; i < n; ++i) {
            if (fixed[static_cast<size_t>(i)]) continue;
            // The difference of two rounded-down positions spreads the remainder without losing a
            // pixel: 100 among three windows gives 33, 33 and 34, where plain division would leave
            // one over.
            const int share = freeLen * (k + 1) / freeCount - freeLen * k / freeCount;
            ++k;
            if (share < minimum[static_cast<size_t>(i)]) {
                fixed[static_cast<size_t>(i)] = true;
                changed = true;
            }
            band[static_cast<size_t>(i)] = std::max(share, minimum[static_cast<size_t>(i)]);
        }
    }
    return band;
}
} // namespace

// Lays the windows edge to edge, one above the other when horizontal, else side by side. A first
// pass collects the minimums because Bands needs the whole set before it can size a single window.
void mdiMain::TileWindows(bool horizontal)
{
    const std::vector<QMdiSubWindow *> list = Arrangeable(area);
    if (list.empty()) return;
    const QRect r = area->viewport()->rect();
    std::vector<int> minimum;
    for (QMdiSubWindow *sw : list) {
        // A maximized window must return to normal before it can take the geometry set below.
        sw->showNormal();
        minimum.push_back(horizontal ? sw->minimumHeight() : sw->minimumWidth());
    }
    const std::vector<int> band = Bands(horizontal ? r.height() : r.width(), minimum);
    int at = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        // Across the bands a window fills the area, unless its minimum is larger; then it reaches
        // beyond the edge and the area scrolls.
        if (horizontal) // bands one above the other
            list[i]->setGeometry(0, at, std::max(r.width(), list[i]->minimumWidth()), band[i]);
        else
            list[i]->setGeometry(at, 0, band[i], std::max(r.height(), list[i]->minimumHeight()));
        at += band[i];
    }
}

// Each window keeps its own size (at least its minimum, at most what the area leaves) and moves one title bar
// down and right of the one before; the active window comes last, in front.
void mdiMain::CascadeWindows()
{
    std::vector<QMdiSubWindow *> list = Arrangeable(area);
    if (list.empty()) return;
    // Taken before the loop, which shows and raises windows and could change which one is active.
    QMdiSubWindow *active = area->activeSubWindow();
    // The active window may be missing from the list, for instance when it is minimized; the order
    // then stays as it is.
    if (const auto it = std::find(list.begin(), list.end(), active); it != list.end()) {
        list.erase(it);
        list.push_back(active);
    }
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, area) +
                     style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, area);
    int at = 0;
    for (QMdiSubWindow *sw : list) {
        sw->showNormal();
        // Within the area where the window's minimum allows, so that the area does not scroll for nothing.
        const QSize room = area->viewport()->size() - QSize(at, at);
        // The minimum is applied last and so wins over the room left. In an area of 800 by 600
        // with a step of 30, the third window has 740 by 540: one of 760 by 300 becomes 740 by
        // 300. Far down a long cascade the room can even turn negative, and the minimum still
        // gives a usable size.
        const QSize size = sw->size().boundedTo(room).expandedTo(sw->minimumSize());
        sw->setGeometry(at, at, size.width(), size.height());
        sw->raise();
        at += step;
    }
    // Null is passed over, since setActiveSubWindow with null would leave no window active.
    if (active) area->setActiveSubWindow(active);
}

void mdiMain::mnuWindowItem_Click(int index)
{
    QScopedValueRollback busy(WinState().ui.MenuBusy, true);
    switch (index) {
    case WindowItem::Cascade:
        CascadeWindows();
        break;
    case WindowItem::TileHorizontally:
        TileWindows(true);
        break;
    case WindowItem::TileVertically:
        TileWindows(false);
        break;
    case WindowItem::Home:
        // Home moves the active window to the area's top left corner and keeps its size. A
        // minimized or maximized window is left alone.
        if (QMdiSubWindow *sw = area->activeSubWindow(); sw && !sw->isMinimized() && !sw->isMaximized()) sw->move(0, 0);
        break;
    }
}

// Replaces the window entries at the end of the Window menu by one for each present child window,
// with the active one ticked.
void mdiMain::FillWindowList()
{
    for (QAction *a : windowListActions) {
        mnuWindow->removeAction(a);
        // Deletion waits for the event loop, because this runs while the menu is just about to
        // show.
        a->deleteLater();
    }
    windowListActions.clear();
    const auto subs = area->subWindowList();
    if (subs.isEmpty()) return;
    // The separator goes into the list too, so that the next call removes it with the entries and
    // separators do not pile up.
    windowListActions.push_back(mnuWindow->addSeparator());
    int n = 0;
    for (QMdiSubWindow *sw : subs) {
        // A caption's own "&" is shown as written, never taken as an access key.
        QString caption = sw->windowTitle();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The number is the access key: a second window captioned R&D becomes "&2 R&&D". The
        // caption is filled in last, so a percent sign with a digit in it is not taken as a place
        // marker.
        QAction *a = mnuWindow->addAction(QStringLiteral("&%1 %2").arg(++n).arg(caption));
        a->setData(QStringLiteral("windowList"));
        a->setCheckable(true);
        a->setChecked(sw == area->activeSubWindow());
        // The entry outlives the opening of the menu and its window may be deleted meanwhile; the
        // QPointer is then null and the click does nothing.
        connect(a, &QAction::triggered, this, [this, sw = QPointer<QMdiSubWindow>(sw)] {
            if (sw) area->setActiveSubWindow(sw);
        });
        windowListActions.push_back(a);
    }
}

void mdiMain::mnuHelpItem_Click(int index)
{
    QScopedValueRollback busy(WinState().ui.MenuBusy, true);
    switch (index) {
    case HelpItem::Topics:
        Help::ShowTopics();
        break;
    case HelpItem::ContextHelp: {
        const int id = ActiveWindowId();
        // Without an active window there is no context to look up, so the list of topics is shown
        // instead.
        if (id < 0)
            Help::ShowTopics();
        else if (id == IdPsum) // shares its id with the About box but has a page of its own
            Help::ShowPage(QStringLiteral("parameter-summary.html"));
        else
            Help::ShowContext(HelpContextOf(id));
        break;
    }
    case HelpItem::WhatsThis:
        QWhatsThis::enterWhatsThisMode();
        break;
    case HelpItem::About: {
        // exec returns when the box is closed, so MenuBusy stays raised while it is open.
        frmAbout about(this);
        about.exec();
        break;
    }
    }
}

// ---------------------------------------------------------------- what the other windows ask of the main window

namespace MainWindow {
// Lets a window report that it was opened or closed. The item's tick changes at once, the other
// states later; without a main window nothing happens.
void CheckViewItem(int item, bool on)
{
    mdiMain *main = mdiMain::Main();
    if (!main) return;
    if (QAction *a = main->viewItem(item)) a->setChecked(on);
    // The rest of the menu state once the window has finished loading or closing.
    QTimer::singleShot(0, main, &mdiMain::UpdateMenus);
}

// Answers from the menu tick, which UpdateMenus also sets while an opening is pending; true does
// not prove that the wizard has loaded.
bool WizardChecked()
{
    const mdiMain *main = mdiMain::Main();
    return main && main->toolsItem(ToolsItem::DataWizard)->isChecked();
}

// Shows the grids' pop-up at the mouse pointer and returns once it is closed; the chosen command
// runs through the connections made in ConnectMenus.
void ShowGridPopup()
{
    if (const mdiMain *main = mdiMain::Main())
        if (QMenu *m = main->menu(QStringLiteral("PopUp"))) m->exec(QCursor::pos());
}
} // namespace MainWindow
