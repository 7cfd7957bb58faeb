/*
 * Stands in for the user in tests: each question is logged first, then answered from a queue, or
 * with a default once the queue is empty. Both message forms draw on the same answers, while text
 * prompts have their own queue.
 */
#include "support/ScriptedServices.h"

MsgAnswer ScriptedServices::message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &)
{
    messages.push_back({text, icon, buttons});
    if (!answers.empty()) {
        const MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    switch (buttons) {
    case MsgButtons::OkCancel:
        return MsgAnswer::Ok;
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    case MsgButtons::YesNoCancel:
    case MsgButtons::YesNo:
        return MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
        return MsgAnswer::Retry;
    default:
        return MsgAnswer::Ok;
    }
}

MsgAnswer ScriptedServices::messageDefault(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton)
{
    // message() has just appended its record, so back() is this box. The default button is only
    // recorded and does not influence the answer.
    const MsgAnswer a = message(text, icon, buttons, QString());
    messages.back().defaultButton = defaultButton;
    return a;
}

std::optional<QString> ScriptedServices::askText(const QString &prompt, const QString &, const QString &initial)
{
    prompts.push_back(prompt);
    if (!textAnswers.empty()) {
        // A scripted nullopt is returned as it is, unlike an empty queue, which accepts the
        // initial text.
        std::optional<QString> a;
        a.swap(textAnswers.front());
        textAnswers.pop_front();
        return a;
    }
    return initial;
}

const QString &ScriptedServices::lastText() const
{
    // Static, so the returned reference outlives the call; a reference into messages lasts only
    // until the list next changes.
    static const QString none;
    return messages.empty() ? none : messages.back().text;
}

void ScriptedServices::clear()
{
    messages.clear();
    prompts.clear();
    // Unused answers go too, so script them after this call.
    answers.clear();
    textAnswers.clear();
    beeps = statusRefreshes = yields = 0;
    progressSteps.clear();
}
