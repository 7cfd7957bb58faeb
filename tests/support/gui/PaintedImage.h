#pragma once
// What a window shows on the screen against what it shows painted afresh. The screen is the top-level window's
// backing store, which the windows paint into bit by bit as they change (under the offscreen platform it is an
// image in memory); afresh is the same widget rendered whole (QWidget::grab). A repaint that leaves out a changed
// part, or paints a part as it was, leaves the two apart.
#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <cstdlib>

// Paints what waits to be painted, as the next frame would: the queued events (the grid queues its repaint), then
// the dirty region of every top-level window into its backing store.
inline void FlushPaints()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible()) {
            QEvent sync(QEvent::UpdateRequest);
            QApplication::sendEvent(top, &sync);
        }
}

// The backing store of w's top-level window, or a null image where it is no image in memory.
inline QImage ScreenImage(const QWidget *w)
{
    QBackingStore *store = w->window()->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return {};
    return static_cast<QImage *>(device)->convertToFormat(QImage::Format_RGB32);
}

// Where a user sees w, in its top-level window's coordinates: w's rectangle within every parent, less the MDI
// windows above the one w is in.
inline QRegion SeenRegion(const QWidget *w)
{
    const QWidget *top = w->window();
    QRegion seen(QRect(w->mapTo(top, QPoint()), w->size()));
    for (const QWidget *p = w; p != top; p = p->parentWidget())
        seen &= QRect(p->parentWidget()->mapTo(top, QPoint()), p->parentWidget()->size());
    for (const QWidget *p = w; p && p != top; p = p->parentWidget()) {
        const auto *sw = qobject_cast<const QMdiSubWindow *>(p);
        const QMdiArea *area = sw ? sw->mdiArea() : nullptr;
        if (!area) continue;
        const QList<QMdiSubWindow *> order = area->subWindowList(QMdiArea::StackingOrder);
        for (qsizetype i = order.indexOf(const_cast<QMdiSubWindow *>(sw)) + 1; i > 0 && i < order.size(); ++i)
            if (order[i]->isVisible()) seen -= QRect(order[i]->mapTo(top, QPoint()), order[i]->size());
    }
    return seen;
}

// Whether two pixels look the same: each colour within 2 of 255 levels. An antialiased fill painted up to the edge
// of a repainted region covers the pixels along that edge 254/255 where it covers them whole in one paint of the
// window (a bar of the chart then keeps a column 1 level off its colour); no eye tells such pixels apart, where
// a pixel left from an old picture or a line left out differs by far more.
inline bool SamePixel(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

// How w on the screen differs from w painted afresh where a user sees it: empty when they look the same pixel for
// pixel, or the number of differing pixels and the rectangle around them (in w's coordinates). afresh, where
// given, stands for w painted afresh (a widget built straight in w's state).
inline QString PaintedDifferences(QWidget *w, const QImage &screen, const QImage *afresh = nullptr)
{
    if (!w->isVisible() || screen.isNull()) return {};
    const QPoint at = w->mapTo(w->window(), QPoint());
    const QRegion seen = SeenRegion(w) & screen.rect();
    if (seen.isEmpty()) return {};
    const QImage fresh = (afresh ? *afresh : w->grab().toImage()).convertToFormat(QImage::Format_RGB32);
    if (fresh.size() != w->size()) return QStringLiteral("painted afresh at another size");
    qsizetype count = 0;
    QRect around;
    for (const QRect &r : seen)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto *s = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
            const auto *f = reinterpret_cast<const QRgb *>(fresh.constScanLine(y - at.y()));
            for (int x = r.left(); x <= r.right(); ++x)
                if (!SamePixel(s[x], f[x - at.x()])) {
                    ++count;
                    around |= QRect(x - at.x(), y - at.y(), 1, 1);
                }
        }
    if (count == 0) return {};
    return QStringLiteral("%1 px differ within x %2..%3, y %4..%5")
        .arg(count)
        .arg(around.left())
        .arg(around.right())
        .arg(around.top())
        .arg(around.bottom());
}
