/*
 * Checks the intensities that CalcModelInt yields for planes, spheres, cylinders, polyhedra and
 * nanotubes, along with the tube path table and the core radius of a tube with a modified layer.
 * Expected values come from closed formulas, hand sums or a second set-up that must give the same
 * result. The intensity tests fill the shared data set through the fixture, call PrepareDirect,
 * and then pass thicknesses and coverage to CalcModelInt. A change of composition, model type or
 * weights is followed by a new PrepareDirect, while some tests change only the radius or the
 * thicknesses between two runs. The tests compare to 1e-12 unless the two sides agree only in a
 * limit.
 */
#include "data/Slots.h"
#include "support/ModelFixture.h"
#include <cmath>

namespace {

// Two lines; a one-layer plane whose layer and bulk both hold line 1, line 2 only in the bulk.
void OneLayerPlane(const char *tilt)
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}});
    SetupModel(ModPlane, {{"Si", 28.09f, 2.33f, {1, 1}, {3.0f, 2.5f}}, {"SiO2", 60.08f, 2.2f, {1, -1}, {3.5f, 2.9f}}});
    DS().ExpLabel(1, 4) = QString::fromLatin1(tilt);
    PrepareDirect();
}

// Emission strength of line k in material j: density times composition over molar weight. A
// composition of -1 marks a line that only crosses the material, so it counts as 0. Weight(0, 1)
// is 2.33 * 1 / 28.09, about 0.083. The density is widened to double before the product, since
// float arithmetic would not hold the 1e-12 comparisons.
double Weight(int j, int k)
{
    const double c = DS().LayerComp(j, k) == -1.0f ? 0.0 : DS().LayerComp(j, k);
    return double(DS().LayerDens(j)) * c / DS().LayerMolW(j);
}

} // namespace

using CalcModelIntTest = ModelTest;

TEST_F(CalcModelIntTest, PlaneOneLayerMatchesClosedForm)
{
    for (const char *tilt : {"", "30", "60"}) {
        OneLayerPlane(tilt);
        const double c = std::cos(QString::fromLatin1(tilt).toDouble() * M_PI / 180);
        // Thickness 0 gives a = 1, so the layer term vanishes and the bulk is not attenuated. At
        // 60 degrees c is 0.5, and a thickness of 4.0 leaves exp(-4 / 1.75), about 0.10, of the
        // bulk signal.
        for (double d : {0.0, 0.7, 4.0}) {
            Vec<double, MaxModelInt> inten;
            // The returned CalcError converts to true on a fault, so ASSERT_FALSE stops the test
            // before unusable intensities are compared.
            ASSERT_FALSE(CalcModelInt(Thicknesses({d}), 0, inten));
            // LI(1) = c1 l1 cos (1 - exp(-d / (l1 cos))), LI(0) = c0 l0 cos exp(-d / (l1 cos))
            const double a = std::exp(-d / (3.5 * c));
            EXPECT_NEAR_REL(inten(1), Weight(1, 1) * 3.5 * c * (1 - a) + Weight(0, 1) * 3.0 * c * a, 1e-12);
            // Line 2 only crosses the layer (-1): attenuated, not emitted there.
            EXPECT_NEAR_REL(inten(2), Weight(0, 2) * 2.5 * c * std::exp(-d / (2.9f * c)), 1e-12);
        }
    }
}

TEST_F(CalcModelIntTest, PlaneRepeatsEqualTheWrittenOutStack)
{
    // Two layers repeated twice behave like four layers written out.
    SetupElements({{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}});
    // The three materials have different attenuation lengths for each line, so a wrong layer order
    // or a missed repeat changes the result.
    const MaterialDef bulk{"Si", 28.09f, 2.33f, {1, 0, 0}, {3.0f, 2.5f, 3.3f}};
    const MaterialDef a{"C", 12.0f, 2.0f, {0, 0, 1}, {3.1f, 2.6f, 3.4f}};
    const MaterialDef b{"SiO2", 60.08f, 2.2f, {1, 2, 0}, {3.5f, 2.9f, 3.6f}};
    SetupModel(ModPlane, {bulk, a, b});
    DS().MLRepeat = 2;
    PrepareDirect();
    Vec<double, MaxModelInt> repeated;
    // Only the two thicknesses of one period are passed; MLRepeat supplies the second period.
    ASSERT_FALSE(CalcModelInt(Thicknesses({0.4, 1.1}), 0, repeated));

    // The written-out stack keeps the order a, b, a, b and needs four thicknesses. MLRepeat goes
    // back to 1 so that these four layers count once.
    SetupModel(ModPlane, {bulk, a, b, a, b});
    DS().MLRepeat = 1;
    PrepareDirect();
    Vec<double, MaxModelInt> written;
    ASSERT_FALSE(CalcModelInt(Thicknesses({0.4, 1.1, 0.4, 1.1}), 0, written));
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR_REL(repeated(k), written(k), 1e-12);
}

