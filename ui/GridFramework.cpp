#include "ui/GridFramework.h"
#include "platform/Twips.h"
#include "platform/WindowPlace.h"

#include "data/Changes.h"
#include "ui/CellEdit.h"

#include "data/DataSet.h"
#include "engine/ErrorStatus.h"
#include "platform/core/Services.h"
#include "ui/GridForm.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/frmElements.h"
#include "ui/frmIMFPs.h"
#include "ui/frmIntensity.h"
#include "ui/frmResults.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {
QPointer<QMdiArea> theArea;
QPointer<QWidget> lastActivated; // the window whose Activate ran last

int IdOf(const QWidget *w)
{
    return Windows::IdOf(w);
}

void OnActivated(QMdiSubWindow *sw);

// A table window reloads with its table's painting held, so that the table paints once, when it is whole,
// even where the reload shows a message in between. Only the table is held: it repaints after a reload
// anyway, where holding the whole window would repaint all of it. While it reloads, the cell moves of the
// reload are no leaving of a cell by the user: nothing is evaluated or stored for them.
class ReloadGuard {
  public:
    explicit ReloadGuard(QWidget *w)
    {
        if (auto *f = qobject_cast<GridForm *>(w)) {
            form_ = f;
            wasReloading_ = f->Reloading;
            f->Reloading = true;
            grid_ = f->grdEntry;
            if (grid_) grid_->setPaintHeld(true);
        }
    }
    ~ReloadGuard()
    {
        if (grid_) grid_->setPaintHeld(false);
        if (form_) form_->Reloading = wasReloading_;
    }
    Q_DISABLE_COPY(ReloadGuard)

  private:
    QPointer<GridForm> form_;
    QPointer<Grid> grid_;
    bool wasReloading_ = false;
};

// A reload keeps the table's current cell and selection where the user left them: the next key typed goes
// where the user put it, whatever another window's change reloaded meanwhile.
class KeptCell {
  public:
    explicit KeptCell(QWidget *w)
    {
        auto *f = qobject_cast<GridForm *>(w);
        grid_ = f ? f->grdEntry : nullptr;
        if (!grid_) return;
        row_ = grid_->Row();
        col_ = grid_->Col();
        rowSel_ = grid_->RowSel();
        colSel_ = grid_->ColSel();
    }
    ~KeptCell()
    {
        if (!grid_ || grid_->Rows() == 0 || grid_->Cols() == 0) return;
        if (grid_->Row() == row_ && grid_->Col() == col_ && grid_->RowSel() == rowSel_ && grid_->ColSel() == colSel_)
            return;
        grid_->setCurrentCell(row_, col_);
        grid_->setRowSel(rowSel_);
        grid_->setColSel(colSel_);
    }
    Q_DISABLE_COPY(KeptCell)

  private:
    QPointer<Grid> grid_;
    int row_ = 0, col_ = 0, rowSel_ = 0, colSel_ = 0;
};

// The messages of a window reloaded while the user works in another: none is shown then (a box raised in the
// background takes the keys the user types), and the window shows them when the user next activates it. A
// question is not asked either: it gets no answer, which changes nothing, and is asked when the reload in front
// comes. Nor does the event loop run meanwhile: a message of the window the user is in would be held here.
class HeldMessages final : public ServicesLayer {
  public:
    bool held() const { return held_; }
    const QList<HeldMessage> &messages() const { return messages_; }

    MsgAnswer message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title) override
    {
        return Hold(text, icon, buttons, title);
    }
    MsgAnswer messageDefault(const QString &text, MsgIcon icon, MsgButtons buttons, int) override
    {
        return Hold(text, icon, buttons, QString());
    }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override
    {
        held_ = true;
        return std::nullopt;
    }
    bool showsMessages() const override { return false; }
    void beep() override {}
    void progress(int) override {}
    void yield() override {}

  private:
    MsgAnswer Hold(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title)
    {
        held_ = true;
        if (buttons != MsgButtons::Ok) return MsgAnswer::None;
        // Kept as it came: the check that raised it may tell it only once (the element check), and that once was
        // here.
        messages_.append({text, icon, title, LastChange(ChAll)});
        return MsgAnswer::Ok;
    }
    bool held_ = false;
    QList<HeldMessage> messages_;
};

