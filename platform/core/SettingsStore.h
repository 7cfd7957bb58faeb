#pragma once
// The per-user settings store addressed by section and key (sections "Defaults" and "Ini"), over QSettings
// with organisation and application "KVL". Values are texts, as the stored keys expect.
#include <QString>

namespace SettingsStore {
QString Get(const QString &section, const QString &key, const QString &fallback);
// Returns false when the store could not be written.
bool Set(const QString &section, const QString &key, const QString &value);
// True when the store holds at least one key of the section.
bool HasSection(const QString &section);
// Tests point the store at an INI file of their own; an empty path returns to the user's store.
void UseFile(const QString &iniPath);
} // namespace SettingsStore
