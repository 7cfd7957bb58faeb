// The Data Wizard window with the real main window: how it loads, docks and stays on top, its switches and
// help keys, the alert icon on its surface, the summary while it is on, and the main window's calls after a
// file read.
#include "app/Wiring.h"
#include "data/FileIO.h"
#include "data/Lists.h"
#include "dialogs/frmParam.h"
#include "dialogs/frmWizard.h"
#include "engine/IMFPcalc.h"
#include "platform/FileDialogs.h"
#include "platform/HelpViewer.h"
#include "platform/core/SettingsStore.h"
#include "support/QStringPrint.h"
#include "support/gui/LayerModelFixture.h"
#include "ui/MainIds.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/frmCalculation.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWhatsThis>
#include <deque>
#include <map>

namespace {
// Answers the Open dialog from a list: a path, or nothing for Cancel.
class ListedDialogs final : public FileDialogs {
  public:
    ListedDialogs() { InstallFileDialogs(this); }
    ~ListedDialogs() override { InstallFileDialogs(nullptr); }
    std::optional<FileDialogChoice> open(const FileDialogRequest &) override { return next(); }
    std::optional<FileDialogChoice> save(const FileDialogRequest &) override { return next(); }
    std::deque<QString> answers; // empty text: Cancel
    int shown = 0;

  private:
    std::optional<FileDialogChoice> next()
    {
        ++shown;
        if (answers.empty()) return std::nullopt;
        const QString a = answers.front();
        answers.pop_front();
        if (a.isEmpty()) return std::nullopt;
        return FileDialogChoice{a, 1};
    }
};

struct WizardFixture : LayerModelFixture {
    ListedDialogs dialogs;
    QTemporaryDir dir;

    // The main window on the screen, as the user has it: the wizard docks at its corner only while that corner
    // is on the screen.
    WizardFixture()
    {
        main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(20, 40, -20, -20));
        QApplication::processEvents();
    }

    ~WizardFixture() override
    {
        if (frmWizard *w = WizardWindow()) w->close();
    }
    // The loaded wizard; the parameter step (a modal dialog) only where a test asks for it.
    static frmWizard *Wizard(bool paramStep = false)
    {
        OpenWizard();
        QApplication::processEvents();
        frmWizard *w = WizardWindow();
        if (w && !paramStep) w->machine.ParamFixMode = false;
        return w;
    }
    // The top right corner of the main window's client area, on the screen.
    QPoint ClientCorner() const
    {
        QMdiArea *area = main->mdiArea();
        return area->mapToGlobal(QPoint(area->width(), 0));
    }
    static QPoint WizardCorner(const frmWizard *w)
    {
        const QRect f = w->frameGeometry();
        return QPoint(f.right() + 1, f.top());
    }
    static QRgb IconPixel(frmWizard *w)
    {
        return w->surface().Image().pixel(frmWizard::IconX + 16, frmWizard::IconY + 16);
    }
    QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    int Count(const QString &start) const
    {
        return static_cast<int>(std::count_if(svc.messages.begin(), svc.messages.end(),
                                              [&](const RecordedMessage &m) { return m.text.startsWith(start); }));
    }
};
} // namespace