// Notes the texts of the messages that reach the user while it lives.
class ShownTexts final : public ServicesLayer {
  public:
    QStringList texts;
    MsgAnswer message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title) override
    {
        texts.append(text);
        return inner_.message(text, icon, buttons, title);
    }
    MsgAnswer messageDefault(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton) override
    {
        texts.append(text);
        return inner_.messageDefault(text, icon, buttons, defaultButton);
    }
};

} // namespace

bool ActivateBeforeInput(QWidget *child)
{
    auto *sw = child ? qobject_cast<QMdiSubWindow *>(child->parentWidget()) : nullptr;
    if (!theArea || !sw || IdOf(child) < 0) return true;
    // Finished before the activation moves the focus: a focus loss in the middle of it finds the edit's window
    // half left (the number dropped), or its commit reloads every window while the clicked one is coming up.
    if (GridForm *editing = OpenEditWindow(); editing && editing != child && !CommitOpenEdit(true)) return false;
    if (sw->widget() == lastActivated) return true;
    theArea->setActiveSubWindow(sw);
    OnActivated(sw); // when the area already counted it active, its activation signal may still be on the way
    return true;
}

namespace {
// A closed child window lingers in the area's list until its deferred deletion: only open ones count.
bool Loaded(const QMdiSubWindow *sw)
{
    return IdOf(sw->widget()) >= 0;
}

// Frame and caption of a child window: outer size less the client area.
} // namespace

QSize FrameExtra(QMdiSubWindow *sw)
{
    const QMargins m = sw->contentsMargins();
    if (m.left() + m.right() > 0 || m.top() + m.bottom() > 0) return {m.left() + m.right(), m.top() + m.bottom()};
    const int frame = sw->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sw);
    const int title = sw->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sw);
    return {2 * frame, title + frame};
}

namespace {
// The outer width at which a subwindow's title bar shows its caption whole: the bar's buttons and margins, which
// do not grow with it, and the caption in the title bar's font. The subwindow lays its bar out inside a border of
// 4 pixels; the Fusion style draws the caption bold and keeps 14 pixels beside it.
int TitleBarWidth(QMdiSubWindow *sw)
{
    constexpr int Border = 4, CaptionMargin = 14;
    constexpr int Wide = 10000;
    QStyleOptionTitleBar o;
    o.initFrom(sw);
    o.subControls = QStyle::SC_All;
    o.titleBarFlags = sw->windowFlags();
    o.icon = sw->windowIcon();
    o.text = sw->windowTitle();
    o.rect = QRect(0, 0, Wide, sw->style()->pixelMetric(QStyle::PM_TitleBarHeight, &o, sw));
    const int label = sw->style()->subControlRect(QStyle::CC_TitleBar, &o, QStyle::SC_TitleBarLabel, sw).width();
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return Wide - label + 2 * Border + CaptionMargin + QFontMetrics(font).horizontalAdvance(o.text) + 2; // rounding
}
} // namespace

QMdiArea *ChildArea()
{
    return theArea;
}

