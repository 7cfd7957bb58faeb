#pragma once
// A window that recomputes at every activation would repeat the same check messages at every click into it.
// While a gate lives, a plain message (OK button only) already shown for the same state of the data passes
// without a box; questions are always asked. Each window keeps its own memory.
#include "platform/core/Services.h"
#include <cstdint>
#include <functional>

class CheckMessagesOnce final : public ServicesLayer {
  public:
    // channel: the window's id; key: the state of the data the messages are found in (the serial of its last
    // change), taken before the calculation and again after it.
    CheckMessagesOnce(int channel, std::function<uint64_t()> key);
    ~CheckMessagesOnce() override;

    MsgAnswer message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title) override;

  private:
    int channel_;
    std::function<uint64_t()> key_;
};

// Forgets what a window has shown: a window opened anew shows its messages again.
void ForgetShownMessages(int channel);
