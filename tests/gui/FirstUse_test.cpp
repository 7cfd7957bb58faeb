// What a new user meets first: where typed keys land after a data set is opened, how the Window commands
// arrange the child windows, and that numbers and captions never show as something else.
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/SystemProc.h"
#include "platform/FileDialogs.h"
#include "platform/HelpViewer.h"
#include "platform/core/WindowServices.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/ScriptedServices.h"
#include "support/gui/GridWindowsFixture.h"
#include "ui/Artwork.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/MenuItems.h"
#include "ui/StatusBar.h"
#include "ui/WindowRegistry.h"
#include "ui/frmAbout.h"
#include "ui/frmElements.h"
#include "ui/frmNotes.h"
#include "ui/frmResults.h"
#include "ui/mdiMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Answers the open dialog with one path.
class OneFileDialog final : public FileDialogs {
  public:
    explicit OneFileDialog(QString path) : path_(std::move(path)) { InstallFileDialogs(this); }
    ~OneFileDialog() override { InstallFileDialogs(nullptr); }
    std::optional<FileDialogChoice> open(const FileDialogRequest &) override { return FileDialogChoice{path_, 1}; }
    std::optional<FileDialogChoice> save(const FileDialogRequest &) override { return std::nullopt; }

  private:
    QString path_;
};

struct FirstUse : GridWindowsFixture {
    QTemporaryDir dir;

    // A template with two element lines and no intensities.
    QString WriteTemplate()
    {
        DataSet &d = DS();
        d.Titles(1) = "Template";
        d.NumElem = 2;
        d.ElemSym(1) = "Si";
        d.LineName(1) = "2p ";
        d.ElemSym(2) = "O ";
        d.LineName(2) = "1s ";
        d.IsTemplate = true;
        const QString path = dir.filePath(QStringLiteral("oxide.kvt"));
        int16_t result = -1;
        result = Shown(SaveDataFile(path));
        EXPECT_EQ(result, SaveWritten);
        InitData();
        return path;
    }

    // Types as the user does: into whatever widget has the keyboard focus.
    static void TypeAtFocus(const QString &text)
    {
        QApplication::processEvents();
        for (const QChar ch : text) {
            QWidget *target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
            QTest::keyClicks(target, QString(ch));
        }
    }
};
} // namespace

// After each road that opens data, the first key typed lands in a cell of the window ResetFocus chose, and the
// entry counts as a change (so that closing asks the save question).
TEST_F(FirstUse, TypedKeysLandInTheChosenGrid)
{
    struct Road {
        const char *name;
        std::function<void(FirstUse &, const QString &tmpl)> open;
        int windowId;
        const char *typed;
    };
    const Road roads[] = {
        {"File/New", [](FirstUse &f, const QString &) { f.main->fileItem(FileItem::New)->trigger(); }, IdElements,
         "Si"},
        {"File/Open of a template",
         [](FirstUse &f, const QString &tmpl) {
             OneFileDialog dialog(tmpl);
             f.main->fileItem(FileItem::Open)->trigger();
         },
         IdIntensity, "12"},
        {"drop of a template", [](FirstUse &f, const QString &tmpl) { f.main->OpenDroppedFile(tmpl); }, IdIntensity,
         "34"},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        DS().NoValidate = true;
        UnloadChildren();
        DS().NoValidate = false;
        const QString tmpl = WriteTemplate();
        DS().Modified = false;
        road.open(*this, tmpl);
        GridForm *w = FindGridForm(road.windowId);
        ASSERT_NE(w, nullptr);
        TypeAtFocus(QString::fromLatin1(road.typed));
        EXPECT_EQ(QApplication::focusWidget(), w->grdEntry);
        EXPECT_EQ(w->grdEntry->Text(), QString::fromLatin1(road.typed));
        StoreActiveGrid(); // committed, as leaving the cell or running a command does
        EXPECT_TRUE(DS().Modified);
    }
}

