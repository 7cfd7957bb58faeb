#include "data/Slots.h"
#include "engine/Excitation.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"

namespace {
class ExcitationTest : public QuantTest {};
} // namespace

TEST_F(ExcitationTest, PhotonEnergyOfEachSource)
{
    DS().SetSingles(Single::OtherEnergy) = 3000;
    EXPECT_FLOAT_EQ(ExcitationEnergy(0), 1253.6f);
    EXPECT_FLOAT_EQ(ExcitationEnergy(1), 1486.6f);
    EXPECT_FLOAT_EQ(ExcitationEnergy(2), 3000);
    EXPECT_EQ(ExcitationEnergy(3), 0);
}

// A line the source cannot excite keeps the binding energy the user gave it: it is listed once and left out.
TEST_F(ExcitationTest, LinesAboveThePhotonEnergyAreListedNotMoved)
{
    ForgetExcitationReport();
    DS().ExcEnergy = 1253.6f;
    SetElements({{"Fe", "2p3", "", 1300, 1, 1, 55.8f, 3, 3},
                 {"Au", "4f7", "", 84, 1, 1, 197, 3, 3},
                 {"Cu", "2p3", "", 1400, 1, 1, 63.5f, 2, 1},
                 {"Mg", "1s", "", 1253.6f, 1, 1, 24.3f, 2, 1}});
    DS().Modified = false;
    EXPECT_TRUE(Shown(CheckExcitation()));
    ASSERT_EQ(svc.messages.size(), 1u); // one box for all of them; 0 eV kinetic energy gives no signal either
    EXPECT_EQ(svc.messages[0].text,
              QStringLiteral("The  Fe2p3, Cu2p3 and Mg1s  lines cannot be excited\r\nby the "
                             "selected source.\r\n\r\nThey are left out of the calculation.    "));
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
    EXPECT_FLOAT_EQ(DS().BE(1), 1300.0f);
    EXPECT_FLOAT_EQ(DS().BE(3), 1400.0f);
    EXPECT_FLOAT_EQ(DS().BE(4), 1253.6f);
    EXPECT_FALSE(DS().Modified);
    CalcSigma();
    EXPECT_EQ(DS().SigmaEff(1), -1.0f);
    EXPECT_EQ(DS().SigmaEff(2), 1.0f);

    // The same lines again: no second box; a change of the list is told.
    Shown(CheckExcitation());
    EXPECT_EQ(svc.messages.size(), 1u);
    DS().BE(3) = 900;
    DS().BE(4) = 1200;
    Shown(CheckExcitation());
    ASSERT_EQ(svc.messages.size(), 2u);
    EXPECT_EQ(svc.messages[1].text, QStringLiteral("The  Fe2p3  line cannot be excited\r\nby the selected source."
                                                   "\r\n\r\nIt is left out of the calculation.    "));

    svc.clear();
    DS().ExcEnergy = 0;
    EXPECT_FALSE(Shown(CheckExcitation()));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text,
              QStringLiteral("Parameter error(s):\r\n\r\n- The excitation energy is invalid.    "));
}

TEST_F(ExcitationTest, EffectiveCrossSections)
{
    DataSet &d = DS();
    SetElements({{"Fe", "2p3", "", 707, 10, 1.4f, 55.8f, 3, 3},
                 {"Si", "2s", "", 150, 10, 2, 28, 4, 2},
                 {"Gd", "4d", "", 140, 10, 1, 157, 3, 3},
                 {"Er", "4d", "", 170, 10, 1, 167, 3, 3},
                 {"W", "4d5", "", 243, 10, 1, 184, 6, 3},
                 {"Al", "2p", "", 73, 10, -2, 27, 3, 3},
                 {"Cu", "2p3", "", 932, 0, 1, 63.5f, 2, 1},
                 {"Au", "4f7", "", 1486.6f, 10, 1, 197, 3, 3}});
    const int16_t z[] = {26, 14, 64, 68, 74, 13, 29, 79};
    for (int e = 1; e <= 8; ++e)
        d.ElemZ(e) = z[e - 1];

    struct Case {
        int set, source;
        float sigma[8];
    } cases[] = {
        // Wagner under Al K: 2s, 3p, 4p, 5d and 4d outside Z 66..71 take the source factor
        {3, 1, {10, 11, 11, 10, 11, 10, -1, -1}},
        {3, 0, {10, 9, 9, 10, 9, 10, -1, -1}},
        {3, 2, {10, 10, 10, 10, 10, 10, -1, -1}},
        // Evans: divided by beta / 4 + 1; unknown beta gives -1
        {2, 1, {10 / 1.35f, 10 / 1.5f, 10 / 1.25f, 10 / 1.25f, 10 / 1.25f, -1, -1, -1}},
        {1, 1, {10, 10, 10, 10, 10, 10, -1, -1}},
        {0, 1, {1, 1, 1, 1, 1, 1, 1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set * 10 + c.source);
        d.Settings(Set::CrossSection) = static_cast<int16_t>(c.set);
        d.Settings(Set::Source) = static_cast<int16_t>(c.source);
        CalcSigma();
        for (int e = 1; e <= 8; ++e)
            EXPECT_FLOAT_EQ(d.SigmaEff(e), c.sigma[e - 1]) << e;
    }
}
