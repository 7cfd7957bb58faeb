/*
 * Draws text, lines, circles, polygons, hatched regions and icons on any device that supplies a
 * size, a resolution and a painter. Each drawing call first records what it was asked to do, moves
 * the current position where the operation has one to move, and paints only if Painter() gives a
 * painter. Coordinates of text, lines and circles follow the scale mode and become device pixels
 * just before painting. ScreenSurface paints into an image through a painter that is begun on
 * demand and must end before the image is replaced or handed out. RecordingSurface measures text
 * by formulas instead of real fonts.
 */
#include "platform/Surface.h"
#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace {
constexpr double Pi = 3.14159265358979323846;
// Hatch lines repeat every 120 twips (8 pixels of a common screen) and are 15 twips wide, at least one device
// pixel: measured physically, so that a hatch on a fine printer stays a hatch and does not fade to grey.
constexpr double HatchPeriodTwips = 120;
constexpr double HatchLineTwips = 15;

// Circle angles come in radians, while Qt's arc calls take degrees.
double Degrees(double radians)
{
    return radians * 180.0 / Pi;
}
} // namespace

QColor SysColour(SystemColour which)
{
    // Read anew at each call, so a changed palette shows with the next drawing.
    const QPalette pal = QGuiApplication::palette();
    switch (which) {
    case SystemColour::WindowFrame:
        return pal.color(QPalette::WindowText);
    case SystemColour::ButtonShadow:
        return pal.color(QPalette::Dark);
    }
    return Qt::black;
}

bool SurfaceRegion::valid() const
{
    if (points.size() < 3) return false;
    double area2 = 0;
    for (int i = 0; i < points.size(); ++i) {
        const QPoint a = points.at(i), b = points.at((i + 1) % points.size());
        // Sums the cross products of neighbouring corners, which gives twice the signed area:
        // (0,0), (4,0), (4,3) add 0, 12 and 0, for an area of 6. The sign only tells the winding;
        // points on one line give 0. The products are formed in double, so large coordinates do
        // not overflow int.
        area2 += double(a.x()) * b.y() - double(b.x()) * a.y();
    }
    return area2 != 0;
}

QString SurfaceOp::str() const
{
    QStringList a;
    // Eight significant digits hide rounding noise: 0.1 + 0.2 is written as 0.3.
    for (double v : args)
        a << QString::number(v, 'g', 8);
    QString s = QStringLiteral("%1[%2](%3) %4 w%5 d%6 f%7 %8")
                    .arg(name)
                    .arg(flags)
                    .arg(a.join(QLatin1Char(',')))
                    .arg(colour.name())
                    .arg(drawWidth)
                    .arg(drawStyle)
                    .arg(fillStyle)
                    .arg(fillColour.name());
    // A null text means an operation without text; an empty text that is not null still appears,
    // as a pair of quotes with its size.
    if (!text.isNull()) s += QStringLiteral(" \"%1\" %2pt").arg(text).arg(fontSize);
    return s;
}

// ---------------------------------------------------------------- Surface

Surface::Surface()
{
    font_.setFamily(QStringLiteral("Sans Serif"));
    font_.setPointSizeF(fontSize_);
}

Surface::~Surface() = default;

void Surface::SetScaleMode(int16_t mode)
{
    // Any mode other than twips counts as pixels. The current position keeps its number and is
    // from now on read in the new unit.
    scaleMode_ = mode == ScaleTwips ? ScaleTwips : ScalePixels;
}

double Surface::TwipsPerPixelX() const
{
    // An inch has 1440 twips: 15 per pixel at 96 dpi, 2.4 at 600 dpi.
    return 1440.0 / DpiX();
}

double Surface::TwipsPerPixelY() const
{
    return 1440.0 / DpiY();
}

double Surface::ScaleWidth() const
{
    const double px = DeviceSize().width();
    return scaleMode_ == ScaleTwips ? px * TwipsPerPixelX() : px;
}

double Surface::ScaleHeight() const
{
    const double px = DeviceSize().height();
    return scaleMode_ == ScaleTwips ? px * TwipsPerPixelY() : px;
}