// A main window pushed partly off the screen leaves the docked wizard wholly on it.
TEST_F(WizardFixture, DockedWizardStaysOnTheScreen)
{
    frmWizard *w = Wizard();
    ASSERT_NE(w, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    main->move(screen.right() - 200, main->y());
    QApplication::processEvents();
    w->DockWizard();
    EXPECT_TRUE(screen.contains(w->frameGeometry()));
}

// A wizard loaded before the main window appears docks once the main window is on the screen, at the corner its
// client area has then: the window manager may still have moved it after it was shown.
TEST_F(WizardFixture, LoadedBeforeTheMainWindowItDocksWhenThatAppears)
{
    main->hide();
    frmWizard *w = Wizard();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    main->show();
    main->move(main->pos() + QPoint(0, 20));
    EXPECT_TRUE(QTest::qWaitFor([w] { return w->isVisible(); }, 2000));
    EXPECT_TRUE(w->Topmost());
    EXPECT_EQ(WizardCorner(w), ClientCorner());
}

// A modal window never opens under the docked wizard: it goes beside it or below it where the screen has room
// (the Layer Calculation window at its remembered place, the Parameters dialog), else it comes above the wizard,
// which leaves the layer above until that window closes.
TEST_F(WizardFixture, ModalWindowsOpenClearOfTheWizard)
{
    frmWizard *w = Wizard();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Topmost());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect cover = w->frameGeometry();
    auto clear = [&](QWidget *modal) {
        QApplication::processEvents();
        EXPECT_FALSE(modal->frameGeometry().intersects(w->frameGeometry())) << modal->metaObject()->className();
        EXPECT_TRUE(screen.contains(modal->frameGeometry())) << modal->metaObject()->className();
        EXPECT_TRUE(w->Topmost());
    };

    DS().SelExp = 2;
    WinState().main.CalcWinLeft = std::lround((cover.left() + 10) * Grid::twipsPerPixelX());
    WinState().main.CalcWinTop = std::lround((cover.top() + 10) * Grid::twipsPerPixelY());
    frmCalculation calc(main.get());
    ASSERT_TRUE(calc.frameGeometry().intersects(cover)) << "remembered under the wizard";
    calc.open();
    clear(&calc);
    calc.cmdCalc[1]->click();

    frmParam param(main.get());
    param.move(cover.left() - param.width() + 40, cover.top() + 10); // its top right corner under the wizard
    param.open();
    clear(&param);
    param.close();

    QDialog large(main.get());
    large.resize(screen.width() - cover.width() / 2, screen.height() - cover.height() / 2);
    large.move(screen.topLeft());
    large.open();
    QApplication::processEvents();
    EXPECT_FALSE(w->Topmost()) << "no room beside or below: the window comes above the wizard";
    EXPECT_TRUE(w->chkOnTop->isChecked());
    WizardOnTopAgain(); // a file read meanwhile
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(w, &deactivate);
    EXPECT_FALSE(w->Topmost());
    large.reject();
    QApplication::processEvents();
    EXPECT_TRUE(w->Topmost()) << "back above once it closed";
    EXPECT_EQ(w->frameGeometry(), cover);
}

// Every load starts afresh: the start frame for an empty data set, the introduction's hint otherwise; docked in
// the top right corner of the client area and on top, with the Tools item ticked while it is loaded.
TEST_F(WizardFixture, LoadShowsTheStartOrTheIntroductionDockedAndOnTop)
{
    struct Case {
        const char *name;
        int16_t elements;
        int16_t step;
        bool startFrame;
        QString hint;
    };
    const Case cases[] = {{"empty data set", 0, WizStartFrame, true, QString()},
                          {"data present", 3, WizIntro, false, ResStr(102)}};
    QAction *item = main->toolsItem(ToolsItem::DataWizard);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DS().NumElem = c.elements;
        frmWizard *w = Wizard();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->machine.WizStep, c.step);
        EXPECT_EQ(w->lblWizStep->text(), ResStr(101));
        EXPECT_EQ(w->lblWizHint->text(), c.hint);
        EXPECT_EQ(w->fraStart->isVisible(), c.startFrame);
        EXPECT_EQ(w->lblWizHint->isVisible(), !c.startFrame);
        EXPECT_TRUE(w->optStartComp->isChecked());
        EXPECT_FALSE(w->cmdWizBack->isEnabled());
        EXPECT_TRUE(w->cmdWizNext->isEnabled());
        EXPECT_TRUE(w->chkOnTop->isChecked());
        EXPECT_TRUE(w->Topmost());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(WizardCorner(w), ClientCorner());
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(Windows::IsOpen(IdWizard));
        EXPECT_EQ(w->parentWidget(), main.get()); // a window of its own, owned by the main window
        EXPECT_TRUE(w->isWindow());
        w->close();
        EXPECT_EQ(WizardWindow(), nullptr);
        EXPECT_FALSE(item->isChecked());
        EXPECT_FALSE(Windows::IsOpen(IdWizard));
    }
}

