#include "output/frmModelDraw.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "engine/StructMod.h"
#include "output/ModelDraw.h"
#include "output/Report.h"
#include "platform/PictureBox.h"
#include "platform/PrnObj.h"
#include "platform/core/Services.h"
#include "ui/GridFramework.h"
#include "ui/MenuItems.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <array>
#include <cmath>

namespace {
QPointer<QMenu> popup;
std::array<QAction *, 4> popupItems{};

// The inputs of a drawing: the selected row, its thicknesses and the window's switches. While the Layer
// Calculation is open they are its current trial; otherwise the results stored for the row (row 1 of an
// angle-dependent set), so that a cancelled trial leaves the picture and every later change of the results shows.
DrawModelInput Input(const frmModelDraw &w)
{
    const DataSet &d = DS();
    const ModelState &m = ModelWorkState();
    DrawModelInput in;
    in.selExp = d.SelExp;
    if (Windows::IsOpen(IdCalculation)) {
        for (int j = 1; j <= MaxLayers; ++j)
            in.layerThick[size_t(j)] = m.LayerThick(j);
        in.coverage = m.Coverage;
    } else {
        const int row = d.AngleDep || d.SelExp < 1 || d.SelExp > MaxExp ? 1 : d.SelExp;
        for (int j = 1; j <= MaxLayers; ++j) {
            // No result, or a layer without a name (no layer of the model), draws as 0.
            const float v = UnnamedLayer(j) ? -1.0f : d.ThickRes(row, j);
            in.layerThick[size_t(j)] = v == -1 ? 0.0 : double(v);
        }
        in.coverage = d.CoverRes(row);
    }
    in.oxIdx = m.OxIdx;
    in.colours = w.Colours;
    in.legend = w.Legend;
    return in;
}

QWidget *Frame(QWidget *w)
{
    return qobject_cast<QMdiSubWindow *>(w->parentWidget()) ? w->parentWidget() : w;
}

double TwipsPerPixelY(const QWidget *w)
{
    return 1440.0 / w->logicalDpiY();
}
} // namespace

frmModelDraw::frmModelDraw(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Model Layout"));
    setObjectName(QStringLiteral("frmModelDraw"));
    picModelDraw = new PictureBox(this);
    picModelDraw->setObjectName(QStringLiteral("picModelDraw"));
    // A white picture: the figure is pasted into reports as it shows.
    picModelDraw->surface().SetBackColor(Qt::white);
    picModelDraw->surface().Cls();
    picModelDraw->mouseDown = [this](int button, int shift, int x, int y) {
        picModelDraw_MouseDown(button, shift, x, y);
    };
    picModelDraw->resized = [this] {
        if (!InResize) Guarded(&frmModelDraw::Redraw);
    };
}

frmModelDraw::~frmModelDraw() = default;

frmModelDraw *ModelDrawWindow()
{
    return qobject_cast<frmModelDraw *>(Windows::Find(IdModelDraw));
}

void frmModelDraw::Guarded(void (frmModelDraw::*step)())
{
    // The window's own events report a drawing fault instead of passing it on.
    try {
        (this->*step)();
    } catch (const std::exception &e) {
        Svc().message(QStringLiteral("Error in the model drawing:\r\n%1.    ").arg(QString::fromLocal8Bit(e.what())),
                      MsgIcon::Exclamation);
    }
}

void frmModelDraw::Form_Load()
{
    Windows::Opened(IdModelDraw, this);
    {
        QScopedValueRollback guard(InResize, true);
        const MainState &ms = WinState().main;
        const double tpp = TwipsPerPixelY(this);
        if (ms.DrawW > 0 && ms.DrawH > 0) {
            Frame(this)->resize(int(std::lround(ms.DrawW / tpp)), int(std::lround(ms.DrawH / tpp)));
        } else if (QMdiArea *area = ChildArea()) {
            // Before the main window has measured itself: its proportions of the client area.
            const int w = int(area->width() / 2.2);
            Frame(this)->resize(w, int(w / 1.4));
        }
    }
    MainWindow::CheckViewItem(ViewItem::ModelLayout, true);
    Colours = true;
    Legend = false;
    DrawPopupItem(2)->setChecked(true);
    DrawPopupItem(3)->setChecked(false);
    DataSet &d = DS();
    if (d.SelExp < 1 || d.SelExp > MaxExp) d.SelExp = 1;
    // An angle-dependent set keeps its results in row 1, whatever row is selected.
    const int row = d.AngleDep ? 1 : d.SelExp;
    for (int j = 1; j <= std::clamp<int>(d.NumLayers, 0, MaxLayers); ++j) {
        const float v = d.ThickRes(row, j);
        ModelWorkState().LayerThick(j) = v == -1 ? 0.0 : double(v);
    }
    ModelWorkState().Coverage = d.CoverRes(row);
    if (auto *sw = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        if (QMdiArea *area = sw->mdiArea())
            connect(area, &QMdiArea::subWindowActivated, this, [this, sw](QMdiSubWindow *active) {
                if (active == sw) Guarded(&frmModelDraw::Form_Activate);
            });
    }
}

void frmModelDraw::Form_Activate()
{
    Redraw();
}

void frmModelDraw::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Guarded(&frmModelDraw::Form_Resize);
}

void frmModelDraw::Form_Resize()
{
    QWidget *frame = Frame(this);
    if (InResize || frame->isMinimized()) return;
    const double tpp = TwipsPerPixelY(this);
    if (frame->height() * tpp < 1000 && !frame->isMaximized()) {
        frame->resize(frame->width(), int(std::ceil(1000 / tpp)));
        return; // the new size comes back as a resize of its own
    }
    {
        QScopedValueRollback guard(InResize, true);
        picModelDraw->setGeometry(rect());
        picModelDraw->surface().Resize(size());
    }
    Redraw();
}

