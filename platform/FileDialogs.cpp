#include "platform/FileDialogs.h"
#include <QApplication>
#include <QFileDialog>

namespace {
class QtFileDialogs final : public FileDialogs {
  public:
    std::optional<FileDialogChoice> open(const FileDialogSpec &spec) override { return run(spec, false); }
    std::optional<FileDialogChoice> save(const FileDialogSpec &spec) override { return run(spec, true); }

  private:
    static std::optional<FileDialogChoice> run(const FileDialogSpec &spec, bool saving)
    {
        QFileDialog dlg(QApplication::activeWindow(), spec.title, spec.folder);
        dlg.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dlg.setNameFilters(spec.filters);
        if (spec.filterIndex >= 1 && spec.filterIndex <= spec.filters.size())
            dlg.selectNameFilter(spec.filters.at(spec.filterIndex - 1));
        dlg.setDefaultSuffix(spec.defaultSuffix);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !spec.confirmOverwrite);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
        FileDialogChoice c;
        c.path = dlg.selectedFiles().constFirst();
        c.filterIndex = static_cast<int>(spec.filters.indexOf(dlg.selectedNameFilter())) + 1;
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
