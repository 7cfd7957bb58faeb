/*
 * Turns the outcome of a failed write into the message shown to the user. SaveFailedText picks the
 * reason from the file's error or, when folderNotMade is set, from the folder's, and builds the
 * sentence around it. The reasons are clauses without a capital or full stop, since they follow
 * "was not saved: ".
 */
#include "platform/core/WriteFailure.h"
#include <QDir>
#include <cerrno>
#include <cstring>

QString WriteFailureReason(int sysError)
{
    switch (sysError) {
    case ENOSPC:
    // A used-up quota is told as a full disk, as it too leaves no room for the file.
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case EACCES:
    case EPERM:
        return QStringLiteral("you have no permission to write in its folder");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("its folder no longer exists");
    case EROFS:
        return QStringLiteral("the disk can only be read");
    case EISDIR:
        return QStringLiteral("a folder has that name");
    case EINVAL:
        return QStringLiteral("the name belongs to a device or pipe, not to a file");
    case ENAMETOOLONG:
        return QStringLiteral("the name is too long");
    case EIO:
        return QStringLiteral("the disk reported a read or write error");
    default:
        // An error without words of its own is quoted from the system, whose text comes in the
        // local 8-bit encoding.
        return QStringLiteral("the system reported \"") + QString::fromLocal8Bit(std::strerror(sysError)) +
               QLatin1Char('"');
    }
}

namespace {
// Why the folder a file goes into could not be made.
QString FolderFailureReason(const AtomicWriteResult &r)
{
    const QString folder = QDir::toNativeSeparators(r.folderNotMade);
    switch (r.sysError) {
    case ENOTDIR:
    // For a folder, "already exists" means that something other than a folder has the name, so it
    // shares the wording of ENOTDIR.
    case EEXIST:
        return QStringLiteral("its folder could not be created: ") + folder +
               QStringLiteral(" is a file, not a folder");
    case EACCES:
    case EPERM:
        return QStringLiteral("its folder could not be created: you have no permission to create ") + folder;
    default:
        // The remaining codes borrow the file wording: ENOSPC ends as "could not be created: the
        // disk is full".
        return QStringLiteral("its folder ") + folder + QStringLiteral(" could not be created: ") +
               WriteFailureReason(r.sysError);
    }
}
} // namespace

QString SaveFailedText(const QString &what, const AtomicWriteResult &r)
{
    const QString crlf = QStringLiteral("\r\n"); // messages keep the CR LF of the program's texts
    // sysError belongs to the step that failed, so folderNotMade has to decide which wording
    // applies to it.
    const QString reason = r.folderNotMade.isEmpty() ? WriteFailureReason(r.sysError) : FolderFailureReason(r);
    QString text = QStringLiteral("The ") + what + crlf + QDir::toNativeSeparators(r.target) + crlf +
                   QStringLiteral("was not saved: ") + reason + QStringLiteral(".    ") + crlf + crlf;
    text +=
        r.existed ? QStringLiteral("The previous file is unchanged.    ") : QStringLiteral("No file was created.    ");
    return text;
}
