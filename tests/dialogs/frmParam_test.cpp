/*
 * Drives the parameter dialog through its own widgets and click handlers and checks what reaches
 * the data set. A typical test fills the global data set from DS(), calls Open() to build and load
 * the dialog, edits controls, and then calls cmdParam_Click with 0 for OK, 1 for Cancel, 2 for
 * Print or 3 for Apply. Results are read back from DS(), from the window registry and from svc,
 * which records messages and beeps and supplies scripted answers. Data must be in place before
 * Open(), because the controls are filled there, and svc is cleared or its beep count zeroed where
 * a later count has to start from nothing. Help, file dialogs and secondary windows are replaced
 * or observed through installed services, so no person is needed to answer them.
 */
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/SystemProc.h"
#include "dialogs/frmParam.h"
#include "dialogs/frmPsum.h"
#include "platform/FileDialogs.h"
#include "platform/HelpViewer.h"
#include "support/QStringPrint.h"
#include "support/ScriptedServices.h"
#include "support/TestWindowServices.h"
#include "support/gui/GridWindowsFixture.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>
#include <set>

namespace {
// Holds one dialog and one temporary folder per test. The dialog is a member of the derived
// fixture, so it is destroyed before the members of the base fixture.
struct ParamTest : GridWindowsFixture {
    QTemporaryDir dir;
    std::unique_ptr<frmParam> dlg;

    void Open()
    {
        // The new dialog is constructed before the assignment destroys the previous one, so a
        // second Open() in the same test briefly has two of them alive.
        dlg = std::make_unique<frmParam>(main.get());
        dlg->Form_Load();
    }
    // The user works in a list: its focus makes the IMFP list's check run.
    void Choose(QComboBox *box, int index)
    {
        // The focus events are built and sent by hand, so the result does not depend on which
        // window the platform has made active. sendEvent runs the handlers at once: the box has
        // seen FocusIn before its index changes, and FocusOut before Choose returns.
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(box, &in);
        box->setCurrentIndex(index);
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }
    // Sends only the FocusOut half, which is enough to run what a text box does when the user tabs
    // away from it.
    void Leave(QWidget *w)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w, &out);
    }
    // Turns a row of labels into the set of enabled indexes, so a whole row is compared with one
    // expectation and a failure prints both sets. Null entries are skipped, which lets the label
    // arrays have gaps. isEnabled() is also false when a parent widget is disabled.
    std::set<int> Enabled(const auto &labels)
    {
        std::set<int> on;
        for (int i = 0; i < static_cast<int>(labels.size()); ++i)
            if (labels[i] && labels[i]->isEnabled()) on.insert(i);
        return on;
    }
    // Gives the data set as file bytes, so that two calls can be compared to show that nothing
    // which is saved has changed.
    QByteArray Saved()
    {
        const QString path = dir.filePath(QStringLiteral("data.kvd"));
        // An old file is removed first; otherwise a save that wrote nothing would return the bytes
        // of the previous call and the comparison would pass wrongly.
        QFile::remove(path);
        int16_t result = -1;
        result = Shown(SaveDataFile(path));
        EXPECT_EQ(result, SaveWritten);
        return ReadFile(path);
    }
    // Fills in the smallest measurement the tests work with: two elements with one line each and
    // one row of intensities. Indexes start at 1. Only these fields are written, so all others
    // keep what they held before the call.
    static void SmallData()
    {
        DataSet &d = DS();
        d.Titles(1) = QStringLiteral("Parameters test");
        d.NumElem = 2;
        // Symbols are given in two characters and line names in three, padded with blanks.
        d.ElemSym(1) = "Si";
        d.LineName(1) = "2p ";
        d.ElemSym(2) = "O ";
        d.LineName(2) = "1s ";
        d.BE(1) = 99;
        d.BE(2) = 531;
        d.NumExper = 1;
        d.NumExpRows = 1;
        d.Intensity(1, 1) = 1000;
        d.Intensity(1, 2) = 2000;
    }
};
} // namespace

// ---------------------------------------------------------------- loading

TEST_F(ParamTest, LoadingShowsTheDataSetAndLeavesModifiedAlone)
{
    struct Case {
        float value;
        const char *dens, *contF;
    };
    // The value -1 marks an empty field and 0 is a real entry, so -1 must show as blank while 0
    // shows as 0.00. The same number appears with two decimals as a density and with one as the
    // contamination: 2.5 gives 2.50 and 2.5.
    for (const Case &c : {Case{-1, "", ""}, Case{0, "0.00", "0.0"}, Case{2.5f, "2.50", "2.5"}}) {
        InitData();
        DataSet &d = DS();
        d.ExpDens(1) = c.value;
        d.ContamF(1) = c.value;
        d.ExpAtW(1) = c.value;
        // From here on the stored codes are out of range or outdated. Class 0 must load as no
        // selection, chart axis 0 must become 1, and the third label name Minutes must be replaced
        // by Time.
        d.ExpClass(1) = 0;
        d.ChartAxis = 0;
        d.MLRepeat = 1;
        d.LabelName(3) = QStringLiteral("Minutes");
        // Cleared after the set-up and before Open(), so that a true value later can only come
        // from the dialog.
        d.Modified = false;
        Open();
        EXPECT_EQ(dlg->txtIMFP[1]->text(), QString::fromLatin1(c.dens));
        EXPECT_EQ(dlg->txtIMFP[2]->text(), QString::fromLatin1(c.dens));
        EXPECT_EQ(dlg->txtCont->text(), QString::fromLatin1(c.contF));
        EXPECT_EQ(dlg->cboMatClass->currentIndex(), -1);
        // Loading corrects the axis in the data set itself, yet this must not count as a change by
        // the user, as the Modified check below shows.
        EXPECT_EQ(d.ChartAxis, 1);
        EXPECT_TRUE(dlg->optLabel[0]->isChecked());
        EXPECT_EQ(dlg->cboMultiLay->currentText(), QStringLiteral(" 1"));
        EXPECT_EQ(d.LabelName(3).trimmed(), QStringLiteral("Time"));
        EXPECT_EQ(dlg->chkLabels[0]->checkState(), Qt::PartiallyChecked);
        EXPECT_FALSE(d.Modified);
        // Loading leaves the refresh flag down and Cancel raises it, still without marking the
        // data set as modified.
        EXPECT_FALSE(WinState().RefreshFlag);
        dlg->cmdParam_Click(1);
        EXPECT_TRUE(WinState().RefreshFlag);
        EXPECT_FALSE(d.Modified);
    }
}

