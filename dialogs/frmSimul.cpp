/*
 * Runs the modal simulation dialog, which works directly on the shared data set and model state
 * instead of on copies. Form_Load switches AngleDep off and done() puts it back. A calculation
 * moves the grid text into the model state, computes a row, saves the old rows for undo, stores
 * the new one and announces the change through DataChanged. The homogeneous view overwrites the
 * model code in the settings for a while; SavedModelType keeps the real code and, by differing
 * from -1, marks the view as on. EndHomogeneousView is therefore reached from the check box,
 * done() and the destructor alike.
 */
#include "dialogs/frmSimul.h"
#include "data/Changes.h"

#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/SystemProc.h"
#include "engine/CheckMsg.h"
#include "engine/ModelCheck.h"
#include "engine/ModelSystem.h"
#include "engine/Simulation.h"
#include "engine/StructMod.h"
#include "platform/Grid.h"
#include "platform/core/NumFormat.h"
#include "platform/core/Services.h"
#include "platform/core/TypedNumber.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/UndoStack.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {
constexpr int HelpSimul = 4300;

// Gives the text for the first column of layer i. With three layers, row 3 shows 1 for link 1, its
// own number 3 for link 0 and F for link -1; a link outside these values leaves the cell blank.
QString LinkMark(int i)
{
    const DataSet &d = DS();
    const int link = d.LayerLink(i);
    if (link >= 1 && link <= d.NumLayers) return QString::number(link);
    if (link == -1) return QStringLiteral("F");
    if (link == 0) return QString::number(i);
    return QString();
}
} // namespace

frmSimul::frmSimul(QWidget *parent) : ToolDialog(IdSimul, HelpSimul, parent)
{
    setWindowTitle(QStringLiteral("Intensity Simulation"));
    auto *g = new QGridLayout(this);
    auto label = [this](const char *t) { return new QLabel(QString::fromLatin1(t), this); };
    txtSimModel = new QLineEdit(this);
    txtSimModel->setReadOnly(true);
    txtState = new QLineEdit(this);
    txtState->setReadOnly(true);
    cboExper = new QComboBox(this);
    txtName = new QLineEdit(this);
    txtName->setMaxLength(15);
    txtNoise = new QLineEdit(this);
    chkShowHomo = new QCheckBox(this);
    grdEntry = new Grid(this);
    // The array positions are the index values cmdCalc_Click tests: 0 calculates, 1 closes.
    cmdCalc[0] = new QPushButton(QStringLiteral("Calculate"), this);
    cmdCalc[1] = new QPushButton(QStringLiteral("OK"), this);
    g->addWidget(label("Model"), 0, 0);
    g->addWidget(txtSimModel, 0, 1, 1, 3);
    g->addWidget(label("Experiment"), 1, 0);
    g->addWidget(cboExper, 1, 1);
    g->addWidget(txtState, 1, 2, 1, 2);
    g->addWidget(label("Name"), 2, 0);
    g->addWidget(txtName, 2, 1, 1, 3);
    g->addWidget(label("Noise"), 3, 0);
    g->addWidget(txtNoise, 3, 1);
    g->addWidget(label("%"), 3, 2);
    auto *homo = new QHBoxLayout;
    homo->addWidget(label("Show homogeneous composition"));
    homo->addWidget(chkShowHomo);
    homo->addStretch();
    g->addLayout(homo, 4, 0, 1, 4);
    g->addWidget(grdEntry, 5, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCalc[1]);
    buttons->addWidget(cmdCalc[0]);
    g->addLayout(buttons, 6, 0, 1, 4);

    txtName->setWhatsThis(QStringLiteral("The name stored with the simulated experiment (at most 15 characters)."));
    txtNoise->setWhatsThis(QStringLiteral("Random deviation of each simulated intensity, at most this many percent."));
    chkShowHomo->setWhatsThis(QStringLiteral(
        "Shows the composition of the data as the homogeneous model gives it; clear it to return to the model."));
    grdEntry->setWhatsThis(QStringLiteral("Type the thickness of each layer (and the island coverage, 0 to 1)."));
    cmdCalc[0]->setWhatsThis(QStringLiteral("Computes the intensities of the chosen experiment and stores them."));

    // The activated signal comes only from a choice by the user, so refilling the list in
    // Form_Activate does not trigger it and that method calls the handler itself.
    connect(cboExper, &QComboBox::activated, this, [this] { cboExper_Click(); });
    connect(cmdCalc[0], &QPushButton::clicked, this, [this] { cmdCalc_Click(0); });
    connect(cmdCalc[1], &QPushButton::clicked, this, [this] { cmdCalc_Click(1); });
    // Uses clicked, not toggled, so the setChecked calls inside the handler cannot start it again.
    connect(chkShowHomo, &QCheckBox::clicked, this, [this] { chkShowHomo_Toggle(); });
    connect(grdEntry, &Grid::keyPress, this, [this](int &key) {
        const bool numeric = grdEntry->Col() >= 2;
        const QString add = TypedKeyText(key, numeric);
        // Code 8 is backspace; chop on an empty cell does nothing. For other keys the cell grows
        // only by what TypedKeyText returns, so a key that yields no text leaves it unchanged.
        if (key == 8) {
            QString t = grdEntry->Text();
            t.chop(1);
            grdEntry->setText(t);
        } else if (!add.isEmpty()) {
            AppendTyped(grdEntry, add);
        }
    });
    CloseOnEscape(grdEntry);
    connect(grdEntry, &Grid::keyDown, this, [this](int &key, int) {
        if (key == Grid::KeyReturn || key == Grid::KeyTab) {
            GridKey(key);
            key = 0;
        }
    });
    connect(grdEntry, &Grid::leaveCell, this, [this] {
        bool err = false;
        const QString t = grdEntry->Text();
        // A blank cell is left blank, since cmdCalc_Click relies on that to notice a missing
        // thickness.
        if (!t.trimmed().isEmpty()) grdEntry->setText(EvalCellText(t, err));
    });
    // Lets eventFilter see Enter in these fields before the dialog does.
    for (QWidget *w : {static_cast<QWidget *>(txtName), static_cast<QWidget *>(txtNoise),
                       static_cast<QWidget *>(cboExper), static_cast<QWidget *>(txtSimModel)})
        w->installEventFilter(this);
}

