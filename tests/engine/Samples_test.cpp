#include "samples/Samples.h"

#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "data/Reader.h"
#include "data/SystemProc.h"
#include "engine/Simulation.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

namespace {

class SamplesTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedServices svc;
    void TearDown() override { SimNoise() = 0; }
};

QString SamplePath(const SampleScenario &s)
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("Samples/") + QString::fromLatin1(s.file));
}

// Every value of every experiment against the scenario; empty targets (oxygen of an oxide type) stay empty.
void ExpectResults(const SampleScenario &s, double rel, double abs)
{
    std::vector<std::vector<double>> got;
    QString why;
    ASSERT_TRUE(SampleResults(s, got, why)) << s.file << ": " << why.toStdString();
    const auto want = SampleTargets(s);
    ASSERT_EQ(got.size(), want.size()) << s.file;
    for (size_t x = 0; x < want.size(); ++x) {
        ASSERT_EQ(got[x].size(), want[x].size()) << s.file << " experiment " << x + 1;
        for (size_t i = 0; i < want[x].size(); ++i) {
            if (want[x][i] < 0) {
                EXPECT_EQ(got[x][i], -1) << s.file << " experiment " << x + 1 << " value " << i + 1;
                continue;
            }
            const double diff = std::fabs(got[x][i] - want[x][i]);
            EXPECT_TRUE(diff <= abs || diff <= rel * want[x][i]) << s.file << " experiment " << x + 1 << " value "
                                                                 << i + 1 << ": " << got[x][i] << " for " << want[x][i];
        }
    }
}

} // namespace

// Without noise the intensities are exactly what the scenario's values give, so the program's own
// quantification, oxide thickness or Autofit must find those values again.
TEST_F(SamplesTest, EachScenarioWithoutNoiseComesBack)
{
    for (const SampleScenario &s : SampleScenarios()) {
        QString why;
        ASSERT_TRUE(BuildSample(s, 0, why)) << s.file << ": " << why.toStdString();
        ExpectResults(s, 1e-3, 1e-4);
        EXPECT_TRUE(svc.messages.empty()) << s.file << ": " << svc.lastText().toStdString();
        svc.clear();
    }
}

// The files the build wrote open without a message, carry their title, names and notes, and give back the
// scenario's values within the noise they were made with.
TEST_F(SamplesTest, ShippedExamplesLoadCleanlyAndMatchTheirScenario)
{
    for (const SampleScenario &s : SampleScenarios()) {
        InitData(DefaultsFrom::Built);
        const LoadRun run = LoadDataFile(SamplePath(s));
        ShowNotices(run.notices);
        ASSERT_TRUE(run.ok) << s.file;
        EXPECT_TRUE(svc.messages.empty()) << s.file << ": " << svc.lastText().toStdString();
        const DataSet &d = DS();
        EXPECT_EQ(d.Titles(1), QString::fromLatin1(s.title)) << s.file;
        EXPECT_TRUE(d.Titles(1).startsWith(QStringLiteral("Simulated data"))) << s.file;
        ASSERT_EQ(d.NumExper, static_cast<int16_t>(s.experiments.size())) << s.file;
        for (int x = 1; x <= d.NumExper; ++x)
            EXPECT_EQ(QString(d.ExpLabel(x, 2)).trimmed(), QString::fromLatin1(s.experiments[size_t(x - 1)].name));
        if (s.exchange) {
            // The exchange format has no notes: the example keeps them after its END line.
            EXPECT_TRUE(ExchangeTail(SamplePath(s)).startsWith(QStringLiteral("Simulated data"))) << s.file;
        } else {
            EXPECT_TRUE(d.Notes.startsWith(QStringLiteral("Simulated data"))) << s.file;
            EXPECT_NE(d.LibOpt(LibOption::ExampleLayout) & 256, 0) << s.file << ": the notes window opens";
        }
        // Noise of a few tenths of a percent moves every value by less than the spread the notes give.
        ExpectResults(s, SampleRelSpread, s.kind == SampleKind::Homogeneous ? SampleAbsSpread : 0.0);
        EXPECT_TRUE(svc.messages.empty()) << s.file << ": " << svc.lastText().toStdString();
        svc.clear();
    }
}

