#pragma once
// Writing a file so that a crash, a kill or a full disk at any moment leaves either the old or the new file
// whole: the bytes go to a temporary file in the target's folder, are synced to the disk, and the temporary
// file is renamed over the target. A symbolic link is followed (the link stays, its target is replaced); the
// mode and, where allowed, the owner of the file being replaced are kept. A write that is killed leaves its
// hidden temporary file (".NAME.xxxxxx~", a whole copy); the next write of that file that succeeds removes such
// leftovers, never the temporary file of a write still running (each write holds a lock on its own).
//
// The system calls go through FileSystemOps so that tests can make any step fail (disk full, I/O error) or
// stop (a kill) and benchmarks can leave out the sync.
#include <QByteArray>
#include <QString>
#include <sys/types.h>

struct FileSystemOps {
    int (*open)(const char *path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void *buf, size_t n);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char *from, const char *to);
    int (*unlink)(const char *path);
    int (*fchmod)(int fd, mode_t mode);
    int (*fchown)(int fd, uid_t uid, gid_t gid);
};
// The operations in use; a test changes entries and restores them with FileSystemScope.
FileSystemOps &FileSystem();
// The real system calls.
FileSystemOps RealFileSystem();

class FileSystemScope {
  public:
    FileSystemScope() : saved_(FileSystem()) {}
    ~FileSystemScope() { FileSystem() = saved_; }
    FileSystemScope(const FileSystemScope &) = delete;
    FileSystemScope &operator=(const FileSystemScope &) = delete;

  private:
    FileSystemOps saved_;
};

struct AtomicWriteResult {
    bool ok = false;
    int sysError = 0;     // errno of the step that failed
    bool existed = false; // a file was there before; it is unchanged when ok is false
    QString target;       // the file really written: path with its links resolved
    // Set when the file's folder could not be made: the folder, or the file that stands where one of its
    // folders should be (sysError ENOTDIR).
    QString folderNotMade;
};

AtomicWriteResult WriteFileAtomic(const QString &path, const QByteArray &bytes);

// Makes the folder that path goes into, with every missing folder above it. ok when the folder is there;
// otherwise folderNotMade and sysError say which folder could not be made and why.
AtomicWriteResult MakeFolderFor(const QString &path);

// The file a write of path would replace: path itself, or the file its symbolic links lead to.
QString ResolvedWriteTarget(const QString &path);

// A file the program must not replace: it exists and it has no write permission for anybody (the read-only
// mark, which the superuser could otherwise ignore), or this user may not write it.
bool IsReadOnlyFile(const QString &path);
