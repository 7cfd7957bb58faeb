#include "data/Tables.h"
#include "data/SystemProc.h"
#include <cstdio>
#include <cstdlib>

namespace {
TableFault kept{0, 0, 0};
} // namespace

void table_detail::NoteFault(int index, int hi)
{
#ifdef KVL_TABLE_FAULT_ABORT
    // Fuzzing: a fault must stop the run where it happens, not pass as a message nobody reads.
    std::fprintf(stderr, "table index %d out of range 0 to %d\n", index, hi);
    std::abort();
#endif
    if (kept.faults == 0) kept = {index, hi, 0};
    ++kept.faults;
}

bool TableFaultPending()
{
    return kept.faults > 0;
}

std::optional<TableFault> TakeTableFault()
{
    if (kept.faults == 0) return std::nullopt;
    const TableFault f = kept;
    kept = {0, 0, 0};
    return f;
}

void ReportTableFault()
{
    if (const std::optional<TableFault> f = TakeTableFault())
        ServiceMessage(QStringLiteral("Table index %1 out of range 0 to %2").arg(f->index).arg(f->hi));
}
