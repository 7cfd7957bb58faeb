// Any bytes as a data file: the reader must report, never crash, hang or read out of bounds.
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "platform/core/SettingsStore.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Memory-backed when the system has it: a million writes to a disk folder cost more than the reads.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/kvl-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/kvl-fuzz-XXXXXX"));
    // The library is KVL.lib of the program folder (KVL_PROGRAM_DIR); without one every lookup reports a
    // missing library, which is a path of its own.
    static const bool once = [] {
        SettingsStore::UseFile(dir.filePath(QStringLiteral("settings.ini")));
        InitData();
        return true;
    }();
    (void)once;
    // InitData once; every input then starts from a copy of that empty data set (the settings store is slow).
    static const DataSet empty = DS();
    const QString path = dir.filePath(QStringLiteral("input.kvd"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        // Data files only: the exchange reader has a target of its own.
        if (size < 4 || (std::memcmp(data, "KVLD", 4) != 0 && std::memcmp(data, "KVLT", 4) != 0)) f.write("KVLD", 4);
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    DS() = empty;
    QString name = path;
    bool ok = false;
    LoadDataFile(name, ok);
    return 0;
}
