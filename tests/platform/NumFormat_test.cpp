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
    // scientific
    {12345678, "0.000e+00", "1.235e+07", "1,235e+07"},
    {0.0005, "0.0000e+00", "5.0000e-04", "5,0000e-04"},
    {2000, "0.0000e+00", "2.0000e+03", "2,0000e+03"},
    {0, "0.0000e+00", "0.0000e+00", "0,0000e+00"},
    {9.99996, "0.000e+00", "1.000e+01", "1,000e+01"}, // the rounded mantissa moves up a decade
    {1e-300, "0.0E-00", "1.0E-300", "1,0E-300"},
    {123, "0.0E-00", "1.2E02", "1,2E02"}, // "-" shows the sign only when negative
    {-0.05, "0.00e+00", "-5.00e-02", "-5,00e-02"},
    {-1, "0.00e+00;\\ ", " ", " "},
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
