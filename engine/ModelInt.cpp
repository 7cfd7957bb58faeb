#include "engine/ModelInt.h"
#include "data/Slots.h"
#include "data/SystemProc.h"
#include "engine/FpCheck.h"
#include "platform/core/Services.h"
#include <array>
#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943278;

// Ends a routine's own fault trap: a raised flag, or a non-finite contribution that raised none (a NaN that
// came in), is the routine's fault at its position.
CalcError TrapFaults(int16_t pos, const PosList &LI, int first, int last)
{
    int32_t num = FpFaultNumber();
    for (int q = first; num == 0 && q <= last; ++q)
        num = NonFiniteNumber(LI(q));
    if (num == 0) return {};
    return MakeCalcError(num, pos);
}

bool IsAngularModel(int geom)
{
    return geom == ModSphere || geom == ModCylinder || geom == ModPolyhedron;
}

// One pass over the stack for line k with the given position thicknesses.
CalcError StackContributions(int k, int nPos, const PosList &posThick, const ThickList &layerThick, double cosE,
                             PosList &LI)
{
    const DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    const int geom = d.Settings(Set::Model);
    if (geom == ModNanotube) return LayerIntTube(k, d.NumLayers, m.NWalls, layerThick, m.StackIMFP, m.StackConc, LI);
    if (IsAngularModel(geom)) return LayerIntAngular(k, nPos, posThick, m.StackIMFP, m.StackConc, LI);
    return LayerIntPlane(k, nPos, posThick, m.StackIMFP, m.StackConc, LI, cosE);
}

double SumPositions(const PosList &LI, int last)
{
    double s = 0;
    for (int q = 0; q <= last; ++q)
        s += LI(q);
    return s;
}

} // namespace

CalcError CalcModelInt(const ThickList &Thick, double Cover, Vec<double, MaxModelInt> &Inten)
{
    CleanVectorState();
    const DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    const bool tube = d.Settings(Set::Model) == ModNanotube;
    const bool islands = d.IslandMode == 1;
    const int nl = d.NumLayers;
    const int ne = d.NumElem;
    const int nStack = m.NStack;
    if (nStack < 0 || nStack > (tube ? MaxTubeStack : MaxStack) || nl < 0 || nl > MaxLayers || ne < 0 || ne > MaxElem ||
        m.NExpFit > MaxExp || (tube && m.NPeriod * m.NWalls != nStack))
        return MakeCalcError(ErrSubscript, ErrPosModel);

    PosList ST, TL, LI;
    if (!tube && nl > 0)
        for (int p = 1; p <= nStack; ++p)
            ST(p) = Thick(((p - 1) % nl) + 1);
    ThickList islandThick;
    if (islands) {
        for (int j = 1; j <= nl; ++j)
            islandThick(j) = d.LayerType(j) == 2 ? 0.0 : Thick(j);
        for (int j = 1; j <= nl; ++j)
            TL(j) = islandThick(j);
    }

    for (int e = 1; e <= m.NExpFit; ++e) {
        const double cosE = m.ExpCos(e);
        for (int k = 1; k <= ne; ++k) {
            const int i = (e - 1) * ne + k;
            LI.fill(0.0);
            if (CalcError err = StackContributions(k, nStack, ST, Thick, cosE, LI)) return err;
            double value = SumPositions(LI, nStack);
            if (islands) {
                // The covered part sees every layer, the uncovered part only the non-island layers.
                LI.fill(0.0);
                if (CalcError err = StackContributions(k, nl, TL, islandThick, cosE, LI)) return err;
                value = Cover * value + (1.0 - Cover) * SumPositions(LI, nStack);
            }
            Inten(i) = value;
            if (const int32_t num = NonFiniteNumber(value)) return MakeCalcError(num, ErrPosModel);
        }
        if (d.AngleDep) {
            double s = 0;
            for (int k = 1; k <= ne; ++k)
                s += Inten((e - 1) * ne + k);
            const double scale = s == 0 ? 0.0 : 100.0 / s;
            for (int k = 1; k <= ne; ++k) {
                double &v = Inten((e - 1) * ne + k);
                v *= scale;
                if (const int32_t num = NonFiniteNumber(v)) return MakeCalcError(num, ErrPosModel);
            }
        }
    }
    return {};
}

