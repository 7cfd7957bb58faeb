#include "engine/PolyEdit.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {
PolyAreas Areas(std::initializer_list<float> first)
{
    PolyAreas a{};
    size_t k = 0;
    for (float v : first)
        a[k++] = v;
    return a;
}
} // namespace

// 10, 20, 30 of 60: normalised 16.67, 33.33, 50 (hand calculation), stored to three decimals.
TEST(PolyEdit, NormalizeAndStoreRounding)
{
    PolyAreas a = Areas({10, 20, 30});
    NormalizeAreas(a);
    EXPECT_NEAR_REL(a[0], 100.0 / 6, 1e-6);
    EXPECT_NEAR_REL(a[1], 100.0 / 3, 1e-6);
    EXPECT_NEAR_REL(a[2], 50.0, 1e-6);
    EXPECT_EQ(a[3], 0.0f);

    struct Case {
        PolyAreas areas;
        PolyFractions stored;
    };
    const Case cases[] = {
        {Areas({10, 20, 30}), {0.167f, 0.333f, 0.5f}},
        // The box holds the selected class to one decimal after Normalize: 16.7 with the others unrounded.
        {Areas({16.7f, 100.0f / 3, 50}), {0.167f, 0.333f, 0.5f}},
        // A sum of 50 is normalised before rounding.
        {Areas({25, 12.5f, 12.5f}), {0.5f, 0.25f, 0.25f}},
        // Exact halves go to the even neighbour.
        {Areas({6.25f, 93.75f}), {0.062f, 0.938f}},
        {Areas({43.75f, 56.25f}), {0.438f, 0.562f}},
        // Nothing set stays nothing set.
        {Areas({}), {}},
        {Areas({0, 0, 0, 0, 0, 0, 0, 0, 100}), {0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case &c : cases) {
        const PolyFractions f = FractionsFromAreas(c.areas);
        for (size_t k = 0; k < PolyClasses; ++k)
            EXPECT_EQ(f[k], c.stored[k]) << "class " << k + 1 << " of case starting " << c.areas[0];
    }
    // The working copy of stored fractions reads them back as percentages.
    const PolyAreas back = AreasFromFractions({0.167f, 0.333f, 0.5f});
    EXPECT_NEAR_REL(back[0], 16.7, 1e-6);
    EXPECT_NEAR_REL(back[2], 50.0, 1e-6);
}

TEST(PolyEdit, AreaTextIsTakenOnlyWithinZeroToHundred)
{
    ScriptedServices svc;
    struct Case {
        const char *text;
        bool taken;
        float value;
    };
    const Case cases[] = {
        {"12.5", true, 12.5f}, {"12,5", true, 12.5f}, {"0", true, 0},      {"100", true, 100},
        {"", true, 0},         {"abc", true, 0},      {"100.1", false, 7}, {"-1", false, 7},
        {"1e30", false, 7},    {"nan", true, 0},      {"1e2", true, 100},
    };
    for (const Case &c : cases) {
        svc.beeps = 0;
        float v = 7;
        EXPECT_EQ(ParseArea(QString::fromLatin1(c.text), v), c.taken) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(svc.beeps, c.taken ? 0 : 1) << c.text;
    }
}

TEST(PolyEdit, UpDownStepsLandOnWholePercents)
{
    ScriptedServices svc;
    struct Case {
        const char *text;
        int direction;
        float result;
        bool beep;
    };
    const Case cases[] = {
        {"12.5", 1, 13, false}, {"12.5", -1, 11, false}, {"99.5", 1, 100, false},
        {"100", 1, 100, true},  {"0.4", -1, 0, true},    {"1", -1, 0, false},
        {"0", -1, 0, true},     {"", 1, 1, false},       {"1e30", 1, 100, true},
    };
    for (const Case &c : cases) {
        svc.beeps = 0;
        EXPECT_EQ(AreaStep(QString::fromLatin1(c.text), c.direction), c.result) << c.text << " " << c.direction;
        EXPECT_EQ(svc.beeps, c.beep ? 1 : 0) << c.text << " " << c.direction;
    }
}

TEST(PolyEdit, FacetFigureGeometry)
{
    const double sw = 2200, sh = 1600, len = sw / 2.2;
    // Tilt 0: horizontal through the pivot at 0.625 of the picture, projected at full length.
    FacetFigure f = FacetGeometry(sw, sh, 0, 0);
    EXPECT_DOUBLE_EQ(f.centre.x(), 0.625 * sw);
    EXPECT_DOUBLE_EQ(f.centre.y(), 0.625 * sh);
    EXPECT_NEAR(f.p1.x() - f.p0.x(), len, 1e-6);
    EXPECT_NEAR(f.p0.y(), f.centre.y(), 1e-6);
    EXPECT_NEAR((f.p0.x() + f.p1.x()) / 2, f.centre.x(), 1e-6);
    EXPECT_DOUBLE_EQ(f.baseY, sh - 150);
    // Angle 0: the excitation line lies on the emission line's direction (straight up).
    EXPECT_NEAR(f.excitation.x(), f.centre.x(), 1e-3);
    EXPECT_NEAR(f.excitation.y(), f.centre.y() - len, 1e-3);
    EXPECT_DOUBLE_EQ(f.emission.x(), f.centre.x());
    EXPECT_DOUBLE_EQ(f.emission.y(), f.centre.y() - sh / 2.2);

    // Tilt 80: rising to the right, projected at L cos 80; angle 90: the excitation line horizontal to the left.
    f = FacetGeometry(sw, sh, 80, 90);
    const double c80 = std::cos(80 * std::numbers::pi / 180), s80 = std::sin(80 * std::numbers::pi / 180);
    EXPECT_NEAR(f.p1.x() - f.p0.x(), len * c80, 1e-3);
    EXPECT_NEAR(f.p0.y() - f.p1.y(), len * s80, 1e-3);
    EXPECT_NEAR((f.p0.y() + f.p1.y()) / 2, f.centre.y(), 1e-6);
    EXPECT_NEAR(f.excitation.x(), f.centre.x() - len, 1e-3);
    EXPECT_NEAR(f.excitation.y(), f.centre.y(), 1e-3);

    const FigureLabels l =
        PlaceFigureLabels(f, sh, QSizeF(200, 100), QSizeF(120, 160), QSizeF(80, 40), QSizeF(400, 200));
    EXPECT_NEAR(l.hv.x(), f.excitation.x() - 260, 1e-3);
    EXPECT_NEAR(l.hv.y(), f.excitation.y() - 50, 1e-3);
    EXPECT_DOUBLE_EQ(l.e.x(), f.centre.x() - 60);
    EXPECT_DOUBLE_EQ(l.e.y(), f.emission.y() - 208);
    EXPECT_DOUBLE_EQ(l.minus.x(), l.e.x() + 132);
    EXPECT_DOUBLE_EQ(l.minus.y(), l.e.y() - 10);
    EXPECT_DOUBLE_EQ(l.areaTop, sh - 150 - 200);
}
