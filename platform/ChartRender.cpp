#include "platform/ChartRender.h"

#include "platform/ChartData.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

double NiceStep(double span, int parts)
{
    if (!(span > 0) || !std::isfinite(span) || parts < 1) return 1.0;
    const double raw = span / parts;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / mag;
    const double nice = f <= 1.0 ? 1.0 : f <= 2.0 ? 2.0 : f <= 5.0 ? 5.0 : 10.0;
    return nice * mag;
}

QColor ChartColourCode(int code)
{
    // The sixteen classic colour codes: dark shades 0-7, bright shades 8-15.
    static const QRgb table[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                                   0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    if (code < 0 || code > 15) return {};
    return QColor(table[code]);
}

namespace {

// Set colours when the program gave no colour code: distinct, readable on white.
QColor PaletteColour(int index)
{
    static const QRgb table[12] = {0x1F77B4, 0xD62728, 0x2CA02C, 0xFF7F0E, 0x9467BD, 0x8C564B,
                                   0xE377C2, 0x17BECF, 0x7F7F7F, 0xBCBD22, 0x393B79, 0xAD494A};
    return QColor(table[(index - 1 + 1200) % 12]);
}

struct Range {
    double lo = 0, hi = 1, step = 0.2;
};

// Axis range with round ends that holds [lo, hi].
Range AxisRange(double lo, double hi, bool fromZero)
{
    if (fromZero) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    if (!(hi > lo)) {
        const double pad = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
        lo -= fromZero && lo >= 0 ? 0 : pad;
        hi += pad;
    }
    Range r;
    r.step = NiceStep(hi - lo, 5);
    r.lo = std::floor(lo / r.step + 1e-9) * r.step;
    r.hi = std::ceil(hi / r.step - 1e-9) * r.step;
    if (!(r.hi > r.lo)) r.hi = r.lo + r.step;
    return r;
}

QString TickText(double v, double step)
{
    if (std::fabs(v) < step * 1e-6) v = 0;
    const int decimals = step >= 1 ? 0 : std::min(9, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    const double a = std::fabs(v);
    if (a != 0 && (a >= 1e7 || a < 1e-4)) return QString::number(v, 'g', 3);
    return QString::number(v, 'f', decimals);
}

int ShownSets(const ChartData &c)
{
    return std::clamp(c.NumSets(), 1, ChartData::MaxSets);
}

int ShownPoints(const ChartData &c)
{
    return std::clamp(c.NumPoints(), 1, ChartData::MaxPoints);
}

// The sets whose values the chart draws.
int DrawnSets(const ChartData &c)
{
    return c.Type() == ChartType::Bars ? 1 : c.Type() == ChartType::Compare ? 2 : ShownSets(c);
}

// The value scale: round ends around every finite value given, from zero.
Range ValueScale(const ChartData &c)
{
    double lo = 0, hi = 0;
    bool any = false;
    for (int s = 1; s <= DrawnSets(c); ++s)
        for (int pt = 1; pt <= ShownPoints(c); ++pt) {
            if (!c.HasValue(s, pt)) continue;
            const double v = c.Value(s, pt);
            if (!std::isfinite(v)) continue;
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    if (!any) {
        lo = 0;
        hi = 1;
    }
    return AxisRange(lo, hi, true);
}

QFont TargetFont(const QPainter &p, const ChartData &c, int target)
{
    QFont f = p.font();
    f.setFamily(QStringLiteral("Sans Serif"));
    const double pt = std::clamp(ChartBasePointSize * c.FontSize(target) / 100.0, ChartMinPointSize, 36.0);
    f.setPointSizeF(pt);
    f.setBold((c.FontStyle(target) & 2) != 0);
    f.setItalic((c.FontStyle(target) & 1) != 0);
    return f;
}

// Text widths by font and vertical resolution, then by text: the chart measures the same texts at every painting, and
// shaping them again is most of the cost of repainting a strip of it.
using TextWidths = std::unordered_map<QString, double>;
std::unordered_map<QString, TextWidths> &KnownWidths()
{
    static std::unordered_map<QString, TextWidths> known;
    return known;
}

class Painter {
  public:
    Painter(QPainter &p, const QRectF &area, const ChartData &c, const QRegion &visible)
        : p(p), area(area), c(c), visible(visible)
    {
        // Fonts of every size a window was ever given: let them go now and then (no table is held across paintings).
        if (KnownWidths().size() > 256) KnownWidths().clear();
        colours = c.colourSwitch[0] != 0;
        titleFont = TargetFont(p, c, 1);
        labelFont = TargetFont(p, c, 2);
        legendFont = TargetFont(p, c, 3);
        QFont axisTitle = titleFont;
        axisTitleFont = axisTitle;
        QFont head = titleFont;
        head.setPointSizeF(titleFont.pointSizeF() * 1.2);
        head.setBold(true);
        headFont = head;
        unit = QFontMetricsF(labelFont, p.device()).height();
    }

    void Run();
    ChartPlacement placed;

  private:
    struct Entry {
        QString text;
        QColor colour;
        int symbol = 0;
        int dash = 0;
        bool bar = false;
    };

    int ShownSets() const { return ::ShownSets(c); }
    int ShownPoints() const { return ::ShownPoints(c); }
    // Whether what is drawn within `box` needs drawing; text may reach a little beyond its box.
    bool Needed(const QRectF &box, double margin = 2) const
    {
        return visible.isEmpty() || visible.intersects(box.adjusted(-margin, -margin, margin, margin).toAlignedRect());
    }
    bool TextNeeded(const QRectF &box) const { return Needed(box, 6); }
    double Advance(const QFont &f, const QString &text) const;
    QColor SetColour(int s) const;
    // Series lines: one screen pixel wide, the same physical width on a printer. A one-pixel cosmetic pen
    // keeps the screen's antialiased drawing fast (wide antialiased strokes cost ten times as much).
    QPen LinePen(const QColor &colour) const
    {
        const double dpi = p.device() ? p.device()->logicalDpiX() : 96.0;
        QPen pen(colour, dpi <= 150 ? 1.0 : dpi / 96.0);
        pen.setCosmetic(dpi <= 150);
        return pen;
    }
    QColor PointColour(int pt) const;
    std::vector<Entry> LegendEntries() const;
    void DrawMarker(QPointF at, int symbol, const QColor &colour, double size) const;
    void DrawLegend(const std::vector<Entry> &entries, const QRectF &box) const;
    // Values map into `data`: the frame inset by a marker's margin on a series chart, so that no marker of the
    // first or last point, nor of a value at either end of the scale, is cut by the frame.
    double XOf(double x) const { return data.left() + (x - xr.lo) / (xr.hi - xr.lo) * data.width(); }
    double YOf(double y) const { return data.bottom() - (y - yr.lo) / (yr.hi - yr.lo) * data.height(); }
    double SlotX(int i, int n) const { return data.left() + (i - 0.5) * data.width() / n; }
    double MarkerSize() const { return std::max(5.0, unit * 0.55); }
    void DrawSeries() const;
    void DrawRun(const std::vector<QPointF> &run) const;
    void DrawBars() const;

    // How the point labels under the X axis are written: every label is shown, in a smaller font or turned
    // upright where the slots are too narrow for them.
    struct LabelLayout {
        QFont font;
        bool turned = false;
        double height = 0; // the room the labels take under the frame, device units
    };
    LabelLayout FitCategoryLabels(int n, double slot, double maxHeight) const;
    void DrawCategoryLabels(int n, const LabelLayout &layout) const;

    QPainter &p;
    QRectF area;
    const ChartData &c;
    QRegion visible;
    mutable std::vector<std::pair<QFont, TextWidths *>> widthsOf; // the tables of the fonts met in this painting
    bool colours = true;
    QFont titleFont, labelFont, legendFont, axisTitleFont, headFont;
    double unit = 12; // one line of label text, device units
    QRectF plot, data;
    Range xr, yr;
};

double Painter::Advance(const QFont &f, const QString &text) const
{
    TextWidths *widths = nullptr;
    for (const auto &[font, table] : widthsOf)
        if (font == f) widths = table;
    if (!widths) {
        // Text is sized by the vertical resolution.
        const QString key = f.key() + QChar(0x1F) + QString::number(p.device() ? p.device()->logicalDpiY() : 0);
        widths = &KnownWidths()[key];
        widthsOf.emplace_back(f, widths);
    }
    if (const auto it = widths->find(text); it != widths->end()) return it->second;
    if (widths->size() > 4096) widths->clear();
    const double w = QFontMetricsF(f, p.device()).horizontalAdvance(text);
    widths->emplace(text, w);
    return w;
}

QColor Painter::SetColour(int s) const
{
    if (!colours) return s % 2 == 1 ? QColor(40, 40, 40) : QColor(150, 150, 150);
    const QColor code = ChartColourCode(c.Colour(s));
    return code.isValid() && c.Colour(s) != 0 ? code : PaletteColour(s);
}

QColor Painter::PointColour(int pt) const
{
    if (!colours) {
        static const int greys[4] = {40, 110, 170, 215};
        return QColor(greys[(pt - 1) % 4], greys[(pt - 1) % 4], greys[(pt - 1) % 4]);
    }
    return PaletteColour(pt);
}

std::vector<Painter::Entry> Painter::LegendEntries() const
{
    std::vector<Entry> out;
    switch (c.Type()) {
    case ChartType::Bars:
        for (int pt = 1; pt <= ShownPoints(); ++pt)
            if (!c.PointLegend(pt).isEmpty()) out.push_back({c.PointLegend(pt), PointColour(pt), 0, 0, true});
        break;
    case ChartType::Compare:
        for (int s = 1; s <= std::min(2, ShownSets()); ++s)
            if (!c.SetLegendText(s).isEmpty()) out.push_back({c.SetLegendText(s), SetColour(s), 0, 0, true});
        break;
    case ChartType::XY:
        for (int s = 1; s <= ShownSets(); ++s)
            if (!c.SetLegendText(s).isEmpty())
                out.push_back({c.SetLegendText(s), SetColour(s), c.Symbol(s), colours ? 0 : (s - 1) % 5, false});
        break;
    case ChartType::None:
        break;
    }
    return out;
}

void Painter::DrawMarker(QPointF at, int symbol, const QColor &colour, double size) const
{
    if (symbol <= 0) return;
    const double h = size / 2;
    p.setPen(QPen(colours ? colour.darker(130) : QColor(Qt::black), std::max(1.0, size / 8)));
    p.setBrush(colours ? QBrush(colour) : QBrush(Qt::white));
    switch (symbol) {
    case 5:
        p.drawRect(QRectF(at.x() - h, at.y() - h, size, size));
        break;
    case 7: {
        const QPointF tri[3] = {{at.x(), at.y() - h}, {at.x() + h, at.y() + h}, {at.x() - h, at.y() + h}};
        p.drawPolygon(tri, 3);
        break;
    }
    case 9: {
        const QPointF dia[4] = {{at.x(), at.y() - h}, {at.x() + h, at.y()}, {at.x(), at.y() + h}, {at.x() - h, at.y()}};
        p.drawPolygon(dia, 4);
        break;
    }
    default:
        p.drawEllipse(at, h, h);
        break;
    }
}

void Painter::DrawLegend(const std::vector<Entry> &entries, const QRectF &box) const
{
    const QFontMetricsF fm(legendFont, p.device());
    const double line = fm.height() * 1.3;
    double y = box.top() + std::max(0.0, (box.height() - line * entries.size()) / 2);
    const double sample = fm.height() * 2;
    p.setFont(legendFont);
    for (const Entry &e : entries) {
        if (y + line > box.bottom() + 0.5) break;
        const double mid = y + line / 2;
        if (!TextNeeded(QRectF(box.left(), y, box.width(), line))) {
            y += line;
            continue;
        }
        if (e.bar) {
            p.setPen(QPen(Qt::black, 0));
            p.setBrush(e.colour);
            p.drawRect(QRectF(box.left(), mid - fm.height() * 0.35, sample * 0.6, fm.height() * 0.7));
        } else {
            QPen pen = LinePen(colours ? e.colour : QColor(Qt::black));
            static const Qt::PenStyle dashes[5] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                   Qt::DashDotDotLine};
            pen.setStyle(dashes[e.dash % 5]);
            p.setPen(pen);
            p.drawLine(QPointF(box.left(), mid), QPointF(box.left() + sample, mid));
            DrawMarker(QPointF(box.left() + sample / 2, mid), e.symbol, e.colour, fm.height() * 0.55);
        }
        p.setPen(Qt::black);
        const QRectF text(box.left() + sample + fm.height() * 0.4, y, box.right() - box.left() - sample, line);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(e.text, Qt::ElideRight, text.width()));
        y += line;
    }
}

Painter::LabelLayout Painter::FitCategoryLabels(int n, double slot, double maxHeight) const
{
    LabelLayout out;
    out.font = labelFont;
    auto widest = [&](const QFont &f) {
        double w = 0;
        for (int pt = 1; pt <= n; ++pt)
            w = std::max(w, Advance(f, c.Label(pt).trimmed()));
        return w;
    };
    // Level text first, down to three quarters of the label size (not below the smallest chart text).
    const double size = labelFont.pointSizeF();
    const double smallest = std::min(size, std::max(size * 0.75, ChartMinPointSize - 1));
    for (double pt = size; pt >= smallest - 1e-9; pt -= 0.5) {
        QFont f = labelFont;
        f.setPointSizeF(pt);
        const QFontMetricsF fm(f, p.device());
        if (widest(f) + fm.height() * 0.3 <= slot) {
            out.font = f;
            out.height = fm.height() * 1.5;
            return out;
        }
    }
    // Turned upright: a slot then needs the height of a line, and the labels take their length below the axis.
    QFont f = labelFont;
    const QFontMetricsF full(f, p.device());
    if (full.height() > slot) f.setPointSizeF(std::max(smallest, size * slot / full.height()));
    const QFontMetricsF fm(f, p.device());
    out.font = f;
    out.turned = true;
    out.height = std::min(widest(f) + fm.height() * 0.6, std::max(maxHeight, fm.height() * 1.5));
    return out;
}

void Painter::DrawCategoryLabels(int n, const LabelLayout &layout) const
{
    const QFontMetricsF fm(layout.font, p.device());
    const double slot = data.width() / n;
    p.setFont(layout.font);
    p.setPen(Qt::black);
    for (int pt = 1; pt <= n; ++pt) {
        const QString t = c.Label(pt).trimmed();
        if (t.isEmpty()) continue;
        const double x = SlotX(pt, n);
        if (!layout.turned) {
            const QRectF box(x - slot / 2, plot.bottom() + fm.height() * 0.3, slot, fm.height());
            if (TextNeeded(box)) p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, t);
            continue;
        }
        // Read from the bottom up, ending just under the frame.
        const double room = layout.height - fm.height() * 0.3;
        if (!TextNeeded(QRectF(x - fm.height() / 2, plot.bottom() + fm.height() * 0.3, fm.height(), room))) continue;
        p.save();
        p.translate(x, plot.bottom() + fm.height() * 0.3);
        p.rotate(-90);
        p.drawText(QRectF(-room, -fm.height() / 2, room, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   fm.elidedText(t, Qt::ElideLeft, room));
        p.restore();
    }
}

void Painter::DrawSeries() const
{
    const int n = ShownPoints();
    static const Qt::PenStyle dashes[5] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                           Qt::DashDotDotLine};
    const double markerSize = MarkerSize();
    p.save();
    p.setClipRect(plot, Qt::IntersectClip); // within any clip of the caller's
    for (int s = 1; s <= ShownSets(); ++s) {
        const QColor col = SetColour(s);
        QPen pen = LinePen(colours ? col : QColor(Qt::black));
        if (!colours) pen.setStyle(dashes[(s - 1) % 5]);
        // A point without a value breaks the curve: a line through it would show a value nobody has.
        std::vector<QPointF> all, run;
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        auto endRun = [&] {
            DrawRun(run);
            run.clear();
        };
        for (int pt = 1; pt <= n; ++pt) {
            if (!c.HasValue(s, pt) || !std::isfinite(c.Value(s, pt))) {
                endRun();
                continue;
            }
            run.push_back({placed.x[pt], YOf(c.Value(s, pt))});
            all.push_back(run.back());
        }
        endRun();
        const double h = markerSize / 2 + 1;
        for (const QPointF &q : all)
            if (Needed(QRectF(q.x() - h, q.y() - h, 2 * h, 2 * h)))
                DrawMarker(q, c.Symbol(s) > 0 ? c.Symbol(s) : 3, col, markerSize);
    }
    p.restore();
}

void Painter::DrawRun(const std::vector<QPointF> &run) const
{
    if (run.size() < 2) return;
    // A dashed line starts its pattern where its polyline starts: a stretch of it would lay the dashes elsewhere.
    if (visible.isEmpty() || p.pen().style() != Qt::SolidLine) {
        p.drawPolyline(run.data(), static_cast<int>(run.size()));
        return;
    }
    // Only the stretches with a segment in the visible part, each with one segment more at either end: where a
    // line turns decides how the pixels next to the turn are drawn, so the turns of the stretch that shows are
    // those of the whole line, and its ends (drawn as ends) lie on segments outside.
    const size_t segments = run.size() - 1;
    const auto touches = [&](size_t i) { return Needed(QRectF(run[i], run[i + 1]).normalized()); };
    for (size_t i = 0; i < segments;) {
        if (!touches(i)) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end + 1 < segments && touches(end + 1))
            ++end;
        const size_t from = i > 0 ? i - 1 : 0, to = std::min(end + 1, segments - 1);
        p.drawPolyline(run.data() + from, static_cast<int>(to - from + 2));
        i = end + 1;
    }
}

