#include "data/Slots.h"
#include "engine/IMFPcalc.h"
#include "engine/Multiline.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <cmath>

namespace {
const QString Missing = QStringLiteral("Some parameters of the IMFP calculation are missing or invalid.    ");

class IMFPTest : public QuantTest {
  protected:
    void SetUp() override
    {
        QuantTest::SetUp();
        // Au 4f7 at 1000 eV kinetic energy
        SetElements({{"Au", "4f7", "", 486.6f, 1, 1, 196.97f, 3, 0}});
        DS().ElemZ(1) = 79;
        DS().ElemDens(1) = 19.3f;
        svc.clear();
    }
    ImfpComposition Single()
    {
        ImfpComposition c;
        c.first = 1, c.last = 1;
        c.amount(1) = 1, c.z(1) = 79, c.atWeight(1) = 196.97f, c.density(1) = 19.3f;
        return c;
    }
};
} // namespace

TEST_F(IMFPTest, MethodCodes)
{
    DataSet &d = DS();
    d.Settings(Set::IMFP) = 2 * 256 + 3;
    EXPECT_EQ(GetIMFPMethod(1), 3);
    EXPECT_EQ(GetIMFPMethod(2), 2);
    EXPECT_EQ(GetIMFPMethod(0), 3);
    d.Settings(Set::Model) = ModPlane;
    EXPECT_EQ(GetIMFPMethod(0), 2);
    EXPECT_EQ(GetIMFPMethod(3), 0);
    d.Settings(Set::IMFP) = 6 * 256 + 9;
    EXPECT_EQ(GetIMFPMethod(1), 0);
    EXPECT_EQ(GetIMFPMethod(2), 6);
}

// Worked numbers of the predictive formulas.
TEST_F(IMFPTest, PredictiveFormulas)
{
    ImfpList list;
    SeahDenchIMFP(1, Single(), 196.97f, 19.3f, 1, DS().BE, list);
    // a = (196.97 / (19.3 x 602.2))^(1/3) = 0.2569 nm; 538 a / E^2 + 0.41 a^1.5 sqrt(E)
    EXPECT_NEAR(list(1), 1.688, 0.0005);

    // Gries for Fe (Z 26: k1 0.0020, k2 1.30) and Zn (Z 30: 0.0014, 1.10), Angstrom
    ImfpComposition c = Single();
    c.z(1) = 26, c.atWeight(1) = 55.845f;
    ShowNotices(GriesIMFP(0, c, 7.874f, 1, DS().BE, list).notices);
    EXPECT_NEAR_REL(list(1), 10 * 0.002 * (55.845 / 7.874 / std::sqrt(26.0)) * 1000 / (3 - 1.3), 1e-5);
    c.z(1) = 30, c.atWeight(1) = 65.38f;
    ShowNotices(GriesIMFP(0, c, 7.14f, 1, DS().BE, list).notices);
    EXPECT_NEAR_REL(list(1), 12.3186, 1e-4);

    // Compound classes; an unknown class only beeps.
    c.first = 1, c.last = 2;
    c.amount(2) = 1, c.z(2) = 8, c.atWeight(2) = 16;
    list.fill(0);
    ShowNotices(GriesIMFP(0, c, 5, 1, DS().BE, list).notices);
    EXPECT_EQ(list(1), 0);
    EXPECT_EQ(svc.beeps, 1);
    ShowNotices(GriesIMFP(2, c, 5, 1, DS().BE, list).notices);
    const double v = (65.38 + 16) / (2 * 5.0), zs = (std::sqrt(30.0) + std::sqrt(8.0)) / 2;
    EXPECT_NEAR_REL(list(1), 10 * 0.0019 * (v / zs) * 1000 / (3 - 1.3), 1e-5);
}

