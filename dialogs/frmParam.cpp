/*
 * Loads the data set into the Parameters dialog, keeps dependent controls in step and handles
 * keys, focus and closing. Form_Load fills the lists, sets the controls from ParamLoadValues and
 * then runs several handlers once more, because setting an unchanged value sends no signal. The
 * handlers share fv, which holds the last accepted IMFP entry, chart axis and user energy, so that
 * a refused choice can be taken back. Its ListFocus flag keeps cboIMFP_Click idle while code
 * changes the lists. Esc and the close box both lead to cmdParam_Click(1), and CloseDialog sets
 * the refresh flag that Form_Load cleared.
 */
#include "dialogs/frmParam.h"
#include "dialogs/frmParamControls.h"

#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/Lists.h"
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
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWhatsThis>

using namespace ParamControls;

namespace {
QString EnergyText(float eV)
{
    // One digit after the point, so 1200 is shown as 1200.0.
    return FormatNum(eV, QStringLiteral("###0.0"));
}
} // namespace

// ---------------------------------------------------------------- loading

void frmParam::FillLists()
{
    // Filled without their handlers, and left without a selection: loading then sets each from the data set.
    const QSignalBlocker b1(cboDataSet), b2(cboLibSplit), b3(cboLibScale), b4(cboIMFP), b5(cboMatClass), b6(cboAng),
        b7(cboTran), b8(cboCont), b9(cboModelType), b10(cboMultiline), b11(cboMultiLay), b12(cboUnitTime),
        b13(cboUnitTilt), b14(cboUnitTemp), b15(cboExcit), b16(cboMeasure);
    // Where a second list is passed, its entries go with the items; cboDataSet_Click and
    // cboIMFP_Click read theirs through currentData.
    FillFromList(cboDataSet, ListItems(ResStr(ResCrossSets)), ListItems(ResStr(ResCrossKinds)));
    FillFromList(cboLibSplit, ListItems(ResStr(ResSplitting)));
    FillFromList(cboLibScale, ListItems(ResStr(ResScaling)));
    FillFromList(cboIMFP, ListItems(ResStr(ResIMFPMethods)), ListItems(ResStr(ResIMFPClasses)));
    FillFromList(cboMatClass, ListItems(ResStr(ResMaterialClasses)));
    FillFromList(cboAng, ListItems(ResStr(ResAngular)));
    FillFromList(cboTran, ListItems(ResStr(ResTransmission)));
    FillFromList(cboCont, ListItems(ResStr(ResContam)));
    // The models are added in the order of their codes, so the list index can be used as the model
    // code throughout. addItem appends without clearing: a second call on the same dialog would
    // list the models twice.
    for (int code = 0; code <= 6; ++code)
        cboModelType->addItem(ModelName(static_cast<int16_t>(code), 0));
    FillFromList(cboMultiline, ListItems(ResStr(ResMultiline)));
    // Index 0 stands for one layer and index 4 for five.
    for (int n = 1; n <= 5; ++n)
        cboMultiLay->addItem(QStringLiteral(" ") + QString::number(n));
    FillFromList(cboUnitTime, ListItems(ResStr(ResTimeUnits)));
    FillFromList(cboUnitTilt, ListItems(ResStr(ResAngleUnits)));
    FillFromList(cboUnitTemp, ListItems(ResStr(ResTempUnits)));
    FillFromList(cboExcit, ListItems(ResStr(ResSources)), ListItems(ResStr(ResSourceEnergies)));
    FillFromList(cboMeasure, ListItems(ResStr(ResLengthUnits)));
    // A combo box selects its first item by itself when it is filled. Without this reset, loading
    // an index of 0 would change nothing and the handler would not run. The blockers above are
    // still in force, so the reset itself is silent.
    for (QComboBox *box : findChildren<QComboBox *>())
        box->setCurrentIndex(-1);
}

