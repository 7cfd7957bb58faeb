/*
 * Paints the sample model in pixels, working through one shared state, ModelDrawState. MakeDraw
 * measures the target, has ComputeFrame fill that state, then builds a Figure whose Draw picks the
 * geometry by the model setting. Each geometry paints from the outside inwards, so that later
 * shapes cover the parts of earlier ones that must not show, and sets the anchor points last.
 * Legend runs after Draw because its leader lines end at those anchors. Pen width, fill style and
 * fill colour stay on the surface between calls, so each step relies on what the step before it
 * left there.
 */
#include "output/ModelDraw.h"
#include "data/Slots.h"
#include "platform/Surface.h"
#include <QPolygon>
#include <cmath>

namespace {
constexpr double Pi = 3.14159265358979323846;
const QColor Black(0, 0, 0);

// Stored colours are 0xRRGGBB without alpha, so 0x0000FF is blue; the opaque byte is added here.
QColor Rgb(uint32_t rgb)
{
    return QColor(QRgb(0xFF000000u | rgb));
}

// The painting of one drawing: the target, the state and the switches.
class Figure {
  public:
    // Keeps references only, so the surface, state, data set and input must outlive the figure.
    Figure(int16_t mode, Surface &t, ModelDrawState &s, const DataSet &d, const DrawModelInput &in)
        : mode_(mode), t(t), s(s), d(d), in(in), colours(in.colours)
    {
    }
    bool Draw();
    void Legend();

  private:
    QColor Fill(int j) const { return Rgb(s.LayerFill[size_t(j)]); }
    QColor Back() const { return Rgb(s.BackCol); }
    // The clamp comes before the cast: a width of 0 becomes 1, and 40000 becomes 32767 instead of
    // wrapping to a negative number.
    void Pen(int px) { t.SetDrawWidth(int16_t(std::clamp(px, 1, 32767))); }
    // Boxes and lines by their corner and extent, in pixels.
    void FilledBox(double x, double y, double w, double h, QColor c)
    {
        // With LineRelative the second pair is an extent, not a corner. The box is filled with its
        // own colour c, whatever fill style and colour are set.
        t.Line(LineFrom | LineRelative | LineColour | LineBoxFilled, x, y, w, h, c);
    }
    void OutlinedBox(double x, double y, double w, double h, QColor c)
    {
        // Only the outline takes c; the inside takes the surface's current fill style and colour,
        // which the caller must set first.
        t.Line(LineFrom | LineRelative | LineColour | LineBox, x, y, w, h, c);
    }
    void LineBy(double x, double y, double dx, double dy) { t.Line(LineFrom | LineRelative, x, y, dx, dy); }
    void LineByIn(double x, double y, double dx, double dy, QColor c)
    {
        t.Line(LineFrom | LineRelative | LineColour, x, y, dx, dy, c);
    }

    void DrawBox();
    void DrawCore();
    void Banded(bool oxide);
    void Plane();
    void Sphere();
    bool Cylinder(bool tube);
    bool Polyhedron();
    void DrawQuad(const QPolygon &pts, int colourIdx);

