#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/Reader.h"
#include "data/SaveFile.h"
#include "data/SystemProc.h"
#include "platform/FileDialogs.h"
#include "platform/core/Services.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/WindowServices.h"
#include "ui/CellEdit.h"
#include "ui/GridFramework.h"
#include "ui/GridWindows.h"
#include "ui/MainIds.h"
#include "ui/StatusBar.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/Workspace.h"
#include "ui/frmNotes.h"
#include "ui/mdiMain.h"
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QStatusBar>

namespace {
const QStringList OpenFilters = {
    QStringLiteral("XPS Kavrel Data Files (*.kvd)"), QStringLiteral("XPS Kavrel Template Files (*.kvt)"),
    QStringLiteral("XPS Reduced Data Exchange Files (*.kvx)"),
    QStringLiteral("All XPS Kavrel Files (*.kvd *.kvt *.kvx)"), QStringLiteral("All Files (*)")};
const QStringList SaveFilters = {QStringLiteral("XPS Kavrel Data Files (*.kvd)"),
                                 QStringLiteral("XPS Kavrel Template Files (*.kvt)")};
const QString CrLf2 = QStringLiteral("\r\n\r\n");

// The notes shown with an exchange file opened as an example (they are not part of the data set).
QString ExchangeExampleNotes()
{
    return QStringLiteral("XPS Kavrel application examples  \u2014  XPS Reduced Data Exchange file") + CrLf2 +
           QStringLiteral("The XPS Reduced Data Exchange files are designed to transfer reduced XPS data (e.g., line "
                          "position, integral intensity, etc.) from spectral processing programs to other "
                          "applications.") +
           CrLf2 +
           QStringLiteral("XPS Kavrel reads these files completely. They are opened like the standard data files by "
                          "the File / Open menu command.") +
           CrLf2;
}

// Reads the file DataFileName names into the reset data set and shows what the reader met.
void LoadNamedFile()
{
    DataSet &d = DS();
    const LoadRun run = LoadDataFile(d.DataFileName);
    d.DataFileName = run.fileName;
    d.LoadOK = run.ok;
    ShowNotices(run.notices);
}

} // namespace

void mdiMain::OpenCommandLineFile()
{
    DataSet &d = DS();
    d.DataFileName = QFileInfo(args.constFirst()).absoluteFilePath();
    SplitPath(d.DataFileName, d.DataFolder, MainFileTitle);
    LoadNamedFile();
    ShowLoadedData();
}

void mdiMain::OpenDroppedFile(const QString &path)
{
    if (DropBlocked()) return;
    CommitOpenEdit();
    if (AskSaveChanges() == SaveCancel) return;
    activateWindow();
    InitData();
    DataSet &d = DS();
    d.DataFileName = path;
    SplitPath(d.DataFileName, d.DataFolder, MainFileTitle);
    // The process's current folder stays as it is: later relative paths must not depend on a drop.
    LoadNamedFile();
    ShowLoadedData();
    statusBar()->setToolTip(QString());
    d.LibOpt(LibOption::ExampleLayout) = 0;
    ResetFocus();
}

