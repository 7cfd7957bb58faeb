#include "platform/core/AtomicFile.h"
#include "support/FaultyFileSystem.h"
#include "support/TestUtil.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray Read(const QString &p)
{
    return QFileInfo::exists(p) ? ReadFile(p) : QByteArray("<missing>");
}
// Everything in the folder: a failed or killed write must leave nothing but the files that were there.
QStringList Entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
mode_t Mode(const QString &p)
{
    struct stat st {};
    ::lstat(QFile::encodeName(p).constData(), &st);
    return st.st_mode;
}

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(WriteFile(path, oldBytes)); }
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("data.kvd"));
    QByteArray oldBytes = QByteArray(5000, 'o');
    QByteArray newBytes = QByteArray(9000, 'n');
};
} // namespace

TEST_F(AtomicFileTest, WritesAndSyncs)
{
    FaultyFileSystem fs;
    const AtomicWriteResult r = WriteFileAtomic(path, newBytes);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.existed);
    EXPECT_EQ(Read(path), newBytes);
    EXPECT_EQ(fs.syncs, 2); // the file, then its folder
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("data.kvd")});
}

// Each failing step leaves the previous file whole, no temporary file, and the error of the step.
TEST_F(AtomicFileTest, AnyFailingStepKeepsThePreviousFile)
{
    struct Case {
        FaultyFileSystem::Op op;
        int error;
        long room;
    };
    const Case cases[] = {
        {FaultyFileSystem::Open, EACCES, -1},    {FaultyFileSystem::Write, ENOSPC, 0},
        {FaultyFileSystem::Write, ENOSPC, 4096}, {FaultyFileSystem::Write, EIO, -1},
        {FaultyFileSystem::Fsync, EIO, -1},      {FaultyFileSystem::Fsync, ENOSPC, -1},
        {FaultyFileSystem::Close, EDQUOT, -1},   {FaultyFileSystem::Rename, EACCES, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " errno " << c.error << " room " << c.room);
        FaultyFileSystem fs;
        fs.failOp = c.op;
        fs.error = c.error;
        fs.room = c.room;
        const AtomicWriteResult r = WriteFileAtomic(path, newBytes);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.sysError, c.error);
        EXPECT_TRUE(r.existed);
        EXPECT_EQ(Read(path), oldBytes);
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("data.kvd")});
    }
}

// A kill before any step of the write leaves the old or the new file whole under the name, never a mix.
TEST_F(AtomicFileTest, KillAtAnyMomentLeavesOldOrNewFile)
{
    int total = 0;
    {
        FaultyFileSystem fs;
        ASSERT_TRUE(WriteFileAtomic(path, newBytes).ok);
        total = fs.steps;
        ASSERT_TRUE(WriteFile(path, oldBytes));
    }
    ASSERT_GE(total, 6);
    bool sawOld = false, sawNew = false;
    for (int k = 1; k <= total + 1; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(WriteFile(path, oldBytes));
        {
            FaultyFileSystem fs;
            fs.killAt = k;
            try {
                WriteFileAtomic(path, newBytes);
            } catch (const FaultyFileSystem::Killed &) {
            }
        }
        const QByteArray now = Read(path);
        EXPECT_TRUE(now == oldBytes || now == newBytes);
        sawOld = sawOld || now == oldBytes;
        sawNew = sawNew || now == newBytes;
        // What a kill leaves besides is a hidden temporary file, never a second visible one.
        for (const QString &e : Entries(dir.path()))
            if (e != QLatin1String("data.kvd")) {
                EXPECT_TRUE(e.startsWith(QLatin1String(".data.kvd."))) << e.toStdString();
                QFile::remove(dir.filePath(e));
            }
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

TEST_F(AtomicFileTest, KeepsLinksModeAndMakesNewFilesByUmask)
{
    // A symbolic link stays a link; the file it points at gets the new content.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/target.kvd"));
    ASSERT_TRUE(WriteFile(target, oldBytes));
    const QString link = dir.filePath(QStringLiteral("link.kvd"));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(::chmod(QFile::encodeName(target).constData(), 0600) == 0);
    const AtomicWriteResult r = WriteFileAtomic(link, newBytes);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.target, QFileInfo(target).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(target), newBytes);
    EXPECT_EQ(Mode(target) & 07777, mode_t(0600));

    // A link to a file that does not exist yet creates it where the link points.
    const QString dangling = dir.filePath(QStringLiteral("dangling.kvd"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real/later.kvd")), dangling));
    ASSERT_TRUE(WriteFileAtomic(dangling, newBytes).ok);
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(Read(dir.filePath(QStringLiteral("real/later.kvd"))), newBytes);

    // The owner and group of a replaced file are kept where the user may keep them (the superuser may).
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 4321, 4322), 0);
        ASSERT_TRUE(WriteFileAtomic(target, oldBytes).ok);
        struct stat st {};
        ::stat(QFile::encodeName(target).constData(), &st);
        EXPECT_EQ(st.st_uid, uid_t(4321));
        EXPECT_EQ(st.st_gid, gid_t(4322));
    }

    const mode_t mask = ::umask(022);
    ::umask(mask);
    const QString fresh = dir.filePath(QStringLiteral("fresh.kvd"));
    const AtomicWriteResult n = WriteFileAtomic(fresh, newBytes);
    ASSERT_TRUE(n.ok);
    EXPECT_FALSE(n.existed);
    EXPECT_EQ(Mode(fresh) & 0777, mode_t(0666 & ~mask));
}

TEST_F(AtomicFileTest, RefusesWhatIsNoRegularFileAndMissingFolders)
{
    EXPECT_EQ(WriteFileAtomic(dir.path(), newBytes).sysError, EISDIR);
    const AtomicWriteResult gone = WriteFileAtomic(dir.filePath(QStringLiteral("gone/x.kvd")), newBytes);
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.sysError, ENOENT);
    EXPECT_FALSE(gone.existed);
}

TEST_F(AtomicFileTest, ReadOnlyMarkHoldsForEveryUser)
{
    EXPECT_FALSE(IsReadOnlyFile(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    EXPECT_TRUE(IsReadOnlyFile(path)); // the superuser too
    EXPECT_FALSE(IsReadOnlyFile(dir.filePath(QStringLiteral("missing.kvd"))));
}

// A real full file system, where the machine lets a test mount one.
TEST_F(AtomicFileTest, FullTmpfsKeepsThePreviousFile)
{
    QTemporaryDir mnt;
    if (::mount("tmpfs", QFile::encodeName(mnt.path()).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    const QString p = mnt.filePath(QStringLiteral("data.kvd"));
    const QByteArray small(20000, 's');
    ASSERT_TRUE(WriteFile(p, small));
    const AtomicWriteResult r = WriteFileAtomic(p, QByteArray(60000, 'b'));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.sysError, ENOSPC);
    EXPECT_EQ(Read(p), small);
    EXPECT_EQ(Entries(mnt.path()), QStringList{QStringLiteral("data.kvd")});
    ::umount(QFile::encodeName(mnt.path()).constData());
}
