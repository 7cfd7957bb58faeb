/*
 * Turns a data set, trial values and a drawing target into pixel positions held in one shared
 * ModelDrawState; nothing is painted here. ComputeFrame goes first and fills the common fields.
 * SphereCentre and SizePolyhedron then overwrite box, heights or coverage, and the anchor
 * functions read whatever the state holds at that point, so the order is frame, figure size,
 * anchors, legend rows. The band shares and the facet tilts come from their arguments alone.
 */
#include "engine/ModelLayout.h"
#include "data/Slots.h"
#include <algorithm>
#include <cmath>

namespace {
constexpr double Pi = 3.14159265358979323846;
constexpr int MaxFacets = 20;

double Rad(double degrees)
{
    return degrees * Pi / 180.0;
}
} // namespace

// Ties are decided by the parity of the floor: 2.5 stays 2, 3.5 becomes 4, and -2.5 with floor -3
// becomes -2. A non-finite value gives 0, and the clamp keeps the cast in range, since converting
// an out-of-range double to int is undefined.
int Nearest(double x)
{
    if (!std::isfinite(x)) return 0;
    const double f = std::floor(x);
    const double diff = x - f;
    double r = f;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0)) r = f + 1;
    return static_cast<int>(std::clamp(r, -2147483648.0, 2147483647.0));
}

int FloorInt(double x)
{
    if (!std::isfinite(x)) return 0;
    return static_cast<int>(std::clamp(std::floor(x), -2147483648.0, 2147483647.0));
}