// After done() has run, SavedModelType is -1 and the call here returns at once.
frmSimul::~frmSimul()
{
    // However the window ends (the program ending included), the model comes back.
    EndHomogeneousView();
}

void frmSimul::Form_Load()
{
    DataSet &d = DS();
    SetUnits();
    const int layers = std::clamp<int>(d.NumLayers, 0, MaxLayers);
    const int island = d.IslandRowOffset();
    Grid *g = grdEntry;
    // Row 0 is the header, then one row per layer, then the coverage if there is one. Three layers
    // with an island offset of 1 give five rows, the coverage in row 4.
    g->setRows(layers + island + 1);
    g->setCols(3);
    g->setFixedRows(1);
    g->setFixedCols(2);
    g->setColWidth(0, SnapToPixels(400, 1));
    g->setColWidth(1, SnapToPixels(1400, 1));
    g->setColWidth(2, SnapToPixels(1400, 1));
    for (int c = 0; c < 3; ++c)
        g->setFixedAlignment(c, Grid::CenterCenter);
    g->setColAlignment(0, Grid::CenterCenter);
    g->setColAlignment(1, Grid::CenterCenter);
    g->setColAlignment(2, Grid::RightCenter);
    g->setTextMatrix(0, 0, QStringLiteral("Layers"));
    g->setTextMatrix(0, 2, QStringLiteral("Thickness (") + QString(d.UnitLabel(4)).trimmed() + QLatin1Char(')'));
    for (int i = 1; i <= layers; ++i) {
        g->setTextMatrix(i, 0, LinkMark(i));
        g->setTextMatrix(i, 1, QString(d.LayerName(i)).trimmed());
    }
    if (island) g->setTextMatrix(layers + 1, 1, QStringLiteral("Coverage"));
    int w = 0, h = 0;
    for (int c = 0; c < 3; ++c)
        w += g->ColWidth(c);
    for (int r = 0; r < g->Rows(); ++r)
        h += g->RowHeight(r);
    // The sums are in twips, hence the division; the added pixels leave some room around the
    // cells.
    g->setFixedSize(static_cast<int>(w / Grid::twipsPerPixelX()) + 7, static_cast<int>(h / Grid::twipsPerPixelY()) + 6);

    txtSimModel->setText(ModelName(d.Settings(Set::Model), d.IslandMode));
    ModelWorkState().NExpFit = 1;
    txtNoise->setText(FormatNum(SimNoise(), QStringLiteral("##0.0#")));

    Windows::Store(IdModel);
    // The reference makes CheckModel write its result straight into the shared ModelErr.
    int16_t &flags = ModelWorkState().ModelErr;
    flags = 0;
    QString msg;
    CheckModel(flags, msg);
    ShowCheckMessages(flags, msg, MsgButtons::Ok);
    // A result of 0 or 1 allows calculating, 2 or more disables it. The outcome is kept because
    // leaving the homogeneous view has to restore this same button state.
    loadCheckPassed = flags < 2;
    cmdCalc[0]->setEnabled(loadCheckPassed);

    SavedModelType = -1;
    // Saved before the switch is cleared; done() writes it back whichever way the dialog is
    // closed.
    SavedAngleDep = d.AngleDep ? 1 : 0;
    d.AngleDep = false;
    d.SelExp = 1;
    Form_Activate();
    adjustSize();
    PlaceAt(WinState().main.SimulWinTop, WinState().main.SimulWinLeft);
}