CalcError LayerIntPlane(int K, int N, const PosList &T, const StackTable &IMFP, const StackTable &Conc, PosList &LI,
                        double CosE)
{
    ClearFpFaults();
    // A grazing or backward emission has no straight path out of the sample.
    if (!(CosE > 0) || !std::isfinite(CosE)) return MakeCalcError(ErrInvalidCall, ErrPosPlane);
    // The repeats of the layer sequence share thickness and IMFP, so their attenuation is computed once.
    const int period = DS().NumLayers;
    std::array<double, MaxStack + 1> A{};
    double P = 1.0;
    for (int j = 1; j <= N; ++j) {
        double a;
        if (period > 0 && j > period && T(j) == T(j - period) && IMFP(K, j) == IMFP(K, j - period))
            a = A[static_cast<size_t>(j - period)];
        else
            a = std::exp(-T(j) / IMFP(K, j) / CosE);
        A[static_cast<size_t>(j)] = a;
        LI(j) = Conc(K, j) * IMFP(K, j) * CosE * (1.0 - a) * P;
        P *= a;
    }
    LI(0) = Conc(K, 0) * IMFP(K, 0) * CosE * P;
    return TrapFaults(ErrPosPlane, LI, 0, N);
}

CalcError LayerIntAngular(int K, int N, const PosList &T, const StackTable &IMFP, const StackTable &Conc, PosList &LI)
{
    ClearFpFaults();
    const DataSet &d = DS();
    const bool polyhedron = d.Settings(Set::Model) == ModPolyhedron;
    const double R = d.ModelRadius;
    for (int j = 0; j <= N; ++j)
        LI(j) = 0.0;
    for (int s = 1; s <= 9; ++s) {
        const double w = d.GeomWeight(s);
        if (w == 0) continue; // a direction without weight adds nothing
        const double deg = (s - 1) * 10 + (polyhedron ? 0 : 5);
        const double c = std::cos(deg * kDegToRad);
        double P = 1.0;
        double depth = 0; // from the particle surface to the inner face of position j
        for (int j = 1; j <= N; ++j) {
            double L;
            if (R == 0) {
                L = T(j) / c;
            } else {
                depth += T(j);
                const double r = R - depth;
                // Layers thicker than the particle have no geometry: refuse rather than let them turn
                // transparent.
                if (r < 0) return MakeCalcError(ErrInvalidCall, ErrPosAngular);
                // Chord of the ray leaving radius r at the direction's angle until it reaches r + T(j).
                const double D = r * r * c * c + (2.0 * r + T(j)) * T(j);
                L = D < 0 ? 0.0 : std::sqrt(D) - c * r;
            }
            const double a = std::exp(-L / IMFP(K, j));
            LI(j) += w * (1.0 - a) * P;
            P *= a;
        }
        LI(0) += w * P;
    }
    // No cosine factor: the direction weights carry the geometry.
    for (int j = 0; j <= N; ++j)
        LI(j) = Conc(K, j) * LI(j) * IMFP(K, j);
    return TrapFaults(ErrPosAngular, LI, 0, N);
}

void TubePaths(float R0, const ThickList &Thick, TubePathTable &Paths)
{
    const DataSet &d = DS();
    const int N = d.NumLayers;
    const double rin = d.TubeInnerR;
    // Outer radius of layer j; layer N lies on the wall, layer 1 is outermost.
    std::array<double, MaxLayers + 2> r{};
    r[static_cast<size_t>(N + 1)] = R0;
    for (int j = N; j >= 1; --j)
        r[static_cast<size_t>(j)] = r[static_cast<size_t>(j + 1)] + Thick(j);
    const double rout = r[1];
    for (int s = 1; s <= 9; ++s) {
        // Impact parameters at the midpoints of nine equal strips across the tube radius.
        const double b = (2 * s - 1) * rout / 18.0;
        auto h = [b](double radius) { return radius > b ? std::sqrt(radius * radius - b * b) : 0.0; };
        for (int j = 1; j <= N; ++j)
            Paths(j, s) = h(r[static_cast<size_t>(j)]) - h(r[static_cast<size_t>(j + 1)]);
        // Both sides of the wall; a path that misses the hole crosses the full wall chord.
        Paths(0, s) = 2.0 * (h(static_cast<double>(R0)) - h(rin));
    }
}