namespace {
auto HeldFor(const QWidget *w)
{
    QList<HeldBack> &held = WinState().framework.Held;
    return std::find_if(held.begin(), held.end(), [w](const HeldBack &h) { return h.window.data() == w; });
}

bool IsHeldBack(const QWidget *w)
{
    return HeldFor(w) != WinState().framework.Held.end();
}

// Reloads an open window that shows the data set, painting it once. A window the user is not in reloads with
// its messages held back until the user activates it: its reload in front then asks its questions again and
// shows its messages, and a held message that reload does not show again comes after it.
void ReloadWindow(QWidget *w, int id, bool rebuild, bool background = false)
{
    if (!qobject_cast<GridForm *>(w) && !IsDataWindowId(id)) return;
    QList<HeldMessage> due;
    {
        const ReloadGuard guard(w);
        const KeptCell kept(w);
        if (background) {
            const HeldMessages held;
            Windows::Refresh(id, rebuild);
            if (!held.held()) return;
            QList<HeldBack> &heldBack = WinState().framework.Held;
            heldBack.removeIf([](const HeldBack &h) { return !h.window; }); // windows closed meanwhile
            auto it = HeldFor(w);
            if (it == heldBack.end()) it = heldBack.insert(heldBack.end(), HeldBack{w, {}});
            for (const HeldMessage &m : held.messages())
                if (std::none_of(it->messages.begin(), it->messages.end(),
                                 [&m](const HeldMessage &k) { return k.text == m.text; }))
                    it->messages.append(m);
            return;
        }
        const auto it = HeldFor(w);
        if (it == WinState().framework.Held.end()) {
            Windows::Refresh(id, rebuild);
            return;
        }
        due = it->messages;
        WinState().framework.Held.erase(it);
        const ShownTexts shown;
        Windows::Refresh(id, rebuild);
        // A message held before a later change tells of an error that may be mended by now: with no error left
        // in the data set it would mislead.
        const bool errorsLeft = CorrectionErrorsPending();
        due.removeIf([&shown, errorsLeft](const HeldMessage &m) {
            return shown.texts.contains(m.text) || (!errorsLeft && m.serial != LastChange(ChAll));
        });
    }
    for (const HeldMessage &m : due)
        Svc().message(m.text, m.icon, MsgButtons::Ok, m.title);
}

// Activate runs when another child window becomes the active one, not when the program regains the focus.
void OnActivated(QMdiSubWindow *sw)
{
    if (!sw || !sw->widget() || sw->widget() == lastActivated) return;
    lastActivated = sw->widget();
    QWidget *w = sw->widget();
    // Messages held back while the window was reloaded in the background come now, and its questions are asked:
    // it reloads in front, a reload that its Activate may not do (nothing changed since).
    if (IsHeldBack(w)) {
        ReloadWindow(w, IdOf(w), false);
        if (auto *f = qobject_cast<GridForm *>(w)) f->JustLoaded = false;
    } else if (auto *f = qobject_cast<GridForm *>(w)) {
        const ReloadGuard guard(f);
        f->Form_Activate();
    }
}

} // namespace

namespace {
// A change announced while the windows reload (a question answered No in the window reloaded in front) waits
// until that reload is over and then reloads what it touched: a reload never runs inside another.
void ReloadFor(const ChangeNote &n)
{
    FrameworkFlags &f = WinState().framework;
    ChangeNote &pending = f.PendingChange;
    if (f.Reloading) {
        pending.what |= n.what;
        if (n.reload == Reload::Rebuild) pending.reload = Reload::Rebuild;
        pending.keepFocus = pending.keepFocus || n.keepFocus;
        return;
    }
    const QScopedValueRollback busy(f.Reloading, true);
    for (ChangeNote next = n; next.what; next = std::exchange(pending, ChangeNote{}))
        RefreshWindows(next.reload == Reload::Rebuild, next.keepFocus, next.what, next.from);
}
} // namespace

void SetChildArea(QMdiArea *area)
{
    if (theArea) QObject::disconnect(theArea, &QMdiArea::subWindowActivated, nullptr, nullptr);
    theArea = area;
    lastActivated = nullptr;
    if (area) QObject::connect(area, &QMdiArea::subWindowActivated, area, &OnActivated);
    // The open windows follow the change path; a replaced data set opens its windows afresh.
    static ChangeSubscription reloads;
    reloads = area ? ChangeSubscription(ChAll,
                                        [](const ChangeNote &n) {
                                            if (!n.replaced) ReloadFor(n);
                                        })
                   : ChangeSubscription();
}

bool IsDataWindowId(int id)
{
    switch (id) {
    case IdElements:
    case IdIntensity:
    case IdIMFPs:
    case IdModIMFPs:
    case IdResults:
    case IdModelRes:
    case IdChart:
    case IdModel:
    case IdModelDraw:
        return true;
    default:
        return false;
    }
}

