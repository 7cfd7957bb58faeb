/*
 * Carries out the dialog's commands: it gathers the controls into one input record, hands that to
 * StoreParams and then brings the other windows into line with the stored model. OK, Apply and
 * Print share this path and differ only in how SuccessPath begins and ends; Cancel goes straight
 * to CloseDialog. The transmission buttons work outside it and write the data set's file type and
 * text as soon as they are pressed. Facet shares wait in fv until a store. The pointer to the open
 * dialog is kept here too.
 */
#include "data/Changes.h"
#include "dialogs/frmParam.h"
#include "dialogs/frmParamControls.h"

#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/Lists.h"
#include "data/SaveFile.h"
#include "data/SystemProc.h"
#include "data/TransFile.h"
#include "engine/CheckMsg.h"
#include "platform/FileDialogs.h"
#include "platform/HelpViewer.h"
#include "platform/ListFill.h"
#include "platform/core/NumFormat.h"
#include "platform/core/Services.h"
#include "platform/core/Win1252.h"
#include "platform/core/WindowServices.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWhatsThis>

using namespace ParamControls;

namespace {
// Set only while the outer ShowParamDialog call runs. As a QPointer it turns null by itself if the
// dialog is destroyed.
QPointer<frmParam> theDialog;
} // namespace

// ---------------------------------------------------------------- commands

ParamInput frmParam::ReadInput() const
{
    // Texts are passed on as typed and lists as their index, so a list without a selection arrives
    // as -1.
    ParamInput in;
    in.title = txtTitle->text();
    in.transFile = txtTran[1]->text();
    in.imfpExp = txtIMFP[0]->text();
    in.density = txtIMFP[1]->text();
    in.atWeight = txtIMFP[2]->text();
    in.depth = txtDepth->text();
    in.depthOn = static_cast<int16_t>(Value(chkDepth));
    in.angle = txtAng->text();
    in.transExp = txtTran[0]->text();
    in.energy = txtExEn->text();
    in.model = static_cast<int16_t>(cboModelType->currentIndex());
    in.source = static_cast<int16_t>(cboExcit->currentIndex());
    in.dataSet = static_cast<int16_t>(cboDataSet->currentIndex());
    in.matClass = static_cast<int16_t>(cboMatClass->currentIndex());
    in.cont = static_cast<int16_t>(cboCont->currentIndex());
    in.contF = txtCont->text();
    in.contSep = static_cast<int16_t>(Value(chkCont));
    in.ang = static_cast<int16_t>(cboAng->currentIndex());
    in.islands = static_cast<int16_t>(Value(chkIslands));
    in.singleRow = static_cast<int16_t>(Value(chkSingleRow));
    in.tran = static_cast<int16_t>(cboTran->currentIndex());
    in.multiline = static_cast<int16_t>(cboMultiline->currentIndex());
    in.calcAtW = static_cast<int16_t>(Value(chkIMFP[1]));
    in.sepIMFP = static_cast<int16_t>(Value(chkIMFP[0]));
    in.modTube = static_cast<int16_t>(Value(chkModTubeLayer));
    in.lib = static_cast<int16_t>(Value(chkLib));
    in.libSplit = static_cast<int16_t>(cboLibSplit->currentIndex());
    in.libScale = static_cast<int16_t>(cboLibScale->currentIndex());
    in.autoCover = static_cast<int16_t>(Value(chkAutoCover));
    in.arxps = static_cast<int16_t>(Value(chkARXPS));
    in.psum = static_cast<int16_t>(Value(chkPsum));
    in.label7 = txtLabels[0]->text();
    in.label8 = txtLabels[1]->text();
    in.unitIdx = {static_cast<int16_t>(cboUnitTime->currentIndex()), static_cast<int16_t>(cboUnitTilt->currentIndex()),
                  static_cast<int16_t>(cboUnitTemp->currentIndex())};
    // The axis buttons exclude each other, so at most one pass sets in.axis; with none checked it
    // keeps the default from ParamInput.
    for (int m = 0; m < 8; ++m) {
        in.labelVis[static_cast<size_t>(m)] = static_cast<int16_t>(Value(chkLabels[m]));
        if (optLabel[m]->isChecked()) in.axis = static_cast<int16_t>(m);
    }
    in.radius = txtModel->text();
    in.tubeR = txtTube->text();
    in.measure = static_cast<int16_t>(cboMeasure->currentIndex());
    // Only a full check asks for the conversion; the grey state, which Value gives as 2, does not.
    in.convertUnits = Value(chkRecalc) == 1;
    in.multiLay = static_cast<int16_t>(cboMultiLay->currentIndex());
    return in;
}

