#pragma once
// Little-endian byte streams of the binary data and template files, shared by the block reader, the reader
// of the older formats and the writer. A read past the end is file error 62 ("Input past end of file").
#include "platform/core/Win1252.h"
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <cstring>

// A run-time error met by a file procedure; the outermost procedure reports it through FileErrorMsg.
struct FileRunError {
    int32_t no;
};
// A read or write that the operating system refused midway (file error 57, "Device I/O error").
constexpr int32_t ErrDeviceIO = 57;

// Markers of the block format: a block header starts with the first, the file ends with the second.
inline constexpr char kBlockMark[6] = {'k', 'v', 'd', 'B', 0, 0};
inline constexpr char kEndMark[6] = {'k', 'v', 'd', 'E', 0, 0};

// Block element types of the header field Type (1 to 15 are texts of that width).
enum BlockType : int16_t { BtInt = -1, BtSng = -2, BtStr = -3, BtIntSng = -4 };

class ByteReader {
  public:
    ByteReader(const char *data, int64_t size) : data_(data), size_(size) {}

    int64_t pos() const { return pos_; }
    int64_t size() const { return size_; }
    int64_t remaining() const { return size_ - pos_; }
    void seek(int64_t p) { pos_ = p; }
    const char *data() const { return data_; }
    const char *here() const { return data_ + pos_; }
    bool startsWith(const char *bytes, int n) const
    {
        return remaining() >= n && std::memcmp(here(), bytes, size_t(n)) == 0;
    }

    void skip(int64_t n)
    {
        need(n);
        pos_ += n;
    }
    int16_t i16()
    {
        need(2);
        const auto v = qFromLittleEndian<int16_t>(data_ + pos_);
        pos_ += 2;
        return v;
    }
    float f32()
    {
        need(4);
        const auto v = qFromLittleEndian<float>(data_ + pos_);
        pos_ += 4;
        return v;
    }
    // n single-byte characters of the Windows code page.
    QString text(int64_t n)
    {
        need(n);
        const QString s = FromWin1252(QByteArray::fromRawData(data_ + pos_, qsizetype(n)));
        pos_ += n;
        return s;
    }

  private:
    void need(int64_t n) const
    {
        if (n < 0 || n > remaining()) throw FileRunError{62};
    }
    const char *data_;
    int64_t size_;
    int64_t pos_ = 0;
};

class ByteWriter {
  public:
    QByteArray &bytes() { return buf_; }
    void raw(const char *p, int n) { buf_.append(p, n); }
    void i16(int16_t v)
    {
        char b[2];
        qToLittleEndian(v, b);
        buf_.append(b, 2);
    }
    void i32(int32_t v)
    {
        char b[4];
        qToLittleEndian(v, b);
        buf_.append(b, 4);
    }
    void f32(float v)
    {
        char b[4];
        qToLittleEndian(v, b);
        buf_.append(b, 4);
    }
    // Exactly width bytes of b: cut or padded with blanks.
    void raw(const QByteArray &b, int width)
    {
        QByteArray t = b.left(width);
        t.resize(width, ' ');
        buf_.append(t);
    }
    // The 1-based file position of the next byte, as positions are stored in the files.
    int32_t position() const { return static_cast<int32_t>(buf_.size()) + 1; }
    // Exactly width characters: cut or padded with blanks (the fixed-width texts are already padded).
    void text(const QString &s, int width)
    {
        QByteArray b = ToWin1252(s);
        b.resize(width, ' ');
        buf_.append(b);
    }

  private:
    QByteArray buf_;
};

class QFile;
// The file-error number of a failed open (53 not found, 70 permission denied, ... as ErrorDescription names them).
int32_t OpenErrorNo(const QString &path, const QFile &f);

// The older formats without blocks; reads into the freshly reset data set and fills the error word.
void ReadLegacy(ByteReader &r, int16_t version, int16_t &flags);
