/*
 * One editor window serves two texts: the data set's notes, in a single floating window, and a
 * transmission text, in a modal session of its own. Text is held with plain line feeds in the
 * editor and with CR LF in the data set, and is converted on the way in and out. Closing runs
 * closeEvent, which asks QueryUnload whether to save and, if allowed, lets Unload store the
 * window's place and emit closed. The static functions at the end let the main window store or
 * close the notes around saving and loading data. Place, font name, font size and wrap live in the
 * shared window state.
 */
#include "ui/frmNotes.h"
#include "data/Changes.h"

#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/SystemProc.h"
#include "platform/FontDialog.h"
#include "platform/Grid.h"
#include "platform/HelpViewer.h"
#include "platform/Twips.h"
#include "platform/WindowPlace.h"
#include "platform/core/Services.h"
#include "platform/core/WindowServices.h"
#include "ui/MainIds.h"
#include "ui/StatusBar.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"
#include "ui/mdiMain.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QVBoxLayout>
#include <cmath>

const QString TransHeader = QStringLiteral("XPS Kavrel Transmission");

namespace {
constexpr int HelpContext = 200;
constexpr int MinWidthTwips = 4000, MinHeightTwips = 2500;
// Chosen in the font dialog; kept only while the program runs.
bool NotesBold = false, NotesItalic = false;
QColor NotesColor = Qt::black;

// The one open Notes window, or null. A QPointer becomes null by itself when the window is
// deleted, but Unload clears it earlier.
QPointer<frmNotes> notesWindow;

// Line ends as the editor holds them ("\n") or as the data set keeps them (CR LF).
QString ToEditor(QString text)
{
    // CR LF has to be replaced before single CRs; the other way round each line end would turn
    // into two. "a", CR, LF, "b" becomes two lines, and a lone CR also counts as a line end.
    text.replace(CrLf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString WithHeader(const QString &text)
{
    // A text that already starts with the header is returned as it is, so repeated calls do not
    // stack headers.
    return text.startsWith(TransHeader) ? text : TransHeader + CrLf + text;
}

} // namespace

// Builds the menus and the text box, then restores place and font, then loads the text for the
// mode. The wrap setting must be settled before ShowWrap at the end, and only the Notes mode
// registers itself as the open window.
frmNotes::frmNotes(bool transMode, QWidget *parent) : QWidget(parent, Qt::Window), TransMode(transMode)
{
    MainState &s = WinState().main;
    DataSet &d = DS();
    setObjectName(QStringLiteral("frmNotes"));
    setWindowIcon(QApplication::windowIcon());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    txtNotes = new QPlainTextEdit(this);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(txtNotes);

    QMenu *file = menuBar->addMenu(QStringLiteral("File"));
    mnuFileItem[NotesFileItem::Print] = file->addAction(QStringLiteral("Print"));
    file->addSeparator();
    mnuFileItem[NotesFileItem::Exit] = file->addAction(QStringLiteral("Exit"));
    mnuEdit = menuBar->addMenu(QStringLiteral("Edit"));
    mnuEditItem[NotesEditItem::Undo] = mnuEdit->addAction(QStringLiteral("Undo"));
    mnuEdit->addSeparator();
    mnuEditItem[NotesEditItem::Cut] = mnuEdit->addAction(QStringLiteral("Cut"));
    mnuEditItem[NotesEditItem::Copy] = mnuEdit->addAction(QStringLiteral("Copy"));
    mnuEditItem[NotesEditItem::Copy]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditItem[NotesEditItem::Paste] = mnuEdit->addAction(QStringLiteral("Paste"));
    mnuEditItem[NotesEditItem::Delete] = mnuEdit->addAction(QStringLiteral("Delete"));
    mnuEdit->addSeparator();
    mnuEditItem[NotesEditItem::SelectAll] = mnuEdit->addAction(QStringLiteral("Select All"));
    mnuEditItem[NotesEditItem::SelectAll]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    QMenu *format = menuBar->addMenu(QStringLiteral("Format"));
    mnuFormatItem[NotesFormatItem::WordWrap] = format->addAction(QStringLiteral("Word Wrap"));
    mnuFormatItem[NotesFormatItem::WordWrap]->setCheckable(true);
    mnuFormatItem[NotesFormatItem::Font] = format->addAction(QStringLiteral("Font..."));
    mnuHelp = menuBar->addAction(QStringLiteral("Help"));
    // The text box handles Ctrl+C and Ctrl+A itself; the menu only names the keys.
    for (QAction *a : {mnuEditItem[NotesEditItem::Copy], mnuEditItem[NotesEditItem::SelectAll]})
        a->setShortcutContext(Qt::WidgetShortcut);

    // Separators leave a null action.
    for (int i = 0; i < NotesFileItem::Count; ++i)
        if (mnuFileItem[i]) connect(mnuFileItem[i], &QAction::triggered, this, [this, i] { mnuFileItem_Click(i); });
    for (int i = 0; i < NotesEditItem::Count; ++i)
        if (mnuEditItem[i]) connect(mnuEditItem[i], &QAction::triggered, this, [this, i] { mnuEditItem_Click(i); });
    for (int i = 0; i < NotesFormatItem::Count; ++i)
        connect(mnuFormatItem[i], &QAction::triggered, this, [this, i] { mnuFormatItem_Click(i); });
    connect(mnuHelp, &QAction::triggered, this, &frmNotes::mnuHelp_Click);
    connect(mnuEdit, &QMenu::aboutToShow, this, &frmNotes::UpdateEditMenu);
    // F2 inside the text as well.
    auto *help = new QShortcut(QKeySequence(Qt::Key_F2), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [] { Help::ShowContext(HelpContext); });

    setMinimumSize(TwipsToPixelsX(MinWidthTwips), TwipsToPixelsY(MinHeightTwips));
    // Sizes are kept in twips. A stored value of zero or less means none was saved, and the
    // default of 7200 by 5000 twips applies; for the position, the window's own x and y are used.
    resize(s.NotesW > 0 ? TwipsToPixelsX(s.NotesW) : TwipsToPixelsX(7200),
           s.NotesH > 0 ? TwipsToPixelsY(s.NotesH) : TwipsToPixelsY(5000));
    WindowPlace::PlaceFrame(this, QPoint(s.NotesLeft > 0 ? TwipsToPixelsX(s.NotesLeft) : x(),
                                         s.NotesTop > 0 ? TwipsToPixelsY(s.NotesTop) : y()));

    // An empty font name or a size below 1 would give no usable font, so defaults are written into
    // the shared state too.
    if (s.NotesFont.isEmpty()) s.NotesFont = QStringLiteral("Courier New");
    if (s.NotesSize < 1) s.NotesSize = 10;
    ApplyNotesFont();

    if (TransMode) {
        // Modal here, with no Cancel: Esc is the close box.
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        escape->setContext(Qt::WindowShortcut);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
        setWindowTitle(TransHeader);
        // The wrap setting is shared with the Notes window, so it is kept here and put back by
        // Unload.
        savedWrap = s.NotesWrap;
        s.NotesWrap = 0; // a transmission text is shown unwrapped at first
        // The header goes into the data set before any editing, so EditTransmission hands back a
        // text with the header even if the user changes nothing.
        d.TransText = WithHeader(d.TransText);
        SetText(d.TransText);
    } else {
        setWindowTitle(QStringLiteral("XPS Kavrel Notes"));
        // Any other non-zero value is brought to 1, because the menu toggles with 1 - value: a
        // stored -1 would become 2 and never count as wrapped.
        if (s.NotesWrap != 0) s.NotesWrap = 1;
        SetText(d.Notes);
        notesWindow = this;
        Windows::Opened(IdNotes, this);
    }
    ShowWrap();
    txtNotes->setFocus();
}

frmNotes::~frmNotes()
{
    // Covers a window destroyed without a close event; after a normal close the flag keeps this
    // from running twice.
    if (!unloaded) Unload();
}

// ---------------------------------------------------------------- opening

bool frmNotes::OpenNotes()
{
    // An open window is reused. Otherwise the constructor sets notesWindow itself, so the pointer
    // is valid below in both cases. The window frees itself on closing.
    if (!notesWindow) {
        auto *w = new frmNotes(false);
        w->setAttribute(Qt::WA_DeleteOnClose);
        if (mdiMain *main = mdiMain::Main()) main->AddFloatingWindow(w);
    }
    notesWindow->show();
    notesWindow->raise();
    notesWindow->activateWindow();
    MainWindow::CheckViewItem(ViewItem::Notes, true);
    return true;
}

frmNotes *frmNotes::NotesWindow()
{
    return notesWindow.data();
}

// Blocks until the editor is closed. The text goes in and comes back through TransText, and the
// result is true only when the user answered Yes to saving. The window lives on the stack, so it
// must not be given WA_DeleteOnClose.
bool frmNotes::EditTransmission(QString &text)
{
    DataSet &d = DS();
    d.TransText = text;
    frmNotes w(true);
    w.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The nested loop ends on the signal from Unload; a refused close emits nothing and the
    // session goes on.
    connect(&w, &frmNotes::closed, &loop, &QEventLoop::quit);
    w.show();
    loop.exec();
    text = d.TransText;
    return w.saved;
}

// ---------------------------------------------------------------- text

QString frmNotes::Text() const
{
    // Lengths are measured on this form, where a line end takes two characters: "ab" and "cd" on
    // two lines are 6 characters, not 5.
    QString t = txtNotes->toPlainText();
    t.replace(QLatin1Char('\n'), CrLf);
    return t;
}

void frmNotes::SetText(const QString &text)
{
    txtNotes->setPlainText(ToEditor(text));
    // Edited counts from this point, so loading a text does not look like an edit.
    txtNotes->document()->setModified(false);
}

bool frmNotes::Edited() const
{
    return txtNotes->document()->isModified();
}

// Stores the notes if they fit. A text of exactly NotesMaxLen characters gives an excess of 0 and
// is accepted; one character more gives 1, which shows the message, leaves d.Notes as it was and
// returns false.
bool frmNotes::NotesToData()
{
    DataSet &d = DS();
    const QString text = Text();
    const int excess = static_cast<int>(text.size()) - NotesMaxLen;
    if (excess < 1) {
        d.Notes = text;
        d.NotesLen = static_cast<int32_t>(text.size());
        return true;
    }
    Svc().message(TooLongMsg(QStringLiteral("Notes text"), excess, CrLf), MsgIcon::Exclamation);
    d.NotesLen = NotesMaxLen;
    return false;
}

// Writes pending notes to the data set without asking. Transmission windows, a window that is no
// longer the registered one, and unchanged text are passed over, so no change is announced
// needlessly.
void frmNotes::StoreNotes()
{
    if (TransMode || notesWindow != this || !NotesChanged()) return;
    if (NotesToData()) DataChanged(ChNotes);
}

// Bold, italic and colour come from the variables of this program run, while name and size come
// from the window state. The colour is set through the palette because a QFont carries none.
void frmNotes::ApplyNotesFont()
{
    const MainState &s = WinState().main;
    QFont f(s.NotesFont, s.NotesSize);
    f.setStyleHint(QFont::TypeWriter);
    f.setBold(NotesBold);
    f.setItalic(NotesItalic);
    txtNotes->setFont(f);
    QPalette p = txtNotes->palette();
    p.setColor(QPalette::Text, NotesColor);
    txtNotes->setPalette(p);
}

void frmNotes::ShowWrap()
{
    const bool wrap = WinState().main.NotesWrap == 1;
    txtNotes->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Wrapped lines fit the width, so the horizontal scroll bar is dropped.
    txtNotes->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    mnuFormatItem[NotesFormatItem::WordWrap]->setChecked(wrap);
}

// ---------------------------------------------------------------- closing

bool frmNotes::QueryUnload()
{
    // Returns true when the window may close. An open example or NoValidate skips the question
    // altogether.
    DataSet &d = DS();
    if (d.ExampleOpen || d.NoValidate) return true;
    const QString text = Text();
    const QString &before = TransMode ? d.TransText : d.Notes;
    // Only an edit since the window opened can have changed the text.
    if (!Edited() || ToEditor(text) == ToEditor(before)) return true;
    const QString what = TransMode ? QStringLiteral("Transmission file") : QStringLiteral("Notes text");
    switch (Svc().message(QStringLiteral("Do you want to save changed ") + what + QStringLiteral("?    "),
                          MsgIcon::Exclamation, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
        if (TransMode) {
            d.TransText = WithHeader(text);
            saved = true;
            return true;
        }
        // A text that is too long keeps the window open, so the user can shorten it.
        if (!NotesToData()) return false;
        DataChanged(ChNotes);
        return true;
    case MsgAnswer::No:
        return true;
    default:
        // Cancel: closeEvent then ignores the event.
        return false;
    }
}

void frmNotes::Unload()
{
    // Set before anything else, so that a further close event or the destructor does not run this
    // again.
    unloaded = true;
    MainState &s = WinState().main;
    // A minimized or maximized window has no size worth restoring, so the last stored place stays.
    // Otherwise pixels become twips: at 15 twips per pixel, a width of 480 is stored as 7200.
    if (!isMinimized() && !isMaximized()) {
        s.NotesW = static_cast<int32_t>(std::lround(width() * Grid::twipsPerPixelX()));
        s.NotesH = static_cast<int32_t>(std::lround(height() * Grid::twipsPerPixelY()));
        s.NotesTop = static_cast<int32_t>(std::lround(y() * Grid::twipsPerPixelY()));
        s.NotesLeft = static_cast<int32_t>(std::lround(x() * Grid::twipsPerPixelX()));
    }
    if (TransMode) {
        s.NotesWrap = savedWrap;
    } else {
        // Cleared now because deletion comes later; until then OpenNotes would otherwise raise the
        // closing window instead of making a new one.
        if (notesWindow == this) notesWindow = nullptr; // deleted later by the event loop
        Windows::Closed(this);
        MainWindow::CheckViewItem(ViewItem::Notes, false);
    }
    // Comes last, when the state is already stored, since EditTransmission's loop quits on it.
    emit closed();
}

void frmNotes::closeEvent(QCloseEvent *event)
{
    if (unloaded) {
        event->accept();
        return;
    }
    if (!QueryUnload()) {
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}

void frmNotes::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The minimum size keeps the window at least 4000 x 2500 twips; the layout fills it with the text.
}

// ---------------------------------------------------------------- menus

void frmNotes::UpdateEditMenu()
{
    // Runs just before the Edit menu is shown, so the items follow the selection, undo history and
    // clipboard of that moment.
    const bool selected = txtNotes->textCursor().hasSelection();
    mnuEditItem[NotesEditItem::Undo]->setEnabled(txtNotes->document()->isUndoAvailable());
    for (int i : {NotesEditItem::Cut, NotesEditItem::Copy, NotesEditItem::Delete})
        mnuEditItem[i]->setEnabled(selected);
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    mnuEditItem[NotesEditItem::Paste]->setEnabled(clip && clip->hasText());
    mnuEditItem[NotesEditItem::SelectAll]->setEnabled(true);
}

void frmNotes::mnuFileItem_Click(int index)
{
    if (index == NotesFileItem::Print) {
        // The job stays open for further pages of the report.
        UpperWindows().printText(Text() + QStringLiteral("\n"), TransMode);
    } else if (index == NotesFileItem::Exit) {
        // Takes the same path as the close box, including the question about saving.
        close();
    }
}

void frmNotes::mnuEditItem_Click(int index)
{
    switch (index) {
    case NotesEditItem::Undo:
        txtNotes->undo();
        break;
    case NotesEditItem::Cut:
        txtNotes->cut();
        break;
    case NotesEditItem::Copy:
        txtNotes->copy();
        break;
    case NotesEditItem::Paste:
        txtNotes->paste();
        break;
    case NotesEditItem::Delete:
        // The cursor is a copy, but it edits the shared document, so the deletion can be undone
        // like typing.
        txtNotes->textCursor().removeSelectedText();
        break;
    case NotesEditItem::SelectAll:
        txtNotes->selectAll();
        break;
    default:
        break;
    }
}

void frmNotes::mnuFormatItem_Click(int index)
{
    MainState &s = WinState().main;
    if (index == NotesFormatItem::WordWrap) {
        // One text box: switching the wrap keeps the text, its undo history and its selection.
        s.NotesWrap = static_cast<int16_t>(1 - s.NotesWrap);
        ShowWrap();
        return;
    }
    if (index != NotesFormatItem::Font) return;
    FontChoice initial{s.NotesFont, s.NotesSize, NotesBold, NotesItalic, NotesColor};
    const auto chosen = FontDlg().choose(initial);
    if (!chosen) {
        mnuFormatItem[NotesFormatItem::WordWrap]->setChecked(s.NotesWrap == 1);
        return; // cancelled: the font stays as it was
    }
    // An empty family or a size of zero or less keeps the previous value. Sizes are capped at 400,
    // which also fits the 16-bit field.
    if (!chosen->family.isEmpty()) s.NotesFont = chosen->family;
    if (chosen->size > 0) s.NotesSize = static_cast<int16_t>(std::min(chosen->size, 400));
    NotesBold = chosen->bold;
    NotesItalic = chosen->italic;
    NotesColor = chosen->color;
    ApplyNotesFont();
}

void frmNotes::mnuHelp_Click()
{
    if (TransMode)
        Help::ShowPage(QStringLiteral("transmission-files.html"));
    else
        Help::ShowContext(HelpContext);
}

// ---------------------------------------------------------------- the main window's side

bool frmNotes::StoreForSave()
{
    // False means the notes are too long and the save should not go on; with no Notes window there
    // is nothing to store.
    frmNotes *w = frmNotes::NotesWindow();
    if (!w) return true;
    if (DS().ExampleOpen && !w->Edited()) return true;
    // Must be asked before NotesToData, which overwrites the stored notes this compares with;
    // afterwards the answer would be false.
    const bool changed = NotesChanged();
    if (!w->NotesToData()) return false;
    if (changed) DataChanged(ChNotes);
    return true;
}

void frmNotes::CloseForNewData()
{
    if (frmNotes *w = frmNotes::NotesWindow()) {
        // close handles its event before returning, so QueryUnload sees the flag and asks nothing,
        // dropping unsaved edits. The previous value comes back when the scope ends.
        QScopedValueRollback noValidate(DS().NoValidate, true);
        w->close();
    }
}

bool frmNotes::NotesChanged()
{
    // False without an open Notes window. The edit flag is tested first, so the texts are
    // converted and compared only when something was typed.
    frmNotes *w = NotesWindow();
    return w && w->Edited() && ToEditor(w->Text()) != ToEditor(DS().Notes);
}