TEST_F(CalcModelIntTest, SphereOfRadiusZeroUsesStraightPathsOfNineDirections)
{
    OneLayerPlane("45"); // the tilt must not matter
    DS().Settings(Set::Model) = ModSphere;
    DS().ModelRadius = 0;
    // The nine weights are all different and add up to 1, so a weight paired with the wrong
    // direction shows in the sums.
    SetWeights({0.02f, 0.05f, 0.08f, 0.1f, 0.12f, 0.15f, 0.18f, 0.17f, 0.13f});
    // OneLayerPlane has already prepared the plane, so the preparation is repeated for the sphere
    // and its weights.
    PrepareDirect();
    Vec<double, MaxModelInt> inten;
    const double d = 1.3;
    ASSERT_FALSE(CalcModelInt(Thicknesses({d}), 0, inten));
    double expect1 = 0, expect2 = 0;
    for (int s = 1; s <= 9; ++s) {
        // Direction s stands for the middle of a ten degree step: s = 1 is 5 degrees, s = 9 is 85
        // degrees. The straight path is d / c, which for 1.3 grows to about 14.9 at 85 degrees.
        // Unlike the plane, the emission terms carry no factor c.
        const double c = std::cos(((s - 1) * 10 + 5) * M_PI / 180);
        const double a = std::exp(-d / c / 3.5);
        expect1 += DS().GeomWeight(s) * (Weight(1, 1) * 3.5 * (1 - a) + Weight(0, 1) * 3.0 * a);
        expect2 += DS().GeomWeight(s) * Weight(0, 2) * 2.5 * std::exp(-d / c / 2.9f);
    }
    EXPECT_NEAR_REL(inten(1), expect1, 1e-12);
    EXPECT_NEAR_REL(inten(2), expect2, 1e-12);
}

TEST_F(CalcModelIntTest, LargeParticlesApproachStraightPaths)
{
    // Curved paths through a particle much larger than the layers are straight paths with the same weights.
    for (int16_t geom : {ModSphere, ModCylinder, ModPolyhedron}) {
        SetupElements({{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}});
        SetupModel(geom, {{"Si", 28.09f, 2.33f, {1, 0, 0}, {3.0f, 2.5f, 3.3f}},
                          {"C", 12.0f, 2.0f, {0, 0, 1}, {3.1f, 2.6f, 3.4f}},
                          {"SiO2", 60.08f, 2.2f, {1, 2, 0}, {3.5f, 2.9f, 3.6f}}});
        SetWeights({0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.15f, 0.15f, 0.1f});
        const ThickList th = Thicknesses({0.8, 1.5});
        DS().ModelRadius = 0;
        PrepareDirect();
        Vec<double, MaxModelInt> straight, curved;
        ASSERT_FALSE(CalcModelInt(th, 0, straight));
        // Only the radius changes between these runs; the preparation made for radius 0 still
        // serves. Next to 5000 the layers, 2.3 in total, are thin enough for the paths to agree
        // within 1 %.
        DS().ModelRadius = 5000;
        ASSERT_FALSE(CalcModelInt(th, 0, curved));
        for (int k = 1; k <= 3; ++k)
            EXPECT_NEAR_REL(curved(k), straight(k), 0.01) << "geometry " << geom;
        // A small particle differs clearly: the chords are shorter than the straight paths.
        DS().ModelRadius = 3;
        // The layers add up to 2.3, still below the radius of 3, so the calculation succeeds and
        // the difference comes from the curvature alone.
        ASSERT_FALSE(CalcModelInt(th, 0, curved));
        EXPECT_FALSE(NearRel(curved(1), straight(1), 0.01));
    }
}

TEST_F(CalcModelIntTest, PolyhedronNormalFacetSeesTheThicknessWhateverTheRadius)
{
    OneLayerPlane("");
    DS().Settings(Set::Model) = ModPolyhedron;
    SetWeights({1, 0, 0, 0, 0, 0, 0, 0, 0}); // facets facing the analyser only
    PrepareDirect();
    Vec<double, MaxModelInt> flat, round;
    DS().ModelRadius = 0;
    ASSERT_FALSE(CalcModelInt(Thicknesses({1.2}), 0, flat));
    // The radius stays above the thickness of 1.2. The results must agree to 1e-12 here, not just
    // within 1 %, because the path through this facet does not depend on the radius.
    DS().ModelRadius = 2;
    ASSERT_FALSE(CalcModelInt(Thicknesses({1.2}), 0, round));
    EXPECT_NEAR_REL(flat(1), round(1), 1e-12);
    EXPECT_NEAR_REL(flat(2), round(2), 1e-12);
}

