#include "data/Slots.h"
#include "data/SystemProc.h"
#include "engine/Autofit.h"
#include "engine/ModelInt.h"
#include "engine/ModelSystem.h"
#include "support/ModelFixture.h"
#include <cmath>
#include <functional>

namespace {
// The fit as the workbench runs it: its messages shown, its fault left to the test.
FitRun Told(FitRun run)
{
    ShowNotices(run.notices);
    return run;
}

// Measured percentages from the model at the true values, then a fit from a perturbed start.
struct Truth {
    std::vector<double> thick;
    double cover = 0;
};

void ExpectSystemReady()
{
    int16_t flags = 0;
    QString msg;
    CheckModelSystem(msg, flags);
    ASSERT_EQ(flags, 0) << msg.toStdString();
    ASSERT_TRUE(DS().FitReady);
}

ThickList ToList(const std::vector<double> &v)
{
    ThickList t;
    for (size_t j = 0; j < v.size(); ++j)
        t(static_cast<int>(j) + 1) = v[j];
    return t;
}

void Simulate(const Truth &truth)
{
    ModelState &m = ModelWorkState();
    m.LayerThick = ToList(truth.thick);
    bool err = false;
    Shown(TubeCoreRadius(m.StackRadius, err));
    ASSERT_FALSE(err);
    ASSERT_FALSE(SimulateMeasurement(ToList(truth.thick), truth.cover));
}

void ExpectRecovered(const Truth &truth)
{
    for (size_t j = 0; j < truth.thick.size(); ++j) {
        EXPECT_NEAR_REL(ModelWorkState().LayerThick(static_cast<int>(j) + 1), truth.thick[j], 1e-3)
            << "layer " << j + 1;
    }
    if (CoverageIsFitted()) {
        EXPECT_NEAR_REL(ModelWorkState().Coverage, truth.cover, 1e-3);
    }
}

void StartFrom(const std::vector<double> &start, double cover)
{
    ModelWorkState().LayerThick = ToList(start);
    ModelWorkState().Coverage = cover;
    ModelWorkState().CalcState = CalcRunning;
}

// Si bulk, SiO2 layer, carbon overlayer; lines Si 2p, O 1s, C 1s, N 1s (only in the bulk as an extra).
std::vector<MaterialDef> SiliconStack()
{
    return {{"SiN", 40.0f, 3.1f, {1, 0, 0, 1}, {3.0f, 2.4f, 2.8f, 2.6f}},
            {"C", 12.0f, 2.0f, {-1, -1, 1, -1}, {3.6f, 2.9f, 3.3f, 3.1f}},
            {"SiO2", 60.08f, 2.2f, {1, 2, 0, -1}, {3.5f, 2.8f, 3.2f, 3.0f}}};
}

void SiliconLines(int numExper = 1)
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}, {"C", "1s"}, {"N", "1s"}}, numExper);
}

void NineWeights()
{
    SetWeights({0.06f, 0.08f, 0.1f, 0.12f, 0.13f, 0.14f, 0.14f, 0.12f, 0.11f});
}

// A stand-in for lmdif: the test decides what a call does.
std::function<int(int m, int n, double *x, double factor, cminpack_func_mn fcn)> fakeCall;
std::vector<double> fakeFactors;
void *fakeContext = nullptr; // the fit's own argument to the residual function
int FakeLmdif(cminpack_func_mn fcn, void *p, int m, int n, double *x, double *, double, double, double, int, double,
              double *, int, double factor, int, int *, double *, int, int *, double *, double *, double *, double *,
              double *)
{
    fakeFactors.push_back(factor);
    fakeContext = p;
    return fakeCall(m, n, x, factor, fcn);
}