void Painter::DrawBars() const
{
    const int n = ShownPoints();
    const bool pairs = c.Type() == ChartType::Compare;
    const double slot = data.width() / n;
    const double barW = slot * (pairs ? 0.38 : 0.7);
    const double y0 = YOf(std::clamp(0.0, yr.lo, yr.hi));
    p.setPen(QPen(Qt::black, 0));
    for (int pt = 1; pt <= n; ++pt) {
        const double mid = SlotX(pt, n);
        for (int s = 1; s <= (pairs ? 2 : 1); ++s) {
            if (!c.HasValue(s, pt) || !std::isfinite(c.Value(s, pt))) continue;
            const double left = pairs ? mid - barW + (s - 1) * barW : mid - barW / 2;
            const double y = YOf(c.Value(s, pt));
            const QRectF bar(left, std::min(y, y0), barW, std::fabs(y0 - y));
            if (!Needed(bar)) continue;
            p.setBrush(pairs ? SetColour(s) : PointColour(pt));
            p.drawRect(bar);
        }
    }
}

void Painter::Run()
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(area, Qt::white);
    if (area.width() < 2 || area.height() < 2) {
        p.restore();
        return;
    }
    const double pad = std::max(2.0, std::min(area.width(), area.height()) * 0.03);
    QRectF room = area.adjusted(pad, pad, -pad, -pad);
    if (!c.title.isEmpty()) {
        const QFontMetricsF fm(headFont, p.device());
        p.setFont(headFont);
        p.setPen(Qt::black);
        const QRectF box(room.left(), room.top(), room.width(), fm.height());
        if (TextNeeded(box)) p.drawText(box, Qt::AlignCenter, fm.elidedText(c.title, Qt::ElideRight, room.width()));
        room.setTop(room.top() + fm.height() * 1.4);
    }
    if (c.Type() == ChartType::None || room.width() < 10 || room.height() < 10) {
        p.restore();
        return;
    }

    // Legend at the right, at most a third of the width.
    const std::vector<Entry> entries = LegendEntries();
    if (!entries.empty()) {
        const QFontMetricsF fm(legendFont, p.device());
        double w = 0;
        for (const Entry &e : entries)
            w = std::max(w, Advance(legendFont, e.text));
        w = std::min(w + fm.height() * 2.6, room.width() / 3);
        DrawLegend(entries, QRectF(room.right() - w, room.top(), w, room.height()));
        room.setRight(room.right() - w - pad);
    }

    yr = ValueScale(c);
    const bool numericX = c.Type() == ChartType::XY && c.AnyXValue();
    if (numericX) {
        double xlo = 0, xhi = 0;
        bool any = false;
        for (int pt = 1; pt <= ShownPoints(); ++pt) {
            const double x = c.HasXValue(pt) ? c.XValueAt(pt) : pt;
            if (!std::isfinite(x)) continue;
            xlo = any ? std::min(xlo, x) : x;
            xhi = any ? std::max(xhi, x) : x;
            any = true;
        }
        xr = AxisRange(xlo, xhi, false);
    }

    // Margins for tick labels and axis titles.
    const QFontMetricsF lf(labelFont, p.device()), tf(axisTitleFont, p.device());
    double tickW = 0;
    for (double v = yr.lo; v <= yr.hi + yr.step * 0.5; v += yr.step)
        tickW = std::max(tickW, Advance(labelFont, TickText(v, yr.step)));
    const double left = room.left() + (c.yTitle.isEmpty() ? 0 : tf.height() * 1.3) + tickW + lf.height() * 0.5;
    const double right = room.right() - lf.height() * 0.5;
    const bool series = c.Type() == ChartType::XY;
    const double inset = series ? MarkerSize() : 0;
    const double xTitleH = c.xTitle.isEmpty() ? 0 : tf.height() * 1.3;
    // The frame's width does not depend on the room under it: the labels are fitted to their slots first.
    LabelLayout labels;
    labels.height = lf.height() * 1.5;
    if (!numericX && right - left > 2 * inset)
        labels = FitCategoryLabels(ShownPoints(), (right - left - 2 * inset) / ShownPoints(),
                                   (room.height() - xTitleH) * 0.4);
    const double bottom = room.bottom() - xTitleH - labels.height;
    plot = QRectF(QPointF(left, room.top() + lf.height() * 0.5), QPointF(right, bottom));
    if (plot.width() < 4 || plot.height() < 4) {
        p.restore();
        return;
    }
    data = plot.width() > 4 * inset && plot.height() > 4 * inset ? plot.adjusted(inset, inset, -inset, -inset) : plot;

    // Grid and ticks.
    p.setFont(labelFont);
    for (double v = yr.lo; v <= yr.hi + yr.step * 0.5; v += yr.step) {
        const double y = YOf(v);
        p.setPen(QPen(QColor(220, 220, 220), 0));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        const QRectF box(room.left(), y - lf.height() / 2, plot.left() - room.left() - lf.height() * 0.3, lf.height());
        if (TextNeeded(box)) p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, TickText(v, yr.step));
    }
    if (numericX) {
        for (double v = xr.lo; v <= xr.hi + xr.step * 0.5; v += xr.step) {
            const double x = XOf(v);
            p.setPen(QPen(QColor(220, 220, 220), 0));
            p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            p.setPen(Qt::black);
            const QString t = TickText(v, xr.step);
            const double w = Advance(labelFont, t);
            const QRectF box(x - w, plot.bottom() + lf.height() * 0.3, 2 * w, lf.height());
            if (TextNeeded(box)) p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, t);
        }
    } else {
        DrawCategoryLabels(ShownPoints(), labels);
    }
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    if (yr.lo < 0 && yr.hi > 0) p.drawLine(QPointF(plot.left(), YOf(0)), QPointF(plot.right(), YOf(0)));

    // Axis titles.
    p.setFont(axisTitleFont);
    const QRectF xTitleBox(plot.left(), room.bottom() - tf.height(), plot.width(), tf.height());
    if (!c.xTitle.isEmpty() && TextNeeded(xTitleBox))
        p.drawText(xTitleBox, Qt::AlignCenter, tf.elidedText(c.xTitle, Qt::ElideRight, plot.width()));
    if (!c.yTitle.isEmpty() && TextNeeded(QRectF(room.left(), plot.top(), tf.height(), plot.height()))) {
        p.save();
        p.translate(room.left(), plot.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), tf.height()), Qt::AlignCenter,
                   tf.elidedText(c.yTitle, Qt::ElideRight, plot.height()));
        p.restore();
    }

    placed.valid = true;
    placed.plot = plot;
    placed.yLo = yr.lo;
    placed.yHi = yr.hi;
    const int n = ShownPoints();
    for (int pt = 1; pt <= n; ++pt)
        placed.x[pt] = numericX ? XOf(c.HasXValue(pt) ? c.XValueAt(pt) : pt) : SlotX(pt, n);
    if (c.Type() == ChartType::XY) {
        placed.reach = MarkerSize() / 2 + LinePen(Qt::black).widthF() + 3;
        DrawSeries();
    } else {
        // To the middle of the gaps between the bars: a repainted strip cuts no bar of a neighbour.
        placed.reach = data.width() / n / 2;
        DrawBars();
    }
    p.restore();
}

} // namespace

