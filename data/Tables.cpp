/*
 * Hands on the fault kept by out-of-range table accesses. Taking it resets the count, so the next
 * fault records its index afresh; reporting clears it before showing the message.
 */
#include "data/Tables.h"
#include "data/SystemProc.h"

bool TableFaultPending()
{
    return table_detail::kept.faults > 0;
}

std::optional<TableFault> TakeTableFault()
{
    if (table_detail::kept.faults == 0) return std::nullopt;
    const TableFault f = table_detail::kept;
    table_detail::kept = {0, 0, 0};
    return f;
}

void ReportTableFault()
{
    if (const std::optional<TableFault> f = TakeTableFault())
        ServiceMessage(QStringLiteral("Table index %1 out of range 0 to %2").arg(f->index).arg(f->hi));
}
