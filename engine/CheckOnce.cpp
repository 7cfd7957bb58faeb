/*
 * Drops repeated OK-only messages per channel: the constructor forgets the remembered texts when
 * the data key has moved, message() skips texts still remembered, and the destructor stores the
 * key for the next gate.
 */
#include "engine/CheckOnce.h"
#include <QSet>
#include <QString>
#include <map>

namespace {
struct Shown {
    uint64_t key = 0;
    QSet<QString> texts;
};
std::map<int, Shown> &Memory()
{
    static std::map<int, Shown> memory;
    return memory;
}

} // namespace

CheckMessagesOnce::CheckMessagesOnce(int channel, std::function<uint64_t()> key)
    : channel_(channel), key_(std::move(key))
{
    Shown &s = Memory()[channel_];
    const uint64_t now = key_();
    if (now != s.key) {
        s.key = now;
        s.texts.clear();
    }
}

CheckMessagesOnce::~CheckMessagesOnce()
{
    // The calculation may itself move the key; storing the value it ends with keeps the next gate
    // from taking that for new data.
    Memory()[channel_].key = key_();
}

MsgAnswer CheckMessagesOnce::message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title)
{
    // A text is not remembered while the inner services show no messages, so it still appears
    // later.
    if (buttons != MsgButtons::Ok || !inner_.showsMessages()) return inner_.message(text, icon, buttons, title);
    QSet<QString> &texts = Memory()[channel_].texts;
    if (texts.contains(text)) return MsgAnswer::Ok;
    texts.insert(text);
    return inner_.message(text, icon, buttons, title);
}

void ForgetShownMessages(int channel)
{
    Memory().erase(channel);
}
