/*
 * Builds the byte image of an element library from a LibContent and saves it in one commit.
 * LibraryBytes first derives every section position from fixed sizes, then emits the header,
 * polynomial tables, geometry sets, directory and element records in exactly that order. Positions
 * are predicted rather than patched in afterwards, so a changed field width or order must be
 * matched in the size constants.
 */
#include "resources/library/LibraryWriter.h"
#include "data/BinFile.h"
#include "platform/core/Win1252.h"
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cassert>
#include <cstring>

namespace {

// Pads with blank entries up to LibPolyEntries, since the section after it is placed by that fixed
// count, whatever number of entries is filled.
void writePolySection(ByteWriter &img, const std::vector<LibPolyEntry> &entries)
{
    assert(entries.size() <= LibPolyEntries);
    for (int i = 0; i < LibPolyEntries; ++i) {
        const LibPolyEntry blank;
        const LibPolyEntry &p = i < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(i)] : blank;
        img.text(p.key, 2);
        img.i16(p.zMin);
        img.i16(p.zMax);
        for (float c : p.c)
            img.f32(c);
    }
}

void writeGeom(ByteWriter &img, const LibGeomSet &g)
{
    img.text(g.name, 12);
    for (float w : g.weight)
        img.f32(w);
}

} // namespace

LibLineRec MakeLibLine(const QString &line, float beEv)
{
    LibLineRec r;
    r.line = line;
    r.be = beEv;
    r.data.fill(-1.0f);
    return r;
}

QByteArray LibraryBytes(const LibContent &c)
{
    assert(c.elements.size() <= LibDirEntries);
    // Sections first: their positions are 16-bit, the element records' 32-bit.
    const int polyPos1 = LibHeaderSize + 1;
    const int polyPos2 = polyPos1 + LibPolyEntries * LibPolySize;
    const int geomPos = polyPos2 + LibPolyEntries * LibPolySize;
    const int dirPos = geomPos + 3 * LibGeomSize;
    const int recPos = dirPos + LibDirEntries * LibDirEntrySize;

    ByteWriter img;
    img.raw(c.magic, 4);
    img.i16(c.version);
    img.raw(c.author, 7);
    const int16_t index[8] = {int16_t(polyPos1), int16_t(polyPos2), int16_t(geomPos), int16_t(geomPos + LibGeomSize),
                              int16_t(geomPos + 2 * LibGeomSize),
                              // sections 6 and 7 are not read; they are empty and sit where the directory starts
                              int16_t(dirPos), int16_t(dirPos), int16_t(dirPos)};
    for (int16_t p : index)
        img.i16(p);
    for (float f : c.factor)
        img.f32(f);
    // The header comes to 4 + 2 + 7 + 8 * 2 + 4 * 4 = 45 bytes, and the first section must begin
    // right behind it.
    assert(img.position() == polyPos1);

    writePolySection(img, c.poly[0]);
    writePolySection(img, c.poly[1]);
    for (const LibGeomSet &g : c.geom)
        writeGeom(img, g);

    // The directory precedes the records, so each position is computed ahead: an element with 3
    // lines moves the next one on by LibElemSize + 3 * LibLineSize. The record loop below must
    // keep the same element order and write exactly that many bytes.
    int32_t pos = recPos;
    for (int i = 0; i < LibDirEntries; ++i) {
        if (i < static_cast<int>(c.elements.size())) {
            const LibElement &e = c.elements[static_cast<size_t>(i)];
            img.text(e.rec.sym, 2);
            img.i32(pos);
            pos += LibElemSize + LibLineSize * static_cast<int32_t>(e.lines.size());
        } else {
            img.text(QString(), 2);
            img.i32(0);
        }
    }

    for (const LibElement &e : c.elements) {
        assert(e.lines.size() <= LibMaxLines);
        img.i16(e.rec.z);
        img.text(e.rec.sym, 2);
        img.text(e.rec.name, 12);
        img.f32(e.rec.atWeight);
        img.i16(e.rec.valence);
        img.i16(e.rec.oxNum);
        for (int k = 0; k <= 9; ++k)
            img.f32(e.rec.data(k));
        img.i16(static_cast<int16_t>(e.lines.size()));
        img.i16(0);
        for (const LibLineRec &l : e.lines) {
            img.text(l.line, 3);
            img.raw(" ", 1);
            img.f32(l.be);
            for (int k = 0; k <= 8; ++k)
                img.f32(l.data(k));
        }
    }
    return img.bytes();
}

bool WriteLibrary(const QString &path, const LibContent &content, QString *error)
{
    QSaveFile f(path);
    const QByteArray bytes = LibraryBytes(content);
    // QSaveFile replaces the target at commit, so a failed open or short write leaves an existing
    // library as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

std::array<float, 4> AverageLibFactors(const std::vector<LibElement> &elements)
{
    // factor k: experimental column and the Scofield column it is compared with
    constexpr int expCol[4] = {3, 4, 4, 5};
    constexpr int scofCol[4] = {2, 1, 2, 2};
    std::array<float, 4> out{};
    for (int k = 0; k < 4; ++k) {
        double sum = 0;
        int n = 0;
        for (const LibElement &e : elements)
            for (const LibLineRec &l : e.lines) {
                const float x = l.data(expCol[k]), s = l.data(scofCol[k]);
                // Blank values are -1 and drop out here. The result is the mean of the ratios, not
                // the ratio of the sums: 3 / 2 and 2 / 4 give (1.5 + 0.5) / 2 = 1.
                if (x > 0 && s > 0) {
                    sum += double(s) / double(x);
                    ++n;
                }
            }
        out[static_cast<size_t>(k)] = n > 0 ? static_cast<float>(sum / n) : -1.0f;
    }
    return out;
}