// Reads the data set until SetPolyFactorInEdit has raised fv.PolyEdited. The data set counts
// classes from 1 and the array from 0, so class 9 lands at index 8.
std::array<float, 9> frmParam::PolyFactorInEdit() const
{
    if (fv.PolyEdited) return fv.PolyFactor;
    std::array<float, 9> f{};
    for (int k = 1; k <= 9; ++k)
        f[static_cast<size_t>(k - 1)] = DS().PolyFactor(k);
    return f;
}

void frmParam::SetPolyFactorInEdit(const std::array<float, 9> &fractions)
{
    fv.PolyEdited = true;
    fv.PolyFactor = fractions;
}

// Cancel leaves before anything is read. The other commands go on only when StoreParams reports
// Stored; after any other result the notices are shown and the dialog stays open with the user's
// entries.
void frmParam::cmdParam_Click(int index)
{
    if (index == 1) {
        // What Apply or Print stored stays stored, and unsaved.
        CloseDialog();
        return;
    }
    bool converted = false;
    const Reported<StoreResult> stored = StoreParams(ReadInput(), fv, converted);
    ShowNotices(stored.notices);
    if (stored.value != StoreResult::Stored) return;
    WinState().ui.PsumOn = DS().IniParams; // the summary follows the stored preference
    if (converted) {
        // ReadInput takes convertUnits from this box, so clearing it keeps the next Apply or Print
        // from asking for the same conversion again.
        SetValue(chkRecalc, 0);
        ShowLengthValues();
    }
    SuccessPath(index);
}

void frmParam::SuccessPath(int index)
{
    // OK takes the dialog off the screen before the windows change, but closes it only at the end,
    // after fv has been read for the refresh.
    if (index == 0) hide();
    const bool homogeneous = DS().Settings(Set::Model) == ModHomogen;
    auto open = [](int id) { return Windows::IsOpen(id); };
    auto show = [](int id, bool on) { Windows::Show(id, on); };
    // The result and IMFP windows follow the model kind; only windows that were open are swapped.
    if (homogeneous) {
        if (open(IdModelRes)) show(IdModelRes, false), show(IdResults, true);
        if (open(IdModIMFPs)) show(IdModIMFPs, false), show(IdIMFPs, true);
        // This window has no counterpart for a homogeneous model, so it is hidden without a
        // replacement.
        if (open(IdModel)) show(IdModel, false);
    } else {
        if (open(IdResults)) {
            show(IdResults, false);
            // With no layers the results window goes and nothing takes its place.
            if (DS().NumLayers > 0) show(IdModelRes, true);
        }
        if (open(IdIMFPs)) show(IdIMFPs, false), show(IdModIMFPs, true);
    }
    // Windows follow the model kind and the label choices even when no stored value changed.
    DataChanged(fv.StoredChanged ? ChAll : ChResultView, Reload::Rebuild, IdParam);
    MainWindow::ShowTitle();
    ShowParamSummary();

    if (index == 2) {
        UpperWindows().printParams();
    } else if (index == 3) {
        // The window is asked for again after the swap above, so a results window that was only
        // just shown counts as open. Apply leaves out the corrections only for a homogeneous model
        // with that window open.
        if (!(homogeneous && open(IdResults))) ShowNotices(ApplyCorrections());
    } else if (index == 0) {
        CloseDialog();
    }
}

// The index runs from 1 to 5 and follows the button's tab: cross section, transmission, angular,
// IMFP, contamination. Without elements it only beeps.
void frmParam::cmdShow_Click(int index)
{
    if (DS().NumElem < 1) {
        Svc().beep();
        return;
    }
    UpperWindows().showApplCorr(index);
}

// The file is examined only when list entry 4 is selected and the last attempt to open it did not
// fail. Otherwise type 0 is displayed, and this method leaves d.TransFileType as it was.
void frmParam::TransTypeRefresh(bool openFailed)
{
    DataSet &d = DS();
    if (cboTran->currentIndex() == 4 && !openFailed) {
        ShowNotices(GetTransFileType(txtTran[1]->text(), d.TransFileType, fv.TransFileParam));
        ShowTransFileType(d.TransFileType, fv.TransFileParam);
    } else {
        ShowTransFileType(0, 0);
    }
}

