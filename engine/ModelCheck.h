#pragma once
// Level-1 checks of a structure model: materials, the Oxide-Layer line marking, geometry parameters, ranges,
// compositions and IMFP data. Each finding appends one line to a message list and sets a flag-word bit.
#include <QString>
#include <cstdint>

void CheckModel(int16_t &Flags, QString &Msg);
void CheckNanotube(int16_t &Flags, QString &Msg);
void CheckPolyhedron(int16_t &Flags, QString &Msg);
