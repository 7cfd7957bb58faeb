/*
 * Moves intensity between two lines of one experiment and shows the outcome at once. The chosen
 * experiment, pair and step live in WinState().ui and the intensities in DS(), so the handlers
 * write there and the display is read back from there. A press runs through cmdPush_Click: check,
 * undo step, change, display, refresh of the other windows, then the Q sum. Orig, Moved and
 * UndoSaved belong to one series of moves, and choosing another experiment or line begins a new
 * series. Form_Load must run before the window is shown, and loading_ keeps the handlers quiet
 * while code fills the controls.
 */
#include "dialogs/frmSplit.h"
#include "data/Changes.h"

#include "data/DataSet.h"
#include "data/SystemProc.h"
#include "engine/CheckOnce.h"
#include "engine/HomogenMod.h"
#include "engine/Split.h"
#include "platform/PictureBox.h"
#include "platform/Surface.h"
#include "platform/UpDown.h"
#include "platform/core/Services.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/UndoStack.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int HelpSplit = 4400;
const QString RestrictionsOn = QStringLiteral(" Restrictions on ");

// The picture of a transfer button: one or two filled triangles pointing left or right.
QIcon PushIcon(bool right, bool twice)
{
    QPixmap pm(30, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const int n = twice ? 2 : 1;
    // Centres the triangles on the 30 pixel picture: one starts at (30 - 10) / 2 = 10, two start
    // at (30 - 20) / 2 = 5.
    const int w = 10, left = (pm.width() - n * w) / 2;
    for (int i = 0; i < n; ++i) {
        const int x0 = left + i * w;
        QPolygon tri;
        if (right)
            tri << QPoint(x0, 2) << QPoint(x0 + w, 8) << QPoint(x0, 14);
        else
            tri << QPoint(x0 + w, 2) << QPoint(x0, 8) << QPoint(x0 + w, 14);
        p.drawPolygon(tri);
    }
    return QIcon(pm);
}

QString ExperimentEntry(int x)
{
    return QStringLiteral("  ") + QString::number(x);
}

QString LineEntry(int e)
{
    const DataSet &d = DS();
    return d.ElemSym(e).trimmed() + QLatin1Char(' ') + d.LineName(e).trimmed() + QLatin1Char(' ') +
           d.ChemState(e).trimmed();
}

// The Composition window recomputes the results when the data windows are refreshed, unless it is closed
// or minimized.
bool CompositionRecomputes()
{
    GridForm *w = FindGridForm(IdResults);
    if (!w || !Windows::IsOpen(IdResults)) return false;
    // A form without a subwindow counts as recomputing, since only a minimized subwindow gives
    // false here.
    const QMdiSubWindow *sw = w->subWindow();
    return !(sw && sw->isMinimized());
}

// The results of the current intensities, computed here when no Composition window does it. Check messages
// of the calculation show once while the window is open: a move changes nothing they are about.
void UpdateResults()
{
    CheckMessagesOnce once(IdSplit, [] { return uint64_t{0}; });
    ReportResults(CalcResults(DS().ResType));
}
} // namespace

// Each pass draws one line, moves the start one pixel along it and one pixel toward the tip, and
// shortens the line by two pixels, so the lines stay centred. With 15 twips per pixel, size 165
// gives lines of 165, 135, 105, 75, 45 and 15 twips: six lines, after which the length is -15 and
// the loop ends.
void DrawSplitArrow(Surface &s, double x, double y, double size, int dir)
{
    const double px = s.TwipsPerPixelX(), py = s.TwipsPerPixelY();
    const bool vertical = dir / 2 == 1; // lines vertical: the arrow points left or right
    const double sign = (dir == 0 || dir == 2) ? -1 : 1;
    double len = size;
    // The length is counted in pixels along the line: the vertical pixel size for vertical lines,
    // the horizontal one otherwise.
    const double pixel = vertical ? py : px;
    while (len >= pixel) {
        if (vertical) {
            s.Line(LineFrom, x, y, x, y + len);
            x += sign * px;
            y += py;
        } else {
            s.Line(LineFrom, x, y, x + len, y);
            x += px;
            y += sign * py;
        }
        len -= 2 * pixel;
    }
}

