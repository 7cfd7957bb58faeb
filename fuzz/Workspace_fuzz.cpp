// Any lines after the header and data file line of a workspace: the reader must stop with its message or
// restore, keeping every value in its range; it must never crash or convert out of range. The windows are
// not made (no main window): this target is about the reading.
#include "FuzzInput.h"
#include "ui/Workspace.h"
#include <QStandardPaths>

namespace {
struct WorkspaceScratch {
    QString dataFile;
    WorkspaceScratch()
    {
        FuzzScratch &s = Scratch();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(s.dir.path()));
        // A small data set to restore: two lines, two experiments.
        DataSet &d = DS();
        d.Titles(1) = QStringLiteral("Workspace fuzz");
        d.NumElem = 2;
        d.ElemSym(1) = QStringLiteral("Al");
        d.LineName(1) = QStringLiteral("2p ");
        d.ElemSym(2) = QStringLiteral("O ");
        d.LineName(2) = QStringLiteral("1s ");
        d.NumExper = d.NumExpRows = 2;
        for (int x = 1; x <= 2; ++x)
            for (int e = 1; e <= 2; ++e)
                d.Intensity(x, e) = 1000.0f * float(x + e);
        dataFile = s.dir.filePath(QStringLiteral("ws.kvd"));
        int16_t result = -1;
        result = SaveDataFile(dataFile).value;
        QDir().mkpath(QFileInfo(WorkspacePath()).absolutePath());
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static WorkspaceScratch ws;
    {
        QFile f(WorkspacePath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write("XPS Kavrel Workspace\r\n");
        f.write(QFile::encodeName(ws.dataFile) + "\r\n");
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    DS() = Scratch().empty;
    LoadWorkspace();
    const DataSet &d = DS();
    if (d.ResType < 0 || d.ResType > 7 || d.ChartAxis < 1 || d.ChartAxis > MaxLabels) __builtin_trap();
    if (d.BaseElem < 1 || (d.NumElem > 0 && d.BaseElem > d.NumElem)) __builtin_trap();
    return 0;
}
