/*
 * Runs the Tools / Model commands for the active model window. The calculating commands share one
 * path: the open table is read into the data set, the engine works on the data set, the table is
 * loaded again and the change is announced. Reading first matters, since the calculation would
 * otherwise miss values still only in the grid.
 */
#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/Library.h"
#include "engine/ModelTools.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/MenuItems.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/frmModIMFPs.h"
#include "ui/frmModel.h"
#include "ui/mdiMain.h"

#include <QScopedValueRollback>

// The Tools / Model commands on the active model window; in any other window they do nothing.
void mdiMain::mnuToolsModel_Click(int index)
{
    // Restores the earlier value on every way out, including the early returns.
    QScopedValueRollback busy(WinState().ui.MenuBusy, true);
    const int id = ActiveChildId();
    switch (index) {
    case ToolsModelItem::TestModel:
        if (id == IdModel) Windows::Open(IdModTest);
        return;
    case ToolsModelItem::MarkUnusedIMFPs:
        if (id == IdModel) MarkUnusedModelIMFPs();
        return;
    case ToolsModelItem::MolecularWeight:
        if (id == IdModel)
            ReadModelTable();
        else if (id == IdModIMFPs)
            ReadModIMFPTable();
        else
            return;
        ShowNotices(CalcLayerMolWeights());
        if (id == IdModel)
            LoadModelTable();
        else
            LoadModIMFPTable();
        break;
    case ToolsModelItem::ValenceElectrons:
        if (id != IdModIMFPs) return;
        ShowNotices(LibRefreshElements());
        ReadModIMFPTable();
        CalcLayerValElec();
        LoadModIMFPTable();
        break;
    case ToolsModelItem::CalculateIMFPs: {
        GridForm *w = FindGridForm(IdModel);
        // The selection is needed from the grid itself, so an active id without its form ends the
        // command.
        if (id != IdModel || !w) return;
        // The selection as the user made it: storing the grid may reload it.
        const Grid *g = w->grdEntry;
        const int row = g->Row(), rowSel = g->RowSel(), col = g->Col(), colSel = g->ColSel(), rows = g->Rows();
        ReadModelTable();
        ShowNotices(LibRefreshElements());
        int first = 0, last = 0;
        // Turns the saved selection into the layers to calculate, returned in first and last.
        IMFPLayerRange(row, rowSel, col, colSel, rows, first, last);
        ShowNotices(CalcModelIMFPs(first, last));
        LoadModelTable();
        break;
    }
    default:
        return;
    }
    // Reached only after a calculation; the other cases have returned by now.
    DataChanged(ChModel | ChModelIMFPs | ChElements, Reload::Now, id);
}