// Builds the controls and connects them but reads no data: the lists, the texts and the fixed size
// come with Form_Load. The signals are connected last, when the controls their handlers use exist.
frmSplit::frmSplit(QWidget *parent) : ToolDialog(IdSplit, HelpSplit, parent)
{
    setWindowTitle(QStringLiteral("Split Intensity"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    picture = new PictureBox(this);
    outer->addWidget(picture);
    auto *g = new QGridLayout(picture);
    g->setContentsMargins(12, 12, 12, 12);
    // Room between the intensity boxes and before the Q sum for the arrows drawn there.
    g->setHorizontalSpacing(30);
    g->setVerticalSpacing(8);

    const char *const captions[] = {"Experiment", "Elements", "Step size", "Intensity", "Q sum", "Reference"};
    for (int i = 0; i < 6; ++i)
        lblSplit[static_cast<size_t>(i)] = new QLabel(QString::fromLatin1(captions[i]), picture);
    lblSplit[1]->setToolTip(RestrictionsOn);
    lblSplit[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSplit[4]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    cboExper = new QComboBox(picture);
    cboRef = new QComboBox(picture);
    for (auto &c : cboElem) {
        c = new QComboBox(picture);
        c->setMinimumContentsLength(14);
        // The size hint follows the 14 characters set above and not the longest entry, so a long
        // line name does not widen the window.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    txtStep = new QLineEdit(picture);
    txtStep->setMaximumWidth(90);
    txtQsum = new QLineEdit(picture);
    txtQsum->setReadOnly(true);
    txtQsum->setAlignment(Qt::AlignRight);
    for (auto &t : txtInt) {
        t = new QLineEdit(picture);
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignRight);
    }
    txtInt[2]->setAlignment(Qt::AlignCenter);
    // The moved total keeps its place while hidden: the arrows beside it stay where they are.
    QSizePolicy keep = txtInt[2]->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    txtInt[2]->setSizePolicy(keep);
    txtInt[2]->setVisible(false);
    for (auto &f : shpFree) {
        f = new QFrame(picture);
        f->setFixedSize(6, 14);
        f->setStyleSheet(QStringLiteral("background-color: #c00000;"));
        f->setVisible(false);
    }
    updStep = new UpDown(picture);
    cmdUndo = new QPushButton(QStringLiteral("Reset"), picture);
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(picture);
        // The index carries the meaning that cmdPush_Click passes on: 0 and 1 point right, 1 and 3
        // are the tenfold ones.
        b->setIcon(PushIcon(i == 0 || i == 1, i == 1 || i == 3));
        b->setIconSize(QSize(30, 16));
        b->setToolTip(i == 1 || i == 3 ? QStringLiteral(" 10\u00d7 ") : QStringLiteral(" 1\u00d7 "));
        // In a dialog, Enter would otherwise press an auto-default button, so that ending the
        // entry of a step with Enter could move intensity.
        b->setAutoDefault(false);
        cmdPush[static_cast<size_t>(i)] = b;
    }
    cmdUndo->setAutoDefault(false);

    // Experiment row, with the step on the right.
    g->addWidget(lblSplit[0], 0, 0);
    g->addWidget(cboExper, 0, 1);
    g->addWidget(lblSplit[2], 0, 2);
    auto *step = new QHBoxLayout;
    step->setSpacing(2);
    step->addWidget(txtStep);
    updStep->setFixedHeight(txtStep->sizeHint().height());
    step->addWidget(updStep);
    step->addStretch();
    g->addLayout(step, 0, 3);
    // Elements row: the label between its two markers.
    auto *elem = new QHBoxLayout;
    elem->setSpacing(3);
    elem->addWidget(shpFree[0]);
    elem->addWidget(lblSplit[1]);
    elem->addWidget(shpFree[1]);
    elem->addStretch();
    g->addLayout(elem, 1, 0);
    g->addWidget(cboElem[0], 1, 1);
    g->addWidget(cboElem[1], 1, 3);
    // Intensity row: first line, moved total, second line.
    g->addWidget(lblSplit[3], 2, 0);
    g->addWidget(txtInt[0], 2, 1);
    g->addWidget(txtInt[2], 2, 2);
    g->addWidget(txtInt[1], 2, 3);
    // Reference row.
    g->addWidget(lblSplit[5], 3, 0);
    g->addWidget(cboRef, 3, 1);
    g->addWidget(lblSplit[4], 3, 2);
    g->addWidget(txtQsum, 3, 3);
    // Buttons.
    g->addWidget(cmdUndo, 4, 0);
    auto *push = new QHBoxLayout;
    // Left to right this gives ten left, one left, one right, ten right: the double arrows lie
    // outside and each half points outward.
    for (int i : {3, 2, 0, 1})
        push->addWidget(cmdPush[static_cast<size_t>(i)]);
    g->addLayout(push, 4, 1, 1, 3);

    cboExper->setWhatsThis(QStringLiteral("The experiment whose intensity is split."));
    cboElem[0]->setWhatsThis(QStringLiteral("The first line of the pair: the arrows to the right move intensity "
                                            "from it to the second line."));
    cboElem[1]->setWhatsThis(QStringLiteral("The second line of the pair: the arrows to the left move intensity "
                                            "from it back to the first line."));
    lblSplit[1]->setWhatsThis(QStringLiteral("Normally the pair must be two chemical states of one line. A double "
                                             "click switches this restriction off or on; while it is off, the "
                                             "red marks are shown."));
    txtStep->setWhatsThis(QStringLiteral("Intensity moved by one press of a single arrow (ten times as much with "
                                         "a double arrow). A double click restores the proposed step."));
    updStep->downButton()->setWhatsThis(QStringLiteral("Divides the step by 100."));
    updStep->upButton()->setWhatsThis(QStringLiteral("Multiplies the step by 100."));
    txtInt[0]->setWhatsThis(QStringLiteral("Intensity of the first line in the chosen experiment."));
    txtInt[1]->setWhatsThis(QStringLiteral("Intensity of the second line in the chosen experiment."));
    txtInt[2]->setWhatsThis(QStringLiteral("Intensity moved since the pair was chosen; the arrow shows which "
                                           "way."));
    cboRef->setWhatsThis(QStringLiteral("An experiment to compare with (homogeneous model only)."));
    txtQsum->setWhatsThis(QStringLiteral("Sum of the squared differences between the results of the reference "
                                         "and of the split experiment, after each press. The arrow beside it "
                                         "shows whether the last press made it smaller or larger."));
    cmdUndo->setWhatsThis(QStringLiteral("Puts back both intensities as they were when the pair was chosen."));
    for (QPushButton *b : cmdPush)
        b->setWhatsThis(QStringLiteral("Moves one step (single arrow) or ten steps (double arrow) of intensity "
                                       "in the direction of the arrow."));

    connect(cboExper, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) cboExper_Click();
    });
    for (int i = 0; i < 2; ++i)
        connect(cboElem[static_cast<size_t>(i)], &QComboBox::currentIndexChanged, this, [this, i] {
            if (!loading_) cboElem_Click(i);
        });
    connect(cboRef, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) cboRef_Click();
    });
    for (int i = 0; i < 4; ++i)
        connect(cmdPush[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { cmdPush_Click(i); });
    connect(cmdUndo, &QPushButton::clicked, this, [this] { cmdUndo_Click(); });
    connect(updStep, &UpDown::downClick, this, [this] { updStep_DownClick(); });
    connect(updStep, &UpDown::upClick, this, [this] { updStep_UpClick(); });
    connect(txtStep, &QLineEdit::textChanged, this, [this] { txtStep_Change(); });
    // Neither a label nor a line edit has a signal for a double click, so eventFilter picks these
    // events out.
    for (QWidget *w :
         {static_cast<QWidget *>(txtStep), static_cast<QWidget *>(lblSplit[1]), static_cast<QWidget *>(lblSplit[2])})
        w->installEventFilter(this);
    // A new size can move the fields, and the arrows are painted beside them and not laid out, so
    // they have to be drawn again.
    picture->resized = [this] { Redraw(); };

    blinkTimer_ = new QTimer(this);
    blinkTimer_->setSingleShot(true);
    connect(blinkTimer_, &QTimer::timeout, this, [this] { EndBlink(); });
}