void frmSimul::Form_Activate()
{
    const DataSet &d = DS();
    cboExper->clear();
    const int n = std::clamp<int>(d.NumExper, 0, MaxExp);
    for (int x = 1; x <= n; ++x)
        cboExper->addItem(QStringLiteral("  ") + QString::number(x));
    // With 3 experiments the list runs from 1 to 4, and choosing 4 creates a new one. At MaxExp
    // there is no free place and the extra entry is left out.
    if (n < MaxExp) cboExper->addItem(QStringLiteral("  ") + QString::number(n + 1));
    cboExper->setCurrentIndex(0);
    cboExper_Click();
}

void frmSimul::cboExper_Click()
{
    DataSet &d = DS();
    // List position plus one is the experiment number, so the entries must stay in order without
    // gaps. No selection (-1) counts as the first entry.
    d.SelExp = static_cast<int16_t>(std::max(0, cboExper->currentIndex()) + 1);
    txtName->setText(QString(d.ExpLabel(d.SelExp, 2)).trimmed());
    bool filled = false;
    // One intensity above zero is enough for Filled; rows holding only zeros or negative values
    // count as Empty.
    for (int e = 1; e <= d.NumElem; ++e)
        if (d.Intensity(d.SelExp, e) > 0) filled = true;
    txtState->setText(filled ? QStringLiteral("Filled") : QStringLiteral("Empty"));
    if (grdEntry->Rows() > 1) grdEntry->setCurrentCell(1, 2);
    grdEntry->setFocus();
}