// Docking and the stay-on-top layer follow "Always on top"; F1 takes the wizard out of the layer until another
// window of the program becomes active; F2 opens the wizard's help page.
TEST_F(WizardFixture, AlwaysOnTopDockingAndHelpKeys)
{
    Help::SetFolder(QStringLiteral(KVL_FIXTURES "/../../resources/help"));
    frmWizard *w = Wizard();
    ASSERT_NE(w, nullptr);
    auto dblClick = [](QWidget *on) { QTest::mouseDClick(on, Qt::LeftButton, {}, QPoint(5, 5)); };

    w->chkOnTop->click();
    EXPECT_FALSE(w->Topmost());
    w->move(40, 40);
    const QPoint away = w->pos();
    dblClick(w->lblWizHint);
    EXPECT_EQ(w->pos(), away); // not docked while unchecked
    w->chkOnTop->click();
    EXPECT_TRUE(w->Topmost());
    main->resize(main->width() - 120, main->height());
    QApplication::processEvents();
    for (QWidget *on : {static_cast<QWidget *>(w->lblWizHint), static_cast<QWidget *>(w->lblWizStep),
                        static_cast<QWidget *>(w->imgWiz), static_cast<QWidget *>(w)}) {
        w->move(40, 40);
        dblClick(on);
        EXPECT_EQ(WizardCorner(w), ClientCorner()) << on->metaObject()->className();
    }

    QTest::keyClick(w->cmdWizNext, Qt::Key_F1);
    EXPECT_FALSE(w->Topmost());
    EXPECT_TRUE(w->chkOnTop->isChecked());
    QWhatsThis::leaveWhatsThisMode();
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(w, &deactivate);
    EXPECT_TRUE(w->Topmost());

    QTest::keyClick(w->cmdWizNext, Qt::Key_F2);
    EXPECT_EQ(Help::CurrentPage(), QStringLiteral("data-wizard.html"));
    Help::CloseAll();
    for (QWidget *c : {static_cast<QWidget *>(w->chkAutoWiz), static_cast<QWidget *>(w->chkOnTop),
                       static_cast<QWidget *>(w->cmdWizBack), static_cast<QWidget *>(w->cmdWizNext),
                       static_cast<QWidget *>(w->optStartOpen), static_cast<QWidget *>(w->lblWizHint)})
        EXPECT_FALSE(c->whatsThis().isEmpty()) << c->metaObject()->className();
}

// A refusal draws the exclamation icon on the window's own surface, the error state the stop icon; the next
// page erases it. Labels show "&&" as one ampersand.
TEST_F(WizardFixture, AlertIconAndLabels)
{
    frmWizard *w = Wizard();
    ASSERT_NE(w, nullptr);
    const QRgb background = IconPixel(w);
    DS().NumElem = 0;
    w->machine.WizStep = WizLibrary;
    w->machine.WizardCode(w->machine.WizStep, false);
    EXPECT_EQ(w->lblWizHint->text(), ResStr(105));
    EXPECT_FALSE(w->cmdWizNext->isEnabled());
    const QRgb exclamation = IconPixel(w);
    EXPECT_NE(exclamation, background);
    w->cmdWizBack->click();
    EXPECT_EQ(w->machine.WizStep, WizElements);
    EXPECT_EQ(IconPixel(w), background);
    w->machine.WizStep = 11;
    w->machine.WizardCode(w->machine.WizStep, false);
    EXPECT_NE(IconPixel(w), background);
    EXPECT_NE(IconPixel(w), exclamation);
    EXPECT_FALSE(w->cmdWizBack->isEnabled());

    w->machine.page.title = WizParamTitle();
    w->machine.page.hint = ResStr(114);
    w->ShowPage();
    EXPECT_EQ(w->lblWizStep->text(), QStringLiteral("Specify\nIMFP & Contamination parameters"));
    EXPECT_TRUE(w->lblWizHint->text().contains(QStringLiteral("the IMFP & Contamination window")));
}