frmSplit::~frmSplit() = default;

// Fills the window from the data set and the stored choice. The order matters: the choice is
// validated before the lists select it, and the originals are saved before ShowSplit, which shows
// the Moved that saving sets to 0.
void frmSplit::Form_Load()
{
    DataSet &d = DS();
    // Adding the first entry to an empty combo box selects it. Without this flag cboExper_Click
    // would then overwrite the stored experiment with 1 before it is selected below.
    loading_ = true;
    // The typed intensities first: the lists, the choice and the proposed step follow them.
    Windows::Store(IdIntensity);
    SplitValidateChoice(WinState().ui.SplitExp, WinState().ui.SplitPair[1], WinState().ui.SplitPair[2]);
    // Uses the same IdSplit as the message guard in UpdateResults, so the two have to change
    // together.
    ForgetShownMessages(IdSplit);

    Moved = 0;
    Free = false;
    lblSplit[1]->setToolTip(RestrictionsOn);
    UndoSaved = false;

    const int nExp = std::clamp<int>(d.NumExper, 0, MaxExp);
    cboRef->clear();
    cboExper->clear();
    // With "None" at index 0, the index in this list is the experiment number itself. cboExper has
    // no such entry, so there experiment 1 is at index 0 and the handlers add 1.
    cboRef->addItem(QStringLiteral("None"));
    for (int x = 1; x <= nExp; ++x) {
        cboRef->addItem(ExperimentEntry(x));
        cboExper->addItem(ExperimentEntry(x));
    }
    cboExper->setCurrentIndex(WinState().ui.SplitExp - 1);
    cboRef->setCurrentIndex(0);
    // Called directly because loading_ holds the signal back; it sets RefExp to 0 and greys the Q
    // sum label.
    cboRef_Click();
    const bool homogeneous = d.Settings(Set::Model) == ModHomogen;
    lblSplit[5]->setEnabled(homogeneous);
    cboRef->setEnabled(homogeneous);

    const int nElem = std::clamp<int>(d.NumElem, 0, MaxElem);
    for (QComboBox *c : cboElem) {
        c->clear();
        for (int e = 1; e <= nElem; ++e)
            c->addItem(LineEntry(e));
    }
    // A stored line beyond the list leaves the box without a selection (-1), which cboElem_Click
    // ignores.
    cboElem[0]->setCurrentIndex(WinState().ui.SplitPair[1] <= nElem ? WinState().ui.SplitPair[1] - 1 : -1);
    cboElem[1]->setCurrentIndex(WinState().ui.SplitPair[2] <= nElem ? WinState().ui.SplitPair[2] - 1 : -1);

    StepDefault = SplitDefaultStep();
    // The step is kept outside the window, so one used earlier is taken up again; only 0 is
    // replaced by the proposal.
    if (WinState().ui.SplitStep == 0) WinState().ui.SplitStep = StepDefault;
    txtStep->setText(SplitStepText(WinState().ui.SplitStep));
    // Marks that there is no earlier Q sum for the first one to be compared with.
    PrevQsum = NoPrevQSum;
    loading_ = false;

    adjustSize();
    // The size is fixed only now, when the filled lists and texts have had their say in the
    // layout.
    setFixedSize(size());
    SaveSplitOriginal();
    ShowSplit();
    PlaceAt(WinState().main.SplitWinTop, WinState().main.SplitWinLeft);
}

