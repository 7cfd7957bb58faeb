// Any bytes as the settings file: the store and the defaults read from it must keep every value in its range,
// never crash or convert out of range; the store's text form must read back as it was written.
#include "FuzzInput.h"
#include "platform/core/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzScratch &s = Scratch();
    const QString path = s.dir.filePath(QStringLiteral("settings.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    SettingsStore::UseFile(path); // forget what was read from the previous input
    DS() = s.empty;
    LoadDefaults();
    const DataSet &d = DS();
    for (int k = 1; k <= 15; ++k)
        if (d.Settings(k) < 0) __builtin_trap();
    if (d.ChartAxis < 1 || d.ChartAxis > MaxLabels || d.PrnFontSize < 1) __builtin_trap();

    // What the store writes, it reads back unchanged (control characters are dropped on the first write).
    const auto once = SettingsStore::Parse(SettingsStore::Serialise(
        SettingsStore::Parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))));
    const auto twice = SettingsStore::Parse(SettingsStore::Serialise(once));
    if (once.size() != twice.size()) __builtin_trap();
    for (size_t i = 0; i < once.size(); ++i)
        if (once[i].name != twice[i].name || once[i].keys != twice[i].keys) __builtin_trap();
    return 0;
}