// The steps that ask for data open their table with the keyboard in it: the keys typed after Next go into the
// table, not to the wizard's buttons.
TEST_F(WizardFixture, EntryStepsHandTheKeyboardToTheirTable)
{
    frmWizard *w = Wizard();
    ASSERT_NE(w, nullptr);
    for (const auto &[step, id] : {std::pair{WizElements, IdElements}, std::pair{WizIntensity, IdIntensity}}) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->cmdWizNext->setFocus();
        w->machine.WizStep = step;
        w->machine.WizardCode(w->machine.WizStep, false);
        QApplication::processEvents();
        GridForm *f = FindGridForm(id);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), f->grdEntry) << id;
    }
}

// The parameter summary is not shown while the wizard is on; closing the wizard shows it only when the option
// was set again meanwhile.
TEST_F(WizardFixture, SummaryGivesWayToTheWizard)
{
    UiState &u = WinState().ui;
    u.PsumOn = true;
    ShowParamSummary();
    ASSERT_TRUE(Windows::IsOpen(IdPsum));
    frmWizard *w = Wizard();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(Windows::IsOpen(IdPsum));
    EXPECT_FALSE(u.PsumOn);
    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(Windows::IsOpen(IdPsum));

    w = Wizard();
    u.PsumOn = true; // as File/New or the Parameters dialog set it again
    ShowParamSummary();
    EXPECT_FALSE(Windows::IsOpen(IdPsum));
    w->close();
    QApplication::processEvents();
    EXPECT_TRUE(Windows::IsOpen(IdPsum));
}

// Which parameters make the wizard open the Parameters dialog first.
TEST(ParamsSuspect, RulesOfTheParameterStep)
{
    struct Case {
        const char *name;
        void (*change)(DataSet &);
        bool suspect;
    };
    // Mg K, no angular correction, library on, one label column, Scofield, Gries, no contamination, no
    // transmission: two of the five "None" choices, so nothing is suspect.
    const Case cases[] = {
        {"sound parameters", [](DataSet &) {}, false},
        {"cross sections None as the third None", [](DataSet &d) { d.Settings(Set::CrossSection) = CsNone; }, true},
        {"no label column as the third None", [](DataSet &d) { d.LabelVis(2) = 0; }, true},
        {"source Other without energy", [](DataSet &d) { d.Settings(Set::Source) = SrcOther; }, true},
        {"source Other with its energy",
         [](DataSet &d) {
             d.Settings(Set::Source) = SrcOther;
             d.SetSingles(Single::OtherEnergy) = 1000;
         },
         false},
        {"Exponential IMFP without exponent", [](DataSet &d) { d.Settings(Set::IMFP) = ImfpExponential; }, true},
        {"Exponential IMFP with its exponent",
         [](DataSet &d) {
             d.Settings(Set::IMFP) = ImfpExponential;
             d.SetSingles(Single::IMFPExponent) = 0.75f;
         },
         false},
        {"structure model: its own method None is the third None",
         [](DataSet &d) { d.Settings(Set::Model) = ModPlane; }, true},
        {"structure model with Gries",
         [](DataSet &d) {
             d.Settings(Set::Model) = ModPlane;
             d.Settings(Set::IMFP) = ImfpGries * 256;
         },
         false},
        {"angular correction without angle", [](DataSet &d) { d.Settings(Set::Angular) = AngReilman; }, true},
        {"angular correction with its angle",
         [](DataSet &d) {
             d.Settings(Set::Angular) = AngReilman;
             d.SetSingles(Single::SourceAngle) = 54.7f;
         },
         false},
        {"library off", [](DataSet &d) { d.LibOpt(LibOption::Lookup) = 0; }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InitData(DefaultsFrom::Built);
        DataSet &d = DS();
        d.Settings(Set::Model) = ModHomogen;
        d.Settings(Set::Source) = SrcMgK;
        d.Settings(Set::Angular) = AngNone;
        d.LibOpt(LibOption::Lookup) = 1;
        for (int k = 1; k <= MaxLabels; ++k)
            d.LabelVis(k) = k <= 2 ? 1 : 0;
        d.Settings(Set::CrossSection) = CsScofield;
        d.Settings(Set::IMFP) = ImfpGries;
        d.Settings(Set::Contam) = ContamNone;
        d.Settings(Set::Transmission) = TransNone;
        d.SetSingles(Single::OtherEnergy) = 0;
        d.SetSingles(Single::IMFPExponent) = 0;
        d.SetSingles(Single::SourceAngle) = 0;
        c.change(d);
        EXPECT_EQ(ParamsSuspect(), c.suspect);
    }
}

// The wizard's load asks the rule once: the first Next then shows the Parameters dialog.
TEST_F(WizardFixture, SuspectParametersInsertTheParameterStep)
{
    DataSet &d = DS();
    d.LibOpt(LibOption::Lookup) = 0;
    frmWizard *w = Wizard(true);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->machine.ParamFixMode);
    int shown = 0;
    w->machine.host.showParams = [&] {
        ++shown;
        d.LibOpt(LibOption::Lookup) = 1;
        d.LabelVis(2) = 1;
        d.Settings(Set::IMFP) = ImfpGries * 256;
    };
    w->cmdWizNext->click(); // on the introduction (data present)
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w->machine.WizStep, WizIntro);
    w->close();
    w = Wizard(true);
    EXPECT_FALSE(w->machine.ParamFixMode);
}

