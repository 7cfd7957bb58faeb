#include "platform/core/AtomicFile.h"
#include "support/FaultyFileSystem.h"
#include "support/TestUtil.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
QStringList Sorted(QStringList l)
{
    l.sort();
    return l;
}
mode_t Mode(const QString &p)
{
    struct stat st {};
    ::lstat(QFile::encodeName(p).constData(), &st);
    return st.st_mode;
}

// A save of bytes to path in a child process that stops when its temporary file is written, synced and closed,
// just before the rename: the parent reads one byte from ready when it has stopped and writes one byte to go to
// let it finish. The child exits 0 when its save succeeded.
struct StoppedSave {
    pid_t pid = -1;
    int ready = -1, go = -1;

    static StoppedSave Start(const QString &path, const QByteArray &bytes)
    {
        int r[2], g[2];
        if (::pipe(r) != 0 || ::pipe(g) != 0) return {};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(r[0]);
            ::close(g[1]);
            static int readyOut, goIn;
            readyOut = r[1];
            goIn = g[0];
            FileSystem().rename = [](const char *from, const char *to) {
                char c = 0;
                if (::write(readyOut, &c, 1) != 1 || ::read(goIn, &c, 1) != 1) ::_exit(3);
                return ::rename(from, to);
            };
            ::_exit(WriteFileAtomic(path, bytes).ok ? 0 : 1);
        }
        ::close(r[1]);
        ::close(g[0]);
        StoppedSave s{pid, r[0], g[1]};
        char c;
        if (pid < 0 || ::read(s.ready, &c, 1) != 1) s.pid = -1;
        return s;
    }
    // The exit status of the child after it was let go (or killed).
    int Finish(bool kill)
    {
        if (kill)
            ::kill(pid, SIGKILL);
        else
            ::write(go, "g", 1);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(ready);
        ::close(go);
        return status;
    }
};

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

// A killed save leaves its temporary file, a whole copy, beside the file; the next save of that file removes
// it, but never the temporary file of a save still running (in another process) nor a file that only looks
// alike or belongs to another file.
TEST_F(AtomicFileTest, NextSaveRemovesWhatKilledSavesLeftAndSparesRunningSaves)
{
    // ".mine.kvd.1a2b~" is a leftover of another file whose name is as long as this one's.
    const QStringList bystanders = {QStringLiteral(".data.kvd.my notes~"), QStringLiteral(".other.kvd.1a2b~"),
                                    QStringLiteral(".mine.kvd.1a2b~"), QStringLiteral(".data.kvd.1a2b~.bak"),
                                    QStringLiteral("data.kvd.1a2b~")};
    for (const QString &b : bystanders)
        ASSERT_TRUE(WriteFile(dir.filePath(b), "keep"));
    const QStringList before = Entries(dir.path());

    StoppedSave killed = StoppedSave::Start(path, QByteArray(7000, 'k'));
    ASSERT_GT(killed.pid, 0);
    const int killedStatus = killed.Finish(true);
    ASSERT_TRUE(WIFSIGNALED(killedStatus));
    QStringList leftover = Entries(dir.path());
    for (const QString &e : before)
        leftover.removeOne(e);
    ASSERT_EQ(leftover.size(), 1);
    EXPECT_TRUE(leftover[0].startsWith(QLatin1String(".data.kvd."))) << leftover[0].toStdString();
    EXPECT_EQ(Read(path), oldBytes);

    const QByteArray runningBytes(8000, 'r');
    StoppedSave running = StoppedSave::Start(path, runningBytes);
    ASSERT_GT(running.pid, 0);
    QStringList runningTemp = Entries(dir.path());
    for (const QString &e : before + leftover)
        runningTemp.removeOne(e);
    ASSERT_EQ(runningTemp.size(), 1);

    ASSERT_TRUE(WriteFileAtomic(path, newBytes).ok);
    EXPECT_EQ(Read(path), newBytes);
    EXPECT_EQ(Sorted(Entries(dir.path())), Sorted(before + runningTemp));

    // The running save goes on undisturbed and its file becomes the data file.
    const int runningStatus = running.Finish(false);
    ASSERT_TRUE(WIFEXITED(runningStatus));
    EXPECT_EQ(WEXITSTATUS(runningStatus), 0);
    EXPECT_EQ(Read(path), runningBytes);
    EXPECT_EQ(Sorted(Entries(dir.path())), Sorted(before));
    for (const QString &b : bystanders)
        EXPECT_EQ(Read(dir.filePath(b)), "keep") << b.toStdString();
}

// A save's temporary file can be taken for a leftover in the moment between its making and its lock, by a
// save that ends just then; the save sees its file gone, makes another and still writes.
TEST_F(AtomicFileTest, ASaveWhoseTemporaryFileWasTakenForALeftoverMakesAnother)
{
    FileSystemScope restore;
    static bool nested;
    nested = false;
    static QString target;
    target = path;
    FileSystem().open = [](const char *p, int flags, mode_t mode) {
        const int fd = ::open(p, flags, mode);
        if (!nested && (flags & O_CREAT)) {
            nested = true;
            EXPECT_TRUE(WriteFileAtomic(target, "the other save").ok);
        }
        return fd;
    };
    ASSERT_TRUE(WriteFileAtomic(path, newBytes).ok);
    EXPECT_TRUE(nested);
    EXPECT_EQ(Read(path), newBytes);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("data.kvd")});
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