TEST_F(CalcModelIntTest, IslandCoverageBlendsFullAndBareStacks)
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}, {"Au", "4f"}});
    const MaterialDef bulk{"Si", 28.09f, 2.33f, {1, 0, 0}, {3.0f, 2.5f, 2.0f}};
    const MaterialDef oxide{"SiO2", 60.08f, 2.2f, {1, 2, 0}, {3.5f, 2.9f, 2.4f}};
    // Not const, because the loop switches the type between 1, a closed layer, and 2, an island
    // layer.
    MaterialDef gold{"Au", 197.0f, 19.3f, {0, 0, 1}, {1.6f, 1.3f, 1.1f}};
    for (int16_t geom : {ModPlane, ModSphere, ModNanotube}) {
        SetupElements({{"Si", "2p"}, {"O", "1s"}, {"Au", "4f"}});
        SetWeights({0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.15f, 0.15f, 0.1f});
        DS().ModelRadius = 20;
        DS().TubeInnerR = 17;
        gold.type = 1;
        SetupModel(geom, {bulk, gold, oxide});
        PrepareDirect();
        Vec<double, MaxModelInt> full, bare, covered, uncovered, half;
        ASSERT_FALSE(CalcModelInt(Thicknesses({0.9, 1.4}), 0, full));
        // The bare stack keeps the gold layer at thickness 0 instead of dropping it, so both
        // reference runs share one prepared model.
        ASSERT_FALSE(CalcModelInt(Thicknesses({0.0, 1.4}), 0, bare));

        gold.type = 2;
        // The last argument turns the island mode on. From here the second argument of
        // CalcModelInt counts as the coverage: 1.0 must give the closed layer, 0.0 the bare stack.
        SetupModel(geom, {bulk, gold, oxide}, 1);
        PrepareDirect();
        ASSERT_FALSE(CalcModelInt(Thicknesses({0.9, 1.4}), 1.0, covered));
        ASSERT_FALSE(CalcModelInt(Thicknesses({0.9, 1.4}), 0.0, uncovered));
        ASSERT_FALSE(CalcModelInt(Thicknesses({0.9, 1.4}), 0.3, half));
        for (int k = 1; k <= 3; ++k) {
            EXPECT_NEAR_REL(covered(k), full(k), 1e-12) << geom;
            EXPECT_NEAR_REL(uncovered(k), bare(k), 1e-12) << geom;
            // Coverage mixes the two stacks linearly: 0.3 takes 30 % of the full and 70 % of the
            // bare intensity.
            EXPECT_NEAR_REL(half(k), 0.3 * full(k) + 0.7 * bare(k), 1e-12) << geom;
        }
        // The expected value is 0, so the tolerance is absolute.
        EXPECT_NEAR(uncovered(3), 0.0, 1e-12); // no gold without islands
    }
}

TEST_F(CalcModelIntTest, AngleDependentSetsSumToHundredPerExperiment)
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}}, 3);
    SetupModel(ModPlane, {{"Si", 28.09f, 2.33f, {1, 0}, {3.0f, 2.5f}}, {"SiO2", 60.08f, 2.2f, {1, 2}, {3.5f, 2.9f}}});
    DS().AngleDep = true;
    DS().ExpLabel(1, 4) = QStringLiteral("0");
    DS().ExpLabel(2, 4) = QStringLiteral("40");
    DS().ExpLabel(3, 4) = QStringLiteral("70");
    PrepareDirect();
    Vec<double, MaxModelInt> inten;
    ASSERT_FALSE(CalcModelInt(Thicknesses({1.0}), 0, inten));
    // Results lie experiment after experiment with two lines each: e = 2 reads inten(5) and
    // inten(6). Each pair is scaled to 100 separately.
    for (int e = 0; e < 3; ++e)
        EXPECT_NEAR_REL(inten(2 * e + 1) + inten(2 * e + 2), 100.0, 1e-12);
    EXPECT_GT(inten(6), inten(2)); // the oxide signal grows at grazing emission

    // An experiment whose values are all 0 stays at 0.
    DS().LayerComp(0, 1) = 0;
    DS().LayerComp(1, 1) = 0;
    DS().LayerComp(1, 2) = 0;
    PrepareDirect();
    ASSERT_FALSE(CalcModelInt(Thicknesses({1.0}), 0, inten));
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(inten(i), 0.0);
}

