/*
 * Edits the structure model in a grid with the layers in columns 2 to 6, the bulk or tube in 7 and
 * the omit marks in 8. Below the name, link, weight and density rows lie a block of compositions
 * and a block of IMFPs; their rows follow from IslandRowOffset, which makes room for a type row,
 * and from the number of element lines. FormatTable builds this frame, LoadModelTable fills it and
 * CopyModelTable stores it and counts the layers anew. All three work out the rows from the same
 * two numbers, so a change to the row plan must be made in each of them, and in the key and mouse
 * handlers.
 */
#include "ui/frmModel.h"
#include "ui/WindowRegistry.h"
#include "ui/WindowState.h"

#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/Lists.h"
#include "data/SystemProc.h"
#include "engine/CheckMsg.h"
#include "engine/ModelCheck.h"
#include "engine/ModelSystem.h"
#include "engine/StructMod.h"
#include "platform/core/Services.h"
#include "ui/CellEdit.h"
#include "ui/GridFill.h"
#include "ui/GridFramework.h"
#include "ui/frmModIMFPs.h"
#include "ui/mdiMain.h"

#include <QPalette>

namespace {
// Zero and negative numbers show as blank, so the text of a cell cannot tell 0 from an unknown -1;
// ReadStoredCell goes by the loaded value for that reason.
const QString PatMolW = QStringLiteral("###0.00;\\ ;\\ ");
const QString PatDens = QStringLiteral("##0.000;\\ ;\\ ");
const QString PatComp = QStringLiteral("##0.00;\\ ;\\ ");
const QString NotNeeded = QStringLiteral("       ---"); // an IMFP cell no calculation needs
constexpr int OmitCol = 8;
// The column that ModelCol gives for layer 0.
constexpr int BulkCol = 7;
// The limit holds in three places: typing in the grid, typing in the edit box, and storing, which
// cuts a longer name.
constexpr int MaxNameChars = 12;

frmModel *Window()
{
    return static_cast<frmModel *>(FindGridForm(IdModel));
}

// A number cell of the model: blank (zero, the crossing marker or nothing typed) reads as 0.
float ReadCell(const Grid *g, int r, int c)
{
    if (g->TextMatrix(r, c).trimmed().isEmpty()) return 0;
    return ReadSng(g, r, c, 0);
}

// A weight or density cell: the value it was loaded with while untouched (an unknown -1 shows as a blank), else
// as typed.
float ReadStoredCell(const Grid *g, int r, int c)
{
    // Used for the computed IMFPs as well, where a value that shows as blank must survive a read.
    double stored = 0;
    if (g->CellValue(r, c, stored)) return static_cast<float>(stored);
    return ReadCell(g, r, c);
}

QString LineLabel(int e)
{
    const DataSet &d = DS();
    return QString(10, QLatin1Char(' ')) + d.ElemSym(e).str() + QLatin1Char(' ') + d.ChemState(e).str();
}

QString LinkText(int16_t link)
{
    // -1 is fixed, 1 to NumLayers a layer, and anything else shows as a blank. With 2 layers a
    // link to layer 3 is therefore blank, and the next read stores it as 0.
    if (link == -1) return QStringLiteral("Fixed");
    if (link >= 1 && link <= DS().NumLayers) return QStringLiteral("Layer ") + QString::number(link);
    return {};
}

int16_t LinkCode(const QString &text)
{
    // Three letters tell the kinds apart: "Fixed" gives -1, "Layer 3" gives 3, and a blank or
    // other text gives 0. One digit is enough because there are at most five layers.
    const QString t = text.left(3);
    if (t == QLatin1String("Fix")) return -1;
    if (t == QLatin1String("Lay") && !text.isEmpty()) {
        const QChar last = text.at(text.size() - 1);
        return static_cast<int16_t>(last.isDigit() ? last.digitValue() : 0);
    }
    return 0;
}

} // namespace

int ModelCol(int j)
{
    // Puts the bulk behind the layers, past the two title columns: 0 gives 5 % 6 + 2 = 7, 1 gives
    // 6 % 6 + 2 = 2, and 5 gives 10 % 6 + 2 = 6.
    return ((j + 5) % 6) + 2;
}