void frmParam::Form_Load()
{
    DataSet &d = DS();
    Windows::Opened(IdParam, this);
    cmdParam[2]->setEnabled(UpperWindows().canPrintParams());
    // While this is false, cboIMFP_Click returns at once, so the list can be set below without
    // being checked against a half-loaded model.
    fv.ListFocus = false;
    sstParam->setCurrentIndex(0);
    const ParamInput in = ParamLoadValues(fv);
    FillLists();

    txtTitle->setText(in.title);
    txtTran[1]->setText(in.transFile);
    txtIMFP[0]->setText(in.imfpExp);
    txtIMFP[1]->setText(in.density);
    txtIMFP[2]->setText(in.atWeight);
    txtDepth->setText(in.depth);
    SetValue(chkDepth, in.depthOn);
    txtAng->setText(in.angle);
    txtTran[0]->setText(in.transExp);
    txtExEn->setText(in.energy);

    // The model goes in before the IMFP method, because cboModelType_Click selects an IMFP entry
    // of its own from fv.
    SetIndex(cboModelType, in.model);
    SetIndex(cboExcit, in.source);
    SetIndex(cboDataSet, in.dataSet);
    // Homogeneous and structured models each remember their own IMFP method. Both are kept, and
    // the list shows the one for the model in the data set.
    fv.HomIMFPMethod = in.homIMFP;
    fv.ModelIMFPMethod = in.modelIMFP;
    SetIndex(cboIMFP, d.Settings(Set::Model) == ModHomogen ? fv.HomIMFPMethod : fv.ModelIMFPMethod);
    // The entry to return to when the user picks one that does not suit the model.
    fv.IMFPListIndex = static_cast<int16_t>(cboIMFP->currentIndex());
    SetIndex(cboMatClass, in.matClass);
    SetValue(chkIMFP[1], in.calcAtW);
    SetValue(chkIMFP[0], in.sepIMFP);
    SetIndex(cboCont, in.cont);
    txtCont->setText(in.contF);
    SetValue(chkCont, in.contSep);
    SetIndex(cboAng, in.ang);
    SetIndex(cboTran, in.tran);
    SetIndex(cboMultiline, in.multiline);
    SetValue(chkLib, in.lib);
    SetIndex(cboLibSplit, in.libSplit);
    SetValue(chkIslands, in.islands);
    SetValue(chkSingleRow, in.singleRow);
    SetValue(chkModTubeLayer, in.modTube);
    SetIndex(cboLibScale, in.libScale);
    txtModel->setText(in.radius);
    txtTube->setText(in.tubeR);
    SetIndex(cboMeasure, in.measure);
    SetIndex(cboMultiLay, in.multiLay);
    SetValue(chkAutoCover, in.autoCover);
    SetValue(chkARXPS, in.arxps);
    SetValue(chkPsum, in.psum);
    SetValue(chkRecalc, 0);

    // The six standard column names come back every time the dialog loads.
    for (int m = 1; m <= 6; ++m) {
        // Loading writes to the data set here: the captions of the first six boxes become its
        // column names.
        d.LabelName(m) = chkLabels[m - 1]->text();
        SetValue(chkLabels[m - 1], d.LabelVis(m));
    }
    // The value 2 is neither 0 nor below 1, so the tests in chkLabels_Click and optLabel_Click
    // count the sequence number as shown.
    SetValue(chkLabels[0], 2);
    // The visibility boxes are set before the axis, since optLabel_Click turns down a column whose
    // box is off.
    SetValue(chkLabels[6], d.LabelVis(7));
    SetValue(chkLabels[7], d.LabelVis(8));
    optLabel[in.axis]->setChecked(true); // its handler still sees the axis option 0
    txtLabels[0]->setText(in.label7);
    txtLabels[1]->setText(in.label8);
    SetIndex(cboUnitTime, in.unitIdx[0]);
    SetIndex(cboUnitTilt, in.unitIdx[1]);
    SetIndex(cboUnitTemp, in.unitIdx[2]);

    // The Model window's grid reaches the model tables, so that OK checks what the user typed there.
    Windows::Store(IdModel);
    fv.AxisOption = in.axis;
    // Set after the boxes are filled, so that nothing their change handlers did to the flag in the
    // meantime remains.
    fv.EnergyAccepted = in.energyAccepted;
    // Stays false while the dialog is open and is set again by CloseDialog, so every way out has
    // to pass through there.
    WinState().RefreshFlag = false;

    // Raises the flag for one call, so that cboIMFP_Click sets the IMFP labels for the loaded
    // method as if the user had chosen it.
    fv.ListFocus = true;
    cboIMFP_Click();
    fv.ListFocus = false;
    SetEnabledStates();

    // The centring below uses the frame size, so the dialog must have its final size first.
    adjustSize();
    if (QWidget *main = mdiMain::Main()) {
        const QRect m = main->frameGeometry();
        const QSize s = frameGeometry().size();
        // Centres over the main window. With a main window 1200 wide at x = 100 and a dialog 600
        // wide, x becomes 600 / 2 + 100 = 400.
        move((m.width() - s.width()) / 2 + m.left(), (m.height() - s.height()) / 2 + m.top());
    }
}

