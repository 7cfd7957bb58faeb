// Any text as a reduced data exchange file: the reader must report, never crash, hang or read out of bounds.
#include "FuzzInput.h"
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The data file magics belong to the other target.
    if (size >= 4 && (std::memcmp(data, "KVLD", 4) == 0 || std::memcmp(data, "KVLT", 4) == 0)) return 0;
    LoadInput(QStringLiteral("input.kvx"), QByteArray(), data, size);
    return 0;
}
