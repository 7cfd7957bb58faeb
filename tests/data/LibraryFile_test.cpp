// Validates the KVL.lib that the build wrote into the program folder, read with the program's own reader.
#include "data/DataSet.h"
#include "data/ElemCheck.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "data/SystemProc.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <QtEndian>
#include <cmath>

namespace {

const char *const kSources[] = {"Mg K", "Al K"};

class ShippedLibrary : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedServices svc;

    void SetUp() override
    {
        SetLibraryPath(QString());
        InitData();
        DS().LibOpt(LibOption::Lookup) = 1;
        DS().LibOpt(LibOption::Splitting) = 0;
        DS().LibOpt(LibOption::Scaling) = 0;
        DS().Settings(Set::Source) = SrcAlK;
        DS().Settings(Set::CrossSection) = CsScofield;
        DS().ExcEnergy = 1486.6f;
    }
    // The directory symbols in file order, from the header's section 8 position.
    QStringList Directory()
    {
        const QByteArray b = ReadFile(LibraryPath());
        EXPECT_FALSE(b.isEmpty()) << qPrintable(LibraryPath());
        QStringList syms;
        const int dir = Lib().LibIndex(8) - 1;
        for (int i = 0; i < LibDirEntries && dir + 6 * (i + 1) <= b.size(); ++i)
            syms << QString::fromLatin1(b.mid(dir + 6 * i, 2));
        return syms;
    }
    // Line k of the element last found, by trimmed notation; 0 when absent.
    static int LineIndex(const QString &name)
    {
        for (int k = 1; k <= Lib().LibElem.numLines; ++k)
            if (Lib().LibLines(k).line.trimmed() == name) return k;
        return 0;
    }
};

} // namespace

TEST_F(ShippedLibrary, ElementsAndLinesAreComplete)
{
    ASSERT_TRUE(Shown(OpenLibrary())) << qPrintable(svc.lastText());
    const QStringList syms = Directory();
    ASSERT_EQ(syms.size(), LibDirEntries);
    for (int z = 1; z <= LibDirEntries; ++z) {
        const QString sym = syms[z - 1].trimmed();
        ASSERT_EQ(Shown(LibFindElement(sym)), LibFind::Found) << z;
        const LibElemRec &e = Lib().LibElem;
        EXPECT_EQ(e.z, z) << "Z order";
        EXPECT_EQ(e.sym.trimmed(), sym);
        EXPECT_FALSE(e.name.isBlank()) << z;
        EXPECT_GE(e.numLines, 1) << qPrintable(sym);
        EXPECT_LE(e.numLines, LibMaxLines) << qPrintable(sym);
        // The element check's ranges. Lawrencium's mass number 262 lies above its limit of 260, and no element
        // beyond californium has a cross section, so the weight is checked where a line can be quantified.
        if (z <= 98) {
            EXPECT_TRUE(e.atWeight >= 1 && e.atWeight <= 260) << qPrintable(sym) << " " << e.atWeight;
        }
        EXPECT_GT(e.atWeight, 0) << qPrintable(sym);
        EXPECT_TRUE(e.valence >= 0 && e.valence <= 8) << qPrintable(sym);
        EXPECT_TRUE(e.oxNum >= 0 && e.oxNum <= 8) << qPrintable(sym);
        EXPECT_EQ(e.valence == 0, e.oxNum == 0) << qPrintable(sym) << ": an oxide needs both numbers";
        EXPECT_TRUE(e.data(1) == -1 || (e.data(1) > 0 && e.data(1) < 23))
            << qPrintable(sym) << " density " << e.data(1);
        EXPECT_TRUE(e.data(5) == -1 || (e.data(5) >= 1 && e.data(5) <= 12)) << qPrintable(sym);

        for (int k = 1; k <= e.numLines; ++k) {
            const LibLineRec &l = Lib().LibLines(k);
            const QString name = l.line.trimmed();
            EXPECT_TRUE(l.be > 0 && l.be <= 1486.6f) << qPrintable(sym) << qPrintable(name);
            for (int s = 0; s <= 1; ++s) {
                const float cs = l.data(s + 1);
                EXPECT_TRUE(cs == -1 || (cs > 0 && cs <= MaxCrossSection(1, int16_t(s))))
                    << qPrintable(sym) << qPrintable(name) << " " << cs;
                const float beta = LibAsymBeta(e.z, l.line.str(), int16_t(s));
                EXPECT_TRUE(beta == -2 || (beta >= -1 && beta <= 2))
                    << qPrintable(sym) << qPrintable(name) << " " << kSources[s] << " " << beta;
                if (name.at(1) == QLatin1Char('s')) {
                    EXPECT_EQ(beta, 2) << qPrintable(sym) << qPrintable(name);
                }
            }
            for (int c = 3; c <= 5; ++c)
                EXPECT_EQ(l.data(c), -1) << "no published experimental table is shipped";
            // A sum follows its two components, lower j first, and holds their cross sections.
            if (name.size() == 2 && name.at(1) != QLatin1Char('s')) {
                ASSERT_GE(k, 3) << qPrintable(sym) << qPrintable(name);
                const int l2 = 2 * (QStringLiteral("spdf").indexOf(name.at(1)));
                EXPECT_EQ(Lib().LibLines(k - 2).line.trimmed(), name + QString::number(l2 - 1)) << qPrintable(sym);
                EXPECT_EQ(Lib().LibLines(k - 1).line.trimmed(), name + QString::number(l2 + 1)) << qPrintable(sym);
                for (int s = 1; s <= 2; ++s) {
                    if (l.data(s) != -1) {
                        EXPECT_NEAR_REL(l.data(s), Lib().LibLines(k - 2).data(s) + Lib().LibLines(k - 1).data(s), 1e-3);
                    }
                }
            }
        }
    }
    CloseLibrary();
    EXPECT_TRUE(svc.messages.empty()) << qPrintable(svc.lastText());
}

