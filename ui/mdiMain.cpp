#include "ui/mdiMain.h"
#include "data/DataSet.h"
#include "data/ElemCheck.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/SystemProc.h"
#include "platform/HelpViewer.h"
#include "platform/QtServices.h"
#include "platform/core/Services.h"
#include "platform/core/SettingsStore.h"
#include "ui/Artwork.h"
#include "ui/MainState.h"
#include "ui/frmAbout.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWhatsThis>
#include <cmath>

namespace {
mdiMain *theMain = nullptr;

// Window ids of the windows this file dispatches on.
enum : int {
    IdElements = 1,
    IdIntensity = 2,
    IdIMFPs = 3,
    IdModIMFPs = 4,
    IdResults = 5,
    IdModelRes = 6,
    IdChart = 7,
    IdModel = 8,
    IdModelDraw = 9,
    IdNotes = 10,
    IdWizard = 12,
    IdParam = 13,
    IdSimul = 14,
    IdTrans = 22,
    IdSplit = 23
};

// Help context ids of the windows by window id (0: none).
int HelpContextOf(int id)
{
    static const int ids[24] = {0,    3010, 3020, 3030, 3080, 3040, 3090, 3050, 3060, 3110, 200, 700,
                                3500, 1000, 500,  700,  3100, 3070, 300,  400,  600,  0,    0,   2500};
    return id >= 0 && id < 24 ? ids[id] : 0;
}

// Nearest whole number, a half going to the even neighbour.
int32_t RoundEven(double v)
{
    return static_cast<int32_t>(std::nearbyint(v));
}

float IniFloat(const QString &key, float fallback)
{
    bool ok = false;
    const float v = SettingsStore::Get(QStringLiteral("Ini"), key, QString()).trimmed().toFloat(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

int32_t IniInt(const QString &key, int32_t fallback, int32_t lo, int32_t hi)
{
    bool ok = false;
    const double v = SettingsStore::Get(QStringLiteral("Ini"), key, QString()).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < lo || v > hi) return fallback;
    return RoundEven(v);
}

// The stored words True and False; a number is true when not 0. Anything else keeps the default.
bool IniBool(const QString &key, bool fallback)
{
    const QString s = SettingsStore::Get(QStringLiteral("Ini"), key, QString()).trimmed();
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v != 0 : fallback;
}

QString BoolWord(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

mdiMain *mdiMain::Main()
{
    return theMain;
}

double mdiMain::TwipsPerPixelX()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return 1440.0 / (s ? s->logicalDotsPerInchX() : 96.0);
}

double mdiMain::TwipsPerPixelY()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return 1440.0 / (s ? s->logicalDotsPerInchY() : 96.0);
}

mdiMain::mdiMain(const QStringList &arguments, QWidget *parent) : QMainWindow(parent), args(arguments)
{
    theMain = this;
    setWindowTitle(ProgramTitle);
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    area = new QMdiArea(this);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(area);
    BuildMenus();
    BuildStatusBar();
    // One application-wide filter: the NumLock state from key events, clicks on the panels and the client area.
    qApp->installEventFilter(this);

    DataHooks().unloadChildren = [] {
        if (theMain) theMain->UnloadChildren();
    };
    DataHooks().endPrint = [] {
        if (theMain && theMain->hooks.endPrint) theMain->hooks.endPrint();
    };
    FileHooks().editTitle = [](const QString &prompt) {
        if (theMain) theMain->EditTitle(prompt);
    };
    if (auto *qt = dynamic_cast<QtServices *>(&Svc()))
        qt->statusHook = [] {
            if (theMain) theMain->UpdateErrorStatus();
        };
}

mdiMain::~mdiMain()
{
    if (qApp) qApp->removeEventFilter(this);
    if (!closed) WriteIni();
    DataHooks().unloadChildren = nullptr;
    DataHooks().endPrint = nullptr;
    FileHooks().editTitle = nullptr;
    if (auto *qt = dynamic_cast<QtServices *>(&Svc())) qt->statusHook = nullptr;
    if (theMain == this) theMain = nullptr;
}

QMenu *mdiMain::menu(const QString &name) const
{
    for (QMenu *m : menus)
        if (m->objectName() == name) return m;
    return nullptr;
}

void mdiMain::BuildMenus()
{
    auto makeMenu = [this](const QString &name, const QString &title, int helpId, QMenu *parentMenu) {
        QMenu *m = parentMenu ? parentMenu->addMenu(title) : new QMenu(title, this);
        m->setObjectName(name);
        if (helpId) m->menuAction()->setWhatsThis(Help::PopupText(helpId));
        menus.push_back(m);
        return m;
    };
    // Items in index order; "-" is a separator and leaves a null action.
    auto fill = [this](QMenu *m, auto &items, std::initializer_list<const char *> captions) {
        int i = 0;
        for (const char *c : captions) {
            const QString caption = QString::fromLatin1(c);
            items.at(i++) = caption == QLatin1String("-") ? (m->addSeparator(), nullptr) : m->addAction(caption);
        }
    };

    QMenu *file = makeMenu(QStringLiteral("File"), QStringLiteral("&File"), 2010, nullptr);
    fill(file, mnuFileItem,
         {"&New", "&Open...", "Open &Example...", "-", "&Save", "Save &As...", "Save &Defaults", "Save Workspace", "-",
          "&Print...", "Print &Current", "-", "E&xit"});
    mnuFileItem[0]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileItem[1]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileItem[4]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileItem[7]->setCheckable(true);
    mnuFileItem[10]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    QMenu *edit = makeMenu(QStringLiteral("Edit"), QStringLiteral("&Edit"), 2020, nullptr);
    mnuEditItem[0] = edit->addAction(QStringLiteral("&Insert Row"));
    mnuEditItem[1] = edit->addAction(QStringLiteral("&Delete Rows"));
    mnuEditItem[2] = edit->addAction(QStringLiteral("Undo Delete Rows"));
    edit->addSeparator();
    QMenu *copy = makeMenu(QStringLiteral("Copy Table"), QStringLiteral("&Copy Table"), 0, edit);
    mnuEditItem[4] = copy->menuAction();
    fill(copy, mnuCopyto, {"&ASCII", "MS &Word"});
    mnuCopyto[0]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditItem[5] = edit->addAction(QStringLiteral("&Paste Table"));
    mnuEditItem[6] = edit->addAction(QStringLiteral("Clear &Table"));

    QMenu *view = makeMenu(QStringLiteral("View"), QStringLiteral("&View"), 2030, nullptr);
    fill(view, mnuViewItem,
         {"&Elements", "&Intensity", "IM&FP && Contamination", "&Results", "&Chart", "&Model", "Model &Layout", "-",
          "&Parameters...", "&Notes..."});
    for (int i = 0; i <= 6; ++i)
        mnuViewItem[i]->setCheckable(true);

    QMenu *tools = makeMenu(QStringLiteral("Tools"), QStringLiteral("&Tools"), 2040, nullptr);
    mnuToolsItem[0] = tools->addAction(QStringLiteral("&Library Lookup"));
    mnuToolsItem[0]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    tools->addSeparator();
    QMenu *model = makeMenu(QStringLiteral("Model"), QStringLiteral("&Model"), 0, tools);
    mnuToolsItem[2] = model->menuAction();
    fill(model, mnuToolsModel,
         {"&Test Model...", "&Mark Unused IMFPs", "Calculate Molecular &Weight", "Calculate Valence &Electrons",
          "Calculate &IMFPs"});
    mnuToolsItem[3] = tools->addAction(QStringLiteral("Simulation..."));
    mnuToolsItem[4] = tools->addAction(QStringLiteral("Create &Depth Scale"));
    mnuToolsItem[5] = tools->addAction(QStringLiteral("Split Intensity..."));
    tools->addSeparator();
    mnuToolsItem[7] = tools->addAction(QStringLiteral("Data &Wizard..."));
    mnuToolsItem[7]->setCheckable(true);

    mnuWindow = makeMenu(QStringLiteral("Window"), QStringLiteral("&Window"), 2050, nullptr);
    fill(mnuWindow, mnuWindowItem, {"&Cascade", "Tile &Horizontally", "Tile &Vertically", "Ho&me"});

    QMenu *help = makeMenu(QStringLiteral("Help"), QStringLiteral("&Help"), 2060, nullptr);
    fill(help, mnuHelpItem, {"&Help Topics", "Context Help", "What's &This?", "-", "&About XPS Kavrel..."});
    mnuHelpItem[1]->setShortcut(QKeySequence(Qt::Key_F2));
    mnuHelpItem[2]->setShortcut(QKeySequence(Qt::Key_F1));

    // The pop-up menus of the grids and result windows: not on the menu bar.
    QMenu *popup = makeMenu(QStringLiteral("PopUp"), QStringLiteral("PopUp"), 0, nullptr);
    fill(popup, mnuPopupItem, {"Cut Cells", "&Copy Cells", "&Paste Cells", "-", "Undo"});
    QMenu *result = makeMenu(QStringLiteral("PopUpResult"), QStringLiteral("PopUpResult"), 0, nullptr);
    fill(result, mnuResultItem, {"Omit", "Visible", "-", "Reset All"});
    QMenu *modRes = makeMenu(QStringLiteral("PopUpModRes"), QStringLiteral("PopUpModRes"), 0, nullptr);
    fill(modRes, mnuModResItem, {"Omit", "Visible", "-", "Reset All"});
    mnuPopupItem[2]->setEnabled(false);
    mnuPopupItem[4]->setEnabled(false);
    mnuModResItem[0]->setEnabled(false);

    for (QMenu *m : {file, edit, view, tools, mnuWindow, help})
        menuBar()->addMenu(m);

    for (int i = 0; i < static_cast<int>(mnuFileItem.size()); ++i)
        if (mnuFileItem[i])
            connect(mnuFileItem[i], &QAction::triggered, this, [this, i] {
                // Save Workspace inverts its check mark itself, from the state before the click.
                if (i == 7) mnuFileItem[7]->setChecked(!mnuFileItem[7]->isChecked());
                mnuFileItem_Click(i);
            });
    for (int i = 0; i < static_cast<int>(mnuViewItem.size()); ++i)
        if (mnuViewItem[i])
            connect(mnuViewItem[i], &QAction::triggered, this, [this, i] {
                // The action toggled its own check mark; the command inverts it from the state before.
                mnuViewItem[i]->setChecked(!mnuViewItem[i]->isChecked());
                mnuViewItem_Click(i);
            });
    for (int i : {3, 5, 7})
        connect(mnuToolsItem[i], &QAction::triggered, this, [this, i] {
            if (i == 7) mnuToolsItem[7]->setChecked(!mnuToolsItem[7]->isChecked());
            mnuToolsItem_Click(i);
        });
    for (int i = 0; i < 4; ++i)
        connect(mnuWindowItem[i], &QAction::triggered, this, [this, i] { mnuWindowItem_Click(i); });
    for (int i : {0, 1, 2, 4})
        connect(mnuHelpItem[i], &QAction::triggered, this, [this, i] { mnuHelpItem_Click(i); });

    // Opening a menu refreshes the status bar; Edit and View store the active grid first.
    for (QMenu *m : {file, edit, view, tools, mnuWindow, help})
        connect(m, &QMenu::aboutToShow, this, [this, m] {
            if ((m->objectName() == QLatin1String("Edit") || m->objectName() == QLatin1String("View")) &&
                hooks.storeActiveGrid)
                hooks.storeActiveGrid();
            UpdateMenus();
            UpdateErrorStatus();
            if (m == mnuWindow) FillWindowList();
        });
    UpdateMenus();
}

void mdiMain::UpdateMenus()
{
    const DataSet &d = DS();
    auto exists = [this](int id) { return hooks.windowExists && hooks.showWindow && hooks.windowExists(id); };
    const bool structure = d.Settings(1) != 0;

    mnuFileItem[9]->setEnabled(static_cast<bool>(hooks.printDialog));
    mnuFileItem[10]->setEnabled(static_cast<bool>(hooks.printCurrent));

    // Edit and the grid pop-up act on grid windows: nothing to act on until one can be opened.
    const bool grids = exists(IdElements);
    for (int i : {0, 1, 5, 6})
        mnuEditItem[i]->setEnabled(grids);
    mnuEditItem[4]->setEnabled(grids);
    mnuEditItem[2]->setEnabled(false); // set when the Edit menu opens with rows kept (grid windows)

    mnuViewItem[0]->setEnabled(exists(IdElements));
    mnuViewItem[1]->setEnabled(d.NumElem > 0 && exists(IdIntensity));
    mnuViewItem[2]->setEnabled(d.NumElem > 0 && exists(structure ? IdModIMFPs : IdIMFPs));
    mnuViewItem[6]->setEnabled(d.NumElem > 0 && exists(IdModelDraw));
    mnuViewItem[3]->setEnabled(d.NumElem > 0 && d.NumExper > 0 && exists(structure ? IdModelRes : IdResults));
    mnuViewItem[5]->setEnabled(structure && d.NumElem > 0 && exists(IdModel));
    mnuViewItem[8]->setEnabled(exists(IdParam));
    mnuViewItem[9]->setEnabled(exists(IdNotes));
    // A check mark shows that the item's window is open, however it was opened or closed.
    const bool open[7] = {WindowOpen(IdElements),
                          WindowOpen(IdIntensity),
                          WindowOpen(IdIMFPs) || WindowOpen(IdModIMFPs),
                          WindowOpen(IdResults) || WindowOpen(IdModelRes),
                          WindowOpen(IdChart),
                          WindowOpen(IdModel),
                          WindowOpen(IdModelDraw)};
    for (int i = 0; i <= 6; ++i) mnuViewItem[i]->setChecked(open[i]);
    if (hooks.wizardCode) mnuToolsItem[7]->setChecked(WindowOpen(IdWizard));
    mnuViewItem[4]->setEnabled(mnuViewItem[3]->isChecked() && exists(IdChart));

    mnuToolsItem[0]->setEnabled(WindowOpen(IdElements));
    mnuToolsItem[2]->setEnabled(d.NumElem > 0 && d.Settings(1) > 0 && exists(IdModel));
    mnuToolsItem[3]->setEnabled(d.NumElem > 0 && d.Settings(1) >= 2 && exists(IdSimul));
    mnuToolsItem[4]->setEnabled(WindowOpen(IdResults));
    mnuToolsItem[5]->setEnabled(d.NumExper > 0 && d.NumElem > 1 && exists(IdSplit));
    mnuToolsItem[7]->setEnabled(exists(IdWizard) && static_cast<bool>(hooks.wizardCode));
}

// ---------------------------------------------------------------- load and close

void mdiMain::Load()
{
    WinVersion = GetWinVersion();
    ReadIni();
    InitData();
    MainDialogOpen = false;
    if (Shell().AutoWizard && hooks.wizardCode && hooks.showWindow) {
        mnuToolsItem[7]->setChecked(!mnuToolsItem[7]->isChecked());
        hooks.showWindow(IdWizard, true); // it appears with the main window
    }
    if (!args.isEmpty() && !args.constFirst().trimmed().isEmpty()) {
        OpenCommandLineFile();
    } else if (mnuFileItem[7]->isChecked() && hooks.loadWorkspace) {
        if (WindowOpen(IdWizard) && hooks.showWindow) hooks.showWindow(IdWizard, false);
        hooks.loadWorkspace();
    }
    setWindowIcon(ProgramIcon());
    // A missing printer never disables printing here: reports can always go to a PDF file.
    loaded = true;
    UpdateMenus();
}

void mdiMain::ReadIni()
{
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    MainState &s = Shell();
    const float top = IniFloat(QStringLiteral("Top"), 1500), left = IniFloat(QStringLiteral("Left"), 1500);
    const float width = IniFloat(QStringLiteral("Width"), 9000), height = IniFloat(QStringLiteral("Height"), 7500);
    // Keep the window on a screen: a saved place may belong to a monitor that is gone.
    QRect r(RoundEven(left / tx), RoundEven(top / ty), std::max(200, RoundEven(width / tx)),
            std::max(150, RoundEven(height / ty)));
    const QScreen *scr = QGuiApplication::screenAt(r.center());
    if (!scr) scr = QGuiApplication::primaryScreen();
    if (scr) {
        const QRect avail = scr->availableGeometry();
        r.setWidth(std::min(r.width(), avail.width()));
        r.setHeight(std::min(r.height(), avail.height()));
        r.moveLeft(std::clamp(r.left(), avail.left(), avail.right() - r.width() + 1));
        r.moveTop(std::clamp(r.top(), avail.top(), avail.bottom() - r.height() + 1));
    }
    move(r.topLeft());
    resize(r.size());

    const double w = width, t = top; // twips, as read
    s.ChartW = RoundEven(w / 2.2);
    s.ChartH = RoundEven(s.ChartW / 1.4);
    s.DrawW = s.ChartW;
    s.DrawH = s.ChartH;
    s.NotesW = IniInt(QStringLiteral("Nwidth"), RoundEven(w / 2), 0, INT32_MAX);
    s.NotesH = IniInt(QStringLiteral("Nheight"), RoundEven(s.NotesW / 1.4), 0, INT32_MAX);
    s.NotesTop = IniInt(QStringLiteral("Ntop"), RoundEven(t), INT32_MIN, INT32_MAX);
    s.NotesLeft = IniInt(QStringLiteral("Nleft"), 200, INT32_MIN, INT32_MAX);
    s.NotesFont = SettingsStore::Get(QStringLiteral("Ini"), QStringLiteral("Nfont"), QStringLiteral("Courier New"));
    s.NotesSize = static_cast<int16_t>(IniInt(QStringLiteral("Nsize"), 10, 1, 32767));
    s.NotesWrap = static_cast<int16_t>(IniInt(QStringLiteral("Wrap"), 1, -32768, 32767));
    s.CalcWinTop = s.CalcWinLeft = s.SimulWinTop = s.SimulWinLeft = s.ApplWinTop = s.ApplWinLeft = -1;
    s.PrintDlgTop = s.PrintDlgLeft = s.SplitWinTop = s.SplitWinLeft = -1;
    s.AutoWizard = IniBool(QStringLiteral("Wizard"), true);
    DS().IniParams = IniBool(QStringLiteral("Parameters"), false);
    mnuFileItem[7]->setChecked(IniBool(QStringLiteral("Workspace"), false));
    DS().CSExplicit = 5; // item 3 of the maxima list: the explicit cross-section set
}

void mdiMain::WriteIni()
{
    const QString ini = QStringLiteral("Ini");
    auto put = [&ini](const char *key, const QString &v) { SettingsStore::Set(ini, QString::fromLatin1(key), v); };
    const MainState &s = Shell();
    if (!mnuFileItem[7]->isChecked() && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
        put("Top", QString::number(static_cast<float>(pos().y() * ty)));
        put("Left", QString::number(static_cast<float>(pos().x() * tx)));
        put("Width", QString::number(static_cast<float>(width() * tx)));
        put("Height", QString::number(static_cast<float>(height() * ty)));
    }
    put("Nfont", s.NotesFont);
    put("Nsize", QString::number(s.NotesSize));
    put("Nwidth", QString::number(s.NotesW));
    put("Nheight", QString::number(s.NotesH));
    put("Ntop", QString::number(s.NotesTop));
    put("Nleft", QString::number(s.NotesLeft));
    put("Wrap", QString::number(s.NotesWrap));
    put("Wizard", BoolWord(s.AutoWizard));
    put("Parameters", BoolWord(DS().IniParams));
    put("Workspace", BoolWord(mnuFileItem[7]->isChecked()));
}

void mdiMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (measured) return;
    measured = true;
    // The frame is known only once the window is shown.
    const QRect frame = frameGeometry();
    MainState &s = Shell();
    s.BorderW = static_cast<int16_t>(RoundEven((frame.width() - width()) / 2.0 * TwipsPerPixelX()));
    s.CaptionH = static_cast<int16_t>(
        RoundEven((frame.height() - area->height() - statusBar()->height()) * TwipsPerPixelY()) - s.BorderW);
}