void ComputeFrame(ModelDrawState &s, const DataSet &d, const DrawModelInput &in, const DrawTargetInfo &t)
{
    const int16_t model = d.Settings(Set::Model);
    // Colours: a layer linked to layer n takes layer n's colour in the structure models.
    s.LayerFill[0] = SubstrateGrey;
    for (int j = 1; j <= 5; ++j) {
        const int link = d.LayerLink(j);
        s.LayerFill[size_t(j)] =
            (link > 0 && link <= 5 && model > 1) ? LayerPalette[size_t(link - 1)] : LayerPalette[size_t(j - 1)];
    }
    const int16_t sel = (in.selExp >= 1 && in.selExp <= MaxExp) ? in.selExp : int16_t(1);
    if ((d.Settings(Set::Contam) >= 2 || model != 0) && !d.AngleDep)
        s.Caption = QStringLiteral("Model Layout - %1").arg(sel);
    else
        s.Caption = QStringLiteral("Model Layout");

    const int numLayers = std::clamp<int>(d.NumLayers, 0, MaxLayers);
    // At least one row remains without layers, so the equal shares below never divide by zero.
    s.RowCount = numLayers > 0 ? numLayers : 1;
    s.RowText.fill(QString());
    for (int j = 0; j <= numLayers; ++j)
        s.RowText[size_t(j)] = d.LayerName(j).str();

    if (t.screen) {
        s.PicH = Nearest(t.scaleH);
        s.BackCol = t.backColour;
    } else {
        s.PicH = t.orientation == 1 ? Nearest(t.scaleW / 1.5f) : Nearest(t.scaleH);
        s.BackCol = 0xFFFFFF;
    }
    // Printers above 2880 dpi have less than half a twip per pixel: one keeps the pens and fonts finite.
    s.TwipsPerPx = std::max(1, Nearest(t.twipsPerPixel));
    s.ThickPen = Nearest(32.0 / s.TwipsPerPx);
    s.ThinPen = Nearest(s.ThickPen / 2.0);
    s.PicW = Nearest(t.scaleW);
    s.BoxX = Nearest((1 - 0.8f) / 2 * float(s.PicW));
    s.Extent = (model == ModSphere && s.PicH > s.PicW) ? s.PicW : s.PicH;

    float thickSum = 0;
    for (int j = 1; j <= s.RowCount; ++j)
        if (in.layerThick[size_t(j)] > 0) thickSum += float(in.layerThick[size_t(j)] * 100);
    s.LayH.fill(0);
    if (thickSum != 0) {
        // The stack shares 0.4 of Extent by thickness: with Extent 1000, thicknesses 1 and 3 give
        // 100 and 300 pixels. A negative thickness ends as height 0.
        for (int j = 1; j <= s.RowCount; ++j)
            s.LayH[size_t(j)] =
                std::max(0, Nearest(double(float(s.Extent) * 0.4f) * in.layerThick[size_t(j)] * 100 / thickSum));
        s.EqualShares = false;
    } else {
        for (int j = 1; j <= s.RowCount; ++j)
            s.LayH[size_t(j)] = Nearest(float(s.Extent) * 0.4f / s.RowCount);
        s.EqualShares = true;
    }

    // A picture 600 pixels wide at 15 twips per pixel gives 600 / 80 + 3 = 10.5, cut to 10 points.
    // The font must be set before the widths are measured below, because textWidth works in the
    // current font.
    double pt = std::floor(s.PicW / (1200.0 / s.TwipsPerPx) + 3);
    if (pt < 8) pt = 8;
    s.LabelPt = t.setFontSize ? t.setFontSize(pt) : pt;

    // The bulk model replaces the rows after the heights were shared out over the old count, but
    // before the text widths and stack sums, which use the new one.
    if (model == ModHomogen) {
        s.RowText[0] = QStringLiteral("Bulk");
        if (d.Settings(Set::Contam) != ContamNone) {
            s.RowText[1] = QStringLiteral("Contamination");
            s.RowCount = 1;
        } else {
            s.RowCount = 0;
        }
    }

    s.TextGap = Nearest(float(s.PicW) * 0.01f);
    s.LegendMargin = Nearest(float(s.PicW) * 0.03f);
    double maxTextW = 0;
    s.TextEnd.fill(0);
    for (int j = 0; j <= s.RowCount; ++j) {
        s.RowText[size_t(j)] = s.RowText[size_t(j)].trimmed();
        const double w = t.textWidth ? t.textWidth(s.RowText[size_t(j)]) : 0;
        s.TextEnd[size_t(j)] = Nearest(w) + s.TextGap + s.LegendMargin;
        maxTextW = std::max(maxTextW, w);
    }
    s.LegendW = Nearest(maxTextW + s.TextGap + double(float(s.PicW) * 0.03f));
    if (in.legend) {
        // With PicW 1000, BoxX 100 and LegendW 150 the shift is 150 - 100 + 30 = 80: the box
        // starts at 180 and, being 80 narrower, still ends at 900.
        s.LegendShift = std::max(0, Nearest(s.LegendW - s.BoxX + double(float(s.PicW) * 0.03f)));
        s.BoxX += s.LegendShift;
    } else {
        s.LegendShift = 0;
    }
    s.BoxW = Nearest(double(float(s.PicW) * 0.8f) - s.LegendShift);

    if (d.IslandMode == 0)
        s.CovFrac = 1;
    else if (s.EqualShares)
        s.CovFrac = 0.4f;
    else
        s.CovFrac = float(std::clamp(in.coverage, 0.0, 1.0));

    s.StackH = 0;
    s.LayerStackH = 0;
    for (int j = 1; j <= s.RowCount; ++j) {
        s.StackH += float(s.LayH[size_t(j)]);
        if (d.LayerType(j) == 1) s.LayerStackH += s.LayH[size_t(j)];
    }
}

float ContamBandFrac(int16_t method, float contThick)
{
    // With a method other than 1, 0.8 gives 0.2, 0.06 gives 0.015 and is raised to 0.02, and 0.03
    // gives 0.0075 and vanishes.
    float band = contThick / 4;
    if (method == 1) band /= 30; // Evans
    if (!(band <= 0.4f))         // also a parameter that is no number
        band = 0.4f;
    else if (band <= 0.01f)
        band = 0;
    else if (band < 0.02f)
        band = 0.02f;
    return band;
}

float OxideBandFrac(float oxideThick, float oxideIMFP, bool haveIMFP)
{
    float band = 0.4f;
    // Thickness 10 with an IMFP of 20 gives 0.1; the upper limit of 0.6 is reached at three IMFPs.
    if (haveIMFP && oxideIMFP > 0) band = oxideThick / oxideIMFP / 5;
    // A missing thickness (-1) draws no band rather than a negative one.
    if (!(band >= 0)) band = 0;
    return std::min(band, 0.6f);
}