TEST_F(ShippedLibrary, CrossSectionsMatchScofieldReferenceValues)
{
    // Scofield (1976) values for Al K-alpha relative to C 1s, as quoted by the XPS handbooks.
    struct Case {
        const char *sym;
        const char *line;
        float ref;
    };
    const Case cases[] = {{"C", "1s", 1.0f},   {"O", "1s", 2.93f},   {"Si", "2p", 0.817f},
                          {"Fe", "2p", 16.4f}, {"Ag", "3d5", 10.7f}, {"Au", "4f7", 9.58f}};
    ASSERT_TRUE(Shown(OpenLibrary()));
    for (const Case &c : cases) {
        ASSERT_EQ(Shown(LibFindElement(QString::fromLatin1(c.sym))), LibFind::Found);
        const int k = LineIndex(QString::fromLatin1(c.line));
        ASSERT_GT(k, 0) << c.sym << c.line;
        EXPECT_NEAR_REL(Lib().LibLines(k).data(2), c.ref, 0.01);
    }
    CloseLibrary();
}

TEST_F(ShippedLibrary, AsymmetryPolynomialsFollowTheTable)
{
    // Yeh and Lindau (1985) at 1486.6 eV; the fits stay within 0.05 of the table.
    struct Case {
        int16_t z;
        const char *line;
        float beta;
    };
    const Case cases[] = {
        {14, "2p", 1.025f}, {26, "2p3", 1.451f}, {29, "2p", 1.426f}, {47, "3d5", 1.209f}, {79, "4f7", 1.031f}};
    ASSERT_TRUE(Shown(OpenLibrary()));
    for (const Case &c : cases)
        EXPECT_NEAR(LibAsymBeta(c.z, QString::fromLatin1(c.line), 1), c.beta, 0.05) << c.z << c.line;
    CloseLibrary();
}

