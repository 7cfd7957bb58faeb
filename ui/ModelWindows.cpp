/*
 * Opens, activates and closes the three structure-model windows by id, and passes the result
 * pop-up's actions to the open one. Each call finds its window afresh with FindGridForm, so no
 * pointer to a form is kept between calls.
 */
#include "ui/ModelWindows.h"

#include "data/DataSet.h"
#include "ui/GridFramework.h"
#include "ui/frmModIMFPs.h"
#include "ui/frmModel.h"
#include "ui/frmModelRes.h"
#include "ui/frmResults.h"
#include "ui/mdiMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cmath>

bool IsModelWindowId(int id)
{
    return id == IdModel || id == IdModIMFPs || id == IdModelRes;
}

bool ShowModelWindow(int id, bool open)
{
    QMdiArea *area = ChildArea();
    if (!area || !IsModelWindowId(id)) return false;
    GridForm *existing = FindGridForm(id);
    if (!open) {
        if (existing) existing->UnloadByCode();
        // Looked up again after the unload, so a window that is still open is reported as true.
        return FindGridForm(id) != nullptr;
    }
    if (existing) {
        area->setActiveSubWindow(existing->subWindow());
        return true;
    }
    int x = -1, y = -1;
    NextWindowPos(x, y);
    GridForm *f = nullptr;
    if (id == IdModel)
        f = new frmModel;
    else if (id == IdModIMFPs)
        f = new frmModIMFPs;
    else
        f = new frmModelRes;
    QMdiSubWindow *sw = area->addSubWindow(f);
    sw->setAttribute(Qt::WA_DeleteOnClose);
    sw->setWindowIcon(QApplication::windowIcon());
    f->Form_Load();
    SetUsableMinimum(f);
    // The position is in twips, move takes pixels: at 15 twips per pixel, 300 becomes 20. A
    // negative value skips the move.
    if (x >= 0 && y >= 0)
        sw->move(static_cast<int>(std::lround(x / Grid::twipsPerPixelX())),
                 static_cast<int>(std::lround(y / Grid::twipsPerPixelY())));
    KeepInClientArea(sw);
    KeepClearOfWizard(sw);
    sw->show();
    area->setActiveSubWindow(sw);
    return true;
}

void InstallModelWindows(mdiMain *main)
{
    for (int i : {ResultItem::Omit, ResultItem::Visible, ResultItem::ResetAll})
        QObject::connect(main->modResItem(i), &QAction::triggered, main, [i] {
            // Looked up when the action fires, as the window may have been closed or reopened
            // since.
            if (GridForm *w = FindGridForm(IdModelRes)) ResPopupCmd(w, i);
        });
}
