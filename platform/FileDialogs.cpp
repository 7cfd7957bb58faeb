#include "platform/FileDialogs.h"
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
class QtFileDialogs final : public FileDialogs {
  public:
    std::optional<FileDialogChoice> open(const FileDialogRequest &request) override { return run(request, false); }
    std::optional<FileDialogChoice> save(const FileDialogRequest &request) override { return run(request, true); }

  private:
    static std::optional<FileDialogChoice> run(const FileDialogRequest &request, bool saving)
    {
        QFileDialog dlg(QApplication::activeWindow(), request.title, ExistingFolder(request.folder));
        dlg.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dlg.setNameFilters(request.filters);
        if (request.filterIndex >= 1 && request.filterIndex <= request.filters.size())
            dlg.selectNameFilter(request.filters.at(request.filterIndex - 1));
        dlg.setDefaultSuffix(request.defaultSuffix);
        if (saving) {
            // A typed name without extension gets the one of the filter the user has chosen.
            const QString first = FilterSuffix(dlg.selectedNameFilter());
            if (!first.isEmpty()) dlg.setDefaultSuffix(first);
            QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg](const QString &filter) {
                const QString suffix = FilterSuffix(filter);
                if (!suffix.isEmpty()) dlg.setDefaultSuffix(suffix);
            });
        }
        if (!request.fileName.isEmpty()) dlg.selectFile(request.fileName);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
        FileDialogChoice c;
        c.path = dlg.selectedFiles().constFirst();
        c.filterIndex = static_cast<int>(request.filters.indexOf(dlg.selectedNameFilter())) + 1;
        if (c.filterIndex < 1) c.filterIndex = 1;
        return c;
    }
};

QtFileDialogs qtDialogs;
FileDialogs *installed = &qtDialogs;
} // namespace

QString FilterSuffix(const QString &filter)
{
    static const QRegularExpression re(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = re.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString ExistingFolder(const QString &folder)
{
    QString path = QDir::cleanPath(folder.isEmpty() ? QDir::homePath() : QDir(folder).absolutePath());
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path) return QDir::homePath();
        path = parent;
    }
    return path;
}

FileDialogs &FileDlg()
{
    return *installed;
}
void InstallFileDialogs(FileDialogs *dialogs)
{
    installed = dialogs ? dialogs : &qtDialogs;
}