    int16_t mode_;
    Surface &t;
    ModelDrawState &s;
    const DataSet &d;
    const DrawModelInput &in;
    bool colours;
};

// The substrate shared by all models except the sphere and the polyhedron: base colour, hatch over
// it, then a thick top edge. The solid fill must come first or it would hide the hatch. On return
// the fill is still the black hatch and the pen is thick, so a caller that paints on must set its
// own.
void Figure::DrawBox()
{
    Pen(s.ThinPen);
    if (colours) {
        t.SetFillStyle(FillSolid);
        t.SetFillColor(Fill(0));
        OutlinedBox(s.BoxX, s.BoxY, s.BoxW, s.BoxH, Back());
    }
    // The hatch; its outline in the background colour does not show.
    t.SetFillStyle(FillDownDiagonal);
    t.SetFillColor(Black);
    OutlinedBox(s.BoxX, s.BoxY, s.BoxW, s.BoxH, Back());
    Pen(s.ThickPen);
    LineBy(s.BoxX, s.BoxY, s.BoxW, 0);
}

// Paints the core over the middle of the layer discs. The first circle uses the fill style in
// force, which is still the solid one set by MakeDraw because Sphere does not change it; the
// second adds the hatch and the black outline.
void Figure::DrawCore()
{
    t.SetFillColor(colours ? Fill(0) : Back());
    t.Circle(CircleColour, s.BoxX, s.BoxY, s.BoxH, Back());
    t.SetFillStyle(FillDownDiagonal);
    t.SetFillColor(Black);
    t.Circle(CircleColour, s.BoxX, s.BoxY, s.BoxH, Black);
}

// Homogeneous (contamination band on the bulk) and Oxide-Layer (oxide on the metal).
void Figure::Banded(bool oxide)
{
    // For a picture 400 pixels high the box is 280 high and starts at 60, leaving equal space
    // above and below.
    s.BoxH = Nearest(double(float(s.PicH) * 0.7f));
    s.BoxY = Nearest(double(0.15f * float(s.PicH)));
    // A selection outside 1..MaxExp falls back to the first experiment, so the table lookups below
    // stay in range.
    const int16_t sel = (in.selExp >= 1 && in.selExp <= MaxExp) ? in.selExp : int16_t(1);
    bool band = true;
    if (oxide) {
        // The table is read only for an index within 1..MaxElem; otherwise 0 is passed, with the
        // flag telling that there is no value.
        const bool haveIMFP = in.oxIdx > 0 && in.oxIdx <= MaxElem;
        s.BandFrac = OxideBandFrac(d.Result(sel, 1), haveIMFP ? d.LayerIMFP(1, in.oxIdx) : 0.0f, haveIMFP);
        // The band's fill takes the thin pen: the outline of the oxide stays a hairline.
        Pen(s.ThinPen);
        if (colours) {
            t.SetFillStyle(FillSolid);
            FilledBox(s.BoxX, s.BoxY, s.BoxW, double(float(s.BoxH) * s.BandFrac), Fill(1));
        }
    } else if (d.Settings(Set::Contam) != ContamNone) {
        s.BandFrac = ContamBandFrac(d.Settings(Set::Contam), d.ContThick(sel));
        Pen(s.ThinPen);
        if (colours) {
            t.SetFillStyle(FillSolid);
            FilledBox(s.BoxX, s.BoxY, s.BoxW, double(float(s.BoxH) * s.BandFrac), Fill(1));
        }
        // The cross hatch goes over the colour, so contamination can be told from the bulk without
        // colours too.
        t.SetFillColor(Black);
        t.SetFillStyle(FillDiagonalCross);
        OutlinedBox(s.BoxX, s.BoxY, s.BoxW, double(float(s.BoxH) * s.BandFrac), Back());
    } else {
        // Without contamination the bulk keeps the whole box.
        band = false;
        s.BandFrac = 0;
    }
    if (band) {
        Pen(s.ThickPen);
        LineByIn(s.BoxX, s.BoxY, s.BoxW, 0, Black);
        // The band's share is cut from the top of the box, and the rest becomes the bulk. BoxY
        // must move first, as both lines need the full BoxH: with BoxH 280, BoxY 60 and a fraction
        // of 0.25 the band is 70 high, BoxY becomes 130 and BoxH 210.
        s.BoxY = Nearest(double(float(s.BoxH) * s.BandFrac) + s.BoxY);
        s.BoxH = Nearest(double((1 - s.BandFrac) * float(s.BoxH)));
    }
    DrawBox();
    // Called only now, when the state holds the final box of the bulk.
    FrameAnchor(s);
    BandAnchors(s);
}

// Draws flat layers on a substrate that takes the lower part of the picture. With islands the
// width is split: the left part, CovFrac of it, carries every layer, and the right part only those
// of type 1. For a BoxW of 200 and a CovFrac of 0.25 these are 50 and 150 pixels.
void Figure::Plane()
{
    s.BoxH = Nearest(double(float(s.PicH) * 0.3f));
    s.BoxY = Nearest(double(0.55f * float(s.PicH)));
    const bool islands = d.IslandMode == 1;
    const double covW = double(float(s.BoxW) * s.CovFrac), restW = double((1 - s.CovFrac) * float(s.BoxW));
    // Height of the current layer's top above the substrate, counted down from layer 1 at the top.
    // With StackH 50 and layers of 20 and 30, layer 1 starts 50 above BoxY and layer 2 starts 30
    // above it. The right part has its own counter because it skips layers.
    float stack = s.StackH;
    int layerStack = s.LayerStackH;
    for (int j = 1; j <= s.RowCount; ++j) {
        const int h = s.LayH[size_t(j)];
        if (colours) {
            Pen(s.ThinPen);
            FilledBox(s.BoxX, s.BoxY - stack, covW, h, Fill(j));
        }
        // The top edge follows the fill, which would otherwise paint over part of the thick line.
        Pen(s.ThickPen);
        LineBy(s.BoxX, s.BoxY - stack, covW, 0);
        stack -= float(h);
        if (d.LayerType(j) == 1 && islands) {
            if (colours) {
                Pen(s.ThinPen);
                FilledBox(s.BoxX + covW, s.BoxY - layerStack, restW, h, Fill(j));
            }
            Pen(s.ThickPen);
            LineBy(s.BoxX + covW, s.BoxY - layerStack, restW, 0);
            layerStack -= h;
        }
    }
    if (islands) {
        Pen(s.ThickPen);
        // The side wall of the islands, at the border between the two parts.
        LineBy(s.BoxX + covW, s.BoxY, 0, double(-0.4f * float(s.PicH)));
    }
    DrawBox();
    FrameAnchor(s);
    PlaneAnchors(s);
}

// Draws the layers as nested discs, the largest first. Each smaller disc covers the middle of the
// one before, so only a ring of every layer stays visible. Here BoxX and BoxY are the centre and
// BoxH is the radius of the core.
void Figure::Sphere()
{
    SphereCentre(s, in.coverage, in.legend);
    // Without colours the discs are filled with the background, which still hides the larger ones
    // beneath.
    t.SetFillColor(Back());
    Pen(s.ThickPen);
    const bool islands = d.IslandMode == 1;
    // Pie sectors take negative angles; the island sector lies around the leftward direction.
    const double a1 = (1 - double(s.CovFrac)) * Pi, a2 = (1 + double(s.CovFrac)) * Pi;
    float stack = s.StackH;
    int layerStack = s.LayerStackH;
    for (int j = 1; j <= s.RowCount; ++j) {
        if (colours) t.SetFillColor(Fill(j));
        // Half the remaining stack lies on each side of the core: StackH 60 and BoxH 100 give a
        // radius of 130, and after a layer of 20 it is 120.
        const double r = stack / 2 + s.BoxH;
        if (islands)
            t.Circle(CircleColour | CircleStart | CircleEnd, s.BoxX, s.BoxY, r, Black, -a1, -a2);
        else
            t.Circle(CircleColour, s.BoxX, s.BoxY, r, Black);
        stack -= float(s.LayH[size_t(j)]);
        if (d.LayerType(j) == 1 && islands) {
            if (colours) t.SetFillColor(Fill(j));
            t.Circle(CircleColour | CircleStart | CircleEnd, s.BoxX, s.BoxY, layerStack / 2.0 + s.BoxH, Black, -a2,
                     -a1);
            layerStack -= s.LayH[size_t(j)];
        }
    }
    DrawCore();
    FrameAnchor(s);
    SphereAnchors(s, d.IslandMode);
}

// Side view of a cylinder, with the layers mirrored above and below the box, each at half its
// height. A tube also gets its hole. A tube whose radius is not positive, or not a number, is
// refused before anything is painted, because the hole is scaled by dividing by that radius.
bool Figure::Cylinder(bool tube)
{
    if (tube && !(d.ModelRadius > 0)) return false;
    s.BoxH = Nearest(double(float(s.PicH) * 0.2f));
    s.BoxY = Nearest(double(0.4f * float(s.PicH)));
    float stack = s.StackH / 2;
    int layerStack = Nearest(s.LayerStackH / 2.0);
    const bool islands = d.IslandMode == 1;
    const double covW = double(float(s.BoxW) * s.CovFrac), restW = double((1 - s.CovFrac) * float(s.BoxW));
    const double x2 = s.BoxX + covW;
    for (int j = 1; j <= s.RowCount; ++j) {
        const double half = s.LayH[size_t(j)] / 2.0;
        if (colours) {
            Pen(s.ThinPen);
            FilledBox(s.BoxX, s.BoxY - stack, covW, half, Fill(j));
            // The mirrored strip must end at the distance stack below the box, so it starts half a
            // layer higher. With stack 30 and half 10 it covers 20 to 30 below the bottom edge.
            FilledBox(s.BoxX, s.BoxY + s.BoxH + stack - half, covW, half, Fill(j));
        }
        Pen(s.ThickPen);
        LineBy(s.BoxX, s.BoxY - stack, covW, 0);
        LineBy(s.BoxX, s.BoxY + s.BoxH + stack, covW, 0);
        stack -= float(half);
        if (d.LayerType(j) == 1 && islands) {
            if (colours) {
                Pen(s.ThinPen);
                FilledBox(x2, s.BoxY - layerStack, restW, half, Fill(j));
                FilledBox(x2, s.BoxY + s.BoxH + layerStack - half, restW, half, Fill(j));
            }
            Pen(s.ThickPen);
            LineBy(x2, s.BoxY - layerStack, restW, 0);
            LineBy(x2, s.BoxY + s.BoxH + layerStack, restW, 0);
            // This counter is a whole number and is rounded after each layer, unlike stack, which
            // keeps its fraction.
            layerStack = Nearest(layerStack - half);
        }
    }
    if (islands) {
        Pen(s.ThickPen);
        const double rise = double(0.4f * float(s.PicH)) / 2;
        LineBy(x2, s.BoxY, 0, -rise);
        LineBy(x2, s.BoxY + s.BoxH, 0, rise);
    }
    DrawBox();
    Pen(s.ThickPen);
    // DrawBox gives only the top edge a thick line; the bottom edge needs its own.
    LineBy(s.BoxX, s.BoxY + s.BoxH, s.BoxW, 0);
    if (tube) {
        Pen(s.ThinPen);
        // The hole stays inside the wall's box whatever the radii say.
        const double holeH =
            std::clamp(double(s.BoxH) * double(d.TubeInnerR) / double(d.ModelRadius), 0.0, double(s.BoxH));
        // DrawBox left the hatch as fill; it must be solid here to blot out the wall's pattern.
        t.SetFillStyle(FillSolid);
        t.SetFillColor(Back());
        OutlinedBox(s.BoxX, (s.BoxH - holeH) / 2 + s.BoxY, s.BoxW, holeH, Back());
        Pen(s.ThickPen);
        LineBy(s.BoxX, (s.BoxH - holeH) / 2 + s.BoxY, s.BoxW, 0);
        LineBy(s.BoxX, (s.BoxH + holeH) / 2 + s.BoxY, s.BoxW, 0);
    }
    FrameAnchor(s);
    CylinderAnchors(s);
    return true;
}

// Fills one layer and outlines it with the current pen. If no region can be made, only the outline
// appears. The fill style differs afterwards with and without colours, so Polyhedron sets it again
// before its boxes.
void Figure::DrawQuad(const QPolygon &pts, int colourIdx)
{
    if (colours) {
        const SurfaceRegion rgn = t.CreatePolygonRgn(pts);
        if (rgn.valid()) t.FillRgn(rgn, Surface::CreateSolidBrush(Fill(colourIdx)));
        t.SetFillStyle(FillTransparent);
    } else {
        t.SetFillColor(Back());
        t.SetFillStyle(FillSolid);
    }
    t.Polygon(pts);
}

// Draws the facets as columns of equal width, from right to left, each rising to the right by its
// tilt. Every layer is painted down to the base and the next one covers its lower part, leaving a
// sloping band. With no facet it returns false before painting.
bool Figure::Polyhedron()
{
    std::array<float, 10> factor{};
    for (int k = 1; k <= 9; ++k)
        factor[size_t(k)] = d.PolyFactor(k);
    const std::vector<int> tilts = FacetTilts(factor);
    if (tilts.empty()) return false;
    const PolySize p = SizePolyhedron(s, tilts);
    const int facets = int(tilts.size()), w = p.FacetW, baseY = p.BaseY;
    const bool islands = d.IslandMode == 1;
    const int numLayers = std::clamp<int>(d.NumLayers, 0, MaxLayers);
    Pen(s.ThinPen);
    QPolygon pts(4); // pts[0..3] are the corners 1..4: right base, right top, left top, left base
    pts[0].setY(baseY);
    pts[3].setY(baseY);
    for (int i = facets; i >= 1; --i) {
        const int x1 = w * i + s.BoxX;
        const int tilt = tilts[size_t(i - 1)];
        // Layer heights are measured across the slope, so their vertical extent is divided by the
        // cosine: at 60 degrees a layer of 20 takes 40 pixels upright.
        const float tn = float(std::tan(tilt * Pi / 180)), cs = float(std::cos(tilt * Pi / 180));
        pts[0].setX(x1);
        pts[1].setX(x1);
        pts[3].setX(x1 - w);
        pts[2].setX(x1 - w);
        if (mode_ != DrawPicture) LineByIn(s.PicW / 2.0, double(0.9f * float(s.PicH)), 1, 1, QColor(254, 254, 254));
        float cov = s.CovFrac;
        double top;
        if (islands) {
            // First the type 1 layers over the full facet width. The type 2 heights are taken off
            // to get their stack: 50 with a type 2 layer of 20 leaves 30.
            int off = s.LayerStackH;
            for (int k = 1; k <= numLayers; ++k)
                if (d.LayerType(k) == 2) off -= s.LayH[size_t(k)];
            top = off / cs + w * tn;
            for (int k = 1; k <= numLayers; ++k) {
                if (d.LayerType(k) != 1) continue;
                pts[1].setY(Nearest(baseY - top));
                pts[2].setY(Nearest(w * tn + pts[1].y()));
                DrawQuad(pts, k);
                top -= s.LayH[size_t(k)] / cs;
            }
            // The right edge moves left so that the full stack covers only the left share: with w
            // 40 and cov 0.25 it moves by 30 and leaves 10. The slope then rises only w * tn *
            // cov.
            pts[0].setX(Nearest(pts[0].x() - (1 - cov) * w));
            pts[1].setX(pts[0].x());
            top = w * tn * cov + s.LayerStackH / cs;
        } else {
            cov = 1;
            top = s.LayerStackH / cs + w * tn;
        }
        for (int k = 1; k <= numLayers; ++k) {
            pts[1].setY(Nearest(baseY - top));
            pts[2].setY(Nearest(w * cov * tn + pts[1].y()));
            DrawQuad(pts, k);
            top -= s.LayH[size_t(k)] / cs;
        }
        Pen(s.ThickPen);
        if (tilt > 0) {
            // Restores the right edge that the islands moved, then fills the triangle under the
            // slope as substrate. Dividing by tn is possible only because the tilt is above 0; a
            // flat facet has no triangle and gets a plain line.
            pts[0].setX(x1);
            pts[1].setX(x1);
            const double rise = w * tn;
            pts[1].setY(Nearest(baseY - rise));
            pts[2].setX(Nearest(x1 - rise / tn));
            pts[2].setY(baseY);
            const SurfaceRegion rgn = t.CreatePolygonRgn(QPolygon({pts[0], pts[1], pts[2]}));
            if (rgn.valid()) {
                t.FillRgn(rgn, Surface::CreateSolidBrush(colours ? Fill(0) : Back()));
                t.FillRgn(rgn, Surface::CreateHatchBrush(HatchStyle::Upward, Black));
            }
            t.Line(LineFrom, pts[1].x(), pts[1].y(), pts[3].x(), pts[3].y());
        } else {
            LineBy(pts[3].x(), pts[3].y() - 1, w, 0);
        }
        Pen(s.ThinPen);
    }
    t.SetFillStyle(FillSolid);
    FilledBox(s.BoxX, s.BoxY, s.BoxW, p.BaseH, colours ? Fill(0) : Back());
    t.SetFillStyle(FillDownDiagonal);
    t.SetFillColor(Black);
    // The hatch is drawn without an outline; the solid style must return afterwards because the
    // legend's lines use it too.
    t.SetDrawStyle(DrawInvisible);
    OutlinedBox(s.BoxX, s.BoxY, s.BoxW, p.BaseH, Back());
    t.SetDrawStyle(DrawSolid);
    FrameAnchor(s);
    // Tilts run from left to right, so the front one is the leftmost facet.
    PolyAnchors(s, p.BaseH, tilts.front());
    return true;
}

// Returns false only for a tube without a usable radius or a polyhedron without facets; MakeDraw
// then leaves out the legend as well.
bool Figure::Draw()
{
    switch (d.Settings(Set::Model)) {
    case ModHomogen:
        Banded(false);
        return true;
    case ModOxide:
        Banded(true);
        return true;
    case ModPlane:
        Plane();
        return true;
    case ModSphere:
        Sphere();
        return true;
    case ModCylinder:
        return Cylinder(false);
    case ModPolyhedron:
        return Polyhedron();
    case ModNanotube:
        return Cylinder(true);
    default:
        // No figure for an unknown model, but the legend of its rows.
        FrameAnchor(s);
        return true;
    }
}

// Prints row 0 to RowCount, each with a level line from its text to LegendW and a slanting one
// from there to its anchor.
void Figure::Legend()
{
    LegendRows(s, d.Settings(Set::Model), d.IslandMode);
    Pen(s.ThinPen);
    for (int j = 0; j <= s.RowCount; ++j) {
        t.SetCurrentX(s.LegendMargin);
        t.SetCurrentY(s.RowY[size_t(j)]);
        t.Print(s.RowText[size_t(j)], true);
        t.Line(LineFrom | LineColour, s.TextEnd[size_t(j)], s.LineY[size_t(j)], s.LegendW, s.LineY[size_t(j)], Black);
        t.Line(LineFrom | LineColour, s.LegendW, s.LineY[size_t(j)], s.AnchorX[size_t(j)], s.AnchorY[size_t(j)], Black);
    }
}
} // namespace