frmModel::frmModel() : GridForm(IdModel, QStringLiteral("Model")) {}

void frmModel::Form_Load()
{
    DataSet &d = DS();
    MainWindow::CheckViewItem(ViewItem::Model, true);
    // Makes the LoadTable call below build the frame before it fills it.
    d.ColsStale = true;
    userSized_ = false;
    WinState().framework.SkipResize = true;
    LoadTable(d.ColsStale);
    WinState().framework.SkipResize = true;
    SetEntryRange();
}

void frmModel::Form_Activate()
{
    if (minimized()) return;
    // The frame is built again only when something has marked it stale, as each read of the table
    // does; the values are loaded on every activation. A minimized window leaves the flag set.
    LoadTable(DS().ColsStale);
    DS().ColsStale = false;
}

bool frmModel::Form_QueryUnload(int)
{
    DataSet &d = DS();
    // The other window showing weight and density is filled from the data set before this grid is
    // read.
    if (Windows::IsOpen(IdModIMFPs)) LoadModIMFPTable();
    if (d.NoValidate || WinState().framework.Discarding) return true;
    ReadModelTable();
    int16_t flags = 0;
    QString text;
    CheckModel(flags, text);
    // The second check runs only when the first has left the flags below 2, and adds to the same
    // text and flags. The result is kept in ModelErr even if the user then cancels, which keeps
    // the window open.
    if (flags < 2) CheckModelSystem(text, flags);
    ModelWorkState().ModelErr = flags;
    return ShowCheckMessages(flags, text, MsgButtons::OkCancel) != MsgAnswer::Cancel;
}

void frmModel::Form_Unload()
{
    MainWindow::CheckViewItem(ViewItem::Model, false);
    if (WinState().ui.EditKind != 0) ClearEditStatus();
}

void frmModel::Form_Resize()
{
    if (!ResizeBegins()) return;
    ResizeEnds(0);
    SetEntryRange();
}

void frmModel::SetEntryRange()
{
    const DataSet &d = DS();
    const int i = d.IslandRowOffset();
    // Number cells from the molecular weight down to the last IMFP. With a type row (i = 1) and 3
    // lines these are rows 4 to 12, the last of the 13 rows that FormatTable sets.
    EntryRange = {0, 2, 7, i + 3, i + 5 + 2 * d.NumElem};
}

void frmModel::StoreGrid()
{
    ReadModelTable();
}

void frmModel::LoadTable(bool reformat)
{
    if (reformat) {
        FormatTable();
        // A size the user has chosen is kept when the table is built again.
        if (!userSized_) FitFormToGrid(this, 19, 9, 0);
    }
    LoadModelTable();
    SetEntryRange();
}

