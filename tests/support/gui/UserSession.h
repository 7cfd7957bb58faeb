#pragma once
// A user's session with the program: a shown main window with scripted message boxes and file dialogs, and the
// hands of the user. Windows are opened and commands run through the menus (the menu opens before its item is
// chosen), windows are activated and cells chosen with the mouse, values typed at the keyboard focus, and the
// modal dialogs answered by clicking their buttons. What a session can see afterwards: every open window's
// cells, and the chart and model drawing as they are drawn.
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/SystemProc.h"
#include "output/frmChart.h"
#include "output/frmModelDraw.h"
#include "platform/ChartControl.h"
#include "platform/Grid.h"
#include "platform/core/WindowServices.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "support/gui/ScriptedFileDialogs.h"
#include "support/gui/TestMain.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/MenuItems.h"
#include "ui/WindowRegistry.h"
#include "ui/mdiMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

struct UserSession : ::testing::Test {
    TempSettings settings;
    ScriptedServices svc;
    ScriptedFileDialogs dialogs;
    QTemporaryDir dir;
    TestMain main;

    static void SetUpTestSuite()
    {
        GuiApp();
        QStandardPaths::setTestModeEnabled(true);
    }
    UserSession()
    {
        main = MakeTestMain();
        main->resize(1600, 1000);
        main->show();
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        InitData();
        DS().Modified = false;
        ForgetPending();
    }
    ~UserSession() override
    {
        delete pending.data();
        if (QWidget *wizard = Windows::Find(IdWizard)) wizard->close();
        DiscardChildren();
        QApplication::processEvents();
    }