TEST_F(ParamTest, LoadingEdgesOfTheStoredCodes)
{
    DataSet &d = DS();
    d.Settings(Set::Model) = 7; // no model of that code: no selection
    d.MLRepeat = 0;
    Open();
    EXPECT_EQ(dlg->cboModelType->currentIndex(), -1);
    EXPECT_EQ(dlg->cboMultiLay->currentIndex(), -1);

    // A stored method that does not fit the model kind beeps once and is kept.
    InitData();
    d.Settings(Set::IMFP) = 5; // homogeneous Tanuma-Powell-Penn
    svc.beeps = 0;
    Open();
    EXPECT_EQ(svc.beeps, 1);
    EXPECT_EQ(dlg->cboIMFP->currentIndex(), 5);
    // The value 5 has nothing in its upper part, so it is the homogeneous method alone. The
    // pending copy in the form variables must agree with the list.
    EXPECT_EQ(dlg->formVars().HomIMFPMethod, 5);
}

TEST_F(ParamTest, AStoredImplausibleUserEnergyCountsAsAccepted)
{
    SmallData();
    DataSet &d = DS();
    d.Settings(Set::Source) = SrcOther;
    // Written straight into the data set, so the dialog meets this energy on loading and not as
    // typed text. Loading has to set EnergyAccepted, or OK would ask about a value the user had
    // already kept.
    d.SetSingles(Single::OtherEnergy) = 100;
    Open();
    EXPECT_EQ(dlg->txtExEn->text(), QStringLiteral("100.0"));
    EXPECT_FALSE(dlg->txtExEn->isReadOnly());
    EXPECT_TRUE(dlg->formVars().EnergyAccepted);
    dlg->cmdParam_Click(0);
    EXPECT_TRUE(svc.messages.empty()); // no question
    EXPECT_FALSE(Windows::IsOpen(IdParam));
}

// ---------------------------------------------------------------- interlocks

TEST_F(ParamTest, ModelListDecidesTheModelOptions)
{
    struct Case {
        int model;
        std::set<int> labels; // lblModel enabled (islands unchecked), 2, 3 and 11 are units and captions
    };
    // The dialog is opened once for all rows, so each row must also switch off what the row before
    // it had on. Going from model 0 to model 1, for example, label 7 must become disabled while 0,
    // 2, 3 and 11 stay.
    const Case cases[] = {{0, {0, 2, 3, 7, 11}},           {1, {0, 2, 3, 11}},          {2, {0, 2, 3, 4, 6, 8, 11}},
                          {3, {0, 1, 2, 3, 4, 8, 10, 11}}, {4, {0, 1, 2, 3, 4, 8, 11}}, {5, {0, 2, 3, 4, 8, 11}},
                          {6, {0, 1, 2, 3, 8, 9, 11, 12}}};
    Open();
    for (const Case &c : cases) {
        dlg->cboModelType->setCurrentIndex(c.model);
        EXPECT_EQ(Enabled(dlg->lblModel), c.labels) << "model " << c.model;
        EXPECT_EQ(dlg->lblCont[0]->isEnabled(), c.model == 0) << c.model;
    }
    // Islands: multilayers give way to the coverage fit.
    dlg->cboModelType->setCurrentIndex(2);
    dlg->chkIslands->setChecked(true);
    EXPECT_FALSE(dlg->lblModel[4]->isEnabled());
    // Label 4 goes off and label 5 comes on in its place, so the two are not usable at the same
    // time while the plane model is chosen.
    EXPECT_TRUE(dlg->lblModel[5]->isEnabled());
    // With the plane both boxes can be checked together.
    dlg->chkModTubeLayer->setChecked(true);
    EXPECT_TRUE(dlg->chkIslands->isChecked());
}

// For model 6 the two boxes clear each other, unlike the plane model, where both may stay checked.
// Checking the layer box clears the islands and disables label 8; checking the islands again
// clears the layer box and disables label 12 in its place. Both directions are tried because each
// box has to clear the other.
TEST_F(ParamTest, NanotubeIslandsAndModifiedLayerExcludeEachOther)
{
    Open();
    dlg->cboModelType->setCurrentIndex(6);
    dlg->chkIslands->setChecked(true);
    dlg->chkModTubeLayer->setChecked(true);
    EXPECT_FALSE(dlg->chkIslands->isChecked());
    EXPECT_FALSE(dlg->lblModel[8]->isEnabled());
    EXPECT_TRUE(dlg->lblModel[12]->isEnabled());
    dlg->chkIslands->setChecked(true);
    EXPECT_FALSE(dlg->chkModTubeLayer->isChecked());
    EXPECT_FALSE(dlg->lblModel[12]->isEnabled());
    EXPECT_TRUE(dlg->lblModel[8]->isEnabled());
}

