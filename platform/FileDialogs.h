#pragma once
// The open and save file dialogs of the File commands behind a seam, so that tests can script the user's
// choice. The program uses QFileDialog; a test installs its own implementation.
#include <QString>
#include <QStringList>
#include <optional>

struct FileDialogRequest {
    QString title;
    QStringList filters;   // "XPS Kavrel Data Files (*.kvd)" ...
    int filterIndex = 1;   // 1-based, the filter selected when the dialog opens
    QString folder;        // initial folder
    QString fileName;      // name proposed in that folder, empty for none
    QString defaultSuffix; // without its point
    bool confirmOverwrite = false;
};

struct FileDialogChoice {
    QString path;
    int filterIndex = 1; // 1-based, the filter the user left selected
};

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // Nothing when the user cancelled.
    virtual std::optional<FileDialogChoice> open(const FileDialogRequest &request) = 0;
    virtual std::optional<FileDialogChoice> save(const FileDialogRequest &request) = 0;
};

// The extension of the first pattern of a filter: "XPS Kavrel Template Files (*.kvt)" gives "kvt"; none for "*".
QString FilterSuffix(const QString &filter);

// The folder itself when it exists, else its nearest existing parent. A dialog started in a folder that does
// not exist would open the current folder and offer the missing folder's name as the file name.
QString ExistingFolder(const QString &folder);

class QFileDialog;
// Lets the dialog's list of files show each name whole: once a folder is read, the name column grows to its
// longest name (never below its usual width) and the dialog with it, within the screen.
void FitNameColumn(QFileDialog &dialog);

FileDialogs &FileDlg();
// nullptr returns to the QFileDialog implementation.
void InstallFileDialogs(FileDialogs *dialogs);
