#include "dialogs/frmWizard.h"

#include "data/DataSet.h"
#include "data/Lists.h"
#include "platform/HelpViewer.h"
#include "platform/WindowPlace.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/MenuItems.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWhatsThis>
#include <QWindow>

namespace {
QPointer<frmWizard> wizard;

// What's This topics of the wizard's controls.
enum PopupTopic {
    TopicStep = 3510,
    TopicHint = 3520,
    TopicStart = 3530,
    TopicAutoWiz = 3540,
    TopicOnTop = 3550,
    TopicBack = 3560,
    TopicNext = 3570
};

// A label shows "&&" as one ampersand.
QString Shown(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// An etched separator line: a shadow line with a highlight line below it.
void Etched(QFrame *dark, QFrame *light, QWidget *owner, int x, int y, int width)
{
    for (QFrame *f : {dark, light}) {
        f->setFrameShape(QFrame::NoFrame);
        f->setAutoFillBackground(true);
        QPalette p = f->palette();
        p.setColor(QPalette::Window, owner->palette().color(f == dark ? QPalette::Dark : QPalette::Light));
        f->setPalette(p);
    }
    dark->setGeometry(x, y, width, 1);
    light->setGeometry(x, y + 1, width, 1);
}

// Shows the wizard once the main window appears: the wizard loaded at start-up waits hidden until then. The
// main window is shown where it asked to be, and the window manager then moves it into its frame: the wizard
// docks when the main window is first exposed, in its frame, so that it leaves the menu bar free.
class ShowWithMain final : public QObject {
  public:
    explicit ShowWithMain(frmWizard *w) : QObject(w), wiz(w) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Show && watched->isWidgetType()) {
            if (QWindow *handle = static_cast<QWidget *>(watched)->windowHandle()) {
                handle->installEventFilter(this);
                if (!handle->isExposed()) return false;
            }
            Dock();
        } else if (e->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            Dock();
        }
        return false;
    }

  private:
    void Dock()
    {
        if (docking) return;
        docking = true;
        // The main window lays itself out in its own handlers: dock after them.
        QTimer::singleShot(0, wiz, [w = wiz] {
            w->waitingForMain = false;
            if (w->Unloaded()) return;
            w->DockWizard();
            if (!w->isVisible()) w->SetTopmost(w->OnTop());
        });
        deleteLater();
    }
    frmWizard *wiz;
    bool docking = false;
};
} // namespace