// A list set to the index it already shows sends no signal: the states that the handlers end with are set
// here once more for the loaded values, in the handlers' own terms.
void frmParam::SetEnabledStates()
{
    // Blocks signals sent by the dialog object itself; those of its child controls still get
    // through.
    const QSignalBlocker block(this);
    cboDataSet_Click();
    cboTran_Click();
    cboAng_Click();
    cboMeasure_Click();
    SetLayerOptions();
    SetContOptions();
    // The wish is always true here, so ButtonAvailable alone decides.
    SetButton(cmdTran[1], true);
    for (int i : {1, 2, 3})
        SetButton(cmdShow[i], true);
}

// ---------------------------------------------------------------- handlers

bool frmParam::ButtonAvailable(const QPushButton *b) const
{
    // Asks the window services whether the function behind a button can be used. Buttons not named
    // here count as available.
    WindowServices &w = UpperWindows();
    if (b == cmdTran[1]) return w.canShowTransChart();
    if (b == cmdTran[2]) return w.canEditTransText();
    for (int i = 1; i <= 5; ++i)
        if (b == cmdShow[i]) return w.canShowApplCorr();
    return true;
}

void frmParam::SetButton(QPushButton *button, bool wanted)
{
    // A button needs both the wish of the current settings and the available function. Enabling
    // one directly with setEnabled(true) would skip the second test.
    button->setEnabled(wanted && ButtonAvailable(button));
}

void frmParam::cboModelType_Click()
{
    const int code = cboModelType->currentIndex();
    // Assumes a structured model; the homogeneous branch below replaces the entry with its own
    // method.
    SetIndex(cboIMFP, fv.ModelIMFPMethod);
    SetButton(cmdShow[4], false);
    SetButton(cmdShow[5], false);
    SetButton(cmdPHedit, false);
    lblCont[0]->setEnabled(false);
    // Everything that depends on the model is switched off first and each branch switches on only
    // what it needs. Model 3, for example, leaves labels 1, 8 and 10 on. Without a selection all
    // of them stay off.
    for (int i : {1, 6, 7, 8, 9, 10, 12})
        lblModel[i]->setEnabled(false);
    switch (code) {
    case 0:
        SetIndex(cboIMFP, fv.HomIMFPMethod);
        lblCont[0]->setEnabled(true);
        lblModel[7]->setEnabled(true);
        SetButton(cmdShow[4], true);
        SetButton(cmdShow[5], true);
        break;
    case 2:
        lblModel[6]->setEnabled(true);
        lblModel[8]->setEnabled(true);
        break;
    case 3:
        for (int i : {1, 8, 10})
            lblModel[i]->setEnabled(true);
        break;
    case 4:
        lblModel[1]->setEnabled(true);
        lblModel[8]->setEnabled(true);
        break;
    case 5:
        lblModel[8]->setEnabled(true);
        SetButton(cmdPHedit, true);
        break;
    case 6:
        for (int i : {1, 8, 9, 12})
            lblModel[i]->setEnabled(true);
        break;
    default:
        break;
    }
    // Both methods read the model list again, so they give the right result only after the new
    // model is selected.
    SetLayerOptions();
    SetContOptions();
}

