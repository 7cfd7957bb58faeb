#include "data/DataSet.h"
#include "engine/DepthScale.h"
#include "platform/HelpViewer.h"
#include "platform/core/Services.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/RowManipulation.h"
#include "ui/frmAbout.h"
#include "ui/mdiMain.h"
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QStyle>
#include <QWhatsThis>
#include <algorithm>

namespace {
// Help context ids of the windows by window id (0: none).
int HelpContextOf(int id)
{
    static const int ids[24] = {0,    3010, 3020, 3030, 3080, 3040, 3090, 3050, 3060, 3110, 200, 700,
                                3500, 1000, 500,  700,  3100, 3070, 300,  400,  600,  0,    0,   2500};
    return id >= 0 && id < 24 ? ids[id] : 0;
}
} // namespace

QMenu *mdiMain::menu(const QString &name) const
{
    for (QMenu *m : menus)
        if (m->objectName() == name) return m;
    return nullptr;
}

void mdiMain::BuildMenus()
{
    auto makeMenu = [this](const QString &name, const QString &title, int helpId, QMenu *parentMenu) {
        QMenu *m = parentMenu ? parentMenu->addMenu(title) : new QMenu(title, this);
        m->setObjectName(name);
        if (helpId) m->menuAction()->setWhatsThis(Help::PopupText(helpId));
        menus.push_back(m);
        return m;
    };
    // Items in index order; "-" is a separator and leaves a null action.
    auto fill = [this](QMenu *m, auto &items, std::initializer_list<const char *> captions) {
        int i = 0;
        for (const char *c : captions) {
            const QString caption = QString::fromLatin1(c);
            items.at(i++) = caption == QLatin1String("-") ? (m->addSeparator(), nullptr) : m->addAction(caption);
        }
    };

    QMenu *file = makeMenu(QStringLiteral("File"), QStringLiteral("&File"), 2010, nullptr);
    fill(file, mnuFileItem,
         {"&New", "&Open...", "Open &Example...", "-", "&Save", "Save &As...", "Save &Defaults", "Save Workspace", "-",
          "&Print...", "Print &Current", "-", "E&xit"});
    mnuFileItem[0]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileItem[1]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileItem[4]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileItem[7]->setCheckable(true);
    mnuFileItem[10]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    QMenu *edit = makeMenu(QStringLiteral("Edit"), QStringLiteral("&Edit"), 2020, nullptr);
    mnuEditItem[0] = edit->addAction(QStringLiteral("&Insert Row"));
    mnuEditItem[1] = edit->addAction(QStringLiteral("&Delete Rows"));
    mnuEditItem[2] = edit->addAction(QStringLiteral("Undo Delete Rows"));
    edit->addSeparator();
    QMenu *copy = makeMenu(QStringLiteral("Copy Table"), QStringLiteral("&Copy Table"), 0, edit);
    mnuEditItem[4] = copy->menuAction();
    fill(copy, mnuCopyto, {"&ASCII", "MS &Word"});
    // Qt does not map Ctrl+Shift+C onto Ctrl+C: the data-only copy needs its own key.
    mnuCopyto[0]->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)});
    mnuEditItem[5] = edit->addAction(QStringLiteral("&Paste Table"));
    mnuEditItem[6] = edit->addAction(QStringLiteral("Clear &Table"));

    QMenu *view = makeMenu(QStringLiteral("View"), QStringLiteral("&View"), 2030, nullptr);
    fill(view, mnuViewItem,
         {"&Elements", "&Intensity", "IM&FP && Contamination", "&Results", "&Chart", "&Model", "Model &Layout", "-",
          "&Parameters...", "&Notes..."});
    for (int i = 0; i <= 6; ++i)
        mnuViewItem[i]->setCheckable(true);

    QMenu *tools = makeMenu(QStringLiteral("Tools"), QStringLiteral("&Tools"), 2040, nullptr);
    mnuToolsItem[0] = tools->addAction(QStringLiteral("&Library Lookup"));
    mnuToolsItem[0]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    tools->addSeparator();
    QMenu *model = makeMenu(QStringLiteral("Model"), QStringLiteral("&Model"), 0, tools);
    mnuToolsItem[2] = model->menuAction();
    fill(model, mnuToolsModel,
         {"&Test Model...", "&Mark Unused IMFPs", "Calculate Molecular &Weight", "Calculate Valence &Electrons",
          "Calculate &IMFPs"});
    mnuToolsItem[3] = tools->addAction(QStringLiteral("Simulation..."));
    mnuToolsItem[4] = tools->addAction(QStringLiteral("Create &Depth Scale"));
    mnuToolsItem[5] = tools->addAction(QStringLiteral("Split Intensity..."));
    tools->addSeparator();
    mnuToolsItem[7] = tools->addAction(QStringLiteral("Data &Wizard..."));
    mnuToolsItem[7]->setCheckable(true);

    mnuWindow = makeMenu(QStringLiteral("Window"), QStringLiteral("&Window"), 2050, nullptr);
    fill(mnuWindow, mnuWindowItem, {"&Cascade", "Tile &Horizontally", "Tile &Vertically", "Ho&me"});

    QMenu *help = makeMenu(QStringLiteral("Help"), QStringLiteral("&Help"), 2060, nullptr);
    fill(help, mnuHelpItem, {"&Help Topics", "Context Help", "What's &This?", "-", "&About XPS Kavrel..."});
    mnuHelpItem[1]->setShortcut(QKeySequence(Qt::Key_F2));
    mnuHelpItem[2]->setShortcut(QKeySequence(Qt::Key_F1));

    // The pop-up menus of the grids and result windows: not on the menu bar.
    QMenu *popup = makeMenu(QStringLiteral("PopUp"), QStringLiteral("PopUp"), 0, nullptr);
    fill(popup, mnuPopupItem, {"Cut Cells", "&Copy Cells", "&Paste Cells", "-", "Undo"});
    QMenu *result = makeMenu(QStringLiteral("PopUpResult"), QStringLiteral("PopUpResult"), 0, nullptr);
    fill(result, mnuResultItem, {"Omit", "Visible", "-", "Reset All"});
    QMenu *modRes = makeMenu(QStringLiteral("PopUpModRes"), QStringLiteral("PopUpModRes"), 0, nullptr);
    fill(modRes, mnuModResItem, {"Omit", "Visible", "-", "Reset All"});
    mnuPopupItem[2]->setEnabled(false);
    mnuPopupItem[4]->setEnabled(false);
    mnuModResItem[0]->setEnabled(false);

    for (QMenu *m : {file, edit, view, tools, mnuWindow, help})
        menuBar()->addMenu(m);

    ConnectMenus();
    UpdateMenus();
}