void frmModelDraw::Form_Unload()
{
    MainWindow::CheckViewItem(ViewItem::ModelLayout, false);
    Windows::Closed(this);
}

void frmModelDraw::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QWidget::closeEvent(event);
}

bool OpenModelDraw()
{
    if (frmModelDraw *open = ModelDrawWindow()) {
        if (auto *sw = qobject_cast<QMdiSubWindow *>(open->parentWidget())) {
            if (sw->isMinimized()) sw->showNormal();
            if (QMdiArea *area = sw->mdiArea()) area->setActiveSubWindow(sw);
        }
        return true;
    }
    int x = 0, y = 0;
    NextWindowPos(x, y);
    auto *w = new frmModelDraw;
    QMdiArea *area = ChildArea();
    QMdiSubWindow *sw = nullptr;
    if (area) {
        sw = area->addSubWindow(w);
        sw->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->Form_Load();
    if (sw) {
        int l = 0, t = 0, width = 0, height = 0;
        ChildGeometry(w, l, t, width, height);
        SetChildGeometry(w, x, y, width, height);
        KeepInClientArea(sw);
        KeepClearOfWizard(sw);
        sw->show();
        area->setActiveSubWindow(sw);
    } else {
        w->show();
    }
    w->Redraw();
    return true;
}

void InstallModelDraw(mdiMain *main)
{
    DrawPopupMenu(main);
    PrnObj(); // the report printer is taken at start-up: the default printer, or "PDF file"
}

void frmModelDraw::picModelDraw_MouseDown(int button, int shift, int x, int y)
{
    (void)shift;
    if (button != 2) return;
    QMenu *m = DrawPopupMenu(window());
    m->popup(picModelDraw->mapToGlobal(QPoint(x, y)));
}

bool frmModelDraw::MakeDraw(int16_t mode, Surface &target)
{
    const bool drawn = ::MakeDraw(mode, target, State, DS(), Input(*this));
    setWindowTitle(State.Caption);
    // The picture's Cls kept the one shown: only what differs from it repaints.
    if (mode == DrawPicture) picModelDraw->ShowChanges();
    return drawn;
}

void frmModelDraw::Redraw()
{
    MakeDraw(DrawPicture, picModelDraw->surface());
}

QImage frmModelDraw::Picture() const
{
    return picModelDraw->surface().Image();
}

void frmModelDraw::CopyFigure()
{
    QClipboard *cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setImage(Picture());
}

// ---------------------------------------------------------------- pop-up

QMenu *DrawPopupMenu(QWidget *owner)
{
    if (popup) return popup;
    popup = new QMenu(QStringLiteral("PopUpDraw"), owner);
    popup->setObjectName(QStringLiteral("PopUpDraw"));
    popupItems[0] = popup->addAction(QStringLiteral("Copy Figure"));
    popupItems[1] = popup->addSeparator();
    popupItems[2] = popup->addAction(QStringLiteral("Colours"));
    popupItems[3] = popup->addAction(QStringLiteral("Legend"));
    popupItems[2]->setCheckable(true);
    popupItems[2]->setChecked(true);
    popupItems[3]->setCheckable(true);
    QObject::connect(popup, &QMenu::aboutToShow, popup, &mnuDraw_Click);
    for (int i : {0, 2, 3})
        QObject::connect(popupItems[size_t(i)], &QAction::triggered, popup, [i] {
            // The handler inverts the mark itself, as it does when code calls it: undo Qt's toggle first.
            QAction *a = popupItems[size_t(i)];
            if (a->isCheckable()) a->setChecked(!a->isChecked());
            mnuDrawItem_Click(i);
        });
    return popup;
}

QAction *DrawPopupItem(int index)
{
    DrawPopupMenu();
    return index >= 0 && index < 4 ? popupItems[size_t(index)] : nullptr;
}

void mnuDraw_Click()
{
    frmModelDraw *w = ModelDrawWindow();
    if (!w) return;
    DrawPopupItem(2)->setChecked(w->Colours);
    DrawPopupItem(3)->setChecked(w->Legend);
}

void mnuDrawItem_Click(int index)
{
    frmModelDraw *w = ModelDrawWindow();
    if (!w) return;
    QScopedValueRollback busy(WinState().ui.MenuBusy, true);
    try {
        switch (index) {
        case 0:
            w->CopyFigure();
            break;
        case 2:
            DrawPopupItem(2)->setChecked(!DrawPopupItem(2)->isChecked());
            w->Colours = DrawPopupItem(2)->isChecked();
            w->Redraw();
            break;
        case 3:
            DrawPopupItem(3)->setChecked(!DrawPopupItem(3)->isChecked());
            w->Legend = DrawPopupItem(3)->isChecked();
            w->Redraw();
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        Svc().message(QStringLiteral("Error in the model drawing:\r\n%1.    ").arg(QString::fromLocal8Bit(e.what())),
                      MsgIcon::Exclamation);
    }
}

// ---------------------------------------------------------------- printing

void PrintModelDraw()
{
    frmModelDraw *w = ModelDrawWindow();
    if (!w) return;
    // The drawing prints as a document of its own: a pending report goes out first.
    if (WinState().ui.PrintJobOpen) EndPrint();
    PrinterSurface &p = PrnObj();
    p.SetOrientation(DS().PrnOrient);
    w->MakeDraw(DrawPrinter, p);
    const int err = p.EndDoc();
    if (err != 0) ShowPrinterError(err);
}