ChartPlacement PaintChart(QPainter &p, const QRectF &area, const ChartData &c, const QRegion &visible)
{
    Painter painter(p, area, c, visible);
    painter.Run();
    return painter.placed;
}

QRegion ChartChangedRegion(const ChartData &before, const ChartData &after, const ChartPlacement &placed,
                           const QRect &area)
{
    std::vector<int> changed;
    for (int s = 1; s <= DrawnSets(after); ++s)
        for (int pt = 1; pt <= ShownPoints(after); ++pt) {
            const bool given = after.HasValue(s, pt);
            // Compared bit for bit: a NaN that stays is no change, and -0 drawn as 0 is one.
            const double a = before.Value(s, pt), b = after.Value(s, pt);
            if (given != before.HasValue(s, pt) || (given && std::memcmp(&a, &b, sizeof a) != 0)) changed.push_back(pt);
        }
    const bool sameRest = after.SameButValues(before);
    if (sameRest && changed.empty()) return {};
    const Range scale = ValueScale(after);
    if (!sameRest || !placed.valid || scale.lo != placed.yLo || scale.hi != placed.yHi) return QRegion(area);
    // A point's curve runs to its neighbours on either side, and where it turns there changes how the line
    // beyond is drawn into the pixels next to the neighbour.
    const int n = ShownPoints(after);
    QRegion region;
    for (const int pt : changed) {
        double lo = placed.x[pt], hi = lo;
        if (after.Type() == ChartType::XY)
            for (const int q : {pt - 2, pt - 1, pt + 1, pt + 2})
                if (q >= 1 && q <= n) {
                    lo = std::min(lo, placed.x[q]);
                    hi = std::max(hi, placed.x[q]);
                }
        if (!std::isfinite(lo) || !std::isfinite(hi)) return QRegion(area);
        const QRectF strip(QPointF(lo - placed.reach, placed.plot.top() - 2),
                           QPointF(hi + placed.reach, placed.plot.bottom() + 2));
        region += strip.toAlignedRect() & area;
    }
    return region;
}