void frmSimul::cmdCalc_Click(int index)
{
    DataSet &d = DS();
    // OK computes nothing from the grid: it sets NeedCalc and closes.
    if (index == 1) {
        d.NeedCalc = true;
        accept();
        return;
    }
    ModelState &m = ModelWorkState();
    const int x = d.SelExp;
    const int layers = std::clamp<int>(d.NumLayers, 0, MaxLayers);
    // A thickness or coverage no stored value holds would be computed as 0: refused, its cell emptied.
    RangeRefusal refusal;
    // Goes through all rows before reporting, so a single message covers every refused cell.
    for (int r = 1; r <= layers + (d.IslandMode == 1 ? 1 : 0); ++r) {
        const QString t = grdEntry->TextMatrix(r, 2);
        if (!BeyondStoredRange(t, StoredNumber::Single)) continue;
        refusal.add(t, StoredNumber::Single);
        grdEntry->setTextMatrix(r, 2, QString());
    }
    if (!refusal.empty()) {
        refusal.show(true);
        grdEntry->setFocus();
        grdEntry->setCurrentCell(1, 2);
        return;
    }
    // A blank thickness stops the run before anything is computed or stored, but the rows above it
    // have already been copied into LayerThick.
    for (int i = 1; i <= layers; ++i) {
        const QString t = grdEntry->TextMatrix(i, 2).trimmed();
        if (t.isEmpty()) {
            Svc().beep();
            grdEntry->setFocus();
            grdEntry->setCurrentCell(1, 2);
            return;
        }
        m.LayerThick(i) = ValSng(t);
    }
    if (d.IslandMode == 1) m.Coverage = ValSng(grdEntry->TextMatrix(layers + 1, 2).trimmed());
    // Checks the start values once the typed numbers are in the model state; a false result ends
    // the calculation. This Shown is not the line-break helper of the same name in frmPsum.cpp.
    if (!Shown(CheckStartValues())) return;

    const SimulRow row = SimulCompute(x);
    ShowNotices(row.notices);
    // A failed computation leaves here, ahead of the undo entries and the store, so the data set
    // keeps its rows and the typed values stay in the grid.
    if (!row.ok) {
        if (!row.message.isEmpty()) Svc().message(row.message, MsgIcon::Exclamation);
        return;
    }
    // Both undo rows must be pushed before SimulStore overwrites what they are to bring back.
    PushUndoResRow(UndoActSimulation, x);
    PushUndoIntRow(UndoActSimulation, x);
    const int before = d.NumExper;
    SimulStore(x, row, txtName->text());
    for (int r = 1; r < grdEntry->Rows(); ++r)
        grdEntry->setTextMatrix(r, 2, QString());
    // The list grows only if the store added an experiment. Filling number 4 when there were 3
    // appends 5; recalculating number 2 appends nothing.
    if (d.NumExper > before && d.NumExper < MaxExp)
        cboExper->addItem(QStringLiteral("  ") + QString::number(d.NumExper + 1));
    // A successful row can carry a message too; it appears after the result is stored.
    if (!row.message.isEmpty()) Svc().message(row.message, MsgIcon::Exclamation);
    txtState->setText(QStringLiteral("Calculated"));
    DataChanged(ChIntensities | ChThickness | ChLabels | ChExpRows, Reload::Now, IdSimul, WinState().RefreshFlag);
    grdEntry->setFocus();
    grdEntry->setCurrentCell(1, 2);
}

void frmSimul::txtNoise_LostFocus()
{
    float v = ValSng(txtNoise->text());
    // The negated test also catches NaN. An entry of 150 beeps and becomes 0, while 12.5 is kept.
    // The text is tested as well, because the converted number alone need not reveal a value
    // beyond the stored range.
    if (!(v >= 0 && v <= 100) || BeyondStoredRange(txtNoise->text(), StoredNumber::Single)) {
        v = 0;
        Svc().beep();
    }
    SimNoise() = v;
    txtNoise->setText(FormatNum(v, QStringLiteral("##0.0#")));
}

void frmSimul::chkShowHomo_Toggle()
{
    DataSet &d = DS();
    // The saved model code decides the direction, not the check box, which is then set to match.
    if (!HomogeneousView()) {
        chkShowHomo->setChecked(true);
        // Both buttons stay off while the settings hold the borrowed model code, so nothing can be
        // calculated with it.
        cmdCalc[0]->setEnabled(false);
        cmdCalc[1]->setEnabled(false);
        SavedModelType = d.Settings(Set::Model);
        d.Settings(Set::Model) = ModHomogen;
        hiddenWindows.clear();
        // Only windows that are open now are noted, so the way back does not show any that were
        // closed before.
        for (int id : {IdModelRes, IdModIMFPs, IdModel})
            if (Windows::IsOpen(id)) {
                hiddenWindows.push_back(id);
                Windows::Show(id, false);
            }
        // The chart is not hidden here; its state is noted so that it can be shown again if it is
        // gone when the view ends.
        chartWasOpen = Windows::IsOpen(IdChart);
        Windows::Show(IdResults, true);
        if (GridForm *res = FindGridForm(IdResults))
            if (QMdiSubWindow *sw = res->subWindow()) sw->move(0, 0);
        // The model code is only lent to the view: nothing stored changes.
        DataChanged(ChResultView, Reload::Rebuild, IdSimul);
    } else {
        EndHomogeneousView();
        chkShowHomo->setChecked(false);
        // Calculate returns only if the model check at load allowed it, OK in any case.
        cmdCalc[0]->setEnabled(loadCheckPassed);
        cmdCalc[1]->setEnabled(true);
    }
    // Other windows were just shown or rebuilt, so the dialog is brought back to the front.
    raise();
    activateWindow();
}

