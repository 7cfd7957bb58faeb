// Any bytes as a data file: the reader must report, never crash, hang or read out of bounds.
#include "FuzzInput.h"
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Data files only: the exchange reader has a target of its own.
    const bool magic = size >= 4 && (std::memcmp(data, "KVLD", 4) == 0 || std::memcmp(data, "KVLT", 4) == 0);
    LoadInput(QStringLiteral("input.kvd"), magic ? QByteArray() : QByteArray("KVLD"), data, size);
    return 0;
}
