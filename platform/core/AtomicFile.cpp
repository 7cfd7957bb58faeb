#include "platform/core/AtomicFile.h"
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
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
    for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
        temp = Native(TempName(res.target));
        // A new file gets the permissions the user's umask gives; a replaced file gets its own below.
        fd = Ops().open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, res.existed ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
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
    res.ok = true;
    return res;
}
