#pragma once
// A file system seam for the write path's tests: any step of a write can fail with an error of choice, a
// write can take only part of its bytes first (a disk filling up), and the process can be "killed" before
// any step (the step throws Killed and nothing after it runs).
#include "platform/core/AtomicFile.h"
#include <algorithm>
#include <cerrno>
#include <set>
#include <unistd.h>

class FaultyFileSystem {
  public:
    enum Op { None, Open, Write, Fsync, Close, Rename };
    struct Killed {};

    FaultyFileSystem()
    {
        self() = this;
        FileSystemOps &fs = FileSystem();
        fs.open = [](const char *p, int flags, mode_t mode) {
            self()->step(Open);
            if (self()->fails(Open)) return -1;
            const int fd = self()->real.open(p, flags, mode);
            if (fd >= 0) self()->fds.insert(fd);
            return fd;
        };
        fs.write = [](int fd, const void *buf, size_t n) -> ssize_t {
            self()->step(Write);
            FaultyFileSystem &f = *self();
            if (f.failOp == Write && f.room >= 0) {
                // The disk takes what fits, then refuses.
                if (f.room == 0) {
                    errno = f.error;
                    return -1;
                }
                const size_t take = std::min(n, size_t(f.room));
                f.room -= long(take);
                return f.real.write(fd, buf, take);
            }
            if (f.fails(Write)) return -1;
            return f.real.write(fd, buf, n);
        };
        fs.fsync = [](int fd) {
            self()->step(Fsync);
            if (self()->fails(Fsync)) return -1;
            ++self()->syncs;
            return self()->real.fsync(fd);
        };
        fs.close = [](int fd) {
            self()->step(Close);
            self()->fds.erase(fd);
            const int r = self()->real.close(fd);
            if (self()->fails(Close)) return -1; // closed, but the late error is reported (as NFS does)
            return r;
        };
        fs.rename = [](const char *a, const char *b) {
            self()->step(Rename);
            if (self()->fails(Rename)) return -1;
            return self()->real.rename(a, b);
        };
    }
    ~FaultyFileSystem()
    {
        for (int fd : fds)
            ::close(fd);
        self() = nullptr;
    }

    // The step (counted from 1 over every call) before which the process dies; 0 never.
    int killAt = 0;
    // The operation that fails, with errno error; for Write with room >= 0 after that many bytes.
    Op failOp = None;
    int error = 0;
    long room = -1;
    int steps = 0;
    int syncs = 0;

  private:
    static FaultyFileSystem *&self()
    {
        static FaultyFileSystem *p = nullptr;
        return p;
    }
    void step(Op)
    {
        if (++steps == killAt) throw Killed{};
    }
    bool fails(Op op)
    {
        if (failOp != op) return false;
        errno = error;
        return true;
    }

    FileSystemScope restore;
    FileSystemOps real = RealFileSystem();
    std::set<int> fds;
};