// Runs method choices for the homogeneous model (0) and a structure model (3), which accept
// different methods. A refused choice must beep once and return to the method that was selected
// before.
TEST_F(ParamTest, IMFPMethodsByModelKindWithRefusals)
{
    struct Case {
        int model, method;
        bool refused;
        std::set<int> labels; // lblIMFP 1..6 enabled afterwards
    };
    // In a refused row the labels are those of the method fallen back to. Row {0, 5, true} starts
    // from method 6, is sent back to 6, and so expects {2, 3, 5}, the same set as the accepted row
    // {0, 6}. For model 3 the fallback is method 7.
    const Case cases[] = {
        {0, 3, false, {2, 3, 4, 5, 6}},
        {0, 1, false, {5}},
        {0, 2, false, {1}},
        {0, 4, false, {2, 5}},
        {0, 6, false, {2, 3, 5}},
        {0, 0, false, {}},
        {0, 5, true, {2, 3, 5}},
        {0, 7, true, {2, 3, 5}},
        {3, 5, false, {}},
        {3, 2, true, {}},
        {3, 0, true, {}},
        {3, 4, true, {}},
    };
    for (const Case &c : cases) {
        InitData();
        Open();
        dlg->cboModelType->setCurrentIndex(c.model);
        Choose(dlg->cboIMFP, c.model == 0 ? 6 : 7); // an accepted method to start from
        // Zeroed after the model change and the starting choice, so only the choice under test is
        // counted.
        svc.beeps = 0;
        Choose(dlg->cboIMFP, c.method);
        const int expected = c.refused ? (c.model == 0 ? 6 : 7) : c.method;
        EXPECT_EQ(dlg->cboIMFP->currentIndex(), expected) << c.model << " " << c.method;
        EXPECT_EQ(svc.beeps, c.refused ? 1 : 0) << c.model << " " << c.method;
        std::set<int> on = Enabled(dlg->lblIMFP);
        // Labels 0, 7 and 8 lie outside the range 1 to 6 that the table describes, so they are
        // dropped before the comparison.
        on.erase(0), on.erase(7), on.erase(8);
        EXPECT_EQ(on, c.labels) << c.model << " " << c.method;
    }
    // Each kind keeps its own method; Cancel leaves the stored methods alone.
    InitData();
    // Both methods share one stored number: the structure model's in the upper part and the
    // homogeneous one in the low byte. Here 6 * 256 + 3 = 1539, so model 3 must show method 6 and
    // model 0 method 3.
    DS().Settings(Set::IMFP) = 6 * 256 + 3;
    Open();
    dlg->cboModelType->setCurrentIndex(3);
    EXPECT_EQ(dlg->cboIMFP->currentIndex(), 6);
    dlg->cboModelType->setCurrentIndex(0);
    EXPECT_EQ(dlg->cboIMFP->currentIndex(), 3);
    dlg->cmdParam_Click(1);
    EXPECT_EQ(DS().Settings(Set::IMFP), 6 * 256 + 3);
}

TEST_F(ParamTest, SeparateValuesAndCalculatedWeightGreyTheirLabels)
{
    Open();
    // Method 3 enables labels 2 to 6, so the labels that turn grey below do so because of the
    // check boxes and not because of the method.
    Choose(dlg->cboIMFP, 3);
    dlg->chkIMFP[1]->setChecked(true);
    EXPECT_FALSE(dlg->lblIMFP[4]->isEnabled());
    // Label 4 depends on both boxes. The first box greys 2, 3 and 4; clearing it brings back 2,
    // but 4 stays grey as long as the second box is checked.
    dlg->chkIMFP[0]->setChecked(true);
    for (int i : {2, 3, 4})
        EXPECT_FALSE(dlg->lblIMFP[i]->isEnabled()) << i;
    dlg->chkIMFP[0]->setChecked(false);
    EXPECT_TRUE(dlg->lblIMFP[2]->isEnabled());
    EXPECT_FALSE(dlg->lblIMFP[4]->isEnabled()); // the weight is still calculated
}

TEST_F(ParamTest, LabelColumnsProtectTheChartAxis)
{
    // Column numbers start at 1 and the option buttons at 0, so axis 3 is optLabel[2]. The column
    // is made visible first, because a hidden column cannot serve as the axis.
    DS().LabelVis(3) = 1;
    DS().ChartAxis = 3;
    Open();
    EXPECT_TRUE(dlg->optLabel[2]->isChecked());
    dlg->optLabel[4]->setChecked(true); // a hidden column is refused
    EXPECT_TRUE(dlg->optLabel[2]->isChecked());
    dlg->chkLabels[2]->setChecked(false); // hiding the axis column hands the axis to the sequence number
    EXPECT_TRUE(dlg->optLabel[0]->isChecked());
    // The first column cannot be hidden: unchecking its box returns it to the partly checked
    // state. This keeps a visible column for the axis to fall back on.
    dlg->chkLabels[0]->setCheckState(Qt::Unchecked);
    EXPECT_EQ(dlg->chkLabels[0]->checkState(), Qt::PartiallyChecked);
}

