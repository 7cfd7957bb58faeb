#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/SystemProc.h"
#include "engine/CheckMsg.h"
#include "engine/TransCalc.h"
#include "support/QStringPrint.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <QFile>
#include <QThread>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {
class TransCalcTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedServices svc;
    QTemporaryDir dir;
    Vec<float, 40> be, trans;
    bool warned = false;
    QString errText;
    float photon = 1486.6f;
    void SetUp() override
    {
        InitData();
        DS().NumElem = 3;
        const char *syms[] = {"C", "O", "Fe"};
        const char *lines[] = {"1s", "1s", "2p3"};
        for (int e = 1; e <= 3; ++e) {
            DS().ElemSym(e) = syms[e - 1];
            DS().LineName(e) = lines[e - 1];
        }
        svc.clear();
    }
    // Lines at the given kinetic energies (eV).
    void Kinetic(std::initializer_list<float> k)
    {
        int i = 0;
        for (float v : k)
            be(++i) = photon - v;
    }
    QString File(const QStringList &lines)
    {
        const QString path = dir.filePath(QStringLiteral("t.ktr"));
        EXPECT_TRUE(WriteFile(path, (lines.join(CrLf) + CrLf).toLatin1()));
        return path;
    }
    void Run(int n, int16_t method, QString file = QString(), bool quiet = false, float expo = 0)
    {
        for (int i = 1; i <= 40; ++i)
            trans(i) = -99;
        ReportCalc(CalcTransmission(n, method, expo, file, DSSpan(std::as_const(be)), photon, DSSpan(trans), quiet,
                                    warned, errText));
    }
};
const QString NoTransLine = QStringLiteral("- Invalid transmission data. No transmission used.    \r\n");
} // namespace

TEST_F(TransCalcTest, PowerLaws)
{
    Kinetic({1000, 400});
    Run(2, 0);
    EXPECT_EQ(trans(1), 1);
    EXPECT_EQ(trans(2), 1);
    Run(2, 1);
    EXPECT_FLOAT_EQ(trans(1), 1.0f / 1000);
    EXPECT_FLOAT_EQ(trans(2), 1.0f / 400);
    Run(2, 2);
    EXPECT_FLOAT_EQ(trans(2), 400);
    Run(2, 3, {}, false, 12); // 12 itself is accepted
    EXPECT_NEAR_REL(trans(1), 1e36, 1e-6);
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_TRUE(errText.isEmpty());
    EXPECT_FALSE(DS().TransErrors);

    Run(2, 3, {}, false, 12.5f);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("Transmission function error(s):\r\n\r\n- The exponent of "
                                                   "transmission function is too large.    "));
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(trans(1), 1);
    EXPECT_EQ(trans(2), 1);
    EXPECT_EQ(errText, NoTransLine);
    EXPECT_TRUE(DS().TransErrors);
    EXPECT_TRUE(DS().NeedCalc);
    EXPECT_TRUE(warned);
}

// Hand-evaluated functions of the fixtures.
TEST_F(TransCalcTest, FileFunctionsOfEveryType)
{
    struct Case {
        const char *file;
        float k;
        double t;
    } cases[] = {
        {"exp.ktr", 900, 0.05 + 40 / std::sqrt(900.0)}, // row 600 eV
        {"exp.ktr", 250, 0.1 + 50 / std::sqrt(250.0)},  // row 200 eV
        {"pol.ktr", 700, 1 + 0.001 * 700},
        {"npl.ktr", 1500, (1 + 0.5 * 0.5) / (1 + 0.2 * 0.5)},
        {"tab.ktr", 500, 0.55},
        {"uni.ktr", 1200, 1 + 0.1 * 0.2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Kinetic({c.k});
        Run(1, 4, FixturePath(QStringLiteral("trans/") + QLatin1String(c.file)));
        EXPECT_NEAR_REL(trans(1), c.t, 1e-6);
    }
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_EQ(DS().TransFileType, 5);
}

TEST_F(TransCalcTest, RowSearchGradesTheRange)
{
    // One EXP row at 1000 eV: valid within 10 %, extrapolated within 50 %, outside beyond.
    const QString oneRow = File({"EXP", "1000, 0.5, 0.001, 1"});
    Kinetic({950});
    Run(1, 4, oneRow);
    EXPECT_FLOAT_EQ(trans(1), 0.5f + 0.95f);
    EXPECT_TRUE(svc.messages.empty());

    Kinetic({700});
    Run(1, 4, oneRow);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text,
              QStringLiteral(
                  "Transmission function warning(s):\r\n\r\n- Transmission data extrapolated for line C 1s .    "));
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Information);
    EXPECT_FLOAT_EQ(trans(1), 1.2f);
    EXPECT_FALSE(DS().TransErrors);
    EXPECT_TRUE(errText.isEmpty());

    warned = false;
    svc.clear();
    Kinetic({400, 950});
    Run(2, 4, oneRow);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text,
              QStringLiteral(
                  "Transmission function error(s):\r\n\r\n- No valid transmission coefficients for line C 1s .    "));
    EXPECT_EQ(trans(1), 1);
    EXPECT_EQ(trans(2), 1); // every line falls back to no correction
    EXPECT_EQ(errText, NoTransLine);
    EXPECT_TRUE(DS().TransErrors);

    // TAB rows at 200, 400, 600 eV.
    struct Case {
        float k;
        double t;
        int messages;
    } tab[] = {{500, 0.55, 0}, {700, 0.45, 1}, {600, 0.5, 1}, {900, 1, 1}, {150, 1, 1}, {50, 1, 1}};
    for (const Case &c : tab) {
        SCOPED_TRACE(c.k);
        warned = false;
        svc.clear();
        Kinetic({c.k});
        Run(1, 4, FixturePath(QStringLiteral("trans/tab.ktr")));
        EXPECT_NEAR_REL(trans(1), c.t, 1e-6);
        EXPECT_EQ(static_cast<int>(svc.messages.size()), c.messages);
    }
}