// A typed value shows whole: its column widens to it, within the screen. A text wider than its column (beyond the
// screen, or in a grid that keeps its widths) shows its start with the elision mark, never its end alone; the cell
// editor shows the text from its start too.
TEST_F(FirstUse, TooWideNumbersNeverShowAsOtherNumbers)
{
    main->fileItem(FileItem::New)->trigger();
    GridForm *el = FindGridForm(IdElements);
    ASSERT_NE(el, nullptr);
    Grid *g = el->grdEntry;
    // What the user types, the column it goes to, and what the cell holds afterwards.
    struct Case {
        int row, col;
        const char *typed;
        const char *stored;
    } const cases[] = {
        {1, 4, "1/3", "0.333333333333333"}, // the typed expression becomes its value
        {2, 4, "123456789012", "123456789012"},
        {3, 5, "-0.000123456789", "-0.000123456789"},
        {4, 3, "Oxide of a long name", "Oxide of a long name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        g->setCurrentCell(c.row, c.col);
        QTest::keyClicks(g, QString::fromLatin1(c.typed));
        QTest::keyClick(g, Qt::Key_Tab); // leaving the cell evaluates the expression
        EXPECT_EQ(g->TextMatrix(c.row, c.col), QString::fromLatin1(c.stored));
        EXPECT_GE(g->ColWidth(c.col), g->TextTwips(QString::fromLatin1(c.stored)));
    }
    const QString mark = QString(QChar(0x2026));
    auto cutAtItsEnd = [&mark](const QString &shown, const QString &text) {
        return shown.size() >= 2 && shown.endsWith(mark) && text.startsWith(shown.chopped(1));
    };
    // Wider than the screen: the column stops there.
    const QString digits = QStringLiteral("1234567890").repeated(60);
    g->setTextMatrix(6, 5, digits);
    EXPECT_LE(g->ColWidth(5), g->ScreenColTwips());
    EXPECT_TRUE(cutAtItsEnd(g->ShownText(6, 5), digits)) << g->ShownText(6, 5).toStdString();
    g->setTextMatrix(6, 5, QString());

    // A grid that keeps its widths, a few pixels narrower than the text and the style's margins: cut with the
    // mark, not clipped.
    Grid plain;
    plain.setRows(2);
    plain.setCols(2);
    const QString third = QStringLiteral("0.3333333");
    plain.setTextMatrix(1, 1, third);
    const int needPx = static_cast<int>(std::ceil(plain.TextTwips(third) / Grid::twipsPerPixelX()));
    plain.setColWidth(1, static_cast<int>(std::lround((needPx - 4) * Grid::twipsPerPixelX())));
    EXPECT_TRUE(cutAtItsEnd(plain.ShownText(1, 1), third)) << plain.ShownText(1, 1).toStdString();
    plain.setColWidth(1, plain.TextTwips(third));
    EXPECT_EQ(plain.ShownText(1, 1), third);

    // The cell editor over the first cell shows "0.3333333..." from its start.
    g->setMouseCell(1, 4);
    g->setCurrentCell(1, 4);
    g->dblClickInput(1, 4);
    ASSERT_TRUE(el->txtEdit->isVisible());
    EXPECT_EQ(el->txtEdit->cursorPosition(), 0);
    QTest::keyClick(el->txtEdit, Qt::Key_Return);
}

namespace {
// Si 2p, O 1s, Al 2p in two experiments, with the four windows a user has open after a first look.
std::vector<GridForm *> FourWindows()
{
    DataSet &d = DS();
    SetElements({{.sym = "Si", .line = "2p ", .crossSec = 1, .atWeight = 20, .valence = 3, .oxNum = 2},
                 {.sym = "O ", .line = "1s ", .crossSec = 1, .atWeight = 20},
                 {.sym = "Al", .line = "2p ", .crossSec = 1, .atWeight = 20, .valence = 3, .oxNum = 2}});
    for (int e = 1; e <= 3; ++e)
        for (int x = 1; x <= 2; ++x)
            d.Intensity(x, e) = 100.0f * static_cast<float>(e + x);
    d.NumExper = d.NumExpRows = 2;
    d.NeedCalc = true;
    std::vector<GridForm *> w;
    for (int id : {IdElements, IdIntensity, IdIMFPs, IdResults}) {
        ShowGridWindow(id, true);
        QApplication::processEvents();
        w.push_back(FindGridForm(id));
    }
    return w;
}

// Every caption of a window's grid and bar shows whole.
void ExpectWholeCaptions(GridForm *w)
{
    SCOPED_TRACE(w->windowTitle().toStdString());
    const Grid *g = w->grdEntry;
    for (int c = 0; c < g->Cols(); ++c)
        for (int r = 0; r < g->FixedRows(); ++r)
            EXPECT_EQ(g->ShownText(r, c), g->TextMatrix(r, c));
}
} // namespace

// Cascade keeps each window at its own size; both tiles keep every window at least at its minimum, so that the
// Composition window keeps its whole bar, at the two screen sizes a new user tries.
TEST_F(FirstUse, CascadeAndTilesLeaveEveryWindowUsable)
{
    for (const QSize screen : {QSize(1280, 720), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        main->resize(screen);
        DiscardChildren();
        QApplication::processEvents();
        InitData();
        std::vector<GridForm *> windows = FourWindows();
        for (GridForm *w : windows)
            ASSERT_NE(w, nullptr);
        std::vector<QSize> before;
        for (GridForm *w : windows)
            before.push_back(w->subWindow()->size());

        main->windowItem(WindowItem::Cascade)->trigger(); // Cascade
        for (size_t i = 0; i < windows.size(); ++i) {
            SCOPED_TRACE(windows[i]->windowTitle().toStdString());
            EXPECT_EQ(windows[i]->subWindow()->size(), before[i]);
            if (i > 0) {
                EXPECT_GT(windows[i]->subWindow()->y(), windows[i - 1]->subWindow()->y());
            }
        }

        for (int tile : {1, 2}) {
            SCOPED_TRACE(tile == 1 ? "Tile Horizontally" : "Tile Vertically");
            main->windowItem(tile)->trigger();
            QApplication::processEvents();
            for (GridForm *w : windows) {
                SCOPED_TRACE(w->windowTitle().toStdString());
                const QSize minimum = w->subWindow()->minimumSize();
                EXPECT_GT(minimum.height(), 0);
                EXPECT_GE(w->subWindow()->width(), minimum.width());
                EXPECT_GE(w->subWindow()->height(), minimum.height());
                // The header and two rows stay in view.
                EXPECT_GE(w->grdEntry->height(), w->grdEntry->cellRect(2, 0).bottom());
            }
            auto *res = static_cast<frmResults *>(windows[3]);
            const double tx = Grid::twipsPerPixelX();
            EXPECT_GE(res->subWindow()->width() * tx, 5400 - tx);
            EXPECT_LE(res->cboResType->geometry().right(), res->width());
            EXPECT_GE(res->lblResNum->x(), res->chkRes->x() + res->chkRes->sizeHint().width());
        }
        // Cascading the full-width bands of a tile keeps the windows within the area.
        main->windowItem(WindowItem::TileHorizontally)->trigger();
        main->windowItem(WindowItem::Cascade)->trigger();
        const QRect area = main->mdiArea()->viewport()->rect();
        for (GridForm *w : windows)
            EXPECT_TRUE(area.contains(w->subWindow()->geometry()) ||
                        w->subWindow()->size() == w->subWindow()->minimumSize())
                << w->windowTitle().toStdString();
    }
}

// Captions are never cut: headers widen past their design width where this platform's font needs it, the
// material classes show whole, and so do the result types of the Composition window.
TEST_F(FirstUse, CaptionsShowWhole)
{
    DS().Settings(Set::IMFP) = 6; // Gries: the IMFP window asks for class, atomic weight and density
    std::vector<GridForm *> windows = FourWindows();
    auto *res = static_cast<frmResults *>(windows[3]);
    res->cboResType->setCurrentIndex(3); // "Oxide molar ratio", with the "O balance" column
    emit res->cboResType->activated(3);
    QApplication::processEvents();
    ASSERT_EQ(res->grdEntry->TextMatrix(0, res->grdEntry->Cols() - 1), QStringLiteral("O balance"));
    for (GridForm *w : windows)
        ExpectWholeCaptions(w);

    Grid *imfp = windows[2]->grdEntry;
    const int classCol = DS().NumLabelCols + 1;
    ASSERT_EQ(imfp->TextMatrix(0, classCol), QStringLiteral("Class"));
    for (const char *item : {"Element", "Inorganic", "Polymer"}) {
        imfp->setTextMatrix(1, classCol, QString::fromLatin1(item));
        EXPECT_EQ(imfp->ShownText(1, classCol), QString::fromLatin1(item));
    }
    for (int i = 0; i < res->cboResType->count(); ++i)
        EXPECT_LE(res->cboResType->fontMetrics().horizontalAdvance(res->cboResType->itemText(i)),
                  res->cboResType->width() - 30)
            << res->cboResType->itemText(i).toStdString();
}

// A blank binding energy stays blank in the kinetic-energy view and after switching back.
TEST_F(FirstUse, BlankEnergyStaysBlankInTheKineticEnergyView)
{
    DataSet &d = DS();
    FourWindows();
    d.ExcEnergy = 1486.6f;
    d.BE(1) = 99.3f;
    d.BE(2) = -1.0f; // empty
    LoadElementsTable();
    auto *el = static_cast<frmElements *>(FindGridForm(IdElements));
    Grid *g = el->grdEntry;
    g->mouseDownInput(Grid::LeftButton, 0, 1, 4); // the header's double click acts on the current column
    g->dblClickInput(0, 4);
    ASSERT_TRUE(el->keView());
    EXPECT_EQ(g->TextMatrix(1, 4), QStringLiteral("1387.3"));
    EXPECT_TRUE(g->TextMatrix(2, 4).trimmed().isEmpty()) << g->TextMatrix(2, 4).toStdString();
    g->mouseDownInput(Grid::LeftButton, 0, 1, 4);
    g->dblClickInput(0, 4);
    ASSERT_FALSE(el->keView());
    EXPECT_EQ(g->TextMatrix(1, 4), QStringLiteral("99.3"));
    EXPECT_TRUE(g->TextMatrix(2, 4).trimmed().isEmpty()) << g->TextMatrix(2, 4).toStdString();
    ReadElementsTable();
    EXPECT_EQ(d.BE(2), -1.0f);
}

// The separators shown by a double click on the NumLock panel appear at once and stay visible over the panel's
// own tooltip until the timer ends or a panel is clicked.
TEST_F(FirstUse, SeparatorTipIsSeenOverThePanelTooltip)
{
    const QString tip = QStringLiteral(" Decimal symbol: point,  List separator: comma ");
    LocaleScope locale(QStringLiteral("."));
    main->statusPanels()->PanelDblClick(4);
    ASSERT_EQ(main->statusPanels()->StatusToolTip(), tip);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), tip);
    auto *panel4 = main->findChild<QLabel *>(QStringLiteral("sbrPanel4"));
    ASSERT_NE(panel4, nullptr);
    // The pointer resting on the panel asks for its tooltip.
    QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), panel4->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(panel4, &rest);
    EXPECT_EQ(QToolTip::text(), tip);
    main->statusPanels()->PanelClick(2);
    EXPECT_TRUE(main->statusPanels()->StatusToolTip().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000)); // it fades out
}

