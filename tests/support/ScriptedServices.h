#pragma once
// Test double of the services: records every message (text, icon, buttons) and answers from a script.
#include "data/Notices.h"
#include "platform/core/Services.h"
#include <QString>
#include <deque>
#include <vector>

struct RecordedMessage {
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
    int defaultButton = 1; // the button (1-based) that Enter answers
};

class ScriptedServices final : public Services {
  public:
    ScriptedServices() { InstallServices(this); }
    ~ScriptedServices() override { InstallServices(nullptr); }

    MsgAnswer message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title) override;
    MsgAnswer messageDefault(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton) override;
    void beep() override { ++beeps; }
    void refreshStatus() override { ++statusRefreshes; }
    void progress(int step) override { progressSteps.push_back(step); }
    void yield() override { ++yields; }
    std::optional<QString> askText(const QString &prompt, const QString &title, const QString &initial) override;

    // Answers given to the next questions in order; without one a box answers its first button.
    std::deque<MsgAnswer> answers;
    std::deque<std::optional<QString>> textAnswers;

    std::vector<RecordedMessage> messages;
    std::vector<QString> prompts;
    int beeps = 0;
    int statusRefreshes = 0;
    int yields = 0;
    std::vector<int> progressSteps;

    const QString &lastText() const;
    void clear();
};
