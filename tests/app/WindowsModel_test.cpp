// The open windows against the data set, over a long run of a user's commands: with every window open over a
// data set of each model kind, a seeded random sequence of the commands that change the data set runs. Values are
// typed straight or in the cell editor and committed by every route a user has (Enter, Tab, a click into another
// window, File / Save, closing the main window, File / New, Print) or left in the cell for the next command.
// After each command (a) storing every input window as if each of its cells were typed leaves the data file image
// as it is, (b) every open window shows what it shows loaded afresh, and in turn one is closed and opened anew,
// (c) after a typed commit the typed cell shows the value typed (arithmetic worked out) and no other input cell
// changed, (d) a grid Undo, also right after a row move, writes only where a command wrote, and (e) every MDI window
// as the screen shows it, painted bit by bit as it changed, equals the window painted afresh, pixel for pixel,
// where the user sees it (the Layer Calculation dialog too, after each trial). Besides, no message box comes up while
// the user types into a cell, no check message of a results window comes while the user is in another, and a data
// set that differs from its file is marked unsaved. A failure names the seed and the commands run.
//
// KVL_MODEL_SEED and KVL_MODEL_STEPS in the environment replace the seed and the number of steps of every kind.
#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/SystemProc.h"
#include "dialogs/frmParam.h"
#include "dialogs/frmSplit.h"
#include "dialogs/frmWizard.h"
#include "platform/Twips.h"
#include "support/QStringPrint.h"
#include "support/gui/PaintedImage.h"
#include "support/gui/UserSession.h"
#include "ui/StatusBar.h"
#include "ui/WindowState.h"
#include "ui/frmCalculation.h"
#include "ui/frmNotes.h"
#include "ui/frmResults.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <tuple>
#include <utility>