void frmModel::FormatTable()
{
    const DataSet &d = DS();
    Grid *g = grdEntry;
    const int i = d.IslandRowOffset(), n = d.NumElem;
    g->setCols(9);
    // Header, name, link, weight, density and composition row 0 make 6 rows; the type row adds one
    // if present, and each line adds one composition and one IMFP row.
    g->setRows(2 * n + i + 6);
    g->setFixedRows(1);
    g->setFixedCols(2);
    g->setColAlignment(0, Grid::CenterCenter);
    g->setColWidth(0, 400);
    g->setColAlignment(1, Grid::LeftCenter);
    g->setColWidth(1, 1100);
    // The titles move by a row when the type row comes or goes, so old ones are wiped before the
    // new ones are set.
    for (int r = 1; r < g->Rows(); ++r)
        g->setTextMatrix(r, 1, QString());
    g->setTextMatrix(1, 1, QStringLiteral("Name"));
    if (i == 1) g->setTextMatrix(2, 1, QStringLiteral("Type"));
    // Row 2 without a type row, row 3 with one; weight and density follow directly.
    g->setTextMatrix(i + 2, 1, QStringLiteral("Link to"));
    g->setTextMatrix(i + 3, 1, QStringLiteral("Mol. weight"));
    g->setTextMatrix(i + 4, 1, QStringLiteral("Density"));
    for (int c = 2; c <= 7; ++c) {
        g->setTextMatrix(0, c, QStringLiteral("Layer ") + QStringLiteral(" ") + QString::number(c - 1));
        g->setColWidth(c, 800);
        g->setColAlignment(c, Grid::RightCenter);
        g->setFixedAlignment(c, Grid::CenterCenter);
    }
    // Replaces the layer title that the loop has given column 7.
    g->setTextMatrix(0, 7, d.Settings(Set::Model) == ModNanotube ? QStringLiteral("Tube") : QStringLiteral("Bulk"));
    g->setColWidth(OmitCol, 500);
    g->setColAlignment(OmitCol, Grid::CenterCenter);
    g->setFixedAlignment(OmitCol, Grid::CenterCenter);
    g->setTextMatrix(0, OmitCol, QStringLiteral("Omit"));
    const QColor window = palette().color(QPalette::Base), face = palette().color(QPalette::Button);
    for (int r = 1; r < g->Rows(); ++r) {
        // White marks the cells that can be toggled, those beside compositions 1 to n. With i = 1
        // and n = 3 these are rows 7 to 9.
        g->setCellBackColor(r, OmitCol, (r > i + 5 && r < i + 6 + n) ? window : face);
        g->setCellBackColor(r, 7, QColor());
    }
    // The bulk has neither type nor link. Without a type row, row 2 is the link and row 3 the
    // weight, so only row 2 is grey; with one, rows 2 and 3 are type and link and both are grey.
    g->setCellBackColor(2, 7, face);
    g->setCellBackColor(3, 7, i != 0 ? face : window);
    g->setCurrentCell(1, 2);
}

void frmModel::MarkIMFP()
{
    const DataSet &d = DS();
    Grid *g = grdEntry;
    const int i = d.IslandRowOffset(), n = d.NumElem;
    auto mark = [&](int j, int c) {
        for (int e = 1; e <= n; ++e) {
            // A line missing from the layer's composition gets the marker. One that is present but
            // has no IMFP yet is blanked, which also removes an earlier marker; a number already
            // there is left alone.
            if (d.LayerComp(j, e) == 0)
                g->setTextMatrix(i + 5 + n + e, c, NotNeeded);
            else if (d.LayerIMFP(j, e) == 0)
                g->setTextMatrix(i + 5 + n + e, c, QString());
        }
    };
    // Layer columns are marked only while MLRepeat is 1; the bulk column is marked in any case.
    if (d.MLRepeat == 1)
        for (int j = 1; j <= MaxLayers; ++j)
            mark(j, j + 1);
    mark(0, 7);
}

void MarkUnusedModelIMFPs()
{
    if (frmModel *w = Window()) w->MarkIMFP();
}

// The column of layer j as the model tables hold it.
static void PutLayer(Grid *g, int j)
{
    DataSet &d = DS();
    const int i = d.IslandRowOffset(), n = d.NumElem, c = ModelCol(j);
    // The trimmed name is also written back, so loading tidies the data set too.
    d.LayerName(j) = d.LayerName(j).trimmed();
    g->setTextMatrix(1, c, d.LayerName(j).trimmed());
    if (i == 1)
        g->setTextMatrix(2, c, d.LayerType(j) >= 1 ? ListItem(d.LayerType(j), ResStr(ResLayerTypes)) : QString());
    PutNumber(g, i + 3, c, d.LayerMolW(j), PatMolW);
    PutNumber(g, i + 4, c, d.LayerDens(j), PatDens);
    // Compositions start at entry 0 and IMFPs at 1. With i = 0 and n = 2 the compositions fill
    // rows 5 to 7 and the IMFPs rows 8 and 9.
    for (int e = 0; e <= n; ++e)
        PutNumber(g, i + 5 + e, c, d.LayerComp(j, e), PatComp);
    for (int e = 1; e <= n; ++e)
        PutNumber(g, i + 5 + n + e, c, d.LayerIMFP(j, e), PatComp);
    g->setTextMatrix(i + 2, c, LinkText(d.LayerLink(j)));
}