class AutofitTest : public ModelTest {
  protected:
    void TearDown() override
    {
        SetMinimiser(nullptr);
        fakeFactors.clear();
    }
    void UseFake(std::function<int(int, int, double *, double, cminpack_func_mn)> f)
    {
        fakeCall = std::move(f);
        SetMinimiser(&FakeLmdif);
    }
    // A ready plane with two free layers over the bulk, measured at (0.8, 1.5).
    void ReadyPlane()
    {
        SiliconLines();
        SetupModel(ModPlane, SiliconStack());
        PrepareDirect();
        Simulate({{0.8, 1.5}});
        ExpectSystemReady();
        StartFrom({0.6, 1.2}, 0);
    }
};

} // namespace

TEST_F(AutofitTest, PlaneTwoLayers)
{
    SiliconLines();
    SetupModel(ModPlane, SiliconStack());
    DS().ExpLabel(1, 4) = QStringLiteral("30");
    PrepareDirect();
    const Truth truth{{0.8, 1.5}};
    Simulate(truth);
    ExpectSystemReady();
    StartFrom({0.5, 1.0}, 0);
    bool flag = true;
    ASSERT_TRUE(Told(Autofit(flag, true)));
    EXPECT_FALSE(flag); // converged without a message
    ExpectRecovered(truth);
    EXPECT_GT(ModelWorkState().FitEvals, 0);
    // Seven stages shown, then hidden.
    ASSERT_FALSE(svc.progressSteps.empty());
    EXPECT_EQ(svc.progressSteps.front(), 14);
    EXPECT_EQ(svc.progressSteps.back(), -1);
    // The model is left at the fitted thicknesses.
    Vec<double, MaxModelInt> inten;
    CalcModelInt(ModelWorkState().LayerThick, 0, inten);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(ModelWorkState().ModelInt(k), inten(k));
}

TEST_F(AutofitTest, LinkedAndFixedLayers)
{
    SiliconLines();
    std::vector<MaterialDef> mats = SiliconStack();
    mats.push_back({"C2", 12.0f, 2.0f, {-1, -1, 1, -1}, {3.6f, 2.9f, 3.3f, 3.1f}, 1, 1}); // as thick as layer 1
    mats[2].link = -1;                                                                    // oxide fixed
    SetupModel(ModPlane, mats);
    PrepareDirect();
    const Truth truth{{0.7, 1.1, 0.7}};
    Simulate(truth);
    ExpectSystemReady();
    StartFrom({0.4, 1.1, 0.4}, 0);
    bool flag = true;
    ASSERT_TRUE(Told(Autofit(flag, false)));
    EXPECT_FALSE(flag); // converged without a message
    ExpectRecovered(truth);
    EXPECT_EQ(ModelWorkState().LayerThick(3), ModelWorkState().LayerThick(1));
    EXPECT_EQ(ModelWorkState().LayerThick(2), 1.1);
    EXPECT_EQ(ModelWorkState().ParIdx(1), 1);
    EXPECT_EQ(ModelWorkState().ParIdx(2), 0);
    EXPECT_EQ(ModelWorkState().ParIdx(3), 1);
    EXPECT_TRUE(svc.progressSteps.empty());
}

TEST_F(AutofitTest, IslandsWithCoverage)
{
    SetupElements({{"Si", "2p"}, {"O", "1s"}, {"Au", "4f"}, {"Au", "4d"}});
    SetupModel(ModPlane,
               {{"Si", 28.09f, 2.33f, {1, 0, -1, -1}, {3.0f, 2.4f, 3.1f, 2.7f}},
                {"Au", 197.0f, 19.3f, {-1, -1, 1, 1}, {1.6f, 1.2f, 1.7f, 1.1f}, 2},
                {"SiO2", 60.08f, 2.2f, {1, 2, -1, -1}, {3.5f, 2.8f, 3.6f, 3.0f}}},
               1);
    DS().AutoCover = true;
    PrepareDirect();
    const Truth truth{{1.2, 0.9}, 0.4};
    Simulate(truth);
    ExpectSystemReady();
    ASSERT_TRUE(CoverageIsFitted());
    StartFrom({0.8, 1.2}, 0.6);
    bool flag = true;
    ASSERT_TRUE(Told(Autofit(flag, true)));
    EXPECT_FALSE(flag); // converged without a message
    ExpectRecovered(truth);
}

