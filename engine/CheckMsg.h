#pragma once
// Check message lists and the report of calculation errors.
#include "data/Slots.h"
#include "engine/FpCheck.h"
#include "platform/core/Services.h"
#include <QString>
#include <cstdint>

MsgAnswer ShowCheckMessages(int16_t flags, const QString &text, MsgButtons buttons);
// The check message of ShowCheckMessages with an OK button only; none for empty flags.
Notices CheckNotices(int16_t flags, const QString &text);

// Reports a calculation fault outside the structure models (a fault of the model code: ShowCalcError).
void CalcErrorMsg(const CalcError &err);
Notice CalcErrorNotice(const CalcError &err);
// Reports a fault of the structure-model code with its number and position, met while fitting (Kind 1) or
// calculating the model (Kind 2); an error without a number shows nothing. Clears the flags.
void ShowCalcError(const CalcError &err, int16_t Kind);
Notices CalcErrorNotices(const CalcError &err, int16_t Kind);
// Shows the notices of a step, then its fault (CalcErrorMsg); returns the fault.
CalcError ReportCalc(const CalcRun &run);

QString ModelName(int16_t model, int16_t kind);
