// What every modal window shares: Esc is its Cancel (or its close box where it has none) wherever the keyboard
// focus is, and the help it opens can be used while it stays open.
#include "data/DataSet.h"
#include "dialogs/frmApplCorr.h"
#include "dialogs/frmModTest.h"
#include "dialogs/frmPHedit.h"
#include "dialogs/frmParam.h"
#include "dialogs/frmSimul.h"
#include "dialogs/frmSplit.h"
#include "dialogs/frmTrans.h"
#include "engine/ApplCorr.h"
#include "engine/Autofit.h"
#include "output/frmPrintOpt.h"
#include "output/frmPrinting.h"
#include "platform/HelpViewer.h"
#include "support/gui/LayerModelFixture.h"
#include "ui/frmAbout.h"
#include "ui/frmCalculation.h"
#include "ui/frmNotes.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
struct ModalWindows : LayerModelFixture {
    // The committed pages, not the copies in the build folder.
    ModalWindows() { Help::SetFolder(QStringLiteral(KVL_FIXTURES "/../../resources/help")); }
    ~ModalWindows() override { Help::CloseAll(); }

    // Every modal window of the program, made over the fixture's layer model as its command makes it.
    struct Kind {
        const char *name;
        std::function<std::unique_ptr<QWidget>(ModalWindows &)> make;
    };
    static std::vector<Kind> Kinds()
    {
        return {
            {"Layer Calculation", [](ModalWindows &f) { return std::make_unique<frmCalculation>(f.main.get()); }},
            {"Parameters",
             [](ModalWindows &f) {
                 auto w = std::make_unique<frmParam>(f.main.get());
                 w->Form_Load();
                 return w;
             }},
            {"Print", [](ModalWindows &f) { return std::make_unique<frmPrinting>(f.main.get()); }},
            {"Print Options", [](ModalWindows &f) { return std::make_unique<frmPrintOpt>(f.main.get()); }},
            {"Intensity Simulation",
             [](ModalWindows &f) {
                 auto w = std::make_unique<frmSimul>(f.main.get());
                 w->Form_Load();
                 return w;
             }},
            {"Split Intensity",
             [](ModalWindows &f) {
                 auto w = std::make_unique<frmSplit>(f.main.get());
                 w->Form_Load();
                 return w;
             }},
            {"Applied corrections",
             [](ModalWindows &f) {
                 auto w = std::make_unique<frmApplCorr>(CorrCross, f.main.get());
                 w->Form_Load();
                 return w;
             }},
            {"Transmission Function",
             [](ModalWindows &f) {
                 auto w = std::make_unique<frmTrans>(f.main.get());
                 w->Form_Load({QStringLiteral("1486.6"), 3, QStringLiteral("-0.5"), QString()});
                 return w;
             }},
            {"Model Summary",
             [](ModalWindows &f) {
                 auto w = std::make_unique<frmModTest>(f.main.get());
                 w->Form_Load();
                 return w;
             }},
            {"About", [](ModalWindows &f) { return std::make_unique<frmAbout>(f.main.get()); }},
            {"Transmission file editor", [](ModalWindows &) { return std::make_unique<frmNotes>(true); }},
        };
    }

    // The window shown and active, as exec shows it.
    static void Show(QWidget *w)
    {
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        // The application's active window follows the platform's a moment later.
        for (int i = 0; i < 100 && !w->isActiveWindow(); ++i)
            QTest::qWait(10);
    }
    // The widgets of a window that take the keyboard focus.
    static std::vector<QWidget *> FocusTargets(QWidget *w)
    {
        std::vector<QWidget *> out;
        for (QWidget *c : w->findChildren<QWidget *>())
            if (c->isVisibleTo(w) && c->isEnabled() && c->focusPolicy() != Qt::NoFocus && !c->focusProxy())
                out.push_back(c);
        return out;
    }
};

// Esc is pressed in each control of each window in turn: the window closes every time (each has Cancel or a
// close box).
TEST_F(ModalWindows, EscClosesEveryModalWindowFromEveryControl)
{
    for (const Kind &kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        for (size_t i = 0;; ++i) {
            std::unique_ptr<QWidget> w = kind.make(*this);
            Show(w.get());
            const std::vector<QWidget *> targets = FocusTargets(w.get());
            if (i > targets.size()) break;
            QWidget *target = i < targets.size() ? targets[i] : w.get();
            target->setFocus(Qt::TabFocusReason);
            QTest::keyClick(target, Qt::Key_Escape);
            EXPECT_FALSE(w->isVisible()) << "Esc in " << target->metaObject()->className() << " "
                                         << target->objectName().toStdString();
            w.reset();
            QApplication::processEvents();
        }
    }
}

// Esc during a fit is Cancel's stop request; the window stays open.
TEST_F(ModalWindows, EscDuringAFitAsksTheFitToStop)
{
    auto w = std::make_unique<frmCalculation>(main.get());
    Show(w.get());
    for (const char *v : {"0.6", "1.2"}) {
        for (const char *p = v; *p; ++p)
            w->grdEntry->keyPressInput(*p);
        w->grdEntry->keyDownInput(Grid::KeyReturn, 0);
    }
    static frmCalculation *win = nullptr;
    static int calls = 0;
    win = w.get();
    calls = 0;
    SetMinimiser([](cminpack_func_mn, void *, int, int, double *x, double *, double, double, double, int, double,
                    double *, int, double, int, int *, double *, int, int *, double *, double *, double *, double *,
                    double *) {
        ++calls;
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && win->isAncestorOf(focus) ? focus : win, Qt::Key_Escape);
        EXPECT_EQ(ModelWorkState().CalcState, CalcStopRequested);
        EXPECT_EQ(win->windowTitle(), QStringLiteral("Layer Calculation  (Stopping)"));
        x[0] = 0.7;
        return 5;
    });
    w->cmdCalc[2]->click();
    SetMinimiser(nullptr);
    EXPECT_EQ(calls, 1) << "the stop takes effect before the next minimiser call";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ModelWorkState().CalcState, CalcIdle);
}

// F2 in a modal window opens its help above it, on the screen; the help can be used (a click on Contents
// reaches it) and closed while the modal window stays open.
TEST_F(ModalWindows, HelpFromAModalWindowIsUsableWhileItIsOpen)
{
    for (const Kind &kind : Kinds()) {
        if (std::string(kind.name) == "Transmission file editor") continue; // its help opens with the notes' own
        SCOPED_TRACE(kind.name);
        std::unique_ptr<QWidget> w = kind.make(*this);
        Show(w.get());
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        QTest::keyClick(target, Qt::Key_F2);
        ASSERT_TRUE(Help::IsShown());
        QWidget *help = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible() && t->findChild<QTextBrowser *>()) help = t;
        ASSERT_NE(help, nullptr);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(screen.contains(help->frameGeometry())) << help->frameGeometry().x();
        QPushButton *contents = nullptr;
        for (QPushButton *b : help->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("&Contents")) contents = b;
        ASSERT_NE(contents, nullptr);
        // Through the window system, where a window blocked by a modal one loses the click.
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, contents->mapTo(help, contents->rect().center()));
        EXPECT_EQ(Help::CurrentPage(), QStringLiteral("index.html")) << "the click reached the help window";
        Help::CloseAll();
        QApplication::processEvents();
        EXPECT_FALSE(Help::IsShown());
        EXPECT_TRUE(w->isVisible());
    }
}
} // namespace