TEST_F(AutofitTest, CurvedParticles)
{
    for (int16_t geom : {ModSphere, ModCylinder, ModPolyhedron}) {
        SiliconLines();
        SetupModel(geom, SiliconStack());
        NineWeights();
        DS().ModelRadius = geom == ModPolyhedron ? 0.0f : 8.0f;
        PrepareDirect();
        const Truth truth{{0.6, 1.4}};
        Simulate(truth);
        ExpectSystemReady();
        StartFrom({0.9, 1.0}, 0);
        bool flag = true;
        ASSERT_TRUE(Told(Autofit(flag, true))) << geom;
        EXPECT_FALSE(flag); // converged without a message
        ExpectRecovered(truth);
    }
}

// Layers that fill most of a small particle: the minimiser's trial steps can overshoot the radius. They are
// kept inside it, so that every start that lies inside the particle reaches the measured thicknesses.
TEST_F(AutofitTest, TrialStacksStayInsideTheParticle)
{
    for (int16_t geom : {ModSphere, ModCylinder}) {
        const Truth truth{{1.5, 4.2}}; // 5.7 of a 6 nm radius
        int failed = 0, starts = 0;
        for (double a : {0.02, 0.1, 0.5, 1.0, 2.0, 3.0, 4.0, 5.0})
            for (double b : {0.02, 0.1, 0.5, 1.0, 2.0, 3.0, 4.0, 5.0}) {
                if (a + b >= 6) continue;
                SiliconLines();
                SetupModel(geom, SiliconStack());
                NineWeights();
                DS().ModelRadius = 6.0f;
                PrepareDirect();
                Simulate(truth);
                ExpectSystemReady();
                StartFrom({a, b}, 0);
                ++starts;
                bool flag = true;
                const FitRun run = Told(Autofit(flag, false));
                if (!run || run.fault || std::fabs(ModelWorkState().LayerThick(1) - 1.5) > 1e-3 ||
                    std::fabs(ModelWorkState().LayerThick(2) - 4.2) > 1e-3) {
                    ++failed;
                    ADD_FAILURE() << "geometry " << geom << " start " << a << ", " << b << ": "
                                  << ModelWorkState().LayerThick(1) << ", " << ModelWorkState().LayerThick(2);
                }
                EXPECT_LT(StackThickness(ModelWorkState().LayerThick), 6.0);
            }
        EXPECT_EQ(failed, 0) << "of " << starts;
    }
}

// A trial step beyond the radius is taken at the stack that just fits: no calculation error, and what is
// written back lies inside the particle with the proportions of the step.
TEST_F(AutofitTest, StepBeyondTheRadiusIsKeptInside)
{
    SiliconLines();
    SetupModel(ModSphere, SiliconStack());
    NineWeights();
    DS().ModelRadius = 6.0f;
    PrepareDirect();
    Simulate({{1.5, 4.2}});
    ExpectSystemReady();
    StartFrom({1.0, 3.0}, 0);
    UseFake([](int m, int n, double *x, double, cminpack_func_mn fcn) {
        std::vector<double> fvec(static_cast<size_t>(m));
        x[0] = 3.0, x[1] = 9.0; // 12 nm of stack in a 6 nm sphere
        if (fcn(fakeContext, m, n, x, fvec.data(), 1) < 0) return -1;
        for (double v : fvec)
            if (!std::isfinite(v)) return -1;
        return 1;
    });
    bool flag = true;
    const FitRun run = Told(Autofit(flag, false));
    EXPECT_TRUE(run);
    EXPECT_FALSE(run.fault);
    EXPECT_TRUE(svc.messages.empty()) << svc.lastText().toStdString();
    EXPECT_NEAR(ModelWorkState().LayerThick(1), 1.5, 1e-5);
    EXPECT_NEAR(ModelWorkState().LayerThick(2), 4.5, 1e-5);
    EXPECT_LT(StackThickness(ModelWorkState().LayerThick), 6.0);

    // The start itself is checked before any calculation.
    ModelWorkState().LayerThick(1) = 1.5;
    ModelWorkState().LayerThick(2) = 4.5; // as thick as the radius
    EXPECT_FALSE(Shown(CheckStartValues()));
    EXPECT_EQ(svc.lastText(), QStringLiteral("Total layer thickness must be below the radius.    "));
}

