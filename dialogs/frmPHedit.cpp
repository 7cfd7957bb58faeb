/*
 * Lets the user edit one share at a time with a slider and a text box that both work on areaPct_.
 * curClass_ names the slot the box writes to: the slider sets it first, the stored share then goes
 * into the box, and the box's change handler parses that text back into the slot and redraws the
 * graph. The figure reads its tilt from the tilt box instead, so code that moves the slider must
 * also call sldTilt_Scroll. Form_Load has to run after construction and before the dialog is
 * shown, as it places the controls and reads the shares. The owner's entries change only on OK.
 */
#include "dialogs/frmPHedit.h"

#include "data/DataSet.h"
#include "data/SystemProc.h"
#include "dialogs/frmParam.h"
#include "platform/ChartControl.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "platform/Surface.h"
#include "platform/Twips.h"
#include "platform/UpDown.h"
#include "platform/core/NumFormat.h"
#include "platform/core/Services.h"
#include "platform/core/TypedNumber.h"
#include "ui/MainIds.h"
#include "ui/WindowRegistry.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <cmath>

namespace {
constexpr int HelpPolyEdit = 600;
// The form's client width (twips); the graph, slider and frames are placed from it.
constexpr double FormW = 6300;
// One digit after the point, so a share of 12.34 is shown as 12.3. Text written to the box comes
// back through txtArea_Change, so ParseArea then reads the rounded figure and not the stored one.
const QString AreaPattern = QStringLiteral("#0.0");

} // namespace

frmPHedit::frmPHedit(frmParam *owner) : ToolDialog(IdPHedit, HelpPolyEdit, owner), owner_(owner)
{
    setWindowTitle(QStringLiteral("Polyhedron Editor"));
    // Creates and connects the widgets only; sizes, positions and shares are set by Form_Load. A
    // null owner is allowed, and the data set then supplies the shares and the source angle.
    BuildControls();
}

// The controls are children of the dialog or of its frames, so Qt deletes them with it and nothing
// has to be freed here.
frmPHedit::~frmPHedit() = default;