namespace {
// Scales counts adding up to more than MaxFacets down to MaxFacets, every class keeping at least one facet
// and the proportions as near as whole numbers allow (largest remainders).
void LimitFacets(std::array<int, 10> &count)
{
    int total = 0;
    for (int k = 1; k <= 9; ++k)
        total += count[size_t(k)];
    if (total <= MaxFacets) return;
    std::array<double, 10> want{};
    int sum = 0;
    for (int k = 1; k <= 9; ++k) {
        if (count[size_t(k)] == 0) continue;
        want[size_t(k)] = double(count[size_t(k)]) * MaxFacets / total;
        count[size_t(k)] = std::max(1, int(std::floor(want[size_t(k)])));
        sum += count[size_t(k)];
    }
    while (sum < MaxFacets) {
        int best = 0;
        for (int k = 1; k <= 9; ++k)
            if (count[size_t(k)] > 0 &&
                (best == 0 || want[size_t(k)] - count[size_t(k)] > want[size_t(best)] - count[size_t(best)]))
                best = k;
        ++count[size_t(best)];
        ++sum;
    }
    // The minimum of one facet can overshoot: counts 40, 1 and 1 become 19, 1 and 1, which is 21,
    // so the first class gives one back. Classes already at one are not candidates.
    while (sum > MaxFacets) {
        int best = 0;
        for (int k = 1; k <= 9; ++k)
            if (count[size_t(k)] > 1 &&
                (best == 0 || want[size_t(k)] - count[size_t(k)] < want[size_t(best)] - count[size_t(best)]))
                best = k;
        if (best == 0) break; // more classes than facets cannot happen with nine classes
        --count[size_t(best)];
        --sum;
    }
}
} // namespace

// Each class gets facets in proportion to the smallest kept share: factors 0.5, 0.25 and 0.25 give
// 2, 1 and 1. Fewer than four are doubled, which keeps the proportions.
std::vector<int> FacetTilts(const std::array<float, 10> &polyFactor)
{
    std::array<float, 10> share{};
    float sum = 0;
    for (int k = 1; k <= 9; ++k) {
        share[size_t(k)] = polyFactor[size_t(k)] > 0.05f ? polyFactor[size_t(k)] : 0;
        sum += share[size_t(k)];
    }
    if (!(sum > 0)) return {};
    float smallest = 0;
    for (int k = 1; k <= 9; ++k) {
        share[size_t(k)] /= sum;
        if (share[size_t(k)] > 0 && (smallest == 0 || share[size_t(k)] < smallest)) smallest = share[size_t(k)];
    }
    std::array<int, 10> count{};
    int total = 0;
    for (int k = 1; k <= 9; ++k) {
        if (share[size_t(k)] <= 0) continue;
        const float ratio = share[size_t(k)] / smallest;
        count[size_t(k)] = Nearest(ratio);
        total += count[size_t(k)];
    }
    while (total < 4) {
        total = 0;
        for (int k = 1; k <= 9; ++k)
            total += (count[size_t(k)] *= 2);
    }
    LimitFacets(count);
    std::vector<int> tilts;
    for (int k = 1; k <= 9; ++k) {
        int tilt = (k - 1) * 10;
        // The two steepest classes are drawn flatter, at 65 and 70 degrees. The tests must stay in
        // this order, or 80 would turn into 70 and then 65.
        if (tilt == 70) tilt = 65;
        if (tilt == 80) tilt = 70;
        for (int i = 0; i < count[size_t(k)]; ++i)
            tilts.push_back(tilt);
    }
    return tilts;
}

