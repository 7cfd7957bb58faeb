#pragma once
// Check message lists and the report of calculation errors.
#include "platform/core/Services.h"
#include <QString>
#include <cstdint>

// Model check flag word bits.
enum CheckBit : int { BitWarning = 0, BitModelErr = 1, BitGeomErr = 2, BitSystemErr = 3, BitParamList = 4 };

MsgAnswer ShowCheckMessages(int16_t flags, const QString &text, MsgButtons buttons);

// A trapped run-time error of a calculation: its number (6 overflow, 11 division by zero, 5 invalid
// argument ...) and description.
struct CalcError {
    int32_t number = 0;
    QString description;
    explicit operator bool() const { return number != 0; }
};
void CalcErrorMsg(const CalcError &err);

QString ModelName(int16_t model, int16_t kind);