// A file dialog starts in an existing folder, never in the current one with a missing folder's name offered as
// the file name; File / Open Example starts in the program's own Samples folder.
TEST_F(FirstUse, FileDialogsStartInFoldersThatExist)
{
    const QString base = QDir::cleanPath(dir.path());
    QDir().mkpath(base + QStringLiteral("/data"));
    struct Case {
        QString folder, expected;
    } const cases[] = {
        {base + QStringLiteral("/data"), base + QStringLiteral("/data")},
        {base + QStringLiteral("/data/"), base + QStringLiteral("/data")},
        {base + QStringLiteral("/Documents"), base}, // no documents folder
        {base + QStringLiteral("/a/b/Samples/"), base},
        {QString(), QDir::homePath()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExistingFolder(c.folder), c.expected) << c.folder.toStdString();

    struct Recorder final : FileDialogs {
        Recorder() { InstallFileDialogs(this); }
        ~Recorder() override { InstallFileDialogs(nullptr); }
        std::optional<FileDialogChoice> open(const FileDialogRequest &r) override
        {
            folder = r.folder;
            return std::nullopt;
        }
        std::optional<FileDialogChoice> save(const FileDialogRequest &) override { return std::nullopt; }
        QString folder;
    } dialogs;
    DS().Modified = false;
    main->fileItem(FileItem::OpenExample)->trigger(); // Open Example, cancelled
    EXPECT_EQ(QDir::cleanPath(dialogs.folder), QDir::cleanPath(ProgramFolder() + QStringLiteral("/Samples")));
    EXPECT_TRUE(QFileInfo(dialogs.folder).isDir());
}

// An exchange file opened as an example shows what exchange files are and then what the example was made from,
// kept after its END line; neither text becomes part of the data set.
TEST_F(FirstUse, ExchangeExampleNotesSayWhatItWasMadeFrom)
{
    const QString path = dir.filePath(QStringLiteral("steel.kvx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("XPSRDE;1.10\r\nTITL;Steel\r\nELEM\r\nFe;2p3\r\nO;1s\r\nINTENSITY\r\n1000;2000\r\nEND\r\n\r\n"
            "Simulated data: made from Fe 70.0, O 30.0.\r\n");
    f.close();
    OneFileDialog dialog(path);
    DS().Modified = false;
    main->fileItem(FileItem::OpenExample)->trigger();
    QApplication::processEvents();
    frmNotes *notes = frmNotes::NotesWindow();
    ASSERT_NE(notes, nullptr);
    const QString shown = notes->txtNotes->toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("XPS Kavrel application examples"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Simulated data: made from Fe 70.0, O 30.0."))) << shown.toStdString();
    EXPECT_TRUE(DS().Notes.isEmpty());
    EXPECT_EQ(DS().NumElem, 2);
}

// The splash draws its title beside the picture and its subtitle below it, each in a font that fits its place,
// above the notice line.
TEST_F(FirstUse, SplashTextsStayOffThePicture)
{
    const QSize size(480, 300);
    const SplashParts parts = SplashLayout(size);
    EXPECT_FALSE(parts.title.intersects(parts.atom));
    EXPECT_FALSE(parts.subtitle.intersects(parts.atom));
    EXPECT_LT(parts.subtitle.bottom(), size.height() - 40); // the notice line's top
    EXPECT_LE(QFontMetrics(parts.titleFont).horizontalAdvance(QStringLiteral("XPS Kavrel")), parts.title.width());
    EXPECT_LE(QFontMetrics(parts.subtitleFont)
                  .horizontalAdvance(QStringLiteral("Quantitative X-ray photoelectron spectroscopy")),
              parts.subtitle.width());
    EXPECT_LE(QFontMetrics(parts.subtitleFont).height(), parts.subtitle.height());
}

// The About box names the system it runs on, and its pointer to the Literature chapter opens that page.
TEST_F(FirstUse, AboutBoxNamesThisSystemAndLeadsToTheLiterature)
{
    frmAbout about(main.get());
    auto *description = about.findChild<QLabel *>(QStringLiteral("lblAbout1"));
    auto *literature = about.findChild<QLabel *>(QStringLiteral("lblAbout3"));
    ASSERT_NE(description, nullptr);
    ASSERT_NE(literature, nullptr);
    EXPECT_FALSE(description->text().contains(QStringLiteral("Windows")));
    EXPECT_TRUE(description->text().contains(QStringLiteral("Linux")));
    EXPECT_TRUE(description->text().startsWith(
        QStringLiteral("Multimodel X-ray Photoelectron Spectroscopy quantification program for 64-bit")));
    ASSERT_TRUE(literature->text().contains(QStringLiteral("href=\"literature.html\"")));
    emit literature->linkActivated(QStringLiteral("literature.html"));
    EXPECT_EQ(Help::CurrentPage(), QStringLiteral("literature.html"));
    EXPECT_TRUE(QFileInfo(Help::Folder() + QStringLiteral("/literature.html")).isFile());
    Help::CloseAll();
}

// A structure-model data file opens its results window, the Layer Thickness window; without layers the user is
// told that the model is not defined. Either way the opened data set never leaves a silent, empty main window.
TEST_F(FirstUse, StructureModelFilesOpenTheirWindow)
{
    for (int layers : {1, 0}) {
        SCOPED_TRACE(layers);
        DiscardChildren();
        InitData();
        FourWindows();
        DiscardChildren();
        DataSet &d = DS();
        d.Titles(1) = "Layer";
        d.Settings(Set::Model) = ModPlane; // layers on a plane
        d.NumLayers = static_cast<int16_t>(layers);
        const QString path = dir.filePath(QStringLiteral("model%1.kvd").arg(layers));
        int16_t result = -1;
        result = Shown(SaveDataFile(path));
        ASSERT_EQ(result, SaveWritten);
        InitData();
        svc.clear();
        OneFileDialog dialog(path);
        main->fileItem(FileItem::Open)->trigger();
        QApplication::processEvents();
        if (layers == 0) {
            EXPECT_EQ(svc.lastText(), QStringLiteral("Model structure not defined.    "));
            continue;
        }
        EXPECT_TRUE(Windows::IsOpen(IdModelRes));
        // The model windows keep a usable minimum when the windows are arranged, as the other tables do.
        Windows::Open(IdModel);
        Windows::Open(IdModIMFPs);
        QApplication::processEvents();
        for (int item : {WindowItem::TileHorizontally, WindowItem::TileVertically, WindowItem::Cascade}) {
            main->windowItem(item)->trigger();
            for (int id : {IdModelRes, IdModel, IdModIMFPs}) {
                GridForm *w = FindGridForm(id);
                ASSERT_NE(w, nullptr) << id;
                const QSize minimum = w->subWindow()->minimumSize();
                EXPECT_GT(minimum.height(), w->grdEntry->y()) << id;
                EXPECT_GE(w->subWindow()->height(), minimum.height()) << id;
                EXPECT_GE(w->subWindow()->width(), minimum.width()) << id;
            }
        }
    }
}

// The Composition window recomputes at every activation and result-type change; its check messages show once
// per state of the data, and again once the data change.
TEST_F(FirstUse, CheckMessagesShowOncePerChangeOfTheData)
{
    DataSet &d = DS();
    d.Settings(Set::Transmission) = TransFromFile; // transmission from a file
    d.Titles(2) = "no-such-file.ktr";              // named without a path, and nowhere to be found
    std::vector<GridForm *> windows = FourWindows();
    auto *res = static_cast<frmResults *>(windows[3]);
    // The Composition window's own messages: the missing file and the results error that follows from it.
    std::vector<QString> composition;
    for (const RecordedMessage &m : svc.messages)
        if (m.text.contains(QStringLiteral("ransmission"))) composition.push_back(m.text);
    ASSERT_EQ(composition.size(), 2u);
    const size_t shown = svc.messages.size();
    auto activate = [this](GridForm *w) {
        main->mdiArea()->setActiveSubWindow(w->subWindow());
        QApplication::processEvents();
    };
    for (int round = 0; round < 2; ++round) {
        activate(windows[0]);
        activate(res); // reloads and recomputes
    }
    res->cboResType->setCurrentIndex(4); // Mass %
    emit res->cboResType->activated(4);
    EXPECT_EQ(svc.messages.size(), shown);

    // A change of the data shows them again, once.
    d.Intensity(1, 1) = 500.0f;
    DataChanged(ChIntensities, Reload::Rebuild);
    activate(windows[0]);
    activate(res);
    ASSERT_EQ(svc.messages.size(), shown + composition.size());
    for (size_t i = 0; i < composition.size(); ++i)
        EXPECT_EQ(svc.messages[shown + i].text, composition[i]);
}

// Six element columns and no label column fit a main window of the old first-start size: the Composition window
// shows its ten rows without a horizontal scroll bar, also after it is activated again.
TEST_F(FirstUse, CompositionOfSixLinesShowsTenRowsWithoutScrolling)
{
    main->resize(600, 500);
    DataSet &d = DS();
    SetElements({{.sym = "Si", .line = "2p ", .crossSec = 1},
                 {.sym = "O ", .line = "1s ", .crossSec = 1},
                 {.sym = "Al", .line = "2p ", .crossSec = 1},
                 {.sym = "Na", .line = "1s ", .crossSec = 1},
                 {.sym = "C ", .line = "1s ", .crossSec = 1},
                 {.sym = "Fe", .line = "2p3", .crossSec = 1}});
    for (int e = 1; e <= 6; ++e)
        for (int x = 1; x <= 12; ++x)
            d.Intensity(x, e) = 100.0f * static_cast<float>(e) + static_cast<float>(x);
    d.NumExper = d.NumExpRows = 12;
    for (int m = 1; m <= MaxLabels; ++m)
        d.LabelVis(m) = 0;
    ShowGridWindow(IdResults, true);
    ShowGridWindow(IdElements, true);
    QApplication::processEvents();
    auto *res = static_cast<frmResults *>(FindGridForm(IdResults));
    ASSERT_NE(res, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        main->mdiArea()->setActiveSubWindow(res->subWindow());
        QApplication::processEvents();
        const Grid *g = res->grdEntry;
        EXPECT_EQ(g->Cols(), 7);
        EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
        EXPECT_GE(g->height(), g->cellRect(10, 0).bottom());
        main->mdiArea()->setActiveSubWindow(FindGridForm(IdElements)->subWindow());
        QApplication::processEvents();
    }
}

// A column cut by the grid's right edge, or scrolled partly under the frozen row numbers, shows the start of its
// number with the elision mark in the part that can be seen: the hidden end never makes it another number.
TEST_F(FirstUse, PartlyVisibleColumnsNeverShowOtherNumbers)
{
    Grid g;
    g.setRows(3);
    g.setCols(6);
    for (int c = 1; c < 6; ++c) {
        g.setColWidth(c, 1200);
        g.setColAlignment(c, Grid::RightCenter);
        g.setTextMatrix(1, c, QStringLiteral("12345.67"));
    }
    const QRect second = g.cellRect(1, 2);
    g.resize(second.left() + second.width() / 2 + 2 * g.frameWidth(), 120); // column 2 half in view
    g.show();
    QApplication::processEvents();
    auto startOfNumber = [](const QString &shown) {
        return shown == QStringLiteral("12345.67") ||
               (shown.endsWith(QChar(0x2026)) && QStringLiteral("12345.67").startsWith(shown.chopped(1)));
    };
    EXPECT_EQ(g.ShownText(1, 1), QStringLiteral("12345.67"));
    EXPECT_TRUE(g.ShownText(1, 2).endsWith(QChar(0x2026))) << g.ShownText(1, 2).toStdString();
    EXPECT_TRUE(startOfNumber(g.ShownText(1, 2))) << g.ShownText(1, 2).toStdString();
    g.horizontalScrollBar()->setValue(g.cellRect(1, 1).width() / 2); // column 1 half under the row numbers
    QApplication::processEvents();
    EXPECT_TRUE(startOfNumber(g.ShownText(1, 1))) << g.ShownText(1, 1).toStdString();
    EXPECT_NE(g.ShownText(1, 1), QStringLiteral("12345.67"));
}

// A value typed into one table and then another window activated with the mouse: the activated window shows
// what follows from the value, not what was there before it (the area tells of the activation before the
// keyboard leaves the table that holds the typing).
TEST_F(FirstUse, TheWindowActivatedNextShowsWhatWasJustTyped)
{
    SetElements({{"Si", "2p "}, {"O ", "1s "}});
    DataSet &d = DS();
    d.CrossSec(1) = d.CrossSec(2) = 1;
    SetIntensities(1, {100.0f, 100.0f});
    d.NumExper = d.NumExpRows = 1;
    GridForm *res = open(ViewItem::Results, IdResults);
    GridForm *in = open(ViewItem::Intensity, IdIntensity);
    ASSERT_TRUE(res && in);
    const int siCol = in->EntryRange[1];
    const QString before = res->grdEntry->TextMatrix(1, siCol);
    in->grdEntry->setFocus();
    in->grdEntry->setCurrentCell(1, siCol);
    TypeAtFocus(QStringLiteral("00")); // 100 becomes 10000
    ASSERT_EQ(in->grdEntry->TextMatrix(1, siCol), QStringLiteral("10000"));
    main->mdiArea()->setActiveSubWindow(res->subWindow());
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(d.Intensity(1, 1), 10000.0f);
    EXPECT_NE(res->grdEntry->TextMatrix(1, siCol), before);
}
