/*
 * Prints report sections from the data set, either those ticked in the dialog or the one belonging
 * to a single window. Windows::Store is called for a window before its section is printed, and
 * EnsurePrintJob provides the job that the sections join until EndPrint ends it. The data set
 * holds results of one type at a time, named by ResType, so PrintSelected calculates and prints
 * each type in turn and then restores the earlier one. PrintWindow sends the chart and the model
 * drawing another way.
 */
#include "output/frmPrinting.h"
#include "data/DataSet.h"
#include "engine/HomogenMod.h"
#include "engine/IMFPcalc.h"
#include "engine/ModelCheck.h"
#include "engine/StructMod.h"
#include "output/Report.h"
#include "output/ReportSections.h"
#include "output/ReportTables.h"
#include "output/frmChart.h"
#include "output/frmModelDraw.h"
#include "output/frmPrintOpt.h"
#include "platform/HelpViewer.h"
#include "ui/MainIds.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <cmath>

namespace {
constexpr int HelpPrint = 1800;
// What's This topics of the controls.
enum PopupTopic {
    TopicInput = 1801,
    TopicResults = 1802,
    TopicFileName = 1803,
    TopicPrint = 1804,
    TopicEject = 1805,
    TopicCancel = 1806,
    TopicOptions = 1807
};

// Method numbers above 2 that still have an IMFP table; PrintIMFPTable adds those up to 2, so 5,
// for example, prints nothing.
bool MaterialMethod(int m)
{
    return m == 3 || m == 4 || m == 6;
}

void PrintIMFPTable()
{
    const int m = GetIMFPMethod(0);
    if (MaterialMethod(m) || m <= 2) PrintTable([](int x, int k) { return DS().ExpIMFP(x, k); }, TableIMFP, 0);
}

void PrintModelResults()
{
    DataSet &d = DS();
    // Only the oxide model is calculated here, just before its table is printed; the other models
    // print ThickRes as it stands.
    if (d.Settings(Set::Model) == ModOxide) {
        int16_t err = 0;
        QString messages;
        CheckModel(err, messages);
        // An error level of 2 or more ends the section without a table; level 1 still calculates
        // and prints. The messages are not shown here.
        if (err >= 2) return;
        OxideLayerThick();
        PrintTable([](int x, int k) { return DS().Result(x, k); }, TableModelResults, 0);
    } else {
        PrintTable([](int x, int k) { return DS().ThickRes(x, k); }, TableModelResults, 0);
    }
}
} // namespace

void PrintSelected()
{
    DataSet &d = DS();
    Windows::Store(IdIntensity);
    Windows::Store(IdElements);
    if (!EnsurePrintJob()) return;
    const int16_t savedType = d.ResType;
    const bool homogeneous = d.Settings(Set::Model) == ModHomogen;
    if (d.PrintWhat(0) == 1) PrintParams();
    if (d.PrintWhat(1) == 1 && d.NumElem > 0) PrintElements();
    if (d.PrintWhat(2) == 1 && d.NumExper > 0)
        PrintTable([](int x, int k) { return DS().Intensity(x, k); }, TableIntensity, 0);
    if (d.PrintWhat(3) == 1 && d.NumExper > 0) {
        if (homogeneous) {
            Windows::Store(IdIMFPs);
            PrintIMFPTable();
        } else {
            Windows::Store(IdModIMFPs);
            PrintModelIMFP();
        }
    }
    if (d.PrintWhat(4) == 1) {
        Windows::Store(IdModel);
        if (!homogeneous && d.NumLayers > 0) PrintModel();
    }
    bool recomputed = false;
    if (homogeneous && d.NumElem > 0 && d.NumExper > 0) {
        for (int16_t f = 0; f <= 7; ++f) {
            // Flags 6 to 13 stand for result types 0 to 7: f = 2 tests flag 8, the "Oxide %" box.
            if (d.PrintWhat(6 + f) != 1) continue;
            // Each calculation replaces the results of the one before, so the table has to be
            // printed before the next pass. ResType is set first so that it agrees with them.
            ReportResults(CalcResults(f));
            d.ResType = f;
            recomputed = true;
            PrintTable([](int x, int k) { return DS().Result(x, k); }, TableResults, f);
        }
    } else if (d.NumLayers > 0) {
        PrintModelResults();
    }
    if (d.PrintWhat(5) == 1) {
        Windows::Store(IdNotes); // the notes as typed into an open notes window
        if (d.NotesLen > 0 && !d.Notes.isEmpty()) PrintTextBlock(d.Notes, false);
    }
    // After types 1 and 3 the data set would still hold results of type 3, so restoring the number
    // alone is not enough.
    d.ResType = savedType;
    // The windows, the chart and later prints show the results of the type they name.
    if (recomputed) ReportResults(CalcResults(savedType));
}