TEST_F(IMFPTest, LayerMethodsAndLengthUnits)
{
    DataSet &d = DS();
    d.LayerComp(1, 1) = 1;
    d.LayerMolW(1) = 196.97f;
    d.LayerDens(1) = 19.3f;
    d.LayerClass(1) = 1;
    d.LayerValElec(1) = 11;
    d.LayerBandgap(1) = 0;
    struct Case {
        CalcRun (*calc)(int);
        double nm;
    } cases[] = {
        {LayerSeahDenchIMFP, 1.68799},
        {LayerCumpsonSeahIMFP, 1.03547}, // 0.316 a^1.5 (E / (79^0.45 (ln(E/27) + 3)) + 4)
        {LayerTPP2MIMFP, 1.231047},      // U = 1.0778, Ep^2 = 894.0, beta = 0.02434 with Eg 0
        {LayerGriesIMFP, 0.1 * 10 * 0.0019 * (196.97 / 19.3 / std::sqrt(79.0)) * 1000 / (3 - 1.45)},
    };
    for (const Case &c : cases) {
        d.Settings(Set::LengthUnit) = UnitNm;
        EXPECT_FALSE(c.calc(1));
        EXPECT_NEAR_REL(d.LayerIMFP(1, 1), c.nm, 2e-5);
        d.Settings(Set::LengthUnit) = UnitAngstrom;
        EXPECT_FALSE(c.calc(1));
        EXPECT_NEAR_REL(d.LayerIMFP(1, 1), 10 * c.nm, 2e-5);
    }
    // No composition: the message, nothing computed.
    d.LayerComp(2, 1) = 0;
    d.LayerIMFP(2, 1) = 7;
    ShowNotices(LayerSeahDenchIMFP(2).notices);
    EXPECT_EQ(d.LayerIMFP(2, 1), 7);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("Enter composition before calculating IMFP.    "));
}

// A layer whose data leave a formula's domain: the fault comes back to the caller, unreported, and the layer's
// IMFPs stay as they were.
TEST_F(IMFPTest, LayerFaultsAreReturned)
{
    DataSet &d = DS();
    struct Case {
        const char *name;
        CalcRun (*calc)(int);
        float molW, dens;
        int16_t z;
    } cases[] = {
        {"Seah-Dench, negative weight", LayerSeahDenchIMFP, -196.97f, 19.3f, 79},
        {"Cumpson-Seah, negative weight", LayerCumpsonSeahIMFP, -196.97f, 19.3f, 79},
        {"TPP-2M, negative density", LayerTPP2MIMFP, 196.97f, -19.3f, 79},
        {"Gries, no atomic number", LayerGriesIMFP, 196.97f, 19.3f, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        svc.clear();
        d.LayerComp(1, 1) = 1;
        d.LayerClass(1) = 1;
        d.LayerValElec(1) = 11;
        d.LayerMolW(1) = c.molW;
        d.LayerDens(1) = c.dens;
        d.ElemZ(1) = c.z;
        d.LayerIMFP(1, 1) = 7;
        const CalcError err = c.calc(1).fault;
        EXPECT_EQ(err.number, ErrInvalidCall);
        EXPECT_EQ(err.description, QStringLiteral("Invalid procedure call or argument"));
        EXPECT_EQ(d.LayerIMFP(1, 1), 7);
        EXPECT_TRUE(svc.messages.empty());
        EXPECT_EQ(DomainFault(), 0) << "the fault was left pending";
    }
    d.ElemZ(1) = 79;
}

TEST_F(IMFPTest, ChecksOfTheHomogeneousMethods)
{
    DataSet &d = DS();
    SetIntensities(1, {10});
    SetIntensities(2, {10});
    d.ExpIMFP(1, 1) = 2, d.ExpIMFP(2, 1) = -1;
    d.ExpClass(1) = 1, d.ExpDens(1) = 19.3f, d.ExpAtW(1) = 196.97f;
    struct Case {
        int method, perExp;
        float exponent;
        bool ok;
    } cases[] = {
        {0, 0, 0, true}, {1, 0, 0, true},     {1, 1, 0, false}, // an empty typed IMFP in experiment 2
        {2, 0, 2, true}, {2, 0, 2.5f, false}, {3, 0, 0, true},  {3, 1, 0, false}, {4, 0, 0, true},
        {6, 0, 0, true}, {6, 1, 0, false},    {5, 0, 0, false}, {7, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method * 10 + c.perExp);
        d.Settings(Set::IMFPPerExp) = static_cast<int16_t>(c.perExp);
        d.SetSingles(Single::IMFPExponent) = c.exponent;
        d.IMFPErrors = false;
        EXPECT_EQ(Shown(CheckIMFP(static_cast<int16_t>(c.method), 2)), c.ok); // mode 2: silent
        EXPECT_EQ(d.IMFPErrors, !c.ok);
    }
    EXPECT_TRUE(svc.messages.empty());

    // Mode 0 tells once; while IMFPErrors stays set, later checks are silent. Cancel is reported.
    d.Settings(Set::IMFPPerExp) = 1;
    d.IMFPErrors = false;
    svc.answers.push_back(MsgAnswer::Cancel);
    EXPECT_TRUE(ShowNoticesCancelled(CheckIMFP(1, 0).notices));
    EXPECT_FALSE(ShowNoticesCancelled(CheckIMFP(1, 0).notices));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, Missing);
    EXPECT_EQ(svc.messages[0].buttons, MsgButtons::OkCancel);
    Shown(CheckIMFP(1, 1));
    EXPECT_EQ(svc.messages.size(), 2u);
}

