#include "platform/core/NumFormat.h"
#include "support/TestUtil.h"

namespace {
struct Case {
    double value;
    const char *pattern;
    const char *dot;   // with "." as decimal separator
    const char *comma; // with ","
};

const Case kCases[] = {
    {12.345, "####0.00;\\ ", "12.35", "12,35"},
    {-1, "####0.00;\\ ", " ", " "}, // the empty marker shows blank
    {0, "####0.00;\\ ", "0.00", "0,00"},
    {0.5, "##0.000;\\ ;\\ ", "0.500", "0,500"},
    {0, "##0.000;\\ ;\\ ", " ", " "}, // three sections: zero shows blank too
    {783, "#0\\.00", "7.83", "7.83"}, // escaped point is a literal, not the decimal separator
    {410, "#0\\.00", "4.10", "4.10"},
    {310, "#0\\.00", "3.10", "3.10"},
    {5, "#0\\.00", "0.05", "0.05"},
    {123456.7, "0.0", "123456.7", "123456,7"},
    {-2.5, "0.00", "-2.50", "-2,50"}, // one section: the sign is shown
    {-2.5, "0.00;(0.00)", "(2.50)", "(2,50)"},
    {1.25, "0.##", "1.25", "1,25"},
    {1.2, "0.##", "1.2", "1,2"},
    {2.675, "0.00", "2.68", "2,68"},
    {-1, "0.00;", " ", " "}, // an empty negative section shows blank
    {7, "000", "007", "007"},
    {5, "###,##0", "5", "5"},
    {1234567, "###,##0", "1,234,567", "1.234.567"}, // grouped with the locale's thousands separator
    {1234.5, "#,##0.00", "1,234.50", "1.234,50"},
    {0, "#,##0", "0", "0"},
    // scientific: the mantissa has the pattern's integer digits, the exponent its sign rule and least digits
    {7.213e-4, "0.00e+00;\\ ", "7.21e-04", "7,21e-04"},
    {1e7, "0.00e+00", "1.00e+07", "1,00e+07"},
    {9.999e5, "0.00e+00", "1.00e+06", "1,00e+06"}, // rounding carries into the exponent
    {0, "0.00e+00", "0.00e+00", "0,00e+00"},
    {-0.00123, "0.00e+00", "-1.23e-03", "-1,23e-03"},
    {12345, "0.0E-00", "1.2E04", "1,2E04"}, // "E-" shows only a minus
    {123456, "00.0e+0", "12.3e+4", "12,3e+4"},
    // beyond ten integer digits a fixed pattern shows the exponent form that reads back as the same value
    {3.4028235e38f, "####0.00;\\ ", "3.4028235e+38", "3,4028235e+38"},
    {1e30f, "##0.000;\\ ;\\ ", "1e+30", "1e+30"},
    {1e30, "##0.000", "1e+30", "1e+30"}, // a double that no float equals keeps its own digits
    {-2.5e12, "0.00", "-2.5e+12", "-2,5e+12"},
    {-1e20, "0.00;(0.00)", "(1e+20)", "(1e+20)"},
    {1.25e11, "##0.0 \\n\\m", "1.25e+11 nm", "1,25e+11 nm"},
    {1.5e10, "#,##0", "1.5e+10", "1,5e+10"},
    {9999999999, "###,##0", "9,999,999,999", "9.999.999.999"}, // the largest fixed one
};
} // namespace

TEST(NumFormat, PatternsUnderBothSeparators)
{
    for (const char *dec : kDecSeps) {
        LocaleScope loc(QString::fromLatin1(dec));
        for (const Case &c : kCases) {
            const QString want = QString::fromLatin1(dec[0] == '.' ? c.dot : c.comma);
            EXPECT_EQ(FormatNum(c.value, QString::fromLatin1(c.pattern)), want)
                << c.value << " with " << c.pattern << " under '" << dec << "'";
        }
    }
}

TEST(NumFormat, ValueInUseShowsTheDecimalsItHasUpToFour)
{
    const struct {
        float value;
        const char *pattern;
        const char *want;
    } cases[] = {
        {0.75f, "#0.0", "0.75"},                  // not the rounded 0.8
        {1.0f, "#0.0", "1.0"},                    // at least the pattern's decimals
        {2.33f, "##0.00", "2.33"},                // single precision: no float noise digits
        {0.123456f, "#0.0", "0.1235"},            // at most four
        {2.5f, "###", "2.5"},                     // a pattern without a point gets one
        {-1.0f, "##0.00;\\ ", " "},               // a blank section stays blank
        {0.0f, "##0.000;\\ ;\\ ", " "},           // also for zero
        {12.125f, "##0.0 \\n\\m", "12.125 nm"},   // literal text after the digits stays after them
        {0.000217f, "0.00e+00", "2.17e-04"},      // scientific patterns are left as they are
        {3.4028235e38f, "#0.0", "3.4028235e+38"}, // exponent form, as the tables show it
    };
    LocaleScope loc(QStringLiteral("."));
    for (const auto &c : cases)
        EXPECT_EQ(FormatNumInUse(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.want))
            << c.value << " with " << c.pattern;
}