void frmPHedit::BuildControls()
{
    graPoly = new ChartControl(this);
    ChartData &c = graPoly->data;
    c.SetType(static_cast<int>(ChartType::XY));
    c.xTitle = QStringLiteral("Tilt angle of facets");
    c.yTitle = QStringLiteral("%");
    c.SetNumSets(1);
    // One point per tilt class. Sets and points are counted from 1, and DrawAreaGraph fills in the
    // values.
    c.SetNumPoints(PolyClasses);
    c.SetThisSet(1);
    c.SetColour(1);
    graPoly->setWhatsThis(QStringLiteral(
        "The share of the particle surface in each tilt class, in percent, over the tilt angle of the facets."));

    sldTilt = new QSlider(Qt::Horizontal, this);
    // Position 0 is class 1. The class number is the position plus 1 and the tilt is the position
    // times 10, so position 3 means class 4, slot 3 of areaPct_ and 30 degrees.
    sldTilt->setRange(0, PolyClasses - 1);
    sldTilt->setSingleStep(1);
    sldTilt->setPageStep(1);
    sldTilt->setTickPosition(QSlider::TicksBelow);
    sldTilt->setTickInterval(1);
    sldTilt->setToolTip(QStringLiteral("0"));
    sldTilt->setWhatsThis(QStringLiteral("Selects the tilt class (0 to 80 degrees) whose share you edit."));
    // A move by the user shows the tilt and the figure; any change of position selects the class.
    connect(sldTilt, &QSlider::actionTriggered, this, [this] { sldTilt_Scroll(); });
    connect(sldTilt, &QSlider::valueChanged, this, [this] { sldTilt_Change(); });

    fraFig = new QFrame(this);
    fraFig->setFrameShape(QFrame::Box);
    fraFig->setFrameShadow(QFrame::Sunken);
    picFigure = new PictureBox(fraFig);
    // A new picture size changes the geometry of the figure and its labels, so both are worked out
    // again.
    picFigure->resized = [this] { DrawFigure(); };
    picFigure->setWhatsThis(QStringLiteral(
        "One facet of the selected tilt with its projection on the surface plane, the direction of the "
        "excitation (turned by the source-analyser angle of the Parameters dialog) and the emission direction."));
    const char *const figTexts[] = {"hv", "e", "-", "Area"};
    for (size_t i = 0; i < lblFig.size(); ++i) {
        lblFig[i] = new QLabel(QString::fromLatin1(figTexts[i]), picFigure);
        // The labels lie on top of the picture; mouse events pass through them to the picture
        // underneath.
        lblFig[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        lblFig[i]->adjustSize();
    }
    QFont italic = lblFig[0]->font();
    italic.setItalic(true);
    lblFig[0]->setFont(italic);
    lblFig[1]->setFont(italic);
    // Italic text has a different width, so the labels are measured again after the font change.
    // PlaceFigureLabels relies on these sizes.
    for (QLabel *l : lblFig)
        l->adjustSize();

    fraHold = new QFrame(this);
    auto *g = new QGridLayout(fraHold);
    g->setContentsMargins(8, 8, 8, 8);
    g->setHorizontalSpacing(4);
    // Element 2 of lblPercent is never created and stays null; a loop over the array has to allow
    // for that.
    lblPercent[1] = new QLabel(QStringLiteral("Tilt angle"), fraHold);
    txtTilt = new QLineEdit(QStringLiteral("0"), fraHold);
    // The box is display only, but its text is also the input from which DrawFigure takes the
    // tilt.
    txtTilt->setReadOnly(true);
    txtTilt->setFocusPolicy(Qt::NoFocus);
    txtTilt->setAlignment(Qt::AlignRight);
    txtTilt->setWhatsThis(QStringLiteral("The tilt of the selected class against the surface plane, in degrees."));
    lblPercent[3] = new QLabel(QStringLiteral("o"), fraHold);
    lblPercent[3]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblPercent[0] = new QLabel(QStringLiteral("Area"), fraHold);
    txtArea = new QLineEdit(fraHold);
    txtArea->setAlignment(Qt::AlignRight);
    txtArea->setWhatsThis(QStringLiteral(
        "The share of the particle surface with facets of the selected tilt, in percent (0 to 100). Enter moves "
        "to the next tilt class, Delete empties the share."));
    // The filter sees each key before the box does and so decides what can be typed.
    txtArea->installEventFilter(this);
    connect(txtArea, &QLineEdit::textChanged, this, [this] { txtArea_Change(); });
    updArea = new UpDown(fraHold);
    updArea->setWhatsThis(QStringLiteral("Raises or lowers the share to the next whole percent."));
    connect(updArea, &UpDown::upClick, this, [this] { updArea_UpClick(); });
    connect(updArea, &UpDown::downClick, this, [this] { updArea_DownClick(); });
    lblPercent[4] = new QLabel(QStringLiteral("%"), fraHold);
    const int boxW = txtArea->fontMetrics().horizontalAdvance(QStringLiteral("100.00")) + 12;
    txtTilt->setFixedWidth(boxW);
    txtArea->setFixedWidth(boxW);
    updArea->setFixedHeight(txtArea->sizeHint().height());
    g->addWidget(lblPercent[1], 0, 0);
    g->addWidget(txtTilt, 0, 1);
    g->addWidget(lblPercent[3], 0, 2);
    g->addWidget(lblPercent[0], 1, 0);
    g->addWidget(txtArea, 1, 1);
    g->addWidget(updArea, 1, 2);
    g->addWidget(lblPercent[4], 1, 3);

    // The position in this list is the index that cmdPolyEdit_Click switches on. The grid below
    // places the buttons in another order: Normalize and Clear on top, OK and Cancel under them.
    const char *const captions[] = {"Normalize", "Cancel", "OK", "Clear"};
    const char *const tips[] = {
        "Scales the shares so that they add up to 100 %.", "Closes the editor; the shares stay as they were.",
        "Scales the shares to 100 % and hands them to the Parameters dialog, which stores them with its OK or Apply.",
        "Sets every share to 0."};
    for (int i = 0; i < 4; ++i) {
        cmdPolyEdit[static_cast<size_t>(i)] = new QPushButton(QString::fromLatin1(captions[i]), fraHold);
        // Buttons in a dialog are auto-default unless told otherwise, and an Enter could then
        // press one of them. In this dialog Enter steps to the next tilt class.
        cmdPolyEdit[static_cast<size_t>(i)]->setAutoDefault(false);
        cmdPolyEdit[static_cast<size_t>(i)]->setWhatsThis(QString::fromLatin1(tips[i]));
        connect(cmdPolyEdit[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { cmdPolyEdit_Click(i); });
    }
    auto *buttons = new QGridLayout;
    buttons->setSpacing(6);
    buttons->addWidget(cmdPolyEdit[0], 0, 0);
    buttons->addWidget(cmdPolyEdit[3], 0, 1);
    buttons->addWidget(cmdPolyEdit[2], 1, 0);
    buttons->addWidget(cmdPolyEdit[1], 1, 1);
    // Row 2 is empty and takes up all spare height. PlaceControls may make the frame higher than
    // its hint, and the buttons then stay at the bottom with the entries at the top.
    g->setRowMinimumHeight(2, 6);
    g->setRowStretch(2, 1);
    g->addLayout(buttons, 3, 0, 1, 4);

    setWhatsThis(QStringLiteral("Sets how the facets of the polyhedron model are tilted against the surface."));
    setTabOrder(txtArea, cmdPolyEdit[0]);
}

// The graph across the top, the slider under it, the figure and the entry frame side by side below.
void frmPHedit::PlaceControls()
{
    // 6300 / 1.6 gives 3937.5, which lround turns into 3938 twips.
    graphH_ = static_cast<int>(std::lround(FormW / 1.6));
    // The frames below overlap the slider by 80 twips; its ticks stay clear of them.
    const int sliderH = std::max(sldTilt->sizeHint().height() + TwipsToPixelsY(80), TwipsToPixelsY(420));
    const double sliderTop = graphH_;
    // The left edge comes to 593 twips and the width set below ends the slider at about 5932 of
    // the 6300 twips.
    const double sliderLeft = 0.0783 * FormW + 100;
    fraHold->adjustSize();
    QSize hold = fraHold->sizeHint();
    // The entry frame keeps its natural width at the right with a margin of 60 twips; the figure
    // gets the rest. If the frame is 2400 twips wide, it starts at 3840 and the figure frame runs
    // from 60 to 3780, which leaves a gap of 60 between them.
    const double holdLeft = FormW - PixelsToTwipsX(hold.width()) - 60;
    // The figure needs a picture about three quarters as high as wide, or a vertical excitation line and the
    // labels above the emission line leave it.
    hold.setHeight(std::max(hold.height(), TwipsToPixelsY(0.75 * (holdLeft - 120)) + 4));
    const double belowTop = sliderTop + PixelsToTwipsY(sliderH) - 80;

    // The frames start 80 twips higher than the sum of graph and slider, so the same 80 twips
    // remain as a margin below them. The size is fixed, so placing the controls once is enough.
    setFixedSize(TwipsToPixelsX(FormW), TwipsToPixelsY(graphH_) + sliderH + hold.height());
    graPoly->setGeometry(0, 0, TwipsToPixelsX(FormW), TwipsToPixelsY(graphH_));
    sldTilt->setGeometry(TwipsToPixelsX(sliderLeft), TwipsToPixelsY(sliderTop),
                         TwipsToPixelsX(0.9238 * FormW + 112 - sliderLeft), sliderH);
    fraHold->setGeometry(TwipsToPixelsX(holdLeft), TwipsToPixelsY(belowTop), hold.width(), hold.height());
    fraFig->setGeometry(TwipsToPixelsX(60), TwipsToPixelsY(belowTop), TwipsToPixelsX(holdLeft - 120), hold.height());
    // contentsRect follows from the frame's geometry, so the frame has to be placed first.
    picFigure->setGeometry(fraFig->contentsRect().adjusted(1, 1, -1, -1));
}

void frmPHedit::Form_Load()
{
    PlaceControls();
    std::array<float, 9> fractions{};
    // With an owner the editor starts from the entries of the open Parameters dialog, which may
    // not be stored yet.
    if (owner_) {
        fractions = owner_->PolyFactorInEdit();
    } else {
        for (int k = 1; k <= PolyClasses; ++k)
            fractions[static_cast<size_t>(k - 1)] = DS().PolyFactor(k);
    }
    areaPct_ = AreasFromFractions(fractions);
    {
        // Moving the slider would otherwise run sldTilt_Change, which writes the box and takes the
        // focus in the middle of loading. The class, tilt text and tool tip are therefore set by
        // hand below.
        const QSignalBlocker block(sldTilt);
        sldTilt->setValue(0);
    }
    curClass_ = 1;
    txtTilt->setText(QStringLiteral("0"));
    sldTilt->setToolTip(QStringLiteral("0"));
    // Needs curClass_ and areaPct_ in place, because the change handler writes the parsed text to
    // the slot of the selected class.
    SetAreaText(FormatNum(areaPct_[0], AreaPattern));
    txtArea->selectAll();
    DrawFigure();
    DrawAreaGraph();
}

void frmPHedit::changeEvent(QEvent *event)
{
    ToolDialog::changeEvent(event);
    // ActivationChange arrives on losing activation as well as on gaining it, so the second test
    // keeps the focus change to the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) txtArea->setFocus();
}

// ---------------------------------------------------------------- the figure

void frmPHedit::DrawFacet(Surface &s, float tiltDeg, QColor facet, QColor projection)
{
    // The excitation angle plays no part here: only the two facet ends and the base line are used.
    const FacetFigure f = FacetGeometry(s.ScaleWidth(), s.ScaleHeight(), tiltDeg, 0);
    s.SetDrawWidth(4);
    s.SetDrawStyle(DrawSolid);
    // With LineRelative the end point is passed as an offset from the start, hence the
    // differences.
    s.Line(LineFrom | LineRelative | LineColour, f.p0.x(), f.p0.y(), f.p1.x() - f.p0.x(), f.p1.y() - f.p0.y(), facet);
    s.SetDrawWidth(1);
    s.SetDrawStyle(DrawDotted);
    // Dotted verticals drop from both facet ends to the base line, and the thicker line between
    // their feet is the projection.
    s.Line(LineFrom | LineColour, f.p0.x(), f.p0.y(), f.p0.x(), f.baseY, projection);
    s.Line(LineFrom | LineColour, f.p1.x(), f.p1.y(), f.p1.x(), f.baseY, projection);
    s.SetDrawWidth(2);
    s.SetDrawStyle(DrawSolid);
    s.Line(LineFrom | LineColour, f.p0.x(), f.baseY, f.p1.x(), f.baseY, projection);
}

void frmPHedit::DrawDirection(Surface &s, float angleDeg, QColor colour)
{
    // Asks for tilt 0 whatever class is selected, as PlaceFigureLabels does too. The direction
    // lines and labels thus stay in place while the facet turns.
    const FacetFigure f = FacetGeometry(s.ScaleWidth(), s.ScaleHeight(), 0, angleDeg);
    s.SetDrawWidth(1);
    s.SetDrawStyle(DrawDotted);
    s.Line(LineFrom | LineColour, f.centre.x(), f.centre.y(), f.excitation.x(), f.excitation.y(), colour);
    s.SetDrawStyle(DrawSolid);
    s.Line(LineFrom | LineColour, f.centre.x(), f.centre.y(), f.emission.x(), f.emission.y(), colour);
}

void frmPHedit::DrawFigure()
{
    // Before the controls are placed there may be no usable picture area to draw on.
    if (!picFigure || picFigure->width() < 2 || picFigure->height() < 2) return;
    ScreenSurface &s = picFigure->surface();
    s.SetScaleMode(ScaleTwips);
    s.Cls();
    // The tilt comes from the box and not from curClass_: during a user's slider move this runs
    // before the class has changed.
    DrawFacet(s, ValSng(txtTilt->text()), SysColour(SystemColour::WindowFrame), SysColour(SystemColour::ButtonShadow));
    // The angle as typed in the Parameters dialog, stored or not.
    const float angle = owner_ ? ValSng(owner_->txtAng->text()) : DS().SetSingles(Single::SourceAngle);
    DrawDirection(s, angle, SysColour(SystemColour::WindowFrame));
    // The labels are widgets and not part of the drawing, so they are moved separately.
    PlaceFigureLabels();
    picFigure->update();
}

void frmPHedit::PlaceFigureLabels()
{
    ScreenSurface &s = picFigure->surface();
    const double sw = s.ScaleWidth(), sh = s.ScaleHeight();
    // Must be the same angle that DrawFigure passes to DrawDirection, or the labels leave their
    // lines.
    const float angle = owner_ ? ValSng(owner_->txtAng->text()) : DS().SetSingles(Single::SourceAngle);
    const FacetFigure f = FacetGeometry(sw, sh, 0, angle);
    const double tx = s.TwipsPerPixelX(), ty = s.TwipsPerPixelY();
    // The geometry is in twips and the widgets are in pixels. At 15 twips per pixel a label 20
    // pixels wide counts as 300 twips, and a position of 1000 twips becomes pixel 67 in the move
    // helper below.
    auto size = [tx, ty](const QLabel *l) { return QSizeF(l->width() * tx, l->height() * ty); };
    // The leading :: picks the free function; without it the name would mean this method.
    const FigureLabels at =
        ::PlaceFigureLabels(f, sh, size(lblFig[0]), size(lblFig[1]), size(lblFig[2]), size(lblFig[3]));
    auto move = [tx, ty](QLabel *l, double x, double y) {
        l->move(static_cast<int>(std::lround(x / tx)), static_cast<int>(std::lround(y / ty)));
    };
    move(lblFig[0], at.hv.x(), at.hv.y());
    move(lblFig[1], at.e.x(), at.e.y());
    move(lblFig[2], at.minus.x(), at.minus.y());
    // The area label stands under the middle of the projected facet.
    move(lblFig[3], f.centre.x() - size(lblFig[3]).width() / 2, at.areaTop);
}

// ---------------------------------------------------------------- the graph

void frmPHedit::DrawAreaGraph()
{
    ChartData &c = graPoly->data;
    c.SetThisSet(1);
    // The loop leaves the last class as the current point, and the correction of the X value after
    // it relies on that.
    for (int k = 1; k <= PolyClasses; ++k) {
        c.SetThisPoint(k);
        c.SetValue(areaPct_[static_cast<size_t>(k - 1)]);
        c.SetXValue(ClassTilt(k));
    }
    // The last X value a hair below 80, as the graph has always been drawn.
    c.SetXValue(c.XValue() - 0.0001);
    graPoly->DrawAction(2);
}

// ---------------------------------------------------------------- handlers

void frmPHedit::SetAreaText(const QString &text)
{
    // QLineEdit sends no textChanged for a text it already shows. If two neighbouring classes both
    // read 0.0, the handler would be skipped on a move between them, so it is called directly.
    if (txtArea->text() == text)
        txtArea_Change();
    else
        txtArea->setText(text);
}

void frmPHedit::txtArea_Change()
{
    // curClass_ runs from 1 and the array from 0. The class must be right before any text is
    // written, or one class's figure lands in another's slot.
    ParseArea(txtArea->text(), areaPct_[static_cast<size_t>(curClass_ - 1)]);
    DrawAreaGraph();
}

void frmPHedit::sldTilt_Change()
{
    // Comes before SetAreaText so that the new figure is parsed into the new class's slot and not
    // into the previous one's.
    curClass_ = static_cast<int16_t>(sldTilt->value() + 1);
    SetAreaText(FormatNum(areaPct_[static_cast<size_t>(curClass_ - 1)], AreaPattern));
    // With the whole text selected, the next typed figure replaces it.
    txtArea->selectAll();
    txtArea->setFocus();
}

void frmPHedit::sldTilt_Scroll()
{
    // During actionTriggered the slider position is already the new one while value() is still the
    // old one.
    const QString tilt = QString::number(sldTilt->sliderPosition() * 10);
    txtTilt->setText(tilt);
    sldTilt->setToolTip(tilt);
    DrawFigure();
}

void frmPHedit::Step(int direction)
{
    // Steps from the text in the box and writes the result through SetAreaText, so the stored
    // share and the graph follow.
    SetAreaText(FormatNum(AreaStep(txtArea->text(), direction), AreaPattern));
    txtArea->selectAll();
}

void frmPHedit::updArea_DownClick()
{
    Step(-1);
}

void frmPHedit::updArea_UpClick()
{
    Step(1);
}

// Returns true if the key has been dealt with and must not reach the box.
bool frmPHedit::txtArea_KeyDown(int key)
{
    if (key == Qt::Key_Delete) {
        // Empties the whole box, whatever is selected and wherever the cursor stands.
        SetAreaText(QString());
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // On the last class there is no next one: the class stays.
        if (sldTilt->value() < sldTilt->maximum()) sldTilt->setValue(sldTilt->value() + 1);
        // setValue runs sldTilt_Change but raises no actionTriggered, so the tilt text, tool tip
        // and figure are updated here.
        sldTilt_Scroll();
        // On the last class the slider did not move and no handler selected the text.
        txtArea->selectAll();
        return true;
    }
    return false;
}

void frmPHedit::txtArea_KeyPress(int keyAscii)
{
    // An empty result drops the key. Otherwise insert replaces the selection and starts the change
    // handler.
    const QString add = TypedKeyText(keyAscii, true);
    if (!add.isEmpty()) txtArea->insert(add);
}

bool frmPHedit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtArea && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Delete and Enter are handled before the tests below. Backspace, copying, selecting all
        // and keys without text go on to the box, and everything else passes TypedKeyText.
        if (txtArea_KeyDown(k->key())) return true;
        if (k->key() == Qt::Key_Backspace) return false;
        if (k->matches(QKeySequence::Copy) || k->matches(QKeySequence::SelectAll)) return false;
        const QString text = k->text();
        if (text.isEmpty()) return false; // keys that type nothing: moving, F1, F2
        txtArea_KeyPress(text.at(0).unicode());
        return true;
    }
    return ToolDialog::eventFilter(watched, event);
}

