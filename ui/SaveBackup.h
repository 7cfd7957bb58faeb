#pragma once
// Saving over an existing data file without ever losing the last good copy. The file is moved to its full
// name followed by ".bak", written anew, and the backup deleted when the write succeeded. When writing fails
// the backup becomes the full name followed by ".save" and the program beeps; when nothing was written the
// backup is moved back. A backup name already taken stops the save before anything is touched.
#include <QString>
#include <cstdint>
#include <functional>

// Besides the writer's own results (0 written, 1 failed, 2 notes refused, 3 no title): the protocol could not
// start, the file is unchanged and nothing was written.
constexpr int16_t SaveBlocked = 4;

// writer writes the file under path and returns its result.
int16_t SaveWithBackup(const QString &path, const std::function<int16_t()> &writer);