void LoadModelLayer(int j)
{
    frmModel *w = Window();
    // A layer number outside 0 to MaxLayers is ignored, as is a call while the window is closed or
    // no lines are defined.
    if (w && DS().NumElem > 0 && j >= 0 && j <= MaxLayers) PutLayer(w->grdEntry, j);
}

void LoadModelTable()
{
    frmModel *w = Window();
    if (!w) return;
    DataSet &d = DS();
    const int n = d.NumElem;
    if (n == 0) return;
    Grid *g = w->grdEntry;
    const int i = d.IslandRowOffset();
    // Set here too, because a load may come without FormatTable after the number of lines has
    // changed.
    g->setRows(2 * n + i + 6);
    // Without a type row, row 5 carries the "0" of the first composition row; with one it is the
    // density row and must lose it. The next line writes the "0" where it belongs now, so the
    // order matters.
    g->setTextMatrix(5, 0, QString());
    g->setTextMatrix(i + 5, 0, QStringLiteral("0"));
    g->setTextMatrix(i + 5, 1, QStringLiteral("No.    ") + d.ElemSym(0).str());
    for (int e = 1; e <= n; ++e) {
        g->setTextMatrix(i + 5 + e, 0, QString::number(e));
        g->setTextMatrix(i + 5 + n + e, 0, QString::number(e));
        g->setTextMatrix(i + 5 + e, 1, LineLabel(e));
        g->setTextMatrix(i + 5 + n + e, 1, LineLabel(e));
    }
    // Overwrites the label of the first IMFP row, which serves as the heading of its block as
    // well.
    g->setTextMatrix(i + 6 + n, 1,
                     QStringLiteral("IMFP  ") + d.ElemSym(1).str() + QLatin1Char(' ') + d.ChemState(1).str());
    for (int j = 0; j <= MaxLayers; ++j)
        PutLayer(g, j);
    for (int e = 1; e <= n; ++e) {
        g->setTextMatrix(i + 5 + e, OmitCol, d.FitOmit(e) != 0 ? QStringLiteral("X") : QString());
        g->setTextMatrix(i + 5 + n + e, OmitCol, QString());
    }
    g->setTextMatrix(i + 5, OmitCol, QString());
}

static void CopyModelTable()
{
    frmModel *w = Window();
    if (!w) return;
    DataSet &d = DS();
    const int n = d.NumElem;
    // Without lines LoadModelTable has put nothing into the grid, so reading it would wipe the
    // layers.
    if (n == 0) return;
    Grid *g = w->grdEntry;
    const int i = d.IslandRowOffset();
    const QString types = ResStr(ResLayerTypes);
    // Counted anew from the names found; LayerLink and the other values are not consulted.
    d.NumLayers = 0;
    for (int j = 0; j <= MaxLayers; ++j) {
        const int c = ModelCol(j);
        const QString name = g->TextMatrix(1, c).trimmed();
        // The name decides whether a layer exists: clearing it drops everything else about the
        // layer, including class, band gap and valence electrons, which this grid does not show.
        // The band gap goes to -1 for unknown, since 0 would be a value.
        if (name.isEmpty()) {
            d.LayerName(j).clear();
            d.LayerMolW(j) = 0;
            d.LayerDens(j) = 0;
            d.LayerType(j) = 0;
            d.LayerLink(j) = 0;
            for (int e = 0; e <= n; ++e)
                d.LayerComp(j, e) = 0;
            for (int e = 1; e <= n; ++e)
                d.LayerIMFP(j, e) = 0;
            d.LayerValElec(j) = 0;
            d.LayerBandgap(j) = -1;
            d.LayerClass(j) = 0;
            continue;
        }
        // Index 0 is the bulk, which is stored like a layer but not counted as one.
        if (j >= 1) ++d.NumLayers;
        d.LayerName(j) = name.left(MaxNameChars);
        // Without a type row the stored type is left as it was.
        if (i == 1) d.LayerType(j) = ListItemIndex(g->TextMatrix(2, c).trimmed(), types);
        d.LayerMolW(j) = ReadStoredCell(g, i + 3, c);
        d.LayerDens(j) = ReadStoredCell(g, i + 4, c);
        for (int e = 0; e <= n; ++e)
            d.LayerComp(j, e) = ReadCell(g, i + 5 + e, c);
        for (int e = 1; e <= n; ++e) {
            const int r = i + 5 + n + e;
            // The marker is no number; it is removed first so that the cell is not read as one.
            if (g->TextMatrix(r, c).trimmed() == QLatin1String("---")) g->setTextMatrix(r, c, QString());
            // Untouched, a computed IMFP out of range (shown blank) stays what it is, for the model check to tell.
            d.LayerIMFP(j, e) = ReadStoredCell(g, r, c);
        }
        // The code is taken from the text alone, because NumLayers is still being counted at this
        // point.
        d.LayerLink(j) = LinkCode(g->TextMatrix(i + 2, c));
    }
    for (int e = 1; e <= n; ++e)
        d.FitOmit(e) = g->TextMatrix(i + 5 + e, OmitCol).trimmed().isEmpty() ? 0 : 1;
    // Runs after the loop, when all layers have their new values.
    MarkCrossedLayers();
    d.ModelDefined = d.NumLayers > 0;
    // The next activation builds the frame again before loading.
    d.ColsStale = true;
}