namespace {

struct ModelKind {
    const char *name;
    const char *example; // in the program's Samples folder
    uint32_t seed;
};

const ModelKind Kinds[] = {
    {"Homogeneous", "Leached glass depth profile.kvd", 3501},
    {"HomogeneousChemicalStates", "Oxidised brass, chemical states.kvd", 3502},
    {"OxideLayer", "Oxide on aluminium, Oxide-Layer.kvd", 3503},
    {"Plane", "HfO2 gate stack, Plane layers.kvd", 3504},
    {"PlaneIslands", "ZnS islands, Plane islands.kvd", 3505},
    {"PlaneAngleDependent", "Silicon oxide, angle-dependent.kvd", 3506},
    {"Sphere", "CdSe-ZnS quantum dots, Sphere.kvd", 3507},
    {"Cylinder", "Silicon nanowires, Cylinder.kvd", 3508},
    {"Polyhedron", "Platinum nanocrystals, Polyhedron.kvd", 3509},
    {"Nanotube", "Titania on carbon nanotubes, Nanotube.kvd", 3510},
};

void PrintTo(const ModelKind &k, std::ostream *os)
{
    *os << k.name;
}

int EnvNumber(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

// The windows a user has open, in the order they are opened (the chart after the results it draws).
const int ViewOrder[] = {ViewItem::Elements, ViewItem::Intensity, ViewItem::IMFPs,      ViewItem::Model,
                         ViewItem::Results,  ViewItem::Chart,     ViewItem::ModelLayout};

class WindowsModel : public UserSession, public ::testing::WithParamInterface<ModelKind> {
  protected:
    std::mt19937 rng;
    QStringList log;
    QString failure;      // what a command met that no later check can see
    QByteArray fileImage; // the data set as its file holds it

    // ---- Random choices
    int Pick(int lo, int hi) { return hi < lo ? lo : std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }
    QString Number(double lo, double hi, int decimals)
    {
        const double v = std::uniform_real_distribution<double>(lo, hi)(rng);
        return QString::number(v, 'f', decimals);
    }
    template <class T> T PickOf(const std::vector<T> &v) { return v[static_cast<size_t>(Pick(0, int(v.size()) - 1))]; }

    static bool Structure() { return DS().Settings(Set::Model) != ModHomogen; }
    static bool Oxide() { return DS().Settings(Set::Model) == ModOxide; }
    static GridForm *ImfpWindow() { return Win(Structure() ? IdModIMFPs : IdIMFPs); }
    static GridForm *ResultWindow() { return Win(Structure() ? IdModelRes : IdResults); }

    // Every window the data set offers, opened where it is not open (through the View menu).
    QStringList OpenEveryWindow()
    {
        QStringList opened;
        for (int item : ViewOrder) {
            if (ViewWindow(item)) continue;
            QAction *a = main->viewItem(item);
            UpdateMenus();
            if (!a->isEnabled()) continue;
            Choose("View", a);
            if (QWidget *w = ViewWindow(item)) opened << w->windowTitle();
        }
        if (!frmNotes::NotesWindow()) {
            Choose("View", main->viewItem(ViewItem::Notes));
            opened << QStringLiteral("Notes");
        }
        return opened;
    }
    void UpdateMenus() { main->UpdateMenus(); }

    // ---- Cells a user types into
    struct Target {
        QPointer<GridForm> w;
        QString title;
        int row = 0, col = 0;
        QString text; // what is typed
    };
    // Layers with a name: the columns of the model windows that take values.
    static std::vector<int> NamedLayers()
    {
        std::vector<int> j;
        for (int k = 0; k <= MaxLayers; ++k)
            if (!DS().LayerName(k).isBlank()) j.push_back(k);
        return j;
    }
    Target PickTarget()
    {
        const DataSet &d = DS();
        std::vector<int> ids = {IdElements, IdIntensity, Structure() ? IdModIMFPs : IdIMFPs};
        if (Structure()) ids.push_back(IdModel);
        Target t;
        t.w = Win(PickOf(ids));
        if (!t.w) return t;
        t.title = t.w->windowTitle();
        const std::vector<int> named = NamedLayers();
        if ((t.w->WindowId == IdModIMFPs || t.w->WindowId == IdModel) && named.empty()) return {};
        switch (t.w->WindowId) {
        case IdElements: {
            t.row = Pick(1, std::max<int>(1, d.NumElem));
            t.col = Pick(4, 9);
            const double lo[] = {0, 0, 0, 0, 50, 0.1, 0.0, 1, 0, 0}, hi[] = {0, 0, 0, 0, 1200, 5, 2, 200, 4, 3};
            t.text = Number(lo[t.col], hi[t.col], t.col >= 8 ? 0 : 3);
            break;
        }
        case IdIntensity: {
            t.row = Pick(1, std::min(d.NumExpRows + 1, MaxExp));
            const int L = t.w->EntryRange[1] - 1;
            t.col = Pick(L >= 1 && Chance(20) ? 1 : L + 1, t.w->EntryRange[2]);
            if (t.col <= L)
                t.text = d.LabelNum(t.col) ? Number(0, 60, 1) : QStringLiteral("E") + QString::number(Pick(1, 99));
            else
                t.text = Number(1000, 500000, 0);
            break;
        }
        case IdIMFPs:
            t.row = Pick(1, std::max<int>(1, d.NumExpRows));
            t.col = Pick(t.w->EntryRange[1], t.w->EntryRange[2]);
            t.text = t.col == t.w->EntryRange[2] ? Number(0, 1, 2) : Number(0.5, 5, 2);
            break;
        case IdModIMFPs: {
            const int j = PickOf(named);
            t.col = j == 0 ? 6 : j;
            t.row = Pick(3, 6);
            const double lo[] = {0, 0, 0, 10, 0.5, 0, 1}, hi[] = {0, 0, 0, 300, 20, 10, 40};
            t.text = Number(lo[t.row], hi[t.row], t.row == 6 ? 0 : 3);
            break;
        }
        case IdModel: {
            const int j = PickOf(named), i = d.IslandRowOffset(), n = d.NumElem;
            t.col = j == 0 ? 7 : j + 1;
            t.row = Pick(i + 3, i + 5 + 2 * n);
            t.text = t.row == i + 3 ? Number(10, 300, 2) : t.row == i + 4 ? Number(0.5, 20, 3) : Number(0, 3, 1);
            break;
        }
        default:
            break;
        }
        return t;
    }
    // Leaves the cell as a user does: Enter, Tab, or a click into another window.
    QString Commit(GridForm *w)
    {
        switch (Pick(0, 2)) {
        case 0:
            Type(QStringLiteral("\n"));
            return QStringLiteral("Enter");
        case 1:
            Type(QStringLiteral("\t"));
            return QStringLiteral("Tab");
        default:
            return ClickAnother(w);
        }
    }
    QString ClickAnother(GridForm *w)
    {
        std::vector<QWidget *> others;
        for (QWidget *o : Windows::OpenWindows())
            if (o != w && qobject_cast<QMdiSubWindow *>(o->parentWidget())) others.push_back(o);
        if (others.empty()) {
            Type(QStringLiteral("\n"));
            return QStringLiteral("Enter");
        }
        QWidget *o = PickOf(others);
        const QString name = o->windowTitle();
        Activate(o);
        return QStringLiteral("click ") + name;
    }
    static QString Where(const Target &t) { return QStringLiteral("%1 (%2, %3)").arg(t.title).arg(t.row).arg(t.col); }

    // ---- What a typed commit may change: the typed cell, nothing else
    // The input windows as shown, by window.
    static QHash<int, QStringList> InputCells()
    {
        QHash<int, QStringList> cells;
        for (int id : {IdElements, IdIntensity, IdIMFPs, IdModIMFPs, IdModel})
            if (GridForm *w = Win(id)) cells.insert(id, Cells(w));
        return cells;
    }
    struct Expected {
        Target t;
        int window = -1; // t.w is closed and opened afresh before the check
        double value = 0;
        bool numeric = false;
        bool strict = false; // the typed cell's row existed: nothing else may change
        QHash<int, QStringList> before;
    };
    std::optional<Expected> expect; // checked on the windows opened afresh after the command
    // The number a text typed into a cell stands for ("2*3" for 6); false for a text that is none.
    static bool TypedValue(const QString &text, double &v)
    {
        const qsizetype star = text.indexOf(QLatin1Char('*'));
        bool ok = false, ok2 = true;
        v = text.left(star < 0 ? text.size() : star).toDouble(&ok);
        if (star >= 0) v *= text.mid(star + 1).toDouble(&ok2);
        return ok && ok2;
    }
    // Whether a cell shown as text holds v, to the digits it shows.
    static bool Shows(const QString &shown, double v)
    {
        bool ok = false;
        const double s = QString(shown).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok) return false;
        if (shown.contains(QLatin1Char('E'), Qt::CaseInsensitive)) return std::fabs(s - v) <= 5e-3 * std::fabs(v);
        const qsizetype dot = shown.indexOf(QRegularExpression(QStringLiteral("[.,]")));
        const int digits = dot < 0 ? 0 : int(shown.size() - dot - 1);
        return std::fabs(s - v) <= 0.5 * std::pow(10.0, -digits) * (1 + 1e-9) + 1e-6 * std::fabs(v);
    }
    // The typed commit against the windows opened afresh: the typed cell shows the value, every other input cell
    // what it showed before.
    QString CheckExpected()
    {
        if (!expect) return {};
        const Expected e = *std::exchange(expect, std::nullopt);
        const QHash<int, QStringList> after = InputCells();
        GridForm *w = Win(e.window);
        if (!w) return {};
        const QStringList cells = after.value(w->WindowId);
        const QString row = cells.value(e.t.row);
        const QString shown = row.split(QLatin1Char('|')).value(e.t.col);
        // The Model's compositions leave a zero blank.
        const bool blankZero = e.window == IdModel && e.value == 0 && shown.trimmed().isEmpty();
        if (e.numeric && !Shows(shown, e.value) && !blankZero)
            return QStringLiteral("%1 typed into %2 and committed; opened afresh the cell shows \"%3\"")
                .arg(e.t.text, Where(e.t), shown);
        if (!e.strict) return {};
        for (auto it = e.before.begin(); it != e.before.end(); ++it) {
            const QStringList now = after.value(it.key());
            if (now.size() != it.value().size()) continue;
            for (qsizetype r = 0; r < now.size(); ++r) {
                if (now[r] == it.value()[r]) continue;
                const QStringList x = it.value()[r].split(QLatin1Char('|')), y = now[r].split(QLatin1Char('|'));
                for (qsizetype c = 0; c < std::min(x.size(), y.size()); ++c)
                    // The typed field may show in another window too (a layer's density in both model windows, an
                    // experiment's name in every table of experiments).
                    if (x[c] != y[c] && !(it.key() == w->WindowId && r == e.t.row && c == e.t.col) &&
                        !(it.key() != w->WindowId &&
                          (e.numeric ? Shows(y[c], e.value) : y[c].trimmed() == e.t.text.trimmed())))
                        return QStringLiteral("%1 typed into %2 and committed, and %3 (%4, %5) changed from \"%6\" "
                                              "to \"%7\"")
                            .arg(e.t.text, Where(e.t), Windows::Find(it.key())->windowTitle())
                            .arg(r)
                            .arg(c)
                            .arg(x[c], y[c]);
            }
        }
        return {};
    }

    // ---- Which line or experiment each row of the Elements, Intensity and IMFP windows holds, followed through
    // row moves, and the cells the commands wrote into: an undo may write only where a command wrote.
    struct Rows {
        std::vector<int> ids; // row r holds ids[r - 1]
        std::set<int> any;    // rows a command wrote into wholesale
    };
    Rows lines, experiments;
    std::set<std::tuple<int, int, int, int>> written; // row id, window, column kind, column
    int nextRowId = 1;
    static int LineCount() { return DS().NumElem; }
    static int ExpCount() { return DS().NumExpRows; }
    Rows *SpaceOf(int windowId)
    {
        return windowId == IdElements                           ? &lines
               : windowId == IdIntensity || windowId == IdIMFPs ? &experiments
                                                                : nullptr;
    }
    // Rows that came without a command the test follows (a typed row, a wizard) count as written wholesale.
    void FollowCounts()
    {
        for (auto [r, n] : {std::pair<Rows *, int>{&lines, LineCount()}, {&experiments, ExpCount()}}) {
            if (int(r->ids.size()) > n) r->ids.clear();
            while (int(r->ids.size()) < n) {
                r->ids.push_back(nextRowId);
                r->any.insert(nextRowId++);
            }
        }
    }
    void AllWritten(Rows &r)
    {
        FollowCounts();
        r.any.insert(r.ids.begin(), r.ids.end());
    }
    // The material class column of the IMFP window where the IMFPs come from each experiment's material.
    static bool MaterialClass(const GridForm *w, int col)
    {
        return w->WindowId == IdIMFPs && w->grdEntry->TextMatrix(0, col).trimmed() == QLatin1String("Class");
    }
    // A column of a window by what it holds: a line's column follows the line through moves of the Elements rows.
    std::pair<int, int> ColumnKey(const GridForm *w, int col) const
    {
        int k = 0;
        if (w->WindowId == IdIntensity) k = col - (w->EntryRange[1] - 1);
        if (w->WindowId == IdIMFPs && col < w->EntryRange[2] && !MaterialClass(w, w->EntryRange[1]))
            k = col - w->EntryRange[1] + 1;
        if (k >= 1 && k <= int(lines.ids.size())) return {1, lines.ids[size_t(k - 1)]};
        return {0, col};
    }
    void Wrote(const GridForm *w, int row, int col)
    {
        FollowCounts();
        Rows *r = w ? SpaceOf(w->WindowId) : nullptr;
        if (!r || row < 1 || row > int(r->ids.size())) return;
        const auto [kind, c] = ColumnKey(w, col);
        written.emplace(r->ids[size_t(row - 1)], w->WindowId, kind, c);
    }
    // Grid pop-up Undo on a cell: every cell it changes lies in a row and column a command wrote into.
    QString UndoIn(GridForm *w, int row, int col)
    {
        const QPointer<GridForm> held(w);
        FollowCounts();
        Click(w, row, col);
        if (!held) return {};
        main->mnuPopUp_Click();
        if (!main->popupItem(PopupItem::Undo)->isEnabled()) return {};
        const QStringList before = Cells(w);
        ChooseInPopup(main->popupItem(PopupItem::Undo));
        RightClick(w, row, col);
        const QString done = QStringLiteral("Undo on %1 (%2, %3)").arg(w->windowTitle()).arg(row).arg(col);
        Rows *r = SpaceOf(w->WindowId);
        if (!held || !r) return done;
        const QStringList after = Cells(w);
        if (after.size() != before.size()) return done;
        for (qsizetype i = 1; i < after.size() && i <= qsizetype(r->ids.size()); ++i) {
            const QStringList x = before[i].split(QLatin1Char('|')), y = after[i].split(QLatin1Char('|'));
            const int id = r->ids[size_t(i - 1)];
            for (qsizetype c = 1; c < std::min(x.size(), y.size()); ++c) {
                if (x[c] == y[c] || r->any.count(id)) continue;
                const auto [kind, key] = ColumnKey(w, int(c));
                if (written.count({id, w->WindowId, kind, key})) continue;
                if (failure.isEmpty())
                    failure = QStringLiteral("Undo in %1 wrote \"%2\" over \"%3\" in row %4, column %5, where no "
                                             "command wrote")
                                  .arg(w->windowTitle(), y[c], x[c])
                                  .arg(i)
                                  .arg(c);
            }
        }
        return done;
    }

    // ---- The commands. Each does what a user does and says what it did; an empty text: not possible now.
    // A value typed into a cell, straight or in the cell editor, and committed by one of the user's routes; or
    // left in the cell for the next command.
    QString TypeValue()
    {
        Target t = PickTarget();
        if (!t.w) return {};
        enum Route { Leave, Saving, Closing, Renewing, Printing, Stay };
        const int route = Pick(0, 99) < 55 ? Leave : Chance(30) ? Stay : Pick(Saving, Printing);
        // The question before Close and New comes only for unsaved data: the value typed makes it unsaved.
        if ((route == Closing || route == Renewing) && DS().Modified) log << QStringLiteral("   ") + SaveFile();
        if (!t.w) return {};
        Click(t.w, t.row, t.col);
        if (!t.w) return QStringLiteral("click %1").arg(Where(t));
        double v = 0;
        // A number typed into a cell that takes none (a list of names) is no value to expect.
        const bool numeric =
            TypedValue(t.text, v) && t.w->NumberCell(t.row, t.col) != StoredNumber::None && !MaterialClass(t.w, t.col);
        // Every third number as arithmetic the cell works out: "2*3" stands for 6.
        if (numeric && !t.text.contains(QLatin1Char('E')) && Chance(30) && v != 0) {
            const int decimals = t.text.contains(QLatin1Char('.')) ? int(t.text.size() - t.text.indexOf('.') - 1) : 0;
            t.text = QString::number(v / 2, 'f', decimals + 1) + QStringLiteral("*2");
        }
        const QString before = t.w->grdEntry->TextMatrix(t.row, t.col).trimmed();
        // No change, nothing to ask about; a blank cell may hold a zero that its format leaves blank.
        if ((route == Closing || route == Renewing) &&
            (before == t.text || (numeric && (Shows(before, v) || (v == 0 && before.isEmpty())))))
            return {};
        const bool editor = Chance(35);
        Expected e{t, t.w->WindowId, v, numeric, false, InputCells()};
        const bool pendingBefore = TypingPending(); // committed with this one, in another cell
        const bool newRow = (t.w->WindowId == IdElements && t.row > DS().NumElem) ||
                            (t.w->WindowId == IdIntensity && t.row > DS().NumExpRows);
        e.strict = !newRow && !pendingBefore;
        const size_t shown = svc.messages.size();
        if (editor) {
            DoubleClick(t.w, t.row, t.col);
            if (auto *ed = qobject_cast<QLineEdit *>(QApplication::focusWidget())) ed->selectAll();
            Type(t.text);
        } else {
            Type(QStringLiteral("\x7f") + t.text);
        }
        if (svc.messages.size() > shown && failure.isEmpty())
            failure = QStringLiteral("a message box came up while the user typed into %1: %2")
                          .arg(Where(t), svc.messages.back().text.simplified());
        const QString typed = QStringLiteral("type %1 into %2%3, ")
                                  .arg(t.text, Where(t), editor ? QStringLiteral(" (cell editor)") : QString());
        QString how;
        switch (route) {
        case Leave:
            how = Commit(t.w);
            break;
        case Stay:
            leftTyped = true;
            Wrote(t.w, t.row, t.col);
            return typed + QStringLiteral("the cell not left");
        case Saving:
            how = SaveFile();
            break;
        case Closing:
        case Renewing: {
            const size_t asked = svc.messages.size();
            svc.answers.push_back(MsgAnswer::Cancel);
            if (route == Closing)
                main->close();
            else
                Choose("File", main->fileItem(FileItem::New));
            Settle();
            how = route == Closing ? QStringLiteral("close the main window, Cancel")
                                   : QStringLiteral("File / New, Cancel");
            const bool question =
                std::any_of(svc.messages.begin() + qsizetype(asked), svc.messages.end(), [](const RecordedMessage &m) {
                    return m.text.startsWith(QStringLiteral("Do you want to save"));
                });
            svc.answers.clear();
            if (!main->isVisible() || !question) {
                if (failure.isEmpty())
                    failure = QStringLiteral("%1 with a value typed: %2")
                                  .arg(how, main->isVisible() ? QStringLiteral("no save question")
                                                              : QStringLiteral("the program closed"));
                return typed + how;
            }
            break;
        }
        case Printing:
            EscapeNextModal();
            Choose("File", main->fileItem(FileItem::Print));
            how = QStringLiteral("File / Print, Esc");
            break;
        }
        expect = e;
        Wrote(t.w, t.row, t.col);
        return typed + how;
    }
    QString ClearCell()
    {
        Target t = PickTarget();
        if (!t.w) return {};
        TypeInto(t.w, t.row, t.col, QStringLiteral("\x7f"));
        const QString how = Commit(t.w);
        Wrote(t.w, t.row, t.col);
        return QStringLiteral("Delete in %1, %2").arg(Where(t), how);
    }
    QString PopupOnCell(int item, const QString &what)
    {
        Target t = PickTarget();
        if (!t.w) return {};
        if (item == PopupItem::Undo) return UndoIn(t.w, t.row, t.col);
        Click(t.w, t.row, t.col);
        if (!t.w) return QStringLiteral("click %1").arg(Where(t));
        if (item == PopupItem::PasteCells) QGuiApplication::clipboard()->setText(t.text);
        main->mnuPopUp_Click();
        if (!main->popupItem(item)->isEnabled()) return {};
        ChooseInPopup(main->popupItem(item));
        RightClick(t.w, t.row, t.col);
        Wrote(t.w, t.row, t.col);
        return QStringLiteral("%1 on %2").arg(what, Where(t));
    }
    QString PasteCells() { return PopupOnCell(PopupItem::PasteCells, QStringLiteral("Paste Cells")); }
    QString CutCells() { return PopupOnCell(PopupItem::CutCells, QStringLiteral("Cut Cells")); }
    QString UndoCells() { return PopupOnCell(PopupItem::Undo, QStringLiteral("Undo")); }

    static int RowCount(int windowId) { return windowId == IdElements ? DS().NumElem : DS().NumExpRows; }
    GridForm *RowWindow(int &count)
    {
        GridForm *w = Win(Chance(50) ? IdElements : IdIntensity);
        if (!w) return nullptr;
        count = w->WindowId == IdElements ? DS().NumElem : DS().NumExpRows;
        return w;
    }
    QString InsertRow()
    {
        int n = 0;
        GridForm *w = RowWindow(n);
        if (!w || n >= (w->WindowId == IdElements ? 8 : 14)) return {};
        const QString name = w->windowTitle();
        const int r = Pick(1, n);
        Rows &rows = *SpaceOf(w->WindowId);
        FollowCounts();
        Click(w, r, 0);
        Choose("Edit", main->editItem(EditItem::InsertRow));
        if (RowCount(w->WindowId) == n + 1 && int(rows.ids.size()) == n)
            rows.ids.insert(rows.ids.begin() + (r - 1), nextRowId++);
        return QStringLiteral("Insert Row at %1 of %2").arg(r).arg(name);
    }
    QString DeleteRows()
    {
        int n = 0;
        GridForm *w = RowWindow(n);
        if (!w || n <= 3) return {};
        const QString name = w->windowTitle();
        const int r = Pick(1, n);
        Rows &rows = *SpaceOf(w->WindowId);
        FollowCounts();
        const int id = w->WindowId;
        Click(w, r, 0);
        Choose("Edit", main->editItem(EditItem::DeleteRows));
        if (RowCount(id) == n - 1 && int(rows.ids.size()) == n) rows.ids.erase(rows.ids.begin() + (r - 1));
        return QStringLiteral("Delete Rows %1 of %2").arg(r).arg(name);
    }
    QString UndoDeleteRows()
    {
        for (int id : {IdElements, IdIntensity}) {
            GridForm *w = Win(id);
            if (!w) continue;
            Activate(w);
            UpdateMenus();
            if (!main->editItem(EditItem::UndoDeleteRows)->isEnabled()) continue;
            const QString name = w->windowTitle();
            Choose("Edit", main->editItem(EditItem::UndoDeleteRows));
            SpaceOf(id)->ids.clear(); // the rows come back where they were: followed afresh
            FollowCounts();
            return QStringLiteral("Undo Delete Rows in ") + name;
        }
        return {};
    }
    QString MoveRow()
    {
        int n = 0;
        GridForm *w = RowWindow(n);
        if (!w || n < 2) return {};
        const int from = Pick(1, n), to = Pick(1, n);
        if (from == to) return {};
        const QString name = w->windowTitle();
        const QPointer<GridForm> held(w);
        Activate(w);
        if (!held) return QStringLiteral("click ") + name;
        Grid *g = w->grdEntry;
        auto at = [g](int r) { return g->cellRect(r, 0).center() - g->viewport()->pos(); };
        QTest::mousePress(g->viewport(), Qt::RightButton, {}, at(from));
        Rows &rows = *SpaceOf(w->WindowId);
        FollowCounts();
        const int id = w->WindowId;
        QTest::mouseRelease(g->viewport(), Qt::RightButton, {}, at(to));
        Settle();
        if (RowCount(id) == n && int(rows.ids.size()) == n) {
            const int moved = rows.ids[size_t(from - 1)];
            rows.ids.erase(rows.ids.begin() + (from - 1));
            rows.ids.insert(rows.ids.begin() + (to - 1), moved);
        }
        const QString done = QStringLiteral("drag row %1 to %2 in %3").arg(from).arg(to).arg(name);
        // Half the moves are followed by the grid's Undo on a cell of the same window.
        if (!held || Chance(50)) return done;
        const QString undo = UndoIn(w, Pick(1, n), Pick(w->EntryRange[1], w->EntryRange[2]));
        return undo.isEmpty() ? done : done + QStringLiteral(", ") + undo;
    }
    QString CopyAndPasteTable()
    {
        std::vector<int> ids = {IdElements, IdIntensity, Structure() ? IdModIMFPs : IdIMFPs};
        if (Structure()) ids.push_back(IdModel);
        GridForm *w = Win(PickOf(ids));
        if (!w) return {};
        const QString name = w->windowTitle();
        const QPointer<GridForm> held(w);
        Click(w, 1, 1);
        if (!held) return QStringLiteral("click ") + name;
        // Ctrl+Shift+C copies the data cells without the headers, as Paste Table takes them.
        QTest::keyClick(w->grdEntry, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyRelease(w->grdEntry, Qt::Key_Shift, Qt::NoModifier);
        const int id = w->WindowId;
        Choose("Edit", main->editItem(EditItem::PasteTable));
        if (Rows *r = SpaceOf(id)) AllWritten(*r);
        return QStringLiteral("Ctrl+Shift+C and Paste Table in ") + name;
    }
    QString ClearTable()
    {
        GridForm *w = Chance(30) ? Win(IdIntensity) : ImfpWindow();
        if (!w) return {};
        const QString name = w->windowTitle();
        Activate(w);
        const int id = w->WindowId;
        Choose("Edit", main->editItem(EditItem::ClearTable)); // "Are you sure?" answered OK
        if (Rows *r = SpaceOf(id)) AllWritten(*r);
        return QStringLiteral("Clear Table in ") + name;
    }
    QString ResultPopup()
    {
        GridForm *w = ResultWindow();
        if (!w) return {};
        const int item = PickOf(std::vector<int>{ResultItem::Omit, ResultItem::Visible, ResultItem::ResetAll});
        const bool header = Chance(60);
        const int L = DS().NumLabelCols;
        const int row = header ? 0 : Pick(1, std::max<int>(1, DS().NumExper)) + (w->WindowId == IdModelRes ? 1 : 0);
        const int col = header ? Pick(L + 1, w->grdEntry->Cols() - 1) : 0;
        QAction *a = (w->WindowId == IdResults ? main->resultItem(item) : main->modResItem(item));
        const QString name = w->windowTitle();
        ChooseInPopup(a);
        RightClick(w, row, col);
        if (QMenu *open = qobject_cast<QMenu *>(QApplication::activePopupWidget())) open->close();
        return QStringLiteral("%1 on %2 (%3, %4)").arg(a->text(), name).arg(row).arg(col);
    }
    QString OmitByDoubleClick()
    {
        GridForm *w = Win(IdResults);
        if (!w) return {};
        const int L = DS().NumLabelCols;
        const bool row = Chance(40);
        const int r = row ? Pick(1, std::max<int>(1, DS().NumExper)) : 0,
                  c = row ? 0 : Pick(L + 1, w->grdEntry->Cols() - 1);
        DoubleClick(w, r, c);
        return QStringLiteral("double click Composition (%1, %2)").arg(r).arg(c);
    }
    QString ResultType()
    {
        auto *w = qobject_cast<frmResults *>(Win(IdResults));
        if (!w) return {};
        const int i = Pick(0, w->cboResType->count() - 1);
        const QPointer<frmResults> held(w);
        Activate(w);
        if (!held) return QStringLiteral("click Composition");
        w->cboResType->setCurrentIndex(i);
        emit w->cboResType->activated(i);
        Settle();
        return QStringLiteral("result type ") + w->cboResType->itemText(i);
    }
    QString ChartAxis()
    {
        GridForm *w = ResultWindow();
        const int L = DS().NumLabelCols;
        if (!w || L < 1) return {};
        const int c = Pick(1, L);
        const QString name = w->windowTitle();
        const QPointer<GridForm> held(w);
        if (w->WindowId == IdModelRes) Click(w, 0, c); // the header selects the whole label column
        if (held) DoubleClick(w, 0, c);
        return QStringLiteral("double click label header %1 of %2").arg(c).arg(name);
    }
    QString LibraryLookup()
    {
        GridForm *el = Win(IdElements);
        if (!el) return {};
        const bool row = Chance(50);
        const int r = Pick(1, std::max<int>(1, DS().NumElem));
        Click(el, r, row ? 0 : 1);
        Choose("Tools", main->toolsItem(ToolsItem::LibraryLookup));
        AllWritten(lines);
        return row ? QStringLiteral("Tools / Library Lookup of row %1").arg(r)
                   : QStringLiteral("Tools / Library Lookup");
    }
    QString WizardStep()
    {
        if (!WizardWindow()) Choose("Tools", main->toolsItem(ToolsItem::DataWizard));
        frmWizard *w = WizardWindow();
        if (!w) return {};
        const bool next = Chance(70);
        QPushButton *b = next ? w->cmdWizNext : w->cmdWizBack;
        if (!b->isEnabled()) return {};
        if (w->machine.ParamFixMode) EscapeNextModal();
        QTest::mouseClick(b, Qt::LeftButton);
        Settle();
        AllWritten(lines);
        AllWritten(experiments);
        return QStringLiteral("Data Wizard %1 to step %2")
            .arg(next ? QStringLiteral("Next") : QStringLiteral("Back"))
            .arg(w->machine.WizStep);
    }
    QString CloseWizard()
    {
        frmWizard *w = WizardWindow();
        if (!w) return {};
        w->close();
        Settle();
        return QStringLiteral("close the Data Wizard");
    }
    QString ToolsModel()
    {
        if (!Structure() || Oxide()) return {};
        struct Tool {
            int item, window;
        };
        const Tool tool = PickOf(std::vector<Tool>{{ToolsModelItem::MolecularWeight, IdModel},
                                                   {ToolsModelItem::MolecularWeight, IdModIMFPs},
                                                   {ToolsModelItem::ValenceElectrons, IdModIMFPs},
                                                   {ToolsModelItem::CalculateIMFPs, IdModel},
                                                   {ToolsModelItem::MarkUnusedIMFPs, IdModel}});
        GridForm *w = Win(tool.window);
        if (!w) return {};
        const QString name = w->windowTitle();
        Click(w, 1, 1);
        Choose("Tools", main->toolsModelItem(tool.item));
        return QStringLiteral("Tools / Model / %1 in %2")
            .arg(main->toolsModelItem(tool.item)->text().remove(QLatin1Char('&')), name);
    }
    QString Parameters()
    {
        const int button = Pick(0, 2); // OK, Apply, Cancel
        const int change = Pick(0, 2); // a label column, the title, nothing
        const int label = Pick(1, 4);
        const QString title = QStringLiteral("Run %1").arg(Pick(1, 999));
        WhenShown<frmParam>([=](frmParam *p) {
            if (change == 0) p->chkLabels[static_cast<size_t>(label)]->click();
            if (change == 1) {
                p->txtTitle->selectAll();
                QTest::keyClicks(p->txtTitle, title);
            }
            QPushButton *b = button == 0 ? p->cmdParam[0] : button == 1 ? p->cmdParam[3] : p->cmdParam[1];
            b->click();
            if (button == 1) p->cmdParam[1]->click(); // Apply, then Cancel closes
        });
        Choose("View", main->viewItem(ViewItem::Parameters));
        AllWritten(experiments); // the label columns may come and go
        const char *buttons[] = {"OK", "Apply", "Cancel"};
        const QString what = change == 0   ? QStringLiteral("label column %1").arg(label)
                             : change == 1 ? QStringLiteral("title %1").arg(title)
                                           : QStringLiteral("nothing");
        return QStringLiteral("View / Parameters, %1 changed, %2").arg(what, QString::fromLatin1(buttons[button]));
    }
    QString Simulation()
    {
        UpdateMenus();
        if (!main->toolsItem(ToolsItem::Simulation)->isEnabled() || DS().NumLayers == 0) return {};
        const int pick = Pick(0, 100), layers = DS().NumLayers;
        QStringList values;
        for (int j = 1; j <= layers; ++j)
            values << Number(0.2, 3, 2);
        WhenShown<QDialog>([=](QDialog *sim) {
            auto *list = sim->findChild<QComboBox *>();
            auto *g = sim->findChild<Grid *>();
            if (!list || !g) return;
            const int i = pick % list->count();
            list->setCurrentIndex(i);
            emit list->activated(i);
            for (int r = 1; r <= layers && r < g->Rows(); ++r) {
                g->setCurrentCell(r, 2);
                QTest::keyClicks(g, values[r - 1]);
            }
            if (g->Rows() > layers + 1) { // the coverage of island models
                g->setCurrentCell(layers + 1, 2);
                QTest::keyClicks(g, QStringLiteral("0.5"));
            }
            QTest::mouseClick(UserSession::Button(sim, QStringLiteral("Calculate")), Qt::LeftButton);
            QTest::mouseClick(UserSession::Button(sim, QStringLiteral("OK")), Qt::LeftButton);
        });
        Choose("Tools", main->toolsItem(ToolsItem::Simulation)); // "overwrite?" answered OK
        AllWritten(experiments);
        return QStringLiteral("Tools / Simulation, thicknesses %1").arg(values.join(QLatin1Char(' ')));
    }
    QString Split()
    {
        UpdateMenus();
        if (!main->toolsItem(ToolsItem::SplitIntensity)->isEnabled()) return {};
        const int push = Pick(0, 3);
        WhenShown<frmSplit>([push](frmSplit *s) {
            s->cmdPush[static_cast<size_t>(push)]->click();
            QTest::keyClick(s, Qt::Key_Escape);
        });
        Choose("Tools", main->toolsItem(ToolsItem::SplitIntensity));
        AllWritten(experiments);
        return QStringLiteral("Tools / Split Intensity, push %1").arg(push);
    }
    QString LayerCalculation()
    {
        GridForm *thick = Win(IdModelRes);
        if (!thick || Oxide() || DS().NumLayers == 0 || DS().NumExper == 0) return {};
        const int x = DS().AngleDep ? 1 : Pick(1, DS().NumExper);
        const bool ok = Chance(50);
        QStringList values;
        for (int j = 1; j <= DS().NumLayers; ++j)
            values << Number(0.2, 3, 2);
        const QPointer<GridForm> held(thick);
        Click(thick, x + 1, 0);
        if (!held) return QStringLiteral("click Layer Thickness");
        WhenShown<frmCalculation>([=, this](frmCalculation *calc) {
            Settle();
            for (const QString &v : values) {
                QTest::keyClicks(calc->grdEntry, v);
                QTest::keyClick(calc->grdEntry, Qt::Key_Return);
                // The dialog is a window of its own: what it shows after each trial as well.
                FlushPaints();
                if (const QString why = PaintedDifferences(calc, ScreenImage(calc));
                    !why.isEmpty() && failure.isEmpty())
                    failure = QStringLiteral("Layer Calculation on the screen differs from the window painted "
                                             "afresh after %1 was typed: %2")
                                  .arg(v, why);
            }
            QTest::mouseClick(UserSession::Button(calc, ok ? QStringLiteral("OK") : QStringLiteral("Cancel")),
                              Qt::LeftButton);
        });
        DoubleClick(thick, x + 1, 0);
        if (QWidget *m = QApplication::activeModalWidget()) QTest::keyClick(m, Qt::Key_Escape);
        return QStringLiteral("Layer Calculation of experiment %1, trial %2, %3")
            .arg(x)
            .arg(values.join(QLatin1Char(' ')), ok ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    }
    QString Notes()
    {
        frmNotes *n = frmNotes::NotesWindow();
        if (!n) return {};
        const QString text = QStringLiteral(" note %1").arg(Pick(1, 999));
        n->activateWindow();
        if (!QTest::qWaitForWindowActive(n)) return {};
        n->txtNotes->moveCursor(QTextCursor::End);
        QTest::keyClicks(n->txtNotes, text);
        return QStringLiteral("type \"%1\" into the notes").arg(text);
    }
    QString Title()
    {
        const QString title = QStringLiteral("Title %1").arg(Pick(1, 999));
        svc.textAnswers.push_back(title);
        main->statusPanels()->PanelDblClick(1);
        Settle();
        return QStringLiteral("title \"%1\" on the status bar").arg(title);
    }
    QString SaveFile()
    {
        Choose("File", main->fileItem(FileItem::Save));
        if (DS().Modified) return QStringLiteral("File / Save, not written");
        fileImage = ReadFile(DS().DataFileName); // what Save wrote, whatever the data set holds
        return QStringLiteral("File / Save");
    }
    QString ClickWindow()
    {
        std::vector<QWidget *> ws;
        for (QWidget *w : Windows::OpenWindows())
            if (qobject_cast<QMdiSubWindow *>(w->parentWidget())) ws.push_back(w);
        if (ws.empty()) return {};
        QWidget *w = PickOf(ws);
        const QString name = w->windowTitle();
        Activate(w);
        return QStringLiteral("click ") + name;
    }

    // ---- Helpers of the commands
    static void EscapeNextModal()
    {
        WhenShown<QDialog>([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    }
    void RightClick(GridForm *w, int row, int col)
    {
        const QPointer<GridForm> held(w);
        Activate(w);
        if (!held) return;
        Grid *g = w->grdEntry;
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->cellRect(row, col).center() - g->viewport()->pos());
        Settle();
    }

    // ---- What is checked after each command
    // What an open window shows: its cells, the chart's plot, the model drawing's picture.
    static QStringList Showing(QWidget *w)
    {
        if (auto *f = qobject_cast<GridForm *>(w)) return Cells(f);
        if (auto *c = qobject_cast<frmChart *>(w)) return ChartText(c->graChart->data);
        if (auto *m = qobject_cast<frmModelDraw *>(w)) {
            const QImage p = m->Picture();
            return {QStringLiteral("%1x%2 %3")
                        .arg(p.width())
                        .arg(p.height())
                        .arg(qHashBits(p.constBits(), p.sizeInBytes()))};
        }
        return {};
    }
    // Typing a grid or its cell editor holds that the data set has not taken yet (a cell left for the next command).
    bool leftTyped = false; // a value typed and its cell not left: the next command commits it
    static bool TypingPending() { return !PendingIn().isEmpty(); }
    static bool EditorOpen()
    {
        for (int id : {IdElements, IdIntensity, IdIMFPs, IdModIMFPs, IdModel})
            if (GridForm *f = Win(id); f && f->txtEdit->isVisible()) return true;
        return false;
    }
    static QStringList PendingIn()
    {
        QStringList where;
        for (int id : {IdElements, IdIntensity, IdIMFPs, IdModIMFPs, IdModel})
            if (GridForm *f = Win(id); f && (f->Edited || f->txtEdit->isVisible()))
                where << f->windowTitle() + (f->Edited ? QString() : QStringLiteral(" (cell editor)"));
        return where;
    }
    // Closes the window of a View item and opens it afresh through the View menu (windows that closed with it
    // open again); the window the user was in is activated again.
    void Reopen(int item)
    {
        QMdiSubWindow *active = main->mdiArea()->activeSubWindow();
        int activeItem = -1;
        for (int i : ViewOrder)
            if (QWidget *w = ViewWindow(i); w && active && w == active->widget()) activeItem = i;
        Choose("View", main->viewItem(item));
        Choose("View", main->viewItem(item));
        OpenEveryWindow();
        if (activeItem >= 0) Activate(ViewWindow(activeItem));
    }
    int reopenTurn = 0;
    // What the open windows show against what they show loaded afresh: each reloaded in place, and one of them
    // (in turn, or the one typed into) closed and opened anew, so that nothing a window keeps between its loads
    // stays hidden.
    QString CompareFresh()
    {
        std::vector<std::pair<int, QStringList>> before;
        for (int item : ViewOrder)
            if (QWidget *w = ViewWindow(item)) before.emplace_back(item, Showing(w));
        // In turn every third step, and the window typed into after a typed commit. The Model Layout drawing is
        // and the Chart are compared in place only: opened anew they draw the results as they are, while the open
        // ones can still draw old results (emptied results, a cancelled Layer Calculation).
        std::vector<int> turns;
        for (const auto &entry : before)
            if (entry.first != ViewItem::ModelLayout && entry.first != ViewItem::Chart) turns.push_back(entry.first);
        int reopen = -1;
        if (!turns.empty() && ++reopenTurn % 3 == 0) reopen = turns[size_t(reopenTurn / 3 % int(turns.size()))];
        if (expect)
            for (const auto &[item, shown] : before)
                if (Windows::IdOf(ViewWindow(item)) == expect->window) reopen = item;
        for (const auto &[item, shown] : before)
            if (item != reopen) Windows::Refresh(Windows::IdOf(ViewWindow(item)), true);
        Settle();
        if (reopen >= 0) Reopen(reopen);
        for (const auto &[item, shown] : before) {
            QWidget *w = ViewWindow(item);
            if (!w) return QStringLiteral("a window did not open again: View item %1").arg(item);
            const QStringList fresh = Showing(w);
            // The marks of Tools / Model / Mark Unused IMFPs cover their cells until the window next reloads.
            const auto same = [](const QString &a, const QString &b) {
                const QStringList x = a.split(QLatin1Char('|')), y = b.split(QLatin1Char('|'));
                if (x.size() != y.size()) return false;
                for (qsizetype i = 0; i < x.size(); ++i)
                    if (x[i] != y[i] && x[i].trimmed() != QLatin1String("---")) return false;
                return true;
            };
            bool equal = fresh.size() == shown.size();
            for (qsizetype i = 0; equal && i < fresh.size(); ++i)
                equal = same(shown[i], fresh[i]);
            if (equal) continue;
            qsizetype r = 0;
            while (r < shown.size() && r < fresh.size() && shown[r] == fresh[r])
                ++r;
            return QStringLiteral("%1 shows\n  %2\nwhere %3 it shows\n  %4")
                .arg(w->windowTitle(), shown.value(r),
                     item == reopen ? QStringLiteral("closed and opened afresh") : QStringLiteral("loaded afresh"),
                     fresh.value(r));
        }
        return {};
    }
    // What the MDI windows show on the screen, painted bit by bit as they changed, against the same windows painted
    // afresh, where the user sees them. Afresh is a paint of every window whole on the screen itself: a grab paints
    // into a pixmap, where the chart's antialiased lines fall a fraction of a pixel apart.
    QString CheckPainted()
    {
        FlushPaints();
        const QImage screen = ScreenImage(main.get());
        std::vector<QPointer<QWidget>> shown;
        for (QMdiSubWindow *sw : main->mdiArea()->subWindowList())
            if (QWidget *w = sw->widget(); w && sw->isVisible() && !sw->isMinimized()) {
                shown.emplace_back(w);
                w->update();
                for (QWidget *c : w->findChildren<QWidget *>())
                    c->update();
            }
        FlushPaints();
        const QImage whole = ScreenImage(main.get());
        for (const QPointer<QWidget> &w : shown) {
            if (!w) continue;
            const QImage afresh = whole.copy(QRect(w->mapTo(main.get(), QPoint()), w->size()));
            if (const QString why = PaintedDifferences(w, screen, &afresh); !why.isEmpty())
                return QStringLiteral("%1 on the screen differs from the window painted afresh: %2")
                    .arg(w->windowTitle(), why);
        }
        return {};
    }
    // What a command met, then: a data set that differs from its file is unsaved, (a), and (b); empty when all
    // hold. While a cell's typing waits for the next command there is nothing to compare yet.
    QString Check()
    {
        if (!failure.isEmpty()) return std::exchange(failure, QString());
        if (const QString why = CheckPainted(); !why.isEmpty()) return why;
        // A cell left typed for the next command waits; the cell editor is never open after a command that commits.
        if (leftTyped && TypingPending()) {
            // A typed commit is checked right after its command: a later command (a row deleted) can move its cell.
            expect.reset();
            return {};
        }
        leftTyped = false;
        if (EditorOpen())
            return QStringLiteral("the cell editor is still open after the command, in ") +
                   PendingIn().join(QStringLiteral(", "));
        if (!DS().Modified && StoredImage() != fileImage)
            return QStringLiteral("the data set differs from its file but is not marked unsaved");
        const QByteArray image = StoredImage();
        const DataSet held = DS();
        // Every window stored as if each of its cells had been typed: what it shows is what the data set holds.
        std::vector<QPointer<GridForm>> grids;
        // The marks of Tools / Model / Mark Unused IMFPs empty their cells when the Model window is stored: a store
        // of it then is a command of its own.
        for (int id : {IdElements, IdIntensity, IdIMFPs, IdModIMFPs, IdModel})
            if (GridForm *f = Win(id);
                f && !(id == IdModel && Cells(f).join(QString()).contains(QStringLiteral("---"))))
                grids.emplace_back(f);
        for (const QPointer<GridForm> &f : grids)
            if (f) CommitGrid(f);
        Settle();
        if (StoredImage() != image) {
            // Which window wrote what the data set did not hold: each stored alone over the data set as it was.
            QStringList writers;
            for (const QPointer<GridForm> &f : grids) {
                DS() = held;
                if (!f) continue;
                CommitGrid(f);
                if (StoredImage() != image) writers << f->windowTitle();
            }
            return QStringLiteral("storing the open windows changed the data set (written by %1)")
                .arg(writers.join(QStringLiteral(", ")));
        }
        if (const QString why = CompareFresh(); !why.isEmpty()) return why;
        return CheckExpected();
    }

    using Command = QString (WindowsModel::*)();
    struct Weighted {
        Command run;
        int weight;
    };
    std::vector<Weighted> Commands()
    {
        return {{&WindowsModel::TypeValue, 30},
                {&WindowsModel::ClearCell, 5},
                {&WindowsModel::PasteCells, 5},
                {&WindowsModel::CutCells, 3},
                {&WindowsModel::UndoCells, 5},
                {&WindowsModel::InsertRow, 4},
                {&WindowsModel::DeleteRows, 4},
                {&WindowsModel::UndoDeleteRows, 3},
                {&WindowsModel::MoveRow, 4},
                {&WindowsModel::CopyAndPasteTable, 3},
                {&WindowsModel::ClearTable, 1},
                {&WindowsModel::ResultPopup, 5},
                {&WindowsModel::OmitByDoubleClick, 3},
                {&WindowsModel::ResultType, 2},
                {&WindowsModel::ChartAxis, 2},
                {&WindowsModel::LibraryLookup, 3},
                {&WindowsModel::WizardStep, 3},
                {&WindowsModel::CloseWizard, 1},
                {&WindowsModel::ToolsModel, 4},
                {&WindowsModel::Parameters, 3},
                {&WindowsModel::Simulation, 2},
                {&WindowsModel::Split, 2},
                {&WindowsModel::LayerCalculation, 3},
                {&WindowsModel::Notes, 2},
                {&WindowsModel::Title, 1},
                {&WindowsModel::SaveFile, 3},
                {&WindowsModel::ClickWindow, 4}};
    }
    // ---- The messages of windows the user is not in
    std::vector<int> activated; // the windows activated while a command ran
    QObject following;          // goes with this test: the windows closed after it no longer report to it
    int ActiveId() const
    {
        QMdiSubWindow *sw = main->mdiArea()->activeSubWindow();
        return sw && sw->widget() ? Windows::IdOf(sw->widget()) : -1;
    }
    bool Editing(Command c) const
    {
        for (Command e : {&WindowsModel::TypeValue, &WindowsModel::ClearCell, &WindowsModel::PasteCells,
                          &WindowsModel::CutCells, &WindowsModel::UndoCells, &WindowsModel::InsertRow,
                          &WindowsModel::DeleteRows, &WindowsModel::MoveRow, &WindowsModel::CopyAndPasteTable})
            if (c == e) return true;
        return false;
    }
    // An edit in an input window shows no check message of the results windows, which reload behind it: those
    // come when the user activates the results window.
    QString BackgroundMessages(size_t from, int activeBefore) const
    {
        const auto results = [](int id) { return id == IdResults || id == IdModelRes || id == IdChart; };
        if (results(activeBefore) || std::any_of(activated.begin(), activated.end(), results)) return {};
        for (size_t i = from; i < svc.messages.size(); ++i)
            if (svc.messages[i].text.startsWith(QStringLiteral("Model error")))
                return QStringLiteral("a message box of a results window came while the user was in %1: %2")
                    .arg(activeBefore)
                    .arg(svc.messages[i].text.simplified());
        return {};
    }
    QString RunOne(const std::vector<Weighted> &commands)
    {
        int total = 0;
        for (const Weighted &c : commands)
            total += c.weight;
        for (int attempt = 0; attempt < 20; ++attempt) {
            int pick = Pick(1, total);
            for (const Weighted &c : commands) {
                if ((pick -= c.weight) > 0) continue;
                const size_t shown = svc.messages.size();
                activated.clear();
                const int before = ActiveId();
                const QString done = (this->*c.run)();
                if (failure.isEmpty() && Editing(c.run)) failure = BackgroundMessages(shown, before);
                if (!done.isEmpty()) return done;
                break;
            }
        }
        return ClickWindow();
    }
};

TEST_P(WindowsModel, EveryOpenWindowFollowsTheDataSet)
{
    const ModelKind &kind = GetParam();
    const uint32_t seed = static_cast<uint32_t>(EnvNumber("KVL_MODEL_SEED", static_cast<int>(kind.seed)));
    const int steps = EnvNumber("KVL_MODEL_STEPS", 200);
    rng.seed(seed);
    // The test's main window is made, not loaded: the Chart and the Model Layout get the default sizes a loaded
    // main window of this width gives them (the Chart would open 0 px wide and show nothing to compare).
    MainState &ms = WinState().main;
    ms.ChartW = static_cast<int32_t>(std::lround(main->width() * TwipsPerPixelX() / 2.2));
    ms.ChartH = static_cast<int32_t>(std::lround(ms.ChartW / 1.4));
    ms.DrawW = ms.ChartW;
    ms.DrawH = ms.ChartH;
    OpenExample(QString::fromLatin1(kind.example));
    ASSERT_GT(DS().NumElem, 0) << kind.example;
    log << QStringLiteral("open example ") + QString::fromLatin1(kind.example);
    const QStringList opened = OpenEveryWindow();
    log << QStringLiteral("open ") + opened.join(QStringLiteral(", "));
    // Saved as a file of the user's own: nothing unsaved, and an example's texts become the user's to edit.
    Save(Path(QStringLiteral("run.kvd")));
    log << QStringLiteral("File / Save as run.kvd");
    ASSERT_FALSE(DS().Modified);
    fileImage = ReadFile(Path(QStringLiteral("run.kvd")));
    QObject::connect(main->mdiArea(), &QMdiArea::subWindowActivated, &following, [this](QMdiSubWindow *sw) {
        activated.push_back(sw && sw->widget() ? Windows::IdOf(sw->widget()) : -1);
    });
    const auto commands = Commands();
    auto fail = [&](int step, const QString &why) {
        ADD_FAILURE() << kind.name << ", seed " << seed << " (KVL_MODEL_SEED), after step " << step << ": "
                      << why.toStdString() << "\nCommands:\n"
                      << log.join(QLatin1Char('\n')).toStdString();
    };
    if (const QString why = Check(); !why.isEmpty()) return fail(0, why);
    for (int step = 1; step <= steps; ++step) {
        log << QStringLiteral("%1: ").arg(step) + RunOne(commands);
        ForgetPending();
        if (const QStringList reopened = OpenEveryWindow(); !reopened.isEmpty())
            log << QStringLiteral("%1: open ").arg(step) + reopened.join(QStringLiteral(", "));
        if (const QString why = Check(); !why.isEmpty()) return fail(step, why);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowsModel, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<ModelKind> &i) { return std::string(i.param.name); });

} // namespace