TEST_F(ParamTest, DataSetKindSourceAndTransmissionDisplays)
{
    DataSet &d = DS();
    // Starts at a row other than 0, so that the reset caused by choosing another set can be seen.
    WinState().ui.LineListRow = 3;
    Open();
    d.Modified = false;
    dlg->cboDataSet->setCurrentIndex(3);
    EXPECT_EQ(dlg->txtLib->text(), QStringLiteral("Experimental sensitivity factors"));
    EXPECT_TRUE(dlg->lblCross[1]->isEnabled());
    EXPECT_EQ(WinState().ui.LineListRow, 0);
    EXPECT_FALSE(d.Modified); // choosing a set is no change of the data set

    // A listed source fills in its own energy and locks the box. The next choice opens the box for
    // a typed energy, which is put into the form with one decimal when the box loses focus: 1000
    // becomes 1000.0.
    dlg->cboExcit->setCurrentIndex(1);
    EXPECT_EQ(dlg->txtExEn->text(), QStringLiteral("1486.6"));
    EXPECT_TRUE(dlg->txtExEn->isReadOnly());
    dlg->cboExcit->setCurrentIndex(2);
    dlg->txtExEn->setText(QStringLiteral("1000"));
    Leave(dlg->txtExEn);
    EXPECT_EQ(dlg->txtExEn->text(), QStringLiteral("1000.0"));
    EXPECT_EQ(d.SetSingles(Single::OtherEnergy), 0); // only the pending value changed

    // The path is entered while another transmission kind is selected. Choosing kind 4 then has to
    // read the file and show its type, and choosing kind 3 has to blank that type and enable the
    // exponent label.
    dlg->txtTran[1]->setText(FixturePath(QStringLiteral("trans/pol.ktr")));
    dlg->cboTran->setCurrentIndex(4);
    EXPECT_EQ(dlg->txtTran[2]->text(), QStringLiteral("Polynomial 3"));
    EXPECT_TRUE(dlg->lblTran[2]->isEnabled());
    dlg->cboTran->setCurrentIndex(3);
    EXPECT_EQ(dlg->txtTran[2]->text(), QString());
    EXPECT_FALSE(dlg->lblTran[3]->isEnabled());
    EXPECT_TRUE(dlg->lblTran[1]->isEnabled());
}

// ---------------------------------------------------------------- OK and its checks

TEST_F(ParamTest, RefusedEntriesKeepTheDialogOpenAndTheDataSetAsItWas)
{
    // Each edit starts from a freshly loaded dialog. The expected lines hold only the part between
    // the common heading and the final line break, and their trailing blanks count in the
    // comparison.
    struct Case {
        const char *name;
        void (*edit)(frmParam *);
        const char *lines;
    };
    // Errors are collected into one message, in the order of the dialog's checks and not of the
    // typing: the last case enters the exponent first, but the radius line comes first. One
    // mistake can also give two lines, as the nanotube with no radius does.
    const Case cases[] = {
        {"IMFP exponent", [](frmParam *f) { f->txtIMFP[0]->setText(QStringLiteral("2.5")); },
         "- The IMFP exponent must be between 0 and 2.    "},
        {"exponent no number", [](frmParam *f) { f->txtIMFP[0]->setText(QStringLiteral("two")); },
         "- Exponent is not a number.    "},
        {"angle",
         [](frmParam *f) {
             f->cboAng->setCurrentIndex(1);
             f->txtAng->setText(QStringLiteral("360"));
         },
         "- The excitation - analyser angle is invalid.    "},
        {"density no number", [](frmParam *f) { f->txtIMFP[1]->setText(QStringLiteral("2,5x")); },
         "- Density is not a number.    "},
        {"no transmission file", [](frmParam *f) { f->cboTran->setCurrentIndex(4); },
         "- No transmission file specified.    "},
        {"transmission exponent",
         [](frmParam *f) {
             f->cboTran->setCurrentIndex(3);
             f->txtTran[0]->setText(QStringLiteral("12.5"));
         },
         "- Invalid transmission exponent.    "},
        {"user energy",
         [](frmParam *f) {
             f->cboExcit->setCurrentIndex(2);
             f->txtExEn->setText(QStringLiteral("0"));
         },
         "- The excitation energy is invalid.    "},
        {"energy no number",
         [](frmParam *f) {
             f->cboExcit->setCurrentIndex(2);
             f->txtExEn->setText(QStringLiteral("high"));
         },
         "- Energy is not a number.    "},
        {"nanotube without radius", [](frmParam *f) { f->cboModelType->setCurrentIndex(6); },
         "- Radius of the nanotube must be specified.    \r\n- Inner radius of the nanotube is too large.    "},
        {"two at once",
         [](frmParam *f) {
             f->txtIMFP[0]->setText(QStringLiteral("-1"));
             f->txtModel->setText(QStringLiteral("r"));
         },
         "- Sphere or Cylinder radius is not a number.    \r\n- The IMFP exponent must be between 0 and 2.    "},
    };
    SmallData();
    const QByteArray before = Saved();
    for (const Case &c : cases) {
        Open();
        // Cleared after Open(), so that the one message counted below comes from OK.
        svc.clear();
        c.edit(dlg.get());
        // Taken after the edit, so the later comparison shows that a refusal does not reset the
        // box to the stored value.
        const QString typed = dlg->txtIMFP[0]->text();
        dlg->cmdParam_Click(0);
        ASSERT_EQ(svc.messages.size(), 1u) << c.name;
        EXPECT_EQ(svc.messages[0].text,
                  QStringLiteral("Parameter error(s):\r\n\r\n") + QString::fromLatin1(c.lines) + CrLf)
            << c.name;
        EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation) << c.name;
        EXPECT_TRUE(Windows::IsOpen(IdParam)) << c.name;
        EXPECT_EQ(dlg->txtIMFP[0]->text(), typed) << c.name; // the boxes keep the user's text
        EXPECT_EQ(Saved(), before) << c.name;
        // Cancel closes the refused dialog, so its rejected text does not reach the next case.
        dlg->cmdParam_Click(1);
    }
}

