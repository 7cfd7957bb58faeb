/*
 * Writes the open data file's name and the window layout to the workspace file and rebuilds both
 * from it. Saving gathers each window's place in twips, its state and its stacking position into
 * one WorkspaceOut, which a single call then writes. Loading reads the data file first, then
 * replays the entries in file order, and leaves focus, stacking, activation and maximizing to the
 * end, because they need the windows in place. A failure on the way keeps what was already
 * restored and ends with a beep.
 */
#include "ui/Workspace.h"

#include "data/DataSet.h"
#include "data/ElemCheck.h"
#include "data/FileIO.h"
#include "data/SaveFile.h"
#include "data/SystemProc.h"
#include "data/WorkspaceFile.h"
#include "platform/core/Services.h"
#include "platform/core/WindowServices.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/StatusBar.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStandardPaths>
#include <cmath>
#include <vector>

// Saving writes registry ids and loading hands the file's ids to Windows::Open unchanged, so a
// number that differed would bring back another window.
static_assert(int(WsResults) == int(IdResults) && int(WsModelRes) == int(IdModelRes) && int(WsChart) == int(IdChart) &&
                  int(WsModelDraw) == int(IdModelDraw) && int(WsMain) == int(IdMain),
              "the workspace file numbers its windows as the registry does");

