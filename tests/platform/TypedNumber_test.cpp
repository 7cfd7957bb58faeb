#include "platform/core/TypedNumber.h"

#include <gtest/gtest.h>

namespace {
// The edges of the stored kinds: single precision holds 3.4028235E+38 at most (what rounds to it) and 1.1754944E-38 at
// least in size (below that it keeps fewer digits), 16-bit whole numbers -32768 to 32767 after rounding halves to even.
TEST(BeyondStoredRange, EdgesOfEachKind)
{
    struct Case {
        const char *text;
        StoredNumber kind;
        bool beyond;
    } const cases[] = {
        {"3.4e38", StoredNumber::Single, false},
        {"3.4028235e38", StoredNumber::Single, false},   // the largest single as it is written
        {"-3.40282356e38", StoredNumber::Single, false}, // rounds to it
        {"3.4028236e38", StoredNumber::Single, true},    // rounds beyond it
        {"3.41e38", StoredNumber::Single, true},
        {"-1e40", StoredNumber::Single, true},
        {"1,5e40", StoredNumber::Single, true}, // either decimal mark
        {"1e400", StoredNumber::Single, true},  // beyond a double too
        {"1.2e-38", StoredNumber::Single, false},
        {"1e-39", StoredNumber::Single, true},
        {"1e-400", StoredNumber::Single, true},
        {"0", StoredNumber::Single, false},
        {"-0.0e-50", StoredNumber::Single, false}, // zero however written
        {" 12.5 ", StoredNumber::Single, false},
        {"1e40 x", StoredNumber::Single, false}, // no number: not judged here
        {"", StoredNumber::Single, false},
        {"1e40", StoredNumber::None, false},
        {"32767", StoredNumber::Whole, false},
        {"32767.5", StoredNumber::Whole, true}, // rounds to 32768
        {"-32768", StoredNumber::Whole, false},
        {"-32769", StoredNumber::Whole, true},
        {"1e-50", StoredNumber::Whole, false}, // the whole number 0
    };
    for (const Case &c : cases)
        EXPECT_EQ(BeyondStoredRange(QString::fromLatin1(c.text), c.kind), c.beyond) << c.text;
}
} // namespace