TEST_F(ParamTest, AcceptedEntriesAreStoredWhole)
{
    SmallData();
    Open();
    dlg->txtIMFP[0]->setText(QString()); // blank: 0, accepted
    dlg->txtIMFP[1]->setText(QString()); // blank: the empty marker
    dlg->cboTran->setCurrentIndex(3);
    dlg->txtTran[0]->setText(QStringLiteral("12"));
    // The angular correction list is left as loaded. The same 360 is refused in the test above,
    // where index 1 of that list is chosen first.
    dlg->txtAng->setText(QStringLiteral("360")); // any angle without angular correction
    dlg->cboModelType->setCurrentIndex(2);
    dlg->chkIslands->setChecked(true);
    // Picks a repeat other than the first, so that the stored 1 further down shows that the
    // islands overrule the list.
    dlg->cboMultiLay->setCurrentIndex(3);
    dlg->txtLabels[0]->setText(QStringLiteral("A very long label name"));
    dlg->cboUnitTime->setCurrentIndex(0);
    dlg->chkPsum->setChecked(true);
    dlg->cmdParam_Click(0);
    EXPECT_TRUE(svc.messages.empty()) << svc.lastText().toStdString();
    const DataSet &d = DS();
    EXPECT_EQ(d.SetSingles(Single::IMFPExponent), 0);
    EXPECT_EQ(d.ExpDens(1), -1);
    EXPECT_EQ(d.Settings(Set::Transmission), 3);
    EXPECT_EQ(d.SetSingles(Single::TransExponent), 12);
    EXPECT_EQ(d.SetSingles(Single::SourceAngle), 360);
    EXPECT_EQ(d.Settings(Set::Model), 2);
    EXPECT_EQ(d.IslandMode, 1);
    EXPECT_EQ(d.MLRepeat, 1); // islands repeat nothing
    // The name is cut to 15 characters, and the first label box belongs to column 7. The unit
    // below is filled up with blanks to three characters.
    EXPECT_EQ(d.LabelName(7).str(), QStringLiteral("A very long lab"));
    EXPECT_EQ(d.UnitLabel(1).str(), QStringLiteral("s  "));
    EXPECT_TRUE(d.IniParams);
    EXPECT_TRUE(d.NeedCalc);
    EXPECT_TRUE(d.Modified);
    EXPECT_FALSE(Windows::IsOpen(IdParam));
    EXPECT_NE(PsumWindow(), nullptr); // the summary shows the new model
    EXPECT_TRUE(PsumWindow()->lblText->text().startsWith(QStringLiteral("Islands-on-Plane")));
}

TEST_F(ParamTest, EnergyQuestionYesHoldsUntilTheTextChangesNoKeepsEverything)
{
    SmallData();
    DataSet &d = DS();
    Open();
    dlg->cboExcit->setCurrentIndex(2);
    // 6000 is a valid number but not a plausible energy, so it leads to a question and not to an
    // error message. The exponent is changed as well, to show that No holds back all entries and
    // not just the energy.
    dlg->txtExEn->setText(QStringLiteral("6000"));
    dlg->txtIMFP[0]->setText(QStringLiteral("1.5"));
    svc.answers = {MsgAnswer::No};
    dlg->cmdParam_Click(0);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("The excitation energy (6000.0 eV) is not plausible.    \r\n"
                                                   "Do you want to keep this value?"));
    EXPECT_EQ(svc.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(d.Settings(Set::Source), 0); // nothing stored
    EXPECT_EQ(d.SetSingles(Single::IMFPExponent), 0);
    EXPECT_TRUE(Windows::IsOpen(IdParam));

    // Removes the first question, so the count after Apply covers only the second one.
    svc.clear();
    svc.answers = {MsgAnswer::Yes};
    dlg->cmdParam_Click(3); // Apply: stored, the dialog stays
    EXPECT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(d.Settings(Set::Source), 2);
    EXPECT_EQ(d.SetSingles(Single::OtherEnergy), 6000);
    EXPECT_EQ(d.ExcEnergy, 6000);
    EXPECT_TRUE(Windows::IsOpen(IdParam));
    svc.clear();
    dlg->cmdParam_Click(3); // accepted: not asked again
    EXPECT_TRUE(svc.messages.empty());
    // A change of one unit is enough to lose the earlier consent: 6001 is asked about again, and
    // No leaves the stored 6000 in place.
    dlg->txtExEn->setText(QStringLiteral("6001"));
    svc.answers = {MsgAnswer::No};
    dlg->cmdParam_Click(0);
    EXPECT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(d.SetSingles(Single::OtherEnergy), 6000);
    // Cancel after Apply keeps what Apply stored, and its unsaved mark.
    dlg->cmdParam_Click(1);
    EXPECT_EQ(d.SetSingles(Single::OtherEnergy), 6000);
    EXPECT_TRUE(d.Modified);
}

TEST_F(ParamTest, ConvertingToAngstromScalesEveryStoredLengthOnce)
{
    SmallData();
    DataSet &d = DS();
    // The lengths sit in rows and layers beyond the first and include the markers -1 and 0. Real
    // lengths must grow tenfold, such as 2.3 to 23 in row 1 and 1.25 to 12.5 in row 3, while -1
    // must stay -1 and not turn into -10.
    d.NumExpRows = 3; // rows 2 and 3 hold data without intensities
    d.NumLayers = 2;
    d.SetSingles(Single::SputterRate) = 0.5f;
    d.ModelRadius = 1.5f;
    d.ExpIMFP(1, 1) = 2.3f;
    d.ExpIMFP(1, 2) = -1;
    d.ExpIMFP(3, 2) = 1.25f;
    d.ThickRes(2, 1) = 0.7f;
    d.ThickRes(1, 2) = -1;
    d.LayerIMFP(0, 1) = 3;
    d.LayerIMFP(2, 2) = 0;
    Open();
    dlg->cboMeasure->setCurrentIndex(1);
    dlg->chkRecalc->setChecked(true);
    // The captions follow the list at once, before anything is stored; the values are converted
    // only by Apply.
    EXPECT_EQ(dlg->lblModel[2]->text(), QStringLiteral("A"));
    EXPECT_EQ(dlg->lblDepth[0]->text(), QStringLiteral("A/min"));
    dlg->cmdParam_Click(3);
    EXPECT_FLOAT_EQ(d.SetSingles(Single::SputterRate), 5);
    EXPECT_FLOAT_EQ(d.ModelRadius, 15);
    EXPECT_FLOAT_EQ(d.ExpIMFP(1, 1), 23);
    EXPECT_EQ(d.ExpIMFP(1, 2), -1);
    EXPECT_FLOAT_EQ(d.ExpIMFP(3, 2), 12.5f);
    EXPECT_FLOAT_EQ(d.ThickRes(2, 1), 7);
    EXPECT_EQ(d.ThickRes(1, 2), -1);
    EXPECT_FLOAT_EQ(d.LayerIMFP(0, 1), 30);
    EXPECT_EQ(d.LayerIMFP(2, 2), 0);
    EXPECT_EQ(d.UnitLabel(4).str(), QStringLiteral("A  "));
    // Apply keeps the dialog open, so its boxes must show the converted values. Had they kept the
    // old text, the next OK would write the lengths back in the former unit. The conversion box is
    // cleared for the same reason, against a second scaling.
    EXPECT_FALSE(dlg->chkRecalc->isChecked());
    EXPECT_EQ(dlg->txtModel->text(), QStringLiteral("15"));
    EXPECT_EQ(dlg->txtDepth->text(), QStringLiteral("5.00"));
    dlg->cmdParam_Click(0); // the unit is in force: no second conversion
    EXPECT_FLOAT_EQ(d.ExpIMFP(1, 1), 23);

    // Back to nm without the box: the unit changes, no stored value does.
    Open();
    dlg->cboMeasure->setCurrentIndex(0);
    dlg->cmdParam_Click(0);
    EXPECT_EQ(d.Settings(Set::LengthUnit), 0);
    EXPECT_FLOAT_EQ(d.ExpIMFP(1, 1), 23);
}