TEST_F(TransCalcTest, OnlyTheFirstNonPositiveLineIsNamedAndWarningsShowOnce)
{
    const QString negative = File({"EXP", "500, -1, 0, 0"});
    Kinetic({490, 500, 510});
    Run(3, 4, negative);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text,
              QStringLiteral("Transmission function error(s):\r\n\r\n- Invalid transmission data for line C 1s .    "));
    EXPECT_EQ(trans(3), 1);

    // Already warned: silent, but the error still counts.
    svc.clear();
    errText.clear();
    DS().TransErrors = false;
    Run(3, 4, negative);
    EXPECT_TRUE(svc.messages.empty());
    EXPECT_TRUE(DS().TransErrors);
    EXPECT_EQ(errText, NoTransLine);
}

TEST_F(TransCalcTest, FileLevelProblems)
{
    Kinetic({500});
    // Not opened: the opening reports; no box here; no transmission.
    Run(1, 4, dir.filePath(QStringLiteral("missing.ktr")));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("Transmission file not found.    "));
    EXPECT_EQ(trans(1), 1);
    EXPECT_EQ(errText, NoTransLine);
    EXPECT_TRUE(DS().TransErrors);
    EXPECT_TRUE(warned);

    // Reader codes give their lines.
    struct Case {
        QStringList lines;
        QString text;
    } cases[] = {
        {{"ABC", "1, 2"}, QStringLiteral("- Invalid type of transmission function.    ")},
        {{"POL 9", "1, 2"}, QStringLiteral("- The order of polynomial of transmission function is invalid.    ")},
        {{"TAB", "1, 2, 3"}, QStringLiteral("- Wrong number of coefficients of transmission function.    ")},
        {{"UNI", "1,2,3,4,5,6,7", "more"}, QStringLiteral("- Excess lines found in the transmission file.    ")},
        {{"UNI", "1,0,0,0,0,1,13"}, QStringLiteral("- The exponent of transmission function is too large.    ")},
    };
    for (const Case &c : cases) {
        warned = false;
        svc.clear();
        Run(1, 4, File(c.lines));
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(svc.messages[0].text, QStringLiteral("Transmission function error(s):\r\n") + CrLf + c.text);
        EXPECT_EQ(trans(1), 1);
    }
}

TEST_F(TransCalcTest, QuietModeForThePlot)
{
    const QString oneRow = File({"EXP", "1000, 0.5, 0.001, 1"});
    Kinetic({700, 400});
    Run(2, 4, oneRow, true);
    EXPECT_TRUE(svc.messages.empty()); // per-line problems are silent
    EXPECT_FLOAT_EQ(trans(1), 1.2f);
    EXPECT_FALSE(warned);

    // A file-level problem shows its box, but the values stay.
    Run(2, 4, File({"EXP", "1000, 0.5, 0.001, 1", "junk"}), true);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(trans(1), 1);         // not evaluated: the reader's status ends the evaluation
    EXPECT_TRUE(errText.isEmpty()); // quiet never writes the caller's error text
    EXPECT_TRUE(DS().TransErrors);
}

TEST_F(TransCalcTest, FaultsAndSingleRowTables)
{
    // Equal row energies cannot be interpolated: a run-time error of the file function is a file error.
    Kinetic({100});
    Run(1, 4, File({"TAB", "100, 1", "100, 2"}));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_TRUE(svc.messages[0].text.startsWith(QStringLiteral("Error 11\r\n")));
    EXPECT_EQ(trans(1), 1);
    EXPECT_EQ(errText, NoTransLine);
    EXPECT_TRUE(DS().TransErrors);

    // One TAB row: constant inside its band, no valid coefficients outside it.
    svc.clear();
    warned = false;
    const QString one = File({"TAB", "1000, 0.7"});
    Kinetic({950});
    Run(1, 4, one);
    EXPECT_FLOAT_EQ(trans(1), 0.7f);
    EXPECT_TRUE(svc.messages.empty());
    Kinetic({700});
    Run(1, 4, one);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_TRUE(svc.messages[0].text.contains(QStringLiteral("No valid transmission coefficients")));

    // A line that cannot be excited is left at 1 instead of dividing by its energy.
    svc.clear();
    errText.clear();
    be(1) = photon;
    Run(1, 1);
    EXPECT_EQ(trans(1), 1);
    EXPECT_TRUE(svc.messages.empty());
}