TEST_F(AutofitTest, NanotubeWithModifiedTubeLayer)
{
    SetupElements({{"C", "1s"}, {"Pt", "4f"}, {"O", "1s"}});
    SetupModel(ModNanotube, {{"CNT", 12.0f, 2.0f, {1, -1, -1}, {3.0f, 2.2f, 2.5f}},
                             {"Pt", 195.1f, 21.4f, {0, 1, -1}, {1.8f, 1.2f, 1.5f}},
                             {"CO", 28.0f, 1.5f, {1, -1, 1}, {3.2f, 2.4f, 2.7f}}});
    DS().ModelRadius = 6;
    DS().TubeInnerR = 3;
    DS().Settings(Set::TubeLayer) = 1;
    PrepareDirect();
    const Truth truth{{0.5, 0.8}};
    Simulate(truth);
    ExpectSystemReady();
    StartFrom({0.7, 0.6}, 0);
    ASSERT_TRUE(Told(AutofitTube()));
    ExpectRecovered(truth);
    EXPECT_NEAR(ModelWorkState().StackRadius, 6.0 - 1.3, 1e-3); // the stack starts inside the wall
    EXPECT_EQ(svc.progressSteps.back(), -1);
    EXPECT_TRUE(svc.messages.empty()) << svc.lastText().toStdString();
}

TEST_F(AutofitTest, AngleDependentPlane)
{
    SiliconLines(3);
    SetupModel(ModPlane, SiliconStack());
    DS().AngleDep = true;
    DS().LabelVis(4) = 1;
    DS().ExpLabel(1, 4) = QStringLiteral("0");
    DS().ExpLabel(2, 4) = QStringLiteral("45");
    DS().ExpLabel(3, 4) = QStringLiteral("70");
    DS().SelExp = 2;
    ExpectSystemReady();
    PrepareDirect();
    const Truth truth{{0.8, 1.5}};
    Simulate(truth);
    StartFrom({0.5, 1.9}, 0);
    bool flag = true;
    ASSERT_TRUE(Told(Autofit(flag, false)));
    EXPECT_FALSE(flag); // converged without a message
    ExpectRecovered(truth);
}

TEST_F(AutofitTest, Refusals)
{
    ReadyPlane();
    DS().LayerLink(1) = -1;
    DS().LayerLink(2) = -1;
    bool flag = false;
    EXPECT_FALSE(Told(Autofit(flag, true)));
    EXPECT_TRUE(flag);
    EXPECT_EQ(svc.lastText(), QStringLiteral("No independent parameter.    "));
    EXPECT_EQ(svc.messages.back().icon, MsgIcon::Critical);
    EXPECT_EQ(ModelWorkState().LayerThick(1), 0.6);

    // Two lines, one omitted, two free layers: one residual for two parameters.
    SetupElements({{"Si", "2p"}, {"O", "1s"}});
    SetupModel(
        ModPlane,
        {{"Si", 28.0f, 2.3f, {1, 0}, {3, 3}}, {"A", 10.0f, 1.0f, {0, 1}, {3, 3}}, {"B", 10.0f, 1.0f, {1, 1}, {3, 3}}});
    DS().FitOmit(2) = 1;
    ModelWorkState().NExpFit = 1;
    ModelWorkState().LayerThick(1) = 1;
    flag = false;
    EXPECT_FALSE(Told(Autofit(flag, true)));
    EXPECT_TRUE(flag);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Too many elements omitted.    "));
    EXPECT_EQ(ModelWorkState().LayerThick(1), 1.0);
}

