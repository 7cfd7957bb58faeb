/*
 * Runs SaveWithBackup on real files in a temporary directory, with a scripted writer in place of
 * the data file writer. SetUp leaves a file holding "good"; the writer then overwrites it, or
 * leaves it alone when given no bytes, and returns the result that SaveWithBackup has to pass on
 * unless it blocks. The checks read the data file and its .bak and .save neighbours, and the beeps
 * and messages gathered in svc.
 */
#include "support/ScriptedServices.h"
#include "ui/SaveBackup.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class SaveBackupTest : public ::testing::Test {
  protected:
    void SetUp() override { Write(path, "good"); }
    static void Write(const QString &p, const QByteArray &bytes)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray Read(const QString &p)
    {
        QFile f(p);
        // The marker differs from the contents used in the tests, so a missing file is not
        // mistaken for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A writer that writes what it is given and returns a result, as the data file writer does.
    std::function<int16_t()> Writer(const QByteArray &bytes, int16_t result)
    {
        return [this, bytes, result] {
            ++calls;
            // Empty bytes play a writer that fails before it touches the file.
            if (!bytes.isEmpty()) Write(path, bytes);
            return result;
        };
    }
    bool Exists(const char *suffix) const { return QFileInfo::exists(path + QString::fromLatin1(suffix)); }

    QTemporaryDir dir;
    // Must stay declared after dir, since members are initialized in order of declaration.
    QString path = dir.filePath(QStringLiteral("data.kvd"));
    ScriptedServices svc;
    int calls = 0;
};
} // namespace

TEST_F(SaveBackupTest, SuccessDeletesTheBackup)
{
    EXPECT_EQ(SaveWithBackup(path, Writer("new", 0)), 0);
    EXPECT_EQ(Read(path), QByteArray("new"));
    EXPECT_FALSE(Exists(".bak"));
    EXPECT_FALSE(Exists(".save"));
    EXPECT_EQ(svc.beeps, 0);
}

TEST_F(SaveBackupTest, FailedWriteKeepsThePreviousFileAsSave)
{
    EXPECT_EQ(SaveWithBackup(path, Writer("par", 1)), 1);
    EXPECT_EQ(Read(path), QByteArray("par")); // the partly written file
    EXPECT_EQ(Read(path + QStringLiteral(".save")), QByteArray("good"));
    EXPECT_FALSE(Exists(".bak"));
    EXPECT_EQ(svc.beeps, 1);
}

TEST_F(SaveBackupTest, NothingWrittenMovesTheBackupBack)
{
    for (int16_t result : {2, 3}) {
        // The second pass starts from "good" again because the first one moved the backup back.
        EXPECT_EQ(SaveWithBackup(path, Writer(QByteArray(), result)), result);
        EXPECT_EQ(Read(path), QByteArray("good"));
        EXPECT_FALSE(Exists(".bak"));
    }
    EXPECT_TRUE(svc.messages.empty());
}

TEST_F(SaveBackupTest, LeftoverBackupBlocksBeforeAnythingIsTouched)
{
    Write(path + QStringLiteral(".bak"), "older");
    EXPECT_EQ(SaveWithBackup(path, Writer("new", 0)), SaveBlocked);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Read(path), QByteArray("good"));
    EXPECT_EQ(Read(path + QStringLiteral(".bak")), QByteArray("older"));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation);
}

TEST_F(SaveBackupTest, FailedWriteWithLeftoverSaveKeepsTheBackup)
{
    // The .save name is taken, so the good copy has to stay under .bak and "oldest" must survive.
    Write(path + QStringLiteral(".save"), "oldest");
    EXPECT_EQ(SaveWithBackup(path, Writer("par", 1)), 1);
    EXPECT_EQ(Read(path + QStringLiteral(".bak")), QByteArray("good"));
    EXPECT_EQ(Read(path + QStringLiteral(".save")), QByteArray("oldest"));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_TRUE(svc.messages[0].text.contains(QDir::toNativeSeparators(path + QStringLiteral(".bak"))));
}

TEST_F(SaveBackupTest, MissingFileIsWrittenWithoutBackup)
{
    QFile::remove(path);
    EXPECT_EQ(SaveWithBackup(path, Writer("new", 0)), 0);
    EXPECT_EQ(Read(path), QByteArray("new"));
    EXPECT_FALSE(Exists(".bak"));
}
