/*
 * Delegates to WriteFileAtomic and returns its outcome unchanged, failures included.
 */
#include "data/SaveFile.h"

SaveOutcome SaveFileBytes(const QString &path, const QByteArray &bytes)
{
    return WriteFileAtomic(path, bytes);
}
