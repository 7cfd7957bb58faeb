#include "platform/core/TypedNumber.h"

#include <gtest/gtest.h>
#include <limits>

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
        {"1e-400", StoredNumber::Whole, true}, // beyond a double, which the program cannot read
    };
    for (const Case &c : cases)
        EXPECT_EQ(BeyondStoredRange(QString::fromLatin1(c.text), c.kind), c.beyond) << c.text;
}

// A single is written with the fewest digits that read back as the same single: seven for most, up to nine.
TEST(GeneralSingle, ReadsBackAsTheSameSingle)
{
    const struct {
        float value;
        const char *text;
    } cases[] = {
        {16777216.0f, "16777216"},
        {123456.78f, "123456.78"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {-std::numeric_limits<float>::min(), "-1.1754944e-38"},
        {static_cast<float>(1.0 / 3.0), "0.33333334"},
        {0.1f, "0.1"},
        {99.3f, "99.3"},
        {0.0f, "0"},
    };
    for (const auto &c : cases) {
        const QString text = GeneralSingle(c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        EXPECT_EQ(static_cast<float>(text.toDouble()), c.value) << c.text;
    }
}

// The texts a table's read-back takes as a number; any other text in a number cell would be read as 0.
TEST(ReadsAsNumber, PlainNumbersOnly)
{
    for (const char *t : {"7", " -1.5 ", "1,5", ".5", "5.", "2.5e-3", "1E40"})
        EXPECT_TRUE(ReadsAsNumber(QString::fromLatin1(t))) << t;
    for (const char *t : {"abc", "NaN", "inf", "1e", "10/0", "2*3", "-", ".", "1.5.2", ""})
        EXPECT_FALSE(ReadsAsNumber(QString::fromLatin1(t))) << t;
}

// One message for every entry refused at once: what each is, the ranges among them, and what the cells now hold.
TEST(RangeRefusal, SaysWhatWasRefusedAndWhatTheCellsKeep)
{
    using Cells = RangeRefusal::Cells;
    const QString crLf = QStringLiteral("\r\n");
    RangeRefusal valence;
    valence.add(QStringLiteral("40000"), StoredNumber::Whole, QStringLiteral("0"));
    EXPECT_EQ(valence.text(Cells::Emptied), QStringLiteral("Number out of range:  40000    ") + crLf +
                                                QStringLiteral("A whole number lies between -32768 and 32767.    ") +
                                                crLf + QStringLiteral("The cell is set to 0.    "));
    RangeRefusal both;
    both.add(QStringLiteral("1e400"), StoredNumber::Single);
    both.add(QStringLiteral("40000"), StoredNumber::Whole, QStringLiteral("0"));
    both.addNoNumber(QStringLiteral("1e"));
    EXPECT_EQ(both.text(Cells::Emptied),
              QStringLiteral("Numbers out of range:  1e400, 40000    ") + crLf +
                  QStringLiteral("A value is 0 or lies between 1.2E-38 and 3.4E+38 in size.    ") + crLf +
                  QStringLiteral("A whole number lies between -32768 and 32767.    ") + crLf +
                  QStringLiteral("Not a number:  1e    ") + crLf +
                  QStringLiteral("A cell takes a number or one operation on two numbers, such as 2.5*4.    ") + crLf +
                  QStringLiteral("The cells are left empty or set to 0.    "));
    RangeRefusal editor;
    editor.addNoNumber(QStringLiteral("3/0"));
    EXPECT_TRUE(editor.text(Cells::Unchanged).endsWith(QStringLiteral("2.5*4.    ")));
    EXPECT_TRUE(editor.text(Cells::AsTheyWere).endsWith(crLf + QStringLiteral("The cell is left as it was.    ")));
}
} // namespace