frmWizard::frmWizard(QWidget *parent)
    : QWidget(parent ? parent : mdiMain::Main(),
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(QStringLiteral("Data Wizard"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    Windows::Opened(IdWizard, this);

    const int width = 400, margin = 12;
    const int line = fontMetrics().lineSpacing();

    imgWiz = new QLabel(this);
    imgWiz->setPixmap(QApplication::windowIcon().pixmap(32, 32)); // the program icon, set at start-up
    imgWiz->setGeometry(margin, IconY, 32, 32);

    // The title sits right of the alert icon's place, so the icon is never covered.
    lblWizStep = new QLabel(this);
    lblWizStep->setTextFormat(Qt::PlainText);
    lblWizStep->setWordWrap(true);
    lblWizStep->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = lblWizStep->font();
    bold.setBold(true);
    lblWizStep->setFont(bold);
    const int titleX = IconX + 32 + 8;
    const int titleH = std::max(48, 3 * QFontMetrics(bold).lineSpacing());
    lblWizStep->setGeometry(titleX, 6, width - titleX - margin, titleH);
    Help::SetPopupTopic(lblWizStep, TopicStep);

    for (QFrame *&l : linWiz)
        l = new QFrame(this);
    const int firstLine = 6 + titleH + 6;
    Etched(linWiz[0], linWiz[1], this, 8, firstLine, width - 16);

    const int hintY = firstLine + 10, hintH = 11 * line;
    lblWizHint = new QLabel(this);
    lblWizHint->setTextFormat(Qt::PlainText);
    lblWizHint->setWordWrap(true);
    lblWizHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblWizHint->setGeometry(margin, hintY, width - 2 * margin, hintH);
    Help::SetPopupTopic(lblWizHint, TopicHint);

    fraStart = new QFrame(this);
    fraStart->setGeometry(margin, hintY, width - 2 * margin, hintH);
    Help::SetPopupTopic(fraStart, TopicStart);
    lblStart = new QLabel(QStringLiteral("What do you want to do?"), fraStart);
    lblStart->setGeometry(0, 0, width - 2 * margin, line + 4);
    optStartComp = new QRadioButton(QStringLiteral("Start a new surface composition calculation"), fraStart);
    optStartLayer = new QRadioButton(QStringLiteral("Start a new layer thickness calculation"), fraStart);
    optStartOpen = new QRadioButton(QStringLiteral("Open an existing data file"), fraStart);
    int y = line + 12;
    for (QRadioButton *o : {optStartComp, optStartLayer, optStartOpen}) {
        const int h = o->sizeHint().height();
        o->setGeometry(16, y, width - 2 * margin - 16, h);
        Help::SetPopupTopic(o, TopicStart);
        y += h + 8;
    }
    fraStart->hide();

    const int secondLine = hintY + hintH + 6;
    Etched(linWiz[2], linWiz[3], this, 8, secondLine, width - 16);
    chkAutoWiz = new QCheckBox(QStringLiteral("Start wizard automatically"), this);
    chkOnTop = new QCheckBox(QStringLiteral("Always on top"), this);
    chkOnTop->setChecked(true);
    const int checkY = secondLine + 8, checkH = chkAutoWiz->sizeHint().height();
    chkAutoWiz->setGeometry(margin, checkY, chkAutoWiz->sizeHint().width(), checkH);
    chkOnTop->setGeometry(width - margin - chkOnTop->sizeHint().width(), checkY, chkOnTop->sizeHint().width(), checkH);
    Help::SetPopupTopic(chkAutoWiz, TopicAutoWiz);
    Help::SetPopupTopic(chkOnTop, TopicOnTop);

    const int thirdLine = checkY + checkH + 6;
    Etched(linWiz[4], linWiz[5], this, 8, thirdLine, width - 16);
    cmdWizBack = new QPushButton(QStringLiteral("< Back"), this);
    cmdWizNext = new QPushButton(QStringLiteral("Next >"), this);
    const QSize b(std::max(88, cmdWizBack->sizeHint().width()), cmdWizBack->sizeHint().height());
    const int buttonY = thirdLine + 10;
    cmdWizNext->setGeometry(width - margin - b.width(), buttonY, b.width(), b.height());
    cmdWizBack->setGeometry(width - margin - 2 * b.width() - 6, buttonY, b.width(), b.height());
    Help::SetPopupTopic(cmdWizBack, TopicBack);
    Help::SetPopupTopic(cmdWizNext, TopicNext);
    for (QPushButton *p : {cmdWizBack, cmdWizNext}) {
        p->setAutoDefault(false);
        p->setDefault(false);
    }
    setFixedSize(width, buttonY + b.height() + margin);

    surface_.Resize(size());
    surface_.SetBackColor(palette().color(QPalette::Window));
    surface_.Cls();

    connect(cmdWizNext, &QPushButton::clicked, this, [this] { Button(true); });
    connect(cmdWizBack, &QPushButton::clicked, this, [this] { Button(false); });
    connect(chkOnTop, &QCheckBox::clicked, this, [this](bool on) { SetTopmost(on); });
    connect(chkAutoWiz, &QCheckBox::clicked, this, [](bool on) { WinState().main.AutoWizard = on; });
    machine.host.pageChanged = [this] { ShowPage(); };
    qApp->installEventFilter(this);
}

frmWizard::~frmWizard()
{
    if (!unloaded) Unload();
}

void frmWizard::Form_Load()
{
    DataSet &d = DS();
    chkAutoWiz->setChecked(WinState().main.AutoWizard);
    surface_.Cls();
    optStartComp->setChecked(true);
    WizardPage &page = machine.page;
    page = WizardPage{};
    page.title = ResStr(101);
    page.backEnabled = false;
    page.nextEnabled = true;
    if (d.NumElem == 0) {
        machine.WizStep = WizStartFrame;
        page.startFrame = true;
    } else {
        machine.WizStep = WizIntro;
        page.hint = ResStr(102);
    }
    ShowPage();
    // The summary is not shown while the wizard is on.
    if (Windows::IsOpen(IdPsum)) Windows::Close(IdPsum);
    DockWizard();
    machine.ParamFixMode = ParamsSuspect();
    machine.DefaultModelApplied = false;
    machine.DefaultIMFPApplied = false;
}

void frmWizard::Unload()
{
    unloaded = true;
    if (wizard == this) wizard = nullptr;
    Windows::Closed(this);
    // Going with the main window: there is no menu and no summary to show.
    mdiMain *main = mdiMain::Main();
    if (!main) return;
    main->toolsItem(ToolsItem::DataWizard)->setChecked(false);
    ShowParamSummary();
}

void frmWizard::closeEvent(QCloseEvent *e)
{
    // Closing is always allowed: the data set and the data windows stay as they are.
    if (!unloaded) Unload();
    QWidget::closeEvent(e);
}

void frmWizard::Button(bool next)
{
    if (optStartLayer->isChecked())
        machine.startChoice = WizStart::Layer;
    else if (optStartOpen->isChecked())
        machine.startChoice = WizStart::Open;
    else
        machine.startChoice = WizStart::Composition;
    if (next)
        machine.Next();
    else
        machine.Back();
}

void frmWizard::ShowPage()
{
    const WizardPage &page = machine.page;
    lblWizStep->setText(Shown(page.title));
    lblWizHint->setText(Shown(page.hint));
    fraStart->setVisible(page.startFrame);
    lblWizHint->setVisible(!page.startFrame);
    cmdWizBack->setEnabled(page.backEnabled);
    cmdWizNext->setEnabled(page.nextEnabled);
    surface_.Cls();
    if (page.icon != WizIcon::None) AlertIcon(page.icon);
    update();
    if (page.focus == WizardPage::Focus::Next)
        cmdWizNext->setFocus(Qt::OtherFocusReason);
    else if (page.focus == WizardPage::Focus::Back)
        cmdWizBack->setFocus(Qt::OtherFocusReason);
}

void frmWizard::AlertIcon(WizIcon icon)
{
    surface_.DrawIcon(icon == WizIcon::Stop ? SurfaceIcon::Stop : SurfaceIcon::Exclamation, IconX, IconY);
    update();
}

void frmWizard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, surface_.Image());
}

