#pragma once
// A picture area: a widget that shows the persistent image of its screen surface. The image is redrawn only
// by its owner; a resize gives a cleared image of the new size and tells the owner.
#include "platform/Surface.h"
#include <QWidget>
#include <functional>

class PictureBox : public QWidget {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget *parent = nullptr);
    ScreenSurface &surface() { return surface_; }
    // After a redraw that began with the surface's Cls: repaints the part of the picture that differs from the one
    // that Cls replaced. A redraw that changes nothing repaints nothing; after a resize the whole picture repaints.
    void ShowChanges();
    // Mouse press: button (1 left, 2 right, 4 middle), shift state (1 Shift, 2 Ctrl, 4 Alt), position in
    // pixels.
    std::function<void(int button, int shift, int x, int y)> mouseDown;
    std::function<void()> resized;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

  private:
    ScreenSurface surface_;
};
