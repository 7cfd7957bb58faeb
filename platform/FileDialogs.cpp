/*
 * Runs Qt's file dialog for open and save requests and returns the chosen path with the number of
 * the filter left selected. Both directions share one routine: it finds an existing start folder,
 * sets filters, suffix and proposed name, fits the name column, then blocks until the user
 * answers. Callers get the implementation through a replaceable pointer, which starts at the Qt
 * one.
 */
#include "platform/FileDialogs.h"
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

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
        // The index counts from 1, so 2 picks filters.at(1); one outside the list leaves the
        // dialog's own initial filter.
        if (request.filterIndex >= 1 && request.filterIndex <= request.filters.size())
            dlg.selectNameFilter(request.filters.at(request.filterIndex - 1));
        dlg.setDefaultSuffix(request.defaultSuffix);
        if (saving) {
            // A typed name without extension gets the one of the filter the user has chosen.
            const QString first = FilterSuffix(dlg.selectedNameFilter());
            if (!first.isEmpty()) dlg.setDefaultSuffix(first);
            QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg](const QString &filter) {
                const QString suffix = FilterSuffix(filter);
                // A filter without an extension, such as "*", leaves the suffix set before in
                // force.
                if (!suffix.isEmpty()) dlg.setDefaultSuffix(suffix);
            });
        }
        if (!request.fileName.isEmpty()) dlg.selectFile(request.fileName);
        FitNameColumn(dlg);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
        FileDialogChoice c;
        c.path = dlg.selectedFiles().constFirst();
        c.filterIndex = static_cast<int>(request.filters.indexOf(dlg.selectedNameFilter())) + 1;
        // indexOf gives -1 for a filter that is not in the request, making the sum 0; such a
        // choice reports 1.
        if (c.filterIndex < 1) c.filterIndex = 1;
        return c;
    }
};

QtFileDialogs qtDialogs;
// Not owned: an installed object must stay alive until another replaces it.
FileDialogs *installed = &qtDialogs;
} // namespace

QString FilterSuffix(const QString &filter)
{
    // Letters and digits only, so "*.tar.gz" gives "tar" and "*.*" gives nothing.
    static const QRegularExpression re(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = re.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString ExistingFolder(const QString &folder)
{
    QString path = QDir::cleanPath(folder.isEmpty() ? QDir::homePath() : QDir(folder).absolutePath());
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        // A root is its own parent; without this stop a root that is no directory, such as an
        // absent drive, would loop for ever.
        if (parent == path) return QDir::homePath();
        path = parent;
    }
    return path;
}

void FitNameColumn(QFileDialog &dialog)
{
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *model = dialog.findChild<QFileSystemModel *>();
    // A dialog without Qt's own list widgets is left as it is.
    if (!tree || !model) return;
    const int usual = tree->header()->sectionSize(0);
    QPointer<QFileDialog> dlg(&dialog);
    // Widens the name column to `need` pixels and the dialog by as much, within the screen.
    auto widen = [dlg, tree](int need) {
        QHeaderView *header = tree->header();
        const int grow = need - header->sectionSize(0);
        if (!dlg || grow <= 0) return;
        header->resizeSection(0, need);
        const QScreen *screen = dlg->screen();
        const QRect room = screen ? screen->availableGeometry() : QRect();
        // With the column at 200 and need 300, a 640 wide dialog becomes 740, or the screen's
        // width if that is less; the column gets its 300 either way.
        const int width = room.isValid() ? std::min(dlg->width() + grow, room.width()) : dlg->width() + grow;
        dlg->resize(width, dlg->height());
        // Shifts the dialog left when its frame passes the right edge; max keeps its left edge on
        // the screen.
        if (room.isValid() && dlg->isVisible() && dlg->frameGeometry().right() > room.right())
            dlg->move(std::max(room.left(), room.right() - dlg->frameGeometry().width()), dlg->y());
    };
    // The folder it opens in is read now, so that the dialog appears at its size; the model reads it later.
    const QFontMetrics fm(tree->font());
    int widest = 0;
    for (const QString &name : dialog.directory().entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        widest = std::max(widest, fm.horizontalAdvance(name));
    const int icon = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    // A widest name of 200 with icon 16 and margin 3 needs 200 + 16 + 18 + 8 = 242 pixels.
    widen(std::max(usual, widest + icon + 6 * margin + 8));
    // Another folder chosen in the dialog: its names once the model has read it and the view laid them out.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&dialog, tree, widen](const QString &) {
        QTimer::singleShot(0, &dialog, [tree, widen] {
            const int before = tree->header()->sectionSize(0);
            tree->resizeColumnToContents(0);
            const int fitted = tree->header()->sectionSize(0);
            // The fitted width is only measured: widen takes its growth from the current width, so
            // without putting the old one back the dialog would not grow along.
            tree->header()->resizeSection(0, before);
            widen(fitted);
        });
    });
}

FileDialogs &FileDlg()
{
    return *installed;
}
void InstallFileDialogs(FileDialogs *dialogs)
{
    installed = dialogs ? dialogs : &qtDialogs;
}
