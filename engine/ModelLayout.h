#pragma once
// Proportions of the model drawing, apart from the painting: the frame shared by every model (scale, pens,
// label size, layer heights, box, legend room, coverage), the contamination and oxide band shares, the
// polyhedron's facets and size, and the anchor points of the legend's leader lines. All lengths are whole
// pixels of the target unless a field says otherwise; proportions round halves to the even neighbour and keep
// their decimal constants in single precision.
#include "data/DataSet.h"
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// x rounded to the nearest integer, halves to the even neighbour.
int Nearest(double x);
// The largest integer not above x.
int FloorInt(double x);

// Layer colours and the substrate grey, RGB as 0xRRGGBB.
constexpr std::array<uint32_t, 5> LayerPalette{0xFF9696, 0x96FF96, 0x9696FF, 0xFFFF96, 0x96FFFF};
constexpr uint32_t SubstrateGrey = 0xB4B4B4;

// The drawing state, recomputed at every drawing (index 0 of the per-row tables is the substrate or bulk).
struct ModelDrawState {
    std::array<uint32_t, 6> LayerFill{}; // (0) substrate, (1..5) layers
    uint32_t BackCol = 0xFFFFFF;
    int PicW = 0, PicH = 0;
    int TwipsPerPx = 15;
    int Extent = 0;
    int ThickPen = 1, ThinPen = 1;
    int BoxX = 0, BoxY = 0, BoxW = 0, BoxH = 0;
    std::array<int, 6> LayH{};
    float CovFrac = 1;
    bool EqualShares = false;
    int RowCount = 0;
    std::array<QString, 6> RowText;
    double LabelPt = 8;
    int TextGap = 0, LegendMargin = 0, LegendW = 0, LegendShift = 0;
    std::array<int, 6> TextEnd{};
    float StackH = 0;    // sum of the drawn layer heights
    int LayerStackH = 0; // of the Layer-type layers
    float BandFrac = 0;  // Homogeneous and Oxide-Layer: the share of the box the band takes
    std::array<int, 6> AnchorX{}, AnchorY{}, RowY{}, LineY{};
    QString Caption;
};

// What the frame needs of its target.
struct DrawTargetInfo {
    bool screen = true;            // the window's picture (else the printer)
    int16_t orientation = 1;       // printer: 1 portrait, 2 landscape
    double scaleW = 0, scaleH = 0; // drawable extent in pixels
    double twipsPerPixel = 15;
    uint32_t backColour = 0xFFFFFF; // the picture's background (the printer's is white)
    // Sets the font size in points and returns the size the target keeps.
    std::function<double(double points)> setFontSize;
    // Width in pixels of a text in the current font.
    std::function<double(const QString &text)> textWidth;
};

// The inputs the drawing reads beyond the data set: the selected row, the current thicknesses and coverage,
// the oxide line of the Oxide-Layer model and the two switches of the window.
struct DrawModelInput {
    int16_t selExp = 1;                 // 1..40; anything else is read as 1
    std::array<double, 6> layerThick{}; // (1..5), length unit
    double coverage = 0;
    int16_t oxIdx = 0;
    bool colours = true;
    bool legend = false;
};

// Steps shared by every model: colours, caption, rows, scale, pens, box, layer heights, label size, legend
// widths and room, coverage and stack heights.
void ComputeFrame(ModelDrawState &s, const DataSet &d, const DrawModelInput &in, const DrawTargetInfo &t);

// Share of the box height the contamination band takes (contamination method and parameter of the row).
float ContamBandFrac(int16_t method, float contThick);
// Share of the box the oxide takes: its thickness in five IMFPs, 0.4 without an IMFP, within 0..0.6.
float OxideBandFrac(float oxideThick, float oxideIMFP, bool haveIMFP);

// The polyhedron's facets: the tilt of each facet in degrees, flattest first; empty when no share is above
// 0.05. Never more than 20 facets.
std::vector<int> FacetTilts(const std::array<float, 10> &polyFactor);

struct PolySize {
    int FacetW = 0, BoxW = 0, BoxH = 0, BoxX = 0, BaseH = 0, AvailH = 0, BaseY = 0;
};
// Sizes the row of facets (BoxW is the frame's box width) and rescales the layer heights in s (LayH and
// LayerStackH) so that the stack on the steepest facet fills the room above its rise.
PolySize SizePolyhedron(ModelDrawState &s, const std::vector<int> &tilts);

// Leader-line anchors of each figure, from the figure's final values in s. Sphere: BoxX, BoxY the midpoint and
// BoxH the core radius; polyhedron: BoxY the base line, baseH the base block's height, firstTilt the first
// facet's tilt.
void PlaneAnchors(ModelDrawState &s);
void CylinderAnchors(ModelDrawState &s);
void SphereAnchors(ModelDrawState &s, int16_t islandMode);
void BandAnchors(ModelDrawState &s); // Homogeneous and Oxide-Layer
void PolyAnchors(ModelDrawState &s, int baseH, int firstTilt);
// The rows of the legend (RowY, LineY) for the model; call after the anchors. The frame's anchor of row 0 is
// set by FrameAnchor before the figure's anchors.
void FrameAnchor(ModelDrawState &s);
void LegendRows(ModelDrawState &s, int16_t model, int16_t islandMode);

// The sphere's midpoint and drawn coverage (core radius BoxH from Extent).
void SphereCentre(ModelDrawState &s, double coverage, bool legend);