void frmParam::cboIMFP_Click()
{
    if (!fv.ListFocus) return;
    // The item data gives the class of the method. The homogeneous model refuses classes above 2
    // and the others refuse classes below 2, so class 2 suits both.
    const int cls = cboIMFP->currentData().toInt();
    if (cboModelType->currentIndex() == 0) {
        if (cls > 2) {
            // Goes back to the last accepted entry. With entry 1 accepted and a class 3 entry
            // picked for the homogeneous model, the list returns to 1, and the line below stores 1
            // and not the refused entry.
            SetIndex(cboIMFP, fv.IMFPListIndex);
            Svc().beep();
        }
        fv.HomIMFPMethod = static_cast<int16_t>(cboIMFP->currentIndex());
    } else {
        if (cls < 2) {
            SetIndex(cboIMFP, fv.IMFPListIndex);
            Svc().beep();
        }
        fv.ModelIMFPMethod = static_cast<int16_t>(cboIMFP->currentIndex());
    }
    // By now the list shows an accepted entry, either the new one or the restored one.
    fv.IMFPListIndex = static_cast<int16_t>(cboIMFP->currentIndex());
    for (int i = 1; i <= 6; ++i)
        lblIMFP[i]->setEnabled(false);
    // The IMFP inputs belong to the homogeneous model only, so for the others all of them stay
    // off.
    if (cboModelType->currentIndex() != 0) {
        return;
    }
    // Goes by the position in the list and not by the class, so reordering the list entries would
    // break this switch.
    switch (cboIMFP->currentIndex()) {
    case 1:
        lblIMFP[5]->setEnabled(true);
        break;
    case 2:
        lblIMFP[1]->setEnabled(true);
        break;
    case 3:
        for (int i : {2, 3, 4, 5, 6})
            lblIMFP[i]->setEnabled(true);
        break;
    case 4:
        lblIMFP[2]->setEnabled(true);
        lblIMFP[5]->setEnabled(true);
        break;
    case 6:
        for (int i : {2, 3, 5})
            lblIMFP[i]->setEnabled(true);
        break;
    default:
        break;
    }
    // Comes last because it overrides the switch: with separate values for each experiment, inputs
    // 2 to 4 are off whatever the method.
    if (Value(chkIMFP[0]) == 1)
        for (int i : {2, 3, 4})
            lblIMFP[i]->setEnabled(false);
}

void frmParam::chkIMFP_Click()
{
    const bool own = Value(chkIMFP[0]) != 1; // without separate values the boxes of experiment 1 apply
    switch (cboIMFP->currentIndex()) {
    case 3:
        for (int i : {2, 3, 4})
            lblIMFP[i]->setEnabled(own);
        break;
    case 4:
        lblIMFP[2]->setEnabled(own);
        break;
    case 6:
        lblIMFP[2]->setEnabled(own);
        lblIMFP[3]->setEnabled(own);
        break;
    default:
        break;
    }
    // Has to follow the switch, whose case 3 may just have enabled input 4.
    if (Value(chkIMFP[1]) == 1) lblIMFP[4]->setEnabled(false);
}

void frmParam::cboDataSet_Click()
{
    static const char *const kinds[5] = {"", "Theoretical cross sections", "Experimental cross sections",
                                         "Experimental sensitivity factors", "User defined data"};
    const QVariant data = cboDataSet->currentData();
    // Without a selection the data is invalid and toInt would give 0, which is a kind of its own.
    // The -1 leaves the text and labels as they are.
    const int kind = data.isValid() ? data.toInt() : -1;
    if (kind >= 0 && kind <= 4) {
        {
            const QSignalBlocker quiet(txtLib); // the kind text is no change of the user's
            txtLib->setText(QString::fromLatin1(kinds[kind]));
        }
        // Only the two experimental kinds use the library options.
        const bool library = kind == 2 || kind == 3;
        lblCross[1]->setEnabled(library);
        lblCross[2]->setEnabled(library);
    }
    // The Elements window builds its list of library lines for the new set afresh.
    WinState().ui.LineListRow = 0;
}

void frmParam::cboExcit_Click()
{
    const int source = cboExcit->currentIndex();
    QPalette p = txtExEn->palette();
    // Sources 0 and 1 have a fixed energy: the box shows it, becomes read-only and takes the
    // button colour. Source 2 brings back the user's own value. With no selection the box stays as
    // it is.
    if (source == 0 || source == 1) {
        txtExEn->setText(GeneralNumber(ExcitationEnergy(source)));
        p.setColor(QPalette::Base, palette().color(QPalette::Button));
        txtExEn->setReadOnly(true);
    } else if (source == 2) {
        // fv.UserEnergy survives a change to a fixed source. If 1000 was entered for source 2,
        // choosing source 0 and then 2 again shows 1000.0.
        txtExEn->setText(EnergyText(fv.UserEnergy));
        p.setColor(QPalette::Base, palette().color(QPalette::Base));
        txtExEn->setReadOnly(false);
    }
    txtExEn->setPalette(p);
}

