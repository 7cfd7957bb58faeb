/*
 * Converts between Windows-1252 bytes and QString through one table for the codes 0x80 to 0x9F;
 * outside that range byte and character code are equal. ToWin1252 and FitsWin1252 both rest on
 * ToByte, so they agree on what fits.
 */
#include "platform/core/Win1252.h"

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five unassigned codes, read as the C1 control of the same value.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int ToByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    // The zero marker cannot match a real character, as c is at least 0x80 here. U+20AC gives 0x80
    // and U+0081 gives 0x81, but U+0080 gives -1 because that code belongs to the euro sign.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c || (kHigh[i] == 0 && c == 0x80 + i)) return 0x80 + i;
    return -1;
}
} // namespace

QString FromWin1252(const QByteArray &bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (char ch : bytes) {
        // char may be signed, and a byte such as 0x80 would then be negative and miss the range
        // test below.
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            s.append(QChar(kHigh[b - 0x80]));
        else
            s.append(QChar(char16_t(b)));
    }
    return s;
}

QByteArray ToWin1252(const QString &text, bool *lossy)
{
    QByteArray out;
    out.reserve(text.size());
    bool lost = false;
    for (QChar c : text) {
        const int b = ToByte(c.unicode());
        if (b < 0) {
            lost = true;
            // The loop runs over UTF-16 units, so a character outside the basic plane becomes two
            // question marks.
            out.append('?');
        } else {
            out.append(static_cast<char>(b));
        }
    }
    if (lossy) *lossy = lost;
    return out;
}

bool FitsWin1252(const QString &text)
{
    for (QChar c : text)
        if (ToByte(c.unicode()) < 0) return false;
    return true;
}