TEST_F(IMFPTest, CalcIMFPByMethod)
{
    DataSet &d = DS();
    SetIntensities(1, {10});
    SetIntensities(2, {10});
    d.ExpIMFP(1, 1) = 2, d.ExpIMFP(2, 1) = 3;

    d.Settings(Set::IMFPPerExp) = 1;
    ShowNotices(CalcIMFP(1).notices);
    EXPECT_EQ(d.IMFPUsed(2, 1), 3);
    d.Settings(Set::IMFPPerExp) = 0;
    ShowNotices(CalcIMFP(1).notices);
    EXPECT_EQ(d.IMFPUsed(2, 1), 2);

    d.SetSingles(Single::IMFPExponent) = 0.5f;
    ShowNotices(CalcIMFP(2).notices);
    EXPECT_NEAR_REL(d.IMFPUsed(2, 1), std::sqrt(1000.0), 1e-6);

    // Jablonski per class: no class means exponent 0, an IMFP of 1.
    d.ExpClass(1) = 3;
    d.Settings(Set::IMFPPerExp) = 1;
    ShowNotices(CalcIMFP(4).notices); // experiment 2 has no class: the check fails and every IMFP is 1
    EXPECT_EQ(d.IMFPUsed(1, 1), 1);
    d.ExpClass(2) = 1;
    ShowNotices(CalcIMFP(4).notices);
    EXPECT_NEAR_REL(d.IMFPUsed(1, 1), std::pow(1000.0, 0.7665), 1e-6);
    EXPECT_NEAR_REL(d.IMFPUsed(2, 1), std::pow(1000.0, 0.7283), 1e-6);

    // An explicit IMFP that is missing: the check fails, every IMFP is 1.
    d.ExpIMFP(2, 1) = -1;
    svc.clear();
    d.IMFPErrors = false;
    ShowNotices(CalcIMFP(1).notices);
    EXPECT_EQ(d.IMFPUsed(1, 1), 1);
    EXPECT_EQ(svc.messages.size(), 1u);
    EXPECT_TRUE(d.IMFPErrors);

    // Methods of the structure models only.
    d.IMFPErrors = false;
    svc.clear();
    ShowNotices(CalcIMFP(5).notices);
    EXPECT_EQ(d.IMFPUsed(1, 1), 1);
    EXPECT_EQ(svc.messages.size(), 1u); // the check's box
}

