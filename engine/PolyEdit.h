#pragma once
// The arithmetic of the polyhedron editor: the percent working copy of the nine facet-tilt shares, its
// normalisation and rounding back to stored fractions, the area box's parsing and whole-percent steps, and
// the geometry of the facet figure. Nothing here draws.
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <array>

constexpr int PolyClasses = 9; // tilt classes 0, 10, ..., 80 degrees

// Percentages (0..100); entry k - 1 belongs to the stored fraction of tilt class k.
using PolyAreas = std::array<float, PolyClasses>;
// Fractions (0..1) as stored, entry k - 1 for class k.
using PolyFractions = std::array<float, PolyClasses>;

// The working copy of stored fractions, each held within 0..100 %.
PolyAreas AreasFromFractions(const PolyFractions &f);

// Scales the entries to a sum of 100 (single precision) when their sum is positive; otherwise nothing changes.
void NormalizeAreas(PolyAreas &a);

// The fractions OK stores: the areas normalised, divided by 100 and rounded to three decimals, halves to even
// (6.25 % is 0.062, 93.75 % is 0.938). All zero stays all zero.
PolyFractions FractionsFromAreas(PolyAreas a);

// Parses an area text ("," and "." both decimal marks; no number counts as 0) into value when it lies within
// 0..100; otherwise beeps, leaves value as it was and returns false.
bool ParseArea(const QString &text, float &value);

// The up-down step from the number in the box: up (direction +1) goes to floor(x + 1), down (-1) to
// floor(x - 1), so a step always lands on a whole percent. Beyond 0 or 100 it stops there with a beep.
float AreaStep(const QString &text, int direction);

// The tilt class's angle in degrees: (class - 1) x 10.
inline int ClassTilt(int tiltClass)
{
    return (tiltClass - 1) * 10;
}

// The facet figure on a picture of sw x sh twips: one facet of the tilt class through the pivot at 0.625 of
// width and height, its projection on the base line 150 twips above the bottom, the excitation direction
// turned left from the vertical by the source-analyser angle and the emission direction straight up.
// Screen Y points down.
struct FacetFigure {
    QPointF centre;     // pivot C
    QPointF p0, p1;     // the facet's ends; p1 is the right end for a tilt below 90
    double baseY = 0;   // the base line the facet is projected on
    QPointF excitation; // end of the excitation line (from C)
    QPointF emission;   // end of the emission line (from C)
};
FacetFigure FacetGeometry(double sw, double sh, float tiltDeg, float angleDeg);

// Top-left corners of the figure's labels for their sizes (twips): "hv" left of the excitation line's end,
// "e" centred above the emission line's end, "-" raised after "e" like a superscript, and the top of "Area"
// just above the base line (its left stays where it is).
struct FigureLabels {
    QPointF hv, e, minus;
    double areaTop = 0;
};
FigureLabels PlaceFigureLabels(const FacetFigure &f, double sh, QSizeF hv, QSizeF e, QSizeF minus, QSizeF area);
