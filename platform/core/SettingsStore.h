#pragma once
// The per-user settings store addressed by section and key (sections "Defaults" and "Ini"): an INI file in
// the user's configuration folder (KVL/KVL.conf, the layout QSettings reads too). Values are texts, as the
// stored keys expect. The file is written through the atomic write path: a failed write leaves it as it was.
#include "platform/core/AtomicFile.h"
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace SettingsStore {
QString Get(const QString &section, const QString &key, const QString &fallback);
// Returns false when the store could not be written.
bool Set(const QString &section, const QString &key, const QString &value);
// Many keys of one section in one write.
bool SetAll(const QString &section, const std::vector<std::pair<QString, QString>> &values);
// How the last write went (the reason of a failure).
AtomicWriteResult LastWrite();
// True when the store holds at least one key of the section.
bool HasSection(const QString &section);
// Tests point the store at an INI file of their own; an empty path returns to the user's store.
void UseFile(const QString &iniPath);
// The file in use.
QString FilePath();

// The store's text form, for the reader's tests: sections of keys in file order.
struct Section {
    QString name;
    std::vector<std::pair<QString, QString>> keys;
};
std::vector<Section> Parse(const QByteArray &bytes);
QByteArray Serialise(const std::vector<Section> &sections);
} // namespace SettingsStore