CalcError LayerIntTube(int K, int N, int NW, const ThickList &Thick, const StackTable &IMFP, const StackTable &Conc,
                       PosList &LI)
{
    ClearFpFaults();
    const ModelState &m = ModelWorkState();
    const int np = 2 * N + 1;
    const int total = np * NW;
    if (N < 0 || np > MaxPeriod || NW < 1 || total > MaxTubeStack) return MakeCalcError(ErrSubscript, ErrPosTube);
    for (int q = 1; q <= total; ++q)
        LI(q) = 0.0;
    TubePathTable paths;
    TubePaths(m.StackRadius, Thick, paths);

    // The attenuation of a period position depends only on the position and the impact parameter, so each
    // exponential is computed once and the 81 direction pairs only multiply.
    double atten[MaxPeriod + 1][10];
    double emission[MaxPeriod + 1][10];
    for (int p = 1; p <= np; ++p) {
        const double lambda = IMFP(K, p);
        const double source = lambda * Conc(K, p);
        for (int s = 1; s <= 9; ++s) {
            const double a = std::exp(-paths(m.StackSeq(p), s) / lambda);
            atten[p][s] = a;
            emission[p][s] = source * (1.0 - a);
        }
    }
    // Successive walls are crossed at alternating impact parameters; all pairs weigh alike, unnormalised.
    for (int s1 = 1; s1 <= 9; ++s1) {
        for (int s2 = 1; s2 <= 9; ++s2) {
            double P = 1.0;
            for (int w = 1; w <= NW; ++w) {
                const int s = IIfOdd(static_cast<int16_t>(w), static_cast<int16_t>(s1), static_cast<int16_t>(s2));
                const int base = (w - 1) * np;
                for (int p = 1; p <= np; ++p) {
                    LI(base + p) += emission[p][s] * P;
                    P *= atten[p][s];
                }
            }
        }
    }
    return TrapFaults(ErrPosTube, LI, 1, total);
}

Notices TubeCoreRadius(float &R0, bool &Err)
{
    const DataSet &d = DS();
    Err = false;
    Notices notices;
    if (!(d.Settings(Set::Model) == ModNanotube && d.Settings(Set::TubeLayer) == 1)) {
        R0 = d.ModelRadius;
        return notices;
    }
    // The modified layers replace the outer part of the wall.
    float sum = 0;
    for (int j = 1; j <= d.NumLayers; ++j)
        sum += static_cast<float>(ModelWorkState().LayerThick(j));
    if (sum < 0) sum = 0;
    R0 = d.ModelRadius - sum;
    if (R0 <= d.TubeInnerR) {
        Err = true;
        notices.add(QStringLiteral("The thickness of the modified layer is higher    \r\n"
                                   "than the thickness of the nanotube wall.    "),
                    MsgIcon::Exclamation);
    }
    return notices;
}

double StackRadiusLimit()
{
    const DataSet &d = DS();
    const int16_t geom = d.Settings(Set::Model);
    const bool curved = geom == ModSphere || geom == ModCylinder || geom == ModPolyhedron;
    return curved && d.ModelRadius > 0 ? static_cast<double>(d.ModelRadius) : 0.0;
}

double StackThickness(const ThickList &Thick)
{
    const DataSet &d = DS();
    double sum = 0;
    for (int j = 1; j <= d.NumLayers; ++j)
        sum += Thick(j);
    return sum * ModelRepeats();
}

bool KeepStackInside(ThickList &Thick)
{
    const double radius = StackRadiusLimit();
    if (radius <= 0) return false;
    // Just inside: a stack that fills the whole particle leaves the innermost chord without a centre.
    const double limit = radius * (1.0 - 1e-6);
    if (StackThickness(Thick) <= limit) return false;
    const DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    ThickList fixedPart, freePart;
    for (int j = 1; j <= d.NumLayers; ++j)
        (m.ParIdx(j) > 0 ? freePart(j) : fixedPart(j)) = Thick(j);
    const double fixedSum = StackThickness(fixedPart), freeSum = StackThickness(freePart);
    if (freeSum <= 0 || fixedSum >= limit) return false; // nothing to scale: the model check reports it
    const double k = (limit - fixedSum) / freeSum;
    for (int j = 1; j <= d.NumLayers; ++j)
        if (m.ParIdx(j) > 0) Thick(j) *= k;
    return true;
}
