#include "ui/GridWindows.h"

#include "data/DataSet.h"
#include "data/FileIO.h"
#include "ui/GridFramework.h"
#include "ui/UndoStack.h"
#include "ui/Workspace.h"
#include "ui/frmElements.h"
#include "ui/frmIMFPs.h"
#include "ui/frmIntensity.h"
#include "ui/frmResults.h"
#include "ui/mdiMain.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTimer>

void InstallGridWindows(mdiMain *main)
{
    SetChildArea(main->mdiArea());

    // The windows built elsewhere keep answering through the hooks that were set before.
    auto exists = main->hooks.windowExists;
    main->hooks.windowExists = [exists](int id) { return IsGridWindowId(id) || (exists && exists(id)); };
    auto show = main->hooks.showWindow;
    main->hooks.showWindow = [show](int id, bool open) {
        if (IsGridWindowId(id)) return ShowGridWindow(id, open);
        return show ? show(id, open) : false;
    };
    main->hooks.storeActiveGrid = &StoreActiveGrid;
    if (!main->hooks.showParamSummary) main->hooks.showParamSummary = &ShowParamSummary;
    FrameHooks().showWindow = [main](int id, bool open) {
        return main->hooks.showWindow ? main->hooks.showWindow(id, open) : false;
    };
    main->hooks.saveWorkspace = &SaveWorkspace;
    main->hooks.loadWorkspace = &LoadWorkspace;
    main->hooks.workspaceHasFile = &WorkspaceHasFile;

    FrameHooks().viewChecked = [main](int index, bool on) {
        if (QAction *a = main->viewItem(index)) a->setChecked(on);
        // The rest of the menu state once the window has finished loading or closing.
        QTimer::singleShot(0, main, &mdiMain::UpdateMenus);
    };
    FrameHooks().wizardChecked = [main] { return main->toolsItem(7)->isChecked(); };
    FrameHooks().showGridPopup = [main](GridForm *) {
        if (QMenu *m = main->menu(QStringLiteral("PopUp"))) m->exec(QCursor::pos());
    };
    FrameHooks().editStatus = [main](bool editing) { main->ShowEditPanel(editing); };

    QObject::connect(main->toolsItem(0), &QAction::triggered, main, [] {
        QScopedValueRollback busy(DS().MenuBusy, true);
        LibraryLookup();
    });
    for (int i : {0, 1, 3})
        QObject::connect(main->resultItem(i), &QAction::triggered, main, [i] {
            if (auto *w = qobject_cast<frmResults *>(FindGridForm(IdResults))) ResPopupCmd(w, i);
        });

    // Saving stores the open grids first.
    FileHooks().storeGrids = [] {
        ReadElementsTable();
        ReadIntensityTable();
        ReadIMFPTable();
        for (int id : {IdModIMFPs, IdModel})
            if (FindWindow(id) && FrameHooks().storeOther) FrameHooks().storeOther(id);
    };

    InstallUndoStack();

    // Windows closed for a new data set give nothing back to it and ask nothing.
    DataHooks().unloadChildren = &DiscardChildren;
    main->UpdateMenus();
}

// Status panel 3 while a cell edit is open: no picture, the text "Edit".
void mdiMain::ShowEditPanel(bool editing)
{
    if (!editing) {
        UpdateErrorStatus();
        return;
    }
    panel[3]->setPixmap(QPixmap());
    panel[3]->setToolTip(QStringLiteral("Cell edit mode"));
    panel[3]->setText(QStringLiteral("Edit"));
}
