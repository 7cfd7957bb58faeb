#pragma once
// Check message lists and the report of calculation errors.
#include "data/Slots.h"
#include "engine/FpCheck.h"
#include "platform/core/Services.h"
#include <QString>
#include <cstdint>

MsgAnswer ShowCheckMessages(int16_t flags, const QString &text, MsgButtons buttons);

// Reports a calculation fault outside the structure models (a fault of the model code: ShowCalcError).
void CalcErrorMsg(const CalcError &err);
// Reports a fault of the structure-model code with its number and position, met while fitting (Kind 1) or
// calculating the model (Kind 2); an error without a number shows nothing. Clears the flags.
void ShowCalcError(const CalcError &err, int16_t Kind);

QString ModelName(int16_t model, int16_t kind);
