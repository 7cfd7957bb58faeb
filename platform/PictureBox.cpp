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

void PictureBox::ShowChanges(const QImage &before)
{
    const QImage &now = surface_.Image();
    if (before.size() != now.size() || before.format() != now.format() || before.depth() % 8 != 0) {
        update();
        return;
    }
    const int bytes = now.depth() / 8;
    const auto rowBytes = static_cast<size_t>(now.width()) * bytes;
    int top = -1, bottom = -1, left = now.width(), right = -1;
    for (int y = 0; y < now.height(); ++y) {
        const uchar *a = before.constScanLine(y), *b = now.constScanLine(y);
        if (std::memcmp(a, b, rowBytes) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        int l = 0, r = now.width() - 1;
        while (std::memcmp(a + l * bytes, b + l * bytes, bytes) == 0)
            ++l;
        while (std::memcmp(a + r * bytes, b + r * bytes, bytes) == 0)
            --r;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    if (top >= 0) update(QRect(QPoint(left, top), QPoint(right, bottom)));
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