// Needs neither dialog nor fixture, because the function works on the data set it is given. Ten
// times 3e38 is 3e39, more than a float can hold (about 3.4e38), so the conversion must report
// failure.
TEST(ConvertLengthUnit, OverflowIsRefused)
{
    DataSet d;
    d.Settings(Set::LengthUnit) = UnitAngstrom;
    d.ModelRadius = 3e38f;
    EXPECT_FALSE(ConvertLengthUnit(d));
}

// ---------------------------------------------------------------- window swap

TEST_F(ParamTest, OKSwapsTheResultAndIMFPWindowsBothWays)
{
    SmallData();
    DataSet &d = DS();
    d.NumLayers = 1; // a plane with one SiO2 layer on Si
    d.LayerName(0) = "Si";
    d.LayerName(1) = "SiO2";
    // The first index is the layer, with 0 as the substrate, and the second is the element in the
    // order set by SmallData. So (1, 1) = 1 and (1, 2) = 2 spell one Si and two O.
    d.LayerComp(0, 1) = 1;
    d.LayerComp(1, 1) = 1;
    d.LayerComp(1, 2) = 2;
    d.LayerMolW(0) = 28.09f;
    d.LayerMolW(1) = 60.08f;
    d.LayerDens(0) = 2.33f;
    d.LayerDens(1) = 2.2f;
    d.LayerType(1) = 1;
    // The windows of the homogeneous model are open at the start, so OK has something to exchange.
    // Elements belongs to both kinds and must survive the swap.
    for (int id : {IdElements, IdResults, IdIMFPs})
        ASSERT_TRUE(Windows::Open(id)) << id;
    Open();
    dlg->cboModelType->setCurrentIndex(2);
    dlg->cmdParam_Click(0);
    EXPECT_EQ(d.Settings(Set::Model), 2);
    EXPECT_FALSE(Windows::IsOpen(IdResults));
    EXPECT_FALSE(Windows::IsOpen(IdIMFPs));
    EXPECT_TRUE(Windows::IsOpen(IdModelRes));
    EXPECT_TRUE(Windows::IsOpen(IdModIMFPs));
    EXPECT_FALSE(Windows::IsOpen(IdModel)); // never opened here
    EXPECT_TRUE(Windows::IsOpen(IdElements));

    // Opened by hand, since the first swap did not open it. Going back to the homogeneous model
    // must then close it along with the two other model windows.
    ASSERT_TRUE(Windows::Open(IdModel));
    Open();
    dlg->cboModelType->setCurrentIndex(0);
    dlg->cmdParam_Click(0);
    EXPECT_TRUE(Windows::IsOpen(IdResults));
    EXPECT_TRUE(Windows::IsOpen(IdIMFPs));
    EXPECT_FALSE(Windows::IsOpen(IdModelRes));
    EXPECT_FALSE(Windows::IsOpen(IdModIMFPs));
    EXPECT_FALSE(Windows::IsOpen(IdModel));

    // Without layers the structure model has no Layer Thickness window to show.
    d.NumLayers = 0;
    Open();
    dlg->cboModelType->setCurrentIndex(3);
    dlg->cmdParam_Click(0);
    EXPECT_FALSE(Windows::IsOpen(IdResults));
    EXPECT_FALSE(Windows::IsOpen(IdModelRes));
}

// ---------------------------------------------------------------- transmission file buttons

namespace {
struct EditorScript {
    bool save;         // the user's answer
    const char *typed; // text the user leaves in the editor, nullptr: unchanged
};
} // namespace

