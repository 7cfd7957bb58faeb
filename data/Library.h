#pragma once
// The element and line library KVL.lib in the program folder: read only, opened for one lookup and closed.
#include "data/Tables.h"
#include "platform/core/FixedText.h"
#include <QString>
#include <cstdint>

struct LibElemRec {
    int16_t z = 0;
    FixedText<2> sym;
    FixedText<12> name;
    float atWeight = 0;
    int16_t valence = 0;
    int16_t oxNum = 0;
    Vec<float, 9> data;  // 0..9: 1 density g/cm3, 5 valence electrons per atom
    int16_t numLines = 0;
};

struct LibLineRec {
    FixedText<3> line;
    float be = 0;        // binding energy, eV
    Vec<float, 8> data;  // 0..8: 1 Scofield Mg K, 2 Scofield Al K, 3 Evans, 4 Wagner, 5 Nefedov; -1 none
};

// The state of the last lookup.
struct LibraryState {
    Vec<int16_t, 8> LibIndex;   // 1-based file positions of sections 1..8
    Vec<float, 4> LibFactor;    // Scofield to Evans, Wagner (Mg K), Wagner (Al K), Nefedov
    LibElemRec LibElem;
    Vec<LibLineRec, 20> LibLines;
    Mat<int16_t, 5, 20> LineAvail;  // column 1..5 by line 1..20
};
LibraryState &Lib();

// The library's path: KVL.lib in the program folder. Tests point it elsewhere.
QString LibraryPath();
void SetLibraryPath(const QString &path);

bool OpenLibrary();
void CloseLibrary();
bool LibFindElement(const QString &sym);
float LibAsymBeta(int16_t z, const QString &line, int16_t source);
void FillFromLibrary(int first, int last);
void LibRefreshElements();
void LoadModelCoef();
QString LibLineList(const QString &sym);