    QString Path(const QString &name) const { return dir.filePath(name); }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // ---- Files
    // File / Open Example of one of the program's examples, on a copy in the session's folder: whatever a failing
    // test writes, the program's examples stay as built.
    void OpenExample(const QString &file)
    {
        QDir().mkpath(Path(QStringLiteral("Samples")));
        const QString copy = Path(QStringLiteral("Samples/") + file);
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(ProgramFolder() + QStringLiteral("/Samples/") + file, copy)) << file.toStdString();
        dialogs.chooseOpen(copy);
        Choose("File", main->fileItem(FileItem::OpenExample));
    }
    void OpenFile(const QString &path)
    {
        dialogs.chooseOpen(path);
        Choose("File", main->fileItem(FileItem::Open));
    }
    // File / Save, which asks for a name where the data set has none of its own (an example).
    void Save(const QString &path)
    {
        dialogs.chooseSave(path);
        Choose("File", main->fileItem(FileItem::Save));
        dialogs.clear();
    }

    // ---- Menus
    // Opens the menu of that name and chooses the item.
    void Choose(const char *menu, QAction *item)
    {
        if (QMenu *m = main->menu(QString::fromLatin1(menu))) emit m->aboutToShow();
        if (item->isEnabled()) item->trigger();
        Settle();
    }
    // View: opens the item's window, or activates it where it is open already.
    void View(int item)
    {
        QAction *a = main->viewItem(item);
        if (a->isCheckable() && a->isChecked()) {
            Activate(ViewWindow(item));
            return;
        }
        Choose("View", a);
    }
    // The open window a View item stands for.
    static QWidget *ViewWindow(int item)
    {
        static const std::map<int, std::pair<int, int>> ids = {{ViewItem::Elements, {IdElements, IdElements}},
                                                               {ViewItem::Intensity, {IdIntensity, IdIntensity}},
                                                               {ViewItem::IMFPs, {IdIMFPs, IdModIMFPs}},
                                                               {ViewItem::Results, {IdResults, IdModelRes}},
                                                               {ViewItem::Chart, {IdChart, IdChart}},
                                                               {ViewItem::Model, {IdModel, IdModel}},
                                                               {ViewItem::ModelLayout, {IdModelDraw, IdModelDraw}}};
        const auto it = ids.find(item);
        if (it == ids.end()) return nullptr;
        if (QWidget *w = Windows::Find(it->second.first)) return w;
        return Windows::Find(it->second.second);
    }

    // ---- Windows and cells
    static GridForm *Win(int id) { return FindGridForm(id); }
    // The user's click lands in the main window: a window of its own (notes, wizard) that had the keyboard
    // gives it back.
    static void MainWindowActive(QWidget *inside)
    {
        QWidget *top = inside->window();
        if (QApplication::activeWindow() == top) return;
        top->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(top));
    }
    // A click on the window's frame: it becomes the active window and takes the keyboard.
    void Activate(QWidget *w)
    {
        if (!w) return;
        MainWindowActive(w);
        if (auto *sw = qobject_cast<QMdiSubWindow *>(w->parentWidget())) main->mdiArea()->setActiveSubWindow(sw);
        Settle();
    }
    // A left click on a cell of a table window (row or column 0 are the row and column headers).
    static void Click(GridForm *w, int row, int col)
    {
        MainWindowActive(w);
        Grid *g = w->grdEntry;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, col).center() - g->viewport()->pos());
        Settle();
    }
    static void DoubleClick(GridForm *w, int row, int col)
    {
        MainWindowActive(w);
        Grid *g = w->grdEntry;
        const QPoint at = g->cellRect(row, col).center() - g->viewport()->pos();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        Settle();
    }
    // Keys at the keyboard focus: "\n" is Enter, "\t" Tab, "\b" Backspace, "\x7f" Delete.
    static void Type(const QString &text)
    {
        for (const QChar ch : text) {
            QWidget *target = QApplication::focusWidget();
            if (!target) return;
            if (ch == QLatin1Char('\n'))
                QTest::keyClick(target, Qt::Key_Return);
            else if (ch == QLatin1Char('\t'))
                QTest::keyClick(target, Qt::Key_Tab);
            else if (ch == QLatin1Char('\b'))
                QTest::keyClick(target, Qt::Key_Backspace);
            else if (ch == QChar(0x7f))
                QTest::keyClick(target, Qt::Key_Delete);
            else
                QTest::keyClicks(target, QString(ch));
        }
        Settle();
    }
    // Clicks a cell and types into it; the text ends with "\n" where the user leaves the cell with Enter.
    static void TypeInto(GridForm *w, int row, int col, const QString &text)
    {
        Click(w, row, col);
        Type(text);
    }

    // ---- Modal dialogs and pop-up menus
    // What waits for a dialog or a pop-up menu to show belongs to this object: dropped with it.
    static inline QPointer<QObject> pending;
    // Forgets every reaction to a dialog or pop-up menu that has not come.
    static void ForgetPending()
    {
        delete pending.data();
        pending = new QObject;
    }
    // Runs try once the event loop runs (the call that shows the window follows this one), and again every
    // millisecond until it says it has acted, at most a second long.
    static void Poll(std::function<bool()> attempt)
    {
        auto tries = std::make_shared<int>(0);
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [attempt, tries, poll] {
            if (attempt()) return;
            if (++*tries < 1000) QTimer::singleShot(1, pending.data(), *poll);
        };
        QTimer::singleShot(0, pending.data(), *poll);
    }
    // Acts on the next modal dialog of type T once it is shown.
    template <class T> static void WhenShown(std::function<void(T *)> act)
    {
        Poll([act] {
            auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return false;
            act(d);
            return true;
        });
    }
    // Chooses the item in the pop-up menu shown next, as the keyboard does; a disabled item closes the menu.
    static void ChooseInPopup(QAction *item)
    {
        Poll([item = QPointer<QAction>(item)] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) return false;
            if (item && item->isEnabled()) {
                menu->setActiveAction(item);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                menu->close();
            }
            return true;
        });
    }
    // The button with this caption of a dialog.
    static QPushButton *Button(QWidget *dialog, const QString &caption)
    {
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text().remove(QLatin1Char('&')) == caption) return b;
        return nullptr;
    }

    // ---- What the user sees
    // Every cell of a table window's grid, trimmed, row by row.
    static QStringList Cells(const GridForm *w)
    {
        QStringList rows;
        const Grid *g = w->grdEntry;
        for (int r = 0; r < g->Rows(); ++r) {
            QStringList row;
            for (int c = 0; c < g->Cols(); ++c)
                row << g->TextMatrix(r, c).trimmed();
            rows << row.join(QLatin1Char('|'));
        }
        return rows;
    }
    // The chart as drawn: type, titles, and every set's legend and values, every point's label and X value. A chart
    // of type 0 draws only its title: the axis titles and data it keeps from an earlier plot are not shown, and
    // the window's next plot sets them all anew.
    static QStringList ChartText(const ChartData &c)
    {
        if (c.Type() == ChartType::None) return {QStringLiteral("type 0"), c.title};
        QStringList t{
            QStringLiteral("type %1 sets %2 points %3").arg(int(c.Type())).arg(c.NumSets()).arg(c.NumPoints()),
            c.xTitle, c.yTitle};
        for (int p = 1; p <= c.NumPoints(); ++p)
            t << QStringLiteral("point %1 %2 %3 %4")
                     .arg(p)
                     .arg(c.Label(p), c.PointLegend(p), c.HasXValue(p) ? QString::number(c.XValueAt(p)) : QString());
        for (int s = 1; s <= c.NumSets(); ++s) {
            QString line = QStringLiteral("set %1 %2:").arg(s).arg(c.SetLegendText(s));
            for (int p = 1; p <= c.NumPoints(); ++p)
                line += QLatin1Char(' ') +
                        (c.HasValue(s, p) ? QString::number(c.Value(s, p), 'g', 6) : QStringLiteral("-"));
            t << line;
        }
        return t;
    }
    static QStringList ChartShown()
    {
        frmChart *c = ChartWindow();
        return c ? ChartText(c->graChart->data) : QStringList();
    }
};
