/*
 * Assembles a small binary element library in memory and installs it as the file that lookups
 * read. Sections are appended one after another while their positions are noted, and the header's
 * index is filled in at the end, once the positions are known. Positions count from 1, so each is
 * the current size plus one, taken before the section is written.
 */
#include "support/LibraryFile.h"
#include "data/Library.h"
#include "support/FileBytes.h"
#include "support/TestUtil.h"
#include <QDir>
#include <vector>

namespace {
struct LibLine {
    const char *line;
    float be;
    float scofieldMg, scofieldAl;
};
// Filled by position in the table below, so reordering the fields changes what the numbers mean;
// the same holds for LibLine.
struct LibElement {
    int z;
    const char *sym;
    float atWeight;
    int valence, oxNum;
    float density, valElec;
    std::vector<LibLine> lines;
};

} // namespace

// A library of three elements in the layout of KVL.lib: header, two asymmetry sections (every p line
// beta 1.5), three geometry sets, the element records and the directory.
QByteArray LibraryFile()
{
    const std::vector<LibElement> elems = {
        {26,
         "Fe",
         55.845f,
         3,
         3,
         7.874f,
         8,
         {{"2p1", 720.0f, 7.0f, 7.5f}, {"2p3", 707.0f, 13.0f, 13.5f}, {"2p", 710.0f, 20.0f, 21.0f}}},
        {14, "Si", 28.086f, 4, 2, 2.33f, 4, {{"2p", 99.5f, 0.82f, 0.87f}}},
        {8, "O", 15.999f, -2, 0, 1.43f, 6, {{"1s", 531.0f, 2.85f, 2.93f}}},
    };
    FileBytes f;
    f.raw("KVLL").i16(410).text("TestLib", 7);
    const qsizetype indexAt = f.b.size();
    // Reserves eight 16-bit slots, overwritten by the last loop.
    for (int i = 0; i < 8; ++i)
        f.i16(0);
    f.f32(1.1f).f32(1.2f).f32(1.3f).f32(1.4f);
    int index[9] = {};
    for (int s = 1; s <= 2; ++s) {
        index[s] = int(f.b.size()) + 1;
        for (int i = 0; i < 9; ++i) {
            // Only the first of the nine entries names a line in use; no element below has a "9z"
            // line.
            f.text(i == 0 ? "2p" : "9z", 2).i16(1).i16(100).f32(1.5f);
            for (int c = 2; c <= 7; ++c)
                f.f32(0);
        }
    }
    for (int s = 3; s <= 5; ++s) {
        index[s] = int(f.b.size()) + 1;
        f.text("Geometry", 12);
        for (int i = 1; i <= 9; ++i)
            f.f32(float(s * 10 + i));
    }
    // Slots 6 and 7 point at the first geometry set again instead of staying 0.
    index[6] = index[7] = index[3];
    std::vector<int> recordAt;
    for (const LibElement &e : elems) {
        recordAt.push_back(int(f.b.size()) + 1);
        f.i16(e.z).text(e.sym, 2).text("Name", 12).f32(e.atWeight).i16(e.valence).i16(e.oxNum);
        // Ten floats per element, with density at place 1 and valElec at place 5; moving either
        // shifts what a reader finds.
        for (int i = 0; i <= 9; ++i)
            f.f32(i == 1 ? e.density : i == 5 ? e.valElec : 0.0f);
        f.i16(int(e.lines.size())).i16(0);
        for (const LibLine &l : e.lines) {
            f.text(l.line, 3).text("", 1).f32(l.be);
            // Nine cross sections per line: places 1 and 2 hold the Scofield values for Mg and Al,
            // the rest -1.
            for (int i = 0; i <= 8; ++i)
                f.f32(i == 1 ? l.scofieldMg : i == 2 ? l.scofieldAl : -1.0f);
        }
    }
    index[8] = int(f.b.size()) + 1;
    // The directory has a fixed 103 entries. Those past the three elements get position 0, which
    // no record can have because positions start at 1.
    for (int i = 0; i < 103; ++i) {
        f.text(i < int(elems.size()) ? elems[size_t(i)].sym : "", 2);
        const int32_t at = i < int(elems.size()) ? recordAt[size_t(i)] : 0;
        char b[4];
        qToLittleEndian(at, b);
        f.b.append(b, 4);
    }
    // Slot s lies at indexAt + 2 * (s - 1). A slot holds 16 bits, so section positions must stay
    // within 32767, while the directory's record positions have 32.
    for (int s = 1; s <= 8; ++s)
        qToLittleEndian(int16_t(index[s]), f.b.data() + indexAt + 2 * (s - 1));
    return f.b;
}

void UseTestLibrary(const QString &folder)
{
    const QString lib = QDir(folder).filePath(QStringLiteral("KVL.lib"));
    WriteFile(lib, LibraryFile());
    SetLibraryPath(lib);
}