// Every way of closing: File/Exit, the close box, the session ending.
void mdiMain::closeEvent(QCloseEvent *event)
{
    if (closed || Closing()) {
        event->accept();
        return;
    }
    event->ignore();
}

bool mdiMain::Closing()
{
    if (AskSaveChanges() == SaveCancel) return false;
    if (DS().PrintJobOpen && hooks.endPrint) hooks.endPrint();
    if (mnuFileItem[7]->isChecked() && hooks.saveWorkspace) hooks.saveWorkspace();
    {
        QScopedValueRollback noValidate(DS().NoValidate, true);
        UnloadChildren();
        for (const QPointer<QWidget> &w : floating)
            if (w) w->close();
    }
    // The unload: the "Ini" settings, the help windows, the tip timer.
    WriteIni();
    Help::CloseAll();
    tmrTipOff->stop();
    closed = true;
    return true;
}

void mdiMain::UnloadChildren()
{
    // Unloading the Model window first runs its model checks before the others go.
    for (QMdiSubWindow *sw : area->subWindowList())
        if (sw->widget() && sw->widget()->property("kvlWindowId").toInt() == IdModel) sw->close();
    for (QMdiSubWindow *sw : area->subWindowList())
        sw->close();
    QCoreApplication::processEvents();
}

void mdiMain::AddFloatingWindow(QWidget *w)
{
    floating.emplace_back(w);
}

void mdiMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!isMinimized()) SetTitle();
}

void mdiMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    // The wizard and the notes window are top-level windows of their own: they follow the main window.
    if (isMinimized()) {
        for (const QPointer<QWidget> &w : floating)
            if (w && w->isVisible()) {
                w->hide();
                hiddenWithMain.emplace_back(w);
            }
    } else {
        for (const QPointer<QWidget> &w : hiddenWithMain)
            if (w) w->show();
        hiddenWithMain.clear();
    }
}

// ---------------------------------------------------------------- child windows

int mdiMain::ActiveWindowId() const
{
    const QMdiSubWindow *sw = area->activeSubWindow();
    if (!sw || !sw->widget()) return -1;
    const QVariant v = sw->widget()->property("kvlWindowId");
    return v.isValid() ? v.toInt() : -1;
}

bool mdiMain::WindowOpen(int id) const
{
    // A closed child lingers in the list until its deferred deletion: it counts as unloaded.
    for (const QMdiSubWindow *sw : area->subWindowList())
        if (!sw->isHidden() && sw->widget() && sw->widget()->property("kvlWindowId").toInt() == id) return true;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->property("kvlWindowId").isValid() && w->property("kvlWindowId").toInt() == id)
            return true;
    return false;
}

void mdiMain::MoveToTopLeft(int id)
{
    for (QMdiSubWindow *sw : area->subWindowList())
        if (sw->widget() && sw->widget()->property("kvlWindowId").toInt() == id) sw->move(0, 0);
}