// Back to the model: its code, and its windows as they were before the view.
void frmSimul::EndHomogeneousView()
{
    // Makes repeated calls harmless: several closing paths come through here, and without this
    // test a later one would write -1 into the settings as the model code.
    if (!HomogeneousView()) return;
    DataSet &d = DS();
    // The code is restored and the marker reset before any window is shown or rebuilt, so those
    // steps already work with the real model.
    d.Settings(Set::Model) = SavedModelType;
    SavedModelType = -1;
    Windows::Show(IdResults, false);
    for (int id : hiddenWindows)
        Windows::Show(id, true);
    hiddenWindows.clear();
    if (chartWasOpen && !Windows::IsOpen(IdChart)) Windows::Show(IdChart, true);
    DataChanged(ChResultView, Reload::Rebuild, IdSimul);
}

namespace {
void CannotCloseMessage()
{
    Svc().message(QStringLiteral("The window cannot be closed while \"Show homogeneous composition\" is "
                                 "selected.    "),
                  MsgIcon::Information);
}
} // namespace

void frmSimul::closeEvent(QCloseEvent *e)
{
    // Only a close coming from the window system is refused. A close() made by the program passes,
    // and the view is then ended by done() or the destructor.
    if (HomogeneousView() && e->spontaneous()) {
        CannotCloseMessage();
        e->ignore();
        return;
    }
    ToolDialog::closeEvent(e);
}

// The window has no Cancel: Esc is its close box, refused in the same state.
void frmSimul::EscapeKey()
{
    if (HomogeneousView())
        CannotCloseMessage();
    else
        reject();
}

void frmSimul::done(int r)
{
    // The flag limits the clean-up to one run, so a second call cannot announce the change or
    // store the position again.
    if (!unloaded) {
        unloaded = true;
        EndHomogeneousView();
        // Follows EndHomogeneousView and precedes DataChanged, so the rebuild sees both the real
        // model and the restored switch.
        DS().AngleDep = SavedAngleDep != 0;
        // The windows show the angle-dependent results again, as they did before the simulation.
        DataChanged(ChResultView, Reload::Rebuild, IdSimul);
        StorePosition(WinState().main.SimulWinTop, WinState().main.SimulWinLeft);
    }
    ToolDialog::done(r);
}

bool frmSimul::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Takes over the noise value before the focus moves on to the grid.
            if (watched == txtNoise) txtNoise_LostFocus();
            grdEntry->setFocus();
            if (grdEntry->Rows() > 1) grdEntry->setCurrentCell(1, 2);
            // Returning true swallows Enter, which would otherwise reach the dialog and could
            // press its default button.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == txtNoise) {
        // The event still goes on to the base class, so the field completes its own focus
        // handling.
        txtNoise_LostFocus();
    }
    return ToolDialog::eventFilter(watched, event);
}

// Enter and Tab move down the entry column, back to the first row after the last.
void frmSimul::GridKey(int)
{
    Grid *g = grdEntry;
    if (g->Rows() < 2) return;
    // With four rows, row 1 leads to 2, and row 3 returns to 1, skipping the header.
    const int next = g->Row() + 1 < g->Rows() ? g->Row() + 1 : 1;
    g->setCurrentCell(next, 2);
}

// Form_Load has to run before exec, since the constructor only builds the controls. The result is
// false however the dialog ends.
bool ShowSimulation()
{
    frmSimul f;
    f.Form_Load();
    f.exec();
    return false;
}