double Surface::ToDevX(double x) const
{
    // Not rounded: at 15 twips per pixel 300 twips give 20 pixels and 310 give 20.67.
    return scaleMode_ == ScaleTwips ? x / TwipsPerPixelX() : x;
}

double Surface::ToDevY(double y) const
{
    return scaleMode_ == ScaleTwips ? y / TwipsPerPixelY() : y;
}

// ---- Text

void Surface::SetFontName(const QString &name)
{
    font_.setFamily(name);
}

// 10.126 becomes 10.13; zero and negative sizes become 1.
void Surface::SetFontSize(double points)
{
    // Sizes are kept to a hundredth of a point; a size of nothing becomes the smallest that shows.
    fontSize_ = std::max(1.0, std::round(points * 100.0) / 100.0);
    font_.setPointSizeF(fontSize_);
}

void Surface::SetFontBold(bool on)
{
    font_.setBold(on);
}

void Surface::SetFontItalic(bool on)
{
    font_.setItalic(on);
}

// The size stays in points; the resolution of the device it is used with makes the pixels, so 10
// points are about 13 pixels at 96 dpi and 83 at 600.
QFont Surface::DeviceFont() const
{
    QFont f = font_;
    f.setPointSizeF(fontSize_);
    return f;
}

double Surface::DeviceTextWidth(const QString &text) const
{
    const QPaintDevice *dev = Device();
    // Measured on the device drawn to, not on the screen, so the position moves by what is really
    // painted. Without a device the width is 0 and Print leaves the position in its column.
    if (!dev) return 0;
    return QFontMetricsF(DeviceFont(), dev).horizontalAdvance(text);
}

double Surface::DeviceLineHeight() const
{
    const QPaintDevice *dev = Device();
    if (!dev) return 0;
    return QFontMetricsF(DeviceFont(), dev).lineSpacing();
}

double Surface::TextWidth(const QString &text) const
{
    const double px = DeviceTextWidth(text);
    return scaleMode_ == ScaleTwips ? px * TwipsPerPixelX() : px;
}

// The spacing of one line whatever the text says, so line breaks inside it add nothing.
double Surface::TextHeight(const QString &text) const
{
    (void)text;
    const double px = DeviceLineHeight();
    return scaleMode_ == ScaleTwips ? px * TwipsPerPixelY() : px;
}

// Copies the drawing settings as they are now, so later changes do not reach an operation already
// recorded. Flags and text are left to the caller.
SurfaceOp Surface::MakeOp(const QString &name, std::vector<double> args, QColor colour) const
{
    SurfaceOp op;
    op.name = name;
    op.args = std::move(args);
    op.colour = colour;
    op.drawWidth = drawWidth_;
    op.drawStyle = drawStyle_;
    op.fillStyle = fillStyle_;
    op.fillColour = fillColour_;
    op.fontSize = fontSize_;
    return op;
}

void Surface::Print(const QString &text, bool endLine)
{
    SurfaceOp op = MakeOp(QStringLiteral("Print"), {curX_, curY_}, foreColour_);
    op.text = text;
    op.flags = endLine ? 1 : 0;
    Record(std::move(op));
    if (QPainter *p = Painter()) {
        const QFont f = DeviceFont();
        p->setFont(f);
        p->setPen(foreColour_);
        const QFontMetricsF fm(f, p->device());
        // The current position is the top left corner of the text, but drawText wants the
        // baseline, hence the ascent.
        p->drawText(QPointF(ToDevX(curX_), ToDevY(curY_) + fm.ascent()), text);
    }
    // The position moves even when nothing could be painted. A finished line returns to column 0,
    // not to where the text began.
    if (endLine) {
        curX_ = 0;
        curY_ += TextHeight(text);
    } else {
        curX_ += TextWidth(text);
    }
}