bool CanPrintCurrent(int id)
{
    // These ids have to match the cases in PrintCurrentWindow: an id listed only here would open a
    // print job and add nothing to it.
    switch (id) {
    case IdElements:
    case IdIntensity:
    case IdIMFPs:
    case IdResults:
    case IdModelRes:
    case IdModel:
    case IdModIMFPs:
        return true;
    default:
        return false;
    }
}

void PrintCurrentWindow(int id)
{
    if (!CanPrintCurrent(id)) return;
    DataSet &d = DS();
    Windows::Store(id);
    if (!EnsurePrintJob()) return;
    switch (id) {
    case IdElements:
        PrintElements();
        break;
    case IdIntensity:
        if (d.NumExper > 0) PrintTable([](int x, int k) { return DS().Intensity(x, k); }, TableIntensity, 0);
        break;
    case IdIMFPs:
        if (d.NumExper > 0) PrintIMFPTable();
        break;
    case IdResults:
        if (d.NumExper > 0) PrintTable([](int x, int k) { return DS().Result(x, k); }, TableResults, d.ResType);
        break;
    case IdModelRes:
        if (d.NumExper > 0 && d.NumLayers > 0) PrintModelResults();
        break;
    case IdModel:
        PrintModel();
        break;
    case IdModIMFPs:
        PrintModelIMFP();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- the dialog

frmPrinting::frmPrinting(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Print"));
    setObjectName(QStringLiteral("frmPrinting"));
    Windows::Opened(IdPrinting, this);
    fraPrint = new QGroupBox(QStringLiteral("Print What"), this);
    auto *grid = new QGridLayout(fraPrint);
    lblPrint[0] = new QLabel(QStringLiteral("Input data"), fraPrint);
    lblPrint[1] = new QLabel(QStringLiteral("Results"), fraPrint);
    // The position in this list is the index into PrintWhat, so the order is fixed: 0 to 5 are
    // input, 6 to 13 the result types 0 to 7, and 14 the file name.
    const char *captions[15] = {"Parameters",   "Elements",         "Intensity", "IMFP",        "Model",  "Notes",
                                "Atomic %",     "Atomic ratio",     "Oxide %",   "Oxide ratio", "Mass %", "Mass ratio",
                                "Oxide mass %", "Oxide mass ratio", "File name"};
    for (int k = 0; k < 15; ++k) {
        chkPrintWhat[k] = new QCheckBox(QString::fromLatin1(captions[k]), fraPrint);
        chkPrintWhat[k]->setChecked(DS().PrintWhat(k) == 1);
    }
    grid->addWidget(lblPrint[0], 0, 0);
    grid->addWidget(lblPrint[1], 0, 1);
    for (int k = 0; k <= 5; ++k)
        grid->addWidget(chkPrintWhat[k], k + 1, 0);
    grid->addWidget(chkPrintWhat[14], 7, 0);
    for (int k = 6; k <= 13; ++k)
        grid->addWidget(chkPrintWhat[k], k - 5, 1);
    grid->setColumnMinimumWidth(0, 120);
    for (int k = 0; k <= 14; ++k)
        Help::SetPopupTopic(chkPrintWhat[k], k <= 5 ? TopicInput : k <= 13 ? TopicResults : TopicFileName);
    Help::SetPopupTopic(lblPrint[0], TopicInput);
    Help::SetPopupTopic(lblPrint[1], TopicResults);

    auto *buttons = new QVBoxLayout;
    const char *names[4] = {"Print", "Eject Page", "Cancel", "Options..."};
    for (int i = 0; i < 4; ++i) {
        cmdPrint[i] = new QPushButton(QString::fromLatin1(names[i]), this);
        // Buttons in a dialog are auto-default unless told otherwise, and a focused one would then
        // take Enter; with this off, Enter goes to the default button, Print.
        cmdPrint[i]->setAutoDefault(false);
        connect(cmdPrint[i], &QPushButton::clicked, this, [this, i] { cmdPrint_Click(i); });
        buttons->addWidget(cmdPrint[i]);
        if (i == 2) buttons->addSpacing(12);
    }
    // TopicPrint + i needs the four topics to be consecutive and in button order: i = 2 gives
    // 1806, TopicCancel.
    for (int i = 0; i < 4; ++i)
        Help::SetPopupTopic(cmdPrint[i], TopicPrint + i);
    cmdPrint[0]->setDefault(true);
    buttons->addStretch();
    auto *top = new QHBoxLayout(this);
    top->addWidget(fraPrint, 1);
    top->addLayout(buttons);
    cmdPrint[0]->setFocus();
}

frmPrinting::~frmPrinting()
{
    Windows::Closed(this);
}

void frmPrinting::cmdPrint_Click(int index)
{
    DataSet &d = DS();
    const int16_t savedType = d.ResType;
    switch (index) {
    case 0:
        // The boxes are saved before PrintSelected, which reads PrintWhat and not the boxes. Eject
        // Page and Cancel leave the saved choice as it was.
        for (int k = 0; k < 15; ++k)
            d.PrintWhat(k) = chkPrintWhat[k]->isChecked() ? 1 : 0;
        PrintSelected();
        StorePosition();
        accept();
        break;
    case 1:
        EndPrint();
        StorePosition();
        accept();
        break;
    case 2:
        StorePosition();
        reject();
        break;
    case 3:
        ShowPrintOptions(this);
        break;
    default:
        break;
    }
    d.ResType = savedType;
}

void frmPrinting::StorePosition()
{
    // Until the first activation the dialog has not been placed, and its position must not
    // overwrite the saved one.
    if (!placed_) return;
    // The frame's corner, because move() also positions the frame; the inner corner would shift
    // the dialog by the title bar each time.
    const QPoint p = frameGeometry().topLeft();
    WinState().main.PrintDlgTop = static_cast<int32_t>(std::lround(p.y() * mdiMain::TwipsPerPixelY()));
    WinState().main.PrintDlgLeft = static_cast<int32_t>(std::lround(p.x() * mdiMain::TwipsPerPixelX()));
}

void frmPrinting::RestorePosition()
{
    // Set before the early return, so that a dialog opened with no saved position (-1) can still
    // store one on closing.
    placed_ = true;
    if (WinState().main.PrintDlgTop == -1) return;
    QPoint p(static_cast<int>(std::lround(WinState().main.PrintDlgLeft / mdiMain::TwipsPerPixelX())),
             static_cast<int>(std::lround(WinState().main.PrintDlgTop / mdiMain::TwipsPerPixelY())));
    // A position from another screen layout is pulled back onto the screen.
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        const QSize f = frameGeometry().size();
        // right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 a dialog 400
        // wide can start at 1520 at most. For a dialog wider than the screen the inner max keeps
        // the upper limit from falling below the lower, which std::clamp does not allow.
        p.setX(std::clamp(p.x(), a.left(), std::max(a.left(), a.right() - f.width() + 1)));
        p.setY(std::clamp(p.y(), a.top(), std::max(a.top(), a.bottom() - f.height() + 1)));
    }
    move(p);
}

bool frmPrinting::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) {
        if (!placed_ || WinState().main.PrintDlgTop != -1) RestorePosition();
    } else if (e->type() == QEvent::WindowDeactivate) {
        StorePosition();
    } else if (e->type() == QEvent::ShortcutOverride) {
        // The help keys are the dialog's own.
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_F1 || key == Qt::Key_F2) {
            e->accept();
            return true;
        }
    }
    return QDialog::event(e);
}

