#include "ui/frmResults.h"

#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/Lists.h"
#include "data/SystemProc.h"
#include "engine/CheckOnce.h"
#include "engine/HomogenMod.h"
#include "platform/ListFill.h"
#include "platform/Twips.h"
#include "ui/GridFill.h"
#include "ui/GridFramework.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/frmModelRes.h"
#include "ui/mdiMain.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStyle>
#include <cmath>
#include <functional>

namespace {
// The changes that can bring other check messages; a new result type, scale or omit mark shows new texts anyway.
constexpr Changes ResultMessageKinds = ChAffectsResults & ~ChResultView;
constexpr int BarTwips = 405; // the grid starts below the bar
constexpr int MinWidthTwips = 5400, MinHeightTwips = 1600;

// The up-down control paired with the number box: each step rewrites the box's text, 0 to 100000.
class UpDown : public QAbstractSpinBox {
  public:
    explicit UpDown(QWidget *parent, std::function<void(int)> step) : QAbstractSpinBox(parent), step_(std::move(step))
    {
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        setFocusPolicy(Qt::NoFocus);
    }
    void stepBy(int steps) override { step_(steps); }

  protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

  private:
    std::function<void(int)> step_;
};

// A number with a leading sign position, as the number box shows it.
QString SignedText(float v)
{
    const QString s = QString::number(static_cast<double>(v), 'g', 7);
    return v < 0 ? s : QLatin1Char(' ') + s;
}
} // namespace

frmResults::frmResults() : GridForm(IdResults, QStringLiteral("Composition"))
{
    chkRes = new QCheckBox(QStringLiteral("Merge chemical states"), this);
    chkRes->setGeometry(TwipsToPixelsX(45), TwipsToPixelsY(60),
                        std::max(TwipsToPixelsX(1995), chkRes->sizeHint().width()), TwipsToPixelsY(315));
    lblResNum = new QLabel(QStringLiteral("Number"), this);
    lblResNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblResNum->setGeometry(TwipsToPixelsX(2370), TwipsToPixelsY(105), TwipsToPixelsX(705), TwipsToPixelsY(240));
    txtResNum = new QLineEdit(QStringLiteral("1"), this);
    txtResNum->setGeometry(TwipsToPixelsX(3180), TwipsToPixelsY(45), TwipsToPixelsX(795), TwipsToPixelsY(315));
    updResNum = new UpDown(this, [this](int steps) {
        const float v = std::clamp(std::round(ValSng(txtResNum->text())) + static_cast<float>(steps), 0.0f, 100000.0f);
        txtResNum->setText(QString::number(static_cast<double>(v)));
    });
    updResNum->setGeometry(TwipsToPixelsX(3720), TwipsToPixelsY(45), TwipsToPixelsX(225), TwipsToPixelsY(315));
    cboResType = new QComboBox(this);
    cboResType->setGeometry(TwipsToPixelsX(4125), TwipsToPixelsY(45), TwipsToPixelsX(1620), TwipsToPixelsY(315));
    grdEntry->move(0, TwipsToPixelsY(BarTwips));

    connect(cboResType, &QComboBox::activated, this, [this] { cboResType_Click(); });
    connect(chkRes, &QCheckBox::toggled, this, [this] { chkRes_Click(); });
    connect(txtResNum, &QLineEdit::textChanged, this, [this] { txtResNum_Change(); });
}

void frmResults::Form_Load()
{
    DataSet &d = DS();
    MainWindow::CheckViewItem(ViewItem::Results, true);
    ForgetShownMessages(IdResults);
    FillFromList(cboResType, ListItems(ResStr(ResResultTypes)));
    // Whole result-type names ("Oxide molar ratio") whatever this platform's font makes of the design width.
    cboResType->resize(std::max(TwipsToPixelsX(1620), cboResType->sizeHint().width()), cboResType->height());
    if (QMdiSubWindow *sw = subWindow()) sw->setMinimumSize(MinimumOuter());
    WinState().framework.SkipResize = true;
    skipActivate_ = true;
    {
        const QSignalBlocker block(cboResType);
        cboResType->setCurrentIndex(d.ResType);
    }
    cboResType_Click();
    chkRes->setChecked(d.MergeStates);
    txtResNum->setText(SignedText(d.ResScale));
    WinState().framework.SkipResize = true;
    userSized_ = inResize_ = false;
}

void frmResults::Form_Activate()
{
    if (skipActivate_) {
        skipActivate_ = false;
        return;
    }
    // Recomputed at every activation after something the table shows changed.
    if (!minimized() && !ShowsCurrentData(this)) LoadTable();
}