void Surface::PrintNumber(double value, bool endLine)
{
    // Seven significant digits after a place for the sign, then a blank: 3.5 gives " 3.5 ", -2
    // gives "-2 " and 12345678 gives " 1.234568e+07 ".
    const QString digits = QString::number(std::fabs(value), 'g', 7);
    Print((value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits + QLatin1Char(' '), endLine);
}

// ---- Painting helpers

void Surface::Outline(QPainter &p, const QPainterPath &path, QColor colour) const
{
    // Drops the edge only; callers have already filled the shape.
    if (drawStyle_ == DrawInvisible) return;
    QPen pen(colour, drawWidth_, drawStyle_ == DrawDotted ? Qt::DotLine : Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.strokePath(path, pen);
}

void Surface::Hatch(QPainter &p, const QPainterPath &path, QColor colour, bool downward, bool upward) const
{
    // At 96 dpi lines lie 8 pixels apart and are 1 wide; at 600 dpi they lie 50 apart and are 6
    // wide.
    const double period = HatchPeriodTwips / TwipsPerPixelX();
    const double width = std::max(1.0, std::round(HatchLineTwips / TwipsPerPixelX()));
    const QRectF b = path.boundingRect();
    if (b.isEmpty()) return;
    p.save();
    // Intersecting keeps a clip that the painter already has; save and restore bring it and the
    // pen back for the next drawing.
    p.setClipPath(path, Qt::IntersectClip);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    // One pixel beyond the shape at both ends, so that the cut ends of the slanted lines fall
    // outside the clip.
    const double top = b.top() - 1, bottom = b.bottom() + 1;
    // Lines sit on multiples of the period from the device origin, so neighbouring shapes hatch seamlessly.
    if (downward) { // x - y = c
        // The lower left corner has the smallest c, the upper right the largest. With left 10,
        // right 30, top 0, bottom 20 and a period of 8, c runs from -16 to 24.
        for (double c = std::floor((b.left() - bottom) / period) * period; c <= b.right() - top; c += period)
            p.drawLine(QPointF(top + c, top), QPointF(bottom + c, bottom));
    }
    if (upward) { // x + y = c
        // Here the upper left corner has the smallest c: the same numbers give 8 to 48.
        for (double c = std::floor((b.left() + top) / period) * period; c <= b.right() + bottom; c += period)
            p.drawLine(QPointF(c - top, top), QPointF(c - bottom, bottom));
    }
    p.restore();
}

void Surface::FillByStyle(QPainter &p, const QPainterPath &path) const
{
    switch (fillStyle_) {
    case FillSolid:
        p.fillPath(path, fillColour_);
        break;
    case FillDownDiagonal:
        Hatch(p, path, fillColour_, true, false);
        break;
    case 4: // upward diagonal
        Hatch(p, path, fillColour_, false, true);
        break;
    case FillDiagonalCross:
        Hatch(p, path, fillColour_, true, true);
        break;
    default: // transparent and the styles nobody draws with
        break;
    }
}

// ---- Lines, boxes, circles

void Surface::Line(int flags, double x1, double y1, double x2, double y2, QColor colour)
{
    if (!(flags & LineFrom)) {
        x1 = curX_;
        y1 = curY_;
    }
    // Comes after the start is settled, because the end counts from it: from a current position of
    // (100,50), a relative (20,0) ends at (120,50). The recorded operation holds these final
    // coordinates.
    if (flags & LineRelative) {
        x2 += x1;
        y2 += y1;
    }
    const QColor c = (flags & LineColour) && colour.isValid() ? colour : foreColour_;
    SurfaceOp op = MakeOp(QStringLiteral("Line"), {x1, y1, x2, y2}, c);
    op.flags = flags;
    Record(std::move(op));
    // Moved before the painter is asked for, so a following line joins on even if this one is not
    // painted.
    curX_ = x2;
    curY_ = y2;
    QPainter *p = Painter();
    if (!p) return;
    const QPointF a(ToDevX(x1), ToDevY(y1)), b(ToDevX(x2), ToDevY(y2));
    if (flags & (LineBox | LineBoxFilled)) {
        QPainterPath path;
        // The corners may come in any order; normalizing avoids a negative width or height.
        path.addRect(QRectF(a, b).normalized());
        if (flags & LineBoxFilled)
            p->fillPath(path, c);
        else
            FillByStyle(*p, path);
        // After the fill, which would otherwise cover the inner half of the edge.
        Outline(*p, path, c);
        return;
    }
    if (drawStyle_ == DrawInvisible) return;
    p->setPen(QPen(c, drawWidth_, drawStyle_ == DrawDotted ? Qt::DotLine : Qt::SolidLine, Qt::RoundCap));
    // A line without length still leaves a mark.
    if (a == b)
        p->drawPoint(a);
    else
        p->drawLine(a, b);
}

void Surface::Circle(int flags, double x, double y, double radius, QColor colour, double start, double end,
                     double aspect)
{
    const QColor c = (flags & CircleColour) && colour.isValid() ? colour : foreColour_;
    // Written as a negation so that NaN is caught along with zero and negative values; the aspect
    // divides below.
    if (!(aspect > 0)) aspect = 1;
    const double a1 = (flags & CircleStart) ? start : 0, a2 = (flags & CircleEnd) ? end : 2 * Pi;
    SurfaceOp op = MakeOp(QStringLiteral("Circle"), {x, y, radius, a1, a2, aspect}, c);
    op.flags = flags;
    Record(std::move(op));
    curX_ = x;
    curY_ = y;
    QPainter *p = Painter();
    if (!p) return;
    double rx = ToDevW(std::fabs(radius)), ry = rx;
    // The longer half axis keeps the radius: with 100, an aspect of 0.5 gives 100 wide and 50
    // high, an aspect of 2 gives 50 wide and 100 high.
    if (aspect < 1)
        ry = rx * aspect;
    else
        rx = rx / aspect;
    const QPointF centre(ToDevX(x), ToDevY(y));
    const QRectF box(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
    QPainterPath path;
    if (!(flags & (CircleStart | CircleEnd))) {
        path.addEllipse(box);
        FillByStyle(*p, path);
        Outline(*p, path, c);
        return;
    }
    const bool pie = std::signbit(a1) || std::signbit(a2); // -0 too: a sector may start at the right
    const double from = std::fabs(a1);
    double span = std::fabs(a2) - from;
    // Arcs run counterclockwise, so an end before the start passes through the right: from 270 to
    // 90 degrees the span is -180 + 360 = 180. Equal angles give the full turn.
    if (span <= 0) span += 2 * Pi;
    if (pie) {
        // Starting at the centre makes arcTo add the first radius and closeSubpath the second.
        path.moveTo(centre);
        path.arcTo(box, Degrees(from), Degrees(span));
        path.closeSubpath();
        FillByStyle(*p, path);
    } else {
        // Moves to the beginning of the arc first, or arcTo would join it to the origin by a line.
        // An open arc is not filled.
        path.arcMoveTo(box, Degrees(from));
        path.arcTo(box, Degrees(from), Degrees(span));
    }
    Outline(*p, path, c);
}

void Surface::Cls()
{
    Record(MakeOp(QStringLiteral("Cls"), {}, backColour_));
    curX_ = curY_ = 0;
    if (QPainter *p = Painter()) {
        p->save();
        // Replaces the pixels instead of blending, so a background colour with transparency does
        // not let the old picture through.
        p->setCompositionMode(QPainter::CompositionMode_Source);
        p->fillRect(QRect(QPoint(0, 0), DeviceSize()), backColour_);
        p->restore();
    }
}

// ---- Device-context operations

namespace {
std::vector<double> PointArgs(const QPolygon &pts)
{
    std::vector<double> a;
    for (const QPoint &pt : pts) {
        a.push_back(pt.x());
        a.push_back(pt.y());
    }
    return a;
}
} // namespace

void Surface::FillRgn(const SurfaceRegion &region, const SurfaceBrush &brush)
{
    SurfaceOp op = MakeOp(QStringLiteral("FillRgn"), PointArgs(region.points), brush.colour);
    op.flags = brush.hatched ? (brush.hatch == HatchStyle::Downward ? 1 : 2) : 0;
    Record(std::move(op));
    // Checked after recording: a region without area is still in the record but paints nothing.
    if (!region.valid()) return;
    QPainter *p = Painter();
    if (!p) return;
    // Device pixels: the scale mode does not apply to device-context calls.
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(QPolygonF(region.points));
    path.closeSubpath();
    if (brush.hatched) {
        Hatch(*p, path, brush.colour, brush.hatch == HatchStyle::Downward, brush.hatch == HatchStyle::Upward);
    } else {
        p->fillPath(path, brush.colour);
    }
}

void Surface::Polygon(const QPolygon &points)
{
    Record(MakeOp(QStringLiteral("Polygon"), PointArgs(points), foreColour_));
    // Two points are enough for an edge, unlike a region, which needs an area. Points are device
    // pixels in either scale mode, and the current position stays.
    if (points.size() < 2) return;
    QPainter *p = Painter();
    if (!p) return;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    FillByStyle(*p, path);
    Outline(*p, path, foreColour_);
}

void Surface::DrawIcon(SurfaceIcon icon, int x, int y)
{
    Record(MakeOp(QStringLiteral("Icon"), {double(int(icon)), double(x), double(y)}, QColor()));
    QPainter *p = Painter();
    if (!p) return;
    QIcon ic;
    switch (icon) {
    case SurfaceIcon::Program:
        ic = QGuiApplication::windowIcon();
        break;
    case SurfaceIcon::Stop:
        if (QApplication::style()) ic = QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical);
        break;
    case SurfaceIcon::Exclamation:
        if (QApplication::style()) ic = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        break;
    }
    // An icon that could not be found paints nothing, though the operation is recorded.
    if (!ic.isNull()) p->drawPixmap(x, y, ic.pixmap(32, 32));
}

// ---------------------------------------------------------------- ScreenSurface

struct ScreenSurface::Impl {
    // The picture being drawn. The painter works directly on it, so painting must end before it is
    // swapped or replaced.
    QImage image;
    // The other buffer: the picture as it was before the last Cls, which the next Cls clears and draws on.
    QImage spare;
    bool keepReplaced = false; // a holder compares: Cls keeps the picture it replaces
    bool replacedKept = false; // `spare` holds the picture the last Cls replaced
    bool resized = false;      // the image was cleared by a resize and not drawn on since
    QPainter painter;          // after the images: ends before they go
};

namespace {
double ScreenDpi()
{
    if (const QScreen *s = QGuiApplication::primaryScreen()) return s->logicalDotsPerInchX();
    return 96;
}
} // namespace

ScreenSurface::ScreenSurface(QSize pixels, double dpi) : d_(new Impl), dpi_(dpi > 0 ? dpi : ScreenDpi())
{
    SetScaleMode(ScalePixels);
    // Needs dpi_ already set, because the new image carries that resolution.
    Resize(pixels);
}

ScreenSurface::~ScreenSurface()
{
    EndPainting();
    delete d_;
}

QImage ScreenSurface::NewImage(QSize pixels) const
{
    QImage image(pixels, QImage::Format_RGB32);
    // Qt keeps the resolution in dots per metre: 96 dpi become 3780. Fonts in points get their
    // pixel size from it. The pixels themselves are not set here; callers must fill the image.
    const int dpm = static_cast<int>(std::lround(dpi_ / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return image;
}

void ScreenSurface::Resize(QSize pixels)
{
    EndPainting();
    // An image without width or height is null in Qt and could not be painted on.
    pixels = pixels.expandedTo(QSize(1, 1));
    if (d_->image.size() != pixels || !d_->image.isDetached()) d_->image = NewImage(pixels);
    // The spare buffer of another size is no buffer for this picture.
    if (d_->spare.size() != pixels) d_->spare = QImage();
    d_->replacedKept = false;
    // Tells the next Cls that only plain background would be replaced, which is not worth keeping.
    d_->resized = true;
    d_->image.fill(BackColor());
}

void ScreenSurface::Cls()
{
    EndPainting();
    // Two buffers, swapped, once a holder compares (KeepReplaced): the picture being replaced stays as it was, for
    // the holder to compare the new one with, and the other buffer is cleared and drawn on. Neither is made anew
    // while the size stays, unless someone still holds the buffer to be drawn on. A picture cleared by a resize has
    // nothing to compare with: it is cleared again.
    const bool keep = d_->keepReplaced && !d_->resized;
    if (keep) {
        std::swap(d_->image, d_->spare);
        // After the swap the spare holds the former picture and so gives the size. At the first
        // swap the other buffer is still empty and is made here.
        if (d_->image.size() != d_->spare.size() || !d_->image.isDetached()) d_->image = NewImage(d_->spare.size());
    } else if (!d_->image.isDetached()) {
        d_->image = NewImage(d_->image.size()); // held elsewhere: left to its holder, not copied only to be cleared
    }
    d_->replacedKept = keep;
    d_->resized = false;
    // Must follow the swap: it begins a new painter, which has to land on the buffer now current.
    Surface::Cls();
}

const QImage *ScreenSurface::Replaced() const
{
    // Points to the spare buffer itself, so the next Cls changes what is seen through it.
    return d_->replacedKept ? &d_->spare : nullptr;
}

void ScreenSurface::ForgetReplaced()
{
    // Only the claim is dropped; the buffer stays for the next Cls to reuse.
    d_->replacedKept = false;
}

void ScreenSurface::KeepReplaced()
{
    // Takes effect with the next Cls and stays on for the life of the surface.
    d_->keepReplaced = true;
}

const QImage &ScreenSurface::Image()
{
    EndPainting();
    return d_->image;
}

void ScreenSurface::EndPainting()
{
    if (d_->painter.isActive()) d_->painter.end();
}

QSize ScreenSurface::DeviceSize() const
{
    return d_->image.size();
}

const QPaintDevice *ScreenSurface::Device() const
{
    return &d_->image;
}

QPainter *ScreenSurface::Painter()
{
    // One painter serves successive drawings until EndPainting. A new one starts with default pen
    // and font, so each drawing sets what it needs.
    if (!d_->painter.isActive()) {
        if (!d_->painter.begin(&d_->image)) return nullptr;
        d_->painter.setRenderHint(QPainter::Antialiasing, false);
    }
    return &d_->painter;
}

// ---------------------------------------------------------------- RecordingSurface

RecordingSurface::RecordingSurface(QSize pixels, double twipsPerPixel, TextMetrics metrics)
    : size_(pixels.expandedTo(QSize(1, 1))), tpp_(twipsPerPixel > 0 ? twipsPerPixel : 15), metrics_(std::move(metrics))
{
    // Stands in for missing metrics, since calling an empty function would throw. Three characters
    // at 10 points are 300 twips, or 20 pixels at 15 twips each.
    if (!metrics_.widthTwips)
        metrics_.widthTwips = [](const QString &text, double points) { return text.size() * points * 10.0; };
    // A line at 10 points is 240 twips, or 16 pixels at 15 twips each.
    if (!metrics_.lineTwips) metrics_.lineTwips = [](double points) { return points * 24.0; };
    SetScaleMode(ScalePixels);
}

double RecordingSurface::DeviceTextWidth(const QString &text) const
{
    // The metrics speak twips, but Surface expects device pixels here and converts them itself in
    // twips mode.
    return metrics_.widthTwips(text, FontSize()) / tpp_;
}

double RecordingSurface::DeviceLineHeight() const
{
    return metrics_.lineTwips(FontSize()) / tpp_;
}

// Gives copies in the order they were recorded, so the result stays valid while drawing goes on;
// an unknown name gives an empty list.
std::vector<SurfaceOp> RecordingSurface::OpsNamed(const QString &name) const
{
    std::vector<SurfaceOp> r;
    for (const SurfaceOp &op : ops_)
        if (op.name == name) r.push_back(op);
    return r;
}