void frmParam::txtExEn_LostFocus()
{
    const bool accepted = fv.EnergyAccepted; // reformatting the same value is no new value
    if (cboExcit->currentIndex() == 2) {
        QString text = txtExEn->text();
        bool bad = false;
        const float v = ValSng(text, bad);
        // Text that is no number stays as typed: OK names it instead of taking it as 0.
        if (bad) return;
        fv.UserEnergy = v;
        const QString shown = EnergyText(v);
        // Typing 1000 gives 1000.0 here. The blocker keeps this rewrite from looking like a change
        // by the user.
        if (shown != txtExEn->text()) {
            const QSignalBlocker quiet(txtExEn);
            txtExEn->setText(shown);
        }
    } else {
        const QSignalBlocker quiet(txtExEn);
        txtExEn->setText(EnergyText(ExcitationEnergy(cboExcit->currentIndex())));
    }
    fv.EnergyAccepted = accepted;
}

void frmParam::cboTran_Click()
{
    DataSet &d = DS();
    lblTran[1]->setEnabled(false);
    lblTran[2]->setEnabled(false);
    SetButton(cmdTran[0], false);
    SetButton(cmdTran[2], false);
    // Written straight to the data set, not held back until OK. The type stays 0 unless a
    // transmission file is selected and named below.
    d.TransFileType = 0;
    const int index = cboTran->currentIndex();
    if (index == 3) {
        lblTran[1]->setEnabled(true);
    } else if (index == 4) {
        lblTran[2]->setEnabled(true);
        SetButton(cmdTran[0], true);
        SetButton(cmdTran[2], true);
        if (!txtTran[1]->text().trimmed().isEmpty())
            ShowNotices(GetTransFileType(txtTran[1]->text(), d.TransFileType, fv.TransFileParam));
    }
    ShowTransFileType(d.TransFileType, fv.TransFileParam);
}

void frmParam::ShowTransFileType(int16_t fileType, int16_t order)
{
    lblTran[3]->setEnabled(true);
    // List items are counted from 1, so a type of 0 has no name; the text is then empty and its
    // label is switched off.
    QString text = fileType >= 1 ? ListItem(fileType, ResStr(ResTransFunctions)) : QString();
    if (text.isEmpty()) lblTran[3]->setEnabled(false);
    // Type 2 carries its order as a number. A blank stands in the place of a sign: 3 is appended
    // as " 3" and -1 as "-1".
    if (fileType == 2) text += (order >= 0 ? QStringLiteral(" ") : QString()) + QString::number(order);
    const QSignalBlocker quiet(txtTran[2]);
    txtTran[2]->setText(text);
}

void frmParam::cboAng_Click()
{
    const int index = cboAng->currentIndex();
    if (index == 1 || index == 2)
        lblAng[1]->setEnabled(true);
    else if (index == 0)
        lblAng[1]->setEnabled(false);
}

void frmParam::SetLayerOptions()
{
    lblModel[4]->setEnabled(false);
    lblModel[5]->setEnabled(false);
    const int code = cboModelType->currentIndex();
    // Models 0 and 1 offer neither option, so both labels stay off.
    if (code == 0 || code == 1) return;
    // Multilayers apply to layers only, automatic coverage fitting to islands only.
    const bool islands = Value(chkIslands) == 1;
    // On model 6 without islands neither option is available. On model 3 the first is enabled
    // without islands and the second with them.
    if (!islands && code != 6) lblModel[4]->setEnabled(true);
    if (islands) lblModel[5]->setEnabled(true);
}

void frmParam::SetContOptions()
{
    // The contamination inputs apply only to the homogeneous model with the fourth entry of the
    // list. Separate values, marked by chkCont, switch off the common input.
    if (cboModelType->currentIndex() == 0 && cboCont->currentIndex() == 3) {
        lblCont[1]->setEnabled(Value(chkCont) != 1);
        lblCont[2]->setEnabled(true);
    } else {
        lblCont[1]->setEnabled(false);
        lblCont[2]->setEnabled(false);
    }
}

void frmParam::chkIslands_Click()
{
    SetLayerOptions();
    if (cboModelType->currentIndex() == 6) {
        // Islands and the modified tube layer exclude each other on the nanotube.
        if (Value(chkIslands) == 1) {
            // If clearing this box runs chkModTubeLayer_Click, the chain ends there, because a
            // cleared box only enables the label again.
            SetValue(chkModTubeLayer, 0);
            lblModel[12]->setEnabled(false);
        } else {
            lblModel[12]->setEnabled(true);
        }
    }
}

void frmParam::chkModTubeLayer_Click()
{
    // The counterpart of chkIslands_Click; a change to the rule that the two boxes exclude each
    // other has to be made in both.
    if (cboModelType->currentIndex() == 6) {
        if (Value(chkModTubeLayer) == 1) {
            SetValue(chkIslands, 0);
            lblModel[8]->setEnabled(false);
        } else {
            lblModel[8]->setEnabled(true);
        }
    }
}