void frmResults::Form_Unload()
{
    DataSet &d = DS();
    MainWindow::CheckViewItem(ViewItem::Results, false);
    Windows::Close(IdChart);
    d.NeedCalc = true;
    userSized_ = false;
    d.OmitManual = false;
}

void frmResults::Form_Resize()
{
    if (!ResizeBegins()) return;
    if (inResize_) {
        inResize_ = false;
        return;
    }
    SpringBack();
    LayoutBar();
    ResizeEnds(TwipsToPixelsY(BarTwips));
    // Fitted now for the new width: otherwise the next change of the data set lays out every column anew.
    if (userSized_ && !inLoad_) RefitResultCols();
}

// Outer size from this window's own size: a fit resizes the content before its sub-window, so the
// sub-window's size may still be the old one while the content's Resize runs.
QSize frmResults::OuterSize() const
{
    QMdiSubWindow *sw = subWindow();
    return size() + (sw && !sw->isMaximized() ? FrameExtra(sw) : QSize(0, 0));
}

// A window smaller than the minimum springs back to it, and the grid fills the window. The bar's twips widths
// fit an 8-point dialog font; with a wider font the merge caption would run under "Number", so the minimum
// grows by what the caption needs beyond its laid-out width.
// The smallest outer size: 5400 x 1600 twips, or wider when the bar's controls need more in this font (the
// merge switch at the left, then the number caption, box and result-type list laid out from the right).
QSize frmResults::MinimumOuter() const
{
    const int bar = chkRes->x() + chkRes->sizeHint().width() + TwipsToPixelsX(75) + lblResNum->width() +
                    TwipsToPixelsX(75) + txtResNum->width() + TwipsToPixelsX(75) + cboResType->width() +
                    TwipsToPixelsX(135);
    return {std::max(TwipsToPixelsX(MinWidthTwips), bar), TwipsToPixelsY(MinHeightTwips)};
}

void frmResults::SpringBack()
{
    QMdiSubWindow *sw = subWindow();
    if (!sw || sw->isMaximized() || sw->isMinimized()) return;
    const QSize minimum = MinimumOuter();
    const QSize outer = OuterSize();
    if (outer.width() >= minimum.width() && outer.height() >= minimum.height()) return;
    const QSize target = outer.expandedTo(minimum);
    {
        QScopedValueRollback guard(inResize_, true);
        sw->resize(target);
    }
    {
        QScopedValueRollback guard(inResize_, true);
        resize(target - FrameExtra(sw));
    }
    fillClientArea(TwipsToPixelsY(BarTwips));
}

// The bar is laid out from the right edge of the outer window; the merge switch keeps its place at the left.
void frmResults::LayoutBar()
{
    cboResType->move(OuterSize().width() - cboResType->width() - TwipsToPixelsX(135), cboResType->y());
    txtResNum->move(cboResType->x() - txtResNum->width() - TwipsToPixelsX(75), txtResNum->y());
    lblResNum->move(txtResNum->x() - lblResNum->width() - TwipsToPixelsX(75), lblResNum->y());
    updResNum->move(txtResNum->x() + txtResNum->width() - updResNum->width() - TwipsToPixelsX(30), txtResNum->y());
}

void frmResults::RefreshFromData(bool)
{
    DS().NeedCalc = true;
    const QScopedValueRollback inPlace(inPlace_, true);
    LoadTable();
}

void frmResults::LoadTable(bool)
{
    const QScopedValueRollback loading(inLoad_, true);
    LoadNoted(this, [this] {
        LoadResultsTable();
        if (!userSized_) {
            int n = 0;
            VisibleGridCols(this, n);
            FitFormToGrid(this, 11, n, 400);
            // The fit sizes the content and then its sub-window, which can undo the spring-back that the
            // content's Resize made: apply the minimum once more to the final size.
            SpringBack();
            LayoutBar();
        }
        FitResultCols();
    });
}

