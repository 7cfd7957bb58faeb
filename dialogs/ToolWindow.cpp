#include "dialogs/ToolWindow.h"

#include "data/DataSet.h"
#include "platform/Grid.h"
#include "platform/HelpViewer.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWhatsThis>
#include <cmath>

ToolDialog::ToolDialog(int windowId, int helpId, QWidget *parent)
    : QDialog(parent ? parent : mdiMain::Main()), helpId_(helpId), savedRefresh_(WinState().RefreshFlag)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // While the tool is open, refreshing the data windows must not bring one of them in front of it.
    WinState().RefreshFlag = false;
    Windows::Opened(windowId, this);
}

ToolDialog::~ToolDialog()
{
    WinState().RefreshFlag = savedRefresh_;
    Windows::Closed(this);
}

void ToolDialog::PlaceAt(int32_t top, int32_t left)
{
    QWidget *main = mdiMain::Main();
    if (top == -1 && !main) return;
    // A remembered place is the window's inside: before the window manager has framed a new window its frame is
    // unknown, and placing the frame would shift the window by the title bar at every opening.
    const bool centred = top == -1;
    QPoint at;
    if (centred) {
        const QRect m = main->frameGeometry();
        at = QPoint(m.left() + (m.width() - frameGeometry().width()) / 2,
                    m.top() + (m.height() - frameGeometry().height()) / 2);
    } else {
        at = QPoint(static_cast<int>(std::lround(left / Grid::twipsPerPixelX())),
                    static_cast<int>(std::lround(top / Grid::twipsPerPixelY())));
    }
    QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        const QSize s = frameGeometry().size();
        // The frame's part above and left of the inside, where known, stays on the screen too.
        const QPoint lead = centred ? QPoint() : geometry().topLeft() - frameGeometry().topLeft();
        at.setX(std::clamp(at.x(), avail.left() + lead.x(),
                           std::max(avail.left() + lead.x(), avail.right() + 1 - s.width() + lead.x())));
        at.setY(std::clamp(at.y(), avail.top() + lead.y(),
                           std::max(avail.top() + lead.y(), avail.bottom() + 1 - s.height() + lead.y())));
    }
    if (centred)
        move(at);
    else
        setGeometry(QRect(at, size()));
}

void ToolDialog::StorePosition(int32_t &top, int32_t &left) const
{
    const QPoint p = geometry().topLeft();
    top = static_cast<int32_t>(std::lround(p.y() * Grid::twipsPerPixelY()));
    left = static_cast<int32_t>(std::lround(p.x() * Grid::twipsPerPixelX()));
}

void ToolDialog::CloseOnEscape(Grid *grid)
{
    connect(grid, &Grid::keyDown, this, [this](int &key, int) {
        if (key != Grid::KeyEscape) return;
        key = 0;
        EscapeKey();
    });
}

bool ToolDialog::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // F1 and F2 belong to the tool, not to the main window behind it.
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_F1 || key == Qt::Key_F2) {
            e->accept();
            return true;
        }
    }
    return QDialog::event(e);
}

void ToolDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        Help::ShowContext(helpId_);
        return;
    }
    if (e->key() == Qt::Key_F1) {
        QWhatsThis::enterWhatsThisMode();
        return;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        EscapeKey();
        return;
    }
    QDialog::keyPressEvent(e);
}
