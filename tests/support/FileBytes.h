#pragma once
// Builds binary data files byte by byte, as the format lays them out, for tests that need files the
// program's writer never makes (damaged blocks, older formats).
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <vector>

struct FileBytes {
    QByteArray b;
    FileBytes &i16(int v)
    {
        char c[2];
        qToLittleEndian(int16_t(v), c);
        b.append(c, 2);
        return *this;
    }
    FileBytes &f32(float v)
    {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
        return *this;
    }
    // Exactly width characters, blank-padded (Latin-1 texts only).
    FileBytes &text(const char *s, int width)
    {
        QByteArray t(s);
        t.resize(width, ' ');
        b.append(t);
        return *this;
    }
    FileBytes &raw(const QByteArray &bytes)
    {
        b.append(bytes);
        return *this;
    }
    FileBytes &header(const char *magic, int version)
    {
        b.append(magic, 4);
        return i16(783).i16(version);
    }
    FileBytes &block(int id, int type, int n1, int n2, int size)
    {
        b.append("kvdB\0\0", 6);
        return i16(id).i16(type).i16(n1).i16(n2).i16(size);
    }
    FileBytes &end()
    {
        b.append("kvdE\0\0", 6);
        return *this;
    }
};

struct BlockInfo {
    int id, type, n1, n2, size;
    qsizetype at; // offset of the marker
};

// The blocks of a well-formed file in order.
inline std::vector<BlockInfo> ListBlocks(const QByteArray &file)
{
    std::vector<BlockInfo> out;
    qsizetype p = 8;
    while (p + 16 <= file.size() && file.mid(p, 6) == QByteArray("kvdB\0\0", 6)) {
        auto at = [&](int off) { return int(qFromLittleEndian<int16_t>(file.constData() + p + off)); };
        BlockInfo bi{at(6), at(8), at(10), at(12), at(14), p};
        out.push_back(bi);
        p += 16 + bi.size;
    }
    return out;
}
