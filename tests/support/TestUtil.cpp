/*
 * Implements scope objects that switch global settings and locale state and switch them back, plus
 * plain file helpers for tests.
 */
#include "support/TestUtil.h"
#include "platform/core/Locale.h"
#include "platform/core/SettingsStore.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

TempSettings::TempSettings()
{
    SettingsStore::UseFile(path());
}
TempSettings::~TempSettings()
{
    // Runs before dir_ is destroyed, so the store lets go of the file before its folder is
    // removed.
    SettingsStore::UseFile(QString());
}
QString TempSettings::path() const
{
    return dir_.filePath(QStringLiteral("kvl-settings.ini"));
}

// The initialisers save the current separators before the body replaces them; nested scopes must
// therefore end in reverse order.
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

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // QFile buffers writes, so some errors appear only at the flush.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        ADD_FAILURE() << "cannot write " << qPrintable(path) << ": " << qPrintable(f.errorString());
        return false;
    }
    return true;
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // An unreadable file and an empty one give the same result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
