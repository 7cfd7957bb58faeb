#include "platform/ChartControl.h"

#include "platform/ChartRender.h"
#include "platform/PrnObj.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <memory>

ChartControl::ChartControl(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
}

void ChartControl::DrawAction(int action)
{
    switch (action) {
    case 2:
    case 3:
        Redraw();
        break;
    case 4: {
        const QImage img = Picture(size());
        if (!img.isNull()) QApplication::clipboard()->setImage(img);
        break;
    }
    case 5: {
        const QScreen *scr = screen();
        PrintChartDocument(data, size(), scr ? scr->logicalDotsPerInch() : 96.0);
        break;
    }
    default:
        break;
    }
}

QImage ChartControl::Picture(QSize sz) const
{
    if (sz.width() < 1 || sz.height() < 1) return {};
    QImage img(sz, QImage::Format_RGB32);
    // The picture keeps the screen's resolution, so that its text has the size seen on the screen.
    const QScreen *scr = screen();
    const double dpi = scr ? scr->logicalDotsPerInch() : 96.0;
    img.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
    img.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
    QPainter p(&img);
    PaintChart(p, QRectF(QPointF(0, 0), QSizeF(sz)), data);
    return img;
}

void ChartControl::Redraw()
{
    const QRegion changed = ChartChangedRegion(shown_, data, placed_, rect());
    shown_ = data;
    if (!changed.isEmpty()) update(changed);
}

void ChartControl::paintEvent(QPaintEvent *e)
{
    // All that can be seen of the chart, or a part of it.
    const bool whole = (visibleRegion() - e->region()).isEmpty();
    // Data changed without a redraw: a part painted now would not match the rest of the chart.
    if (!whole && !ChartChangedRegion(shown_, data, placed_, rect()).isEmpty()) update();
    QPainter p(this);
    placed_ = PaintChart(p, QRectF(rect()), data, whole ? QRegion() : e->region());
    shown_ = data;
}

void ChartControl::mousePressEvent(QMouseEvent *e)
{
    int button = 0;
    if (e->button() == Qt::LeftButton)
        button = 1;
    else if (e->button() == Qt::RightButton)
        button = 2;
    else if (e->button() == Qt::MiddleButton)
        button = 4;
    int shift = 0;
    if (e->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (e->modifiers() & Qt::ControlModifier) shift |= 2;
    if (e->modifiers() & Qt::AltModifier) shift |= 4;
    const double dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96.0, dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    emit MouseButton(button, shift, qRound(e->position().x() * 1440.0 / dpiX),
                     qRound(e->position().y() * 1440.0 / dpiY));
    QWidget::mousePressEvent(e);
}

void PrintChartDocument(const ChartData &c, QSize screenSize, double screenDpi)
{
    // The chart goes to the current printer, which a choice in the Print Options may have made another one
    // than the report printer.
    std::unique_ptr<PrinterSurface> other;
    if (CurrentPrinter() != PrnObj().DeviceName()) {
        other = std::make_unique<PrinterSurface>();
        if (!other->SetDevice(CurrentPrinter())) other.reset();
        if (other) other->SetOrientation(PrnObj().Orientation());
    }
    PrinterSurface &prn = other ? *other : PrnObj();
    if (QPainter *p = prn.PagePainter()) {
        const QPaintDevice *dev = p->device();
        const double pageW = dev->width(), pageH = dev->height();
        const double w0 = std::max(1, screenSize.width()), h0 = std::max(1, screenSize.height());
        double w = pageW, h = pageW * h0 / w0;
        if (h > pageH) {
            h = pageH;
            w = h * w0 / h0;
        }
        // Text grows with the chart, so that the page shows what the screen showed.
        const double grow = (w / dev->logicalDpiX()) / (w0 / (screenDpi > 0 ? screenDpi : 96.0));
        ChartData printed = c;
        for (int t = 1; t <= ChartData::FontTargets; ++t) {
            printed.SetFontTarget(t);
            printed.SetFontSize(static_cast<int>(std::lround(c.FontSize(t) * grow)));
        }
        PaintChart(*p, QRectF(0, 0, w, h), printed);
    }
    if (const int err = prn.EndDoc()) ShowPrinterError(err);
}