// Where the arrows go, from the controls' places on the picture (twips).
void frmSplit::ComputeArrowPositions()
{
    // Before the window is shown the layout may not have run yet, and the geometries read below
    // would be stale.
    if (QLayout *l = picture->layout()) l->activate();
    const Surface &s = picture->surface();
    const double px = s.TwipsPerPixelX(), py = s.TwipsPerPixelY();
    const QRect a = txtInt[0]->geometry(), b = txtInt[1]->geometry(), q = txtQsum->geometry();
    // Half of the 165 twip arrow is 82.5, so this puts its top edge where the arrow is centred on
    // the field, one pixel higher.
    TransferArrowY = std::round(a.top() * py + a.height() * py / 2 - 82.5 - py);
    // QRect::right() is the last pixel inside, hence the + 1. The base lies 165 twips outside the
    // field and the arrow runs back toward it; the right arrow below mirrors this.
    TransferArrowLeftX = std::round((a.right() + 1) * px + 165);
    TransferArrowRightX = std::round(b.left() * px - 165 - px);
    QArrowY = std::round(q.top() * py + q.height() * py / 2);
    // The base starts 10 pixels before the field. At 15 twips per pixel the 105 twip arrow is 7
    // pixels wide, which leaves a gap of about 3.
    QArrowX = std::round(q.left() * px - 10 * px);
}

