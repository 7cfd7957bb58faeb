#include "platform/WindowPlace.h"
#include "support/gui/GuiTestEnv.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
QRect Screen()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

class WindowPlaceTest : public ::testing::Test {
  protected:
    void SetUp() override { GuiApp(); }
};

// A frame partly off any edge comes back whole; one larger than the screen is cut to it.
TEST_F(WindowPlaceTest, FramesAreMovedOntoTheScreen)
{
    const QRect s = Screen();
    struct Case {
        QRect frame, expected;
    };
    const Case cases[] = {
        {QRect(s.left() + 10, s.top() + 10, 100, 80), QRect(s.left() + 10, s.top() + 10, 100, 80)},
        {QRect(s.right() - 50, s.bottom() - 20, 100, 80), QRect(s.right() + 1 - 100, s.bottom() + 1 - 80, 100, 80)},
        {QRect(s.left() - 500, s.top() - 30, 100, 80), QRect(s.left(), s.top(), 100, 80)},
        {QRect(s.left() + 5, s.top() + 5, s.width() + 40, s.height() + 40), s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowPlace::OnScreen(c.frame), c.expected) << c.frame.x() << "," << c.frame.y();
}

// Within an area (a child window in the client area): moved as far as it must, never resized; one larger than the
// area at its top left corner.
TEST_F(WindowPlaceTest, FramesAreMovedWithinAnArea)
{
    const QRect area(0, 0, 1600, 900);
    struct Case {
        QRect frame;
        QPoint expected;
    };
    const Case cases[] = {
        {QRect(100, 50, 520, 400), QPoint(100, 50)},   {QRect(1184, 0, 520, 400), QPoint(1080, 0)},
        {QRect(300, 700, 520, 400), QPoint(300, 500)}, {QRect(-30, -10, 520, 400), QPoint(0, 0)},
        {QRect(200, 100, 1700, 950), QPoint(0, 0)},
    };
    for (const Case &c : cases) {
        const QRect r = WindowPlace::Within(c.frame, area);
        EXPECT_EQ(r.topLeft(), c.expected) << c.frame.x() << "," << c.frame.y();
        EXPECT_EQ(r.size(), c.frame.size());
    }
}

// Beside another window: to its right where it fits, else on the side with more room, always on the screen.
TEST_F(WindowPlaceTest, BesideAnotherWindow)
{
    const QRect s = Screen();
    QWidget other;
    other.resize(200, 100);
    QWidget w;
    w.resize(300, 150);
    other.move(s.left() + 10, s.top() + 10);
    other.show();
    WindowPlace::PlaceBeside(&w, &other);
    EXPECT_EQ(w.pos(), QPoint(other.frameGeometry().right() + 1, other.frameGeometry().top()));

    // The window's frame, as the window manager will draw it (the other window's).
    const QSize frame = w.size().grownBy(WindowPlace::FrameMargins(&w));
    other.move(s.right() + 1 - other.frameGeometry().width(), s.bottom() + 1 - other.frameGeometry().height());
    WindowPlace::PlaceBeside(&w, &other);
    EXPECT_EQ(w.pos().x(), other.frameGeometry().left() - frame.width()) << "left of it: no room on the right";
    EXPECT_EQ(w.pos().y() + frame.height(), s.bottom() + 1) << "level with it as far as the screen allows";

    // No room on either side: as little over it as the screen allows, wholly on the screen.
    other.setGeometry(s.left() + 40, s.top() + 40, s.width() - 80, 100);
    WindowPlace::PlaceBeside(&w, &other);
    EXPECT_TRUE(s.contains(QRect(w.pos(), frame)));
    EXPECT_EQ(w.pos().x(), s.right() + 1 - frame.width());
}
} // namespace