PolySize SizePolyhedron(ModelDrawState &s, const std::vector<int> &tilts)
{
    PolySize p;
    const int facets = int(tilts.size());
    if (facets == 0) return p;
    const int maxTilt = *std::max_element(tilts.begin(), tilts.end());
    const float tanMax = float(std::tan(Rad(maxTilt)));
    p.BaseH = Nearest(s.PicH / 10.0);
    p.AvailH = s.PicH - 3 * p.BaseH;
    int boxW = s.BoxW;
    for (;;) {
        // A facet is at least one pixel wide: the row cannot shrink below that, so the loop ends there.
        p.FacetW = std::max(1, Nearest(double(boxW) / facets));
        boxW = facets * p.FacetW;
        p.BoxH = Nearest(double(p.FacetW) * tanMax);
        // AvailH is tested first because it is the divisor.
        const bool tooHigh = p.AvailH <= 0 || float(p.BoxH) / float(p.AvailH) >= 0.85f;
        if (!tooHigh || p.FacetW <= 1) break;
        boxW = FloorInt(boxW / 1.2);
    }
    p.BoxW = boxW;
    p.BoxX = Nearest((s.PicW - p.BoxW) / 2.0 + s.LegendShift);
    // A layer of height h measured across a facet tilted by a covers h / cos(a) vertically, so the
    // free vertical space times the cosine is the height the stack may have.
    const double room = double(p.AvailH - p.BoxH) * std::cos(Rad(maxTilt));
    // Without a stack or without room above the rise the heights stay as the frame made them.
    if (s.StackH > 0 && room > 0) {
        // A stack of 300 in a room of 150 gives scale 2, and a layer of 100 becomes 50. StackH
        // keeps the frame's sum, so this step expects heights fresh from ComputeFrame.
        const float scale = float(s.StackH / room);
        int sum = 0;
        for (int j = 1; j <= s.RowCount; ++j) {
            s.LayH[size_t(j)] = Nearest(s.LayH[size_t(j)] / scale);
            sum += s.LayH[size_t(j)];
        }
        s.LayerStackH = sum;
    } else {
        int sum = 0;
        for (int j = 1; j <= s.RowCount; ++j)
            sum += s.LayH[size_t(j)];
        s.LayerStackH = sum;
    }
    p.BaseY = s.PicH - 2 * p.BaseH;
    s.BoxW = p.BoxW;
    s.BoxX = p.BoxX;
    s.BoxH = p.BoxH;
    s.BoxY = p.BaseY;
    return p;
}

void FrameAnchor(ModelDrawState &s)
{
    s.AnchorX.fill(0);
    s.AnchorY.fill(0);
    s.AnchorX[0] = s.BoxX;
    s.AnchorY[0] = Nearest(s.BoxH / 2.0 + s.BoxY);
}

// Row n lies directly on BoxY and the rows with smaller numbers are stacked above it. BoxY 500
// with heights 20 for row 1 and 40 for row 2 puts row 2 at 480 and row 1 at 450.
void PlaneAnchors(ModelDrawState &s)
{
    const int n = s.RowCount;
    if (n < 1) return;
    s.AnchorX[size_t(n)] = s.BoxX;
    s.AnchorY[size_t(n)] = Nearest(s.BoxY - s.LayH[size_t(n)] / 2.0);
    for (int i = n - 1; i >= 1; --i) {
        s.AnchorX[size_t(i)] = s.BoxX;
        s.AnchorY[size_t(i)] =
            Nearest(s.AnchorY[size_t(i + 1)] - s.LayH[size_t(i + 1)] / 2.0 - s.LayH[size_t(i)] / 2.0);
    }
}

void CylinderAnchors(ModelDrawState &s)
{
    const int n = s.RowCount;
    if (n < 1) return;
    s.AnchorX[size_t(n)] = s.BoxX;
    // The quarters treat a layer as half its LayH thick, so the numbers of the plane example give
    // 490 and 475 here.
    s.AnchorY[size_t(n)] = Nearest(s.BoxY - s.LayH[size_t(n)] / 4.0);
    for (int i = n - 1; i >= 1; --i) {
        s.AnchorX[size_t(i)] = s.BoxX;
        s.AnchorY[size_t(i)] =
            Nearest(s.AnchorY[size_t(i + 1)] - s.LayH[size_t(i + 1)] / 4.0 - s.LayH[size_t(i)] / 4.0);
    }
}

void SphereAnchors(ModelDrawState &s, int16_t islandMode)
{
    // The anchors lie on a line up and to the left of the midpoint, at 45 degrees for slope 1.
    // Small islands flatten it: coverage 0.2 gives -tan(162 degrees), about 0.32.
    const double slope = (islandMode == 1 && s.CovFrac <= 0.25f) ? -std::tan(Rad((2 - double(s.CovFrac)) * 90)) : 1.0;
    double r = s.BoxH;
    for (int j = s.RowCount; j >= 1; --j) {
        // A quarter of LayH is added before the anchor and a quarter after it, which puts the
        // anchor mid-layer. With slope 1 a radius of 100 gives a dist of 70.7.
        r += s.LayH[size_t(j)] / 4.0;
        const double dist = std::sqrt(r * r / (slope * slope + 1));
        s.AnchorX[size_t(j)] = Nearest(s.BoxX - dist);
        s.AnchorY[size_t(j)] = Nearest(s.BoxY - slope * dist);
        r += s.LayH[size_t(j)] / 4.0;
    }
    r = 0.75 * s.BoxH;
    const double dist = std::sqrt(r * r / (slope * slope + 1));
    s.AnchorX[0] = Nearest(s.BoxX - dist);
    s.AnchorY[0] = Nearest(s.BoxY - slope * dist);
}

