#pragma once
// What a step of data/ or engine/ has to tell the user, returned to its caller instead of shown: the caller
// shows it once the step is over (ShowNotices), or keeps it quiet. Texts keep their CR LF and trailing blanks.
// Questions whose answer steers a step are not notices: the step asks them through the services itself.
#include "platform/core/Services.h"
#include <QString>
#include <vector>

struct Notice {
    QString text;
    MsgIcon icon = MsgIcon::Information;
    bool yieldFirst = false; // pending events run before the box (the file-error messages)
    bool beepAfter = false;
};

struct [[nodiscard]] Notices {
    std::vector<Notice> list;

    void add(const QString &text, MsgIcon icon) { list.push_back({text, icon}); }
    void add(Notice n) { list.push_back(std::move(n)); }
    void append(const Notices &more) { list.insert(list.end(), more.list.begin(), more.list.end()); }
    bool empty() const { return list.empty(); }
};

// A step's result with what it met on the way.
template <typename T> struct [[nodiscard]] Reported {
    T value{};
    Notices notices;
};

// Shows the notices through the services, in order.
void ShowNotices(const Notices &notices);
// Shows a check's notices with OK and Cancel (leaving a table may wait for the user to mend it); true when the
// user chose Cancel.
bool ShowNoticesCancelled(const Notices &notices);

// Shows what a step met and hands on its value, for a caller that tells the user at once.
template <typename T> T Shown(Reported<T> r)
{
    ShowNotices(r.notices);
    return std::move(r.value);
}
inline void Shown(const Notices &notices)
{
    ShowNotices(notices);
}