bool frmWizard::OnTop() const
{
    return chkOnTop->isChecked();
}

bool frmWizard::Topmost() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void frmWizard::SetTopmost(bool on, bool raiseIt)
{
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (flags != windowFlags()) {
        if (QWindow *handle = windowHandle()) {
            // Changed on the native window in place: re-creating it would move and re-activate it.
            overrideWindowFlags(flags);
            handle->setFlags(flags);
        } else {
            setWindowFlags(flags);
        }
    }
    show();
    if (on && raiseIt) raise();
}

void frmWizard::DockWizard()
{
    // A wizard closed before the main window appeared stays closed.
    if (unloaded || !OnTop()) return;
    mdiMain *main = mdiMain::Main();
    if (!main || !main->mdiArea()) return;
    if (!main->isVisible()) {
        // Loaded before the main window appears: it appears docked with it.
        if (!waitingForMain) main->installEventFilter(new ShowWithMain(this));
        waitingForMain = true;
        return;
    }
    // The top right corner of the client area, on the screen; the wizard's frame goes there.
    QMdiArea *area = main->mdiArea();
    const QPoint corner = area->mapToGlobal(QPoint(area->width(), 0));
    const bool shown = isVisible();
    auto dock = [this, &corner] {
        // A main window partly off the screen does not take the wizard with it.
        const QRect frame(QPoint(corner.x() - frameGeometry().width(), corner.y()), frameGeometry().size());
        move(WindowPlace::OnScreen(frame).topLeft());
    };
    dock();
    SetTopmost(true);
    // The frame's width is known once the window is shown.
    if (!shown) dock();
}