void mdiMain::ConnectMenus()
{
    for (int i = 0; i < static_cast<int>(mnuFileItem.size()); ++i)
        if (mnuFileItem[i])
            connect(mnuFileItem[i], &QAction::triggered, this, [this, i] {
                // Save Workspace inverts its check mark itself, from the state before the click.
                if (i == 7) mnuFileItem[7]->setChecked(!mnuFileItem[7]->isChecked());
                mnuFileItem_Click(i);
            });
    for (int i : {0, 1, 2, 5, 6})
        connect(mnuEditItem[i], &QAction::triggered, this, [this, i] { mnuEditItem_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(mnuCopyto[i], &QAction::triggered, this, [this, i] { mnuCopyto_Click(i); });
    connect(menu(QStringLiteral("PopUp")), &QMenu::aboutToShow, this, &mdiMain::mnuPopUp_Click);
    for (int i : {0, 1, 2, 4})
        connect(mnuPopupItem[i], &QAction::triggered, this, [this, i] { mnuPopupItem_Click(i); });
    for (int i = 0; i < static_cast<int>(mnuViewItem.size()); ++i)
        if (mnuViewItem[i])
            connect(mnuViewItem[i], &QAction::triggered, this, [this, i] {
                // The action toggled its own check mark; the command inverts it from the state before.
                mnuViewItem[i]->setChecked(!mnuViewItem[i]->isChecked());
                mnuViewItem_Click(i);
            });
    for (int i : {3, 4, 5, 7})
        connect(mnuToolsItem[i], &QAction::triggered, this, [this, i] {
            if (i == 7) mnuToolsItem[7]->setChecked(!mnuToolsItem[7]->isChecked());
            mnuToolsItem_Click(i);
        });
    for (int i = 0; i < 4; ++i)
        connect(mnuWindowItem[i], &QAction::triggered, this, [this, i] { mnuWindowItem_Click(i); });
    for (int i : {0, 1, 2, 4})
        connect(mnuHelpItem[i], &QAction::triggered, this, [this, i] { mnuHelpItem_Click(i); });

    // Opening a menu refreshes the status bar; Edit and View store the active grid first.
    for (const char *name : {"File", "Edit", "View", "Tools", "Window", "Help"}) {
        QMenu *m = menu(QString::fromLatin1(name));
        connect(m, &QMenu::aboutToShow, this, [this, m] {
            if ((m->objectName() == QLatin1String("Edit") || m->objectName() == QLatin1String("View")) &&
                hooks.storeActiveGrid)
                hooks.storeActiveGrid();
            UpdateMenus();
            UpdateErrorStatus();
            if (m == mnuWindow) FillWindowList();
        });
    }
}

void mdiMain::UpdateMenus()
{
    const DataSet &d = DS();
    auto exists = [this](int id) { return hooks.windowExists && hooks.showWindow && hooks.windowExists(id); };
    const bool structure = d.Settings(1) != 0;

    mnuFileItem[9]->setEnabled(static_cast<bool>(hooks.printDialog));
    mnuFileItem[10]->setEnabled(static_cast<bool>(hooks.printCurrent));

    // Edit acts on the grid windows: nothing to act on until one can be opened. Undo Delete Rows is offered
    // exactly when element or experiment rows are kept.
    const bool grids = exists(IdElements);
    for (int i : {0, 1, 4, 5, 6})
        mnuEditItem[i]->setEnabled(grids);
    mnuEditItem[2]->setEnabled(UndoInfo(UndoKind) > 0);

    mnuViewItem[0]->setEnabled(exists(IdElements));
    mnuViewItem[1]->setEnabled(d.NumElem > 0 && exists(IdIntensity));
    mnuViewItem[2]->setEnabled(d.NumElem > 0 && exists(structure ? IdModIMFPs : IdIMFPs));
    mnuViewItem[6]->setEnabled(d.NumElem > 0 && exists(IdModelDraw));
    mnuViewItem[3]->setEnabled(d.NumElem > 0 && d.NumExper > 0 && exists(structure ? IdModelRes : IdResults));
    mnuViewItem[5]->setEnabled(structure && d.NumElem > 0 && exists(IdModel));
    mnuViewItem[8]->setEnabled(exists(IdParam));
    mnuViewItem[9]->setEnabled(exists(IdNotes));
    // A check mark shows that the item's window is open, however it was opened or closed.
    const bool open[7] = {WindowOpen(IdElements),
                          WindowOpen(IdIntensity),
                          WindowOpen(IdIMFPs) || WindowOpen(IdModIMFPs),
                          WindowOpen(IdResults) || WindowOpen(IdModelRes),
                          WindowOpen(IdChart),
                          WindowOpen(IdModel),
                          WindowOpen(IdModelDraw)};
    for (int i = 0; i <= 6; ++i)
        mnuViewItem[i]->setChecked(open[i]);
    if (hooks.wizardCode) mnuToolsItem[7]->setChecked(WindowOpen(IdWizard));
    mnuViewItem[4]->setEnabled(mnuViewItem[3]->isChecked() && exists(IdChart));

    mnuToolsItem[0]->setEnabled(WindowOpen(IdElements));
    mnuToolsItem[2]->setEnabled(d.NumElem > 0 && d.Settings(1) > 0 && exists(IdModel));
    mnuToolsItem[3]->setEnabled(d.NumElem > 0 && d.Settings(1) >= 2 && exists(IdSimul));
    mnuToolsItem[4]->setEnabled(WindowOpen(IdResults));
    mnuToolsItem[5]->setEnabled(d.NumExper > 0 && d.NumElem > 1 && exists(IdSplit));
    mnuToolsItem[7]->setEnabled(exists(IdWizard) && static_cast<bool>(hooks.wizardCode));
    // The Layer Thickness window's pop-up acts on that window only; until it exists nothing may run.
    if (!exists(IdModelRes))
        for (int i : {0, 1, 3})
            mnuModResItem[i]->setEnabled(false);
}

// ---------------------------------------------------------------- View, Tools, Window and Help commands

void mdiMain::mnuViewItem_Click(int index)
{
    DataSet &d = DS();
    QScopedValueRollback busy(d.MenuBusy, true);
    auto show = [this](int id, bool open) { return hooks.showWindow ? hooks.showWindow(id, open) : false; };
    auto refuse = [this, index](const char *text) {
        Svc().message(QString::fromLatin1(text), MsgIcon::Critical);
        mnuViewItem[index]->setChecked(false);
    };
    if (index >= 0 && index <= 6) {
        QAction *item = mnuViewItem[index];
        const bool on = !item->isChecked();
        item->setChecked(on);
        const bool structure = d.Settings(1) != 0;
        switch (index) {
        case 0:
            item->setChecked(show(IdElements, on));
            break;
        case 1:
        case 2:
            if (on && d.NumElem == 0) {
                refuse("No element specified.    ");
                break;
            }
            item->setChecked(show(index == 1 ? IdIntensity : (structure ? IdModIMFPs : IdIMFPs), on));
            break;
        case 3:
            if (on && structure && d.NumLayers == 0) {
                refuse("Model structure not defined.    ");
                break;
            }
            item->setChecked(show(structure ? IdModelRes : IdResults, on));
            break;
        case 4:
            item->setChecked(show(IdChart, on));
            break;
        case 5:
            if (d.NumElem == 0) {
                refuse("No elements specified.    ");
                break;
            }
            item->setChecked(show(IdModel, on));
            break;
        case 6:
            item->setChecked(show(IdModelDraw, on));
            break;
        }
    } else if (index == 8) {
        show(IdParam, true);
    } else if (index == 9) {
        show(IdNotes, true);
    }
    UpdateMenus();
}

void mdiMain::mnuToolsItem_Click(int index)
{
    DataSet &d = DS();
    QScopedValueRollback busy(d.MenuBusy, true);
    if (!hooks.showWindow) return;
    if (index == 3) {
        if (d.NumLayers == 0) {
            Svc().message(QStringLiteral("Model structure not defined.    "), MsgIcon::Critical);
            return;
        }
        bool any = false;
        for (int x = 1; x <= MaxExp && !any; ++x)
            for (int k = 1; k <= MaxElem && !any; ++k)
                any = d.Intensity(x, k) > 0;
        if (any && Svc().messageDefault(
                       QStringLiteral("Intensity data set is not empty.    \r\nDo you want to overwrite?    "),
                       MsgIcon::Question, MsgButtons::OkCancel, 2) != MsgAnswer::Ok)
            return;
        hooks.showWindow(IdSimul, true);
    } else if (index == 4) {
        if (ActiveWindowId() == IdResults && CreateDepthScale()) RefreshWindows(true, d.RefreshFlag);
    } else if (index == 5) {
        hooks.showWindow(IdSplit, true);
    } else if (index == 7) {
        QAction *item = mnuToolsItem[7];
        item->setChecked(!item->isChecked());
        hooks.showWindow(IdWizard, item->isChecked());
    }
}

namespace {
// The child windows the arrangement commands move: shown and not minimized, in the order they were opened.
std::vector<QMdiSubWindow *> Arrangeable(QMdiArea *area)
{
    std::vector<QMdiSubWindow *> list;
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
    for (bool changed = true; changed;) {
        changed = false;
        int freeLen = length, freeCount = 0;
        for (int i = 0; i < n; ++i)
            if (fixed[static_cast<size_t>(i)])
                freeLen -= minimum[static_cast<size_t>(i)];
            else
                ++freeCount;
        if (freeCount == 0) break;
        for (int i = 0, k = 0; i < n; ++i) {
            if (fixed[static_cast<size_t>(i)]) continue;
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

void mdiMain::TileWindows(bool horizontal)
{
    const std::vector<QMdiSubWindow *> list = Arrangeable(area);
    if (list.empty()) return;
    const QRect r = area->viewport()->rect();
    std::vector<int> minimum;
    for (QMdiSubWindow *sw : list) {
        sw->showNormal();
        minimum.push_back(horizontal ? sw->minimumHeight() : sw->minimumWidth());
    }
    const std::vector<int> band = Bands(horizontal ? r.height() : r.width(), minimum);
    int at = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (horizontal) // bands one above the other
            list[i]->setGeometry(0, at, std::max(r.width(), list[i]->minimumWidth()), band[i]);
        else
            list[i]->setGeometry(at, 0, band[i], std::max(r.height(), list[i]->minimumHeight()));
        at += band[i];
    }
}

// Each window keeps its own size (at least its minimum) and moves one title bar down and right of the one
// before; the active window comes last, in front.
void mdiMain::CascadeWindows()
{
    std::vector<QMdiSubWindow *> list = Arrangeable(area);
    if (list.empty()) return;
    QMdiSubWindow *active = area->activeSubWindow();
    if (const auto it = std::find(list.begin(), list.end(), active); it != list.end()) {
        list.erase(it);
        list.push_back(active);
    }
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, area) +
                     style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, area);
    int at = 0;
    for (QMdiSubWindow *sw : list) {
        sw->showNormal();
        const QSize size = sw->size().expandedTo(sw->minimumSize());
        sw->setGeometry(at, at, size.width(), size.height());
        sw->raise();
        at += step;
    }
    if (active) area->setActiveSubWindow(active);
}

void mdiMain::mnuWindowItem_Click(int index)
{
    QScopedValueRollback busy(DS().MenuBusy, true);
    switch (index) {
    case 0:
        CascadeWindows();
        break;
    case 1:
        TileWindows(true);
        break;
    case 2:
        TileWindows(false);
        break;
    case 3:
        if (QMdiSubWindow *sw = area->activeSubWindow(); sw && !sw->isMinimized() && !sw->isMaximized()) sw->move(0, 0);
        break;
    }
}

void mdiMain::FillWindowList()
{
    for (QAction *a : windowListActions) {
        mnuWindow->removeAction(a);
        a->deleteLater();
    }
    windowListActions.clear();
    const auto subs = area->subWindowList();
    if (subs.isEmpty()) return;
    windowListActions.push_back(mnuWindow->addSeparator());
    int n = 0;
    for (QMdiSubWindow *sw : subs) {
        // A caption's own "&" is shown as written, never taken as an access key.
        QString caption = sw->windowTitle();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *a = mnuWindow->addAction(QStringLiteral("&%1 %2").arg(++n).arg(caption));
        a->setData(QStringLiteral("windowList"));
        a->setCheckable(true);
        a->setChecked(sw == area->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sw = QPointer<QMdiSubWindow>(sw)] {
            if (sw) area->setActiveSubWindow(sw);
        });
        windowListActions.push_back(a);
    }
}

void mdiMain::mnuHelpItem_Click(int index)
{
    QScopedValueRollback busy(DS().MenuBusy, true);
    switch (index) {
    case 0:
        Help::ShowTopics();
        break;
    case 1: {
        const int id = ActiveWindowId();
        if (id < 0)
            Help::ShowTopics();
        else
            Help::ShowContext(HelpContextOf(id));
        break;
    }
    case 2:
        QWhatsThis::enterWhatsThisMode();
        break;
    case 4: {
        frmAbout about(this);
        about.exec();
        break;
    }
    }
}