void ReadModelTable()
{
    TakeTyping(Window(), CopyModelTable);
}

void frmModel::grid_LostFocus()
{
    // While that window is open, leaving the grid neither commits the cell nor stores the table.
    if (Windows::IsOpen(IdModTest)) return;
    CommitCellCalc(this, EntryRange);
    // A changed model reaches the Layer Thickness window through the change path.
    ReadModelTable();
}

void frmModel::grid_LeaveCell()
{
    CommitCellCalc(this, EntryRange);
}

void frmModel::grid_KeyDown(int &keyCode, int shift)
{
    // Noted before the call, which receives keyCode by reference and may change it.
    const bool move = keyCode == Grid::KeyReturn || keyCode == Grid::KeyTab;
    GridKeyDown(this, keyCode, shift, 2);
    if (!move) return;
    // The bulk is neither an island nor linked: its grey Type and Link cells take no key, so Enter passes over
    // them to the molecular weight instead of stopping where the next typed characters would be refused.
    Grid *g = grdEntry;
    const int i = DS().IslandRowOffset();
    // With a type row, a move that lands on row 2 of the bulk goes on past 3 to 4; without one it
    // goes from 2 to 3. Both end on the molecular weight.
    while (g->Col() == BulkCol && (g->Row() == i + 2 || (i == 1 && g->Row() == 2)))
        g->setRow(g->Row() + 1);
}

void frmModel::grid_KeyPress(int &keyAscii)
{
    if (keyAscii == 13 || keyAscii == 8) return;
    DataSet &d = DS();
    Grid *g = grdEntry;
    const int i = d.IslandRowOffset(), n = d.NumElem, r = g->Row(), c = g->Col();
    const QChar ch(keyAscii);
    if (c < g->FixedCols()) {
        Svc().beep();
    } else if (i == 1 && r == 2 && c >= 2 && c <= 6) {
        if (ch == QLatin1Char(' '))
            g->setText(NextListItem(g->Text(), ResStr(ResLayerTypes)));
        else if (ch == QLatin1Char('I') || ch == QLatin1Char('i'))
            g->setText(QStringLiteral("Island"));
        else if (ch == QLatin1Char('L') || ch == QLatin1Char('l'))
            g->setText(QStringLiteral("Layer"));
        else
            Svc().beep();
    } else if (r == i + 2) {
        // Columns 2 to 6 belong to layers 1 to 5, so c - 1 is the layer being linked. The bulk
        // takes no link.
        if (ch == QLatin1Char(' ') && c >= 2 && c <= 6)
            g->setText(NextLink(g->Text(), c - 1));
        else
            Svc().beep();
    } else if (c == OmitCol) {
        if (r > i + 5 && r <= i + 5 + n && ch == QLatin1Char(' '))
            g->setText(g->Text().trimmed().isEmpty() ? QStringLiteral("X") : QString());
        else
            Svc().beep();
    } else if (r > i + 2 && c <= 7) {
        const QString add = FilterKey(keyAscii, true);
        if (!add.isEmpty()) AppendTyped(g, add);
    } else if (r == 1 && c <= 7) {
        // Names are 12 characters: typing past them would be cut away unseen on storing.
        if (g->Text().size() >= MaxNameChars)
            Svc().beep();
        else
            g->setText(g->Text() + ch);
    } else {
        Svc().beep();
    }
    GridEdited(this);
}