// After a file read the main window runs the wizard's step with the checks skipped: each check's message
// appears once, and a start-page Open lands on the results.
TEST_F(WizardFixture, FileReadOnTheStartPageShowsEachCheckMessageOnce)
{
    DataSet &d = DS();
    d.CrossSec(2) = -1; // an element error the read brings
    d.Titles(1) = "Layers";
    int16_t result = -1;
    result = Shown(SaveDataFile(Path("layers.kvd")));
    ASSERT_EQ(result, SaveWritten);
    InitData();
    d.Modified = false;
    frmWizard *w = Wizard();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->machine.WizStep, WizStartFrame);
    w->optStartOpen->setChecked(true);
    dialogs.answers = {Path("layers.kvd")};
    svc.clear();
    w->cmdWizNext->click();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_EQ(d.NumElem, 3);
    EXPECT_EQ(w->machine.WizStep, WizResults);
    EXPECT_EQ(w->lblWizStep->text(), QStringLiteral("Layer thickness results"));
    EXPECT_FALSE(w->cmdWizNext->isEnabled()); // the element error is flagged
    EXPECT_EQ(Count(QStringLiteral("Element error(s):")), 1);
    std::map<QString, int> seen;
    for (const RecordedMessage &m : svc.messages)
        EXPECT_EQ(++seen[m.text], 1) << m.text.toStdString();
    EXPECT_TRUE(Windows::IsOpen(IdModelRes));
    EXPECT_TRUE(w->Topmost());

    // The same file read with File/Open while the wizard is on step 1: the main window's call moves it.
    w->machine.WizStep = WizElements;
    w->machine.WizardCode(w->machine.WizStep, false);
    dialogs.answers = {Path("layers.kvd")};
    svc.clear();
    d.Modified = false;
    main->mnuFileItem_Click(FileItem::Open);
    QApplication::processEvents();
    EXPECT_EQ(w->machine.WizStep, WizResults);
    EXPECT_LE(Count(QStringLiteral("Element error(s):")), 1);

    // File/New with the wizard on: the introduction.
    d.Modified = false;
    main->mnuFileItem_Click(FileItem::New);
    EXPECT_EQ(w->machine.WizStep, WizIntro);
    EXPECT_EQ(w->lblWizStep->text(), ResStr(101));
    EXPECT_FALSE(w->cmdWizBack->isEnabled());
}