bool IsGridWindowId(int id)
{
    return id == IdElements || id == IdIntensity || id == IdIMFPs || id == IdResults;
}

GridForm *FindGridForm(int id)
{
    return qobject_cast<GridForm *>(Windows::Find(id));
}

QWidget *ActiveChild()
{
    if (!theArea) return nullptr;
    QMdiSubWindow *sw = theArea->currentSubWindow();
    return sw ? sw->widget() : nullptr;
}

int ActiveChildId()
{
    return IdOf(ActiveChild());
}

bool ShowGridWindow(int id, bool open)
{
    if (!theArea || !IsGridWindowId(id)) return false;
    GridForm *existing = FindGridForm(id);
    if (!open) {
        if (existing) existing->UnloadByCode();
        return FindGridForm(id) != nullptr && !FindGridForm(id)->isHidden();
    }
    if (existing) {
        theArea->setActiveSubWindow(existing->subWindow());
        return true;
    }
    int x = -1, y = -1;
    NextWindowPos(x, y);
    GridForm *f = nullptr;
    switch (id) {
    case IdElements:
        f = new frmElements;
        break;
    case IdIntensity:
        f = new frmIntensity;
        break;
    case IdIMFPs:
        f = new frmIMFPs;
        break;
    default:
        f = new frmResults;
        break;
    }
    QMdiSubWindow *sw = theArea->addSubWindow(f);
    sw->setAttribute(Qt::WA_DeleteOnClose);
    sw->setWindowIcon(QApplication::windowIcon());
    f->Form_Load();
    SetUsableMinimum(f);
    if (x >= 0 && y >= 0) sw->move(TwipsToPixelsX(x), TwipsToPixelsY(y));
    KeepInClientArea(sw);
    KeepClearOfWizard(sw);
    sw->show();
    theArea->setActiveSubWindow(sw);
    return true;
}

void RefreshWindows(bool rebuild, bool keepFocus, Changes what, int from)
{
    DataSet &d = DS();
    if (d.NumElem == 0)
        for (int id : {IdResults, IdIntensity, IdIMFPs, IdModel})
            Windows::Close(id);
    QPointer<QWidget> active = ActiveChild();
    // The windows of results go first: their calculation settles what the tables show with it (the line
    // headers follow the multiline mode the calculation finds).
    QList<QMdiSubWindow *> order = theArea ? theArea->subWindowList(QMdiArea::CreationOrder) : QList<QMdiSubWindow *>();
    std::stable_partition(order.begin(), order.end(), [](const QMdiSubWindow *sw) {
        const int id = IdOf(sw->widget());
        return id == IdResults || id == IdModelRes;
    });
    if (theArea)
        for (QMdiSubWindow *sw : order) {
            QWidget *w = sw->widget();
            if (!Loaded(sw)) continue;
            const int id = IdOf(w);
            if (!(ShownKinds(id) & what) || (!rebuild && id == from)) continue;
            // A minimized window follows too: what its reload works out (the results of Composition and Layer
            // Thickness, a density completed from the library) is what the other windows show. It reloads once
            // more when restored, to fit its layout to the window it then has.
            ReloadWindow(w, id, rebuild, w != active);
            if (sw->isMinimized())
                if (auto *f = qobject_cast<GridForm *>(w)) f->Stale = true;
        }
    if (keepFocus && active && theArea)
        if (auto *sw = qobject_cast<QMdiSubWindow *>(active->parentWidget())) {
            theArea->setActiveSubWindow(sw);
            if (auto *f = qobject_cast<GridForm *>(active.data())) f->grdEntry->setFocus();
        }
}

Changes KindsOf(int id)
{
    switch (id) {
    case IdElements:
        return ChElements;
    case IdIntensity:
        return ChIntensities | ChLabels | ChExpRows;
    case IdIMFPs:
        return ChIMFPs | ChLabels;
    case IdModIMFPs:
        return ChModel | ChModelIMFPs;
    case IdModel:
        return ChModel;
    case IdModelRes:
        return ChThickness | ChLabels;
    case IdResults:
        return ChLabels; // typing there names experiments; Omit and Visible say so themselves
    default:
        return 0;
    }
}

