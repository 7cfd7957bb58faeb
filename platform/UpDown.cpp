/*
 * The constructor stacks both buttons without gaps and connects their clicks straight to the
 * widget's own signals, so no slot or state is needed here.
 */
#include "platform/UpDown.h"

#include <QToolButton>
#include <QVBoxLayout>

UpDown::UpDown(QWidget *parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (QToolButton *b : {up_, down_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        // A tool button's height is fixed by default; Expanding lets the two share the control's
        // full height.
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        v->addWidget(b);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, &UpDown::upClick);
    connect(down_, &QToolButton::clicked, this, &UpDown::downClick);
}

QSize UpDown::sizeHint() const
{
    return {16, 22};
}
