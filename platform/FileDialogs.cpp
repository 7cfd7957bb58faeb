#include "platform/FileDialogs.h"
#include <QApplication>
#include <QFileDialog>

namespace {
class QtFileDialogs final : public FileDialogs {
  public:
    std::optional<FileDialogChoice> open(const FileDialogRequest &request) override { return run(request, false); }
    std::optional<FileDialogChoice> save(const FileDialogRequest &request) override { return run(request, true); }

  private:
    static std::optional<FileDialogChoice> run(const FileDialogRequest &request, bool saving)
    {
        QFileDialog dlg(QApplication::activeWindow(), request.title, request.folder);
        dlg.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dlg.setNameFilters(request.filters);
        if (request.filterIndex >= 1 && request.filterIndex <= request.filters.size())
            dlg.selectNameFilter(request.filters.at(request.filterIndex - 1));
        dlg.setDefaultSuffix(request.defaultSuffix);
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

FileDialogs &FileDlg()
{
    return *installed;
}
void InstallFileDialogs(FileDialogs *dialogs)
{
    installed = dialogs ? dialogs : &qtDialogs;
}
