#pragma once
// The one registry of the program's windows by id (ui/MainIds.h): how each kind of window is opened, which
// windows are open, and finding, closing, reloading and storing them. Every window that can be opened from a
// menu registers its kind once, in RegisterWindows (app/Wiring.cpp); every window, when it is made,
// tells the registry that it is open (GridForm does it for the table windows).
#include "ui/MainIds.h"
#include <functional>
#include <vector>

class QWidget;

// How the program handles one kind of window.
struct WindowKind {
    // Loads and shows the window, or brings the loaded one forward; true when it is open afterwards.
    std::function<bool()> open;
    // Reloads an open window from the data set (RefreshWindows, ShowParamSummary). Table windows (GridForm)
    // need none: their RefreshFromData runs.
    std::function<void(QWidget *w, bool rebuild)> refresh = {};
    // Stores what an open window holds into the data set (before a menu command runs, before saving). Table
    // windows need none: their StoreGrid runs.
    std::function<void(QWidget *w)> store = {};
};

namespace Windows {
// Registers (or replaces) the kind of window of this id.
void Register(int id, WindowKind kind);
// Forgets every kind registered.
void Forget();
// A window of this id can be opened: its kind is registered.
bool Exists(int id);

// Opens the window (or activates the open one); true when it is open afterwards. False when none is registered.
bool Open(int id);
// Closes the open window as code does (a table window's query may keep it); true when none is open afterwards.
bool Close(int id);
// Opens or closes: true when the window is open afterwards.
bool Show(int id, bool open);

// The open window of this id, nullptr when none.
QWidget *Find(int id);
bool IsOpen(int id);
// The id of an open window, -1 for any other widget.
int IdOf(const QWidget *w);
// The open windows in the order they were opened.
std::vector<QWidget *> OpenWindows();

// Reloads the open window of this id from the data set, or stores it into the data set; nothing when it is
// not open.
void Refresh(int id, bool rebuild);
void Store(int id);

// A window calls Opened when it is made (before it loads) and Closed when it unloads. A window that never
// calls Closed counts as closed once it has been shown and its frame (its sub-window, or itself when it has
// none) is hidden, and in any case once it is deleted.
void Opened(int id, QWidget *w);
void Closed(QWidget *w);
} // namespace Windows
