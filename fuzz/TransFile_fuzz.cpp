// Transmission function files of any content: the reader must end with a status code, never crash or hang.
#include "FuzzInput.h"
#include "data/TransFile.h"
#include <QFile>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // In the memory-backed scratch folder: rewriting a disk file a thousand times a second makes the file
    // system flush each one, which costs far more than reading it.
    static const QString path = Scratch().dir.filePath(QStringLiteral("input.ktr"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    QString p = path;
    int16_t status = TransQuiet;
    TransFile file;
    TransCoefTable coef;
    TransEnergyTable energy;
    int16_t type = 0, order = 0, rows = 0;
    if (OpenTransFile(p, status, file).value) (void)ReadTransFile(file, type, coef, order, rows, energy, status);
    if (status < 0 || status > 9 || rows < 0 || rows > MaxTransRows) __builtin_trap();
    int16_t t = 0, o = 0;
    (void)GetTransFileType(path, t, o);
    return 0;
}