Changes ShownKinds(int id)
{
    // Parameters choose energies, label columns, units and the model's layout: every table shows them.
    constexpr Changes everyTable = ChElements | ChParameters;
    switch (id) {
    case IdElements:
        return everyTable;
    case IdIntensity:
        return everyTable | ChIntensities | ChExpRows | ChLabels;
    case IdIMFPs:
        return everyTable | ChIMFPs | ChExpRows | ChLabels;
    case IdModel:
        return everyTable | ChModel | ChModelIMFPs | ChResultView; // the omit marks of the fit
    case IdModIMFPs:
        return everyTable | ChModel | ChModelIMFPs;
    default:
        return ChAll & ~ChNotes;
    }
}

void GridEdited(GridForm *w)
{
    if (!w) w = qobject_cast<GridForm *>(ActiveChild());
    if (w) w->Edited = true;
}

void AppendTyped(Grid *g, const QString &add)
{
    const QString t = g->Text();
    g->setText((t.trimmed().isEmpty() ? QString() : t) + add);
}

void CommitGrid(GridForm *w)
{
    if (!w) return;
    w->Edited = true;
    w->StoreGrid();
}

bool TakeTyping(GridForm *w, const std::function<void()> &copy, Reload reload)
{
    // A grid older than the data set (Stale) or without typing has nothing the data set lacks.
    if (!w || w->Stale || !w->Edited) return false;
    CommitCellCalc(w, w->EntryRange); // the cell being typed counts with its expression worked out
    w->Edited = false;
    const bool changed = AnnounceIfStoredChanged(KindsOf(w->WindowId), copy, reload, w->WindowId);
    ShowAsLoaded(w);
    return changed;
}

void ShowAsLoaded(GridForm *w)
{
    // A committed cell shows what the data set took, as a load shows it ("1.1" typed shows "1.10").
    if (w) ReloadWindow(w, w->WindowId, false);
}

namespace {
// Notes whether a message met a layer that holds messages back.
class HeldWatch final : public ServicesLayer {
  public:
    bool held = false;
    MsgAnswer message(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title) override
    {
        held = held || !inner_.showsMessages();
        return inner_.message(text, icon, buttons, title);
    }
    MsgAnswer messageDefault(const QString &text, MsgIcon icon, MsgButtons buttons, int defaultButton) override
    {
        held = held || !inner_.showsMessages();
        return inner_.messageDefault(text, icon, buttons, defaultButton);
    }
};

int MainWidth()
{
    return theArea ? theArea->window()->frameGeometry().width() : -1;
}
} // namespace

void LoadNoted(GridForm *w, const std::function<void()> &load)
{
    bool held = false;
    {
        HeldWatch watch;
        load();
        held = watch.held;
    }
    if (!w) return;
    w->LoadedAt = held ? -1 : static_cast<int64_t>(LastChange(ShownKinds(w->WindowId)));
    w->LoadedFor = MainWidth();
}

bool ShowsCurrentData(const GridForm *w)
{
    return w && !w->Stale && w->LoadedAt >= 0 &&
           static_cast<int64_t>(LastChange(ShownKinds(w->WindowId))) <= w->LoadedAt && w->LoadedFor == MainWidth();
}

void StoreActiveGrid()
{
    CommitOpenEdit(true); // a text the cell cannot take stays in its open editor
    if (auto *f = qobject_cast<GridForm *>(ActiveChild())) f->StoreGrid();
}

void UnloadChildren()
{
    if (!theArea) return;
    // The Model window goes first: its close runs the model checks.
    if (QWidget *m = Windows::Find(IdModel))
        if (m->parentWidget()) m->parentWidget()->close();
    for (QMdiSubWindow *sw : theArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!Loaded(sw)) continue;
        if (auto *f = qobject_cast<GridForm *>(sw->widget()))
            f->UnloadByCode();
        else
            sw->close();
    }
    // The frames are deleted later by the event loop; until then they no longer count as loaded.
}

