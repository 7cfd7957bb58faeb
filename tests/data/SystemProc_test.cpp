/*
 * Checks the helpers for numbers, text fields, notation, bit flags, paths, item lists and error
 * messages, mostly by running tables of inputs against expected results. The tests share no
 * fixture; each sets up what it needs. Number parsing and list separators depend on the current
 * decimal separator, which a scope object sets for the length of a block. The message tests create
 * a recording service first and then read back the last text and icon.
 */
#include "data/Lists.h"
#include "data/Slots.h"
#include "data/SystemProc.h"
#include "platform/core/Locale.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"

#include <limits>

TEST(ValSng, AcceptsEitherMarkUnderEitherLocale)
{
    struct Case {
        const char *text;
        float value;
        bool bad;
    };
    // Blank or empty text counts as 0 without an error, while unreadable text also gives 0 but
    // raises the flag. The flag is therefore the only way to tell the two apart.
    const Case cases[] = {
        {"1,5", 1.5f, false},
        {"1.5", 1.5f, false},
        {"-2.25e2", -225.0f, false},
        {" 7 ", 7.0f, false},
        {"abc", 0.0f, true},
        {"   ", 0.0f, false},
        {"", 0.0f, false},
        {"1.2.3", 0.0f, true},
        {"1e39", 0.0f, true},                                       // beyond single precision
        {"3.4028235e38", std::numeric_limits<float>::max(), false}, // the largest single
        {"-3.4028235e38", -std::numeric_limits<float>::max(), false},
    };
    for (const char *dec : kDecSeps) {
        LocaleScope loc(QString::fromLatin1(dec));
        for (const Case &c : cases) {
            // The text is made anew for each case because ValSng rewrites it, and the flag below
            // starts as false because a good value would not clear it.
            QString text = QString::fromLatin1(c.text);
            bool bad = false;
            EXPECT_FLOAT_EQ(ValSng(text, bad), c.value) << c.text << " under " << dec;
            EXPECT_EQ(bad, c.bad) << c.text << " under " << dec;
        }
        // The caller's text comes back with the locale's separator.
        QString text = QStringLiteral("1.5");
        bool bad = false;
        ValSng(text, bad);
        EXPECT_EQ(text, QStringLiteral("1") + DecSep + QStringLiteral("5"));
        // The flag collects errors of several fields: a good field never clears it.
        bad = true;
        QString good = QStringLiteral("3");
        ValSng(good, bad);
        EXPECT_TRUE(bad);
    }
}

TEST(ValInt, RoundsHalvesToEvenAndRefusesOutOfRange)
{
    LocaleScope loc(QStringLiteral("."));
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    EXPECT_EQ(ValInt(QStringLiteral("2.5")), 2);
    EXPECT_EQ(ValInt(QStringLiteral("3.5")), 4);
    EXPECT_EQ(ValInt(QStringLiteral("-7")), -7);
    // 40000 is beyond the 16-bit maximum of 32767 and gives 0, just like text that is no number. A
    // caller cannot tell such a 0 from a real one.
    EXPECT_EQ(ValInt(QStringLiteral("40000")), 0);
    EXPECT_EQ(ValInt(QStringLiteral("x")), 0);
    EXPECT_EQ(ValInt(QStringLiteral("")), 0);
    // From here on the comma applies. The two scopes end in reverse order, this one first.
    LocaleScope comma(QStringLiteral(","));
    EXPECT_EQ(ValInt(QStringLiteral("2,6")), 3);
}

TEST(SplitFields, DelimitersAndEmptyFields)
{
    // The second argument is a set of single delimiters, tab or semicolon, not a sequence. An
    // empty field between two of them is kept, so later fields hold their position.
    EXPECT_EQ(SplitFields(QStringLiteral("a;;b"), QStringLiteral("\t;")), (QStringList{"a", "", "b"}));
    EXPECT_EQ(SplitFields(QStringLiteral("a\t b ;c"), QStringLiteral("\t;")), (QStringList{"a", "b", "c"}));
    // Fields are trimmed, so a text of blanks still gives one empty field, whereas an empty text
    // gives none at all.
    EXPECT_EQ(SplitFields(QStringLiteral("   "), QStringLiteral("\t;")), (QStringList{""}));
    EXPECT_TRUE(SplitFields(QString(), QStringLiteral("\t;")).isEmpty());
}

