#pragma once
// A window that recomputes at every activation would repeat the same check messages at every click into it.
// While a gate lives, a plain message (OK button only) already shown for the same state of the data passes
// without a box; questions are always asked. Each window keeps its own memory.
#include "platform/core/Services.h"
#include <cstdint>
#include <functional>

// Fingerprint of what the checks and corrections of the homogeneous calculation read.
uint64_t HomogenInputKey();

class CheckMessagesOnce final : public Services {
  public:
    // channel: the window's id; key: the fingerprint of the data the messages are found in, taken before the
    // calculation and again after it (a calculation may store what it found, such as a completed path).
    CheckMessagesOnce(int channel, std::function<uint64_t()> key);
    ~CheckMessagesOnce() override;
    CheckMessagesOnce(const CheckMessagesOnce &) = delete;
    CheckMessagesOnce &operator=(const CheckMessagesOnce &) = delete;

    MsgAnswer message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title) override;
    MsgAnswer messageDefault(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton) override;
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
