#pragma once
// The chart control: a widget that holds a chart's data and paints it, copies it to the clipboard as a
// picture and prints it as a document of its own on the current printer.
#include "platform/ChartData.h"
#include "platform/ChartRender.h"

#include <QImage>
#include <QWidget>

class ChartControl : public QWidget {
    Q_OBJECT
  public:
    explicit ChartControl(QWidget *parent = nullptr);

    ChartData data;

    // 2 redraw with the current data, 3 the first drawing at load, 4 copy to the clipboard as a picture,
    // 5 print on the current printer as a document of its own. Other actions do nothing.
    void DrawAction(int action);
    // The chart drawn on an image of the given size in pixels (the clipboard picture).
    QImage Picture(QSize size) const;

  signals:
    // A mouse button pressed on the chart: button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt;
    // the position in twips from the control's top left corner.
    void MouseButton(int button, int shift, int xTwips, int yTwips);

  protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

  private:
    // A redraw repaints only what differs from what the control shows or is about to show: a typed value that
    // moves one point of every curve repaints the strip around that point, not the whole chart.
    void Redraw();

    ChartData shown_; // the data of the last painting or redraw, whichever came later
    ChartPlacement placed_;
};

// Prints a chart as a document of its own on the current printer (CurrentPrinter), as large as the page allows with the
// proportions and text sizes of a chart of screenSize pixels on the screen. A printer failure is reported.
void PrintChartDocument(const ChartData &c, QSize screenSize, double screenDpi);