void mdiMain::ResetFocus()
{
    for (int id : {IdResults, IdModelRes, IdIntensity, IdElements, IdModel, IdIMFPs, IdModIMFPs}) {
        for (QMdiSubWindow *sw : area->subWindowList()) {
            if (!sw->widget() || sw->widget()->property("kvlWindowId").toInt() != id || sw->isMinimized()) continue;
            area->setActiveSubWindow(sw);
            sw->widget()->setFocus();
            return;
        }
    }
}

// ---------------------------------------------------------------- loaded data and drops

int16_t mdiMain::LoadedWizStep() const
{
    const DataSet &d = DS();
    if (d.NumElem == 0) return 1;
    if (!d.IsTemplate && d.NumExper > 0) return 5;
    return 3;
}

void mdiMain::ShowLoadedData()
{
    DataSet &d = DS();
    QScopedValueRollback busy(d.MenuBusy, true);
    const int16_t wizStep = LoadedWizStep();
    if (d.NumElem >= 1) {
        d.NeedCalc = true;
        d.ColsStale = true;
        if (d.Settings(1) != 0) {
            int16_t btn = -1;
            CheckElements(d.ElemOK, 0, btn);
        }
        if (d.IsTemplate) {
            mnuViewItem_Click(1);
            MoveToTopLeft(IdIntensity);
            d.DataFileName.clear();
            d.IsTemplate = false;
        } else if (d.NumExper > 0) {
            mnuViewItem_Click(3);
            if (mnuViewItem[3]->isChecked()) MoveToTopLeft(d.Settings(1) != 0 ? IdModelRes : IdResults);
        }
    }
    if (d.IsTemplate) {
        d.DataFileName.clear();
        d.IsTemplate = false;
    }
    if (hooks.showParamSummary) hooks.showParamSummary();
    SetTitle();
    ShowFileName();
    dialogFolder = d.DataFolder;
    QCoreApplication::processEvents();
    if (WindowOpen(IdWizard) && hooks.wizardCode) hooks.wizardCode(wizStep, true);
    UpdateMenus();
}

