#pragma once
// Writes library files in the layout the reader expects. The build's library generator uses it for KVL.lib,
// and tests use it for small libraries of their own.
#include "data/Library.h"
#include <QByteArray>
#include <QString>
#include <array>
#include <vector>

struct LibPolyEntry {
    QString key; // shell digit and orbital letter, e.g. "2p"
    int16_t zMin = 0, zMax = 0;
    std::array<float, 7> c{}; // beta = c1 + c2 Z + ... + c7 Z^6
};

struct LibGeomSet {
    QString name;
    std::array<float, 9> weight{};
};

struct LibElement {
    LibElemRec rec; // numLines is written from lines.size()
    std::vector<LibLineRec> lines;
};

struct LibContent {
    QByteArray magic = "KVLL";
    int16_t version = LibVersion;
    QByteArray author = LibAuthor;
    std::array<float, 4> factor{-1.0f, -1.0f, -1.0f, -1.0f};
    std::array<std::vector<LibPolyEntry>, 2> poly; // Mg K, Al K; at most 9 each, the rest written blank
    std::array<LibGeomSet, 3> geom;                // sphere, cylinder, single row of spheres
    std::vector<LibElement> elements;              // directory order; at most 103, the rest written blank
};

// The file image; the content must respect the limits above (the generator and the tests keep to them).
QByteArray LibraryBytes(const LibContent &content);
// Writes the image to path; false with a reason in *error when the file cannot be written.
bool WriteLibrary(const QString &path, const LibContent &content, QString *error = nullptr);

// Average factors Scofield / experimental over the lines that have both values (> 0): Evans and Nefedov against
// Scofield Al K, Wagner against Scofield Mg K (factor 2) and Al K (factor 3); -1 where no line has both.
std::array<float, 4> AverageLibFactors(const std::vector<LibElement> &elements);

// A blank line record (every value -1) with the given notation and binding energy.
LibLineRec MakeLibLine(const QString &line, float beEv);
