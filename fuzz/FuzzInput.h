#pragma once
// What the data-file fuzz targets share: a scratch folder (memory-backed where the system has one: a million
// writes to a disk folder cost more than the reads), an isolated settings store, and an empty data set that
// every input starts from (InitData runs once; the settings store is slow).
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "platform/core/SettingsStore.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

struct FuzzScratch {
    QTemporaryDir dir{QDir(QStringLiteral("/dev/shm")).exists()
                          ? QStringLiteral("/dev/shm/kvl-fuzz-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/kvl-fuzz-XXXXXX")};
    DataSet empty;
    FuzzScratch()
    {
        SettingsStore::UseFile(dir.filePath(QStringLiteral("settings.ini")));
        InitData();
        empty = DS();
    }
};

inline FuzzScratch &Scratch()
{
    static FuzzScratch scratch;
    return scratch;
}

// Writes prefix and the input to a file of the scratch folder and opens it as File/Open does, from the
// empty data set. The library is KVL.lib of the program folder (KVL_PROGRAM_DIR); without one every lookup
// reports a missing library, which is a path of its own.
inline void LoadInput(const QString &fileName, const QByteArray &prefix, const uint8_t *data, size_t size)
{
    FuzzScratch &s = Scratch();
    const QString path = s.dir.filePath(fileName);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        f.write(prefix);
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    DS() = s.empty;
    LoadDataFile(path);
}