bool frmWizard::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride: {
        // F1 and F2 belong to the wizard, not to the main window's menu.
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_F1 || key == Qt::Key_F2) {
            e->accept();
            return true;
        }
        break;
    }
    case QEvent::WindowDeactivate: {
        mdiMain *main = mdiMain::Main();
        // Back into the layer, but not raised: the window just activated (a message box, a dialog) stays in
        // front.
        if (main && !main->isMinimized() && OnTop() && isVisible() && !roomFor_) SetTopmost(true, false);
        break;
    }
    default:
        break;
    }
    return QWidget::event(e);
}

bool frmWizard::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type type = e->type();
    if ((type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate) || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (type == QEvent::Hide) {
        if (w == roomFor_) {
            roomFor_ = nullptr;
            mdiMain *main = mdiMain::Main();
            if (OnTop() && isVisible() && main && !main->isMinimized()) SetTopmost(true, false);
        }
    } else if (type == QEvent::Show) {
        if (w != this && w->isWindow() && w->isModal()) {
            opening_ = w;
            KeepClear(w);
        }
    } else if (w == opening_) {
        // Some dialogs move to a remembered place when they become active: they are kept clear after that.
        opening_ = nullptr;
        QTimer::singleShot(0, this, [this, modal = QPointer<QWidget>(w)] {
            if (modal && modal->isVisible()) KeepClear(modal);
        });
    }
    return false;
}

void frmWizard::KeepClear(QWidget *modal)
{
    if (!isVisible() || !Topmost() || roomFor_ == modal) return;
    const QRect frame = WindowPlace::Frame(modal);
    if (const std::optional<QPoint> at = WindowPlace::ClearOf(frame, frameGeometry())) {
        if (*at != frame.topLeft()) WindowPlace::PlaceFrame(modal, *at);
        return;
    }
    roomFor_ = modal;
    SetTopmost(false, false);
    modal->raise();
}

void frmWizard::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        // The help that F1 brings must be able to come above the wizard.
        SetTopmost(false);
        QWhatsThis::enterWhatsThisMode();
        return;
    }
    if (e->key() == Qt::Key_F2) {
        Help::ShowContext(HelpContext);
        return;
    }
    QWidget::keyPressEvent(e);
}

// A double click on the background, the start frame, the picture or the labels docks the wizard again.
void frmWizard::mouseDoubleClickEvent(QMouseEvent *e)
{
    DockWizard();
    QWidget::mouseDoubleClickEvent(e);
}

// ---------------------------------------------------------------- the main window's entries

frmWizard *WizardWindow()
{
    return wizard.data();
}

namespace {
frmWizard *LoadWizard()
{
    if (wizard) return wizard;
    mdiMain *main = mdiMain::Main();
    auto *w = new frmWizard(main);
    w->setAttribute(Qt::WA_DeleteOnClose);
    wizard = w;
    if (main) {
        main->toolsItem(ToolsItem::DataWizard)->setChecked(true);
        main->AddFloatingWindow(w);
    }
    w->Form_Load();
    return w;
}
} // namespace

bool OpenWizard()
{
    const bool loaded = wizard;
    frmWizard *w = LoadWizard();
    mdiMain *main = mdiMain::Main();
    if (loaded && (!main || main->isVisible())) {
        w->show();
        w->raise();
    } else if (!w->isVisible() && (!main || main->isVisible())) {
        w->show();
    }
    return true;
}

void WizardCode(int16_t step, bool skipChecks)
{
    LoadWizard()->machine.WizardCode(step, skipChecks);
}

void WizardOnTopAgain()
{
    if (wizard && wizard->OnTop() && !wizard->MakingRoom()) {
        mdiMain *main = mdiMain::Main();
        if (!main || main->isVisible()) wizard->SetTopmost(true);
    }
}