void frmPHedit::cmdPolyEdit_Click(int index)
{
    switch (index) {
    case 0:
        NormalizeAreas(areaPct_);
        // The scaling changed the selected slot as well, so the box has to show its new figure.
        SetAreaText(FormatNum(areaPct_[static_cast<size_t>(curClass_ - 1)], AreaPattern));
        DrawAreaGraph();
        txtArea->setFocus();
        break;
    case 1:
        reject();
        break;
    case 2:
        // Scales again, since shares may have been edited after the last Normalize. The box is not
        // rewritten here, so this result does not go through its one-decimal text.
        NormalizeAreas(areaPct_);
        // owner_ is a QPointer and turns null if the Parameters dialog has been deleted.
        if (owner_) owner_->SetPolyFactorInEdit(FractionsFromAreas(areaPct_));
        accept();
        break;
    case 3:
        areaPct_.fill(0);
        SetAreaText(FormatNum(areaPct_[static_cast<size_t>(curClass_ - 1)], AreaPattern));
        DrawAreaGraph();
        // setValue with the current position sends no signal, so at position 0 the handler is
        // called directly. Either way class 1 ends up selected and its text has the focus.
        if (sldTilt->value() != 0)
            sldTilt->setValue(0);
        else
            sldTilt_Change();
        sldTilt_Scroll();
        break;
    default:
        break;
    }
}

void ShowPolyEdit(frmParam *param)
{
    // A null argument means the registered Parameters dialog; if none is open, nothing happens.
    if (!param) param = qobject_cast<frmParam *>(Windows::Find(IdParam));
    if (!param) return;
    frmPHedit f(param);
    // exec returns only when the editor closes. Its result is not needed, as the OK branch has
    // handed the shares over by then.
    f.Form_Load();
    f.exec();
}
