/*
 * Stamps each announced change of the data set with a rising serial, sets the flags that follow
 * from it and passes a note to the subscribers whose kinds it touches. Flags and serials are
 * written before the first callback runs, so a callback already sees the new state. The list, the
 * serials and the id counter sit in one shared state without a lock. Subscribers are found by id,
 * not by position, because the list may change while a note goes round.
 */
#include "data/Changes.h"
#include "data/DataSet.h"
#include <QByteArray>
#include <algorithm>
#include <array>
#include <bit>
#include <vector>

namespace {

struct Subscriber {
    int id;
    Changes kinds;
    std::function<void(const ChangeNote &)> onChange;
};

struct ChangeState {
    uint64_t serial = 0;
    std::array<uint64_t, std::bit_width(unsigned(ChAll))> last{}; // by kind bit
    std::vector<Subscriber> subscribers;
    int nextId = 1;
};

// Never destroyed: subscriptions held by other statics end during exit, in any order.
ChangeState &State()
{
    static ChangeState *s = new ChangeState;
    return *s;
}

void Notify(const ChangeNote &note)
{
    ChangeState &s = State();
    // Recorded before any callback: a change announced from inside a callback gets a larger
    // serial, which this one then cannot overwrite.
    for (size_t b = 0; b < s.last.size(); ++b)
        if (note.what & (1u << b)) s.last[b] = note.serial;
    // A callback may subscribe or unsubscribe (a window opened or closed by a reload): walk a copy of the ids
    // and skip those that went meanwhile.
    std::vector<int> ids;
    // The window named in note.from is called too; leaving out its own reload is up to its
    // callback.
    for (const Subscriber &sub : s.subscribers)
        if (sub.kinds & note.what) ids.push_back(sub.id);
    for (int id : ids) {
        auto it = std::find_if(s.subscribers.begin(), s.subscribers.end(), [id](const auto &x) { return x.id == id; });
        if (it == s.subscribers.end()) continue;
        auto call = it->onChange; // the subscriber's entry may move while it runs
        call(note);
    }
}

} // namespace

void DataChanged(Changes what, Reload reload, int from, bool keepFocus)
{
    // Bits outside ChAll are dropped; if nothing remains, no flag is set and no serial is used up.
    what &= ChAll;
    if (!what) return;
    DataSet &d = DS();
    if (what & ChAffectsResults) d.NeedCalc = true;
    if (what & ChStored) d.Modified = true;
    ChangeNote note;
    note.what = what;
    note.reload = reload;
    note.from = from;
    note.keepFocus = keepFocus;
    note.serial = ++State().serial;
    Notify(note);
}

void DataReplaced()
{
    DataSet &d = DS();
    d.NeedCalc = true;
    d.Modified = false;
    ChangeNote note;
    note.what = ChAll;
    note.reload = Reload::Rebuild;
    note.replaced = true;
    note.serial = ++State().serial;
    Notify(note);
}

void DataSaved()
{
    DS().Modified = false;
}

uint64_t LastChange(Changes kinds)
{
    const ChangeState &s = State();
    uint64_t last = 0;
    for (size_t b = 0; b < s.last.size(); ++b)
        if (kinds & (1u << b)) last = std::max(last, s.last[b]);
    return last;
}

ChangeSubscription::ChangeSubscription(Changes kinds, std::function<void(const ChangeNote &)> onChange)
    : id_(State().nextId++)
{
    State().subscribers.push_back({id_, kinds, std::move(onChange)});
}

ChangeSubscription::~ChangeSubscription()
{
    // Id 0 marks an empty or moved-from token; real ids start at 1.
    if (!id_) return;
    auto &subs = State().subscribers;
    subs.erase(std::remove_if(subs.begin(), subs.end(), [this](const auto &x) { return x.id == id_; }), subs.end());
}

ChangeSubscription::ChangeSubscription(ChangeSubscription &&o) noexcept : id_(std::exchange(o.id_, 0)) {}

ChangeSubscription &ChangeSubscription::operator=(ChangeSubscription &&o) noexcept
{
    if (this != &o) {
        // Takes over the old subscription and ends it at the closing brace.
        ChangeSubscription gone(std::move(*this));
        id_ = std::exchange(o.id_, 0);
    }
    return *this;
}

Changes ChangedParts(const StoredParts &before, const StoredParts &after)
{
    Changes changed = 0;
    for (size_t b = 0; b < before.size(); ++b)
        if (before[b] != after[b]) changed |= 1u << b;
    return changed;
}

bool AnnounceIfStoredChanged(Changes what, const std::function<void()> &step, Reload reload, int from)
{
    const StoredParts before = StoredImageParts();
    step();
    const Changes changed = ChangedParts(before, StoredImageParts());
    if (!changed) return false;
    // With what = ChElements | ChResultView and only intensities altered, ChIntensities |
    // ChResultView is announced.
    DataChanged(changed | (what & ~ChStored), reload, from);
    return true;
}
