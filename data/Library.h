#pragma once
// The element and line library KVL.lib in the program folder: read only, opened for one lookup and closed.
#include "data/Notices.h"
#include "data/Tables.h"
#include "platform/core/FixedText.h"
#include <QString>
#include <cstdint>

// The library files this reader accepts: version 410 to 419, and the author text written into the header of
// the libraries shipped with the program.
constexpr int16_t LibVersion = 410;
inline constexpr char LibAuthor[] = "Kavrel7"; // 7 characters
constexpr int LibDirEntries = 103;             // elements in the directory
constexpr int LibMaxLines = 20;                // line records per element
constexpr int LibPolyEntries = 9;              // asymmetry polynomials per source

// File layout, in bytes.
constexpr int LibHeaderSize = 45;
constexpr int LibPolySize = 34;
constexpr int LibGeomSize = 48;
constexpr int LibDirEntrySize = 6;
constexpr int LibElemSize = 68;
constexpr int LibLineSize = 44;

struct LibElemRec {
    int16_t z = 0;
    FixedText<2> sym;
    FixedText<12> name;
    float atWeight = 0;
    int16_t valence = 0;
    int16_t oxNum = 0;
    Vec<float, 9> data; // 0..9: 1 density g/cm3, 5 valence electrons per atom
    int16_t numLines = 0;
};

struct LibLineRec {
    FixedText<3> line;
    float be = 0;       // binding energy, eV
    Vec<float, 8> data; // 0..8: 1 Scofield Mg K, 2 Scofield Al K, 3 Evans, 4 Wagner, 5 Nefedov; -1 none
};

// The state of the last lookup.
struct LibraryState {
    Vec<int16_t, 8> LibIndex; // 1-based file positions of sections 1..8
    Vec<float, 4> LibFactor;  // Scofield to Evans, Wagner (Mg K), Wagner (Al K), Nefedov
    LibElemRec LibElem;
    Vec<LibLineRec, 20> LibLines;
    Mat<int16_t, 5, 20> LineAvail; // column 1..5 by line 1..20: 0 none, 1 library, 2 split, 3 estimated
};
LibraryState &Lib();

// The library's path: KVL.lib in the program folder. Tests point it elsewhere; an empty path restores it.
QString LibraryPath();
void SetLibraryPath(const QString &path);

// Outcome of a lookup: Failed means the file is damaged (its notice says how); the caller ends its command
// there so that one damaged library gives one message.
enum class LibFind { Found, NotFound, Failed };

// Each step returns what it met for the caller to show; the value of a failed open is false.
Reported<bool> OpenLibrary();
void CloseLibrary();
Reported<LibFind> LibFindElement(const QString &sym);
float LibAsymBeta(int16_t z, const QString &line, int16_t source); // -2 unknown
Notices FillFromLibrary(int first, int last);
Notices LibRefreshElements();
Notices LoadModelCoef();
// The lines of element sym in the current cross-section set, each followed by "|"; empty without a set.
Reported<QString> LibLineList(const QString &sym);
