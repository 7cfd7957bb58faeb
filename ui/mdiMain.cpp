#include "ui/mdiMain.h"
#include "data/DataSet.h"
#include "data/ElemCheck.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/Lists.h"
#include "data/SystemProc.h"
#include "platform/Grid.h"
#include "platform/HelpViewer.h"
#include "platform/QtServices.h"
#include "platform/core/Services.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/WindowServices.h"
#include "ui/Artwork.h"
#include "ui/CellEdit.h"
#include "ui/GridFramework.h"
#include "ui/GridWindows.h"
#include "ui/MainIds.h"
#include "ui/ModelWindows.h"
#include "ui/StatusBar.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/Workspace.h"
#include "ui/frmAbout.h"
#include "ui/frmNotes.h"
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
constexpr double FirstStartShare = 0.9; // of the available screen, each way

// Nearest whole number, a half going to the even neighbour.
int32_t RoundEven(double v)
{
    return static_cast<int32_t>(std::nearbyint(v));
}

// No screen is a million twips (about 17 m) across: larger stored lengths are not the program's own.
constexpr double MaxTwips = 1e6;

float IniFloat(const QString &key, float fallback)
{
    bool ok = false;
    const float v = SettingsStore::Get(QStringLiteral("Ini"), key, QString()).trimmed().toFloat(&ok);
    return ok && std::isfinite(v) && std::fabs(v) <= MaxTwips ? v : fallback;
}

int32_t IniInt(const QString &key, int32_t fallback, double lo, double hi)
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
    return Grid::twipsPerPixelX();
}

double mdiMain::TwipsPerPixelY()
{
    return Grid::twipsPerPixelY();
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
    // Items that act on the active window follow it, so that their shortcuts work wherever they would act.
    connect(area, &QMdiArea::subWindowActivated, this, [this] {
        if (theMain == this) UpdateMenus();
    });
    status = new StatusPanels(this);
    // A click on the empty client area refreshes the error panel.
    area->viewport()->installEventFilter(this);
}

mdiMain::~mdiMain()
{
    if (!closed) WriteIni();
    if (theMain == this) theMain = nullptr;
}

// ---------------------------------------------------------------- load and close

void mdiMain::Load(bool wizardAfterPaint)
{
    WinVersion = GetWinVersion();
    ReadIni();
    WriteFirstStartDefaults();
    InitData();
    MainDialogOpen = false;
    const bool commandLineFile = !args.isEmpty() && !args.constFirst().trimmed().isEmpty();
    if (WinState().main.AutoWizard && Windows::Exists(IdWizard)) {
        mnuToolsItem[ToolsItem::DataWizard]->setChecked(true);
        // A file or workspace opened at start-up talks to it: then it is built at once.
        if (!wizardAfterPaint || commandLineFile || mnuFileItem[FileItem::SaveWorkspace]->isChecked())
            Windows::Open(IdWizard); // it appears with the main window
        else
            wizardPending = 1;
    }
    if (commandLineFile) {
        OpenCommandLineFile();
    } else if (mnuFileItem[FileItem::SaveWorkspace]->isChecked()) {
        Windows::Close(IdWizard);
        LoadWorkspace();
    }
    setWindowIcon(ProgramIcon());
    // A missing printer never disables printing here: reports can always go to a PDF file.
    UpdateMenus();
}

void mdiMain::ReadIni()
{
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    MainState &s = WinState().main;
    float top = IniFloat(QStringLiteral("Top"), 1500), left = IniFloat(QStringLiteral("Left"), 1500);
    float width = IniFloat(QStringLiteral("Width"), 9000), height = IniFloat(QStringLiteral("Height"), 7500);
    // At the first start (no stored size) 9000 x 7500 twips would cut off the windows a data set opens: the
    // window takes most of the screen instead, centred where no place is stored.
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary && SettingsStore::Get(QStringLiteral("Ini"), QStringLiteral("Width"), QString()).isEmpty() &&
        SettingsStore::Get(QStringLiteral("Ini"), QStringLiteral("Height"), QString()).isEmpty()) {
        const QRect avail = primary->availableGeometry();
        width = static_cast<float>(std::floor(avail.width() * FirstStartShare) * tx);
        height = static_cast<float>(std::floor(avail.height() * FirstStartShare) * ty);
        if (SettingsStore::Get(QStringLiteral("Ini"), QStringLiteral("Left"), QString()).isEmpty())
            left = static_cast<float>(std::round(avail.left() + avail.width() * (1 - FirstStartShare) / 2) * tx);
        if (SettingsStore::Get(QStringLiteral("Ini"), QStringLiteral("Top"), QString()).isEmpty())
            top = static_cast<float>(std::round(avail.top() + avail.height() * (1 - FirstStartShare) / 2) * ty);
    }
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
    s.NotesW = IniInt(QStringLiteral("Nwidth"), RoundEven(w / 2), 0, MaxTwips);
    s.NotesH = IniInt(QStringLiteral("Nheight"), RoundEven(s.NotesW / 1.4), 0, MaxTwips);
    s.NotesTop = IniInt(QStringLiteral("Ntop"), RoundEven(t), -MaxTwips, MaxTwips);
    s.NotesLeft = IniInt(QStringLiteral("Nleft"), 200, -MaxTwips, MaxTwips);
    s.NotesFont = SettingsStore::Get(QStringLiteral("Ini"), QStringLiteral("Nfont"), QStringLiteral("Courier New"));
    s.NotesSize = static_cast<int16_t>(IniInt(QStringLiteral("Nsize"), 10, 1, 400));
    s.NotesWrap = static_cast<int16_t>(IniInt(QStringLiteral("Wrap"), 1, -32768, 32767));
    s.CalcWinTop = s.CalcWinLeft = s.SimulWinTop = s.SimulWinLeft = s.ApplWinTop = s.ApplWinLeft = -1;
    s.PrintDlgTop = s.PrintDlgLeft = s.SplitWinTop = s.SplitWinLeft = -1;
    s.AutoWizard = IniBool(QStringLiteral("Wizard"), true);
    DS().IniParams = IniBool(QStringLiteral("Parameters"), false);
    mnuFileItem[FileItem::SaveWorkspace]->setChecked(IniBool(QStringLiteral("Workspace"), false));
    DS().CSExplicit = ValInt(ListItem(3, ResStr(ResSettingMax))); // the highest cross-section code: explicit values
}

