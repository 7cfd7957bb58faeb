// Any lines after the header and data file line of a workspace: the reader must stop with its reason or read to
// the end, and the values it gives the data set must stay in their ranges; it must never crash or convert out
// of range. No window is made: this target is about the reading.
#include "FuzzInput.h"
#include "data/WorkspaceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzScratch &s = Scratch();
    QByteArray bytes = QByteArray(WorkspaceHeader) + "\r\nC:/data/ws.kvd\r\n";
    bytes.append(reinterpret_cast<const char *>(data), qsizetype(size));
    DataSet &d = DS();
    d = s.empty;
    // A small data set to take the values into: two lines, two experiments.
    d.NumElem = 2;
    d.NumExper = d.NumExpRows = 2;
    const WorkspaceRead ws = ParseWorkspace(bytes, QStringLiteral("fuzz.kvw"));
    if (ws.dataFile.isEmpty()) __builtin_trap();
    for (const WsEntry &e : ws.entries) {
        if (e.kind == WsEntry::Kind::Pos)
            for (const WsDialogPlace &p : e.dialogs)
                if (p.slot < 0 || p.slot > 4) __builtin_trap();
        if (e.kind != WsEntry::Kind::Win) continue;
        if (e.window.position < 0 || e.window.position > 9) __builtin_trap();
        WsTaken taken;
        if (!TakeWindowValues(e.window, d, taken).isEmpty()) break;
    }
    if (ws.complete && !ws.stop.isEmpty()) __builtin_trap();
    if (d.ResType < 0 || d.ResType > 7 || d.ChartAxis < 1 || d.ChartAxis > MaxLabels) __builtin_trap();
    if (d.BaseElem < 1 || (d.NumElem > 0 && d.BaseElem > d.NumElem)) __builtin_trap();
    return 0;
}
