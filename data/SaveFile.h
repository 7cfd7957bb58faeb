#pragma once
// The one way the program writes a file (data and template files, workspace, settings, transmission files):
// the bytes are written to a temporary file beside the target, synced, and renamed over it, so that the
// previous file stays whole until the new one is. On failure the caller tells the user, in plain words, what
// went wrong and that the previous file is unchanged.
//
//   const SaveOutcome r = SaveFileBytes(path, bytes);
//   if (!r.ok) ...  // SaveFailedText(QStringLiteral("transmission file"), r); nothing on disk changed
#include "platform/core/AtomicFile.h"
#include "platform/core/WriteFailure.h"
#include <QByteArray>
#include <QString>

using SaveOutcome = AtomicWriteResult;

// Writes bytes as the file path. The outcome tells whether the file was written and why not.
SaveOutcome SaveFileBytes(const QString &path, const QByteArray &bytes);