TEST(StripBOM, RemovesOnlyByteOrderMarks)
{
    // Covers the three-byte UTF-8 mark and both two-byte UTF-16 marks. The fourth text is a UTF-8
    // mark without its last byte and has to stay as it is.
    QByteArray a("\xEF\xBB\xBFXPSRDE"), b("\xFF\xFEX"), c("\xFE\xFF"), d("\xEF\xBB"), e("plain");
    StripBOM(a), StripBOM(b), StripBOM(c), StripBOM(d), StripBOM(e);
    EXPECT_EQ(a, QByteArray("XPSRDE"));
    EXPECT_EQ(b, QByteArray("X"));
    EXPECT_EQ(c, QByteArray());
    EXPECT_EQ(d, QByteArray("\xEF\xBB"));
    EXPECT_EQ(e, QByteArray("plain"));
    // Here the mark has already been decoded byte by byte into three characters, EF, BB and BF;
    // the overload for text removes that form.
    QString s = QStringLiteral("\u00EF\u00BB\u00BFXPSRDE");
    StripBOM(s);
    EXPECT_EQ(s, QStringLiteral("XPSRDE"));
}

TEST(Notation, SymbolsLinesAndEnumerations)
{
    EXPECT_EQ(NormSymbol(QStringLiteral("al")), QStringLiteral("Al"));
    // Symbols come out exactly two characters wide: blanks in front go, short ones are padded and
    // longer ones cut, so "FEX" becomes "Fe". Lines get the same treatment with a width of three.
    EXPECT_EQ(NormSymbol(QStringLiteral(" C")), QStringLiteral("C "));
    EXPECT_EQ(NormSymbol(QStringLiteral("FEX")), QStringLiteral("Fe"));
    EXPECT_EQ(NormLine(QStringLiteral("2P3")), QStringLiteral("2p3"));
    EXPECT_EQ(NormLine(QStringLiteral(" 1s")), QStringLiteral("1s "));
    LocaleScope loc(QStringLiteral("."));
    // Only the last separator is replaced. Which character separates depends on the locale: a
    // comma with the decimal point, but a semicolon with the decimal comma, as the final check
    // shows.
    EXPECT_EQ(ReplaceLastSep(QStringLiteral("Al, Si, O"), QStringLiteral(" and")), QStringLiteral("Al, Si and O"));
    EXPECT_EQ(ReplaceLastSep(QStringLiteral("Al"), QStringLiteral(" and")), QStringLiteral("Al"));
    LocaleScope comma(QStringLiteral(","));
    EXPECT_EQ(ReplaceLastSep(QStringLiteral("Al; Si"), QStringLiteral(" and")), QStringLiteral("Al and Si"));
}

TEST(Bits, SetTestClear)
{
    int16_t f = 0;
    f = SetBit(f, 1);
    f = SetBit(f, 4);
    // Bits are numbered from 0, so bits 1 and 4 give 2 + 16 = 18, and clearing bit 4 leaves 2.
    EXPECT_EQ(f, 18);
    EXPECT_TRUE(TestBit(f, 4));
    EXPECT_FALSE(TestBit(f, 0));
    EXPECT_EQ(ClearBit(f, 4), 2);
    EXPECT_TRUE(TestBit(SetBit(0, 15), 15)); // the sign bit of the 16-bit word
}

TEST(SplitPath, LastSeparatorOfEitherKind)
{
    struct Case {
        const char *path, *folder, *file;
    };
    // The folder keeps its closing separator, so folder and file can simply be joined again. In
    // "dir\\sub/x.kvd" the later of the two kinds decides, and blanks around the path are dropped.
    const Case cases[] = {
        {" /home/a/data.kvd ", "/home/a/", "data.kvd"},
        {"C:\\data\\x.kvd", "C:\\data\\", "x.kvd"},
        {"dir\\sub/x.kvd", "dir\\sub/", "x.kvd"},
        {"x.kvd", "", "x.kvd"},
    };
    for (const Case &c : cases) {
        // The folder starts with other text so that the case without a separator shows it is
        // emptied, not left alone.
        QString folder = QStringLiteral("junk"), file;
        SplitPath(QString::fromLatin1(c.path), folder, file);
        EXPECT_EQ(folder, QString::fromLatin1(c.folder));
        EXPECT_EQ(file, QString::fromLatin1(c.file));
    }
}