namespace {
// Switch i of an open window as the workspace keeps it; off when the window is closed.
bool SwitchOn(int id, size_t i)
{
    const std::vector<int> values = UpperWindows().workspaceSwitches(id);
    // The list may be shorter than asked for, so the bound is tested before the value is read, and
    // a missing switch counts as off.
    return i < values.size() && values[i] != 0;
}

// Gives the number the workspace keeps: 0 normal, 1 minimized, 2 maximized. It must be handed the
// frame, since a child window's own widget does not carry the state.
int StateOf(const QWidget *frame)
{
    if (frame->isMinimized()) return 1;
    if (frame->isMaximized()) return 2;
    return 0;
}

QWidget *FrameOf(QWidget *w)
{
    // An MDI child is placed, minimized and stacked through the QMdiSubWindow around it; a window
    // without such a parent is its own frame.
    return qobject_cast<QMdiSubWindow *>(w->parentWidget()) ? w->parentWidget() : w;
}

int IdOf(const QWidget *w)
{
    return Windows::IdOf(w);
}

// The loaded windows in the order they were loaded: the main window first, then the child windows, then
// the top-level windows of their own (notes, wizard).
std::vector<QWidget *> LoadedWindows()
{
    std::vector<QWidget *> list;
    if (mdiMain::Main()) list.push_back(mdiMain::Main());
    if (QMdiArea *area = ChildArea())
        for (QMdiSubWindow *sw : area->subWindowList(QMdiArea::CreationOrder))
            if (IdOf(sw->widget()) > 0 && !sw->isHidden()) list.push_back(sw->widget());
    // The main window is a top-level widget too and already in the list, so it is passed over
    // here.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (IdOf(w) > 0 && w->isVisible() && w != mdiMain::Main()) list.push_back(w);
    return list;
}

// Twips from the file, kept so that the rectangle lies within bounds (also twips).
void KeepWithin(const QRect &bounds, int32_t &left, int32_t &top, int32_t &width, int32_t &height)
{
    // Empty bounds, as ScreenTwips gives without a screen, would squeeze the size to nothing, so
    // the values then stay as they came.
    if (bounds.isEmpty()) return;
    // The size comes before the place, whose upper limit depends on it. The minimum is itself cut
    // to the bounds, because std::clamp needs a lower limit no greater than the upper one: bounds
    // 1200 wide turn the 1500 into 1200.
    width = std::clamp(width, std::min(bounds.width(), 1500), bounds.width());
    height = std::clamp(height, std::min(bounds.height(), 600), bounds.height());
    // With bounds from 0 to 12000 and a width of 5000, a left of 9000 becomes 7000.
    left = std::clamp(left, bounds.left(), bounds.left() + bounds.width() - width);
    top = std::clamp(top, bounds.top(), bounds.top() + bounds.height() - height);
}

QRect ToTwips(const QRect &px)
{
    // Each axis has its own factor, as the two resolutions may differ.
    const double tx = Grid::twipsPerPixelX(), ty = Grid::twipsPerPixelY();
    return QRect(int(std::lround(px.x() * tx)), int(std::lround(px.y() * ty)), int(std::lround(px.width() * tx)),
                 int(std::lround(px.height() * ty)));
}

// The screen a top-level window goes to, in twips.
QRect ScreenTwips()
{
    const QScreen *scr = QGuiApplication::primaryScreen();
    // The available area leaves out task bars and the like. As this is the primary screen, a place
    // saved on another one is moved onto it.
    return scr ? ToTwips(scr->availableGeometry()) : QRect();
}

bool PlaceWindow(int id, int32_t left, int32_t top, int32_t width, int32_t height, int state)
{
    // A child window stays inside the main window's client area, a window of its own on the screen.
    if (id == IdNotes || !ChildArea())
        KeepWithin(ScreenTwips(), left, top, width, height);
    else
        KeepWithin(ToTwips(QRect(QPoint(0, 0), ClientAreaSize())), left, top, width, height);
    // The arguments are this function's own copies, so the clamping above does not reach the
    // caller's values.
    if (!mdiMain::Main()) return false;
    Windows::Open(id);
    QWidget *w = Windows::Find(id);
    if (!w) return false;
    SetChildGeometry(w, left, top, width, height);
    if (auto *table = qobject_cast<GridForm *>(w)) table->KeepUserSize();
    QWidget *frame = FrameOf(w);
    // The state follows the geometry, so that a minimized or maximized window has its normal size
    // to return to.
    if (state == 1)
        frame->showMinimized();
    else if (state == 2)
        frame->showMaximized();
    else
        frame->showNormal();
    return true;
}

// Ends the reading with the sound; a stop with a reason also says what was not restored and why.
bool Stop(const QString &reason = QString())
{
    Svc().beep();
    if (!reason.isEmpty())
        Svc().message(QStringLiteral("The saved workspace was not restored completely: ") + reason +
                          QStringLiteral(".    "),
                      MsgIcon::Exclamation);
    return false;
}

// Places the window of a "Win " line from what its lines gave.
void RestoreWindow(const WsWindow &w, const WsTaken &t, int16_t state)
{
    const WsRect &r = t.place;
    switch (w.id) {
    case IdPsum: {
        // The summary keeps its own size: only its place is restored.
        if (mdiMain::Main()) Windows::Open(w.id);
        if (QWidget *win = Windows::Find(w.id)) {
            QWidget *frame = FrameOf(win);
            // The frame's present size is in pixels and goes back to twips, the unit of the two
            // saved coordinates beside it.
            SetChildGeometry(win, r.left, r.top, std::lround(frame->width() * Grid::twipsPerPixelX()),
                             std::lround(frame->height() * Grid::twipsPerPixelY()));
        }
        return;
    }
    case IdResults:
    case IdModelRes:
    case IdElements:
    case IdIntensity:
    case IdIMFPs:
    case IdModIMFPs:
    case IdModel:
    case IdNotes:
        PlaceWindow(w.id, r.left, r.top, r.width, r.height, state);
        return;
    case IdChart:
        PlaceWindow(w.id, r.left, r.top, r.width, r.height, state);
        // The window has to be open by now, since the switch is one of the open chart's.
        UpperWindows().setWorkspaceSwitches(IdChart, {t.chartMode});
        return;
    case IdModelDraw:
        PlaceWindow(w.id, r.left, r.top, r.width, r.height, state);
        // The order is the one SaveWorkspace reads: switch 0 the colours, switch 1 the legend. The
        // refresh after it is needed because the drawing opened before its switches were set.
        UpperWindows().setWorkspaceSwitches(IdModelDraw, {t.drawColours, t.drawLegend});
        Windows::Refresh(IdModelDraw, false);
        return;
    default:
        // Other ids are passed over without an error. The main window's place comes through a Top
        // entry instead.
        return;
    }
}
} // namespace

QString WorkspacePath()
{
    // Qt builds this folder from the application's name, so the name must be set before the first
    // call. The folder need not exist yet.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/KVL.kvw");
}

