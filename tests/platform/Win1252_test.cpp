/*
 * Checks that text survives conversion to and from Windows-1252 bytes, and that fixed-width text
 * keeps its exact length.
 */
#include "platform/core/FixedText.h"
#include "platform/core/Win1252.h"
#include <gtest/gtest.h>

TEST(Win1252, RoundTripOfEveryByte)
{
    QByteArray all;
    // Includes the five codes Windows-1252 leaves unassigned, such as 0x81; they must survive too.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // Starts true so that the check below proves the call clears it.
    bool lossy = true;
    EXPECT_EQ(ToWin1252(FromWin1252(all), &lossy), all);
    EXPECT_FALSE(lossy);
}

TEST(Win1252, SpecialCharacters)
{
    // Split because C is a hex digit and would otherwise extend the escape.
    EXPECT_EQ(FromWin1252(QByteArray("\xB0"
                                     "C")),
              QString::fromUtf8("°C"));
    EXPECT_EQ(FromWin1252(QByteArray("\x80")), QString::fromUtf8("€"));
    bool lossy = false;
    EXPECT_EQ(ToWin1252(QString::fromUtf8("a\u03B1b"), &lossy), QByteArray("a?b"));
    EXPECT_TRUE(lossy);
    EXPECT_FALSE(FitsWin1252(QString::fromUtf8("\u03B1")));
    EXPECT_TRUE(FitsWin1252(QString::fromUtf8("Å µm €")));
}

TEST(FixedText, CutsAndPads)
{
    FixedText<3> t = QStringLiteral("2p");
    EXPECT_EQ(t.str(), QStringLiteral("2p "));
    // Five characters into three: the tail "/2" is dropped.
    t = QStringLiteral("2p3/2");
    EXPECT_EQ(t.str(), QStringLiteral("2p3"));
    FixedText<10> empty;
    EXPECT_EQ(empty.str(), QString(10, QLatin1Char(' ')));
    EXPECT_TRUE(empty.isBlank());
    EXPECT_TRUE(FixedText<2>("C") == QStringLiteral("C "));
}
