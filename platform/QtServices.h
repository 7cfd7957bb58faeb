#pragma once
// The services on Qt widgets: message and input boxes under the program title, beep, and the refresh of the
// status bar (through the window services).
#include "platform/core/Services.h"
#include <QPoint>
#include <optional>

class QtServices final : public Services {
  public:
    QtServices(); // installs itself
    ~QtServices() override;

    MsgAnswer message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title) override;
    MsgAnswer messageDefault(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton) override;
    MsgAnswer messageDefault(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton,
                             const QString &title);
    void beep() override;
    void refreshStatus() override;
    void progress(int step) override;
    void yield() override;
    std::optional<QString> askText(const QString &prompt, const QString &title, const QString &initial) override;

    // Top left corner (screen pixels) of the next input box only; the title editor places it near its panel.
    std::optional<QPoint> nextInputPos;

    // CR LF (and a lone CR) as line breaks for a Qt label.
    static QString DisplayText(const QString &text);
};
