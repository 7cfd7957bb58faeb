// Transmission function files of any content: the reader must end with a status code, never crash or hang.
#include "data/TransFile.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("kvl_trans_fuzz_%1.ktr").arg(QCoreApplication::applicationPid()));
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