void frmParam::cmdTran_Click(int index)
{
    DataSet &d = DS();
    if (index == 0) {
        FileDialogRequest r;
        r.title = QStringLiteral("Open Transmission");
        r.filters = {QStringLiteral("XPS Kavrel Transmission Files (*.ktr)"), QStringLiteral("All Files (*.*)")};
        r.filterIndex = 1;
        r.defaultSuffix = QStringLiteral("ktr");
        r.folder = txtTran[1]->text();
        // A cancelled file dialog leaves the name as it is; the type is refreshed either way.
        if (const auto choice = FileDlg().open(r)) txtTran[1]->setText(choice->path);
        TransTypeRefresh(false);
    } else if (index == 1) {
        // With entry 4 selected the chart needs a file name, so an empty box only resets the type.
        // With another entry the chart opens even when the box is empty.
        if (txtTran[1]->text().isEmpty() && cboTran->currentIndex() == 4)
            d.TransFileType = 0;
        else
            UpperWindows().showTransChart();
        TransTypeRefresh(false);
    } else if (index == 2) {
        EditTransFile();
    }
}

// Edits the transmission file's text in the notes editor; the file is written only when the user saved a
// changed text, to the file that was opened, in one step (a failed write leaves the old file whole).
void frmParam::EditTransFile()
{
    DataSet &d = DS();
    if (txtTran[1]->text().isEmpty()) {
        d.TransFileType = 0;
        TransTypeRefresh(false);
        return;
    }
    d.TransText.clear();
    // A working copy, because OpenTransFile may change the path; the box follows only once the
    // file has been opened.
    QString path = txtTran[1]->text();
    int16_t status = 0;
    TransFile file;
    const Reported<bool> found = OpenTransFile(path, status, file);
    ShowNotices(found.notices);
    if (!found.value) {
        TransTypeRefresh(true);
        return;
    }
    // Taken before the file is closed: the save below goes to this file, whatever the name box
    // holds by then.
    const QString opened = file.openedPath();
    QByteArray bytes = file.bytes();
    file.close();
    // Must come before the decoding, since the three bytes of a UTF-8 mark would turn into three
    // stray characters at the head of the text.
    StripBOM(bytes);
    d.TransText = FromWin1252(bytes);
    if (path != txtTran[1]->text()) txtTran[1]->setText(path); // the user chose the place where it was found
    QString text = d.TransText;
    if (UpperWindows().editTransText(text)) {
        d.TransText = text;
        // The question comes only when the text does not fit Windows-1252, and any answer but OK
        // leaves the file unwritten.
        if (!FitsWin1252(text) &&
            Svc().message(QStringLiteral("The text holds characters that a transmission file cannot store.\r\n\r\n"
                                         "They will be saved as \"?\".    \r\n\r\nPress Cancel to abort save."),
                          MsgIcon::Exclamation, MsgButtons::OkCancel) != MsgAnswer::Ok) {
            TransTypeRefresh(false);
            return;
        }
        // Replaced whole or not at all; a failure is reported with its cause and leaves the file as it was.
        const SaveOutcome written = SaveFileBytes(opened, ToWin1252(d.TransText));
        if (!written.ok) {
            Svc().message(SaveFailedText(QStringLiteral("transmission file"), written), MsgIcon::Critical);
            return;
        }
        // Reached only after a successful write, so other windows are not told of a change that
        // never got to the disk.
        DataChanged(ChTransFile);
    }
    TransTypeRefresh(false);
}

// ---------------------------------------------------------------- opening

frmParam *ParamDialog()
{
    return theDialog;
}

// The dialog lives on this function's stack, and exec keeps it there until it is closed. The
// pointer is set before Form_Load, so code that runs during loading already finds the dialog
// through ParamDialog.
void ShowParamDialog()
{
    if (theDialog) { // loaded and hidden: shown again without reloading
        theDialog->exec();
        return;
    }
    frmParam dialog(mdiMain::Main());
    theDialog = &dialog;
    dialog.Form_Load();
    dialog.exec();
    theDialog = nullptr;
}