bool mdiMain::DropBlocked() const
{
    if (MainDialogOpen || QApplication::activeModalWidget()) return true;
    for (int id = IdParam; id <= IdTrans; ++id)
        if (WindowOpen(id)) return true;
    return false;
}

namespace {
// The first dropped item, when it is a local regular file.
QString DroppedFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().isEmpty()) return {};
    const QUrl url = mime->urls().constFirst();
    if (!url.isLocalFile()) return {};
    const QFileInfo fi(url.toLocalFile());
    return fi.isFile() ? fi.absoluteFilePath() : QString();
}
} // namespace

void mdiMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void mdiMain::dropEvent(QDropEvent *event)
{
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    OpenDroppedFile(path);
}

// ---------------------------------------------------------------- View, Tools, Window and Help commands

void mdiMain::mnuViewItem_Click(int index)
{
    DataSet &d = DS();
    QScopedValueRollback busy(d.MenuBusy, true);
    auto show = [this](int id, bool open) { return hooks.showWindow ? hooks.showWindow(id, open) : false; };
    auto refuse = [this, index](const char *text) {
        Svc().message(QString::fromLatin1(text), MsgIcon::Critical);
        mnuViewItem[index]->setChecked(false);
    };
    if (index >= 0 && index <= 6) {
        QAction *item = mnuViewItem[index];
        const bool on = !item->isChecked();
        item->setChecked(on);
        const bool structure = d.Settings(1) != 0;
        switch (index) {
        case 0:
            item->setChecked(show(IdElements, on));
            break;
        case 1:
        case 2:
            if (on && d.NumElem == 0) {
                refuse("No element specified.    ");
                break;
            }
            item->setChecked(show(index == 1 ? IdIntensity : (structure ? IdModIMFPs : IdIMFPs), on));
            break;
        case 3:
            if (on && structure && d.NumLayers == 0) {
                refuse("Model structure not defined.    ");
                break;
            }
            item->setChecked(show(structure ? IdModelRes : IdResults, on));
            break;
        case 4:
            item->setChecked(show(IdChart, on));
            break;
        case 5:
            if (d.NumElem == 0) {
                refuse("No elements specified.    ");
                break;
            }
            item->setChecked(show(IdModel, on));
            break;
        case 6:
            item->setChecked(show(IdModelDraw, on));
            break;
        }
    } else if (index == 8) {
        show(IdParam, true);
    } else if (index == 9) {
        show(IdNotes, true);
    }
    UpdateMenus();
}