// The file is parsed once per change of it and the function kept: an unchanged file gives the same bits, a
// rewrite shows at once (also one of the same size within the same clock tick of the file time), and a save
// through the program is read again even where the file keeps its size and time.
TEST_F(TransCalcTest, TheFunctionIsReadAgainOnlyWhenTheFileChanges)
{
    Kinetic({700, 300});
    const QString path = File({"POL 1", "0, 1, 0.001", "2000, 1, 0.001"});
    Run(2, 4, path);
    const float first = trans(1), second = trans(2);
    EXPECT_NEAR_REL(first, 1.7, 1e-6);
    Run(2, 4, path);
    EXPECT_EQ(trans(1), first);
    EXPECT_EQ(trans(2), second);

    File({"POL 1", "0, 2, 0.001", "2000, 1, 0.001"}); // same size, at once
    Run(2, 4, path);
    EXPECT_NEAR_REL(trans(1), 2.7, 1e-6);
    DataChanged(ChTransFile); // saved through the Parameters dialog
    Run(2, 4, path);
    EXPECT_NEAR_REL(trans(1), 2.7, 1e-6);
    EXPECT_TRUE(svc.messages.empty());
}

// A file replaced by another of the same size and modification time is read again, however it was replaced:
// copied over with its time kept (cp -p), unpacked in place (tar -x: a new file renamed over the old), or reached
// through a link, moved to another file or leading to a file replaced in turn. The change time of the file read
// tells, also once the tick of the write is long past.
TEST_F(TransCalcTest, AFileReplacedWithItsSizeAndTimeKeptIsReadAgain)
{
    namespace fs = std::filesystem;
    Kinetic({700});
    const fs::file_time_type past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto write = [&](const QString &name, const char *c0) {
        const QString p = dir.filePath(name);
        EXPECT_TRUE(WriteFile(
            p,
            (QStringList{"POL 1", QStringLiteral("0, %1, 0.001").arg(QLatin1String(c0)), "2000, 1, 0.001"}.join(CrLf) +
             CrLf)
                .toLatin1()));
        fs::last_write_time(fs::path(QFile::encodeName(p).toStdString()), past);
        return p;
    };
    struct Case {
        const char *how;
        std::function<QString(const char *)> replace; // writes the new contents, gives the path to read
    };
    const QString target = dir.filePath(QStringLiteral("used.ktr"));
    const QString link = dir.filePath(QStringLiteral("link.ktr"));
    const Case cases[] = {
        {"copied over, time kept", [&](const char *c0) { return write(QStringLiteral("used.ktr"), c0); }},
        {"a new file renamed over it, time kept",
         [&](const char *c0) {
             const QString fresh = write(QStringLiteral("fresh.ktr"), c0);
             fs::rename(QFile::encodeName(fresh).toStdString(), QFile::encodeName(target).toStdString());
             return target;
         }},
        {"a link moved to another file",
         [&](const char *c0) {
             static int n = 0;
             const QString other = write(QStringLiteral("other%1.ktr").arg(++n), c0);
             QFile::remove(link);
             EXPECT_TRUE(QFile::link(other, link));
             return link;
         }},
        {"the file behind a link renamed over, time kept",
         [&](const char *c0) {
             // The link stays as it was: only the file it leads to tells.
             const QString behind = dir.filePath(QStringLiteral("behind.ktr")),
                           to = dir.filePath(QStringLiteral("to.ktr"));
             const QString fresh = write(QStringLiteral("fresh.ktr"), c0);
             fs::rename(QFile::encodeName(fresh).toStdString(), QFile::encodeName(behind).toStdString());
             if (!fs::is_symlink(QFile::encodeName(to).toStdString())) {
                 EXPECT_TRUE(QFile::link(behind, to));
             }
             return to;
         }},
    };
    const char *before[] = {"1.0", "2.0", "3.0", "7.0"}, *after[] = {"4.0", "5.0", "6.0", "8.0"};
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        QString path = c.replace(before[i]);
        Run(1, 4, path);
        const float old = trans(1);
        EXPECT_NEAR_REL(old, std::atof(before[i]) + 0.7, 1e-6);
        // Well past the tick of the write: from now on the file's identity alone tells a change.
        QThread::msleep(60);
        Run(1, 4, path);
        EXPECT_EQ(trans(1), old) << "unchanged: the kept function";
        path = c.replace(after[i]);
        Run(1, 4, path);
        EXPECT_NEAR_REL(trans(1), std::atof(after[i]) + 0.7, 1e-6);
        ++i;
    }
    EXPECT_TRUE(svc.messages.empty());
}