// Seah-Dench of a one-element sample takes the library density of the element of its composition.
TEST_F(IMFPTest, SeahDenchOfAnElementSample)
{
    DataSet &d = DS();
    SetIntensities(1, {10});
    d.Settings(Set::MeanAtWCalc) = 0;
    d.ExpClass(1) = 1, d.ExpAtW(1) = 196.97f, d.ExpDens(1) = -1;
    d.NumElemCalc = 1;
    SetIdentityColumns();
    d.Result(1, 1) = 100;
    d.CorrInten(1, 1) = 5;
    ShowNotices(CalcIMFP(3).notices);
    EXPECT_NEAR(d.IMFPUsed(1, 1), 1.688, 0.0005);
    EXPECT_TRUE(svc.messages.empty());
    // The derived density is the calculation's, never the user's: the table keeps the empty entry, and a
    // composition that is no longer one element is seen at the next calculation.
    EXPECT_EQ(d.ExpDens(1), -1.0f);
    // the window's check: empty density of class Element is derived later
    EXPECT_TRUE(Shown(CheckIMFP(3, 2)));
    SetElements({{"Au", "4f7", "", 486.6f, 1, 1, 196.97f, 3, 0}, {"Ag", "3d5", "", 368.2f, 1, 1, 107.87f, 1, 0}});
    d.ElemZ(1) = 79, d.ElemDens(1) = 19.3f, d.ElemZ(2) = 47, d.ElemDens(2) = 10.5f;
    SetIntensities(1, {10, 10});
    d.NumElemCalc = 2;
    SetIdentityColumns();
    d.Result(1, 2) = 50;
    d.CorrInten(1, 2) = 5;
    d.IMFPErrors = false;
    ShowNotices(CalcIMFP(3).notices);
    EXPECT_EQ(d.ExpDens(1), -1.0f);
    EXPECT_EQ(d.IMFPUsed(1, 1), 1.0f); // two elements, no density: no IMFP correction, and the user is told
    EXPECT_TRUE(d.IMFPErrors);
    ASSERT_EQ(svc.messages.size(), 1u);
    // A typed density is used as typed.
    d.ExpDens(1) = 10.0f;
    ShowNotices(CalcIMFP(3).notices);
    EXPECT_EQ(d.ExpDens(1), 10.0f);
    EXPECT_FALSE(d.IMFPErrors);
}

TEST_F(IMFPTest, ChecksOfTheLayerMethods)
{
    DataSet &d = DS();
    auto layer = [&](float molW, int16_t cls, float dens, int16_t valElec, float gap, float atoms) {
        d.LayerMolW(1) = molW, d.LayerClass(1) = cls, d.LayerDens(1) = dens;
        d.LayerValElec(1) = valElec, d.LayerBandgap(1) = gap;
        d.LayerComp(1, 0) = 0, d.LayerComp(1, 1) = atoms;
    };
    struct Case {
        int method;
        float molW;
        int16_t cls;
        float dens;
        int16_t valElec;
        float gap, atoms;
        bool ok;
    } cases[] = {
        {3, 197, 1, 19.3f, 11, 0, 1, true},    {3, 197, 0, 19.3f, 11, 0, 1, false},
        {3, 197, 1, 22.59f, 11, 0, 1, true},   {3, 197, 1, 22.6f, 11, 0, 1, false},  // osmium is the limit
        {5, 197, 0, 19.3f, 11, 0, 1, true},    {5, 197, 0, 19.3f, 11, -1, 1, false}, // band gap not given
        {5, 197, 0, 19.3f, 11, 10, 1, true},   {5, 197, 0, 19.3f, 11, 10.5f, 1, false},
        {5, 197, 0, 19.3f, 13, 0, 1, false}, // more than 12 valence electrons per atom
        {5, 197, 0, 19.3f, 13, 0, 1.1f, true}, {6, 0, 1, 19.3f, 0, 0, 1, true},
        {6, 0, 0, 19.3f, 0, 0, 1, false},      {7, 197, 0, 19.3f, 0, 0, 1, true},
        {7, 0, 0, 19.3f, 0, 0, 1, false},      {1, 0, 0, 0, 0, 0, 0, true},
        {2, 197, 1, 19.3f, 11, 0, 1, false},   {4, 197, 1, 19.3f, 11, 0, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " " << c.dens << " " << c.gap << " " << c.atoms);
        layer(c.molW, c.cls, c.dens, c.valElec, c.gap, c.atoms);
        svc.clear();
        EXPECT_EQ(Shown(CheckLayerIMFP(static_cast<int16_t>(c.method), 1, 1)), c.ok);
        EXPECT_EQ(svc.messages.size(), c.ok ? 0u : 1u); // always told
        EXPECT_EQ(svc.beeps, (c.method == 2 || c.method == 4) ? 1 : 0);
    }
    // A window that checks on leaving asks with OK and Cancel.
    layer(0, 0, 0, 0, 0, 0);
    svc.clear();
    svc.answers.push_back(MsgAnswer::Cancel);
    EXPECT_TRUE(ShowNoticesCancelled(CheckLayerIMFP(3, 0, 1).notices));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(svc.messages[0].text, Missing);
}