// The order matters: pixel scale before the sizes are read, and the frame before the figure. The
// picture is cleared before any of the tests, so a false result leaves it empty.
bool MakeDraw(int16_t mode, Surface &target, ModelDrawState &s, const DataSet &d, const DrawModelInput &in)
{
    const bool screen = mode == DrawPicture;
    target.SetScaleMode(ScalePixels);
    DrawTargetInfo info;
    info.screen = screen;
    info.orientation = target.Orientation();
    info.scaleW = target.ScaleWidth();
    info.scaleH = target.ScaleHeight();
    info.twipsPerPixel = target.TwipsPerPixelX();
    // The alpha byte is dropped to match the stored colours; Rgb puts it back.
    info.backColour = target.BackColor().rgb() & 0xFFFFFFu;
    // Returns the size the target really took, which can differ from the one asked for.
    info.setFontSize = [&target](double pt) {
        target.SetFontSize(pt);
        return target.FontSize();
    };
    info.textWidth = [&target](const QString &text) { return target.TextWidth(text); };
    if (screen) target.Cls();
    target.SetForeColor(Black);
    ComputeFrame(s, d, in, info);
    // A picture of one pixel has no room for anything.
    if (s.PicW <= 1 || s.PicH <= 1) return false;
    target.SetFillStyle(FillSolid);
    Figure fig(mode, target, s, d, in);
    if (!fig.Draw()) return false;
    if (in.legend) fig.Legend();
    return true;
}