TEST_F(AutofitTest, ReferenceLineWithoutIntensity)
{
    ReadyPlane();
    UseFake([](int, int, double *, double, cminpack_func_mn) { return 1; });
    ModelWorkState().FitRef = 3;
    DS().Intensity(1, 3) = 0; // the carbon line was not measured: the base line serves
    DS().BaseElem = 2;
    bool flag = true;
    EXPECT_TRUE(Told(Autofit(flag, false)));
    EXPECT_EQ(ModelWorkState().FitRef, 2);

    // An angle-dependent set refers every ratio to experiment 1: its reference must be measured there.
    DS().AngleDep = true;
    DS().NumExper = 2;
    DS().Result(1, 2) = 0;
    DS().Result(2, 2) = 30;
    DS().Intensity(1, 2) = 10;
    ModelWorkState().NExpFit = 2;
    flag = false;
    EXPECT_FALSE(Told(Autofit(flag, false)));
    EXPECT_TRUE(flag);
    EXPECT_EQ(svc.lastText(), QStringLiteral("The reference line has no measured intensity in experiment 1.    "));
}

TEST_F(AutofitTest, EndMessagesByInfo)
{
    struct Case {
        int info;
        QString text;
        MsgIcon icon;
        bool flag;
    };
    const QString service = QStringLiteral("Service message:\r\n");
    const std::vector<Case> cases = {
        {1, QString(), MsgIcon::None, false},
        {2, QString(), MsgIcon::None, false},
        {3, QString(), MsgIcon::None, false},
        {0, QStringLiteral("Improper Autofit input parameters"), MsgIcon::Critical, true},
        {4,
         QStringLiteral("The cosine of the angle between the function values\r\nand the columns of the Jacobian "
                        "matrix is at tolerance.    "),
         MsgIcon::Exclamation, true},
        {5, QStringLiteral("Maximum number of iterations reached.    "), MsgIcon::Exclamation, true},
        {6,
         QStringLiteral("The tolerance limit is reached.\r\nNo further reduction in the sum of squares is "
                        "possible.    "),
         MsgIcon::Exclamation, true},
        {7,
         QStringLiteral("The tolerance limit is reached.\r\nNo further improvement in the approximate solution is "
                        "possible.    "),
         MsgIcon::Exclamation, true},
        {8,
         QStringLiteral("The solution is orthogonal to the columns of\r\nthe Jacobian matrix to machine "
                        "precision.    "),
         MsgIcon::Critical, true},
        {9, QStringLiteral("Unexpected Autofit return flag (9)"), MsgIcon::Critical, true},
    };
    for (const Case &c : cases) {
        ReadyPlane();
        svc.clear();
        UseFake([&c](int, int, double *x, double, cminpack_func_mn) {
            x[0] = 0.81;
            return c.info;
        });
        bool flag = !c.flag;
        EXPECT_TRUE(Told(Autofit(flag, true))) << c.info;
        EXPECT_EQ(flag, c.flag) << c.info;
        if (c.text.isEmpty()) {
            EXPECT_TRUE(svc.messages.empty()) << c.info;
        } else {
            ASSERT_EQ(svc.messages.size(), 1u) << c.info;
            EXPECT_TRUE(svc.lastText().contains(c.text)) << c.info << svc.lastText().toStdString();
            EXPECT_EQ(svc.messages.back().icon, c.icon) << c.info;
        }
        EXPECT_NEAR(ModelWorkState().LayerThick(1), 0.81, 1e-7); // written back in every case
    }
    // Stages: seven calls when each converges; ten per stage while the evaluation limit is hit; one call
    // only when a tolerance is too small.
    for (auto [info, calls] : {std::pair{1, 7u}, {5, 70u}, {6, 1u}}) {
        ReadyPlane();
        fakeFactors.clear();
        const int result = info; // a structured binding cannot be captured before C++20's later revisions
        UseFake([result](int, int, double *, double, cminpack_func_mn) { return result; });
        bool flag = false;
        (void)Told(Autofit(flag, false));
        EXPECT_EQ(fakeFactors.size(), calls) << info;
    }
}

