// The settings store keeps every value's text through writing and reading, whatever characters it holds.
#include "platform/core/SettingsStore.h"
#include "support/TestUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsStore, ValuesReadBackAsWritten)
{
    TempSettings settings;
    const QString values[] = {
        QStringLiteral("plain"),       QStringLiteral("@one"),         QStringLiteral("@@two"),
        QStringLiteral(" blank "),     QStringLiteral("a;b,c=d#e"),    QStringLiteral("say \"x\""),
        QStringLiteral("back\\slash"), QStringLiteral("two\r\nlines"), QString(),
        QStringLiteral("Pr\u00f6be")};
    int k = 0;
    // Everything is written before anything is read, so a later write that damaged an earlier key
    // would show too. Keys run from Key1 to Key10, hence the reset of k before reading.
    for (const QString &v : values)
        ASSERT_TRUE(SettingsStore::Set(QStringLiteral("Defaults"), QStringLiteral("Key%1").arg(++k), v));
    k = 0;
    // The fallback "?" equals none of the values, so a lost key fails even for the empty one.
    for (const QString &v : values)
        EXPECT_EQ(SettingsStore::Get(QStringLiteral("Defaults"), QStringLiteral("Key%1").arg(++k), QStringLiteral("?")),
                  v)
            << k;
}

TEST(SettingsStore, TheTextFormReadsBackUnchanged)
{
    // A value beginning with "@" lost one "@" at every rewrite.
    const QByteArray text = "[Defaults]\nText1=\"@@@@path\"\nText2=@@x\n";
    // Parsing turns "@@x" into "@x", so serialising must double the "@" again, or the next parse
    // would yield "x".
    const auto once = SettingsStore::Parse(SettingsStore::Serialise(SettingsStore::Parse(text)));
    const auto twice = SettingsStore::Parse(SettingsStore::Serialise(once));
    ASSERT_EQ(once.size(), 1u);
    EXPECT_EQ(once[0].keys, twice[0].keys);
    EXPECT_EQ(once[0].keys[1].second, QStringLiteral("@x"));
}

} // namespace