void mdiMain::WriteIni()
{
    const QString ini = QStringLiteral("Ini");
    std::vector<std::pair<QString, QString>> values;
    auto put = [&values](const char *key, const QString &v) { values.emplace_back(QString::fromLatin1(key), v); };
    const MainState &s = WinState().main;
    if (!mnuFileItem[FileItem::SaveWorkspace]->isChecked() &&
        !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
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
    put("Workspace", BoolWord(mnuFileItem[FileItem::SaveWorkspace]->isChecked()));
    SettingsStore::SetAll(ini, values);
}

void mdiMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (measured) return;
    measured = true;
    // The frame is known only once the window is shown.
    const QRect frame = frameGeometry();
    MainState &s = WinState().main;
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
    CommitOpenEdit();
    if (AskSaveChanges() == SaveCancel) return false;
    UpperWindows().endPrintJob();
    if (mnuFileItem[FileItem::SaveWorkspace]->isChecked()) SaveWorkspace();
    // The windows go without reading back, checking or asking.
    DS().NoValidate = true;
    UnloadChildren();
    for (const QPointer<QWidget> &w : floating)
        if (w) w->close();
    DS().NoValidate = false;
    // The unload: the "Ini" settings, the help windows, the tip timer.
    WriteIni();
    Help::CloseAll();
    status->Stop();
    closed = true;
    return true;
}

void mdiMain::UnloadChildren()
{
    // Unloading the Model window first runs its model checks before the others go.
    for (QMdiSubWindow *sw : area->subWindowList())
        if (Windows::IdOf(sw->widget()) == IdModel) sw->close();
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
    if (!isMinimized()) status->SetTitle();
}

bool mdiMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == area->viewport() && event->type() == QEvent::MouseButtonPress) status->UpdateErrorStatus();
    if (watched == area->viewport() && event->type() == QEvent::Paint && wizardPending == 1) {
        wizardPending = 2;
        QTimer::singleShot(0, this, [this] {
            if (wizardPending != 2) return; // the user chose otherwise meanwhile
            wizardPending = 0;
            if (!UpperWindows().wizardLoaded()) Windows::Open(IdWizard);
        });
    }
    return QMainWindow::eventFilter(watched, event);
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
    return sw ? Windows::IdOf(sw->widget()) : -1;
}

void mdiMain::MoveToTopLeft(int id)
{
    for (QMdiSubWindow *sw : area->subWindowList())
        if (Windows::IdOf(sw->widget()) == id) sw->move(0, 0);
}

void mdiMain::ResetFocus()
{
    for (int id : {IdResults, IdModelRes, IdIntensity, IdElements, IdModel, IdIMFPs, IdModIMFPs}) {
        for (QMdiSubWindow *sw : area->subWindowList()) {
            if (sw->isHidden() || sw->isMinimized() || Windows::IdOf(sw->widget()) != id) continue;
            area->setActiveSubWindow(sw);
            // The keyboard goes to the window's table, so that the first key typed lands in a cell.
            QWidget *w = sw->widget();
            if (auto *grid = w->findChild<Grid *>())
                grid->setFocus(Qt::OtherFocusReason);
            else
                w->setFocus(Qt::OtherFocusReason);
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
    QScopedValueRollback busy(WinState().ui.MenuBusy, true);
    const int16_t wizStep = LoadedWizStep();
    if (d.NumElem >= 1) {
        d.NeedCalc = true;
        d.ColsStale = true;
        if (d.Settings(Set::Model) != ModHomogen) {
            ShowNotices(CheckElements(0).notices);
        }
        if (d.IsTemplate) {
            mnuViewItem_Click(ViewItem::Intensity);
            MoveToTopLeft(IdIntensity);
            d.DataFileName.clear();
            d.IsTemplate = false;
        } else if (d.NumExper > 0) {
            mnuViewItem_Click(ViewItem::Results);
            if (mnuViewItem[ViewItem::Results]->isChecked())
                MoveToTopLeft(d.Settings(Set::Model) != ModHomogen ? IdModelRes : IdResults);
        }
    }
    if (d.IsTemplate) {
        d.DataFileName.clear();
        d.IsTemplate = false;
    }
    ShowParamSummary();
    status->SetTitle();
    status->ShowFileName();
    QCoreApplication::processEvents();
    if (UpperWindows().wizardLoaded()) {
        UpperWindows().wizardStep(wizStep, true);
        UpperWindows().wizardOnTopAgain();
    }
    UpdateMenus();
}

bool mdiMain::DropBlocked() const
{
    if (MainDialogOpen || QApplication::activeModalWidget()) return true;
    for (int id = IdParam; id <= IdTrans; ++id)
        if (Windows::IsOpen(id)) return true;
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
    // Opened once the drag is over: the save question must not hold the drag source, and the focus given to a
    // grid must not be taken back when the drag ends and the window manager activates a window.
    QTimer::singleShot(0, this, [this, path] { OpenDroppedFile(path); });
}