void frmResults::LoadResultsTable()
{
    DataSet &d = DS();
    if (d.ResScale <= 0) d.ResScale = 1;
    if (d.BaseElem == 0 || d.BaseElem > d.NumElem) d.BaseElem = 1;
    for (int e = 1; e <= d.NumElem; ++e)
        d.IsOxygen(e) = false;
    const QString pattern = IsPercentType() ? QStringLiteral("####0.0;\\ ") : QStringLiteral("####0.00;\\ ");
    if (d.NumExper < 1) {
        SetupResultCols(this, d.NumElem, inPlace_);
        return;
    }
    {
        // Every activation and result-type change recomputes: the check messages show once per change of the data.
        CheckMessagesOnce once(IdResults, [] { return LastChange(ResultMessageKinds); });
        ReportResults(CalcResults(d.ResType));
    }
    if (d.NumElemCalc < 1) {
        SetupResultCols(this, d.NumElem, inPlace_);
        return;
    }
    SetupResultCols(this, d.NumElemCalc, inPlace_);
    PutLabelCols(this, 1, d.NumExper);
    PutMatrix(this, d.Result, d.NumElemCalc, d.NumExper, d.NumLabelCols + 1, 1, pattern);
    if (IsOxideType())
        PutVector(this, d.OBalance, d.NumExper, d.NumLabelCols + d.NumElemCalc + 1, 1, QStringLiteral("###0.00;\\ "));
    if (d.DepthColOn) PutDepthCol(this);
    Windows::Refresh(IdChart, false);
}

void frmResults::FitResultCols()
{
    Grid *g = grdEntry;
    loadedWidths_.resize(static_cast<size_t>(std::max(g->Cols(), 0)));
    for (int c = 0; c < g->Cols(); ++c)
        loadedWidths_[static_cast<size_t>(c)] = g->ColWidth(c);
    FitColsFromShown();
}

void frmResults::RefitResultCols()
{
    Grid *g = grdEntry;
    if (loadedWidths_.size() != static_cast<size_t>(g->Cols())) return; // not loaded since its columns changed
    for (int c = 0; c < g->Cols(); ++c)
        g->setColWidth(c, loadedWidths_[static_cast<size_t>(c)]);
    FitColsFromShown();
}

// The fit itself, from the widths the columns have now.
void frmResults::FitColsFromShown()
{
    Grid *g = grdEntry;
    int32_t sum = 0;
    for (int c = 0; c < g->Cols(); ++c)
        sum += g->ColWidth(c);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const auto needed =
        static_cast<int32_t>(std::lround(PixelsToTwipsX(bar) + PixelsToTwipsX(2 * g->frameWidth()) + sum));
    const auto spare = static_cast<int32_t>(std::lround(PixelsToTwipsX(g->width()))) - needed;
    if (spare <= 0 || g->Cols() < 2) return;
    const int p = static_cast<int>(std::nearbyint(static_cast<double>(spare) / (g->Cols() - 1)));
    const int last = g->Cols() - 1;
    const bool cap = g->ColWidth(last) + p > 1500;
    for (int c = 1; c <= last; ++c)
        g->setColWidth(c, cap ? 1500 : g->ColWidth(c) + p - 1);
}

void frmResults::cboResType_Click()
{
    DataSet &d = DS();
    d.ResType = static_cast<int16_t>(std::max(cboResType->currentIndex(), 0));
    if (IsOxideType()) {
        chkRes->hide();
        chkRes->setChecked(false);
    } else {
        chkRes->show();
    }
    LoadTable();
    RedrawChart();
}

void frmResults::chkRes_Click()
{
    DS().MergeStates = chkRes->isChecked();
    if (!IsOxideType()) LoadTable();
}

void frmResults::txtResNum_Change()
{
    DS().ResScale = ValSng(txtResNum->text());
    if (!IsRatioType()) return;
    LoadTable();
    RedrawChart();
}

void frmResults::RedrawChart()
{
    Windows::Refresh(IdChart, false);
}

void frmResults::grid_Click()
{
    DataSet &d = DS();
    Grid *g = grdEntry;
    if (!Windows::IsOpen(IdModelDraw)) return;
    g->setHighLight(Grid::HighlightNever);
    if (g->Row() == g->RowSel() && g->Row() >= 1 && g->Row() <= d.NumExper && g->MouseCol() == 0) {
        d.SelExp = static_cast<int16_t>(g->Row());
        Windows::Refresh(IdModelDraw, false);
    }
}