// Together with optLabel_Click this keeps the chart axis on a visible column. Box 0 is always put
// back to 2, so option 0 can serve as the fallback.
void frmParam::chkLabels_Click(int index)
{
    // The sequence number is always shown.
    if (index == 0) SetValue(chkLabels[0], 2);
    // A hidden column cannot stay the chart axis: the sequence number takes over.
    if (Value(chkLabels[index]) == 0 && optLabel[index]->isChecked()) optLabel[0]->setChecked(true);
}

void frmParam::optLabel_Click(int index)
{
    // A hidden column is refused and the mark returns to the last accepted axis. With axis 2 in
    // use and column 5 hidden, a click on option 5 selects option 2 again.
    if (Value(chkLabels[index]) < 1)
        optLabel[fv.AxisOption]->setChecked(true);
    else
        fv.AxisOption = static_cast<int16_t>(index);
}

void frmParam::cboMeasure_Click()
{
    // The combo box counts from 0 and ListItem from 1, hence the added 1.
    const QString unit = ListItem(cboMeasure->currentIndex() + 1, ResStr(ResLengthUnits));
    lblModel[2]->setText(unit);
    lblModel[11]->setText(unit);
    // The rate unit is built from the text of lblModel[2], so it is refreshed only after the new
    // length unit is in place.
    cboUnitTime_Click();
}

void frmParam::cboUnitTime_Click()
{
    // With nm and min chosen, the label reads nm/min.
    lblDepth[0]->setText(lblModel[2]->text() + QStringLiteral("/") + cboUnitTime->currentText());
}

void frmParam::ShowLengthValues()
{
    const DataSet &d = DS();
    // Reads the three values from the data set and overwrites what the boxes hold. The sputter
    // rate gets two decimals, so 1.5 becomes 1.50.
    txtModel->setText(GeneralNumber(d.ModelRadius));
    txtTube->setText(GeneralNumber(d.TubeInnerR));
    txtDepth->setText(FormatNum(d.SetSingles(Single::SputterRate), QStringLiteral("##0.00")));
}

// ---------------------------------------------------------------- keys, focus and closing

bool frmParam::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // These keys are the dialog's own, never a shortcut of the main window behind it.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F1 || key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // An accepted ShortcutOverride makes Qt deliver the key as an ordinary key press,
            // which the next case then handles.
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return true; // swallowed
        if (k->key() == Qt::Key_F2) {
            Help::ShowContext(1000);
            return true;
        }
        if (k->key() == Qt::Key_F1) {
            QWhatsThis::enterWhatsThisMode();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // Either of these two lists may lead to a change of the IMFP method, so cboIMFP_Click is
        // let through while one of them has the focus.
        if (watched == cboIMFP || watched == cboMatClass) fv.ListFocus = true;
        break;
    case QEvent::FocusOut: {
        // A list's own drop-down takes the focus for a moment: the list keeps counting as focused.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if ((watched == cboIMFP || watched == cboMatClass) && reason != Qt::PopupFocusReason) fv.ListFocus = false;
        // The energy is read and formatted on leaving the box, not on every key. A popup taking
        // the focus does not count as leaving.
        if (watched == txtExEn && reason != Qt::PopupFocusReason) txtExEn_LostFocus();
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmParam::keyPressEvent(QKeyEvent *event)
{
    // QDialog would press the default button on Enter, so the key is not passed on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

// Esc presses Cancel.
void frmParam::reject()
{
    cmdParam_Click(1);
}

// The title bar's close box counts as Cancel, so the refresh flag and the unsaved-changes flag come back.
void frmParam::closeEvent(QCloseEvent *event)
{
    // Until closing is set, a close request is turned down and Cancel runs in its place.
    if (!closing) {
        event->ignore();
        cmdParam_Click(1);
        return;
    }
    QDialog::closeEvent(event);
}

void frmParam::CloseDialog()
{
    WinState().RefreshFlag = true;
    Windows::Closed(this);
    // Set before done(), so that a close event arriving from then on goes straight to QDialog and
    // does not start Cancel again.
    closing = true;
    // The result is Accepted for every close on this path, so it does not tell a caller which
    // button was pressed.
    done(QDialog::Accepted);
    if (mdiMain *m = mdiMain::Main()) m->ResetFocus();
}
