/*
 * The constructors, the assignments and clear() leave exactly N characters, counted in UTF-16
 * units, which lets the comparisons work on padded text.
 */
#pragma once
// Text field of a fixed width: assignment cuts or pads with blanks, as the stored tables expect.
#include <QString>

template <int N> class FixedText {
  public:
    FixedText() : text_(N, QLatin1Char(' ')) {}
    FixedText(const QString &s) { assign(s); }
    FixedText(const char *s) { assign(QString::fromLatin1(s)); }
    FixedText &operator=(const QString &s)
    {
        assign(s);
        return *this;
    }
    FixedText &operator=(const char *s)
    {
        assign(QString::fromLatin1(s));
        return *this;
    }
    const QString &str() const { return text_; }
    operator const QString &() const { return text_; }
    QString trimmed() const { return text_.trimmed(); }
    bool isBlank() const { return text_.trimmed().isEmpty(); }
    void clear() { text_.fill(QLatin1Char(' '), N); }
    static constexpr int width = N;
    bool operator==(const FixedText &o) const { return text_ == o.text_; }
    // The plain string is cut or padded first: with N = 4, "AB" equals a field holding "AB" and
    // two blanks, and "ABCDE" equals one holding "ABCD".
    bool operator==(const QString &s) const { return text_ == FixedText(s).text_; }

  private:
    // An empty or null string becomes N blanks.
    void assign(const QString &s)
    {
        text_ = s.left(N);
        if (text_.size() < N) text_.append(QString(N - text_.size(), QLatin1Char(' ')));
    }
    QString text_;
};