void mdiMain::mnuToolsItem_Click(int index)
{
    DataSet &d = DS();
    QScopedValueRollback busy(d.MenuBusy, true);
    if (!hooks.showWindow) return;
    if (index == 3) {
        if (d.NumLayers == 0) {
            Svc().message(QStringLiteral("Model structure not defined.    "), MsgIcon::Critical);
            return;
        }
        bool any = false;
        for (int x = 1; x <= MaxExp && !any; ++x)
            for (int k = 1; k <= MaxElem && !any; ++k)
                any = d.Intensity(x, k) > 0;
        if (any &&
            Svc().message(QStringLiteral("Intensity data set is not empty.    \r\nDo you want to overwrite?    "),
                          MsgIcon::Question, MsgButtons::OkCancel) != MsgAnswer::Ok)
            return;
        hooks.showWindow(IdSimul, true);
    } else if (index == 5) {
        hooks.showWindow(IdSplit, true);
    } else if (index == 7) {
        QAction *item = mnuToolsItem[7];
        item->setChecked(!item->isChecked());
        hooks.showWindow(IdWizard, item->isChecked());
    }
}

void mdiMain::TileWindows(bool horizontal)
{
    std::vector<QMdiSubWindow *> list;
    for (QMdiSubWindow *sw : area->subWindowList())
        if (sw->isVisible() && !sw->isMinimized()) list.push_back(sw);
    if (list.empty()) return;
    const QRect r = area->viewport()->rect();
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        list[i]->showNormal();
        if (horizontal) // bands one above the other
            list[i]->setGeometry(0, r.height() * i / n, r.width(), r.height() * (i + 1) / n - r.height() * i / n);
        else
            list[i]->setGeometry(r.width() * i / n, 0, r.width() * (i + 1) / n - r.width() * i / n, r.height());
    }
}

