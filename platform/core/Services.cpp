/*
 * Keeps one pointer to the services in force, falling back to a silent set. Layers stack by saving
 * that pointer's target and putting it back, so they must be destroyed in reverse order of
 * construction.
 */
#include "platform/core/Services.h"

const QString ProgramTitle = QStringLiteral("XPS Kavrel");

namespace {
class SilentServices final : public Services {
  public:
    MsgAnswer message(const QString &, MsgIcon, MsgButtons buttons, const QString &) override
    {
        switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Yes;
        case MsgButtons::RetryCancel:
            // Cancel here and Abort below end a caller's retry loop when nobody is there to
            // answer.
            return MsgAnswer::Cancel;
        case MsgButtons::AbortRetryIgnore:
            return MsgAnswer::Abort;
        default:
            return MsgAnswer::Ok;
        }
    }
    void beep() override {}
    void refreshStatus() override {}
    void progress(int) override {}
    void yield() override {}
    std::optional<QString> askText(const QString &, const QString &, const QString &) override { return std::nullopt; }
};

SilentServices silent;
Services *installed = &silent;
} // namespace

Services &Svc()
{
    return *installed;
}
void InstallServices(Services *services)
{
    installed = services ? services : &silent;
}

// inner_ must be bound before the layer installs itself, or it would forward calls to itself
// without end.
ServicesLayer::ServicesLayer() : inner_(Svc())
{
    InstallServices(this);
}

ServicesLayer::~ServicesLayer()
{
    InstallServices(&inner_);
}