void BandAnchors(ModelDrawState &s)
{
    if (s.RowCount < 1) return;
    s.AnchorX[1] = s.BoxX;
    s.AnchorY[1] = Nearest(s.BoxY - double(s.BoxH * s.BandFrac) / 2);
}

void PolyAnchors(ModelDrawState &s, int baseH, int firstTilt)
{
    s.AnchorX[0] = s.BoxX;
    s.AnchorY[0] = Nearest(baseH / 2.0 + s.BoxY);
    const int n = s.RowCount;
    if (n < 1) return;
    // Heights are measured across the facet, so half a layer covers LayH / (2 cos) vertically: at
    // 60 degrees a layer of 40 has its middle 40 above the base line.
    const float c2 = 2 * float(std::cos(Rad(firstTilt)));
    s.AnchorX[size_t(n)] = s.BoxX;
    s.AnchorY[size_t(n)] = Nearest(s.BoxY - s.LayH[size_t(n)] / c2);
    for (int i = n - 1; i >= 1; --i) {
        s.AnchorX[size_t(i)] = s.BoxX;
        s.AnchorY[size_t(i)] =
            Nearest(s.AnchorY[size_t(i + 1)] - float(s.LayH[size_t(i)] + s.LayH[size_t(i + 1)]) / c2);
    }
}

void LegendRows(ModelDrawState &s, int16_t model, int16_t islandMode)
{
    // A point is 20 twips, so this is half the font height: 10 points at 15 twips per pixel give
    // 6.67 pixels.
    const double lineOffset = s.LabelPt * 40 / s.TwipsPerPx / 4;
    for (int j = 0; j <= s.RowCount; ++j) {
        int y = Nearest(double(((j - 1) * 0.06f + (1 - 0.7f) / 2) * float(s.PicH)));
        if (model == ModPolyhedron) y = Nearest(y + s.PicH / 3.0);
        s.RowY[size_t(j)] = y;
        s.LineY[size_t(j)] = Nearest(lineOffset + y);
        if (model == ModSphere && islandMode == 1 && s.CovFrac < 0.3f) {
            s.RowY[size_t(j)] = Nearest(s.PicH / 3.0 + s.RowY[size_t(j)]);
            s.LineY[size_t(j)] = Nearest(s.PicH / 3.0 + s.LineY[size_t(j)]);
        }
    }
    // Row 0 moves below the last layer. With RowCount 0 it is its own last row and moves from 0.09
    // to 0.15 of PicH, where row 1 would be.
    s.RowY[0] = Nearest(s.RowY[size_t(s.RowCount)] + double(float(s.PicH) * 0.06f));
    s.LineY[0] = Nearest(lineOffset + s.RowY[0]);
    if (model == ModHomogen || model == ModOxide) {
        for (int j = 0; j <= s.RowCount; ++j) {
            s.RowY[size_t(j)] = Nearest(s.RowY[size_t(j)] + s.PicH / 5.0);
            s.LineY[size_t(j)] = Nearest(s.LineY[size_t(j)] + s.PicH / 5.0);
        }
    }
}

void SphereCentre(ModelDrawState &s, double coverage, bool legend)
{
    s.BoxH = std::max(0, Nearest(double(float(s.Extent) * 0.25f)));
    if (legend) {
        // Half the stack, the core radius and the legend, widened by 5 percent, must fit left of
        // the midpoint: 100 + 125 + 150 gives 393. In a wider picture the plain centre wins.
        s.BoxX = FloorInt(double((s.StackH / 2 + float(s.BoxH + s.LegendW)) * 1.05f));
        if (s.PicW / 2.0 > s.BoxX) s.BoxX = Nearest(s.PicW / 2.0);
    } else {
        s.BoxX = Nearest(s.PicW / 2.0);
    }
    s.BoxY = Nearest(s.PicH / 2.0);
    // Full coverage is capped just below 1: 600 pixels at 15 twips give 1 - 9 / 9000 = 0.999.
    // SphereAnchors and LegendRows read the result, so this runs before them.
    float cov = 1 - 9 / float(std::max(1, s.Extent * s.TwipsPerPx));
    if (coverage < cov) cov = float(coverage);
    if (coverage < 0.0001) cov = 0.0001f;
    if (s.EqualShares) cov = 0.4f;
    s.CovFrac = cov;
}