void mdiMain::mnuWindowItem_Click(int index)
{
    QScopedValueRollback busy(DS().MenuBusy, true);
    switch (index) {
    case 0:
        area->cascadeSubWindows();
        break;
    case 1:
        TileWindows(true);
        break;
    case 2:
        TileWindows(false);
        break;
    case 3:
        if (QMdiSubWindow *sw = area->activeSubWindow(); sw && !sw->isMinimized() && !sw->isMaximized()) sw->move(0, 0);
        break;
    }
}

void mdiMain::FillWindowList()
{
    for (QAction *a : windowListActions) {
        mnuWindow->removeAction(a);
        a->deleteLater();
    }
    windowListActions.clear();
    const auto subs = area->subWindowList();
    if (subs.isEmpty()) return;
    windowListActions.push_back(mnuWindow->addSeparator());
    int n = 0;
    for (QMdiSubWindow *sw : subs) {
        QAction *a = mnuWindow->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sw->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sw == area->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sw = QPointer<QMdiSubWindow>(sw)] {
            if (sw) area->setActiveSubWindow(sw);
        });
        windowListActions.push_back(a);
    }
}

void mdiMain::mnuHelpItem_Click(int index)
{
    QScopedValueRollback busy(DS().MenuBusy, true);
    switch (index) {
    case 0:
        Help::ShowTopics();
        break;
    case 1: {
        const int id = ActiveWindowId();
        if (id < 0)
            Help::ShowTopics();
        else
            Help::ShowContext(HelpContextOf(id));
        break;
    }
    case 2:
        QWhatsThis::enterWhatsThisMode();
        break;
    case 4: {
        frmAbout about(this);
        about.exec();
        break;
    }
    }
}