TEST_F(ParamTest, EditWritesTheFileOnlyAfterASavedChange)
{
    const QByteArray original = QByteArray("\xEF\xBB\xBF") + "XPS Kavrel Transmission\r\nPOL 2\r\n1, 0.5, 0\r\n";
    struct Case {
        const char *name;
        EditorScript script;
        QByteArray expected;
    };
    // The original starts with a byte order mark, which the editor must not see but which must
    // still be in the file when nothing is saved. The saved text is written without the mark, and
    // its last character comes back as the single byte B5.
    const Case cases[] = {
        {"closed unchanged", {false, nullptr}, original},
        {"changed, answered No", {false, "XPS Kavrel Transmission\r\nEXP\r\n"}, original},
        {"changed, answered Yes",
         {true, "XPS Kavrel Transmission\r\nPOL 4\r\n1, 0.5, 0, 0, 0\r\n\xB5"},
         QByteArray("XPS Kavrel Transmission\r\nPOL 4\r\n1, 0.5, 0, 0, 0\r\n\xB5")},
    };
    const QString path = dir.filePath(QStringLiteral("t.ktr"));
    for (const Case &c : cases) {
        ASSERT_TRUE(WriteFile(path, original));
        QString seen;
        TestWindowServices windows;
        // The lambda refers to seen and c, which live only for this pass of the loop, so a new
        // service is set up for each case.
        windows.editTransText_ = [&seen, &c](QString &text) {
            seen = text;
            if (c.script.typed) text = QString::fromLatin1(c.script.typed);
            return c.script.save;
        };
        Open();
        dlg->cboTran->setCurrentIndex(4);
        dlg->txtTran[1]->setText(path);
        ASSERT_TRUE(dlg->cmdTran[2]->isEnabled()) << c.name;
        dlg->cmdTran_Click(2);
        EXPECT_EQ(seen, QStringLiteral("XPS Kavrel Transmission\r\nPOL 2\r\n1, 0.5, 0\r\n")) << c.name; // no BOM
        EXPECT_EQ(ReadFile(path), c.expected) << c.name;
        // The type shown comes from the file's content after the visit: a saved POL 4 gives
        // Polynomial 4, while the discarded EXP text leaves Polynomial 2.
        EXPECT_EQ(dlg->txtTran[2]->text(), QString::fromLatin1(c.script.save ? "Polynomial 4" : "Polynomial 2"))
            << c.name;
        dlg->cmdParam_Click(1);
    }
}

TEST_F(ParamTest, EditOfAMissingFileOpensNoEditor)
{
    {
        bool edited = false;
        TestWindowServices windows;
        windows.editTransText_ = [&edited](QString &) { return edited = true; };
        Open();
        dlg->cboTran->setCurrentIndex(4);
        dlg->txtTran[1]->setText(dir.filePath(QStringLiteral("none.ktr")));
        dlg->cmdTran_Click(2);
        EXPECT_FALSE(edited);
        ASSERT_EQ(svc.messages.size(), 1u); // the open's own report
        EXPECT_EQ(dlg->txtTran[2]->text(), QString());
    }

    // Without the notes editor the button waits, disabled.
    NoWindowServices none;
    Open();
    dlg->cboTran->setCurrentIndex(4);
    EXPECT_FALSE(dlg->cmdTran[2]->isEnabled());
    EXPECT_TRUE(dlg->cmdTran[0]->isEnabled());
}

TEST_F(ParamTest, BrowseTakesTheChosenFileAndShowsItsType)
{
    struct Dialogs final : FileDialogs {
        std::optional<FileDialogChoice> answer;
        FileDialogRequest asked;
        // The comma keeps a copy of the request and then returns the prepared answer. While answer
        // is empty, the call acts as if the user had cancelled.
        std::optional<FileDialogChoice> open(const FileDialogRequest &r) override { return asked = r, answer; }
        std::optional<FileDialogChoice> save(const FileDialogRequest &) override { return std::nullopt; }
    } files;
    InstallFileDialogs(&files);
    Open();
    dlg->cboTran->setCurrentIndex(4);
    dlg->txtTran[1]->setText(QStringLiteral("/old/place.ktr"));
    dlg->cmdTran_Click(0); // cancelled
    EXPECT_EQ(dlg->txtTran[1]->text(), QStringLiteral("/old/place.ktr"));
    EXPECT_EQ(files.asked.title, QStringLiteral("Open Transmission"));
    EXPECT_EQ(files.asked.filters, QStringList({QStringLiteral("XPS Kavrel Transmission Files (*.ktr)"),
                                                QStringLiteral("All Files (*.*)")}));
    // The whole current path is handed over as the starting folder, not just its directory part.
    EXPECT_EQ(files.asked.folder, QStringLiteral("/old/place.ktr"));
    EXPECT_EQ(files.asked.defaultSuffix, QStringLiteral("ktr"));
    files.answer = FileDialogChoice{FixturePath(QStringLiteral("trans/tab.ktr")), 1};
    dlg->cmdTran_Click(0);
    EXPECT_EQ(dlg->txtTran[1]->text(), FixturePath(QStringLiteral("trans/tab.ktr")));
    EXPECT_EQ(dlg->txtTran[2]->text(), QStringLiteral("Tabulated"));
    EXPECT_EQ(DS().Titles(2), QString()); // stored only by OK
    // The installed pointer refers to a local object, so it must be taken out before the test
    // returns. The checks above are all EXPECT, which go on after a failure; an ASSERT would leave
    // the function without reaching this line.
    InstallFileDialogs(nullptr);
}

TEST_F(ParamTest, KeysEnterSwallowedEscCancelsF2OpensItsTopic)
{
    DataSet &d = DS();
    d.Modified = false;
    Open();
    EXPECT_FALSE(dlg->cboIMFP->whatsThis().isEmpty()); // What's This texts of the controls
    EXPECT_FALSE(dlg->cmdParam[3]->whatsThis().isEmpty());
    // Qt presses a default or autoDefault button when Enter is typed in a dialog. With neither set
    // on these buttons, Return in the title box cannot store or close anything.
    for (QPushButton *b : dlg->cmdParam)
        EXPECT_FALSE(b->isDefault() || b->autoDefault());
    dlg->txtTitle->setText(QStringLiteral("typed"));
    QTest::keyClick(dlg->txtTitle, Qt::Key_Return);
    EXPECT_TRUE(Windows::IsOpen(IdParam));
    EXPECT_EQ(d.Titles(1), QString());
    QTest::keyClick(dlg->txtTitle, Qt::Key_F2);
    EXPECT_EQ(Help::CurrentPage(), QStringLiteral("parameters.html"));
    Help::CloseAll();
    EXPECT_FALSE(d.Modified); // typing stores nothing
    QTest::keyClick(dlg->txtTitle, Qt::Key_Escape);
    EXPECT_FALSE(Windows::IsOpen(IdParam));
    EXPECT_FALSE(d.Modified);
    EXPECT_EQ(d.Titles(1), QString());
}