void DiscardChildren()
{
    QScopedValueRollback discard(WinState().framework.Discarding, true);
    QScopedValueRollback noValidate(DS().NoValidate, true);
    UnloadChildren();
}

void SetUsableMinimum(GridForm *w)
{
    QMdiSubWindow *sw = w->subWindow();
    if (!sw || !sw->minimumSize().isNull()) return; // a window with a minimum of its own keeps it
    const Grid *g = w->grdEntry;
    int width = 0, height = 0;
    for (int c = 0; c < std::min(g->Cols(), g->FixedCols() + 1); ++c)
        width += TwipsToPixelsX(g->ColWidth(c));
    for (int r = 0; r < std::min(g->Rows(), g->FixedRows() + 2); ++r)
        height += TwipsToPixelsY(g->RowHeight(r));
    const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize extra = FrameExtra(sw);
    const int top = g->y();
    sw->setMinimumSize(width + bar + 2 * g->frameWidth() + extra.width(),
                       top + height + bar + 2 * g->frameWidth() + extra.height());
}

int SnapToPixels(double value, int axis)
{
    const double p = axis == 1 ? TwipsPerPixelX() : TwipsPerPixelY();
    return static_cast<int>(std::nearbyint(value / p) * p); // the default rounding mode: halves to even
}

void FitFormToGrid(GridForm *w, int maxRows, int maxCols, int topOffset)
{
    Grid *g = w->grdEntry;
    QMdiSubWindow *sw = w->subWindow();
    const int topPx = TwipsToPixelsY(topOffset);
    if (sw && (sw->isMaximized() || sw->isMinimized())) {
        w->fillClientArea(topPx);
        return;
    }
    if (maxCols <= 0 || maxCols >= g->Cols()) maxCols = g->Cols();
    // The margin around whole columns and rows is the grid's own frame (the platform's border sizes).
    const int frame = 2 * g->frameWidth();
    int32_t width = 0;
    for (int c = 0; c < maxCols; ++c)
        width += g->ColWidth(c);
    width += static_cast<int32_t>(frame * TwipsPerPixelX());
    if (maxRows <= 0 || maxRows >= g->Rows()) maxRows = g->Rows();
    int32_t height = 0;
    for (int r = 0; r < maxRows; ++r)
        height += g->RowHeight(r);
    height += static_cast<int32_t>(frame * TwipsPerPixelY());
    const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int bars = Grid::ScrollNone;
    if (maxCols < g->Cols()) {
        height += static_cast<int32_t>(bar * TwipsPerPixelY());
        bars |= Grid::ScrollHorizontal;
    }
    if (maxRows < g->Rows()) {
        width += static_cast<int32_t>(bar * TwipsPerPixelX());
        bars |= Grid::ScrollVertical;
    }
    // Set once, to what the table needs: switched off and on again, the bars would lay the grid out anew and
    // repaint all of it at every reload.
    g->setScrollBars(static_cast<Grid::ScrollBarsMode>(bars));
    int wPx = TwipsToPixelsX(width);
    const int hPx = TwipsToPixelsY(height);
    // A table narrower than the window's title gets the room the title needs, not a cut title.
    if (sw) wPx = std::max(wPx, TitleBarWidth(sw) - FrameExtra(sw).width());
    g->setGeometry(0, topPx, wPx, hPx);
    QScopedValueRollback skip(WinState().framework.SkipResize, true);
    w->resize(wPx, hPx + topPx);
    if (sw) {
        const QSize extra = FrameExtra(sw);
        sw->resize(wPx + extra.width(), hPx + topPx + extra.height());
    }
}

void VisibleGridCols(GridForm *w, int &count)
{
    const Grid *g = w->grdEntry;
    const QWidget *main = theArea ? theArea->window() : nullptr;
    const double limit = 0.95 * (main ? main->frameGeometry().width() * TwipsPerPixelX() : 1e9);
    double sum = 0;
    for (int i = 0; i < g->Cols(); ++i) {
        sum += g->ColWidth(i);
        if (sum > limit) {
            count = i;
            return;
        }
    }
    count = g->Cols();
}

