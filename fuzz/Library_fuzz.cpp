// Feeds arbitrary bytes to the library reader as KVL.lib: every damage must end in a message, never a crash.
#include "FuzzInput.h"
#include "data/DataSet.h"
#include "data/Library.h"
#include <QFile>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The memory-backed scratch folder: a disk file rewritten for every input is flushed every time.
    static const QString path = Scratch().dir.filePath(QStringLiteral("KVL.lib"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    SetLibraryPath(path);
    DataSet &d = DS();
    d.LibOpt(LibOption::Lookup) = 1;
    d.LibOpt(LibOption::Splitting) = static_cast<int16_t>(size % 3);
    d.LibOpt(LibOption::Scaling) = static_cast<int16_t>(size / 3 % 3);
    d.Settings(Set::Source) = static_cast<int16_t>(size % 2);
    d.Settings(Set::CrossSection) = static_cast<int16_t>(size / 2 % 5);
    d.ExcEnergy = 1486.6f;
    d.NumElem = 3;
    d.ElemSym(1) = "H";
    d.LineName(1) = "1s";
    d.ElemSym(2) = "Fe";
    d.LineName(2) = "2p3";
    d.ElemSym(3) = "Au";
    d.LineName(3) = "4f7";
    (void)FillFromLibrary(1, 3);
    (void)LibRefreshElements();
    (void)LibLineList(QStringLiteral("Fe"));
    d.Settings(Set::Model) = ModSphere;
    (void)LoadModelCoef();
    if (OpenLibrary().value) {
        for (int16_t z : {1, 26, 79, 103})
            LibAsymBeta(z, QStringLiteral("4f7"), static_cast<int16_t>(z % 2));
        CloseLibrary();
    }
    return 0;
}