// What the notes of a layer example tell a user to do, done on the shipped file: the first guess they give,
// typed into the Layer Calculation window of each experiment, then Autofit and OK, gives the table the file
// holds. The guess is read from the notes, not from the scenario.
TEST_F(SamplesTest, LayerExamplesRefitFromTheGuessTheirNotesGive)
{
    for (const SampleScenario &s : SampleScenarios()) {
        if (s.kind != SampleKind::Layers) continue;
        InitData(DefaultsFrom::Built);
        const LoadRun run = LoadDataFile(SamplePath(s));
        ShowNotices(run.notices);
        ASSERT_TRUE(run.ok) << s.file;
        DataSet &d = DS();
        QString guessLine;
        for (const QString &line : d.Notes.split(CrLf))
            if (line.startsWith(QStringLiteral("First guess: "))) guessLine = line;
        ASSERT_FALSE(guessLine.isEmpty()) << s.file;
        std::vector<float> thick;
        float cover = -1;
        guessLine.remove(0, QStringLiteral("First guess: ").size()).chop(1);
        for (const QString &part : guessLine.split(QStringLiteral(", "))) {
            const QStringList words = part.split(QLatin1Char(' '));
            if (words.first() == QLatin1String("coverage"))
                cover = words.last().toFloat();
            else
                thick.push_back(words.at(words.size() - 2).toFloat());
        }
        ASSERT_EQ(thick.size(), size_t(d.NumLayers)) << s.file;
        EXPECT_EQ(cover >= 0, d.IslandMode == 1) << s.file;
        const DataSet shipped = d;
        const int fits = d.AngleDep ? 1 : d.NumExper;
        for (int x = 1; x <= fits; ++x) {
            QString why;
            ASSERT_TRUE(FitFromGuess(x, thick, cover, why)) << s.file << ": " << why.toStdString();
            for (int j = 1; j <= d.NumLayers; ++j)
                EXPECT_NEAR(d.ThickRes(x, j), shipped.ThickRes(x, j), 1e-4) << s.file << " experiment " << x;
            EXPECT_NEAR(d.CoverRes(x), shipped.CoverRes(x), 1e-5) << s.file << " experiment " << x;
        }
        EXPECT_TRUE(svc.messages.empty()) << s.file << ": " << svc.lastText().toStdString();
        svc.clear();
    }
}

// The model of an example is one a user may copy: every material named by its chemical formula carries that
// formula's weight and valence electrons, summed over its elements from the library, however many lines of the
// data set each element has (one zinc atom on two zinc lines stays one atom) and whether or not it has one.
TEST_F(SamplesTest, ModelMaterialsCarryTheirFormulasWeightAndElectrons)
{
    const QRegularExpression element(QStringLiteral("([A-Z][a-z]?)(\\d*)"));
    int checked = 0;
    for (const SampleScenario &s : SampleScenarios()) {
        if (s.kind == SampleKind::Homogeneous) continue;
        InitData(DefaultsFrom::Built);
        const LoadRun run = LoadDataFile(SamplePath(s));
        ShowNotices(run.notices);
        ASSERT_TRUE(run.ok) << s.file;
        const DataSet shipped = DS();
        for (int j = 0; j <= shipped.NumLayers; ++j) {
            const QString name = shipped.LayerName(j).trimmed();
            double weight = 0;
            double electrons = 0;
            QString parsed;
            for (auto it = element.globalMatch(name); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                parsed += m.captured(0);
                ASSERT_TRUE(Shown(OpenLibrary()));
                const bool found = Shown(LibFindElement(m.captured(1))) == LibFind::Found;
                CloseLibrary();
                if (!found) break;
                const int count = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
                weight += count * static_cast<double>(Lib().LibElem.atWeight);
                electrons += count * static_cast<double>(Lib().LibElem.data(5));
            }
            if (parsed != name) continue; // not a formula ("Carbon", the CH2 layer)
            ++checked;
            EXPECT_NEAR(shipped.LayerMolW(j), weight, 0.006) << s.file << " " << name.toStdString();
            EXPECT_EQ(shipped.LayerValElec(j), static_cast<int>(std::lround(electrons)))
                << s.file << " " << name.toStdString();
        }
    }
    EXPECT_GE(checked, 10);
}

// The examples do not depend on the moment they were made: the same scenario gives the same intensities.
TEST_F(SamplesTest, NoiseIsSeededPerScenario)
{
    const SampleScenario &s = SampleScenarios().front();
    QString why;
    ASSERT_TRUE(BuildSample(s, s.noise, why)) << why.toStdString();
    const auto first = DS().Intensity;
    SeedProgramRandom(12345);
    ASSERT_TRUE(BuildSample(s, s.noise, why)) << why.toStdString();
    for (int x = 1; x <= DS().NumExper; ++x)
        for (int k = 1; k <= DS().NumElem; ++k)
            EXPECT_EQ(DS().Intensity(x, k), first(x, k));
}

// A line the library lacks stops the build of that example with its name; so does a missing library file.
TEST_F(SamplesTest, MissingLineOrLibraryStopsTheGenerator)
{
    SampleScenario s = SampleScenarios().front();
    s.lines[2] = {"Na", "7x", ""};
    QString why;
    EXPECT_FALSE(BuildSample(s, 0, why));
    EXPECT_TRUE(why.contains(QStringLiteral("Na 7x"))) << why.toStdString();

    QTemporaryDir dir;
    QProcess gen;
    gen.start(QStringLiteral(KVL_GENSAMPLES), {dir.filePath(QStringLiteral("none.lib")), dir.path()});
    ASSERT_TRUE(gen.waitForFinished(30000));
    EXPECT_NE(gen.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(gen.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("library is missing"))) << err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}
