/*
 * Keeps two tables for the whole program: how to handle each kind of window by id, and which
 * widgets are open, in opening order. Opened adds an entry and a shared event filter that marks it
 * once the widget is shown. Lookups skip entries that no longer count as open, so a stale entry
 * does no harm until it is erased. Refresh and Store call a GridForm directly and use the
 * registered callbacks for other widgets.
 */
#include "ui/WindowRegistry.h"

#include "ui/GridForm.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <map>

namespace {
struct OpenEntry {
    int id;
    QPointer<QWidget> w;
    bool shown = false;
};

std::map<int, WindowKind> &Kinds()
{
    static std::map<int, WindowKind> kinds;
    return kinds;
}

std::vector<OpenEntry> &Entries()
{
    static std::vector<OpenEntry> entries;
    return entries;
}

// Notes the first showing of a tracked window: from then on a hidden frame means the window was closed.
class ShowWatcher : public QObject {
  public:
    // Returning false lets the event go on to the window itself.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            for (OpenEntry &o : Entries())
                if (o.w == watched) o.shown = true;
        return false;
    }
};

ShowWatcher &Watcher()
{
    static ShowWatcher watcher;
    return watcher;
}

const QWidget *FrameOf(const QWidget *w)
{
    return qobject_cast<const QMdiSubWindow *>(w->parentWidget()) ? w->parentWidget() : w;
}

// A window made but not yet shown counts although it is hidden, so it can be found while it loads.
// isHidden is true only for a frame hidden itself, not for one whose parent is hidden. The entry
// stays listed, so showing the frame again makes it count again.
bool Counts(const OpenEntry &o)
{
    return o.w && !(o.shown && FrameOf(o.w)->isHidden());
}

void Prune()
{
    std::erase_if(Entries(), [](const OpenEntry &o) { return !o.w; });
}
} // namespace

namespace Windows {
void Register(int id, WindowKind kind)
{
    Kinds()[id] = std::move(kind);
}

void Forget()
{
    Kinds().clear();
}

bool Exists(int id)
{
    const auto it = Kinds().find(id);
    return it != Kinds().end() && it->second.open;
}

bool Open(int id)
{
    const auto it = Kinds().find(id);
    if (it == Kinds().end() || !it->second.open) return false;
    const auto open = it->second.open; // the window may register kinds while it opens
    return open();
}

bool Close(int id)
{
    QWidget *w = Find(id);
    if (!w) return true;
    if (auto *f = qobject_cast<GridForm *>(w))
        f->UnloadByCode();
    else
        const_cast<QWidget *>(FrameOf(w))->close();
    return !IsOpen(id);
}

bool Show(int id, bool open)
{
    if (open) return Open(id);
    Close(id);
    return IsOpen(id);
}

QWidget *Find(int id)
{
    for (const OpenEntry &o : Entries())
        if (o.id == id && Counts(o)) return o.w;
    return nullptr;
}

bool IsOpen(int id)
{
    return Find(id) != nullptr;
}

int IdOf(const QWidget *w)
{
    if (!w) return -1;
    for (const OpenEntry &o : Entries())
        if (o.w == w && Counts(o)) return o.id;
    return -1;
}

std::vector<QWidget *> OpenWindows()
{
    std::vector<QWidget *> list;
    for (const OpenEntry &o : Entries())
        if (Counts(o)) list.push_back(o.w);
    return list;
}

void Refresh(int id, bool rebuild)
{
    QWidget *w = Find(id);
    if (!w) return;
    if (auto *f = qobject_cast<GridForm *>(w)) {
        f->RefreshFromData(rebuild);
        return;
    }
    const auto it = Kinds().find(id);
    if (it != Kinds().end() && it->second.refresh) it->second.refresh(w, rebuild);
}

void Store(int id)
{
    QWidget *w = Find(id);
    if (!w) return;
    if (auto *f = qobject_cast<GridForm *>(w)) {
        f->StoreGrid();
        return;
    }
    const auto it = Kinds().find(id);
    if (it != Kinds().end() && it->second.store) it->second.store(w);
}

void Opened(int id, QWidget *w)
{
    Prune();
    // Dropping an earlier entry of the same widget keeps one entry per widget and moves it to the
    // end of the order.
    Closed(w);
    // A widget already visible may send no further Show event, so its entry starts as shown.
    Entries().push_back({id, w, w->isVisible()});
    w->installEventFilter(&Watcher());
}

void Closed(QWidget *w)
{
    std::erase_if(Entries(), [w](const OpenEntry &o) { return !o.w || o.w == w; });
    if (w) w->removeEventFilter(&Watcher());
}
} // namespace Windows
