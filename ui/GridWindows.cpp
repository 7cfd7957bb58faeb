/*
 * Connects main window commands to the grid windows, and stores the open windows' tables into the
 * data set so that a save includes what was just typed.
 */
#include "ui/GridWindows.h"

#include "data/DataSet.h"
#include "data/FileIO.h"
#include "ui/GridFramework.h"
#include "ui/UndoStack.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/Workspace.h"
#include "ui/frmElements.h"
#include "ui/frmIMFPs.h"
#include "ui/frmIntensity.h"
#include "ui/frmResults.h"
#include "ui/mdiMain.h"

#include <QAction>
#include <QScopedValueRollback>

void InstallGridWindows(mdiMain *main)
{
    SetChildArea(main->mdiArea());

    QObject::connect(main->toolsItem(ToolsItem::LibraryLookup), &QAction::triggered, main, [] {
        QScopedValueRollback busy(WinState().ui.MenuBusy, true);
        LibraryLookup();
    });
    for (int i : {ResultItem::Omit, ResultItem::Visible, ResultItem::ResetAll})
        QObject::connect(main->resultItem(i), &QAction::triggered, main, [i] {
            // The window is looked up at each click, not when connecting: it can be closed and
            // opened again in between, and with none open the command does nothing.
            if (auto *w = qobject_cast<frmResults *>(FindGridForm(IdResults))) ResPopupCmd(w, i);
        });
}

void StoreOpenGrids()
{
    ReadElementsTable();
    ReadIntensityTable();
    ReadIMFPTable();
    for (int id : {IdModIMFPs, IdModel})
        Windows::Store(id);
}
