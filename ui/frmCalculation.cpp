/*
 * Runs the modal Layer Calculation window, whose grid lists elements above and layers below and
 * takes trial values for the layers. The constructor has the engine prepare calc_; a trial
 * (TrialKey) or a fit (Autofit) computes on it, and Refill shows the outcome. OK and a change of
 * experiment store computed thicknesses, Cancel does not, but omit marks and the basis go into the
 * data set at once and outlast a Cancel. CalcState holds back closing and other commands while a
 * fit runs. Unload, which runs once, remembers the window's place and announces what changed.
 */
#include "ui/frmCalculation.h"
#include "platform/Twips.h"
#include "ui/GridFill.h"
#include "ui/WindowRegistry.h"

#include "data/Changes.h"
#include "data/DataSet.h"
#include "engine/CheckMsg.h"
#include "engine/LayerCalc.h"
#include "engine/ModelCheck.h"
#include "engine/ModelSystem.h"
#include "platform/Grid.h"
#include "platform/HelpViewer.h"
#include "platform/WindowPlace.h"
#include "platform/core/Services.h"
#include "platform/core/TypedNumber.h"
#include "platform/core/WindowServices.h"
#include "ui/CellEdit.h"
#include "ui/GridFramework.h"
#include "ui/UndoStack.h"
#include "ui/WindowState.h"
#include "ui/frmModelRes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QWhatsThis>
#include <cmath>

namespace {
const QString Caption = QStringLiteral("Layer Calculation");
constexpr int HelpContext = 3100;
// What's This topics of the controls.
enum PopupTopic { TopicTable = 3101, TopicExperiment = 3102, TopicOK = 3103, TopicCancel = 3104, TopicAutofit = 3105 };

// While a fit runs its progress goes to the window's bar as well as to the services it came through.
class ProgressToBar final : public ServicesLayer {
  public:
    explicit ProgressToBar(QProgressBar *bar) : bar_(bar) {}
    // step: percent of the seven stages of the fit, -1 when it ends.
    void progress(int step) override
    {
        if (step < 0) {
            bar_->hide();
        } else {
            // The bar has seven steps: 30 percent gives 2.1 and shows 2, 50 percent gives 3.5 and
            // shows 4.
            bar_->setValue(static_cast<int>(std::lround(step * 7 / 100.0)));
            bar_->show();
        }
        // The closing -1 is passed on as well, so the services underneath learn of the end.
        inner_.progress(step);
    }

  private:
    // Not owned: the bar is a child of the grid's viewport and must outlive this layer.
    QProgressBar *bar_;
};

} // namespace

