#pragma once
// Watches a widget's paint events (install it as an event filter): the region painted, in the widget's
// coordinates, and how many paints there were.
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

struct PaintLog : QObject {
    QRegion painted;
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(e)->region();
            ++paints;
        }
        return false;
    }
};