// Remembers the intensities that cmdUndo_Click writes back, so it must run after the new choice is
// stored. Orig is indexed from 1 like SplitPair. Handlers that change the choice clear UndoSaved
// as well, so that the next move gets its own undo step.
void frmSplit::SaveSplitOriginal()
{
    const DataSet &d = DS();
    Orig[1] = d.Intensity(WinState().ui.SplitExp, WinState().ui.SplitPair[1]);
    Orig[2] = d.Intensity(WinState().ui.SplitExp, WinState().ui.SplitPair[2]);
    Moved = 0;
}

void frmSplit::ShowSplit()
{
    const DataSet &d = DS();
    txtInt[0]->setText(SplitIntensityText(d.Intensity(WinState().ui.SplitExp, WinState().ui.SplitPair[1])));
    txtInt[1]->setText(SplitIntensityText(d.Intensity(WinState().ui.SplitExp, WinState().ui.SplitPair[2])));
    // The amount is shown without its sign; the transfer arrow tells the direction.
    txtInt[2]->setText(SplitIntensityText(std::fabs(Moved)));
    txtInt[2]->setVisible(Moved != 0);
    // Takes away the trend arrow of the press before, so a new one can only be set after this
    // method, as ShowQSum does.
    QArrowDir = -1;
    Redraw();
}

// Everything drawn on the picture: the transfer arrow of the moved total and the trend arrow of the Q sum.
void frmSplit::Redraw()
{
    // The controls may have moved since the window was laid out (fonts and style of the screen shown on).
    ComputeArrowPositions();
    Surface &s = picture->surface();
    s.SetScaleMode(ScaleTwips);
    s.SetBackColor(picture->palette().color(QPalette::Window));
    s.SetForeColor(picture->palette().color(QPalette::WindowText));
    s.Cls();
    // A negative total points left beside the first field, a positive one right beside the second,
    // and 0 draws neither. The size 165 is also built into ComputeArrowPositions, so change both
    // together.
    if (Moved < 0) DrawSplitArrow(s, TransferArrowLeftX, TransferArrowY, 165, 2);
    if (Moved > 0) DrawSplitArrow(s, TransferArrowRightX, TransferArrowY, 165, 3);
    if (QArrowDir >= 0) DrawSplitArrow(s, QArrowX, QArrowY, 105, QArrowDir);
    picture->update();
}

// Choosing the same experiment again returns early and keeps the running series. A different one
// starts a new series; the undo step of the old one stays on the stack, but Reset no longer
// reaches it.
void frmSplit::cboExper_Click()
{
    const int x = cboExper->currentIndex() + 1;
    if (x < 1 || x == WinState().ui.SplitExp) return;
    WinState().ui.SplitExp = static_cast<int16_t>(x);
    UndoSaved = false;
    // The new experiment may be the one chosen as reference.
    CheckRef();
    SaveSplitOriginal();
    ShowSplit();
}

void frmSplit::cboElem_Click(int i)
{
    const int e = cboElem[static_cast<size_t>(i)]->currentIndex() + 1;
    // List i belongs to SplitPair[i + 1]. The pair is stored as chosen; whether it may be split is
    // decided by SplitCheck at the press.
    if (e < 1 || e == WinState().ui.SplitPair[static_cast<size_t>(i + 1)]) return;
    WinState().ui.SplitPair[static_cast<size_t>(i + 1)] = static_cast<int16_t>(e);
    UndoSaved = false;
    SaveSplitOriginal();
    ShowSplit();
}

