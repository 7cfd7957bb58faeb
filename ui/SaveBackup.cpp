#include "ui/SaveBackup.h"
#include "data/SystemProc.h"
#include "platform/core/Services.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString CrLf = QStringLiteral("\r\n");

void KeptAs(const QString &name)
{
    Svc().message(QStringLiteral("The previous data file is kept as") + CrLf + QDir::toNativeSeparators(name) +
                      QStringLiteral(".    "),
                  MsgIcon::Exclamation);
}
} // namespace

int16_t SaveWithBackup(const QString &path, const std::function<int16_t()> &writer)
{
    const QString bak = path + QStringLiteral(".bak");
    const QString save = path + QStringLiteral(".save");
    // A file that has gone since it was opened needs no backup.
    if (!QFileInfo::exists(path)) {
        const int16_t result = writer();
        if (result == 1) Svc().beep();
        return result;
    }
    if (QFileInfo::exists(bak)) {
        // An earlier backup may be the only good copy left: it is never overwritten.
        Svc().message(QStringLiteral("The data file was not saved: the backup file") + CrLf +
                          QDir::toNativeSeparators(bak) + CrLf +
                          QStringLiteral("already exists. Move or delete it, then save again.    "),
                      MsgIcon::Exclamation);
        return SaveBlocked;
    }
    if (!QFile::rename(path, bak)) {
        FileErrorMsg(ErrPermission, CtxAnyFile);
        return SaveBlocked;
    }
    const int16_t result = writer();
    switch (result) {
    case 0:
        QFile::remove(bak);
        break;
    case 1:
        // The partly written file stays under the data file name; the last good copy gets the ".save" name.
        Svc().beep();
        if (QFileInfo::exists(save) || !QFile::rename(bak, save)) KeptAs(bak);
        break;
    default:
        // Nothing was written: the file goes back to its own name.
        QFile::remove(path);
        if (!QFile::rename(bak, path)) KeptAs(bak);
        break;
    }
    return result;
}