TEST_F(AutofitTest, OverflowIsRetriedWithSmallerSteps)
{
    // The model overflows whenever the minimiser tries a hugely negative thickness with a large step bound.
    ReadyPlane();
    UseFake([](int m, int n, double *x, double factor, cminpack_func_mn fcn) {
        std::vector<double> fvec(static_cast<size_t>(m));
        std::vector<double> trial(x, x + n);
        if (factor > 1) trial[0] = -5000;
        if (fcn(fakeContext, m, n, trial.data(), fvec.data(), 1) < 0) return -1;
        x[0] = 0.8;
        return 1;
    });
    bool flag = true;
    EXPECT_TRUE(Told(Autofit(flag, false)));
    EXPECT_FALSE(flag);
    EXPECT_EQ(fakeFactors.front(), 100.0);
    EXPECT_EQ(fakeFactors[1], 10.0);
    EXPECT_EQ(fakeFactors[2], 1.0);
    EXPECT_TRUE(svc.messages.empty());

    // Persisting down to 0.01: the overflow is reported where the model trapped it, nothing is written.
    ReadyPlane();
    fakeFactors.clear();
    UseFake([](int m, int n, double *x, double, cminpack_func_mn fcn) {
        std::vector<double> fvec(static_cast<size_t>(m));
        std::vector<double> trial(x, x + n);
        trial[0] = -5000;
        return fcn(fakeContext, m, n, trial.data(), fvec.data(), 1) < 0 ? -1 : 1;
    });
    flag = false;
    const FitRun run = Told(Autofit(flag, true));
    EXPECT_FALSE(run);
    EXPECT_TRUE(flag);
    EXPECT_EQ(fakeFactors, (std::vector<double>{100, 10, 1, 0.1, 0.01}));
    EXPECT_TRUE(svc.messages.empty()) << "the caller reports the fault";
    EXPECT_EQ(run.fault.number, ErrOverflow);
    EXPECT_EQ(run.fault.where, ErrPosPlane);
    ShowCalcError(run.fault, run.faultKind);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Overflow occurred at fitting of parameters (9).    \r\n"
                                             "Check model and refine initial data."));
    EXPECT_EQ(svc.messages.back().icon, MsgIcon::Critical);
    EXPECT_EQ(ModelWorkState().LayerThick(1), 0.6);
    EXPECT_EQ(svc.progressSteps.back(), -1);

    // Any other fault ends the fit at once.
    ReadyPlane();
    svc.clear();
    fakeFactors.clear();
    UseFake([](int m, int n, double *x, double, cminpack_func_mn fcn) {
        std::vector<double> fvec(static_cast<size_t>(m));
        std::vector<double> trial(x, x + n);
        trial[0] = std::nan("");
        return fcn(fakeContext, m, n, trial.data(), fvec.data(), 1) < 0 ? -1 : 1;
    });
    const FitRun nanRun = Told(Autofit(flag, false));
    EXPECT_FALSE(nanRun);
    EXPECT_EQ(fakeFactors.size(), 1u);
    ShowCalcError(nanRun.fault, nanRun.faultKind);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Invalid procedure call (e.g., square root of negative number) occurred "
                                             "at fitting of parameters (1).    \r\nCheck model and refine initial "
                                             "data."));
}