void frmSplit::cboRef_Click()
{
    // An empty list has index -1, which counts as no reference.
    RefExp = std::max(0, cboRef->currentIndex());
    CheckRef();
}

// An experiment cannot be compared with itself: when both are the same, the reference falls back
// to "None" with a beep. It is called from both sides, when the reference changes and when the
// split experiment does.
void frmSplit::CheckRef()
{
    if (RefExp != 0 && RefExp == WinState().ui.SplitExp) {
        RefExp = 0;
        // Keeps setCurrentIndex from calling cboRef_Click and so this method again. The old value
        // is put back instead of false because Form_Load gets here with the flag already set.
        const bool was = loading_;
        loading_ = true;
        cboRef->setCurrentIndex(0);
        loading_ = was;
        txtQsum->clear();
        Svc().beep();
    }
    lblSplit[4]->setEnabled(RefExp != 0);
}

// Checks the move before anything is changed. A refused press leaves the data and the undo stack
// alone and blinks the label of what is at fault: Elements for the pair, Step size for the amount.
void frmSplit::cmdPush_Click(int i)
{
    const int x = WinState().ui.SplitExp, a = WinState().ui.SplitPair[1], b = WinState().ui.SplitPair[2];
    const float amount = SplitAmount(i, WinState().ui.SplitStep);
    const SplitRefusal refusal = SplitCheck(x, a, b, Free, amount);
    if (refusal == SplitRefusal::Pair) {
        Blink(lblSplit[1], 80);
    } else if (refusal == SplitRefusal::Amount) {
        Blink(lblSplit[2], 80);
    } else {
        // One undo step covers every move of the series.
        if (!UndoSaved) {
            // Has to come before SplitApply, so that the row is recorded with the intensities from
            // before the first move.
            PushUndoIntRow(UndoActSplit, x);
            UndoSaved = true;
            pushedUndo_ = UndoCount();
        }
        SplitApply(x, a, b, amount);
        // Amounts carry their sign, so opposite moves cancel: +500 and then -50 leave 450, shown
        // with an arrow to the right.
        Moved += amount;
        ShowSplit();
        // The chart and the Composition window see the new results when they are refreshed.
        DataChanged(ChIntensities, Reload::Now, IdSplit);
        // Only the Q sum needs the results here. Without a reference, or when the refresh above
        // has had the Composition window compute them, a second calculation would be wasted.
        if (RefExp != 0 && !CompositionRecomputes()) UpdateResults();
    }
    // Comes last, since ShowSplit has cleared the trend arrow and the results must already belong
    // to the new intensities.
    ShowQSum(refusal == SplitRefusal::None);
}

// After every press, accepted or refused.
void frmSplit::ShowQSum(bool moved)
{
    if (cboRef->currentIndex() <= 0) {
        txtQsum->clear();
        return;
    }
    // Results not recomputed by this press (a refused one, or one before which they were computed elsewhere)
    // are brought up to date for the intensities as they are now.
    if (!moved) UpdateResults();
    Qsum = SplitQSum(RefExp, WinState().ui.SplitExp);
    txtQsum->setText(SplitQSumText(Qsum));
    const int dir = SplitQTrend(PrevQsum, Qsum);
    // Without a trend the arrow is left as it is: after an accepted move ShowSplit has already
    // removed it, after a refused one the earlier arrow stays.
    if (dir >= 0) {
        QArrowDir = dir;
        Redraw();
    }
    // The rounded value is kept, so the next press is compared with that and not with the full
    // precision.
    PrevQsum = SplitRoundQ(Qsum);
}

// Does nothing until a move has been made in this series. The undo step is removed along with the
// moves, because the data are again as they were before it. The test for a position above 0 keeps
// an empty stack, where both counts are 0, from being read. Orig stays valid, so the next press
// simply starts another series from the same values.
void frmSplit::cmdUndo_Click()
{
    if (!UndoSaved) return;
    DataSet &d = DS();
    d.Intensity(WinState().ui.SplitExp, WinState().ui.SplitPair[1]) = Orig[1];
    d.Intensity(WinState().ui.SplitExp, WinState().ui.SplitPair[2]) = Orig[2];
    // The series' own step only: nothing else can have been pushed while this modal window is open.
    if (pushedUndo_ == UndoCount() && pushedUndo_ > 0 && UndoRec(pushedUndo_).Action == UndoActSplit)
        RemoveUndo(pushedUndo_);
    pushedUndo_ = 0;
    Moved = 0;
    txtQsum->clear();
    ShowSplit();
    DataChanged(ChIntensities, Reload::Now, IdSplit);
    UndoSaved = false;
}

