/*
 * Turns collected notices into modal-style questions or plain messages, one service call each.
 */
#include "data/Notices.h"

void ShowNotices(const Notices &notices)
{
    for (const Notice &n : notices.list) {
        if (n.yieldFirst) Svc().yield();
        Svc().message(n.text, n.icon);
        if (n.beepAfter) Svc().beep();
    }
}

bool ShowNoticesCancelled(const Notices &notices)
{
    bool cancelled = false;
    // One Cancel decides the result, yet later notices still appear; an empty list gives false.
    for (const Notice &n : notices.list)
        if (Svc().message(n.text, n.icon, MsgButtons::OkCancel) == MsgAnswer::Cancel) cancelled = true;
    return cancelled;
}
