#include "platform/core/SettingsStore.h"
#include <QSettings>
#include <memory>

namespace {
QString testFile;

std::unique_ptr<QSettings> Open()
{
    if (!testFile.isEmpty()) return std::make_unique<QSettings>(testFile, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("KVL"),
                                       QStringLiteral("KVL"));
}
} // namespace

namespace SettingsStore {
QString Get(const QString &section, const QString &key, const QString &fallback)
{
    auto s = Open();
    const QVariant v = s->value(section + QLatin1Char('/') + key);
    return v.isValid() ? v.toString() : fallback;
}

bool Set(const QString &section, const QString &key, const QString &value)
{
    auto s = Open();
    s->setValue(section + QLatin1Char('/') + key, value);
    s->sync();
    return s->status() == QSettings::NoError;
}

bool HasSection(const QString &section)
{
    auto s = Open();
    return s->childGroups().contains(section);
}

void UseFile(const QString &iniPath)
{
    testFile = iniPath;
}
} // namespace SettingsStore