void SaveWorkspace()
{
    const DataSet &d = DS();
    const MainState &s = WinState().main;
    QDir().mkpath(QFileInfo(WorkspacePath()).absolutePath());
    WorkspaceOut ws;
    ws.dataFile = d.DataFileName;
    // Written whole or not at all, silently: the previous workspace stays as it was on any failure.
    auto commit = [&ws, &d] { SaveFileBytes(WorkspacePath(), WriteWorkspace(ws, d)); };
    // Without a data file a workspace with no windows replaces the earlier one, so the old
    // arrangement does not come back for a file no longer open.
    if (d.DataFileName.trimmed().isEmpty()) {
        commit();
        return;
    }

    const std::vector<QWidget *> windows = LoadedWindows();
    // Indexed by window id. A 0 stays for windows above the active one and for those outside the
    // MDI area.
    int position[25] = {};
    QWidget *active = ActiveChild();
    // With no active child window neither stacking positions nor dialog places are written.
    if (active && ChildArea()) {
        // Down the stacking order from the active window: the active one 1, the next lower 2, ...
        const auto stack = ChildArea()->subWindowList(QMdiArea::StackingOrder);
        int start = -1;
        // Qt lists the lowest window first and the topmost last.
        for (int i = static_cast<int>(stack.size()) - 1; i >= 0; --i)
            if (stack[i]->widget() == active) start = i;
        int step = 0;
        // With Elements, Chart and Results stacked upwards and Results active, start is 2, and the
        // positions become Results 1, Chart 2, Elements 3. If the active window is not found,
        // start stays -1 and nothing is numbered.
        for (int i = start; i >= 0 && step < 12; --i) {
            const int id = IdOf(stack[i]->widget());
            if (id > 0 && id < 25 && id != IdWizard && id != IdNotes) position[id] = ++step;
        }
        // One dialog placed is enough for all five pairs to be written. Their order has to match
        // places in LoadWorkspace, which picks them by slot.
        const bool anyPlaced = s.CalcWinTop != -1 || s.SimulWinTop != -1 || s.ApplWinTop != -1 || s.PrintDlgTop != -1 ||
                               s.SplitWinTop != -1;
        if (anyPlaced)
            ws.dialogs = {{s.CalcWinTop, s.CalcWinLeft},
                          {s.SimulWinTop, s.SimulWinLeft},
                          {s.ApplWinTop, s.ApplWinLeft},
                          {s.PrintDlgTop, s.PrintDlgLeft},
                          {s.SplitWinTop, s.SplitWinLeft}};
    }
    for (QWidget *w : windows) {
        const int id = w == mdiMain::Main() ? IdMain : IdOf(w);
        WsWindowOut out;
        out.id = static_cast<int16_t>(id);
        if (id == IdMain) {
            // A maximized or minimized main window saves the rectangle it would return to.
            const QRect r = w->isMaximized() || w->isMinimized() ? w->normalGeometry() : w->geometry();
            out.place = {static_cast<int32_t>(std::lround(r.x() * Grid::twipsPerPixelX())),
                         static_cast<int32_t>(std::lround(r.y() * Grid::twipsPerPixelY())),
                         static_cast<int32_t>(std::lround(r.width() * Grid::twipsPerPixelX())),
                         static_cast<int32_t>(std::lround(r.height() * Grid::twipsPerPixelY()))};
            ws.windows.push_back(out);
            continue;
        }
        // The id indexes position below, so it has to lie within 0 to 24.
        if (id == IdWizard || id < 0 || id > 24) continue;
        int left = 0, top = 0, width = 0, height = 0;
        ChildGeometry(w, left, top, width, height);
        out.state = static_cast<int16_t>(StateOf(FrameOf(w)));
        out.position = position[id];
        out.place = {left, top, width, height};
        // Each child window's record carries the chart and drawing switches, whichever window it
        // describes.
        out.chartMode = SwitchOn(IdChart, 0) ? 1 : 0;
        out.drawColours = SwitchOn(IdModelDraw, 0);
        out.drawLegend = SwitchOn(IdModelDraw, 1);
        ws.windows.push_back(out);
    }
    commit();
}

