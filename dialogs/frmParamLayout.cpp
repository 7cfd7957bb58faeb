/*
 * Builds the dialog's controls: the constructor makes the eight tabs and the command row, connects
 * the signals to their handlers and then installs the event filter. The builders only create and
 * place controls and set their help topics; the lists stay empty until the loading sequence fills
 * them. Small local helpers give labels, boxes and buttons a common form. The order matters,
 * because Connect uses the pointers that the builders set, and the filter reaches only controls
 * that already exist.
 */
#include "dialogs/frmPHedit.h"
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
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/WindowRegistry.h"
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

// The caption is read as Latin-1, one byte to a character, so a UTF-8 literal with accented
// letters would come out garbled. The parent owns the label.
QLabel *Label(const char *caption, QWidget *parent)
{
    return new QLabel(QString::fromLatin1(caption), parent);
}

// The user can only choose, not type, so the store path can work with the index alone. The width
// follows the entries, which are added after the list is built.
QComboBox *List(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(false);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// Alignment and width are all that is special here: no validator is set, so ReadInput receives
// whatever text was typed.
QLineEdit *NumBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(90);
    return box;
}

QLineEdit *ReadOnlyBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    // Neither Tab nor a click brings the focus here, so the box serves purely as a display.
    box->setFocusPolicy(Qt::NoFocus);
    QPalette p = box->palette();
    // Giving the background the button colour makes the box look like part of the form instead of
    // a field to fill in. The change is made on a copy of the box's own palette, so its other
    // colours stay.
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    box->setPalette(p);
    return box;
}

QPushButton *Button(const char *caption, QWidget *parent)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    // Enter never presses a button here: the dialog swallows it, as it swallows it in the boxes.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// The What's This help ids of a tab's controls: control, id.
void SetHelpIds(std::initializer_list<std::pair<QWidget *, int>> ids)
{
    // Callers list captions next to their controls, so asking for help on a caption finds a topic
    // as well.
    for (const auto &[w, id] : ids)
        Help::SetPopupTopic(w, id);
}

// A check box whose label beside it serves as its caption (the label is what greys).
QWidget *CheckWithLabel(QCheckBox *&box, QLabel *&label, const char *caption, QWidget *parent)
{
    // The pair gets a widget of its own so that it fits into one grid cell. The caller places that
    // widget, while box and label come back through the references; those members are null until
    // this call has run.
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    box = new QCheckBox(w);
    label = Label(caption, w);
    label->setBuddy(box);
    l->addWidget(box);
    l->addWidget(label, 1);
    return w;
}

QWidget *Tab(QTabWidget *tabs, const char *caption, QGridLayout *&grid)
{
    // Created without a parent: addTab hands the page to the tab widget, which then owns it and
    // everything on it.
    auto *page = new QWidget;
    grid = new QGridLayout(page);
    // Column 3 takes the spare width, which pushes what stands in column 4, such as the Show
    // buttons, to the right edge.
    grid->setColumnStretch(3, 1);
    tabs->addTab(page, QString::fromLatin1(caption));
    return page;
}

} // namespace

