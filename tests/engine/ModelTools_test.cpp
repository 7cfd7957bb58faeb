#include "data/Lists.h"
#include "data/Slots.h"
#include "engine/IMFPcalc.h"
#include "engine/ModelTools.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"

namespace {
class ModelToolsTest : public QuantTest {
  protected:
    void SetUp() override
    {
        QuantTest::SetUp();
        // Au 4f7 at 1000 eV kinetic energy, O 1s, Al 2p; the hydrogen row as the program sets it at start-up
        SetElements({{"Au", "4f7", "", 486.6f, 1, 1, 196.97f, 3, 0},
                     {"O ", "1s ", "", 531.0f, 1, 1, 15.999f, -2, 0},
                     {"Al", "2p ", "", 74.0f, 1, 1, 26.98f, 3, 0}});
        DataSet &d = DS();
        d.ElemZ(1) = 79;
        d.ElemDens(1) = 19.3f;
        d.AtWeight(0) = 1.008f;
        d.ValElec(0) = 1;
        d.ValElec(1) = 11;
        d.ValElec(2) = 6;
        d.ValElec(3) = 3;
        d.Settings(Set::Model) = ModPlane;
        svc.clear();
    }
};
} // namespace

TEST_F(ModelToolsTest, MolecularWeightFromTheStoichiometry)
{
    DataSet &d = DS();
    d.NumLayers = 2;
    d.LayerComp(1, 0) = 2; // H2O
    d.LayerComp(1, 2) = 1;
    d.LayerComp(1, 1) = -1; // crossed, not present
    d.LayerComp(2, 3) = 2;  // Al2O3
    d.LayerComp(2, 2) = 3;
    d.LayerComp(0, 1) = 1; // gold bulk
    d.LayerMolW(3) = 55;   // beyond NumLayers: left alone
    Shown(CalcLayerMolWeights());
    EXPECT_NEAR_REL(d.LayerMolW(1), 2 * 1.008 + 15.999, 1e-6);
    EXPECT_NEAR_REL(d.LayerMolW(2), 2 * 26.98 + 3 * 15.999, 1e-6);
    EXPECT_NEAR_REL(d.LayerMolW(0), 196.97, 1e-6);
    EXPECT_EQ(d.LayerMolW(3), 55);
    // An element of unknown atomic weight leaves the weight unknown instead of too small.
    d.AtWeight(3) = -1;
    Shown(CalcLayerMolWeights());
    EXPECT_EQ(d.LayerMolW(2), -1);
    EXPECT_TRUE(svc.messages.empty());
    // A stoichiometry beyond single precision: the overflow message, no infinity in the table.
    d.LayerComp(1, 2) = 3e38f;
    Shown(CalcLayerMolWeights());
    EXPECT_EQ(d.LayerMolW(1), -1);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("Overflow during calculation.\r\nCheck input data.    "));
}

TEST_F(ModelToolsTest, ValenceElectronsRoundedOnceToEven)
{
    DataSet &d = DS();
    struct Case {
        float al, o;   // stoichiometry of Al (3 valence electrons) and O (6)
        int16_t count; // expected per formula unit
    } cases[] = {
        {0.5f, 0, 2},     // 1.5 to even
        {0.5f, 0.25f, 3}, // 1.5 + 1.5: rounded once, not 2 + 2
        {0.833f, 0, 2},   // 2.499
        {2, 3, 24},       // Al2O3
        {0, 0, 0},
    };
    d.NumLayers = 1;
    for (const Case &c : cases) {
        d.LayerComp(1, 3) = c.al;
        d.LayerComp(1, 2) = c.o;
        CalcLayerValElec();
        EXPECT_EQ(d.LayerValElec(1), c.count) << c.al << " " << c.o;
    }
    // One element without library valence electrons makes the layer's count unknown (0).
    d.LayerComp(1, 1) = 1;
    d.ValElec(1) = -1;
    CalcLayerValElec();
    EXPECT_EQ(d.LayerValElec(1), 0);
}

TEST_F(ModelToolsTest, LayersChosenByTheSelection)
{
    DS().NumLayers = 3;
    const int rows = 12;
    struct Case {
        int row, rowSel, col, colSel, first, last;
    } cases[] = {
        {1, rows - 1, 3, 3, 2, 2}, // column 3: layer 2
        {1, rows - 1, 7, 7, 0, 0}, // column 7: the bulk
        {1, rows - 2, 3, 3, 0, 3}, // not the whole column
        {1, rows - 1, 3, 4, 0, 3}, // two columns
        {4, 4, 2, 2, 0, 3},        // a single cell
        {1, rows - 1, 8, 8, 0, 3}, // the Omit column names no layer
    };
    for (const Case &c : cases) {
        int first = -1, last = -1;
        IMFPLayerRange(c.row, c.rowSel, c.col, c.colSel, rows, first, last);
        EXPECT_EQ(first, c.first) << c.col;
        EXPECT_EQ(last, c.last) << c.col;
    }
}

