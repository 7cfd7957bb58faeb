/*
 * Exercises the contamination correction for two experiments on one silicon and one carbon line. A
 * test picks a method in the settings, calls CalcContamination, and reads back the layer thickness
 * per experiment and the attenuation factor per line. The calls share one data set, so each result
 * also has to replace what the previous method left there.
 */
#include "data/Slots.h"
#include "engine/Contamination.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <cmath>

namespace {
const QString NoCarbon = QStringLiteral("- Adventitious carbon not found. No contamination correction.    \r\n");

class ContaminationTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedServices svc;
    QString err;
    void SetUp() override
    {
        InitData();
        NoCorrections();
        // kinetic energies 1000 and 1486.6 - 284.6 eV
        SetElements({{"Si", "2p", "", 486.6f, 1, 1, 28.09f, 4, 2}, {"C", "1s", "", 284.6f, 1, 1, 12.011f, 4, 2}});
        SetIntensities(1, {1, 1});
        SetIntensities(2, {1, 1});
        // The two IMFPs differ, so using the wrong line's value would change the expected factors.
        for (int x = 1; x <= 2; ++x)
            DS().IMFPUsed(x, 1) = 2, DS().IMFPUsed(x, 2) = 1.5f;
    }
};
} // namespace

TEST_F(ContaminationTest, WhatCountsAsAdventitiousCarbon)
{
    DataSet &d = DS();
    d.Settings(Set::Contam) = ContamEvans;
    // A carbon line counts with an empty chemical state and a weight close to 12.011: 12.02
    // passes, while 11.9 and 12.1 do not. A named state rules it out even at the exact weight.
    struct Case {
        const char *state;
        float atWeight;
        int found;
    } cases[] = {{"", 12.011f, 2}, {"", 12.02f, 2}, {"", 12.1f, 0}, {"graphite", 12.011f, 0}, {"", 11.9f, 0}};
    for (const Case &c : cases) {
        d.ChemState(2) = c.state;
        d.AtWeight(2) = c.atWeight;
        err.clear();
        CalcContamination(err);
        EXPECT_EQ(d.CarbonIdx, c.found);
        EXPECT_EQ(err, c.found ? QString() : NoCarbon);
    }
    // Method None needs no carbon and says nothing.
    d.Settings(Set::Contam) = ContamNone;
    // The last case left the weight at 11.9, so there is still no usable carbon when None stays
    // silent.
    err.clear();
    CalcContamination(err);
    EXPECT_TRUE(err.isEmpty());
    EXPECT_EQ(d.ContCorr(1, 1), 1);
}

TEST_F(ContaminationTest, EvansTarvoExplicit)
{
    DataSet &d = DS();
    d.Settings(Set::Contam) = ContamEvans; // Evans at 1000 eV: exp(-14.3 / 31.62)
    CalcContamination(err);
    EXPECT_NEAR_REL(d.ContCorr(1, 1), 0.636, 1e-3);
    EXPECT_NEAR_REL(d.ContCorr(2, 1), 0.6362233, 1e-6);
    EXPECT_FLOAT_EQ(d.ContThick(2), 14.3f);

    // Tarvo: 30 at.% carbon in the preliminary composition gives d = 0.645 carbon IMFPs.
    d.Settings(Set::Contam) = ContamTarvo;
    // Tarvo takes carbon from the calculated result columns, which have their own symbols and
    // weights, so these are filled in besides the measured elements.
    d.NumElemCalc = 2;
    d.CalcSym(1) = "Si", d.CalcSym(2) = "C", d.CalcAtWeight(2) = 12.011f;
    d.Result(1, 1) = 70, d.Result(1, 2) = 30;
    d.Result(2, 1) = 100, d.Result(2, 2) = -1;
    CalcContamination(err);
    EXPECT_NEAR_REL(d.ContThick(1), 0.645, 1e-6);
    EXPECT_NEAR_REL(d.ContCorr(1, 2), std::exp(-0.645), 1e-6);
    // The thickness is in carbon IMFPs, so it is rescaled for silicon: 0.645 * 1.5 / 2 = 0.484, a
    // factor of about 0.616.
    EXPECT_NEAR_REL(d.ContCorr(1, 1), std::exp(-0.645 * 1.5 / 2), 1e-6);
    EXPECT_EQ(d.ContThick(2), 0); // empty carbon value
    EXPECT_EQ(d.ContCorr(2, 1), 1);
    // No carbon among the result columns: the no-carbon line, not a column 0.
    d.CalcSym(2) = "N";
    err.clear();
    CalcContamination(err);
    EXPECT_EQ(err, NoCarbon);
    EXPECT_EQ(d.ContCorr(1, 1), 1);

    // Explicit: factor / 30; an empty factor means no correction for that experiment, or for all of them.
    d.Settings(Set::Contam) = ContamExplicit;
    d.ContamF(1) = 3, d.ContamF(2) = -1;
    struct Case {
        int perExp;
        float d1, d2;
    } cases[] = {{1, 0.1f, 0}, {0, 0.1f, 0.1f}};
    // With the per-experiment setting on, the -1 leaves experiment 2 uncorrected; with it off, the
    // first factor, 3 / 30 = 0.1, serves both.
    for (const Case &c : cases) {
        d.Settings(Set::ContamPerExp) = static_cast<int16_t>(c.perExp);
        CalcContamination(err);
        EXPECT_FLOAT_EQ(d.ContThick(1), c.d1);
        EXPECT_FLOAT_EQ(d.ContThick(2), c.d2);
    }
    // Experiment 2 still holds 0.1 from the loop, so the zero shows that the old thickness is
    // cleared.
    d.ContamF(1) = -1;
    d.Settings(Set::ContamPerExp) = 0;
    CalcContamination(err);
    EXPECT_EQ(d.ContThick(2), 0);
    EXPECT_EQ(d.ContCorr(2, 1), 1);
}
