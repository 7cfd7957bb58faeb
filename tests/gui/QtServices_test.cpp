/*
 * Drives real modal boxes from a test and checks both what they display and what the service call
 * returns. Each call blocks until its box is closed, so a zero-delay timer is started first; it
 * fires inside the box's own event loop, inspects the active modal widget and closes it. The calls
 * go through Svc() while a local QtServices object is alive in the test.
 */
#include "platform/QtServices.h"
#include "support/TestWindowServices.h"
#include "support/gui/MainWindowFixture.h"
#include <QAbstractButton>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {
// Answers the next modal box with the given button once it is shown; records what it showed.
struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Call this before the message call, which does not return until the box is answered. The caller's
// record is captured by reference, so it must outlive the timer; it can be read as soon as the
// message call returns.
void AnswerNextBox(BoxSeen &seen, QMessageBox::StandardButton button)
{
    QTimer::singleShot(0, [&seen, button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The contents are copied before the box is answered, while the widget still exists.
        seen = {box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size())};
        if (button == QMessageBox::NoButton)
            box->reject(); // Escape or the close box
        else
            box->button(button)->click();
    });
}
} // namespace

TEST(QtServices, MessageBoxesCarryTitleIconsAndLineBreaks)
{
    GuiApp();
    QtServices svc;
    BoxSeen seen;
    // The carriage return is dropped from the line break, so the box text has a bare newline. No
    // is picked as the middle button, which tells a real choice from a first or last button
    // fallback.
    AnswerNextBox(seen, QMessageBox::No);
    EXPECT_EQ(
        Svc().message(QStringLiteral("First line.    \r\nSecond line?"), MsgIcon::Question, MsgButtons::YesNoCancel),
        MsgAnswer::No);
    EXPECT_EQ(seen.title, QStringLiteral("XPS Kavrel"));
    EXPECT_EQ(seen.text, QStringLiteral("First line.    \nSecond line?")); // trailing blanks kept
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, 3);

    struct Case {
        MsgIcon icon;
        QMessageBox::Icon shown;
    };
    for (const Case &c :
         {Case{MsgIcon::Critical, QMessageBox::Critical}, Case{MsgIcon::Exclamation, QMessageBox::Warning},
          Case{MsgIcon::Information, QMessageBox::Information}}) {
        AnswerNextBox(seen, QMessageBox::Ok);
        EXPECT_EQ(Svc().message(QStringLiteral("x"), c.icon), MsgAnswer::Ok);
        EXPECT_EQ(seen.icon, c.shown);
    }
    // Closing a question without a button leaves things as they are.
    AnswerNextBox(seen, QMessageBox::NoButton);
    // With a Cancel button present, dismissal counts as Cancel; the YesNo box below has none, so
    // there it counts as No.
    EXPECT_EQ(Svc().message(QStringLiteral("Save?"), MsgIcon::Exclamation, MsgButtons::YesNoCancel), MsgAnswer::Cancel);
    AnswerNextBox(seen, QMessageBox::NoButton);
    EXPECT_EQ(Svc().message(QStringLiteral("Open?"), MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
}

TEST(QtServices, InputBoxAndStatusRefreshThroughTheWindowServices)
{
    GuiApp();
    QtServices svc;
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->labelText(), QStringLiteral("Title must be entered.\n\nPress Cancel."));
        EXPECT_EQ(dlg->textValue(), QStringLiteral("proposed"));
        dlg->setTextValue(QStringLiteral("typed"));
        dlg->accept();
    });
    EXPECT_EQ(Svc().askText(QStringLiteral("Title must be entered.\r\n\r\nPress Cancel."), QString(),
                            QStringLiteral("proposed")),
              std::optional<QString>(QStringLiteral("typed")));
    // Closing the dialog gives an empty optional, which callers can tell apart from a text that
    // was accepted but left blank.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(Svc().askText(QStringLiteral("p"), QString(), QString()), std::nullopt);

    int refreshed = 0;
    TestWindowServices windows;
    windows.refreshStatus_ = [&refreshed] { ++refreshed; };
    Svc().refreshStatus();
    EXPECT_EQ(refreshed, 1);
}

TEST(QtServices, EnterGivesTheChosenDefaultButton)
{
    GuiApp();
    QtServices svc;
    struct Case {
        MsgButtons buttons;
        int defaultButton;
        MsgAnswer enter;
    };
    // Default buttons are counted from 1 in the order of the set's name: with YesNoCancel, 2 is No
    // and 3 is Cancel.
    const Case cases[] = {{MsgButtons::OkCancel, 2, MsgAnswer::Cancel},
                          {MsgButtons::YesNoCancel, 3, MsgAnswer::Cancel},
                          {MsgButtons::YesNoCancel, 2, MsgAnswer::No}};
    for (const Case &c : cases) {
        QTimer::singleShot(0, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->defaultButton(), nullptr);
            // Clicking whatever the box reports as its default stands in for the Enter key,
            // without depending on keyboard focus.
            box->defaultButton()->click();
        });
        EXPECT_EQ(Svc().messageDefault(QStringLiteral("Sure?"), MsgIcon::Question, c.buttons, c.defaultButton), c.enter)
            << c.defaultButton;
    }
}
