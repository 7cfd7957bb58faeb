#include "platform/core/AtomicFile.h"
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int SysOpen(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

FileSystemOps &Ops()
{
    static FileSystemOps ops = RealFileSystem();
    return ops;
}

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

// Writes all of bytes, going on after a partial write or an interrupted call.
int WriteAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = Ops().write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO; // a write that takes nothing would never end
        p += n;
        left -= size_t(n);
    }
    return 0;
}

// A hidden name beside the target that no other save uses.
QString TempName(const QString &target)
{
    const QFileInfo fi(target);
    const quint32 r = QRandomGenerator::global()->generate();
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.') + QString::number(r, 36) +
           QLatin1Char('~');
}

// A save holds an exclusive lock on its temporary file from its creation until the rename is done, on a
// descriptor of its own so that closing the written one keeps it. The system drops the lock when the process
// dies, so a temporary file nobody holds is what a killed save left. The lock is flock's: it belongs to the
// open file, not to the process, so two saves in one process shut each other out as two processes do.
class SaveLock {
  public:
    SaveLock() = default;
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;
    ~SaveLock()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    // Locks the file just made; false when a cleanup of leftovers took it away before the lock was had
    // (the name is gone, a new one must be made). Where the file system has no locks the save goes on
    // unlocked, and no cleanup there removes anything either.
    bool Take(int fd)
    {
        int r;
        while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat st {};
        if (r == 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0) return false;
        fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        return true;
    }

  private:
    int fd_ = -1;
};

// "." + name + "." + up to 7 base-36 digits + "~": the temporary names TempName makes for the file name.
bool IsTempNameOf(const char *entry, const QByteArray &name)
{
    const size_t len = std::strlen(entry);
    const size_t fixed = size_t(name.size()) + 3;
    if (len <= fixed || len > fixed + 7 || entry[0] != '.' || entry[len - 1] != '~') return false;
    if (std::memcmp(entry + 1, name.constData(), size_t(name.size())) != 0 || entry[name.size() + 1] != '.')
        return false;
    for (size_t i = size_t(name.size()) + 2; i < len - 1; ++i)
        if (!((entry[i] >= '0' && entry[i] <= '9') || (entry[i] >= 'a' && entry[i] <= 'z'))) return false;
    return true;
}

// Removes the temporary files that killed saves of target left beside it. One that a save still holds
// locked is that save's own and stays; so does anything that is not a regular file of that name. A leftover
// is removed only while this process holds its lock and the name still leads to the file locked, so a save
// that made the name a moment ago sees its file gone when it locks it, and makes another.
void RemoveLeftovers(const QString &target)
{
    const QFileInfo fi(target);
    const QByteArray folder = Native(fi.absolutePath());
    const QByteArray name = Native(fi.fileName());
    DIR *dir = ::opendir(folder.constData());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent *e = ::readdir(dir)) {
        struct stat named {
        }, held{};
        // Only a regular file is opened: opening a device or a pipe of that name could do something.
        if (!IsTempNameOf(e->d_name, name) || ::fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode))
            continue;
        // Read and write: on NFS an exclusive lock needs a file open for writing.
        const int fd = ::openat(dirFd, e->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        const auto same = [](const struct stat &a, const struct stat &b) {
            return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
        };
        if (::fstat(fd, &held) == 0 && same(held, named) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same(held, named))
            ::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Makes the rename itself durable; a folder that cannot be synced still holds the whole new file.
void SyncFolder(const QString &folder)
{
    const int fd = Ops().open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    Ops().fsync(fd);
    Ops().close(fd);
}
} // namespace

FileSystemOps RealFileSystem()
{
    return FileSystemOps{&SysOpen, &::write, &::fsync, &::close, &::rename, &::unlink, &::fchmod, &::fchown};
}

FileSystemOps &FileSystem()
{
    return Ops();
}

QString ResolvedWriteTarget(const QString &path)
{
    QString p = QFileInfo(path).absoluteFilePath();
    // A link to a file that does not exist yet: the file is created where the link points.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo fi(p);
        if (!fi.isSymLink()) return p;
        const QString canonical = fi.canonicalFilePath();
        if (!canonical.isEmpty()) return canonical;
        p = fi.symLinkTarget();
    }
    return p;
}

AtomicWriteResult MakeFolderFor(const QString &path)
{
    AtomicWriteResult res;
    res.target = QFileInfo(path).absoluteFilePath();
    const QString folder = QFileInfo(res.target).absolutePath();
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString sofar;
    for (const QString &part : parts) {
        sofar += QLatin1Char('/') + part;
        const QByteArray native = Native(sofar);
        struct stat st {};
        int err = 0;
        // Another process may make the same folder at the same moment: that is no failure.
        if (::stat(native.constData(), &st) != 0 &&
            (errno != ENOENT || (::mkdir(native.constData(), 0777) != 0 && errno != EEXIST) ||
             ::stat(native.constData(), &st) != 0))
            err = errno;
        else if (!S_ISDIR(st.st_mode))
            err = ENOTDIR;
        if (err == 0) continue;
        res.sysError = err;
        res.folderNotMade = sofar;
        return res;
    }
    res.ok = true;
    return res;
}

bool IsReadOnlyFile(const QString &path)
{
    struct stat st {};
    const QByteArray target = Native(ResolvedWriteTarget(path));
    if (::stat(target.constData(), &st) != 0) return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(target.constData(), W_OK) != 0;
}

AtomicWriteResult WriteFileAtomic(const QString &path, const QByteArray &bytes)
{
    AtomicWriteResult res;
    res.target = ResolvedWriteTarget(path);
    const QByteArray target = Native(res.target);
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) {
        res.existed = true;
        if (!S_ISREG(st.st_mode)) {
            res.sysError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return res;
        }
    } else if (errno != ENOENT) {
        res.sysError = errno;
        return res;
    }

    QByteArray temp;
    int fd = -1;
    SaveLock lock;
    for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
        temp = Native(TempName(res.target));
        // A new file gets the permissions the user's umask gives; a replaced file gets its own below.
        fd = Ops().open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, res.existed ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
        if (fd >= 0 && !lock.Take(fd)) {
            Ops().close(fd);
            fd = -1;
            errno = EEXIST;
        }
    }
    if (fd < 0) {
        res.sysError = errno;
        return res;
    }

    int err = WriteAll(fd, bytes);
    if (err == 0 && res.existed) {
        if (Ops().fchmod(fd, st.st_mode & 07777) != 0) err = errno;
        // Keeping the owner needs the right to give files away; keeping the group is often allowed alone.
        if (err == 0 && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
            Ops().fchown(fd, st.st_uid, st.st_gid) != 0)
            Ops().fchown(fd, uid_t(-1), st.st_gid);
    }
    // The data must be on the disk before the name points at it; a late disk-full shows up here.
    if (err == 0 && Ops().fsync(fd) != 0) err = errno;
    if (Ops().close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && Ops().rename(temp.constData(), target.constData()) != 0) err = errno;
    if (err != 0) {
        Ops().unlink(temp.constData());
        res.sysError = err;
        return res;
    }
    SyncFolder(QFileInfo(res.target).absolutePath());
    // This save is done: what other temporary files of this name remain are leftovers of killed saves,
    // each a whole copy of the file, unless another save holds it.
    RemoveLeftovers(res.target);
    res.ok = true;
    return res;
}