TEST_F(CalcModelIntTest, TubePathTable)
{
    SetupElements({{"C", "1s"}});
    SetupModel(ModNanotube, {{"C", 12.0f, 2.0f, {1}, {3.0f}}, {"Pt", 195.1f, 21.4f, {0}, {1.0f}}});
    DS().TubeInnerR = 1.0f;
    TubePathTable paths;
    TubePaths(2.0f, Thicknesses({1.0}), paths); // layer from 2 to 3, wall from 1 to 2
    // Half the chord at distance b from the axis through a circle of radius r. A circle that the
    // path misses gives 0, which also keeps the square root away from negative values.
    auto h = [](double r, double b) { return r > b ? std::sqrt(r * r - b * b) : 0.0; };
    struct Row {
        int s;
        double b;
    };
    // The distance from the axis is (2s - 1) / 18 of the outermost radius 3, so s = 5 gives 9 * 3
    // / 18 = 1.5. The layer entry holds one side only, the wall entry both sides of the hole,
    // hence the factor 2.
    for (const Row &row :
         {Row{1, 3.0 / 18}, Row{4, 7 * 3.0 / 18}, Row{5, 1.5}, Row{7, 13 * 3.0 / 18}, Row{9, 17 * 3.0 / 18}}) {
        EXPECT_NEAR_REL(paths(1, row.s), h(3, row.b) - h(2, row.b), 1e-12) << row.s;
        EXPECT_NEAR_REL(paths(0, row.s), 2 * (h(2, row.b) - h(1, row.b)), 1e-12) << row.s;
    }
    EXPECT_NEAR_REL(paths(0, 5), 2 * std::sqrt(4 - 2.25), 1e-12); // misses the hole: the full wall chord
    EXPECT_EQ(paths(0, 9), 0.0);                                  // passes outside the wall
    // Here b is 17 * 3 / 18, about 2.83. The path misses the wall radius 2, so the layer entry is
    // the whole half chord, about 0.99.
    EXPECT_NEAR_REL(paths(1, 9), std::sqrt(9 - 17.0 * 17 / 36), 1e-12);
}

TEST_F(CalcModelIntTest, TubeOneWallMatchesHandSum)
{
    SetupElements({{"C", "1s"}, {"Pt", "4f"}});
    SetupModel(ModNanotube, {{"C", 12.0f, 2.0f, {1, -1}, {3.0f, 2.8f}}, {"Pt", 195.1f, 21.4f, {0, 1}, {1.5f, 1.2f}}});
    DS().ModelRadius = 50.0f; // a thick wall: one wall crossed
    DS().TubeInnerR = 2.0f;
    PrepareDirect();
    // The hand sum below holds only for one wall and the period layer, wall, layer, so any other
    // state stops the test here.
    ASSERT_EQ(ModelWorkState().NWalls, 1);
    ASSERT_EQ(ModelWorkState().NPeriod, 3);
    Vec<double, MaxModelInt> inten;
    const double t = 0.6;
    ASSERT_FALSE(CalcModelInt(Thicknesses({t}), 0, inten));
    TubePathTable paths;
    // The outer radius is 50.6, so the smallest distance from the axis is 50.6 / 18, about 2.81.
    // That exceeds the inner radius 2: no path meets the hole, and the wall is one unbroken chord.
    TubePaths(50.0f, Thicknesses({t}), paths);
    // Positions along the path: layer, wall, layer; each s2 repeats the s1 path (one wall only).
    double c1 = 0, pt = 0;
    const double wC = 2.0 / 12.0, wPt = double(21.4f) / double(195.1f);
    // Values that float cannot hold exactly are cast from float so that they match the stored
    // data; 3.0 and 1.5 need no cast.
    const double lC = 3.0, lCinPt = 1.5, lPt = double(1.2f), lPtinC = double(2.8f);
    for (int s = 1; s <= 9; ++s) {
        const double aLayerC = std::exp(-paths(1, s) / lCinPt), aWallC = std::exp(-paths(0, s) / lC);
        const double aLayerPt = std::exp(-paths(1, s) / lPt);
        // Carbon comes from the wall and is weakened by the layer in front. Platinum comes from
        // both layers, the rear one weakened by the front layer and the wall. The factor 9 stands
        // for the nine equal s2 paths.
        c1 += 9 * (wC * lC * (1 - aWallC) * aLayerC);
        pt +=
            9 * (wPt * lPt * (1 - aLayerPt) + wPt * lPt * (1 - aLayerPt) * aLayerPt * std::exp(-paths(0, s) / lPtinC));
    }
    EXPECT_NEAR_REL(inten(1), c1, 1e-12);
    EXPECT_NEAR_REL(inten(2), pt, 1e-12);
}