frmCalculation::frmCalculation(QWidget *parent) : QDialog(parent)
{
    DataSet &d = DS();
    setWindowTitle(Caption);
    Windows::Opened(IdCalculation, this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Until this is set at the end of the constructor, grid_EnterCell does not force the cursor
    // into the entry cells and grid_LeaveCell evaluates nothing.
    EntryOn = false;

    grdEntry = new Grid(this);
    lblCalc = new QLabel(QStringLiteral("Experiment"), this);
    cboExper = new QComboBox(this);
    const char *const captions[] = {"OK", "Cancel", "Autofit"};
    for (int i = 0; i < 3; ++i) {
        cmdCalc[static_cast<size_t>(i)] = new QPushButton(QString::fromLatin1(captions[i]), this);
        // In a dialog an auto-default button would answer Enter, which here belongs to the grid:
        // it moves through the entries and starts the trial.
        cmdCalc[static_cast<size_t>(i)]->setAutoDefault(false);
        connect(cmdCalc[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { cmdCalc_Click(i); });
    }
    pgbIter = new QProgressBar(grdEntry->viewport());
    pgbIter->setRange(0, 7);
    pgbIter->setTextVisible(false);
    pgbIter->hide();

    if (d.AngleDep) {
        lblCalc->hide();
        cboExper->hide();
    }
    // The grid is built first because PlaceControls adds up its row heights and column widths and
    // needs LastEntryRow.
    BuildGrid();
    PlaceControls();
    for (int x = 1; x <= d.NumExper; ++x)
        cboExper->addItem(QStringLiteral("  ") + QString::number(x));
    {
        const QSignalBlocker block(cboExper);
        cboExper->setCurrentIndex(d.SelExp - 1);
    }
    connect(cboExper, &QComboBox::activated, this, [this] { cboExper_Click(); });

    // This prepares calc_ and has to come before Refill shows the results. Whether it succeeded
    // also decides if Autofit is offered.
    const bool ready = Shown(BeginLayerCalc(calc_));
    Refill();
    cmdCalc[2]->setVisible(ready);
    // An open chart shows the measured-versus-calculated view.
    UpperWindows().compareChart(true);
    Windows::Refresh(IdModelDraw, false);

    connect(grdEntry, &Grid::enterCell, this, [this] { grid_EnterCell(); });
    connect(grdEntry, &Grid::leaveCell, this, [this] { grid_LeaveCell(); });
    connect(grdEntry, &Grid::keyDown, this, [this](int &k, int s) { grid_KeyDown(k, s); });
    connect(grdEntry, &Grid::keyPress, this, [this](int &k) { grid_KeyPress(k); });
    connect(grdEntry, &Grid::click, this, [this] { grid_Click(); });
    connect(grdEntry, &Grid::dblClick, this, [this] { grid_DblClick(); });
    connect(grdEntry, &Grid::mouseMove, this, [this] { grid_MouseMove(); });
    auto *help = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(help, &QShortcut::activated, this, [] { Help::ShowContext(HelpContext); });
    // The window is modal: the main window's What's This key cannot be reached from it.
    auto *whatsThis = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(whatsThis, &QShortcut::activated, this, [] { QWhatsThis::enterWhatsThisMode(); });
    Help::SetPopupTopic(grdEntry, TopicTable);
    Help::SetPopupTopic(lblCalc, TopicExperiment);
    Help::SetPopupTopic(cboExper, TopicExperiment);
    Help::SetPopupTopic(cmdCalc[0], TopicOK);
    Help::SetPopupTopic(cmdCalc[1], TopicCancel);
    Help::SetPopupTopic(cmdCalc[2], TopicAutofit);

    // The remembered place is the outer frame's, as the window was left; placed before the window is shown, so
    // that it opens there, on the screen.
    const MainState &s = WinState().main;
    if (s.CalcWinTop != -1)
        WindowPlace::PlaceFrame(this, QPoint(TwipsToPixelsX(s.CalcWinLeft), TwipsToPixelsY(s.CalcWinTop)));

    CurLayer = 0;
    EntryOn = true;
    // Taken after the calculation was prepared, these are the values Unload compares with to find
    // what changed in this window.
    OldModified = d.Modified;
    OldBaseElem = d.BaseElem;
    OldFitOmit = d.FitOmit;
}

frmCalculation::~frmCalculation()
{
    // Covers a window destroyed without passing through done(); after done() the call returns at
    // once.
    Unload();
}

void frmCalculation::BuildGrid()
{
    const DataSet &d = DS();
    Grid *g = grdEntry;
    // Row 0 is the heading, rows 1 to n the elements, row n + 1 the layer heading, then comes a
    // row for each layer and, with i = 1, the coverage. With 4 elements, 2 layers and a coverage
    // row the grid has 9 rows and the entries are rows 6 to 8.
    const int n = d.NumElem, L = d.NumLayers, i = d.IslandRowOffset();
    LastElemRow = n;
    FirstEntryRow = n + 2;
    LastEntryRow = n + L + i + 1;
    g->setCols(7);
    g->setRows(n + L + i + 2);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setScrollBars(Grid::ScrollNone);
    g->setColWidth(0, SnapToPixels(400, 1));
    g->setColAlignment(0, Grid::CenterCenter);
    g->setColAlignment(1, Grid::LeftCenter);
    for (int c = 2; c <= 6; ++c)
        g->setColAlignment(c, Grid::RightCenter);
    for (int c = 0; c <= 6; ++c)
        g->setFixedAlignment(c, Grid::CenterCenter);
    const char *const heads[] = {"", "Elements", "Measured", "Diff.%"};
    for (int c = 0; c <= 3; ++c)
        g->setTextMatrix(0, c, QString::fromLatin1(heads[c]));
    g->setMergeCells(true);
    g->setMergeRow(0, true);
    // The same text goes into columns 4 to 6 so that the merged heading row can show it once
    // across them.
    for (int c = 4; c <= 6; ++c)
        g->setTextMatrix(0, c, QStringLiteral("Calculated relative intensity"));
    for (int c = 0; c <= 6; ++c)
        g->setCellFontBold(0, c, true);
    const int tall = static_cast<int>(std::lround(g->RowHeight(0) * 1.25));
    g->setRowHeight(0, tall);
    g->setRowHeight(n + 1, tall);

    for (int k = 1; k <= n; ++k) {
        g->setTextMatrix(k, 0, d.FitOmit(k) == 1 ? QStringLiteral("X") : QString::number(k));
        g->setTextMatrix(k, 1, d.ElemSym(k).str() + QLatin1Char(' ') + d.ChemState(k).str());
    }
    const int q = n + 1;
    g->setTextMatrix(q, 1, QStringLiteral("Layers"));
    g->setTextMatrix(q, 2, d.Settings(Set::LengthUnit) == UnitNm ? QStringLiteral("[ nm ]") : QStringLiteral("[ A ]"));
    g->setTextMatrix(q, 3, QStringLiteral("Q sum"));
    for (int c = 1; c <= 3; ++c)
        g->setCellAlignment(q, c, Grid::CenterCenter);
    g->setCellFontBold(q, 1, true);
    g->setCellFontBold(q, 3, true);
    const QColor shadow = palette().color(QPalette::Dark), light = palette().color(QPalette::HighlightedText);
    for (int c = 3; c <= 6; ++c) {
        g->setCellBackColor(q, c, shadow);
        g->setCellForeColor(q, c, light);
    }
    for (int j = 1; j <= L; ++j) {
        const int r = n + 1 + j;
        const int16_t link = d.LayerLink(j);
        // A link of -1 shows F and a link to an existing layer shows that layer's number;
        // otherwise the layer shows its own. Layer 3 linked to layer 1 shows 1.
        g->setTextMatrix(r, 0, link == -1 ? QStringLiteral("F") : QString::number(link >= 1 && link <= L ? link : j));
        // The trimmed name is also written back, through DS() because d is const here, so building
        // the grid changes the data set.
        DS().LayerName(j) = d.LayerName(j).trimmed();
        g->setTextMatrix(r, 1, d.LayerName(j).trimmed());
        g->setTextMatrix(r, 3, QStringLiteral("d") + QString::number(j) + QStringLiteral(" = "));
        g->setCellAlignment(r, 3, Grid::CenterCenter);
    }
    if (i == 1) {
        const int r = n + L + 2;
        g->setTextMatrix(r, 0, d.AutoCover ? QString() : QStringLiteral("F"));
        g->setTextMatrix(r, 1, QStringLiteral("Coverage"));
    }
    const QColor window = palette().color(QPalette::Base);
    for (int r = FirstEntryRow; r <= LastEntryRow; ++r)
        g->setCellBackColor(r, EntryCol, window);
    // Line, chemical state and layer names are read whole: the column grows past its standard width for them.
    g->setColWidth(NameCol, TextColTwips(g, NameCol, g->ColWidth(NameCol)));

    // FirstRow and LastRow become the outermost rows the user types in, past linked layers at
    // either end. With three layers, the first linked to the second and no coverage row, they are
    // the rows of layers 2 and 3. A coverage row is the last one whatever the links are. If all
    // layers are linked, the outer entry rows stay as the fallback.
    FirstRow = FirstEntryRow;
    for (int j = 1; j <= L; ++j)
        if (d.LayerLink(j) <= 0) {
            FirstRow = n + 1 + j;
            break;
        }
    LastRow = LastEntryRow;
    if (i == 0)
        for (int j = L; j >= 1; --j)
            if (d.LayerLink(j) <= 0) {
                LastRow = n + 1 + j;
                break;
            }
}

void frmCalculation::PlaceControls()
{
    Grid *g = grdEntry;
    int width = 0, height = 0;
    for (int c = 0; c < g->Cols(); ++c)
        width += g->ColWidth(c);
    for (int r = 0; r < g->Rows(); ++r)
        height += g->RowHeight(r);
    const int gridW = TwipsToPixelsX(width) + 7, gridH = TwipsToPixelsY(height) + 6;
    g->setGeometry(0, 0, gridW, gridH);
    // The twip sizes are minimums, so a wider font or caption enlarges the button instead of being
    // cut off.
    for (QPushButton *b : cmdCalc)
        b->resize(std::max(b->sizeHint().width(), TwipsToPixelsX(1095)),
                  std::max(b->sizeHint().height(), TwipsToPixelsY(375)));
    const int buttonH = cmdCalc[0]->height();
    cboExper->resize(std::max(cboExper->sizeHint().width(), TwipsToPixelsX(855)), buttonH);
    lblCalc->resize(lblCalc->sizeHint());
    // The grid sets the width unless the row of controls needs more.
    const int controlsW = TwipsToPixelsX(150) + lblCalc->width() + TwipsToPixelsX(150) + cboExper->width() +
                          TwipsToPixelsX(300) + 3 * cmdCalc[0]->width() + 2 * TwipsToPixelsX(150) + TwipsToPixelsX(300);
    const int clientW = std::max(gridW + TwipsToPixelsX(90), controlsW);
    const int clientH = gridH + buttonH + TwipsToPixelsY(300);
    setFixedSize(clientW, clientH);
    const int rowTop = gridH + TwipsToPixelsY(150);
    cboExper->move(TwipsToPixelsX(150) + lblCalc->width() + TwipsToPixelsX(150), rowTop);
    lblCalc->move(TwipsToPixelsX(150), rowTop + (cboExper->height() - lblCalc->height()) / 2);
    // The buttons are set from the right edge inwards, OK, Cancel, then Autofit, so hiding Autofit
    // leaves no gap between the other two.
    cmdCalc[0]->move(clientW - TwipsToPixelsX(300) - cmdCalc[0]->width(), rowTop);
    cmdCalc[1]->move(cmdCalc[0]->x() - TwipsToPixelsX(150) - cmdCalc[1]->width(), rowTop);
    cmdCalc[2]->move(cmdCalc[1]->x() - TwipsToPixelsX(150) - cmdCalc[2]->width(), rowTop);
    const QRect cell = g->cellRect(LastEntryRow, EntryCol);
    // The bar lies over the last entry cell, one pixel inside its edges, so the grid must have its
    // final size by now.
    pgbIter->setGeometry(cell.adjusted(1, 1, -1, -1));
}

void frmCalculation::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Later shows leave the cursor where it is. The flag also tells Unload that the window was on
    // screen and has a place to remember.
    if (activated_) return;
    activated_ = true;
    FocusEntry();
}

// Puts the cursor on the first row that takes typing. It is where the cursor goes whenever it
// lands outside the entry cells, and where a fit or a change of experiment leaves it.
void frmCalculation::FocusEntry()
{
    grdEntry->setFocus();
    grdEntry->setCurrentCell(FirstRow, EntryCol);
    Refocus = true;
}

bool frmCalculation::IsEntryCell(int r, int c) const
{
    return c == EntryCol && r >= FirstEntryRow && r <= LastEntryRow;
}

void frmCalculation::Refill()
{
    const DataSet &d = DS();
    Grid *g = grdEntry;
    CalcCells cells;
    // ShowResults fills cells with finished texts and returns its notices, which are shown before
    // the grid changes. The arrays count elements, layers and trial columns from 1, as the grid
    // rows do.
    ShowNotices(ShowResults(cells));
    const int n = d.NumElem, L = d.NumLayers;
    for (int k = 1; k <= n; ++k) {
        g->setTextMatrix(k, 2, cells.measured[static_cast<size_t>(k)]);
        g->setTextMatrix(k, 3, cells.diff[static_cast<size_t>(k)]);
        for (int t = 1; t <= 3; ++t)
            g->setTextMatrix(k, 3 + t, cells.ratio[static_cast<size_t>(t)][static_cast<size_t>(k)]);
    }
    for (int t = 1; t <= 3; ++t) {
        g->setTextMatrix(n + 1, 3 + t, cells.q[static_cast<size_t>(t)]);
        for (int j = 1; j <= L; ++j)
            g->setTextMatrix(n + 1 + j, 3 + t, cells.thick[static_cast<size_t>(t)][static_cast<size_t>(j)]);
        if (d.IslandMode == 1) g->setTextMatrix(n + L + 2, 3 + t, cells.cover[static_cast<size_t>(t)]);
    }
}

void frmCalculation::grid_EnterCell()
{
    const DataSet &d = DS();
    Grid *g = grdEntry;
    // Kept in members because grid_DblClick goes by them, and by then the cursor may have been
    // sent back to an entry cell.
    MouseCol = g->MouseCol();
    MouseRow = g->MouseRow();
    // While Refocus is set, entering an element name with the mouse does not send the cursor back
    // from here. grid_DblClick clears the flag and FocusEntry sets it again.
    if (MouseCol == NameCol && MouseRow >= FirstElemRow && MouseRow <= LastElemRow && Refocus) return;
    const int r = g->Row(), c = g->Col();
    if (EntryOn && !IsEntryCell(r, c)) {
        FocusEntry();
        return;
    }
    if (!IsEntryCell(r, c)) return;
    const int j = LayerOfRow(r);
    // The cursor may rest on the coverage row, which lies past the layers, and on a layer with no
    // link. For a linked one, CurLayer from the last grid_LeaveCell gives the direction: with
    // layer 2 linked, coming from layer 1 leads to layer 3 and coming from layer 3 leads to layer
    // 1.
    if (j > d.NumLayers || d.LayerLink(j) <= 0) return;
    // A linked layer takes the thickness of its target: the cursor passes over it in the direction it moved.
    if (CurLayer >= j)
        g->setRow(r - 1 < FirstEntryRow ? LastRow : r - 1);
    else
        g->setRow(r + 1 > LastEntryRow ? FirstRow : r + 1);
}

void frmCalculation::grid_LeaveCell()
{
    const DataSet &d = DS();
    Grid *g = grdEntry;
    Deselect();
    const int r = g->Row(), c = g->Col();
    if (!EntryOn || !IsEntryCell(r, c)) return;
    CurLayer = LayerOfRow(r);
    bool err = false;
    // A text that cannot be evaluated is not reported here; TrialKey is where an entry is refused.
    const QString value = EvalCellText(g->Text(), err);
    if (value != g->Text()) g->setText(value);
    // Layers linked to this one get the same text, so the trial reads a value in each of their
    // rows. If layers 2 and 3 are linked to layer 1, leaving layer 1 fills all three.
    for (int j = 1; j <= d.NumLayers; ++j)
        if (d.LayerLink(j) == CurLayer) g->setTextMatrix(FirstEntryRow + j - 1, EntryCol, value);
}

void frmCalculation::grid_Click()
{
    Deselect();
    if (!IsEntryCell(grdEntry->Row(), grdEntry->Col())) FocusEntry();
}

void frmCalculation::grid_KeyPress(int &keyAscii)
{
    Grid *g = grdEntry;
    // 8 and 13 are Backspace and Enter, which grid_KeyDown deals with.
    if (keyAscii == 8 || keyAscii == 13 || !IsEntryCell(g->Row(), g->Col())) return;
    const QString add = FilterKey(keyAscii, true);
    if (add.isEmpty()) return;
    // A refused entry is selected: what is typed replaces it.
    const bool replace = selectedRow_ == g->Row();
    // Deselect sets selectedRow_ to 0, so replace had to be worked out before it.
    Deselect();
    g->setText(replace ? add : g->Text() + add);
}

void frmCalculation::grid_KeyDown(int &keyCode, int)
{
    Grid *g = grdEntry;
    switch (keyCode) {
    case Grid::KeyDelete:
        Deselect();
        g->setText(QString());
        // The code is passed by reference, and 0 marks the key as used up.
        keyCode = 0;
        break;
    case Grid::KeyBack: {
        // As in a text box, a selected entry goes whole.
        const bool whole = selectedRow_ == g->Row();
        Deselect();
        const QString t = g->Text();
        if (whole)
            g->setText(QString());
        else if (!t.isEmpty())
            g->setText(t.left(t.size() - 1));
        keyCode = 0;
        break;
    }
    case Grid::KeyReturn:
        Deselect();
        keyCode = 0;
        // grid_EnterCell carries the cursor past a linked layer below. In LastRow there is nothing
        // left to fill in, so Enter runs the trial.
        if (g->Row() != LastRow)
            g->setRow(g->Row() + 1);
        else
            TrialKey();
        break;
    default:
        break;
    }
}

void frmCalculation::TrialKey()
{
    const DataSet &d = DS();
    Grid *g = grdEntry;
    // Moving to FirstRow leaves the current cell, which evaluates its text and copies it to linked
    // layers. With a single entry row the cursor does not move, so the handler is called by hand.
    if (FirstRow == LastRow) grid_LeaveCell();
    g->setRow(FirstRow);
    // Read after that move, so linked layers already hold their target's text. The texts go to the
    // engine as they stand, indexed by layer from 1.
    TrialEntries entries;
    for (int j = 1; j <= d.NumLayers; ++j)
        entries.thick[static_cast<size_t>(j)] = g->TextMatrix(FirstEntryRow + j - 1, EntryCol);
    if (d.IslandMode == 1) entries.cover = g->TextMatrix(LastEntryRow, EntryCol);
    // Refused or failed trials keep the typed text for correction, the entry at fault selected.
    if (Shown(RunTrial(calc_, entries)) != TrialOutcome::Computed) {
        // A result below 1 names no entry, and the first one is selected. NumLayers + 1 leads to
        // the coverage row, since the rows follow each other without a gap.
        const int j = RefusedEntry(entries);
        int row = j >= 1 ? FirstEntryRow + j - 1 : FirstRow;
        // A linked layer shows its target's text: that is the one to correct.
        if (j >= 1 && j <= d.NumLayers && d.LayerLink(j) > 0) row = FirstEntryRow + d.LayerLink(j) - 1;
        SelectEntry(row);
        return;
    }
    // The entries are cleared once the trial has been computed, ready for the next one; Refill
    // then shows the results.
    for (int r = FirstEntryRow; r <= LastEntryRow; ++r)
        g->setTextMatrix(r, EntryCol, QString());
    Refill();
    UpperWindows().compareChart(false);
    Windows::Refresh(IdModelDraw, false);
}

void frmCalculation::SelectEntry(int row)
{
    Grid *g = grdEntry;
    g->setCurrentCell(row, EntryCol);
    // grid_EnterCell may have moved the cursor on, so the mark is set just where the wanted row
    // was reached and holds text. It follows the move because leaving the earlier cell runs
    // Deselect.
    if (g->Row() != row || g->Text().isEmpty()) return;
    selectedRow_ = row;
    g->setCellBackColor(row, EntryCol, palette().color(QPalette::Highlight));
    g->setCellForeColor(row, EntryCol, palette().color(QPalette::HighlightedText));
}

void frmCalculation::Deselect()
{
    // Row 0 is the heading and never an entry, so 0 can stand for no selection.
    if (selectedRow_ == 0) return;
    grdEntry->setCellBackColor(selectedRow_, EntryCol, palette().color(QPalette::Base));
    // An invalid QColor takes the cell's own text colour away again.
    grdEntry->setCellForeColor(selectedRow_, EntryCol, QColor());
    selectedRow_ = 0;
}

void frmCalculation::grid_DblClick()
{
    DataSet &d = DS();
    Grid *g = grdEntry;
    const int k = MouseRow;
    // Double-clicks outside the element rows do nothing. Inside them the name column picks the
    // basis and column 0 switches the omit mark.
    if (k < FirstElemRow || k > LastElemRow) return;
    if (MouseCol == NameCol) {
        if (SelectBasis(static_cast<int16_t>(k))) {
            Refill();
            UpperWindows().compareChart(false); // the chart's ratios on the new basis too
        }
        Refocus = false;
    } else if (MouseCol == 0) {
        // Kept because the checks below can change FitReady, and a refused omission has to put it
        // back.
        const bool wasReady = d.FitReady;
        const bool omit = d.FitOmit(k) != 1;
        // The mark is set before the checks, since they judge the data set as it stands. If the
        // system is then refused, the mark, its text and FitReady are put back.
        d.FitOmit(k) = omit ? 1 : 0;
        g->setTextMatrix(k, 0, omit ? QStringLiteral("X") : QString::number(k));
        int16_t flags = 0;
        QString msg;
        CheckModel(flags, msg);
        // Below 2 no flag but the lowest can be set: 0 or 1 goes on to the system check, while 2
        // or more already carries a message and skips it.
        if (flags < 2) CheckModelSystem(msg, flags);
        ModelWorkState().ModelErr = flags;
        if (flags & (1 << BitSystemErr)) {
            ShowCheckMessages(flags, msg, MsgButtons::Ok);
            d.FitOmit(k) = 0;
            g->setTextMatrix(k, 0, QString::number(k));
            d.FitReady = wasReady;
        }
        cmdCalc[2]->setVisible(d.FitReady);
        Refocus = false;
    }
}

void frmCalculation::grid_MouseMove()
{
    Grid *g = grdEntry;
    // Stays empty away from the two active columns and while a fit runs, which clears a tip left
    // by an earlier cell.
    QString tip;
    const int r = g->MouseRow(), c = g->MouseCol();
    if (ModelWorkState().CalcState == CalcIdle && r >= FirstElemRow && r <= LastElemRow) {
        if (c == 0) tip = QStringLiteral("Change omit");
        if (c == NameCol) tip = QStringLiteral("Select basis");
    }
    g->setToolTip(tip);
}

void frmCalculation::StoreAndPushUndo()
{
    const DataSet &d = DS();
    // Without a computed trial or fit there is nothing to store, and no undo step is added.
    if (!calc_.Computed) return;
    // The undo step has to come first, while the data set still holds the thicknesses that
    // StoreThickness replaces.
    PushUndoResRow(static_cast<int16_t>(UndoActLayerCalc + d.IslandMode), ThickRow());
    StoreThickness(calc_);
}

void frmCalculation::cboExper_Click()
{
    DataSet &d = DS();
    const int16_t next = static_cast<int16_t>(cboExper->currentIndex() + 1);
    // A choice made during a fit is refused and the list goes back to the experiment in use.
    // Picking that same experiment again stores nothing.
    if (ModelWorkState().CalcState != CalcIdle || next == d.SelExp) {
        const QSignalBlocker block(cboExper);
        cboExper->setCurrentIndex(d.SelExp - 1);
        return;
    }
    // The computed thicknesses belong to the experiment still selected, so they are stored before
    // the switch. They stay stored if the switch fails.
    StoreAndPushUndo();
    if (!Shown(SwitchExperiment(calc_, next))) {
        const QSignalBlocker block(cboExper);
        cboExper->setCurrentIndex(d.SelExp - 1);
        return;
    }
    Deselect();
    for (int r = FirstEntryRow; r <= LastEntryRow; ++r)
        grdEntry->setTextMatrix(r, EntryCol, QString());
    Refill();
    cmdCalc[2]->setVisible(d.FitReady);
    FocusEntry();
}

void frmCalculation::cmdCalc_Click(int index)
{
    ModelState &m = ModelWorkState();
    switch (index) {
    case 0:
        if (m.CalcState != CalcIdle) return;
        StoreAndPushUndo();
        accept();
        break;
    case 1:
        if (m.CalcState == CalcIdle) {
            reject();
        } else if (m.CalcState == CalcRunning) {
            // This just leaves the request for the running fit. A further Cancel finds the state
            // neither idle nor running and does nothing.
            m.CalcState = CalcStopRequested;
            setWindowTitle(Caption + QStringLiteral("  (Stopping)"));
            cmdCalc[1]->setToolTip(QString());
            Svc().yield();
        }
        break;
    case 2:
        if (m.CalcState == CalcIdle) Autofit();
        break;
    default:
        break;
    }
}

void frmCalculation::SetRunning(bool running)
{
    // Read at each call, so that after a fit the Autofit button returns only if a fit is still
    // possible.
    const bool ready = DS().FitReady;
    cmdCalc[1]->setToolTip(running ? QStringLiteral("Stop calculation") : QString());
    cmdCalc[0]->setVisible(!running);
    cmdCalc[2]->setVisible(!running && ready);
    // While the fit runs only Cancel acts: nothing may change the prepared experiment underneath it.
    grdEntry->setEnabled(!running);
    cboExper->setEnabled(!running);
    if (running) {
        setCursor(Qt::WaitCursor);
        // Without a cursor of its own the button would inherit the window's wait cursor, though it
        // is the one control that still acts.
        cmdCalc[1]->setCursor(Qt::ArrowCursor);
        grdEntry->setToolTip(QString());
    } else {
        unsetCursor();
        setWindowTitle(Caption);
    }
}

void frmCalculation::Autofit()
{
    // A refusal comes before SetRunning, so no control has been disabled yet and only the cursor
    // needs to be put back.
    if (!Shown(AutofitAccepted())) {
        FocusEntry();
        return;
    }
    SetRunning(true);
    Reported<bool> fit;
    {
        // The layer is in force for this block alone and is gone before the outcome is shown.
        ProgressToBar bar(pgbIter);
        fit = RunAutofit(calc_);
    }
    // A fit that ended without the closing -1 would otherwise leave the bar lying over the last
    // entry cell.
    pgbIter->hide();
    SetRunning(false);
    // The messages wait until the controls are back, so the window is usable again once they are
    // closed. If nothing was written, the table keeps its earlier results.
    const bool written = Shown(std::move(fit));
    if (written) {
        Refill();
        UpperWindows().compareChart(false);
        Windows::Refresh(IdModelDraw, false);
    }
    FocusEntry();
}

void frmCalculation::closeEvent(QCloseEvent *e)
{
    // The close button is ignored during a fit and does not stop it, unlike Esc, which reaches
    // reject().
    if (ModelWorkState().CalcState != CalcIdle) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void frmCalculation::reject()
{
    // Esc is Cancel: while a fit runs, its stop request.
    if (ModelWorkState().CalcState != CalcIdle) {
        cmdCalc_Click(1);
        return;
    }
    QDialog::reject();
}

void frmCalculation::done(int r)
{
    // OK, Cancel and Esc all arrive here. Going on during a fit would take the window down while
    // RunAutofit still works on calc_.
    if (ModelWorkState().CalcState != CalcIdle) return;
    // Comes before QDialog::done, which hides the window, so that the frame's place is read while
    // the window is still up.
    Unload();
    QDialog::done(r);
}

void frmCalculation::Unload()
{
    if (unloaded_) return;
    unloaded_ = true;
    DataSet &d = DS();
    // A window that was never shown has no place of its own, and the remembered one stays.
    if (activated_) {
        const QPoint at = frameGeometry().topLeft();
        WinState().main.CalcWinTop = static_cast<int32_t>(std::lround(at.y() * Grid::twipsPerPixelY()));
        WinState().main.CalcWinLeft = static_cast<int32_t>(std::lround(at.x() * Grid::twipsPerPixelX()));
    }
    // The omit marks are kept in the data file, the base line is not: only the marks are unsaved work.
    bool omitChanged = false;
    // The values are compared, not the clicks: a mark set and taken away again counts as
    // unchanged.
    for (int e = 1; e <= MaxElem; ++e)
        omitChanged = omitChanged || d.FitOmit(e) != OldFitOmit(e);
    // Each kind of change is announced only if it took place. The calls come before d.Modified is
    // assigned below, so that the value set there is the one that stands.
    if (calc_.ThickChanged) DataChanged(ChThickness, Reload::Now, IdCalculation);
    if (omitChanged) DataChanged(ChModel, Reload::Now, IdCalculation);
    if (d.BaseElem != OldBaseElem) DataChanged(ChResultView, Reload::Now, IdCalculation);
    LoadModelResTable();
    // Cancel puts the unsaved mark back to what it was unless thicknesses or omit marks were stored.
    d.Modified = calc_.ThickChanged || OldModified || omitChanged;
    // Signed off before the two refreshes, so that the views they redraw no longer find this
    // window open.
    Windows::Closed(this);
    // The chart leaves its measured-against-calculated view and the drawing its trial, whatever was stored.
    Windows::Refresh(IdChart, false);
    Windows::Refresh(IdModelDraw, false);
}
