#include "support/TestUtil.h"
#include "platform/core/Locale.h"
#include "platform/core/SettingsStore.h"

TempSettings::TempSettings()
{
    SettingsStore::UseFile(path());
}
TempSettings::~TempSettings()
{
    SettingsStore::UseFile(QString());
}
QString TempSettings::path() const
{
    return dir_.filePath(QStringLiteral("kvl-settings.ini"));
}

LocaleScope::LocaleScope(const QString &dec) : dec_(DecSep), thou_(ThouSep), list_(ListSep)
{
    SetLocaleSeps(dec, dec == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(","));
}
LocaleScope::~LocaleScope()
{
    SetLocaleSeps(dec_, thou_, list_);
}

QString FixturePath(const QString &name)
{
    return QStringLiteral(KVL_FIXTURES "/") + name;
}