frmParam::frmParam(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Parameters"));
    // CustomizeWindowHint drops the default title bar hints, so the title, the close button and
    // the help button have to be named one by one.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint);
    setModal(true);
    BuildTabs();
    Connect();
    // The dialog sees every key before the focused control, and while no control has the focus.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // findChildren leaves out the dialog itself, hence the separate call. A control created after
    // the constructor would need the filter installed on its own.
    installEventFilter(this);
    // The size is held at the layout's size hint: the user cannot drag it, and the dialog adapts
    // when its contents need more or less room, as when the lists are filled.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

frmParam::~frmParam()
{
    // Reported while the controls still exist; Qt deletes them only afterwards, in the base class
    // destructor.
    Windows::Closed(this);
}

// The order of the calls is the order of the tabs and therefore their index in sstParam; moving a
// call moves the tab. The command row comes last because the layout fills from the top down.
void frmParam::BuildTabs()
{
    auto *top = new QVBoxLayout(this);
    sstParam = new QTabWidget(this);
    top->addWidget(sstParam);
    BuildCrossSectionTab();
    BuildIMFPTab();
    BuildAngularTab();
    BuildTransmissionTab();
    BuildContaminationTab();
    BuildModelTab();
    BuildLabelsTab();
    BuildGeneralTab();
    BuildCommandRow(top);
}

void frmParam::BuildCrossSectionTab()
{
    QGridLayout *g = nullptr;
    QWidget *p = Tab(sstParam, "Cross section", g);
    // The label indices do not follow the rows: from top to bottom they are 0, 3, 1, 2.
    lblCross[0] = Label("Data set", p);
    cboDataSet = List(p);
    lblCross[3] = Label("Type", p);
    txtLib = ReadOnlyBox(p);
    txtLib->setMinimumWidth(220);
    lblCross[1] = Label("Splitting", p);
    cboLibSplit = List(p);
    lblCross[2] = Label("Scaling", p);
    cboLibScale = List(p);
    g->addWidget(lblCross[0], 0, 0);
    g->addWidget(cboDataSet, 0, 1);
    g->addWidget(lblCross[3], 1, 0);
    g->addWidget(txtLib, 1, 1, 1, 2);
    g->addWidget(lblCross[1], 2, 0);
    g->addWidget(cboLibSplit, 2, 1);
    g->addWidget(lblCross[2], 3, 0);
    g->addWidget(cboLibScale, 3, 1);
    cmdShow[1] = Button("Show...", p);
    g->addWidget(cmdShow[1], 5, 4);
    // Row 4 is empty and takes the spare height, which holds the button in row 5 at the bottom.
    // The other tabs with a Show button do the same with the row above it.
    g->setRowStretch(4, 1);
    SetHelpIds({{lblCross[0], 1640},
                {cboDataSet, 1640},
                {lblCross[3], 1650},
                {txtLib, 1650},
                {lblCross[1], 1620},
                {cboLibSplit, 1620},
                {lblCross[2], 1630},
                {cboLibScale, 1630},
                {cmdShow[1], 1660}});
}

void frmParam::BuildIMFPTab()
{
    QGridLayout *g = nullptr;
    QWidget *p = Tab(sstParam, "IMFP", g);
    lblIMFP[0] = Label("Method", p);
    cboIMFP = List(p);
    lblIMFP[1] = Label("Exponent", p);
    txtIMFP[0] = NumBox(p);
    lblIMFP[2] = Label("Material class", p);
    cboMatClass = List(p);
    lblIMFP[3] = Label("Density", p);
    txtIMFP[1] = NumBox(p);
    // g/cm with a small raised 3
    lblIMFP[7] = Label("g/cm", p);
    lblIMFP[8] = new QLabel(QStringLiteral("<sup>3</sup>"), p);
    // Both parts of the unit share one cell without spacing, so the raised 3 sits directly behind
    // the text; the stretch after them keeps the pair at the left.
    auto *unit = new QWidget(p);
    auto *ul = new QHBoxLayout(unit);
    ul->setContentsMargins(0, 0, 0, 0);
    ul->setSpacing(0);
    ul->addWidget(lblIMFP[7]);
    ul->addWidget(lblIMFP[8]);
    ul->addStretch(1);
    lblIMFP[4] = Label("Mean atomic weight", p);
    txtIMFP[2] = NumBox(p);
    g->addWidget(lblIMFP[0], 0, 0);
    g->addWidget(cboIMFP, 0, 1, 1, 2);
    g->addWidget(lblIMFP[1], 1, 0);
    g->addWidget(txtIMFP[0], 1, 1);
    g->addWidget(lblIMFP[2], 2, 0);
    g->addWidget(cboMatClass, 2, 1, 1, 2);
    g->addWidget(lblIMFP[3], 3, 0);
    g->addWidget(txtIMFP[1], 3, 1);
    g->addWidget(unit, 3, 2);
    // Box 0 stands beside the density and is read back as sepIMFP; box 1, in the next row, stands
    // beside the atomic weight and is read back as calcAtW.
    g->addWidget(CheckWithLabel(chkIMFP[0], lblIMFP[5], "Use separate values", p), 3, 3, 1, 2);
    g->addWidget(lblIMFP[4], 4, 0);
    g->addWidget(txtIMFP[2], 4, 1);
    g->addWidget(CheckWithLabel(chkIMFP[1], lblIMFP[6], "Calculate mean atomic weight ", p), 4, 3, 1, 2);
    // The index is what cmdShow_Click passes on, so it belongs to the correction and not to the
    // tab's position: this is the second tab, but its button is number 4.
    cmdShow[4] = Button("Show...", p);
    g->addWidget(cmdShow[4], 6, 4);
    g->setRowStretch(5, 1);
    SetHelpIds({{lblIMFP[0], 1210},
                {cboIMFP, 1210},
                {lblIMFP[1], 1220},
                {txtIMFP[0], 1220},
                {lblIMFP[2], 1230},
                {cboMatClass, 1230},
                {lblIMFP[3], 1240},
                {txtIMFP[1], 1240},
                {lblIMFP[7], 1240},
                {lblIMFP[8], 1240},
                {chkIMFP[0], 1260},
                {lblIMFP[5], 1260},
                {lblIMFP[4], 1250},
                {txtIMFP[2], 1250},
                {chkIMFP[1], 1270},
                {lblIMFP[6], 1270},
                {cmdShow[4], 1280}});
}

void frmParam::BuildAngularTab()
{
    QGridLayout *g = nullptr;
    QWidget *p = Tab(sstParam, "Angular", g);
    lblAng[0] = Label("Method", p);
    cboAng = List(p);
    lblAng[1] = Label("Excitation - analyser angle", p);
    txtAng = NumBox(p);
    // A raised letter o, drawn as rich text, serves as the degree sign.
    lblAng[2] = new QLabel(QStringLiteral("<sup>o</sup>"), p);
    g->addWidget(lblAng[0], 0, 0);
    g->addWidget(cboAng, 0, 1, 1, 2);
    g->addWidget(lblAng[1], 1, 0);
    g->addWidget(txtAng, 1, 1);
    g->addWidget(lblAng[2], 1, 2);
    cmdShow[3] = Button("Show...", p);
    g->addWidget(cmdShow[3], 3, 4);
    g->setRowStretch(2, 1);
    SetHelpIds(
        {{lblAng[0], 1310}, {cboAng, 1310}, {lblAng[1], 1320}, {txtAng, 1320}, {lblAng[2], 1320}, {cmdShow[3], 1330}});
}

void frmParam::BuildTransmissionTab()
{
    QGridLayout *g = nullptr;
    QWidget *p = Tab(sstParam, "Transmission", g);
    lblTran[0] = Label("Type", p);
    cboTran = List(p);
    lblTran[3] = Label("File type", p);
    txtTran[2] = ReadOnlyBox(p);
    lblTran[1] = Label("Exponent", p);
    txtTran[0] = NumBox(p);
    lblTran[2] = Label("File name", p);
    // The path can be typed here, chosen with Browse, or replaced by EditTransFile when the file
    // was found in another place.
    txtTran[1] = new QLineEdit(p);
    txtTran[1]->setMinimumWidth(300);
    cmdTran[0] = Button("Browse...", p);
    cmdTran[1] = Button("Chart...", p);
    cmdTran[2] = Button("Edit...", p);
    cmdShow[2] = Button("Show...", p);
    g->addWidget(lblTran[0], 0, 0);
    g->addWidget(cboTran, 0, 1);
    g->addWidget(lblTran[3], 0, 2, Qt::AlignRight);
    g->addWidget(txtTran[2], 0, 3);
    g->addWidget(lblTran[1], 1, 0);
    g->addWidget(txtTran[0], 1, 1);
    g->addWidget(lblTran[2], 2, 0);
    g->addWidget(txtTran[1], 2, 1, 1, 4);
    // The buttons stand in the order 0, 2, 1, but cmdTran_Click goes by the index: 1 is Chart and
    // 2 is Edit. The stretch separates these three from Show, so the row needs the full width of
    // five columns.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdTran[0]);
    buttons->addWidget(cmdTran[2]);
    buttons->addWidget(cmdTran[1]);
    buttons->addStretch(1);
    buttons->addWidget(cmdShow[2]);
    g->addLayout(buttons, 4, 0, 1, 5);
    g->setRowStretch(3, 1);
    SetHelpIds({{lblTran[0], 1410},
                {cboTran, 1410},
                {lblTran[3], 1470},
                {txtTran[2], 1470},
                {lblTran[1], 1420},
                {txtTran[0], 1420},
                {lblTran[2], 1430},
                {txtTran[1], 1430},
                {cmdTran[0], 1440},
                {cmdTran[2], 1460},
                {cmdTran[1], 1450},
                {cmdShow[2], 1480}});
}

void frmParam::BuildContaminationTab()
{
    QGridLayout *g = nullptr;
    QWidget *p = Tab(sstParam, "Contamination", g);
    lblCont[0] = Label("Method", p);
    cboCont = List(p);
    lblCont[1] = Label("Contamination factor", p);
    txtCont = NumBox(p);
    g->addWidget(lblCont[0], 0, 0);
    g->addWidget(cboCont, 0, 1);
    g->addWidget(lblCont[1], 1, 0);
    g->addWidget(txtCont, 1, 1);
    // A change of this box and a change of the method list both run SetContOptions.
    g->addWidget(CheckWithLabel(chkCont, lblCont[2], "Use separate values", p), 1, 2, 1, 2);
    cmdShow[5] = Button("Show...", p);
    g->addWidget(cmdShow[5], 3, 4);
    g->setRowStretch(2, 1);
    SetHelpIds({{lblCont[0], 1510},
                {cboCont, 1510},
                {lblCont[1], 1520},
                {txtCont, 1520},
                {chkCont, 1530},
                {lblCont[2], 1530},
                {cmdShow[5], 1540}});
}

// lblModel[3] is not made here: it captions the measurement unit on the General tab, so the array
// is complete only after BuildGeneralTab has run. Code that walks all thirteen labels must not run
// before that.
void frmParam::BuildModelTab()
{
    QGridLayout *g = nullptr;
    QWidget *p = Tab(sstParam, "Model", g);
    lblModel[0] = Label("Model", p);
    cboModelType = List(p);
    lblModel[7] = Label("Multiline approach", p);
    cboMultiline = List(p);
    lblModel[1] = Label("Sphere or Cylinder radius", p);
    txtModel = NumBox(p);
    lblModel[2] = Label("nm", p);
    lblModel[9] = Label("Tube inner radius", p);
    txtTube = NumBox(p);
    lblModel[11] = Label("nm", p);
    lblModel[4] = Label("Multilayers", p);
    cboMultiLay = List(p);
    cmdPHedit = Button("Edit...", p);
    g->addWidget(lblModel[0], 0, 0);
    g->addWidget(cboModelType, 0, 1, 1, 2);
    g->addWidget(CheckWithLabel(chkIslands, lblModel[8], "Islands", p), 0, 3);
    g->addWidget(lblModel[7], 1, 0);
    g->addWidget(cboMultiline, 1, 1, 1, 2);
    g->addWidget(CheckWithLabel(chkSingleRow, lblModel[10], "Single row of Spheres", p), 1, 3);
    g->addWidget(lblModel[1], 2, 0);
    g->addWidget(txtModel, 2, 1);
    g->addWidget(lblModel[2], 2, 2);
    g->addWidget(CheckWithLabel(chkModTubeLayer, lblModel[12], "Modified tube layer", p), 2, 3);
    g->addWidget(lblModel[9], 3, 0);
    g->addWidget(txtTube, 3, 1);
    g->addWidget(lblModel[11], 3, 2);
    g->addWidget(lblModel[4], 4, 0);
    g->addWidget(cboMultiLay, 4, 1);
    g->addWidget(CheckWithLabel(chkAutoCover, lblModel[5], "Fit coverage automatically", p), 4, 3);
    g->addWidget(CheckWithLabel(chkARXPS, lblModel[6], "Angle dependent experiment set", p), 5, 3);
    g->addWidget(cmdPHedit, 7, 4);
    g->setRowStretch(6, 1);
    SetHelpIds({{lblModel[0], 1810},  {cboModelType, 1810}, {chkIslands, 1890},   {lblModel[8], 1890},
                {lblModel[7], 1880},  {cboMultiline, 1880}, {chkSingleRow, 1920}, {lblModel[10], 1920},
                {lblModel[1], 1820},  {txtModel, 1820},     {lblModel[2], 1820},  {chkModTubeLayer, 1930},
                {lblModel[12], 1920}, {lblModel[9], 1910},  {txtTube, 1910},      {lblModel[11], 1910},
                {lblModel[4], 1840},  {cboMultiLay, 1840},  {chkAutoCover, 1850}, {lblModel[5], 1850},
                {chkARXPS, 1860},     {lblModel[6], 1860},  {cmdPHedit, 1885}});
}

void frmParam::BuildLabelsTab()
{
    QGridLayout *g = nullptr;
    QWidget *p = Tab(sstParam, "Labels", g);
    static const char *const names[8] = {"Sequence number", "Name",      "Time",       "Tilt",
                                         "Temperature",     "Treatment", "Other text", "Other numeric"};
    auto *axis = new QButtonGroup(this);
    axis->setExclusive(true);
    // The number m is at once the grid row, the button's id, the index into names and the index
    // that ReadInput stores for axis and visibility. Time, for example, is 2 in all of them, so
    // inserting or moving a label shifts the meaning of stored values.
    for (int m = 0; m < 8; ++m) {
        optLabel[m] = new QRadioButton(p);
        axis->addButton(optLabel[m], m);
        chkLabels[m] = new QCheckBox(QString::fromLatin1(names[m]), p);
        g->addWidget(optLabel[m], m, 0);
        g->addWidget(chkLabels[m], m, 1);
        Help::SetPopupTopic(optLabel[m], 1720), Help::SetPopupTopic(chkLabels[m], 1710);
    }
    // Gives this box its third, grey state, which Value returns as 2 and ReadInput stores in
    // labelVis[0].
    chkLabels[0]->setTristate(true);
    cboUnitTime = List(p);
    cboUnitTilt = List(p);
    cboUnitTemp = List(p);
    txtLabels[0] = new QLineEdit(p);
    txtLabels[1] = new QLineEdit(p);
    // The rows match the label numbers above: 2 Time, 3 Tilt, 4 Temperature, and 6 and 7 for the
    // two labels whose text the user supplies.
    g->addWidget(cboUnitTime, 2, 2);
    g->addWidget(cboUnitTilt, 3, 2);
    g->addWidget(cboUnitTemp, 4, 2);
    g->addWidget(txtLabels[0], 6, 2);
    g->addWidget(txtLabels[1], 7, 2);
    for (QWidget *w : {static_cast<QWidget *>(cboUnitTime), static_cast<QWidget *>(cboUnitTilt),
                       static_cast<QWidget *>(cboUnitTemp)})
        Help::SetPopupTopic(w, 1740);
    SetHelpIds({{txtLabels[0], 1730}, {txtLabels[1], 1730}});
    // The limit also holds for text set from code: Qt cuts off whatever goes beyond 15 characters.
    for (QLineEdit *t : txtLabels)
        t->setMaxLength(15);
    fraDepth = new QFrame(p);
    fraDepth->setFrameShape(QFrame::StyledPanel);
    auto *dl = new QGridLayout(fraDepth);
    chkDepth = new QCheckBox(QStringLiteral("Convert time to depth"), fraDepth);
    lblDepth[1] = Label("Sputter rate", fraDepth);
    txtDepth = NumBox(fraDepth);
    lblDepth[0] = Label("nm/min", fraDepth);
    dl->addWidget(chkDepth, 0, 0, 1, 3);
    dl->addWidget(lblDepth[1], 1, 0);
    dl->addWidget(txtDepth, 1, 1);
    dl->addWidget(lblDepth[0], 1, 2);
    // The frame spans rows 0 to 3, so it stands beside the Time row whose values it converts.
    // Aligned to the top, it keeps its own height instead of stretching over all four rows.
    g->addWidget(fraDepth, 0, 3, 4, 2, Qt::AlignTop);
    // These controls are of different classes; without the casts the braced list would have no
    // common element type and the loop would not compile.
    for (QWidget *w :
         {static_cast<QWidget *>(fraDepth), static_cast<QWidget *>(chkDepth), static_cast<QWidget *>(lblDepth[1]),
          static_cast<QWidget *>(txtDepth), static_cast<QWidget *>(lblDepth[0])})
        Help::SetPopupTopic(w, 1750);
}

void frmParam::BuildGeneralTab()
{
    QGridLayout *g = nullptr;
    QWidget *p = Tab(sstParam, "General", g);
    lblParam[0] = Label("Title", p);
    txtTitle = new QLineEdit(p);
    txtTitle->setMaxLength(80);
    txtTitle->setMinimumWidth(360);
    lblParam[1] = Label("Excitation", p);
    cboExcit = List(p);
    lblParam[2] = Label("Energy", p);
    txtExEn = NumBox(p);
    lblParam[3] = Label("eV", p);
    lblModel[3] = Label("Measurement unit", p);
    cboMeasure = List(p);
    // Takes effect only at the next store, where ReadInput passes it on as convertUnits;
    // cmdParam_Click unticks it once the conversion is done.
    chkRecalc = new QCheckBox(QStringLiteral("Convert units"), p);
    chkLib = new QCheckBox(QStringLiteral("Enable library lookup"), p);
    chkPsum = new QCheckBox(QStringLiteral("Show Parameter Summary"), p);
    g->addWidget(lblParam[0], 0, 0);
    g->addWidget(txtTitle, 0, 1, 1, 4);
    g->addWidget(lblParam[1], 1, 0);
    g->addWidget(cboExcit, 1, 1);
    g->addWidget(lblParam[2], 2, 0);
    g->addWidget(txtExEn, 2, 1);
    g->addWidget(lblParam[3], 2, 2);
    g->addWidget(lblModel[3], 3, 0);
    g->addWidget(cboMeasure, 3, 1);
    g->addWidget(chkRecalc, 3, 2, 1, 2);
    g->addWidget(chkLib, 4, 1, 1, 3);
    g->addWidget(chkPsum, 5, 1, 1, 3);
    g->setRowStretch(6, 1);
    SetHelpIds({{lblParam[0], 1110},
                {txtTitle, 1110},
                {lblParam[1], 1120},
                {cboExcit, 1120},
                {lblParam[2], 1130},
                {txtExEn, 1130},
                {lblParam[3], 1130},
                {lblModel[3], 1830},
                {cboMeasure, 1830},
                {chkRecalc, 1870},
                {chkLib, 1140},
                {chkPsum, 1150}});
}

void frmParam::BuildCommandRow(QVBoxLayout *top)
{
    // The command row: Print, Cancel, Apply, OK from left to right; the focus runs OK, Apply, Cancel, Print.
    auto *row = new QHBoxLayout;
    cmdParam[0] = Button("OK", this);
    cmdParam[1] = Button("Cancel", this);
    cmdParam[2] = Button("Print", this);
    cmdParam[3] = Button("Apply", this);
    row->addStretch(1);
    // Only this list decides the visible order. The array indices are the command codes of
    // cmdParam_Click and must stay as they are when buttons are moved.
    for (int i : {2, 1, 3, 0})
        row->addWidget(cmdParam[i]);
    top->addLayout(row);
    // Each call puts its second button directly after its first in the focus chain, so the three
    // calls build the chain 0, 3, 1, 2 link by link and have to run in this order.
    setTabOrder(cmdParam[0], cmdParam[3]);
    setTabOrder(cmdParam[3], cmdParam[1]);
    setTabOrder(cmdParam[1], cmdParam[2]);
    SetHelpIds({{cmdParam[0], 1030}, {cmdParam[1], 1020}, {cmdParam[2], 1010}, {cmdParam[3], 1050}});
}

void frmParam::Connect()
{
    using CI = void (QComboBox::*)(int);
    // The member pointer type selects the signal that carries the index, in case the Qt version
    // has an overload with the text. The signal also comes when code changes a selection, but not
    // when the same index is set again.
    const CI changed = &QComboBox::currentIndexChanged;
    connect(cboModelType, changed, this, [this] { cboModelType_Click(); });
    connect(cboIMFP, changed, this, [this] { cboIMFP_Click(); });
    connect(cboDataSet, changed, this, [this] { cboDataSet_Click(); });
    connect(cboExcit, changed, this, [this] { cboExcit_Click(); });
    connect(cboTran, changed, this, [this] { cboTran_Click(); });
    connect(cboAng, changed, this, [this] { cboAng_Click(); });
    connect(cboMeasure, changed, this, [this] { cboMeasure_Click(); });
    connect(cboUnitTime, changed, this, [this] { cboUnitTime_Click(); });
    connect(cboCont, changed, this, [this] { SetContOptions(); });

    // Both boxes run the same handler, which is not told which of them changed and has to read
    // their states itself.
    for (QCheckBox *c : chkIMFP)
        connect(c, &QCheckBox::stateChanged, this, [this] { chkIMFP_Click(); });
    connect(chkCont, &QCheckBox::stateChanged, this, [this] { SetContOptions(); });
    connect(chkIslands, &QCheckBox::stateChanged, this, [this] { chkIslands_Click(); });
    connect(chkModTubeLayer, &QCheckBox::stateChanged, this, [this] { chkModTubeLayer_Click(); });
    for (int m = 0; m < 8; ++m) {
        connect(chkLabels[m], &QCheckBox::stateChanged, this, [this, m] { chkLabels_Click(m); });
        // Changing the axis raises toggled twice, once for the button going off and once for the
        // one going on. From 2 to 4, the test drops the signal of button 2 and only
        // optLabel_Click(4) runs.
        connect(optLabel[m], &QRadioButton::toggled, this, [this, m](bool on) {
            if (on) optLabel_Click(m);
        });
    }

    // textChanged is raised by setText as well as by typing, so code that fills in an energy that
    // already counts as accepted has to set the flag after the text, not before.
    connect(txtExEn, &QLineEdit::textChanged, this, [this] { fv.EnergyAccepted = false; });

    // The index is captured by value, so each button keeps its own number; a reference would point
    // to a loop variable that is gone by the time of the click.
    for (int i = 0; i < 4; ++i)
        connect(cmdParam[i], &QPushButton::clicked, this, [this, i] { cmdParam_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(cmdTran[i], &QPushButton::clicked, this, [this, i] { cmdTran_Click(i); });
    // Starts at 1 because no tab creates cmdShow[0], which stays null.
    for (int i = 1; i <= 5; ++i)
        connect(cmdShow[i], &QPushButton::clicked, this, [this, i] { cmdShow_Click(i); });
    // The editor receives this dialog, through which it can reach the shares being edited and hand
    // back new ones.
    connect(cmdPHedit, &QPushButton::clicked, this, [this] { ShowPolyEdit(this); });
}
