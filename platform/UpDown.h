#pragma once
// The up-down control: two small arrow buttons stacked beside a text box. It only reports its clicks (held
// down, a button repeats); the owner decides what a step means. The buttons never take the focus, so the text
// box beside them keeps it.
#include <QWidget>

class QToolButton;

class UpDown : public QWidget {
    Q_OBJECT
  public:
    explicit UpDown(QWidget *parent = nullptr);
    QToolButton *upButton() const { return up_; }
    QToolButton *downButton() const { return down_; }
    QSize sizeHint() const override;

  signals:
    void upClick();
    void downClick();

  private:
    QToolButton *up_;
    QToolButton *down_;
};
