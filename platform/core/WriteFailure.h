#pragma once
// The words a failed write is told to the user in: what was not saved, why, and that the previous file is
// unchanged (or that none was made).
#include "platform/core/AtomicFile.h"
#include <QString>

// The failure message for a write of what that ended with outcome r.
QString SaveFailedText(const QString &what, const AtomicWriteResult &r);
// Why a write failed, in the user's words ("the disk is full").
QString WriteFailureReason(int sysError);