// Open on the start page, cancelled or failing, keeps the data set as it was (title, parameters) and ends on the
// introduction; a failed read shows the Open dialog again.
TEST_F(WizardFixture, CancelledOrFailedOpenOnTheStartPageKeepsTheDataSet)
{
    {
        QFile bad(Path("bad.kvd"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("KVLD\x01\x02 this is no data file");
    }
    struct Case {
        const char *name;
        std::deque<QString> answers;
        int dialogs;
    };
    const Case cases[] = {{"cancelled", {QString()}, 1}, {"failed, then cancelled", {Path("bad.kvd"), QString()}, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InitData();
        DataSet &d = DS();
        d.Titles(1) = "Kept title";
        d.Settings(Set::Source) = SrcAlK;
        d.Modified = false;
        frmWizard *w = Wizard();
        ASSERT_NE(w, nullptr);
        w->optStartOpen->setChecked(true);
        dialogs.answers = c.answers;
        dialogs.shown = 0;
        w->cmdWizNext->click();
        QApplication::processEvents();
        EXPECT_EQ(dialogs.shown, c.dialogs);
        EXPECT_EQ(w->machine.WizStep, WizIntro);
        EXPECT_EQ(d.NumElem, 0);
        EXPECT_EQ(d.Titles(1), QStringLiteral("Kept title"));
        EXPECT_EQ(d.Settings(Set::Source), SrcAlK);
        EXPECT_TRUE(d.DataFileName.isEmpty());
        w->close();
    }
}

// A program start: an empty settings store and a fresh data set.
struct WizardStartUp : ::testing::Test {
    static void SetUpTestSuite()
    {
        GuiApp();
        QStandardPaths::setTestModeEnabled(true);
    }
    WizardStartUp() { InitData(); }
    TempSettings settings;
    ScriptedServices svc;
};

// At the program's start-up the wizard is built once the main window has painted, so that the main window shows
// first; until then its menu item is ticked.
TEST_F(WizardStartUp, AtStartUpTheWizardFollowsTheMainWindowsFirstPaint)
{
    WiredMain wired = MakeWiredMain();
    mdiMain &m = *wired;
    m.Load(true);
    EXPECT_EQ(WizardWindow(), nullptr);
    m.UpdateMenus();
    EXPECT_TRUE(m.toolsItem(ToolsItem::DataWizard)->isChecked());
    m.show();
    for (int i = 0; i < 50 && !WizardWindow(); ++i)
        QTest::qWait(10);
    ASSERT_NE(WizardWindow(), nullptr);
    for (int i = 0; i < 200 && !WizardWindow()->isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(WizardWindow()->isVisible());
    EXPECT_TRUE(m.toolsItem(ToolsItem::DataWizard)->isChecked());
}

// "Start wizard automatically" is kept in the settings store: with it the program loads the wizard at start-up
// (hidden until the main window appears), without it the next start does not.
TEST_F(WizardStartUp, AutoWizardIsKeptInTheSettings)
{
    {
        WiredMain wired = MakeWiredMain();
        mdiMain &m = *wired;
        m.Load();
        frmWizard *w = WizardWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(m.toolsItem(ToolsItem::DataWizard)->isChecked());
        m.show();
        // It appears once the main window has been shown and painted: a slow build takes longer for that.
        for (int i = 0; i < 200 && !w->isVisible(); ++i)
            QTest::qWait(10);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->chkAutoWiz->isChecked());
        w->chkAutoWiz->click();
        EXPECT_FALSE(WinState().main.AutoWizard);
    }
    EXPECT_EQ(SettingsStore::Get(QStringLiteral("Ini"), QStringLiteral("Wizard"), QString()), QStringLiteral("False"));
    {
        WiredMain wired = MakeWiredMain();
        mdiMain &m = *wired;
        m.Load();
        EXPECT_EQ(WizardWindow(), nullptr);
        EXPECT_FALSE(m.toolsItem(ToolsItem::DataWizard)->isChecked());
        m.toolsItem(ToolsItem::DataWizard)->trigger();
        ASSERT_NE(WizardWindow(), nullptr);
        EXPECT_FALSE(WizardWindow()->chkAutoWiz->isChecked());
    }
    EXPECT_EQ(WizardWindow(), nullptr);
}