void ChildGeometry(QWidget *w, int &left, int &top, int &width, int &height)
{
    QWidget *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget()) ? w->parentWidget() : w;
    QRect r = frame->geometry();
    if (frame->isMaximized() || frame->isMinimized())
        r = frame->normalGeometry().isValid() ? frame->normalGeometry() : r;
    left = static_cast<int>(std::lround(r.x() * TwipsPerPixelX()));
    top = static_cast<int>(std::lround(r.y() * TwipsPerPixelY()));
    width = static_cast<int>(std::lround(r.width() * TwipsPerPixelX()));
    height = static_cast<int>(std::lround(r.height() * TwipsPerPixelY()));
}

void SetChildGeometry(QWidget *w, int left, int top, int width, int height)
{
    QWidget *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget()) ? w->parentWidget() : w;
    frame->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

void NextWindowPos(int &x, int &y)
{
    if (!theArea) return;
    int count = 0, lastTop = 0, lastH = 0, lastW = 0;
    for (QMdiSubWindow *sw : theArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!Loaded(sw) || IdOf(sw->widget()) == IdPsum) continue;
        ++count;
        int l;
        ChildGeometry(sw->widget(), l, lastTop, lastW, lastH);
    }
    if (count == 1) {
        x = 0;
        y = lastH;
    } else if (count == 2) {
        x = lastW;
        y = lastTop;
    }
}

void KeepInClientArea(QMdiSubWindow *sw)
{
    if (!theArea || !sw || sw->isMaximized() || sw->isMinimized()) return;
    const QRect at = WindowPlace::Within(sw->geometry(), QRect(QPoint(0, 0), ClientAreaSize()));
    if (at != sw->geometry()) sw->move(at.topLeft());
}

void KeepClearOfWizard(QMdiSubWindow *sw)
{
    const QWidget *wizard = Windows::Find(IdWizard);
    if (!theArea || !sw || !wizard || !wizard->isVisible() || !wizard->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    const QWidget *view = theArea->viewport();
    const QRect cover(view->mapFromGlobal(wizard->frameGeometry().topLeft()), wizard->frameGeometry().size());
    QRect r = sw->geometry();
    if (!r.intersects(cover)) return;
    const QRect area(QPoint(0, 0), view->size());
    const QRect left(QPoint(cover.left() - r.width(), r.top()), r.size());
    const QRect below(QPoint(r.left(), cover.bottom() + 1), r.size());
    // The nearer of the two places that lie within the client area.
    const QRect *best = nullptr;
    for (const QRect *place : {&left, &below})
        if (area.contains(*place) && !place->intersects(cover) &&
            (!best ||
             (place->topLeft() - r.topLeft()).manhattanLength() < (best->topLeft() - r.topLeft()).manhattanLength()))
            best = place;
    if (best) sw->move(best->topLeft());
}

QSize ClientAreaSize()
{
    if (!theArea) return {};
    if (theArea->isVisible()) return theArea->viewport()->size();
    // A hidden main window has not been laid out for its current size: its area and the area's viewport still
    // have their first, tiny sizes. Laying the main window out now gives the area the size it is shown with.
    if (QLayout *layout = theArea->window()->layout()) {
        layout->invalidate();
        layout->activate();
    }
    return theArea->contentsRect().size();
}

void DockRight(QWidget *w)
{
    if (!theArea) return;
    QWidget *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget()) ? w->parentWidget() : w;
    frame->move(theArea->viewport()->width() - frame->width(), 0);
}

void ShowParamSummary()
{
    const DataSet &d = DS();
    const bool wanted = WinState().ui.PsumOn && !d.ExampleOpen && !MainWindow::WizardChecked();
    const bool open = Windows::IsOpen(IdPsum);
    if (wanted && open)
        Windows::Refresh(IdPsum, false);
    else if (wanted)
        Windows::Open(IdPsum);
    else if (open)
        Windows::Close(IdPsum);
}
