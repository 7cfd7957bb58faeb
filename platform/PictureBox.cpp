#include "platform/PictureBox.h"
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

PictureBox::PictureBox(QWidget *parent) : QWidget(parent), surface_(QSize(1, 1), logicalDpiX())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_.SetBackColor(palette().color(QPalette::Window));
    surface_.Resize(size());
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, surface_.Image());
}

void PictureBox::ShowChanges()
{
    const QImage &now = surface_.Image();
    const QImage *replaced = surface_.Replaced();
    surface_.ForgetReplaced(); // compared once: a later redraw compares with its own
    surface_.KeepReplaced();   // from the next redraw on (only pictures that compare keep two images)
    // Not shown yet (a window opening) it paints whole when it shows; a picture cleared by a resize, or one of
    // another size, has nothing to compare with.
    if (!isVisible() || !replaced || replaced->size() != now.size() || replaced->format() != now.format() ||
        now.depth() != 32) {
        update();
        return;
    }
    const QImage &before = *replaced;
    const int w = now.width(), h = now.height();
    const auto rowBytes = static_cast<size_t>(w) * 4;
    const auto same = [&](int y) { return std::memcmp(before.constScanLine(y), now.constScanLine(y), rowBytes) == 0; };
    int top = 0, bottom = h - 1;
    while (top < h && same(top))
        ++top;
    if (top == h) return;
    while (same(bottom))
        --bottom;
    // The changed columns: rows that differ across the whole width end the search.
    int left = w, right = -1;
    for (int y = top; y <= bottom && (left > 0 || right < w - 1); ++y) {
        const auto *a = reinterpret_cast<const quint32 *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const quint32 *>(now.constScanLine(y));
        int l = 0;
        while (l < left && a[l] == b[l])
            ++l;
        left = std::min(left, l);
        int r = w - 1;
        while (r > right && a[r] == b[r])
            --r;
        right = std::max(right, r);
    }
    if (right >= left) update(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void PictureBox::resizeEvent(QResizeEvent *)
{
    surface_.Resize(size());
    if (resized) resized();
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    int button = 0;
    if (event->button() == Qt::LeftButton) button = 1;
    if (event->button() == Qt::RightButton) button = 2;
    if (event->button() == Qt::MiddleButton) button = 4;
    int shift = 0;
    if (event->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (event->modifiers() & Qt::ControlModifier) shift |= 2;
    if (event->modifiers() & Qt::AltModifier) shift |= 4;
    const QPoint pos = event->position().toPoint();
    if (mouseDown) mouseDown(button, shift, pos.x(), pos.y());
}