TEST_F(ShippedLibrary, FillsCommonLines)
{
    struct Case {
        const char *sym;
        const char *line;
        int16_t z;
        int16_t valence, oxNum;
        float beLo, beHi; // the binding energy lies within the usual range of the line in solids
    };
    const Case cases[] = {{"Si", "2p", 14, 4, 2, 98, 104},
                          {"O", "1s", 8, 0, 0, 528, 534},
                          {"C", "1s", 6, 4, 2, 283, 286},
                          {"Fe", "2p3", 26, 3, 3, 706, 712},
                          {"Au", "4f7", 79, 3, 3, 83, 85}};
    DataSet &d = DS();
    for (const Case &c : cases) {
        const int e = ++d.NumElem;
        d.ElemSym(e) = QString::fromLatin1(c.sym);
        d.LineName(e) = QString::fromLatin1(c.line);
    }
    Shown(FillFromLibrary(1, d.NumElem));
    EXPECT_TRUE(svc.messages.empty()) << qPrintable(svc.lastText());
    for (int e = 1; e <= d.NumElem; ++e) {
        const Case &c = cases[e - 1];
        EXPECT_EQ(d.ElemZ(e), c.z);
        EXPECT_TRUE(d.BE(e) > c.beLo && d.BE(e) < c.beHi) << c.sym << " " << d.BE(e);
        EXPECT_GT(d.CrossSec(e), 0);
        EXPECT_TRUE(d.Asym(e) >= -1 && d.Asym(e) <= 2) << c.sym;
        EXPECT_TRUE(d.AtWeight(e) >= 1 && d.AtWeight(e) <= 260);
        EXPECT_EQ(d.Valence(e), c.valence);
        EXPECT_EQ(d.OxNum(e), c.oxNum);
        EXPECT_GT(d.ElemDens(e), 0);
        EXPECT_GT(d.ValElec(e), 0);
    }
    EXPECT_TRUE(Shown(CheckElements(2))) << "looked-up rows pass the element check";
    EXPECT_NEAR(d.AtWeight(3), 12.011f, 12.011f * 0.001f) << "adventitious carbon is recognised by its weight";
}

// Binding energies are photoelectron binding energies referenced to the Fermi level, as XPS handbooks list
// them (C. D. Wagner et al. / J. F. Moulder et al., Handbook of X-ray Photoelectron Spectroscopy, Perkin-Elmer;
// Au 4f7/2 at 84.0 eV is the usual calibration), not X-ray edge energies (Cu 2p3/2 931.1, Ag 3d5/2 366.7).
// The gases keep solid-state values (O 1s in oxides 529-532, N 1s in nitrides 396-402).
TEST_F(ShippedLibrary, BindingEnergiesAreThoseOfPhotoelectronHandbooks)
{
    struct Case {
        const char *sym, *line;
        float handbookEv;
    } cases[] = {{"Cu", "2p3", 932.65f}, {"Ag", "3d5", 368.25f}, {"Au", "4f7", 84.0f},
                 {"Si", "2p3", 99.4f},   {"Si", "2p", 99.5f},    {"Fe", "2p3", 706.8f},
                 {"C", "1s", 284.5f},    {"O", "1s", 531.0f},    {"N", "1s", 399.5f}};
    ASSERT_TRUE(Shown(OpenLibrary()));
    for (const Case &c : cases) {
        ASSERT_EQ(Shown(LibFindElement(QString::fromLatin1(c.sym))), LibFind::Found) << c.sym;
        const int k = LineIndex(QString::fromLatin1(c.line));
        ASSERT_GT(k, 0) << c.sym << c.line;
        EXPECT_NEAR(Lib().LibLines(k).be, c.handbookEv, c.sym[0] == 'O' || c.sym[0] == 'N' ? 2.5 : 0.5)
            << c.sym << c.line;
    }
    CloseLibrary();
}

TEST_F(ShippedLibrary, GeometryWeightsAreAreaShares)
{
    DataSet &d = DS();
    for (int16_t model : {ModSphere, ModCylinder})
        for (int16_t row : {0, 1}) {
            d.Settings(Set::Model) = model;
            d.Settings(Set::SingleRow) = row;
            d.GeomWeight.fill(0);
            Shown(LoadModelCoef());
            double sum = 0;
            for (int s = 1; s <= 9; ++s)
                sum += d.GeomWeight(s);
            EXPECT_NEAR(sum, 1.0, 1e-6);
            // Sphere: sin^2(10) of the area faces the analyser within 10 degrees; cylinder: sin(10).
            const double deg = M_PI / 180;
            const double first = model == ModSphere ? std::pow(std::sin(10 * deg), 2) : std::sin(10 * deg);
            EXPECT_NEAR(d.GeomWeight(1), first, 1e-6);
        }
    EXPECT_TRUE(svc.messages.empty());
}