TEST(Lists, ItemsByNumberAndName)
{
    const QString sources = ResStr(ResSources);
    EXPECT_EQ(ListItem(2, sources), QStringLiteral("Al K"));
    // Items are numbered from 1; a number outside the list gives an empty text, not an error.
    EXPECT_EQ(ListItem(4, sources), QString()); // three items only
    EXPECT_EQ(ListItem(0, sources), QString());
    EXPECT_EQ(ListItemCount(sources), 3);

    const QString states = ResStr(ResChemStates);
    // Stepping goes from "Ox" to the blank item and from there to "Me". An empty or unknown text
    // also leads to "Me", so stepping can start from any entry.
    EXPECT_EQ(NextListItem(QStringLiteral("Ox"), states), QStringLiteral(" "));
    EXPECT_EQ(NextListItem(QStringLiteral(" "), states), QStringLiteral("Me"));
    EXPECT_EQ(NextListItem(QString(), states), QStringLiteral("Me"));
    EXPECT_EQ(NextListItem(QStringLiteral("zz"), states), QStringLiteral("Me"));

    const QString types = ResStr(ResLayerTypes);
    EXPECT_EQ(ListItemIndex(QStringLiteral("Island"), types), 2);
    // 0 means not found, which cannot clash with a real item because numbering starts at 1.
    EXPECT_EQ(ListItemIndex(QString(), types), 0);
    EXPECT_EQ(ListItemIndex(QStringLiteral("ay"), types), 0); // whole items only
    EXPECT_EQ(ListItem(1, ResStr(ResAngleUnits)), QString(QChar(0xB0)));
    EXPECT_EQ(ListItemCount(ResStr(ResSettingMax)), 15);
}

TEST(FileErrorMsg, TextsByNumberAndContext)
{
    ScriptedServices svc;
    struct Case {
        int err, ctx;
        QString text;
    };
    const QString crlf = QStringLiteral("\r\n");
    // The second number selects the wording: 4 speaks of the transmission file, 2 of the library,
    // 1 of the data file and 0 of files in general. Errors 75 and 76 share one text, and 70 shows
    // its number followed by a description.
    const Case cases[] = {
        {6, 4, "Overflow" + crlf + "Too large number in transmission file.    "},
        {6, 1, "Overflow during file operation.    "},
        {52, 4, "No transmission file specified.    "},
        {52, 0, "Bad file name.    "},
        {53, 1, "Data file not found.    "},
        {53, 2, "Library not found." + crlf + "File  KVL.lib  must be in folder " + crlf + ProgramFolder() + ".    "},
        {53, 4, "Transmission file not found.    "},
        {53, 0, "File not found.    "},
        {62, 4, "Transmission file shorter than expected.    "},
        {62, 1, "File shorter than expected.    "},
        {75, 2, "Path not found or incorrect.    "},
        {76, 0, "Path not found or incorrect.    "},
        {70, 0, "Error 70" + crlf + "Permission denied.    "},
    };
    for (const Case &c : cases) {
        // The recorder is not cleared between cases, so each check looks at the last message only.
        FileErrorMsg(c.err, static_cast<int16_t>(c.ctx));
        ASSERT_FALSE(svc.messages.empty());
        EXPECT_EQ(svc.lastText(), c.text) << c.err << "/" << c.ctx;
        EXPECT_EQ(svc.messages.back().icon, MsgIcon::Critical);
    }
}

TEST(ServiceMessage, AsksForAReport)
{
    ScriptedServices svc;
    // The text is passed without a full stop; the function adds it, along with the heading and the
    // request to report.
    ServiceMessage(QStringLiteral("Unexpected fit state"));
    EXPECT_EQ(svc.lastText(), QStringLiteral("Service message:\r\nUnexpected fit state.\r\n\r\n"
                                             "Please report this error to the author.    "));
    EXPECT_EQ(svc.messages.back().icon, MsgIcon::Critical);
}
