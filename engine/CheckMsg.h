#pragma once
// Check message lists and the report of calculation errors.
#include "data/Slots.h"
#include "platform/core/Services.h"
#include <QString>
#include <cstdint>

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