QString frmModel::NextLink(const QString &text, int L)
{
    const int16_t layers = DS().NumLayers;
    const QString t = text.left(3);
    if (t.isEmpty()) {
        // A single layer has no other layer to link to, so the step from blank goes straight to
        // "Fixed".
        if (layers == 1) return QStringLiteral("Fixed");
        return L == 1 ? QStringLiteral("Layer 2") : QStringLiteral("Layer 1");
    }
    if (t == QLatin1String("Fix")) return {};
    if (t == QLatin1String("Lay")) {
        const QChar last = text.at(text.size() - 1);
        // Steps through the other layers, then "Fixed", then blank. For layer 2 of 3: blank,
        // "Layer 1", then 2 is skipped for "Layer 3", then 4 exceeds the count and gives "Fixed".
        int next = (last.isDigit() ? last.digitValue() : 0) + 1;
        if (next == L) ++next; // a layer is never linked to itself
        return next > layers ? QStringLiteral("Fixed") : QStringLiteral("Layer ") + QString::number(next);
    }
    return {};
}

void frmModel::grid_DblClick()
{
    DataSet &d = DS();
    Grid *g = grdEntry;
    const int i = d.IslandRowOffset(), n = d.NumElem, r = g->Row(), c = g->Col();
    const int mr = g->MouseRow(), mc = g->MouseCol();
    // In the oxide model a double click does not step types, links or omit marks; it can only open
    // a cell or beep.
    if (d.Settings(Set::Model) != ModOxide) {
        if (i == 1 && r == 2 && c >= 2 && c <= 6) {
            g->setText(NextListItem(g->Text(), ResStr(ResLayerTypes)));
            GridEdited(this);
            return;
        }
        if (r > i + 5 && r <= i + 5 + n && c == OmitCol) {
            g->setText(g->Text().isEmpty() ? QStringLiteral("X") : QString());
            GridEdited(this);
            return;
        }
        if (r == i + 2 && c >= 2 && c <= 6) {
            g->setText(NextLink(g->Text(), c - 1));
            GridEdited(this);
            return;
        }
    }
    // The name row and the rows below the link open for editing, in layer and bulk columns. Names
    // use edit kind 1, whose length txtEdit_KeyPress limits, and numbers use kind 2.
    if ((mr > i + 2 || mr == 1) && mc >= 2 && mc <= 7)
        BeginCellEdit(this, r == 1 ? 1 : 2);
    else
        Svc().beep();
}

void frmModel::grid_MouseDown(int button, int, int, int)
{
    const Grid *g = grdEntry;
    if (button != Grid::RightButton || g->MouseCol() <= 1 || g->MouseRow() <= 0 || ActiveChild() != this) return;
    const int i = DS().IslandRowOffset();
    // Type and link rows hold list choices. Without a type row both tests mean row 2.
    auto listRow = [i](int r) { return r == 2 || r == i + 2; };
    // Editing commands are off when both ends of the selection lie in list rows, or either end in
    // the omit column.
    WinState().ui.PopupNoEdit =
        (listRow(g->RowSel()) && listRow(g->Row())) || g->ColSel() == OmitCol || g->Col() == OmitCol;
    MainWindow::ShowGridPopup();
}

void frmModel::txtEdit_KeyPress(int &keyAscii)
{
    // Selected text will be replaced by the key, so a full name still accepts typing then.
    if (WinState().ui.EditKind == 1 && txtEdit->text().size() >= MaxNameChars && !txtEdit->hasSelectedText()) {
        Svc().beep();
        keyAscii = 0;
        return;
    }
    GridForm::txtEdit_KeyPress(keyAscii);
}