void frmSplit::txtStep_Change()
{
    if (loading_) return;
    // Runs on each change of the text, so a press uses the step without the field losing focus.
    // The sign is dropped: "-50" gives 50, and the direction comes from the buttons alone.
    WinState().ui.SplitStep = std::fabs(ValSng(txtStep->text()));
}

// Rewrites the field in the standard form of the stored step. The other step methods use it too,
// to show a step they have set.
void frmSplit::txtStep_LostFocus()
{
    const bool was = loading_;
    // Otherwise txtStep_Change would read the formatted text back and the step would lose the
    // digits not shown.
    loading_ = true;
    txtStep->setText(SplitStepText(WinState().ui.SplitStep));
    loading_ = was;
}

void frmSplit::RestoreDefaultStep()
{
    // The proposal is the one worked out in Form_Load; moves made since then do not change it.
    WinState().ui.SplitStep = StepDefault;
    txtStep_LostFocus();
}

void frmSplit::updStep_DownClick()
{
    WinState().ui.SplitStep = SplitStepDown(WinState().ui.SplitStep);
    txtStep_LostFocus();
}

void frmSplit::updStep_UpClick()
{
    WinState().ui.SplitStep = SplitStepUp(WinState().ui.SplitStep, StepDefault);
    txtStep_LostFocus();
}

// Only flips the flag that the next press hands to SplitCheck; the pair chosen now is not checked
// again.
void frmSplit::ToggleRestrictions()
{
    Free = !Free;
    for (QFrame *f : shpFree)
        f->setVisible(Free);
    // The first 14 characters are " Restrictions " with both blanks, so the result reads "
    // Restrictions OFF ". Rewording the constant means counting again.
    lblSplit[1]->setToolTip(RestrictionsOn.left(14) + (Free ? QStringLiteral("OFF ") : QStringLiteral("on ")));
}

// A refusal: a beep and the label's text hidden for a moment. The window stays responsive meanwhile.
void frmSplit::Blink(QLabel *label, int ms)
{
    Svc().beep();
    // Must come before the palette is saved: a second refusal within the 80 ms would otherwise
    // save the hidden colours as the normal ones, and the text would never come back.
    EndBlink();
    blinking_ = label;
    savedPalette_ = label->palette();
    QPalette p = savedPalette_;
    p.setColor(QPalette::WindowText, p.color(QPalette::Window));
    label->setPalette(p);
    // Paints at once: the press that was refused may still recalculate results before the event
    // loop gets to paint.
    label->repaint();
    blinkTimer_->start(ms);
}

// Can be called at any time; with no label blinking it only stops the timer.
void frmSplit::EndBlink()
{
    blinkTimer_->stop();
    if (!blinking_) return;
    blinking_->setPalette(savedPalette_);
    blinking_ = nullptr;
}

// Guarded so that a second call does not store the position again. The position is read before the
// base class closes the window.
void frmSplit::done(int r)
{
    if (!unloaded_) {
        unloaded_ = true;
        EndBlink();
        StorePosition(WinState().main.SplitWinTop, WinState().main.SplitWinLeft);
    }
    ToolDialog::done(r);
}

bool frmSplit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == txtStep || watched == lblSplit[2]) {
            RestoreDefaultStep();
            // The event ends here, so the line edit does not also select the word under the
            // pointer.
            return true;
        }
        if (watched == lblSplit[1]) {
            ToggleRestrictions();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == txtStep) {
        // The event still goes on to the field, which needs it for its own handling of the focus.
        txtStep_LostFocus();
    }
    return ToolDialog::eventFilter(watched, event);
}

// Blocks until the window is closed. The result is false whatever was done in it.
bool ShowSplitIntensity()
{
    frmSplit f;
    f.Form_Load();
    f.exec();
    return false;
}
