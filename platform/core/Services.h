#pragma once
// The seam between the headless code (data/, engine/) and the user: message boxes, beep, status refresh,
// progress and yielding. The program installs the Qt implementation at start-up; tests install a scripted one.
#include <QString>
#include <optional>

enum class MsgIcon { None, Critical, Exclamation, Information, Question };

// Button sets and answers keep fixed numbers (1 OK, 2 Cancel, ... 6 Yes, 7 No) so that stored answers compare alike.
enum class MsgButtons { Ok = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MsgAnswer { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

class Services {
  public:
    virtual ~Services() = default;
    // Text keeps its CR LF and trailing blanks; an empty title means the program title. A question that cannot
    // be put now (asked by a window reloaded in the background) answers None: its caller changes nothing.
    virtual MsgAnswer message(const QString &text, MsgIcon icon, MsgButtons buttons = MsgButtons::Ok,
                              const QString &title = QString()) = 0;
    // The same with another button than the first answering Enter (1-based; 2 is Cancel of OK/Cancel), for
    // questions whose careless answer would throw data away. Without its own box it asks as message() does.
    virtual MsgAnswer messageDefault(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton)
    {
        (void)defaultButton;
        return message(text, icon, buttons);
    }
    // False while plain messages are held back rather than shown (a window reloaded in the background): a
    // memory of messages shown must not count them.
    virtual bool showsMessages() const { return true; }
    virtual void beep() = 0;
    // Repaints the error panel of the status bar.
    virtual void refreshStatus() = 0;
    // Long work reports a step (0..100, -1 hides the indicator) and lets pending events run.
    virtual void progress(int step) = 0;
    virtual void yield() = 0;
    // An input box; nothing when the user cancelled.
    virtual std::optional<QString> askText(const QString &prompt, const QString &title, const QString &initial) = 0;
};

// Services installed over the ones in force for as long as the layer lives; every call it does not override goes
// on to the services below it.
class ServicesLayer : public Services {
  public:
    ServicesLayer();
    ~ServicesLayer() override;
    ServicesLayer(const ServicesLayer &) = delete;
    ServicesLayer &operator=(const ServicesLayer &) = delete;

    MsgAnswer message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title) override
    {
        return inner_.message(text, icon, buttons, title);
    }
    MsgAnswer messageDefault(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton) override
    {
        return inner_.messageDefault(text, icon, buttons, defaultButton);
    }
    bool showsMessages() const override { return inner_.showsMessages(); }
    void beep() override { inner_.beep(); }
    void refreshStatus() override { inner_.refreshStatus(); }
    void progress(int step) override { inner_.progress(step); }
    void yield() override { inner_.yield(); }
    std::optional<QString> askText(const QString &prompt, const QString &title, const QString &initial) override
    {
        return inner_.askText(prompt, title, initial);
    }

  protected:
    Services &inner_;
};

// Installed once at start-up (or by a test). Without an installation a silent default answers OK to everything.
Services &Svc();
void InstallServices(Services *services);

extern const QString ProgramTitle;