void frmPrinting::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        Help::ShowContext(HelpPrint);
        return;
    }
    if (e->key() == Qt::Key_F1) {
        QWhatsThis::enterWhatsThisMode();
        return;
    }
    // Escape goes through Cancel so that the position is stored; QDialog's own handling would only
    // reject.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        cmdPrint_Click(2); // Cancel
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmPrinting::closeEvent(QCloseEvent *e)
{
    StorePosition();
    QDialog::closeEvent(e);
}

void ShowPrintDialog()
{
    frmPrinting f(mdiMain::Main());
    f.exec();
}

void ShowPrintOptions(QWidget *parent)
{
    frmPrintOpt f(parent);
    f.exec();
}

bool CanPrintWindow(int id)
{
    return id == IdChart || id == IdModelDraw || CanPrintCurrent(id);
}

void PrintWindow(int id)
{
    switch (id) {
    case IdChart:
        // After any open report job has gone to the printer.
        if (WinState().ui.PrintJobOpen) EndPrint();
        // With no chart window there is nothing to print, though an open report job has been ended
        // by then.
        if (frmChart *w = ChartWindow()) w->PrintChart();
        break;
    case IdModelDraw:
        PrintModelDraw();
        break;
    default:
        PrintCurrentWindow(id);
        break;
    }
}
