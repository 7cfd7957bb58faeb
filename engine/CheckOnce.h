#pragma once
// A window that recomputes at every activation would repeat the same check messages at every click into it.
// While a gate lives, a plain message (OK button only) already shown for the same state of the data passes
// without a box; questions are always asked. Each window keeps its own memory.
#include "platform/core/Services.h"
#include <cstdint>
#include <functional>

class CheckMessagesOnce final : public Services {
  public:
    // channel: the window's id; key: the state of the data the messages are found in (the serial of its last
    // change), taken before the calculation and again after it.
    CheckMessagesOnce(int channel, std::function<uint64_t()> key);
    ~CheckMessagesOnce() override;
    CheckMessagesOnce(const CheckMessagesOnce &) = delete;
    CheckMessagesOnce &operator=(const CheckMessagesOnce &) = delete;

    MsgAnswer message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title) override;
    MsgAnswer messageDefault(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton) override;
    bool showsMessages() const override { return inner_.showsMessages(); }
    void beep() override { inner_.beep(); }
    void refreshStatus() override { inner_.refreshStatus(); }
    void progress(int step) override { inner_.progress(step); }
    void yield() override { inner_.yield(); }
    std::optional<QString> askText(const QString &prompt, const QString &title, const QString &initial) override
    {
        return inner_.askText(prompt, title, initial);
    }

  private:
    Services &inner_;
    int channel_;
    std::function<uint64_t()> key_;
};

// Forgets what a window has shown: a window opened anew shows its messages again.
void ForgetShownMessages(int channel);