TEST_F(ParamTest, ApplyRecomputesTheCorrectionsPrintAndShowThroughTheirWindows)
{
    SmallData();
    DataSet &d = DS();
    d.BE(1) = 1300; // above Mg K: the excitation check reports it
    Open();
    dlg->cboModelType->setCurrentIndex(2);
    // Apply stores and recomputes first, so the complaint about the line arrives as a message
    // while the dialog stays open.
    dlg->cmdParam_Click(3);
    ASSERT_FALSE(svc.messages.empty());
    EXPECT_TRUE(svc.messages[0].text.contains(QStringLiteral("line cannot be excited")));
    EXPECT_TRUE(Windows::IsOpen(IdParam));
    dlg->cmdParam_Click(1);

    int printed = 0;
    std::vector<int> shown;
    // Set up before Open(), after which the Print and Show buttons are expected to be enabled. The
    // counters are declared earlier because the lambdas refer to them.
    TestWindowServices windows;
    windows.printParams_ = [&printed] { ++printed; };
    windows.showApplCorr_ = [&shown](int kind) { shown.push_back(kind); };
    Open();
    EXPECT_TRUE(dlg->cmdParam[2]->isEnabled());
    EXPECT_TRUE(dlg->cmdShow[1]->isEnabled());
    dlg->txtTitle->setText(QStringLiteral("Printed"));
    dlg->cmdParam_Click(2);
    EXPECT_EQ(printed, 1);
    // Print stores the entries before it prints, so the new title is already in the data set.
    EXPECT_EQ(d.Titles(1), QStringLiteral("Printed"));
    EXPECT_TRUE(Windows::IsOpen(IdParam)); // Print keeps the dialog open
    svc.beeps = 0;
    dlg->cmdShow_Click(2);
    // With no elements there is nothing to show: the click for kind 3 must beep and not reach the
    // window service, which leaves only kind 2 in the list.
    d.NumElem = 0;
    dlg->cmdShow_Click(3);
    EXPECT_EQ(shown, std::vector<int>{2});
    EXPECT_EQ(svc.beeps, 1);
    dlg->cmdParam_Click(1);
}

TEST_F(ParamTest, EditAsksBeforeCharactersTheFileCannotHoldBecomeQuestionMarks)
{
    const QString path = dir.filePath(QStringLiteral("w.ktr"));
    // The file is written anew in each pass. Cancel must leave EXP as it was, and only Ok may put
    // a question mark in the place of the omega, which has no single-byte code here.
    for (MsgAnswer answer : {MsgAnswer::Cancel, MsgAnswer::Ok}) {
        ASSERT_TRUE(WriteFile(path, "EXP\r\n"));
        TestWindowServices windows;
        windows.editTransText_ = [](QString &text) {
            text = QStringLiteral("EXP \u03A9\r\n");
            return true;
        };
        Open();
        dlg->cboTran->setCurrentIndex(4);
        dlg->txtTran[1]->setText(path);
        // Drops whatever opening and loading the file may have reported, so that the one message
        // counted is the question about the characters.
        svc.clear();
        svc.answers = {answer};
        dlg->cmdTran_Click(2);
        ASSERT_EQ(svc.messages.size(), 1u);
        EXPECT_EQ(svc.messages[0].buttons, MsgButtons::OkCancel);
        EXPECT_EQ(ReadFile(path), QByteArray(answer == MsgAnswer::Ok ? "EXP ?\r\n" : "EXP\r\n"));
        dlg->cmdParam_Click(1);
    }
}

namespace {
// Every stored change is unsaved work, whatever control made it; Cancel takes back only what was not stored.
TEST_F(ParamTest, StoredChangesAreUnsavedAndCancelKeepsThem)
{
    SmallData();
    DataSet &d = DS();
    struct Case {
        const char *what;
        int button; // 0 OK, 3 Apply (then Cancel)
        std::function<void(frmParam &)> change;
        bool modified;
    };
    // What one case stores stays in the data set for the cases after it, so each row changes a
    // different control. The last two rows show that storing unchanged values does not set the
    // mark, even after earlier changes.
    const Case cases[] = {
        {"cross-section set only", 0, [](frmParam &p) { p.cboDataSet->setCurrentIndex(3); }, true},
        {"excitation source", 0, [](frmParam &p) { p.cboExcit->setCurrentIndex(1); }, true},
        {"a label column", 0, [](frmParam &p) { p.chkLabels[3]->setChecked(!p.chkLabels[3]->isChecked()); }, true},
        {"IMFP exponent, Apply then Cancel", 3, [](frmParam &p) { p.txtIMFP[0]->setText(QStringLiteral("0.75")); },
         true},
        {"nothing", 0, [](frmParam &) {}, false},
        {"nothing, Apply then Cancel", 3, [](frmParam &) {}, false},
    };
    for (const Case &c : cases) {
        // Cleared before each case, since a mark left by the previous one would hide a change that
        // fails to set it.
        d.Modified = false;
        Open();
        c.change(*dlg);
        dlg->cmdParam_Click(c.button);
        if (c.button == 3) dlg->cmdParam_Click(1);
        EXPECT_EQ(d.Modified, c.modified) << c.what;
        // The text after << is evaluated only when the check fails, and then the list is not
        // empty, so front() is valid there.
        EXPECT_TRUE(svc.messages.empty()) << c.what << ": " << svc.messages.front().text.toStdString();
        svc.clear();
        // Destroys the dialog before the next Open(), so the old and the new one do not exist
        // together.
        dlg.reset();
    }
}
} // namespace