void frmResults::grid_DblClick()
{
    DataSet &d = DS();
    Grid *g = grdEntry;
    const int c = g->MouseCol(), r = g->MouseRow(), L = d.NumLabelCols;
    g->setHighLight(Grid::HighlightNever);
    if (r == 0 && c > L && c <= L + d.NumElemCalc && !d.MergeStates) {
        const int k = c - L;
        if (IsPercentType()) {
            d.OmitElem(k) = !d.OmitElem(k);
            if (k == d.CarbonIdx) d.OmitManual = !d.OmitManual;
        } else {
            d.BaseElem = static_cast<int16_t>(k);
        }
        LoadResultsTable();
        FitResultCols();
        DataChanged(ChResultView, Reload::Now, IdResults);
    } else if (r == 0 && c >= 1 && c <= L) {
        int count = 0;
        for (int m = 1; m <= MaxLabels; ++m)
            if (d.LabelVis(m) == 1 && ++count == c) {
                if (d.ChartAxis != m) {
                    d.ChartAxis = static_cast<int16_t>(m);
                    DataChanged(ChLabels, Reload::Now, IdResults); // the data file keeps the chart's axis
                }
                break;
            }
    } else if (c == 0 && r >= 1 && r <= d.NumExper) {
        ToggleExpOmit(r, this);
        DataChanged(ChResultView, Reload::Now, IdResults);
    }
    RedrawChart();
}

void frmResults::grid_MouseDown(int button, int, int, int)
{
    DataSet &d = DS();
    Grid *g = grdEntry;
    mdiMain *main = mdiMain::Main();
    if (button != Grid::RightButton || ActiveChild() != this) {
        WinState().ui.PopupContext = 0;
        if (g->Col() > g->FixedCols() && g->Row() > g->FixedRows()) g->setHighLight(Grid::HighlightWithFocus);
        return;
    }
    const int c = g->MouseCol(), r = g->MouseRow(), L = d.NumLabelCols;
    QMenu *popup = main ? main->menu(QStringLiteral("PopUpResult")) : nullptr;
    if (c >= 1 && r >= 1) {
        WinState().ui.PopupContext = 3;
        MainWindow::ShowGridPopup();
        g->setHighLight(Grid::HighlightNever);
    } else if (r == 0 && c > L && c <= L + d.NumElemCalc) {
        const int k = c - L;
        WinState().ui.PopupContext = 1;
        if (main) {
            main->resultItem(ResultItem::Omit)->setEnabled(!IsRatioType() && !d.MergeStates);
            main->resultItem(ResultItem::Omit)->setCheckable(true);
            main->resultItem(ResultItem::Omit)->setChecked(d.OmitElem(k));
            main->resultItem(ResultItem::Visible)->setCheckable(true);
            main->resultItem(ResultItem::Visible)->setChecked(d.ChartShow(k));
        }
        g->setCol(c);
        if (popup) popup->exec(QCursor::pos());
    } else if (c == 0 && r >= 1 && r <= MaxExp) {
        WinState().ui.PopupContext = 2;
        if (main) {
            main->resultItem(ResultItem::Omit)->setEnabled(false);
            main->resultItem(ResultItem::Visible)->setEnabled(true);
            main->resultItem(ResultItem::Visible)->setCheckable(true);
            main->resultItem(ResultItem::Visible)->setChecked(!d.ExpOmit(r));
        }
        g->setRow(r);
        if (popup) popup->exec(QCursor::pos());
    }
}

void ResPopupCmd(GridForm *w, int command)
{
    const auto reload = [w](bool rebuild) {
        if (auto *res = qobject_cast<frmResults *>(w))
            res->LoadTable(rebuild);
        else if (auto *thick = qobject_cast<frmModelRes *>(w))
            thick->LoadTable(rebuild);
    };
    DataSet &d = DS();
    QScopedValueRollback busy(WinState().ui.MenuBusy, true);
    const int k = std::max(w->grdEntry->Col() - d.NumLabelCols, 1);
    switch (command) {
    case ResultItem::Omit:
        if (k > MaxElem) break;
        d.OmitElem(k) = !d.OmitElem(k);
        if (k == d.CarbonIdx) d.OmitManual = !d.OmitManual;
        DataChanged(ChResultView, Reload::Now, w->WindowId);
        reload(false);
        return;
    case ResultItem::Visible:
        if (WinState().ui.PopupContext == 1) {
            if (k <= MaxElem) d.ChartShow(k) = !d.ChartShow(k);
            DataChanged(ChChartView, Reload::Now, w->WindowId);
        } else {
            ToggleExpOmit(w->grdEntry->Row(), w);
            DataChanged(ChResultView, Reload::Now, w->WindowId);
            reload(true);
        }
        return;
    case ResultItem::ResetAll:
        if (WinState().ui.PopupContext == 1) {
            for (int e = 1; e <= d.NumElem; ++e) {
                d.OmitElem(e) = false;
                d.ChartShow(e) = true;
            }
            d.OmitManual = false;
        } else {
            for (int x = 1; x <= MaxExp; ++x)
                d.ExpOmit(x) = false;
        }
        DataChanged(ChResultView, Reload::Now, w->WindowId);
        reload(true);
        return;
    default:
        return;
    }
}
