#include "platform/WindowPlace.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
bool Framed(const QWidget *w)
{
    return w->isVisible() && w->frameGeometry() != w->geometry();
}

// The available area of the screen at a point, or of the primary screen; empty without a screen.
QRect Available(QPoint at)
{
    const QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins MarginsOf(const QWidget *w)
{
    const QRect f = w->frameGeometry(), g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}
} // namespace

namespace WindowPlace {
QMargins FrameMargins(const QWidget *w)
{
    if (w && Framed(w)) return MarginsOf(w);
    // Tool windows get a smaller title bar: only ordinary windows and dialogs stand for the others.
    auto ordinary = [](const QWidget *t) {
        const Qt::WindowType type = t->windowType();
        return (type == Qt::Window || type == Qt::Dialog) && Framed(t);
    };
    if (const QWidget *active = QApplication::activeWindow(); active && ordinary(active)) return MarginsOf(active);
    for (const QWidget *t : QApplication::topLevelWidgets())
        if (t != w && ordinary(t)) return MarginsOf(t);
    return {};
}

QRect OnScreen(const QRect &frame)
{
    const QRect avail = Available(frame.center());
    if (avail.isEmpty()) return frame;
    QRect r(frame.topLeft(), frame.size().boundedTo(avail.size()));
    r.moveLeft(std::clamp(r.left(), avail.left(), avail.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), avail.top(), avail.bottom() + 1 - r.height()));
    return r;
}

QRect Within(const QRect &frame, const QRect &area)
{
    QRect r = frame;
    r.moveLeft(std::max(std::min(r.left(), area.right() + 1 - r.width()), area.left()));
    r.moveTop(std::max(std::min(r.top(), area.bottom() + 1 - r.height()), area.top()));
    return r;
}

void PlaceFrame(QWidget *w, QPoint frameTopLeft)
{
    const QMargins m = FrameMargins(w);
    const QRect frame = OnScreen(QRect(frameTopLeft, w->size().grownBy(m)));
    const QSize inside = frame.size().shrunkBy(m);
    if (inside != w->size()) w->resize(inside);
    if (!w->testAttribute(Qt::WA_WState_Created) || Framed(w)) {
        // Before the native window exists, and once it is framed, a move places the outer frame.
        w->move(frame.topLeft());
    } else {
        // Made but not framed yet: a move would place the inside, so the inside goes where the frame will put it.
        w->setGeometry(QRect(frame.topLeft() + QPoint(m.left(), m.top()), inside));
    }
}

QRect Frame(const QWidget *w)
{
    if (Framed(w)) return w->frameGeometry();
    // Until the frame is known the position asked for is the frame's.
    return {w->pos(), w->size().grownBy(FrameMargins(w))};
}

std::optional<QPoint> ClearOf(const QRect &frame, const QRect &cover)
{
    if (!frame.intersects(cover)) return frame.topLeft();
    const QRect left(QPoint(cover.left() - frame.width(), frame.top()), frame.size());
    const QRect below(QPoint(frame.left(), cover.bottom() + 1), frame.size());
    std::optional<QPoint> best;
    for (const QRect &place : {left, below}) {
        const QRect on = OnScreen(place);
        if (on.size() != frame.size() || on.intersects(cover)) continue;
        const int distance = (on.topLeft() - frame.topLeft()).manhattanLength();
        if (!best || distance < (*best - frame.topLeft()).manhattanLength()) best = on.topLeft();
    }
    return best;
}

void PlaceBeside(QWidget *w, const QWidget *other)
{
    const QSize frame = w->size().grownBy(FrameMargins(w));
    if (!other || !other->isVisible()) {
        const QRect base = Available(QPoint());
        PlaceFrame(w, base.center() - QPoint(frame.width() / 2, frame.height() / 2));
        return;
    }
    // To the right where it fits, else on the side with more room; a side too narrow pulls it onto the screen,
    // over as little of the other window as it can.
    const QRect base = other->frameGeometry(), avail = Available(base.center());
    const int roomRight = avail.right() - base.right(), roomLeft = base.left() - avail.left();
    const bool right = roomRight >= frame.width() || roomRight >= roomLeft;
    PlaceFrame(w, right ? QPoint(base.right() + 1, base.top()) : QPoint(base.left() - frame.width(), base.top()));
}
} // namespace WindowPlace