TEST_F(AutofitTest, StopRequestTakesEffectBetweenCalls)
{
    ReadyPlane();
    UseFake([](int, int, double *x, double, cminpack_func_mn) {
        ModelWorkState().CalcState = CalcStopRequested; // Cancel clicked while this call runs
        x[0] = 0.7;
        x[1] = 1.4;
        return 5; // the evaluation limit: another call would follow
    });
    bool flag = false;
    EXPECT_TRUE(Told(Autofit(flag, true)));
    EXPECT_EQ(fakeFactors.size(), 1u);
    EXPECT_TRUE(flag);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Maximum number of iterations reached.    "));
    EXPECT_NEAR(ModelWorkState().LayerThick(1), 0.7, 1e-7);
    EXPECT_NEAR(ModelWorkState().LayerThick(2), 1.4, 1e-7);
    EXPECT_EQ(svc.progressSteps.back(), -1);
}

TEST_F(AutofitTest, ResultsOutOfRange)
{
    SetupElements({{"Si", "2p"}, {"Au", "4f"}, {"Au", "4d"}});
    SetupModel(ModPlane, {{"Si", 28.0f, 2.3f, {1, -1, -1}, {3, 3, 3}}, {"Au", 197.0f, 19.3f, {-1, 1, 1}, {2, 1, 2}, 2}},
               1);
    DS().AutoCover = true;
    PrepareDirect();
    Simulate({{1.0}, 0.5});
    ExpectSystemReady();
    StartFrom({1.0}, 0.5);
    UseFake([](int, int n, double *x, double, cminpack_func_mn) {
        x[n - 1] = 16.5;
        return 1;
    });
    bool flag = false;
    EXPECT_TRUE(Told(Autofit(flag, false)));
    EXPECT_TRUE(flag);
    EXPECT_NEAR(ModelWorkState().Coverage, 1.1, 1e-7);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Some of the results are out of the expected range.    \r\n"
                                             "Refine initial data or modify the model."));
    EXPECT_EQ(svc.messages.back().icon, MsgIcon::Information);

    // A thickness of exactly MaxThick (5 x the largest IMFP) is accepted, a larger one is not.
    for (auto [value, outside] : {std::pair{15.0, false}, {15.01, true}, {-0.01, true}, {3e20, true}}) {
        svc.clear();
        ModelWorkState().Coverage = 0.5;
        UseFake([value = value](int, int, double *x, double, cminpack_func_mn) {
            x[0] = value;
            x[1] = 7.5;
            return 1;
        });
        EXPECT_TRUE(Told(Autofit(flag, false)));
        EXPECT_EQ(flag, outside) << value;
        EXPECT_EQ(svc.messages.size(), outside ? 1u : 0u) << value;
        EXPECT_TRUE(std::isfinite(static_cast<float>(ModelWorkState().LayerThick(1))));
    }
    EXPECT_LT(ModelWorkState().LayerThick(1), 1e13);
}

TEST_F(AutofitTest, TubeRepetitions)
{
    SetupElements({{"C", "1s"}, {"Pt", "4f"}});
    SetupModel(ModNanotube, {{"CNT", 12.0f, 2.0f, {1, -1}, {3, 3}}, {"Pt", 195.1f, 21.4f, {-1, 1}, {2, 1}}});
    DS().ModelRadius = 6;
    DS().TubeInnerR = 3;
    DS().Settings(Set::TubeLayer) = 1;
    PrepareDirect();
    Simulate({{0.5}});
    ExpectSystemReady();
    StartFrom({0.6}, 0);
    // A fit that ends with a message stops the repetitions at once (one call in each of the seven stages).
    UseFake([](int, int, double *, double, cminpack_func_mn) { return 4; });
    (void)Told(AutofitTube());
    EXPECT_EQ(fakeFactors.size(), 7u);

    // A first thickness that keeps moving by 1 %: 150 repetitions and the iterations message.
    svc.clear();
    fakeFactors.clear();
    ModelWorkState().LayerThick(1) = 0.1;
    UseFake([](int, int, double *x, double, cminpack_func_mn) {
        x[0] *= 1.001; // seven calls a repetition: 0.7 % per repetition
        return 1;
    });
    (void)Told(AutofitTube());
    EXPECT_EQ(fakeFactors.size(), 150u * 7);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Maximum number of iterations reached.    "));
    EXPECT_EQ(svc.progressSteps.front(), 14); // repetition 1 of 150 shows step 1 of 7
    EXPECT_EQ(svc.progressSteps.back(), -1);

    // Layers thicker than the wall: refused before any fit.
    svc.clear();
    fakeFactors.clear();
    ModelWorkState().LayerThick(1) = 3.5;
    EXPECT_FALSE(Told(AutofitTube()));
    EXPECT_TRUE(fakeFactors.empty());
    EXPECT_TRUE(svc.lastText().startsWith(QStringLiteral("The thickness of the modified layer is higher")));
}