TEST_F(ModelToolsTest, ModelIMFPsByTheStructureModelMethod)
{
    DataSet &d = DS();
    d.NumLayers = 2;
    for (int j : {1, 2}) {
        d.LayerComp(j, 1) = 1;
        d.LayerMolW(j) = 196.97f;
        d.LayerDens(j) = 19.3f;
        d.LayerClass(j) = 1;
        d.LayerIMFP(j, 1) = 7; // a value the calculation replaces
    }
    // Gries for layer 2 only; layer 1 keeps its value (same formula as the layer method test: Au, 1000 eV).
    d.Settings(Set::IMFP) = ImfpGries << 8;
    ShowNotices(CalcModelIMFPs(2, 2));
    EXPECT_NEAR_REL(d.LayerIMFP(2, 1), 0.1 * 10 * 0.0019 * (196.97 / 19.3 / std::sqrt(79.0)) * 1000 / (3 - 1.45), 2e-5);
    EXPECT_EQ(d.LayerIMFP(1, 1), 7);
    EXPECT_TRUE(svc.messages.empty());

    struct Case {
        int16_t method;
        const char *message;
        int beeps;
    } cases[] = {
        {ImfpNone, "Improper IMFP method selected.    ", 0},
        {ImfpExplicit, nullptr, 1}, // typed into the table
        {ImfpExponential, "Some parameters of the IMFP calculation are missing or invalid.    ", 1},
        {ImfpJablonski, "Some parameters of the IMFP calculation are missing or invalid.    ", 1},
    };
    for (const Case &c : cases) {
        svc.clear();
        d.Settings(Set::IMFP) = static_cast<int16_t>(c.method << 8);
        d.LayerIMFP(1, 1) = 7;
        ShowNotices(CalcModelIMFPs(1, 1));
        EXPECT_EQ(d.LayerIMFP(1, 1), 7) << c.method;
        EXPECT_EQ(svc.beeps, c.beeps) << c.method;
        if (c.message) {
            ASSERT_EQ(svc.messages.size(), 1u) << c.method;
            EXPECT_EQ(svc.messages[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation);
        } else {
            EXPECT_TRUE(svc.messages.empty());
        }
    }

    // A fault of the formula (no atomic number for Gries) is reported once; nothing escapes.
    svc.clear();
    d.Settings(Set::IMFP) = ImfpGries << 8;
    d.ElemZ(1) = 0;
    EXPECT_NO_THROW(ShowNotices(CalcModelIMFPs(1, 1)));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_TRUE(svc.messages[0].text.startsWith(QStringLiteral("Error "))) << svc.messages[0].text.toStdString();
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
    d.ElemZ(1) = 79;

    // Missing data: the check's message, nothing computed.
    svc.clear();
    d.Settings(Set::IMFP) = ImfpSeahDench << 8;
    d.LayerClass(1) = 0;
    ShowNotices(CalcModelIMFPs(0, 1));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(d.LayerIMFP(1, 1), 7);
}

// A line whose kinetic energy lies below a formula's range gets no IMFP (not a negative one or the value of an
// earlier calculation), and one message names the line, the layer and the method.
TEST_F(ModelToolsTest, ModelIMFPBelowTheFormulasRangeIsToldAndLeftEmpty)
{
    DataSet &d = DS();
    d.NumLayers = 1;
    d.ElemZ(2) = 8;
    d.ElemZ(3) = 13;
    d.LayerName(1) = "AlO2";
    d.LayerComp(1, 2) = 2; // O
    d.LayerComp(1, 3) = 1; // Al
    d.LayerMolW(1) = 58.98f;
    d.LayerDens(1) = 2.2f;
    d.LayerClass(1) = 2;
    d.LayerValElec(1) = 15;
    d.LayerBandgap(1) = 8.9f;
    const QString tail = QStringLiteral(" formula.    ");
    struct Case {
        int16_t method;
        float excitation; // eV; O 1s at 531 eV
        bool below;       // O 1s gets no IMFP
    } cases[] = {
        {ImfpGries, 550, true},        // 19 eV: log10 E below k2 = 1.30, the formula turns negative
        {ImfpGries, 560, false},       // 29 eV
        {ImfpCumpsonSeah, 532, true},  // 1 eV: ln(E / 27) + 3 below 0
        {ImfpCumpsonSeah, 550, false}, // 19 eV
        {ImfpSeahDench, 530, true},    // -1 eV: not excited at all
        {ImfpTPP2M, 530, true},        // the same
        {ImfpSeahDench, 532, false},   // 1 eV lies in the Seah-Dench formula's range
    };
    for (const Case &c : cases) {
        svc.clear();
        d.ExcEnergy = c.excitation;
        d.Settings(Set::IMFP) = static_cast<int16_t>(c.method << 8);
        d.LayerIMFP(1, 2) = 7; // from an earlier calculation
        ShowNotices(CalcModelIMFPs(1, 1));
        const QString method = ListItem(c.method + 1, ResStr(ResIMFPMethods));
        EXPECT_GT(d.LayerIMFP(1, 3), 0) << method.toStdString(); // Al 2p, far above every range
        if (c.below) {
            EXPECT_EQ(d.LayerIMFP(1, 2), 0) << method.toStdString();
            ASSERT_EQ(svc.messages.size(), 1u) << method.toStdString();
            EXPECT_EQ(svc.messages[0].text, QStringLiteral("No IMFP for O 1s in layer 1 (AlO2): the kinetic energy is "
                                                           "below the range of the ") +
                                                method + tail);
            EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation);
        } else {
            EXPECT_GT(d.LayerIMFP(1, 2), 0) << method.toStdString();
            EXPECT_NE(d.LayerIMFP(1, 2), 7) << method.toStdString();
            EXPECT_TRUE(svc.messages.empty()) << method.toStdString();
        }
        // Au 4f7 is neither in the layer nor crossing it: whatever its energy, nothing is told of it.
        EXPECT_GE(d.LayerIMFP(1, 1), 0);
    }
    // The bulk is named as such.
    svc.clear();
    d.ExcEnergy = 550;
    d.Settings(Set::IMFP) = ImfpGries << 8;
    d.LayerName(0) = "Al2O3";
    d.LayerComp(0, 2) = 3;
    d.LayerComp(0, 3) = 2;
    d.LayerDens(0) = 3.2f;
    d.LayerClass(0) = 2;
    ShowNotices(CalcModelIMFPs(0, 0));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_TRUE(svc.messages[0].text.startsWith(QStringLiteral("No IMFP for O 1s in the bulk (Al2O3): ")));
}