TEST_F(CalcModelIntTest, FaultsAreTrappedWithTheirPosition)
{
    struct Case {
        int16_t geom;
        double thick;
        float radius;
        const char *tilt;
        int16_t pos, num;
    };
    // A fault is reported by position and number, and 0, 0 means success. In the first case the
    // exponent is 5000 / 3.5, about 1429, while a double overflows just above 709. At 100 degrees
    // the cosine is negative. For the sphere a thickness of 12 exceeds the radius 10, whereas the
    // cylinder with exactly 10 must still pass.
    const Case cases[] = {
        {ModPlane, -5000, 0, "", ErrPosPlane, 6}, // exp of a huge argument
        {ModPlane, 1, 0, "100", ErrPosPlane, 5},  // emission into the sample
        {ModSphere, -5000, 0, "", ErrPosAngular, 6},
        {ModSphere, 12, 10, "", ErrPosAngular, 5},   // layers thicker than the particle
        {ModCylinder, 10, 10, "", 0, 0},             // exactly the radius is a full particle
        {ModNanotube, -5000, 20, "", ErrPosTube, 5}, // a radius below the impact parameter: sqrt < 0
    };
    for (const Case &c : cases) {
        OneLayerPlane(c.tilt);
        DS().Settings(Set::Model) = c.geom;
        DS().ModelRadius = c.radius;
        DS().TubeInnerR = 2;
        SetWeights({0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.15f, 0.15f, 0.1f});
        // The model type, radius and weights are changed after OneLayerPlane, so the preparation
        // runs again before the fault is provoked.
        PrepareDirect();
        Vec<double, MaxModelInt> inten;
        const CalcError err = CalcModelInt(Thicknesses({c.thick}), 0, inten);
        EXPECT_EQ(err.where, c.pos) << c.geom << " " << c.thick;
        EXPECT_EQ(err.number, c.num) << c.geom << " " << c.thick;
    }
}

TEST_F(CalcModelIntTest, TubeCoreRadiusWithModifiedLayer)
{
    SetupElements({{"C", "1s"}});
    SetupModel(
        ModNanotube,
        {{"C", 12.0f, 2.0f, {1}, {3.0f}}, {"Pt", 195.1f, 21.4f, {0}, {1.0f}}, {"Pd", 106.4f, 12.0f, {0}, {1.0f}}});
    DS().ModelRadius = 5;
    DS().TubeInnerR = 3;
    ModelWorkState().LayerThick(1) = 0.5;
    ModelWorkState().LayerThick(2) = 1.0;
    // Both outputs start with values that the first call must overwrite: it has to clear err and
    // set r0.
    float r0 = 0;
    bool err = true;
    Shown(TubeCoreRadius(r0, err)); // without the modified layer the stack starts at the outer radius
    EXPECT_FALSE(err);
    EXPECT_EQ(r0, 5.0f);

    DS().Settings(Set::TubeLayer) = 1;
    Shown(TubeCoreRadius(r0, err));
    EXPECT_FALSE(err);
    // With the modified layer on, the thicknesses are taken off the outer radius: 5 - (0.5 + 1.0)
    // = 3.5.
    EXPECT_EQ(r0, 3.5f);
    // The sum is now -4 + 1 = -3. Taken as it stands, it would move the core beyond the outer
    // radius, to 8.
    ModelWorkState().LayerThick(1) = -4; // a negative sum counts as 0
    Shown(TubeCoreRadius(r0, err));
    EXPECT_EQ(r0, 5.0f);
    EXPECT_TRUE(svc.messages.empty());

    // The wall is 5 - 3 = 2 thick, and a sum equal to it is already an error. This is the first
    // message of the test, as the check above shows.
    ModelWorkState().LayerThick(1) = 1.0; // 2.0 of 2.0 wall: nothing left
    Shown(TubeCoreRadius(r0, err));
    EXPECT_TRUE(err);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.lastText(), QStringLiteral("The thickness of the modified layer is higher    \r\n"
                                             "than the thickness of the nanotube wall.    "));
    EXPECT_EQ(svc.messages.back().icon, MsgIcon::Exclamation);
}
