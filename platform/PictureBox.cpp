#include "platform/PictureBox.h"
#include <QMouseEvent>
#include <QPainter>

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
