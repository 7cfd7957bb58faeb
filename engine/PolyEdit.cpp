/*
 * Converts facet shares between stored fractions and percentages, reads and steps the area box,
 * and computes the points of the facet figure. Shares enter through AreasFromFractions and leave
 * through FractionsFromAreas, which normalises its own copy, so the caller's percentages stay as
 * typed. PlaceFigureLabels needs the points that FacetGeometry returns. No state is kept between
 * calls.
 */
#include "engine/PolyEdit.h"

#include "data/SystemProc.h"
#include "platform/core/Services.h"

#include <algorithm>
#include <cmath>

namespace {
// Degrees to radians as the figure has always used it, the angle then held in single precision.
constexpr double RadPerDeg = 0.017453292519943278;
// The base line lies this far above the picture's bottom (twips).
constexpr double BaseLift = 150;

float Radians(float deg)
{
    return static_cast<float>(deg * RadPerDeg);
}
} // namespace

PolyAreas AreasFromFractions(const PolyFractions &f)
{
    PolyAreas a{};
    for (int k = 0; k < PolyClasses; ++k) {
        // A damaged file may hold shares outside 0..1; the working copy stays within 0..100 %.
        const float pct = f[static_cast<size_t>(k)] * 100.0f;
        // A share of 1.2 is held at 100; a negative or NaN share fails the comparison and becomes
        // 0.
        a[static_cast<size_t>(k)] = pct > 0 ? std::min(pct, 100.0f) : 0.0f;
    }
    return a;
}

void NormalizeAreas(PolyAreas &a)
{
    float sum = 0;
    for (float v : a)
        sum += v;
    // Avoids dividing by zero when all entries are 0. Otherwise 30 and 10 (sum 40) become 75 and
    // 25.
    if (!(sum > 0)) return;
    for (float &v : a)
        v = v / sum * 100.0f;
}

PolyFractions FractionsFromAreas(PolyAreas a)
{
    NormalizeAreas(a);
    PolyFractions f{};
    for (int k = 0; k < PolyClasses; ++k) {
        // Each share is rounded on its own, so the sum may miss 1 slightly: three equal areas give
        // 0.333 each, 0.999 together.
        const float share = a[static_cast<size_t>(k)] / 100.0f;
        // nearbyint rounds halves to even in the default rounding mode.
        f[static_cast<size_t>(k)] = static_cast<float>(std::nearbyint(static_cast<double>(share) * 1000.0) / 1000.0);
    }
    return f;
}

bool ParseArea(const QString &text, float &value)
{
    const float v = ValSng(text);
    if (!(v >= 0 && v <= 100)) {
        Svc().beep();
        return false;
    }
    value = v;
    return true;
}

float AreaStep(const QString &text, int direction)
{
    const float x = ValSng(text);
    // From 12.4 a step up gives floor(13.4) = 13 and a step down floor(11.4) = 11.
    double n = std::floor(static_cast<double>(x) + (direction > 0 ? 1.0 : -1.0));
    if (std::isnan(n)) n = 0;
    if (n < 0) {
        Svc().beep();
        return 0;
    }
    if (n > 100) {
        Svc().beep();
        return 100;
    }
    return static_cast<float>(n);
}

FacetFigure FacetGeometry(double sw, double sh, float tiltDeg, float angleDeg)
{
    FacetFigure f;
    f.centre = QPointF(sw / 2 + sw / 8, sh / 2 + sh / 8);
    f.baseY = sh - BaseLift;

    const double len = sw / 2.2;
    const float t = Radians(tiltDeg);
    const double dx = len * std::cos(t), dy = -len * std::sin(t);
    // Starting half the facet's length back from the pivot puts the pivot at the facet's midpoint.
    f.p0 = QPointF(sw / 2 - dx / 2 + sw / 8, sh / 2 - dy / 2 + sh / 8);
    f.p1 = f.p0 + QPointF(dx, dy);

    // The added 90 degrees make angle 0 point straight up; 45 becomes 135, up and to the left.
    const float a = Radians(angleDeg + 90.0f);
    const double r = sw / 2.2;
    f.excitation = f.centre + QPointF(r * std::cos(a), -r * std::sin(a));
    f.emission = f.centre + QPointF(0, -sh / 2.2);
    return f;
}

FigureLabels PlaceFigureLabels(const FacetFigure &f, double sh, QSizeF hv, QSizeF e, QSizeF minus, QSizeF area)
{
    FigureLabels l;
    l.hv = QPointF(f.excitation.x() - 1.3 * hv.width(), f.excitation.y() - hv.height() / 2);
    l.e = QPointF(f.centre.x() - e.width() / 2, f.centre.y() - sh / 2.2 - 1.3 * e.height());
    l.minus = QPointF(l.e.x() + 1.1 * e.width(), l.e.y() - minus.height() / 4);
    l.areaTop = sh - BaseLift - area.height();
    return l;
}
