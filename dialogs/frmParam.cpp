#include "dialogs/frmParam.h"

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

ParamDialogHooks &ParamHooks()
{
    static ParamDialogHooks hooks;
    return hooks;
}

namespace {
QPointer<frmParam> theDialog;

int Value(const QCheckBox *c)
{
    switch (c->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void SetValue(QCheckBox *c, int value)
{
    c->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// A list set from code: an index outside the list leaves it without a selection.
void SetIndex(QComboBox *box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

void Modified()
{
    DS().Modified = true;
}

QLabel *Label(const char *caption, QWidget *parent)
{
    return new QLabel(QString::fromLatin1(caption), parent);
}

QComboBox *List(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(false);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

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
    box->setFocusPolicy(Qt::NoFocus);
    QPalette p = box->palette();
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

void HelpId(QWidget *w, int id)
{
    w->setWhatsThis(Help::PopupText(id));
    w->setProperty("kvlHelpId", id);
}

// A check box whose label beside it serves as its caption (the label is what greys).
QWidget *CheckWithLabel(QCheckBox *&box, QLabel *&label, const char *caption, QWidget *parent)
{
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
    auto *page = new QWidget;
    grid = new QGridLayout(page);
    grid->setColumnStretch(3, 1);
    tabs->addTab(page, QString::fromLatin1(caption));
    return page;
}

QString EnergyText(float eV)
{
    return FormatNum(eV, QStringLiteral("###0.0"));
}
} // namespace

frmParam::frmParam(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Parameters"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint);
    setModal(true);
    BuildTabs();
    Connect();
    // The dialog sees every key before the focused control.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

frmParam::~frmParam()
{
    Windows::Closed(this);
}

void frmParam::BuildTabs()
{
    auto *top = new QVBoxLayout(this);
    sstParam = new QTabWidget(this);
    top->addWidget(sstParam);
    QGridLayout *g = nullptr;

    QWidget *p = Tab(sstParam, "Cross section", g);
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
    g->setRowStretch(4, 1);
    HelpId(lblCross[0], 1640), HelpId(cboDataSet, 1640), HelpId(lblCross[3], 1650), HelpId(txtLib, 1650);
    HelpId(lblCross[1], 1620), HelpId(cboLibSplit, 1620), HelpId(lblCross[2], 1630), HelpId(cboLibScale, 1630);
    HelpId(cmdShow[1], 1660);

    p = Tab(sstParam, "IMFP", g);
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
    g->addWidget(CheckWithLabel(chkIMFP[0], lblIMFP[5], "Use separate values", p), 3, 3, 1, 2);
    g->addWidget(lblIMFP[4], 4, 0);
    g->addWidget(txtIMFP[2], 4, 1);
    g->addWidget(CheckWithLabel(chkIMFP[1], lblIMFP[6], "Calculate mean atomic weight ", p), 4, 3, 1, 2);
    cmdShow[4] = Button("Show...", p);
    g->addWidget(cmdShow[4], 6, 4);
    g->setRowStretch(5, 1);
    HelpId(lblIMFP[0], 1210), HelpId(cboIMFP, 1210), HelpId(lblIMFP[1], 1220), HelpId(txtIMFP[0], 1220);
    HelpId(lblIMFP[2], 1230), HelpId(cboMatClass, 1230), HelpId(lblIMFP[3], 1240), HelpId(txtIMFP[1], 1240);
    HelpId(lblIMFP[7], 1240), HelpId(lblIMFP[8], 1240), HelpId(chkIMFP[0], 1260), HelpId(lblIMFP[5], 1260);
    HelpId(lblIMFP[4], 1250), HelpId(txtIMFP[2], 1250), HelpId(chkIMFP[1], 1270), HelpId(lblIMFP[6], 1270);
    HelpId(cmdShow[4], 1280);

    p = Tab(sstParam, "Angular", g);
    lblAng[0] = Label("Method", p);
    cboAng = List(p);
    lblAng[1] = Label("Excitation - analyser angle", p);
    txtAng = NumBox(p);
    lblAng[2] = new QLabel(QStringLiteral("<sup>o</sup>"), p);
    g->addWidget(lblAng[0], 0, 0);
    g->addWidget(cboAng, 0, 1, 1, 2);
    g->addWidget(lblAng[1], 1, 0);
    g->addWidget(txtAng, 1, 1);
    g->addWidget(lblAng[2], 1, 2);
    cmdShow[3] = Button("Show...", p);
    g->addWidget(cmdShow[3], 3, 4);
    g->setRowStretch(2, 1);
    HelpId(lblAng[0], 1310), HelpId(cboAng, 1310), HelpId(lblAng[1], 1320), HelpId(txtAng, 1320),
        HelpId(lblAng[2], 1320);
    HelpId(cmdShow[3], 1330);

    p = Tab(sstParam, "Transmission", g);
    lblTran[0] = Label("Type", p);
    cboTran = List(p);
    lblTran[3] = Label("File type", p);
    txtTran[2] = ReadOnlyBox(p);
    lblTran[1] = Label("Exponent", p);
    txtTran[0] = NumBox(p);
    lblTran[2] = Label("File name", p);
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
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdTran[0]);
    buttons->addWidget(cmdTran[2]);
    buttons->addWidget(cmdTran[1]);
    buttons->addStretch(1);
    buttons->addWidget(cmdShow[2]);
    g->addLayout(buttons, 4, 0, 1, 5);
    g->setRowStretch(3, 1);
    HelpId(lblTran[0], 1410), HelpId(cboTran, 1410), HelpId(lblTran[3], 1470), HelpId(txtTran[2], 1470);
    HelpId(lblTran[1], 1420), HelpId(txtTran[0], 1420), HelpId(lblTran[2], 1430), HelpId(txtTran[1], 1430);
    HelpId(cmdTran[0], 1440), HelpId(cmdTran[2], 1460), HelpId(cmdTran[1], 1450), HelpId(cmdShow[2], 1480);

    p = Tab(sstParam, "Contamination", g);
    lblCont[0] = Label("Method", p);
    cboCont = List(p);
    lblCont[1] = Label("Contamination factor", p);
    txtCont = NumBox(p);
    g->addWidget(lblCont[0], 0, 0);
    g->addWidget(cboCont, 0, 1);
    g->addWidget(lblCont[1], 1, 0);
    g->addWidget(txtCont, 1, 1);
    g->addWidget(CheckWithLabel(chkCont, lblCont[2], "Use separate values", p), 1, 2, 1, 2);
    cmdShow[5] = Button("Show...", p);
    g->addWidget(cmdShow[5], 3, 4);
    g->setRowStretch(2, 1);
    HelpId(lblCont[0], 1510), HelpId(cboCont, 1510), HelpId(lblCont[1], 1520), HelpId(txtCont, 1520);
    HelpId(chkCont, 1530), HelpId(lblCont[2], 1530), HelpId(cmdShow[5], 1540);

    p = Tab(sstParam, "Model", g);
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
    HelpId(lblModel[0], 1810), HelpId(cboModelType, 1810), HelpId(chkIslands, 1890), HelpId(lblModel[8], 1890);
    HelpId(lblModel[7], 1880), HelpId(cboMultiline, 1880), HelpId(chkSingleRow, 1920), HelpId(lblModel[10], 1920);
    HelpId(lblModel[1], 1820), HelpId(txtModel, 1820), HelpId(lblModel[2], 1820), HelpId(chkModTubeLayer, 1930);
    HelpId(lblModel[12], 1920), HelpId(lblModel[9], 1910), HelpId(txtTube, 1910), HelpId(lblModel[11], 1910);
    HelpId(lblModel[4], 1840), HelpId(cboMultiLay, 1840), HelpId(chkAutoCover, 1850), HelpId(lblModel[5], 1850);
    HelpId(chkARXPS, 1860), HelpId(lblModel[6], 1860), HelpId(cmdPHedit, 1885);

    p = Tab(sstParam, "Labels", g);
    static const char *const names[8] = {"Sequence number", "Name",      "Time",       "Tilt",
                                         "Temperature",     "Treatment", "Other text", "Other numeric"};
    auto *axis = new QButtonGroup(this);
    axis->setExclusive(true);
    for (int m = 0; m < 8; ++m) {
        optLabel[m] = new QRadioButton(p);
        axis->addButton(optLabel[m], m);
        chkLabels[m] = new QCheckBox(QString::fromLatin1(names[m]), p);
        g->addWidget(optLabel[m], m, 0);
        g->addWidget(chkLabels[m], m, 1);
        HelpId(optLabel[m], 1720), HelpId(chkLabels[m], 1710);
    }
    chkLabels[0]->setTristate(true);
    cboUnitTime = List(p);
    cboUnitTilt = List(p);
    cboUnitTemp = List(p);
    txtLabels[0] = new QLineEdit(p);
    txtLabels[1] = new QLineEdit(p);
    g->addWidget(cboUnitTime, 2, 2);
    g->addWidget(cboUnitTilt, 3, 2);
    g->addWidget(cboUnitTemp, 4, 2);
    g->addWidget(txtLabels[0], 6, 2);
    g->addWidget(txtLabels[1], 7, 2);
    for (QWidget *w : {static_cast<QWidget *>(cboUnitTime), static_cast<QWidget *>(cboUnitTilt),
                       static_cast<QWidget *>(cboUnitTemp)})
        HelpId(w, 1740);
    HelpId(txtLabels[0], 1730), HelpId(txtLabels[1], 1730);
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
    g->addWidget(fraDepth, 0, 3, 4, 2, Qt::AlignTop);
    for (QWidget *w :
         {static_cast<QWidget *>(fraDepth), static_cast<QWidget *>(chkDepth), static_cast<QWidget *>(lblDepth[1]),
          static_cast<QWidget *>(txtDepth), static_cast<QWidget *>(lblDepth[0])})
        HelpId(w, 1750);

    p = Tab(sstParam, "General", g);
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
    HelpId(lblParam[0], 1110), HelpId(txtTitle, 1110), HelpId(lblParam[1], 1120), HelpId(cboExcit, 1120);
    HelpId(lblParam[2], 1130), HelpId(txtExEn, 1130), HelpId(lblParam[3], 1130), HelpId(lblModel[3], 1830);
    HelpId(cboMeasure, 1830), HelpId(chkRecalc, 1870), HelpId(chkLib, 1140), HelpId(chkPsum, 1150);

    // The command row: Print, Cancel, Apply, OK from left to right; the focus runs OK, Apply, Cancel, Print.
    auto *row = new QHBoxLayout;
    cmdParam[0] = Button("OK", this);
    cmdParam[1] = Button("Cancel", this);
    cmdParam[2] = Button("Print", this);
    cmdParam[3] = Button("Apply", this);
    row->addStretch(1);
    for (int i : {2, 1, 3, 0})
        row->addWidget(cmdParam[i]);
    top->addLayout(row);
    setTabOrder(cmdParam[0], cmdParam[3]);
    setTabOrder(cmdParam[3], cmdParam[1]);
    setTabOrder(cmdParam[1], cmdParam[2]);
    HelpId(cmdParam[0], 1030), HelpId(cmdParam[1], 1020), HelpId(cmdParam[2], 1010), HelpId(cmdParam[3], 1050);
}

void frmParam::Connect()
{
    using CI = void (QComboBox::*)(int);
    const CI changed = &QComboBox::currentIndexChanged;
    connect(cboModelType, changed, this, [this] { cboModelType_Click(); });
    connect(cboIMFP, changed, this, [this] { cboIMFP_Click(); });
    connect(cboDataSet, changed, this, [this] { cboDataSet_Click(); });
    connect(cboExcit, changed, this, [this] { cboExcit_Click(); });
    connect(cboTran, changed, this, [this] { cboTran_Click(); });
    connect(cboAng, changed, this, [this] { cboAng_Click(); });
    connect(cboMeasure, changed, this, [this] { cboMeasure_Click(); });
    connect(cboUnitTime, changed, this, [this] { cboUnitTime_Click(); });
    connect(cboCont, changed, this, [this] {
        SetContOptions();
        Modified();
    });
    for (QComboBox *box : {cboLibSplit, cboLibScale, cboMatClass, cboMultiLay, cboMultiline, cboUnitTemp, cboUnitTilt})
        connect(box, changed, this, [] { Modified(); });

    for (QCheckBox *c : chkIMFP)
        connect(c, &QCheckBox::stateChanged, this, [this] { chkIMFP_Click(); });
    connect(chkCont, &QCheckBox::stateChanged, this, [this] {
        SetContOptions();
        Modified();
    });
    connect(chkIslands, &QCheckBox::stateChanged, this, [this] { chkIslands_Click(); });
    connect(chkModTubeLayer, &QCheckBox::stateChanged, this, [this] { chkModTubeLayer_Click(); });
    for (QCheckBox *c : {chkARXPS, chkAutoCover, chkLib, chkSingleRow})
        connect(c, &QCheckBox::stateChanged, this, [] { Modified(); });
    for (int m = 0; m < 8; ++m) {
        connect(chkLabels[m], &QCheckBox::stateChanged, this, [this, m] { chkLabels_Click(m); });
        connect(optLabel[m], &QRadioButton::toggled, this, [this, m](bool on) {
            if (on) optLabel_Click(m);
        });
    }

    connect(txtExEn, &QLineEdit::textChanged, this, [this] {
        fv.EnergyAccepted = false;
        Modified();
    });
    for (QLineEdit *t : {txtAng, txtCont, txtDepth, txtIMFP[0], txtIMFP[1], txtIMFP[2], txtLabels[0], txtLabels[1],
                         txtLib, txtModel, txtTube, txtTitle, txtTran[0], txtTran[1], txtTran[2]})
        connect(t, &QLineEdit::textChanged, this, [] { Modified(); });

    for (int i = 0; i < 4; ++i)
        connect(cmdParam[i], &QPushButton::clicked, this, [this, i] { cmdParam_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(cmdTran[i], &QPushButton::clicked, this, [this, i] { cmdTran_Click(i); });
    for (int i = 1; i <= 5; ++i)
        connect(cmdShow[i], &QPushButton::clicked, this, [this, i] { cmdShow_Click(i); });
    connect(cmdPHedit, &QPushButton::clicked, this, [] {
        if (ParamHooks().polyhedronEdit) ParamHooks().polyhedronEdit();
    });
}

// ---------------------------------------------------------------- loading

void frmParam::FillLists()
{
    // Filled without their handlers, and left without a selection: loading then sets each from the data set.
    const QSignalBlocker b1(cboDataSet), b2(cboLibSplit), b3(cboLibScale), b4(cboIMFP), b5(cboMatClass), b6(cboAng),
        b7(cboTran), b8(cboCont), b9(cboModelType), b10(cboMultiline), b11(cboMultiLay), b12(cboUnitTime),
        b13(cboUnitTilt), b14(cboUnitTemp), b15(cboExcit), b16(cboMeasure);
    const QString nil = QStringLiteral("#nil#");
    FillFromList(cboDataSet, ResStr(1101), ResStr(1102));
    FillFromList(cboLibSplit, ResStr(1203), nil);
    FillFromList(cboLibScale, ResStr(1204), nil);
    FillFromList(cboIMFP, ResStr(1104), ResStr(1105));
    FillFromList(cboMatClass, ResStr(1205), nil);
    FillFromList(cboAng, ResStr(1106), nil);
    FillFromList(cboTran, ResStr(1107), nil);
    FillFromList(cboCont, ResStr(1108), nil);
    for (int code = 0; code <= 6; ++code)
        cboModelType->addItem(ModelName(static_cast<int16_t>(code), 0));
    FillFromList(cboMultiline, ResStr(1103), nil);
    for (int n = 1; n <= 5; ++n)
        cboMultiLay->addItem(QStringLiteral(" ") + QString::number(n));
    FillFromList(cboUnitTime, ResStr(1301), nil);
    FillFromList(cboUnitTilt, ResStr(1302), nil);
    FillFromList(cboUnitTemp, ResStr(1303), nil);
    FillFromList(cboExcit, ResStr(1001), ResStr(1002));
    FillFromList(cboMeasure, ResStr(1304), nil);
    for (QComboBox *box : findChildren<QComboBox *>())
        box->setCurrentIndex(-1);
}

void frmParam::Form_Load()
{
    DataSet &d = DS();
    Windows::Opened(IdParam, this);
    cmdParam[2]->setEnabled(static_cast<bool>(ParamHooks().printParams));
    fv.ListFocus = false;
    sstParam->setCurrentIndex(0);
    const ParamInput in = ParamLoadValues(fv); // also SavedModified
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

    SetIndex(cboModelType, in.model);
    SetIndex(cboExcit, in.source);
    SetIndex(cboDataSet, in.dataSet);
    fv.HomIMFPMethod = in.homIMFP;
    fv.ModelIMFPMethod = in.modelIMFP;
    SetIndex(cboIMFP, d.Settings(1) == 0 ? fv.HomIMFPMethod : fv.ModelIMFPMethod);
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
        d.LabelName(m) = chkLabels[m - 1]->text();
        SetValue(chkLabels[m - 1], d.LabelVis(m));
    }
    SetValue(chkLabels[0], 2);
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
    fv.EnergyAccepted = in.energyAccepted;
    d.RefreshFlag = false;

    fv.ListFocus = true;
    cboIMFP_Click();
    fv.ListFocus = false;
    SetEnabledStates();
    d.Modified = fv.SavedModified;

    adjustSize();
    if (QWidget *main = mdiMain::Main()) {
        const QRect m = main->frameGeometry();
        const QSize s = frameGeometry().size();
        move((m.width() - s.width()) / 2 + m.left(), (m.height() - s.height()) / 2 + m.top());
    }
}

// A list set to the index it already shows sends no signal: the states that the handlers end with are set
// here once more for the loaded values, in the handlers' own terms.
void frmParam::SetEnabledStates()
{
    const QSignalBlocker block(this);
    cboDataSet_Click();
    cboTran_Click();
    cboAng_Click();
    cboMeasure_Click();
    SetLayerOptions();
    SetContOptions();
    SetButton(cmdTran[1], true);
    for (int i : {1, 2, 3})
        SetButton(cmdShow[i], true);
}

// ---------------------------------------------------------------- handlers

bool frmParam::ButtonAvailable(const QPushButton *b) const
{
    const ParamDialogHooks &h = ParamHooks();
    if (b == cmdPHedit) return static_cast<bool>(h.polyhedronEdit);
    if (b == cmdTran[1]) return static_cast<bool>(h.transChart);
    if (b == cmdTran[2]) return static_cast<bool>(h.editTransText);
    for (int i = 1; i <= 5; ++i)
        if (b == cmdShow[i]) return static_cast<bool>(h.showApplCorr);
    return true;
}

void frmParam::SetButton(QPushButton *button, bool wanted)
{
    button->setEnabled(wanted && ButtonAvailable(button));
}

void frmParam::cboModelType_Click()
{
    const int code = cboModelType->currentIndex();
    SetIndex(cboIMFP, fv.ModelIMFPMethod);
    SetButton(cmdShow[4], false);
    SetButton(cmdShow[5], false);
    SetButton(cmdPHedit, false);
    lblCont[0]->setEnabled(false);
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
    SetLayerOptions();
    SetContOptions();
    Modified();
}

void frmParam::cboIMFP_Click()
{
    if (!fv.ListFocus) return;
    const int cls = cboIMFP->currentData().toInt();
    if (cboModelType->currentIndex() == 0) {
        if (cls > 2) {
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
    fv.IMFPListIndex = static_cast<int16_t>(cboIMFP->currentIndex());
    for (int i = 1; i <= 6; ++i)
        lblIMFP[i]->setEnabled(false);
    if (cboModelType->currentIndex() != 0) {
        Modified();
        return;
    }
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
    if (Value(chkIMFP[0]) == 1)
        for (int i : {2, 3, 4})
            lblIMFP[i]->setEnabled(false);
    Modified();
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
    if (Value(chkIMFP[1]) == 1) lblIMFP[4]->setEnabled(false);
    Modified();
}

void frmParam::cboDataSet_Click()
{
    static const char *const kinds[5] = {"", "Theoretical cross sections", "Experimental cross sections",
                                         "Experimental sensitivity factors", "User defined data"};
    const QVariant data = cboDataSet->currentData();
    const int kind = data.isValid() ? data.toInt() : -1;
    if (kind >= 0 && kind <= 4) {
        {
            const QSignalBlocker quiet(txtLib); // the kind text is no change of the user's
            txtLib->setText(QString::fromLatin1(kinds[kind]));
        }
        const bool library = kind == 2 || kind == 3;
        lblCross[1]->setEnabled(library);
        lblCross[2]->setEnabled(library);
    }
    // The Elements window builds its list of library lines for the new set afresh.
    DS().LineListRow = 0;
}

void frmParam::cboExcit_Click()
{
    const int source = cboExcit->currentIndex();
    QPalette p = txtExEn->palette();
    if (source == 0 || source == 1) {
        txtExEn->setText(GeneralNumber(ExcitationEnergy(source)));
        p.setColor(QPalette::Base, palette().color(QPalette::Button));
        txtExEn->setReadOnly(true);
    } else if (source == 2) {
        txtExEn->setText(EnergyText(fv.UserEnergy));
        p.setColor(QPalette::Base, palette().color(QPalette::Base));
        txtExEn->setReadOnly(false);
    }
    txtExEn->setPalette(p);
    Modified();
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
    d.TransFileType = 0;
    const int index = cboTran->currentIndex();
    if (index == 3) {
        lblTran[1]->setEnabled(true);
    } else if (index == 4) {
        lblTran[2]->setEnabled(true);
        SetButton(cmdTran[0], true);
        SetButton(cmdTran[2], true);
        if (!txtTran[1]->text().trimmed().isEmpty())
            GetTransFileType(txtTran[1]->text(), d.TransFileType, fv.TransFileParam);
    }
    ShowTransFileType(d.TransFileType, fv.TransFileParam);
    Modified();
}

void frmParam::ShowTransFileType(int16_t fileType, int16_t order)
{
    lblTran[3]->setEnabled(true);
    QString text = fileType >= 1 ? ListItem(fileType, ResStr(1201)) : QString();
    if (text.isEmpty()) lblTran[3]->setEnabled(false);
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
    Modified();
}

void frmParam::SetLayerOptions()
{
    lblModel[4]->setEnabled(false);
    lblModel[5]->setEnabled(false);
    const int code = cboModelType->currentIndex();
    if (code == 0 || code == 1) return;
    // Multilayers apply to layers only, automatic coverage fitting to islands only.
    const bool islands = Value(chkIslands) == 1;
    if (!islands && code != 6) lblModel[4]->setEnabled(true);
    if (islands) lblModel[5]->setEnabled(true);
}

void frmParam::SetContOptions()
{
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
            SetValue(chkModTubeLayer, 0);
            lblModel[12]->setEnabled(false);
        } else {
            lblModel[12]->setEnabled(true);
        }
    }
    Modified();
}

void frmParam::chkModTubeLayer_Click()
{
    if (cboModelType->currentIndex() == 6) {
        if (Value(chkModTubeLayer) == 1) {
            SetValue(chkIslands, 0);
            lblModel[8]->setEnabled(false);
        } else {
            lblModel[8]->setEnabled(true);
        }
    }
    Modified();
}

void frmParam::chkLabels_Click(int index)
{
    // The sequence number is always shown.
    if (index == 0) SetValue(chkLabels[0], 2);
    // A hidden column cannot stay the chart axis: the sequence number takes over.
    if (Value(chkLabels[index]) == 0 && optLabel[index]->isChecked()) optLabel[0]->setChecked(true);
    Modified();
}

void frmParam::optLabel_Click(int index)
{
    if (Value(chkLabels[index]) < 1)
        optLabel[fv.AxisOption]->setChecked(true);
    else
        fv.AxisOption = static_cast<int16_t>(index);
}

void frmParam::cboMeasure_Click()
{
    const QString unit = ListItem(cboMeasure->currentIndex() + 1, ResStr(1304));
    lblModel[2]->setText(unit);
    lblModel[11]->setText(unit);
    cboUnitTime_Click();
    Modified();
}

void frmParam::cboUnitTime_Click()
{
    lblDepth[0]->setText(lblModel[2]->text() + QStringLiteral("/") + cboUnitTime->currentText());
    Modified();
}

void frmParam::ShowLengthValues()
{
    const DataSet &d = DS();
    txtModel->setText(GeneralNumber(d.ModelRadius));
    txtTube->setText(GeneralNumber(d.TubeInnerR));
    txtDepth->setText(FormatNum(d.SetSingles(2), QStringLiteral("##0.00")));
}

// ---------------------------------------------------------------- keys, focus and closing

bool frmParam::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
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
        if (watched == cboIMFP || watched == cboMatClass) fv.ListFocus = true;
        break;
    case QEvent::FocusOut: {
        // A list's own drop-down takes the focus for a moment: the list keeps counting as focused.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if ((watched == cboIMFP || watched == cboMatClass) && reason != Qt::PopupFocusReason) fv.ListFocus = false;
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
    if (!closing) {
        event->ignore();
        cmdParam_Click(1);
        return;
    }
    QDialog::closeEvent(event);
}

void frmParam::CloseDialog()
{
    DS().RefreshFlag = true;
    Windows::Closed(this);
    closing = true;
    done(QDialog::Accepted);
    if (mdiMain *m = mdiMain::Main()) m->ResetFocus();
}

// ---------------------------------------------------------------- commands

ParamInput frmParam::ReadInput() const
{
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
    for (int m = 0; m < 8; ++m) {
        in.labelVis[static_cast<size_t>(m)] = static_cast<int16_t>(Value(chkLabels[m]));
        if (optLabel[m]->isChecked()) in.axis = static_cast<int16_t>(m);
    }
    in.radius = txtModel->text();
    in.tubeR = txtTube->text();
    in.measure = static_cast<int16_t>(cboMeasure->currentIndex());
    in.convertUnits = Value(chkRecalc) == 1;
    in.multiLay = static_cast<int16_t>(cboMultiLay->currentIndex());
    return in;
}

void frmParam::cmdParam_Click(int index)
{
    if (index == 1) {
        DS().Modified = fv.SavedModified;
        CloseDialog();
        return;
    }
    bool converted = false;
    if (StoreParams(ReadInput(), fv, converted) != StoreResult::Stored) return;
    if (converted) {
        SetValue(chkRecalc, 0);
        ShowLengthValues();
    }
    SuccessPath(index);
}

void frmParam::SuccessPath(int index)
{
    if (index == 0) hide();
    const bool homogeneous = DS().Settings(1) == ModHomogen;
    auto open = [](int id) { return Windows::IsOpen(id); };
    auto show = [](int id, bool on) { Windows::Show(id, on); };
    // The result and IMFP windows follow the model kind; only windows that were open are swapped.
    if (homogeneous) {
        if (open(IdModelRes)) show(IdModelRes, false), show(IdResults, true);
        if (open(IdModIMFPs)) show(IdModIMFPs, false), show(IdIMFPs, true);
        if (open(IdModel)) show(IdModel, false);
    } else {
        if (open(IdResults)) {
            show(IdResults, false);
            if (DS().NumLayers > 0) show(IdModelRes, true);
        }
        if (open(IdIMFPs)) show(IdIMFPs, false), show(IdModIMFPs, true);
    }
    RefreshWindows(true, false);
    if (mdiMain *m = mdiMain::Main()) m->SetTitle();
    ShowParamSummary();

    if (index == 2) {
        if (ParamHooks().printParams) ParamHooks().printParams();
    } else if (index == 3) {
        if (!(homogeneous && open(IdResults))) ApplyCorrections();
    } else if (index == 0) {
        CloseDialog();
    }
}

void frmParam::cmdShow_Click(int index)
{
    if (DS().NumElem < 1) {
        Svc().beep();
        return;
    }
    if (ParamHooks().showApplCorr) ParamHooks().showApplCorr(index);
}

void frmParam::TransTypeRefresh(bool openFailed)
{
    DataSet &d = DS();
    if (cboTran->currentIndex() == 4 && !openFailed) {
        GetTransFileType(txtTran[1]->text(), d.TransFileType, fv.TransFileParam);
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
        if (const auto choice = FileDlg().open(r)) txtTran[1]->setText(choice->path);
        TransTypeRefresh(false);
    } else if (index == 1) {
        if (txtTran[1]->text().isEmpty() && cboTran->currentIndex() == 4)
            d.TransFileType = 0;
        else if (ParamHooks().transChart)
            ParamHooks().transChart();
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
    QString path = txtTran[1]->text();
    int16_t status = 0;
    TransFile file;
    if (!OpenTransFile(path, status, file)) {
        TransTypeRefresh(true);
        return;
    }
    const QString opened = file.openedPath();
    QByteArray bytes = file.bytes();
    file.close();
    StripBOM(bytes);
    d.TransText = FromWin1252(bytes);
    if (path != txtTran[1]->text()) txtTran[1]->setText(path); // the user chose the place where it was found
    QString text = d.TransText;
    if (ParamHooks().editTransText && ParamHooks().editTransText(text)) {
        d.TransText = text;
        QSaveFile out(opened);
        const QByteArray encoded = ToWin1252(d.TransText);
        if (!out.open(QIODevice::WriteOnly) || out.write(encoded) != encoded.size() || !out.commit()) {
            const bool missing = !QFileInfo(QFileInfo(opened).absolutePath()).isDir();
            FileErrorMsg(missing ? ErrPathNotFound : ErrPermission, CtxAnyFile);
            return;
        }
    }
    TransTypeRefresh(false);
}

// ---------------------------------------------------------------- opening

frmParam *ParamDialog()
{
    return theDialog;
}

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