int16_t mdiMain::AskSaveChanges()
{
    DataSet &d = DS();
    // A cell still being typed is unsaved work too.
    CommitOpenEdit();
    StoreOpenGrids();
    if (frmNotes::NotesChanged()) DataChanged(ChNotes);
    if (!d.Modified) return SaveNothing;
    switch (Svc().message(QStringLiteral("Do you want to save your changes?    "), MsgIcon::Exclamation,
                          MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
        mnuFileItem_Click(FileItem::Save);
        // A save that did not write the file must not let the caller discard the data.
        return MainSaveOK ? SaveYes : SaveCancel;
    case MsgAnswer::No:
        d.NoValidate = true; // the windows closed next neither read back nor ask
        return SaveNo;
    default:
        d.NoValidate = false;
        return SaveCancel;
    }
}

void mdiMain::mnuFileItem_Click(int index)
{
    MainSaveCancelled = false;
    // A value still in the floating editor belongs to the data the command saves or replaces.
    CommitOpenEdit();
    // New, Open and Open Example replace the data set: ask first, before the command counts as running.
    if ((index == FileItem::New || index == FileItem::Open || index == FileItem::OpenExample) &&
        AskSaveChanges() == SaveCancel)
        return;
    QScopedValueRollback busy(WinState().ui.MenuBusy, true);
    switch (index) {
    case FileItem::New:
        FileNew();
        break;
    case FileItem::Open:
        FileOpen(false);
        break;
    case FileItem::OpenExample:
        FileOpen(true);
        break;
    case FileItem::Save:
        FileSave();
        break;
    case FileItem::SaveAs:
        FileSaveAs();
        break;
    case FileItem::SaveDefaults:
        if (!SaveDefaults())
            Svc().message(SaveFailedText(QStringLiteral("settings file"), SettingsStore::LastWrite()),
                          MsgIcon::Critical);
        break;
    case FileItem::SaveWorkspace: // run from code: toggles as a click would
        FileSaveWorkspace(!mnuFileItem[FileItem::SaveWorkspace]->isChecked());
        break;
    case FileItem::Print:
        StoreOpenGrids(); // what was typed into a cell is printed
        Windows::Open(IdPrinting);
        break;
    case FileItem::PrintCurrent:
        StoreOpenGrids();
        if (ActiveWindowId() >= 0) UpperWindows().printWindow(ActiveWindowId());
        break;
    case FileItem::Exit:
        close();
        break;
    default:
        break;
    }
    UpdateMenus();
}

bool mdiMain::ConfirmSaveTarget(const QString &typed, const QString &path)
{
    const QFileInfo target(path);
    if (!target.exists()) return true;
    if (IsReadOnlyFile(path)) {
        Svc().message(QStringLiteral("The file") + CrLf + QDir::toNativeSeparators(path) + CrLf +
                          QStringLiteral("is set to read-only.    "),
                      MsgIcon::Exclamation);
        return false;
    }
    if (QFileInfo(typed).absoluteFilePath() == target.absoluteFilePath()) return true;
    return Svc().message(QDir::toNativeSeparators(path) + CrLf + QStringLiteral("already exists.    ") + CrLf + CrLf +
                             QStringLiteral("Do you want to replace it?"),
                         MsgIcon::Exclamation, MsgButtons::YesNo) == MsgAnswer::Yes;
}

// The example data sets live in the program's own "Samples" folder; it is made when it is missing, so that the
// dialog never starts in whatever folder the program was started from.
QString mdiMain::SamplesFolder()
{
    const QString folder = ProgramFolder() + QStringLiteral("/Samples/");
    QDir().mkpath(folder);
    return folder;
}

QString mdiMain::StartFolder() const
{
    return UserFilesFolder(DS().DataFolder);
}

void mdiMain::FileNew()
{
    UpperWindows().endPrintJob();
    InitData();
    status->SetTitle();
    status->ShowFileName();
    if (mnuToolsItem[ToolsItem::DataWizard]->isChecked()) {
        UpperWindows().wizardFromStart();
    } else {
        mnuViewItem_Click(ViewItem::Elements);
        MoveToTopLeft(IdElements);
        ShowParamSummary();
    }
    ResetFocus();
}

void mdiMain::FileOpen(bool example)
{
    DataSet &d = DS();
    QScopedValueRollback dialogOpen(MainDialogOpen, true);
    FileDialogRequest request;
    request.title = example ? QStringLiteral("Open Example Data") : QStringLiteral("Open Data");
    request.filters = OpenFilters;
    request.filterIndex = example ? 4 : 1;
    request.folder = example ? SamplesFolder() : StartFolder();
    request.defaultSuffix = QStringLiteral("kvd");
    const auto choice = FileDlg().open(request);
    if (!choice) {
        MainSaveCancelled = true;
        d.NoValidate = false;
        return;
    }
    InitData();
    d.ExampleOpen = example;
    d.DataFileName = choice->path;
    // An example leaves the user's data folder as it was.
    if (!example) SplitPath(d.DataFileName, d.DataFolder, MainFileTitle);
    LoadNamedFile();
    if (!d.LoadOK) {
        // The reader has reported; the panels follow the data set it left.
        status->SetTitle();
        status->ShowFileName();
        return;
    }
    if (example) {
        ApplyExampleLayout(choice->path);
    } else {
        ShowLoadedData();
        d.LoadedFromExchange = false;
        d.LibOpt(LibOption::ExampleLayout) = 0;
    }
    ResetFocus();
}

void mdiMain::ApplyExampleLayout(const QString &path)
{
    DataSet &d = DS();
    const int16_t code = d.LibOpt(LibOption::ExampleLayout);
    if (code == 0 && !d.LoadedFromExchange) {
        d.ExampleOpen = false;
        d.ExLayout = 0;
        ShowLoadedData();
        return;
    }
    d.ExLayout = code;
    // The layout word comes from the file: a result type beyond its list opens as none, a chart axis beyond its
    // list or 0 opens no chart window. The data set then keeps the first label set as its axis, as every other
    // way into a data set gives it: a chart opened later has nothing to raise.
    const int16_t resType = static_cast<int16_t>(code & 15), axis = static_cast<int16_t>((code & 240) / 16);
    const bool chart = axis >= 1 && axis <= MaxLabels;
    d.ResType = resType <= 7 ? resType : int16_t(0);
    d.ChartAxis = chart ? axis : int16_t(1);
    const int w = (code & 32512) / 256;
    d.LibOpt(LibOption::ExampleLayout) = 0;
    if (mnuToolsItem[ToolsItem::DataWizard]->isChecked()) {
        mnuToolsItem[ToolsItem::DataWizard]->setChecked(false);
        Windows::Close(IdWizard);
    }
    if (WinState().ui.PsumOn) Windows::Close(IdPsum);
    if (w & 8) d.DepthColOn = true;
    ShowLoadedData();
    if (d.LoadedFromExchange) {
        // An example keeps what it was made from after its END line, where no reader looks.
        const QString about = ExchangeTail(path);
        d.Notes = ExchangeExampleNotes() + (about.isEmpty() ? QString() : about + CrLf);
        WinState().main.NotesWrap = 1;
        mnuViewItem_Click(ViewItem::Notes);
        d.Notes.clear();
        d.NotesLen = 0;
        d.LoadedFromExchange = false;
        return;
    }
    if (w & 1) {
        WinState().main.NotesWrap = 1;
        mnuViewItem_Click(ViewItem::Notes);
    }
    if (w & 16) mnuViewItem[ViewItem::Intensity]->setChecked(Windows::Open(IdIntensity));
    if (chart) mnuViewItem[ViewItem::Chart]->setChecked(Windows::Open(IdChart));
    if (w & 2) {
        mnuViewItem[ViewItem::ModelLayout]->setChecked(Windows::Open(IdModelDraw));
        // The legend bit switches the legend, as the drawing pop-up's Legend command does.
        std::vector<int> switches = UpperWindows().workspaceSwitches(IdModelDraw);
        if ((w & 4) && switches.size() == 2) {
            switches[1] = switches[1] ? 0 : 1;
            UpperWindows().setWorkspaceSwitches(IdModelDraw, switches);
            Windows::Refresh(IdModelDraw, false);
        }
    }
}

void mdiMain::FileSave()
{
    DataSet &d = DS();
    MainSaveOK = false;
    if (d.DataFileName.isEmpty() || d.ExampleOpen) {
        FileSaveAs();
        return;
    }
    const QString path = d.DataFileName;
    // The folder must take the new file beside the old one; a folder that is gone is reported by the write.
    const QFileInfo folder(QFileInfo(ResolvedWriteTarget(path)).absolutePath());
    if (IsReadOnlyFile(path) || (folder.exists() && !folder.isWritable())) {
        Svc().message(QStringLiteral("The data file is set to read-only.    "), MsgIcon::Exclamation);
        FileSaveAs();
        return;
    }
    const Reported<int16_t> saved = SaveDataFile(path);
    ShowNotices(saved.notices);
    const int16_t result = saved.value;
    if (result == SaveFailed) Svc().beep(); // the message has said why, and that the file is unchanged
    MainSaveOK = result == SaveWritten;
    status->SetTitle();
}

void mdiMain::FileSaveAs()
{
    DataSet &d = DS();
    MainSaveOK = false;
    QScopedValueRollback dialogOpen(MainDialogOpen, true);
    const QString oldName = d.DataFileName, oldFolder = d.DataFolder, oldTitle = MainFileTitle;
    FileDialogRequest request;
    request.title = QStringLiteral("Save Data As");
    request.filters = SaveFilters;
    request.filterIndex = 1;
    request.folder = StartFolder();
    request.defaultSuffix = QStringLiteral("kvd");
    request.confirmOverwrite = true;
    const auto choice = FileDlg().save(request);
    if (!choice) {
        MainSaveCancelled = true;
        d.NoValidate = false;
        return;
    }
    QString path = choice->path;
    // Only the file name's own extension is replaced; a point in a folder name is left alone.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) path.chop(name.size() - dot);
    const bool asTemplate = choice->filterIndex == 2;
    path += asTemplate ? QStringLiteral(".kvt") : QStringLiteral(".kvd");
    // The dialog asked about the name as typed; the file really written may be another one.
    if (!ConfirmSaveTarget(choice->path, path)) {
        MainSaveCancelled = true;
        d.NoValidate = false;
        return;
    }
    d.IsTemplate = asTemplate;
    d.DataFileName = path;
    SplitPath(d.DataFileName, d.DataFolder, MainFileTitle);
    // What was typed meanwhile reaches the data set first, so that the mark kept after a template save counts it:
    // the template takes it, the data file does not.
    StoreOpenGrids();
    if (frmNotes::NotesChanged()) DataChanged(ChNotes);
    const bool modifiedBefore = d.Modified;
    const QString titleBefore = d.Titles(1);
    const Reported<int16_t> saved = SaveDataFile(path);
    ShowNotices(saved.notices);
    const int16_t result = saved.value;
    // A template holds no intensities and no results: the data set is still unsaved after it.
    if (asTemplate && result == SaveWritten) d.Modified = modifiedBefore || d.Titles(1) != titleBefore;
    if (result != SaveWritten || d.IsTemplate) {
        // A template is a copy: the data set keeps its own file. So does a Save As that wrote nothing.
        d.DataFileName = oldName;
        d.DataFolder = oldFolder;
        MainFileTitle = oldTitle;
        d.IsTemplate = false;
    }
    if (result == SaveFailed) Svc().beep();
    if (result == SaveNotesRefused) return;
    status->SetTitle();
    status->ShowFileName();
    // Only the data written counts as saved: the save question's Yes must not let a template stand in for it.
    MainSaveOK = result == SaveWritten && !asTemplate;
    if (MainSaveOK) d.ExampleOpen = false;
}

void mdiMain::FileSaveWorkspace(bool on)
{
    mnuFileItem[FileItem::SaveWorkspace]->setChecked(on);
    if (!on || !WorkspaceHasFile()) return;
    if (Svc().message(QStringLiteral("Do you want to open existing workspace?    "), MsgIcon::Question,
                      MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    Windows::Close(IdWizard);
    // File/New with its own save question; Cancel there keeps the data set and skips the workspace.
    if (AskSaveChanges() == SaveCancel) return;
    FileNew();
    mnuViewItem_Click(ViewItem::Elements);
    LoadWorkspace();
}
