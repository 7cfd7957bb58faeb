#pragma once
// A small element library in the layout of KVL.lib, written by the tests that need library lookups.
#include <QByteArray>
#include <QString>

// Fe (2p1, 2p3, 2p), Si (2p) and O (1s) with Scofield values for both sources; every p line has beta 1.5;
// geometry set s (3 sphere, 4 cylinder, 5 single row) holds the weights s * 10 + 1 .. s * 10 + 9.
QByteArray LibraryFile();

// Writes that library as KVL.lib into folder and points the library reader at it.
void UseTestLibrary(const QString &folder);
