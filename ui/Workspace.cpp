#include "ui/Workspace.h"
#include "output/frmModelDraw.h"

#include "data/DataSet.h"
#include "data/ElemCheck.h"
#include "data/FileIO.h"
#include "data/SaveFile.h"
#include "data/SystemProc.h"
#include "output/frmChart.h"
#include "platform/core/Services.h"
#include "platform/core/Win1252.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/MainState.h"
#include "ui/StatusBar.h"
#include "ui/WindowRegistry.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>
#include <cmath>
#include <vector>

namespace {
const QString Header = QStringLiteral("XPS Kavrel Workspace");
// Every "Pos ", "Win " and "Top " line ends in a multiple of this number; 99 times it stays below 32768.
constexpr int CheckMultiplier = 317;
constexpr int MaxFields = 42;

QString CheckNumber()
{
    return QString::number(QRandomGenerator::global()->bounded(100) * CheckMultiplier);
}

// The shortest text that reads back as the same single-precision number, with "." whatever the locale.
QString FloatText(float v)
{
    for (int p = 1; p <= 9; ++p) {
        const QString s = QString::number(static_cast<double>(v), 'g', p);
        if (s.toFloat() == v) return s.toUpper();
    }
    return QString::number(static_cast<double>(v), 'g', 9).toUpper();
}

QString Flag(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

int StateOf(const QWidget *frame)
{
    if (frame->isMinimized()) return 1;
    if (frame->isMaximized()) return 2;
    return 0;
}

QWidget *FrameOf(QWidget *w)
{
    return qobject_cast<QMdiSubWindow *>(w->parentWidget()) ? w->parentWidget() : w;
}

int IdOf(const QWidget *w)
{
    return Windows::IdOf(w);
}

// The loaded windows in the order they were loaded: the main window first, then the child windows, then
// the top-level windows of their own (notes, wizard).
std::vector<QWidget *> LoadedWindows()
{
    std::vector<QWidget *> list;
    if (mdiMain::Main()) list.push_back(mdiMain::Main());
    if (QMdiArea *area = ChildArea())
        for (QMdiSubWindow *sw : area->subWindowList(QMdiArea::CreationOrder))
            if (IdOf(sw->widget()) > 0 && !sw->isHidden()) list.push_back(sw->widget());
    for (QWidget *w : QApplication::topLevelWidgets())
        if (IdOf(w) > 0 && w->isVisible() && w != mdiMain::Main()) list.push_back(w);
    return list;
}

// Reading numbers: the numeric value of the text with "." as decimal separator, rounded to the target.
bool NumField(const QStringList &f, int i, double &v)
{
    if (i < 1 || i > f.size()) return false;
    bool ok = false;
    v = f[i - 1].trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

bool IntField(const QStringList &f, int i, int32_t &v, double lo = -2147483648.0, double hi = 2147483647.0)
{
    double d = 0;
    if (!NumField(f, i, d)) return false;
    d = std::nearbyint(d);
    if (d < lo || d > hi) return false;
    v = static_cast<int32_t>(d);
    return true;
}

bool Int16Field(const QStringList &f, int i, int16_t &v)
{
    int32_t x = 0;
    if (!IntField(f, i, x, -32768, 32767)) return false;
    v = static_cast<int16_t>(x);
    return true;
}

bool CheckPasses(const QStringList &f, int i)
{
    int16_t v = 0;
    return Int16Field(f, i, v) && v % CheckMultiplier == 0;
}

// Twips from the file, kept so that the rectangle lies within bounds (also twips).
void KeepWithin(const QRect &bounds, int32_t &left, int32_t &top, int32_t &width, int32_t &height)
{
    if (bounds.isEmpty()) return;
    width = std::clamp(width, std::min(bounds.width(), 1500), bounds.width());
    height = std::clamp(height, std::min(bounds.height(), 600), bounds.height());
    left = std::clamp(left, bounds.left(), bounds.left() + bounds.width() - width);
    top = std::clamp(top, bounds.top(), bounds.top() + bounds.height() - height);
}

QRect ToTwips(const QRect &px)
{
    const double tx = Grid::twipsPerPixelX(), ty = Grid::twipsPerPixelY();
    return QRect(int(std::lround(px.x() * tx)), int(std::lround(px.y() * ty)), int(std::lround(px.width() * tx)),
                 int(std::lround(px.height() * ty)));
}

// The screen a top-level window goes to, in twips.
QRect ScreenTwips()
{
    const QScreen *scr = QGuiApplication::primaryScreen();
    return scr ? ToTwips(scr->availableGeometry()) : QRect();
}

bool PlaceWindow(int id, int32_t left, int32_t top, int32_t width, int32_t height, int state)
{
    // A child window stays inside the main window's client area, a window of its own on the screen.
    if (id == IdNotes || !ChildArea())
        KeepWithin(ScreenTwips(), left, top, width, height);
    else
        KeepWithin(ToTwips(QRect(QPoint(0, 0), ClientAreaSize())), left, top, width, height);
    if (!mdiMain::Main()) return false;
    Windows::Open(id);
    QWidget *w = Windows::Find(id);
    if (!w) return false;
    SetChildGeometry(w, left, top, width, height);
    if (auto *table = qobject_cast<GridForm *>(w)) table->KeepUserSize();
    QWidget *frame = FrameOf(w);
    if (state == 1)
        frame->showMinimized();
    else if (state == 2)
        frame->showMaximized();
    else
        frame->showNormal();
    return true;
}

// A workspace line holds at most 42 short fields or one file path; a workspace file a few hundred lines.
constexpr qint64 MaxLineBytes = 8192;
// No screen is a million twips across: a place beyond it is not the program's own.
constexpr int32_t MaxTwips = 1000000;
constexpr qint64 MaxFileBytes = 1 << 20;

// Where the reading is, and why it stopped (empty: a stop that needs no words).
struct ReadPlace {
    int line = 0;
    QString why;
} place;

QString AtLine(const char *what)
{
    return QStringLiteral("line %1 %2").arg(place.line).arg(QLatin1String(what));
}

// One line of the file without its line end; false at the end of the file or at a line too long to be one.
bool NextLine(QFile &file, QString &text)
{
    if (file.atEnd()) return false;
    ++place.line;
    const QByteArray raw = file.readLine(MaxLineBytes);
    if (!raw.endsWith('\n') && !file.atEnd()) {
        place.why = AtLine("is longer than any workspace line");
        return false;
    }
    text = FromWin1252(raw);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return true;
}

bool NextFields(QFile &file, QStringList &fields)
{
    QString text;
    if (!NextLine(file, text)) return false;
    fields = SplitFields(text, QStringLiteral(" ,"));
    if (fields.size() <= MaxFields) return true;
    place.why = AtLine("holds more values than any workspace line");
    return false;
}

// Ends the reading with the sound; a stop with a reason also says what was not restored and why.
bool Stop(const QString &why = QString())
{
    Svc().beep();
    const QString reason = why.isEmpty() ? place.why : why;
    if (!reason.isEmpty())
        Svc().message(QStringLiteral("The saved workspace was not restored completely: ") + reason +
                          QStringLiteral(".    "),
                      MsgIcon::Exclamation);
    return false;
}

// Reads one window group after its "Win " line; false stops the reading.
bool ReadWindowGroup(QFile &file, const QStringList &f, int16_t id, int16_t state)
{
    DataSet &d = DS();
    int32_t left = 0, top = 0, width = 0, height = 0;
    if (!IntField(f, 5, left) || !IntField(f, 6, top) || !IntField(f, 7, width) || !IntField(f, 8, height))
        return false;
    QStringList g;
    auto follow = [&](const char *tag, int num) {
        if (!NextFields(file, g) || g.isEmpty() || g[0] != QLatin1String(tag)) return false;
        int16_t n = 0;
        return Int16Field(g, 2, n) && n == num;
    };
    auto flags = [&](Vec<bool, MaxExp> &out) {
        for (int j = 1; j <= d.NumExper; ++j) {
            double v = 0;
            if (!NumField(g, j + 2, v)) return false;
            out(j) = v != 0;
        }
        return true;
    };
    switch (id) {
    case IdResults: {
        if (!follow("Par", 5)) return false;
        double scale = 0, merge = 0, manual = 0;
        int16_t depth = 0, type = 0, base = 0;
        // Taken only when the whole line reads, each value within its range: a hand-edited file can select
        // nothing that does not exist.
        if (!Int16Field(g, 3, type) || !Int16Field(g, 4, base) || !NumField(g, 5, scale) || !NumField(g, 6, merge) ||
            !Int16Field(g, 7, depth) || !NumField(g, 8, manual))
            return false;
        d.ResType = std::clamp<int16_t>(type, 0, 7);
        d.BaseElem = std::clamp<int16_t>(base, 1, std::max<int16_t>(1, d.NumElem));
        d.ResScale = std::isfinite(scale) && scale > 0 && scale <= 1e6 ? static_cast<float>(scale) : 1.0f;
        d.MergeStates = merge != 0;
        d.DepthColOn = depth != 0;
        d.OmitManual = manual != 0;
        if (!follow("Exp", 5) || !flags(d.ExpOmit)) return false;
        if (!follow("Elm", 5)) return false;
        for (int k = 1; k <= d.NumElem; ++k) {
            int16_t v = 0;
            if (!Int16Field(g, k + 2, v)) return false;
            d.OmitElem(k) = v / 2 != 0;
            d.ChartShow(k) = v % 2 != 0;
        }
        PlaceWindow(id, left, top, width, height, state);
        return true;
    }
    case IdModelRes:
        if (!follow("Exp", 6) || !flags(d.ExpOmit)) return false;
        PlaceWindow(id, left, top, width, height, state);
        return true;
    case IdChart: {
        int16_t axis = 0;
        if (!follow("Par", 7) || !Int16Field(g, 3, axis)) return false;
        d.ChartAxis = axis >= 1 && axis <= MaxLabels ? axis : int16_t(1);
        int32_t mode = 0;
        if (!IntField(g, 4, mode)) return false;
        PlaceWindow(id, left, top, width, height, state);
        if (frmChart *chart = ChartWindow()) chart->SetColourMode(mode);
        return true;
    }
    case IdModelDraw: {
        double colours = 0, legend = 0;
        int16_t sel = 0;
        if (!follow("Par", 9) || !NumField(g, 3, colours) || !NumField(g, 4, legend) || !Int16Field(g, 5, sel))
            return false;
        d.SelExp = std::clamp<int16_t>(sel, 1, std::max<int16_t>(1, d.NumExper));
        PlaceWindow(id, left, top, width, height, state);
        if (frmModelDraw *w = ModelDrawWindow()) {
            w->Colours = colours != 0;
            w->Legend = legend != 0;
        }
        Windows::Refresh(IdModelDraw, false);
        return true;
    }
    case IdPsum: {
        if (mdiMain::Main()) Windows::Open(id);
        if (QWidget *w = Windows::Find(id)) {
            QWidget *frame = FrameOf(w);
            SetChildGeometry(w, left, top, std::lround(frame->width() * Grid::twipsPerPixelX()),
                             std::lround(frame->height() * Grid::twipsPerPixelY()));
        }
        return true;
    }
    case IdElements:
    case IdIntensity:
    case IdIMFPs:
    case IdModIMFPs:
    case IdModel:
    case IdNotes:
        PlaceWindow(id, left, top, width, height, state);
        return true;
    default:
        return true;
    }
}
} // namespace

QString WorkspacePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/KVL.kvw");
}

void SaveWorkspace()
{
    const DataSet &d = DS();
    const MainState &s = Shell();
    QDir().mkpath(QFileInfo(WorkspacePath()).absolutePath());
    QByteArray out;
    auto line = [&out](const QString &text) { out += ToWin1252(text + QStringLiteral("\r\n")); };
    // Written whole or not at all, silently: the previous workspace stays as it was on any failure.
    auto commit = [&out] { SaveFileBytes(WorkspacePath(), out, QStringLiteral("workspace file"), true); };
    line(Header);
    if (d.DataFileName.trimmed().isEmpty()) {
        commit();
        return;
    }
    line(d.DataFileName);

    const std::vector<QWidget *> windows = LoadedWindows();
    int position[25] = {};
    QWidget *active = ActiveChild();
    if (active && ChildArea()) {
        // Down the stacking order from the active window: the active one 1, the next lower 2, ...
        const auto stack = ChildArea()->subWindowList(QMdiArea::StackingOrder);
        int start = -1;
        for (int i = static_cast<int>(stack.size()) - 1; i >= 0; --i)
            if (stack[i]->widget() == active) start = i;
        int step = 0;
        for (int i = start; i >= 0 && step < 12; --i) {
            const int id = IdOf(stack[i]->widget());
            if (id > 0 && id < 25 && id != IdWizard && id != IdNotes) position[id] = ++step;
        }
        const bool anyPlaced = s.CalcWinTop != -1 || s.SimulWinTop != -1 || s.ApplWinTop != -1 || s.PrintDlgTop != -1 ||
                               s.SplitWinTop != -1;
        if (anyPlaced) {
            QString t = QStringLiteral("Pos ");
            for (const auto &[top, left] :
                 {std::pair{s.CalcWinTop, s.CalcWinLeft}, std::pair{s.SimulWinTop, s.SimulWinLeft},
                  std::pair{s.ApplWinTop, s.ApplWinLeft}, std::pair{s.PrintDlgTop, s.PrintDlgLeft},
                  std::pair{s.SplitWinTop, s.SplitWinLeft}})
                t += top == -1 ? QStringLiteral(",,") : QStringLiteral("%1,%2,").arg(top).arg(left);
            line(t + CheckNumber());
        }
    }
    auto exps = [&](int id) {
        QString t = QStringLiteral("Exp %1,").arg(id);
        for (int x = 1; x <= d.NumExper; ++x)
            t += (x > 1 ? QStringLiteral(",") : QString()) + Flag(d.ExpOmit(x));
        line(t);
    };
    for (QWidget *w : windows) {
        const int id = w == mdiMain::Main() ? IdMain : IdOf(w);
        int left = 0, top = 0, width = 0, height = 0;
        if (id == IdMain) {
            const QRect r = w->isMaximized() || w->isMinimized() ? w->normalGeometry() : w->geometry();
            line(QStringLiteral("Top %1,%2,%3,%4,")
                     .arg(std::lround(r.x() * Grid::twipsPerPixelX()))
                     .arg(std::lround(r.y() * Grid::twipsPerPixelY()))
                     .arg(std::lround(r.width() * Grid::twipsPerPixelX()))
                     .arg(std::lround(r.height() * Grid::twipsPerPixelY())) +
                 CheckNumber());
            continue;
        }
        if (id == IdWizard || id < 0 || id > 24) continue;
        ChildGeometry(w, left, top, width, height);
        line(QStringLiteral("Win %1,%2,%3,%4,%5,%6,%7,")
                 .arg(id)
                 .arg(StateOf(FrameOf(w)))
                 .arg(position[id])
                 .arg(left)
                 .arg(top)
                 .arg(width)
                 .arg(height) +
             CheckNumber());
        if (id == IdChart) {
            line(QStringLiteral("Par 7,%1,%2")
                     .arg(d.ChartAxis)
                     .arg(ChartWindow() && ChartWindow()->ColoursOn() ? 1 : 0));
        } else if (id == IdModelDraw) {
            line(QStringLiteral("Par 9,%1,%2,%3")
                     .arg(Flag(ModelDrawWindow() && ModelDrawWindow()->Colours))
                     .arg(Flag(ModelDrawWindow() && ModelDrawWindow()->Legend))
                     .arg(d.SelExp));
        } else if (id == IdResults) {
            line(QStringLiteral("Par 5,%1,%2,%3,%4,%5,%6")
                     .arg(d.ResType)
                     .arg(d.BaseElem)
                     .arg(FloatText(d.ResScale))
                     .arg(Flag(d.MergeStates))
                     .arg(d.DepthColOn ? 1 : 0)
                     .arg(Flag(d.OmitManual)));
            exps(5);
            QString t = QStringLiteral("Elm 5,");
            for (int k = 1; k <= d.NumElem; ++k)
                t += (k > 1 ? QStringLiteral(",") : QString()) +
                     QString::number((d.OmitElem(k) ? 2 : 0) + (d.ChartShow(k) ? 1 : 0));
            line(t);
        } else if (id == IdModelRes) {
            exps(6);
        }
    }
    commit();
}

void LoadWorkspace()
{
    DataSet &d = DS();
    place = ReadPlace{};
    QFile file(WorkspacePath());
    const QString name = QDir::toNativeSeparators(WorkspacePath());
    QString text;
    if (!file.open(QIODevice::ReadOnly)) {
        Stop(QStringLiteral("the file ") + name + QStringLiteral(" cannot be read"));
        return;
    }
    if (file.size() > MaxFileBytes) {
        Stop(QStringLiteral("the file ") + name + QStringLiteral(" is larger than any workspace file"));
        return;
    }
    if (!NextLine(file, text) || text != Header) {
        Stop(QStringLiteral("the file ") + name + QStringLiteral(" is no workspace file"));
        return;
    }
    // An untitled data set at exit leaves nothing to restore: the sound alone.
    if (!NextLine(file, text) || text.trimmed().isEmpty()) {
        Stop();
        return;
    }
    d.DataFileName = text;
    bool ok = false;
    LoadDataFile(d.DataFileName, ok);
    d.LoadOK = ok;
    if (!ok) {
        Stop(); // the data file reader has said why
        return;
    }
    if (d.Settings(Set::Model) != ModHomogen) {
        int16_t btn = -1;
        CheckElements(d.ElemOK, 0, btn);
    }
    QString fileTitle;
    SplitPath(d.DataFileName, d.DataFolder, fileTitle);
    if (mdiMain *main = mdiMain::Main()) {
        main->statusPanels()->SetTitle();
        main->statusPanels()->ShowFileName();
    }

    int slot[10] = {};
    bool slotSet[10] = {};
    int winLines = 0, maximize = 0;
    QStringList f;
    const QString unreadable = QStringLiteral("holds a value that cannot be read");
    const QString unchecked = QStringLiteral("was changed outside the program (its check number fails)");
    auto fail = [](const QString &what) { return QStringLiteral("line %1 ").arg(place.line) + what; };
    while (!file.atEnd()) {
        if (!NextFields(file, f) || f.isEmpty()) {
            Stop(place.why.isEmpty() ? fail(QStringLiteral("is empty")) : place.why);
            return;
        }
        const QString &tag = f[0];
        if (tag == QLatin1String("Win")) {
            int16_t id = 0, state = 0;
            int32_t pos = 0;
            if (!CheckPasses(f, 9)) {
                Stop(fail(unchecked));
                return;
            }
            if (!Int16Field(f, 2, id) || !Int16Field(f, 3, state) || !IntField(f, 4, pos) || pos < 0 || pos > 9) {
                Stop(fail(unreadable));
                return;
            }
            if (state < 0 || state > 2) state = 0;
            if (state == 2 && id != IdNotes) {
                maximize = id;
                state = 0;
            }
            ++winLines;
            slot[pos] = id;
            slotSet[pos] = true;
            const int winLine = place.line;
            if (!ReadWindowGroup(file, f, id, state)) {
                Stop(!place.why.isEmpty() ? place.why
                                          : QStringLiteral("the lines of the window of line %1 are incomplete or "
                                                           "hold a value that cannot be read")
                                                .arg(winLine));
                return;
            }
        } else if (tag == QLatin1String("Pos")) {
            MainState &s = Shell();
            // The pairs are taken before the check number is tested; a place off every screen is no place.
            auto pair = [&](int i, int32_t &top, int32_t &left) {
                if (i > f.size() || f[i - 1].isEmpty()) return true;
                if (!IntField(f, i, top) || !IntField(f, i + 1, left)) return false;
                if (std::abs(top) > MaxTwips || std::abs(left) > MaxTwips) top = left = -1;
                return true;
            };
            if (!pair(2, s.CalcWinTop, s.CalcWinLeft) || !pair(4, s.SimulWinTop, s.SimulWinLeft) ||
                !pair(6, s.ApplWinTop, s.ApplWinLeft) || !pair(8, s.PrintDlgTop, s.PrintDlgLeft) ||
                !pair(10, s.SplitWinTop, s.SplitWinLeft)) {
                Stop(fail(unreadable));
                return;
            }
            if (!CheckPasses(f, 12)) {
                Stop(fail(unchecked));
                return;
            }
        } else if (tag == QLatin1String("Top")) {
            int32_t l = 0, t = 0, w = 0, h = 0;
            if (!IntField(f, 2, l) || !IntField(f, 3, t) || !IntField(f, 4, w) || !IntField(f, 5, h)) {
                Stop(fail(unreadable));
                return;
            }
            if (!CheckPasses(f, 6)) {
                Stop(fail(unchecked));
                return;
            }
            // The main window stays on the screen, whatever the line says.
            KeepWithin(ScreenTwips(), l, t, w, h);
            if (mdiMain *main = mdiMain::Main())
                main->setGeometry(std::lround(l / Grid::twipsPerPixelX()), std::lround(t / Grid::twipsPerPixelY()),
                                  std::lround(w / Grid::twipsPerPixelX()), std::lround(h / Grid::twipsPerPixelY()));
        } else {
            Stop(fail(QStringLiteral("is not a workspace line")));
            return;
        }
    }
    if (GridForm *results = FindGridForm(IdResults)) results->grdEntry->setFocus();
    // Sending positions 2, 3, ... to the back one after the other rebuilds the saved order below position 1.
    for (int p = 2; p <= std::min(winLines, 9); ++p)
        if (slotSet[p])
            if (QWidget *w = Windows::Find(slot[p])) FrameOf(w)->lower();
    if (slotSet[1] && ChildArea())
        if (QWidget *w = Windows::Find(slot[1]))
            if (auto *sw = qobject_cast<QMdiSubWindow *>(w->parentWidget())) ChildArea()->setActiveSubWindow(sw);
    if (maximize)
        if (QWidget *w = Windows::Find(maximize)) FrameOf(w)->showMaximized();
}

bool WorkspaceHasFile()
{
    QFile file(WorkspacePath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    QString header = FromWin1252(file.readLine());
    while (header.endsWith(QLatin1Char('\n')) || header.endsWith(QLatin1Char('\r')))
        header.chop(1);
    if (header != Header) return false;
    QString path = FromWin1252(file.readLine());
    while (path.endsWith(QLatin1Char('\n')) || path.endsWith(QLatin1Char('\r')))
        path.chop(1);
    while (path.endsWith(QLatin1Char(' ')))
        path.chop(1);
    const QFileInfo fi(path);
    return fi.isAbsolute() && path.endsWith(QLatin1String(".kvd"), Qt::CaseInsensitive) && fi.isFile();
}
