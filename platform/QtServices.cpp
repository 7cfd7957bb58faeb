/*
 * Shows message and input boxes as Qt dialogs over the active window and keeps the program
 * responsive during long work. Constructing the object installs it as the services in use;
 * destroying it installs none. Both shorter message calls end in the messageDefault that takes a
 * title, which turns the caller's icon and button set into Qt's, runs the box and turns the
 * pressed button back into a MsgAnswer.
 */
#include "platform/QtServices.h"
#include "platform/core/WindowServices.h"
#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>

QtServices::QtServices()
{
    InstallServices(this);
}
QtServices::~QtServices()
{
    // Clears the installed services without asking whose they are, so a second object must not be
    // installed while the first still has to end.
    InstallServices(nullptr);
}

QString QtServices::DisplayText(const QString &text)
{
    QString t = text;
    // The pair goes first: "a\r\nb\rc" becomes "a\nb\nc". Replacing lone CRs first would turn each
    // CR LF into two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

namespace {
QMessageBox::Icon QtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons QtButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

MsgAnswer Answer(int button, MsgButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Abort:
        return MsgAnswer::Abort;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    case QMessageBox::Ignore:
        return MsgAnswer::Ignore;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        // Closed with Escape or the close box: the answer that leaves things as they are.
        switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        case MsgButtons::AbortRetryIgnore:
            return MsgAnswer::Abort;
        // OkCancel, YesNoCancel and RetryCancel come here, and each of them offers Cancel.
        default:
            return MsgAnswer::Cancel;
        }
    }
}
} // namespace

MsgAnswer QtServices::message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title)
{
    // Buttons count from 1, and 1 leaves the choice of the default button to Qt.
    return messageDefault(text, icon, buttons, 1, title);
}

MsgAnswer QtServices::messageDefault(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton)
{
    return messageDefault(text, icon, buttons, defaultButton, QString());
}

MsgAnswer QtServices::messageDefault(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton,
                                     const QString &title)
{
    QMessageBox box(QtIcon(icon), title.isEmpty() ? ProgramTitle : title, DisplayText(text), QtButtons(buttons),
                    QApplication::activeWindow());
    // Without this Qt guesses the format, and a text that contains something like "<b>" would lose
    // it as markup.
    box.setTextFormat(Qt::PlainText);
    // The buttons in the order the button set names them; with the first one the box keeps its own default.
    static const QMessageBox::StandardButton order[6][3] = {
        {QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::NoButton},
        {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::NoButton},
        {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore},
        {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
        {QMessageBox::Yes, QMessageBox::No, QMessageBox::NoButton},
        {QMessageBox::Retry, QMessageBox::Cancel, QMessageBox::NoButton}};
    // The number of the enum value picks the row, so the rows must stay in the order of the
    // MsgButtons values.
    const int set = static_cast<int>(buttons);
    // In the Yes, No row a default of 2 picks No, while 3 meets NoButton and changes nothing.
    if (set >= 0 && set < 6 && defaultButton >= 2 && defaultButton <= 3 &&
        order[set][defaultButton - 1] != QMessageBox::NoButton)
        box.setDefaultButton(order[set][defaultButton - 1]);
    return Answer(box.exec(), buttons);
}

void QtServices::beep()
{
    QApplication::beep();
}

void QtServices::refreshStatus()
{
    UpperWindows().refreshStatus();
}

// Each call lets waiting events run, whatever the step, so windows repaint; handlers of user input
// may run too, before the caller goes on.
void QtServices::progress(int step)
{
    QCoreApplication::processEvents();
}

void QtServices::yield()
{
    QCoreApplication::processEvents();
}

std::optional<QString> QtServices::askText(const QString &prompt, const QString &title, const QString &initial)
{
    QInputDialog dlg(QApplication::activeWindow());
    dlg.setWindowTitle(title.isEmpty() ? ProgramTitle : title);
    dlg.setLabelText(DisplayText(prompt));
    dlg.setTextValue(initial);
    dlg.setInputMode(QInputDialog::TextInput);
    if (nextInputPos) {
        // A dialog moved before it is shown stays there instead of being centred by Qt. The
        // position is dropped at once, so it serves one box even if that is cancelled.
        dlg.move(*nextInputPos);
        nextInputPos.reset();
    }
    // Cancel gives no value, which callers can tell from an empty text confirmed with OK.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.textValue();
}