void LoadWorkspace()
{
    DataSet &d = DS();
    const WorkspaceRead ws = ReadWorkspace(WorkspacePath(), QDir::toNativeSeparators(WorkspacePath()));
    // The data set and the windows are still untouched here. If the reader gave no reason either,
    // the user hears just the beep.
    if (ws.dataFile.isEmpty()) {
        Stop(ws.stop);
        return;
    }
    d.DataFileName = ws.dataFile;
    const LoadRun run = LoadDataFile(d.DataFileName);
    // The loader may report another name than it was given, and its name is taken over even when
    // the load failed.
    d.DataFileName = run.fileName;
    d.LoadOK = run.ok;
    ShowNotices(run.notices);
    if (!run.ok) {
        Stop(); // the data file reader has said why
        return;
    }
    // Notices from this check are shown but do not stop the restoring.
    if (d.Settings(Set::Model) != ModHomogen) {
        ShowNotices(CheckElements(0).notices);
    }
    QString fileTitle;
    SplitPath(d.DataFileName, d.DataFolder, fileTitle);
    // Name and folder are settled now, so the title and the status bar are right even if a later
    // entry stops the restoring.
    if (mdiMain *main = mdiMain::Main()) {
        main->statusPanels()->SetTitle();
        main->statusPanels()->ShowFileName();
    }

    // slot holds the window id for each stacking position. Position 0, a window saved without one,
    // is never looked up below.
    int slot[10] = {};
    bool slotSet[10] = {};
    int winLines = 0, maximize = 0;
    for (const WsEntry &e : ws.entries) {
        switch (e.kind) {
        case WsEntry::Kind::Win: {
            const WsWindow &w = e.window;
            int16_t state = w.state;
            if (state < 0 || state > 2) state = 0;
            // The window is placed in its normal size now and maximized after the stacking is
            // rebuilt; of several such lines the last one counts. The notes window stands outside
            // the MDI area and is maximized at once.
            if (state == 2 && w.id != IdNotes) {
                maximize = w.id;
                state = 0;
            }
            ++winLines;
            slot[w.position] = w.id;
            slotSet[w.position] = true;
            WsTaken taken;
            const QString why = TakeWindowValues(w, d, taken);
            if (!why.isEmpty()) {
                Stop(why);
                return;
            }
            RestoreWindow(w, taken, state);
            break;
        }
        case WsEntry::Kind::Pos: {
            MainState &s = WinState().main;
            // The pairs hold references, so writing to places changes MainState itself.
            std::pair<int32_t &, int32_t &> places[] = {{s.CalcWinTop, s.CalcWinLeft},
                                                        {s.SimulWinTop, s.SimulWinLeft},
                                                        {s.ApplWinTop, s.ApplWinLeft},
                                                        {s.PrintDlgTop, s.PrintDlgLeft},
                                                        {s.SplitWinTop, s.SplitWinLeft}};
            for (const WsDialogPlace &p : e.dialogs) {
                places[p.slot].first = p.top;
                // An entry may give a top without a left, and the left then keeps its present
                // value.
                if (p.leftRead) places[p.slot].second = p.left;
            }
            break;
        }
        case WsEntry::Kind::Top: {
            int32_t l = e.main.left, t = e.main.top, w = e.main.width, h = e.main.height;
            // The main window stays on the screen, whatever the line says.
            KeepWithin(ScreenTwips(), l, t, w, h);
            if (mdiMain *main = mdiMain::Main())
                main->setGeometry(std::lround(l / Grid::twipsPerPixelX()), std::lround(t / Grid::twipsPerPixelY()),
                                  std::lround(w / Grid::twipsPerPixelX()), std::lround(h / Grid::twipsPerPixelY()));
            break;
        }
        }
    }
    // The entries read before the break have been applied; focus, stacking and maximizing are left
    // out.
    if (!ws.complete) {
        Stop(ws.stop);
        return;
    }
    if (GridForm *results = FindGridForm(IdResults)) results->grdEntry->setFocus();
    // Sending positions 2, 3, ... to the back one after the other rebuilds the saved order below position 1.
    for (int p = 2; p <= std::min(winLines, 9); ++p)
        if (slotSet[p])
            if (QWidget *w = Windows::Find(slot[p])) FrameOf(w)->lower();
    // Activating after the lowering brings the window of position 1 to the front, and it may take
    // the focus from the results grid.
    if (slotSet[1] && ChildArea())
        if (QWidget *w = Windows::Find(slot[1]))
            if (auto *sw = qobject_cast<QMdiSubWindow *>(w->parentWidget())) ChildArea()->setActiveSubWindow(sw);
    if (maximize)
        if (QWidget *w = Windows::Find(maximize)) FrameOf(w)->showMaximized();
}

bool WorkspaceHasFile()
{
    return WorkspaceNamesDataFile(WorkspacePath());
}