TEST_F(AutofitTest, CalcErrorTexts)
{
    struct Case {
        int16_t num, pos, kind;
        QString text;
    };
    const std::vector<Case> cases = {
        {5, 10, 2,
         QStringLiteral("Invalid procedure call (e.g., square root of negative number) occurred at model "
                        "calculation (10).    ")},
        {6, 10, 1,
         QStringLiteral("Overflow occurred at fitting of parameters (10).    \r\nCheck model and refine "
                        "initial data.")},
        {9, 8, 2, QStringLiteral("Subscript out of range occurred at model calculation (8).    ")},
        {11, 2, 1,
         QStringLiteral("Division by zero occurred at fitting of parameters (2).    \r\nCheck model and "
                        "refine initial data.")},
        {13, 11, 2, QStringLiteral("Error 13 occurred at model calculation (11).    ")},
    };
    for (const Case &c : cases) {
        ShowCalcError(MakeCalcError(c.num, c.pos), c.kind);
        EXPECT_EQ(svc.lastText(), c.text);
        EXPECT_EQ(svc.messages.back().icon, MsgIcon::Critical);
    }
    svc.clear();
    ShowCalcError(CalcError{0, {}, 2}, 1); // a position without a number shows nothing
    EXPECT_TRUE(svc.messages.empty());
}

// Thin layers on a small particle, fitted from starts far off: the minimiser's steps go below zero for one
// layer while the stack stays inside the radius, where a curved layer has no geometry. Before, three of these
// starts ended in an invalid-call fault of the model and the fourth wrote back a negative thickness.
TEST_F(AutofitTest, CurvedFitsKeepTrialThicknessesNonNegative)
{
    const std::vector<MaterialDef> stack = {{"SiN2", 170.0f, 1.7f, {1, 0, 0, 2}, {1.2f, 1.5f, 3.4f, 3.7f}},
                                            {"OCN2", 51.0f, 0.8f, {0, 1, 1, 2}, {3.1f, 2.5f, 1.8f, 1.1f}},
                                            {"O2C2N2", 83.0f, 1.5f, {0, 2, 2, 2}, {3.3f, 1.9f, 3.2f, 3.1f}}};
    const Truth truth{{0.5, 0.3}};
    for (int16_t geom : {ModSphere, ModCylinder})
        for (auto [a, b] : {std::pair{3.5, 1.2}, {4.0, 0.8}, {4.5, 0.4}, {2.5, 2.0}}) {
            SiliconLines();
            SetupModel(geom, stack);
            NineWeights();
            DS().ModelRadius = 5.0f;
            PrepareDirect();
            Simulate(truth);
            ExpectSystemReady();
            StartFrom({a, b}, 0);
            bool flag = true;
            const FitRun run = Autofit(flag, false);
            const std::string where =
                "geometry " + std::to_string(geom) + " start " + std::to_string(a) + ", " + std::to_string(b);
            EXPECT_FALSE(run.fault) << where << ": error " << run.fault.number << " at " << run.fault.where;
            ASSERT_TRUE(run) << where;
            EXPECT_FALSE(flag) << where << ": " << svc.lastText().toStdString();
            ExpectRecovered(truth);
        }
}
