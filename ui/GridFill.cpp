/*
 * Lays out a window's entry grid from the data set, fills its cells and reads them back.
 * SetupResultCols builds a whole grid: label columns after column 0, then element columns, then
 * row numbers. The form remembers the layout it was built with, and both the test for reusing a
 * grid and the reading back of labels go by that record, because label visibility in the data set
 * may have changed since. The fillers expect the columns to be there already. The counting
 * functions at the end find which experiment rows hold data, with -1 marking an empty number.
 */
#include "ui/GridFill.h"

#include "data/ColHeaders.h"
#include "data/DataSet.h"
#include "data/Lists.h"
#include "data/SystemProc.h"
#include "engine/HomogenMod.h"
#include "engine/IMFPcalc.h"
#include "platform/Grid.h"
#include "platform/core/NumFormat.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"

namespace {
constexpr int LabelColTwips = 1100;
constexpr int ElemColTwips = 800;
constexpr int RowNumTwips = 400;
} // namespace

// The cell takes the formatted text together with the unrounded value, so ReadSng and ReadInt get
// back the number and not its rounded display.
void PutNumber(Grid *g, int row, int col, double value, const QString &pattern)
{
    g->setTextMatrixValue(row, col, FormatNum(value, pattern), value);
}

void PutMatrixCell(GridForm *w, int row, int col, float value, const QString &pattern)
{
    PutNumber(w->grdEntry, row, col, value, pattern);
}

float ReadSng(const Grid *g, int row, int col, float emptyMarker)
{
    double stored = 0;
    if (g->CellValue(row, col, stored)) return static_cast<float>(stored);
    const QString t = g->TextMatrix(row, col);
    // Only a blank cell gives the marker; a typed 0 comes back as 0.
    if (t.trimmed().isEmpty()) return emptyMarker;
    return ValSng(t);
}

int16_t ReadInt(const Grid *g, int row, int col, int16_t emptyMarker)
{
    double stored = 0;
    // The cast drops the fraction: a stored 2.7 reads as 2.
    if (g->CellValue(row, col, stored)) return static_cast<int16_t>(stored);
    const QString t = g->TextMatrix(row, col);
    if (t.trimmed().isEmpty()) return emptyMarker;
    return ValInt(t);
}

int TextColTwips(const Grid *g, int col, int minTwips, const QStringList &more)
{
    int need = minTwips;
    for (int r = 0; r < g->Rows(); ++r)
        need = std::max(need, g->TextTwips(g->TextMatrix(r, col), g->CellFontBold(r, col)));
    for (const QString &t : more)
        need = std::max(need, g->TextTwips(t));
    // The minimum wins over the screen limit: with a minimum of 1100, a need of 5000 is cut to a
    // limit of 4000, but a limit of 900 still gives 1100.
    return std::max(minTwips, std::min(need, g->ScreenColTwips()));
}

void SetupLabelCols(GridForm *w, bool inPlace)
{
    DataSet &d = DS();
    Grid *g = w->grdEntry;
    if (inPlace) {
        // The rows and columns stay; their cells are emptied as the dropped ones would come back.
        for (int r = 1; r < g->Rows(); ++r)
            for (int c = 1; c < g->Cols(); ++c)
                g->setTextMatrix(r, c, QString());
    } else {
        g->setRows(2);
        for (int c = 1; c < g->Cols(); ++c)
            g->setTextMatrix(1, c, QString());
    }
    d.NumLabelCols = 0;
    w->BuiltLabelSet.fill(0);
    for (int m = 1; m <= MaxLabels; ++m) {
        if (d.LabelVis(m) != 1) continue;
        const int k = ++d.NumLabelCols;
        // Slots follow grid columns, not label numbers: with labels 1, 3 and 8 visible, slots 1 to
        // 3 hold 1, 3 and 8.
        w->BuiltLabelSet[k] = m;
        // The column must exist before it is aligned, sized and given its header below.
        if (!inPlace) g->setCols(k + 1);
        g->setFixedAlignment(k, Grid::CenterCenter);
        g->setColAlignment(k, Grid::LeftCenter);
        // As wide as the longest label of the set: the cells are filled later, from the same texts.
        QStringList labels;
        for (int x = 1; x <= MaxExp; ++x)
            labels << d.ExpLabel(x, m).trimmed();
        g->setColWidth(k, TextColTwips(g, k, LabelColTwips, labels));
        QString header = d.LabelName(m).trimmed();
        // Labels 3 to 5 carry units 1 to 3, hence the shift by 2.
        if (m >= 3 && m <= 5) header += QStringLiteral(" (") + d.UnitLabel(m - 2).trimmed() + QLatin1Char(')');
        g->setTextMatrix(0, k, header);
        d.LabelNum(k) = (m >= 3 && m <= 5) || m == 8;
    }
    w->BuiltLabelCols = d.NumLabelCols;
}

int ShownLabelCols()
{
    int n = 0;
    for (int m = 1; m <= MaxLabels; ++m)
        n += DS().LabelVis(m) == 1;
    return n;
}

bool LabelLayoutCurrent(const GridForm *w)
{
    const DataSet &d = DS();
    int k = 0;
    for (int m = 1; m <= MaxLabels; ++m) {
        if (d.LabelVis(m) != 1) continue;
        // The count is tested first, so no slot beyond the built ones is compared.
        if (++k > w->BuiltLabelCols || w->BuiltLabelSet[k] != m) return false;
    }
    // Catches labels hidden at the end: built with 1 and 3, now showing only 1, the loop finds no
    // mismatch but stops at k = 1 instead of 2.
    return k == w->BuiltLabelCols;
}

// Goes by the built set, so a label switched on or off since then cannot shift texts into a
// neighbouring label.
void ReadLabelCols(const GridForm *w, int row, int x)
{
    DataSet &d = DS();
    for (int k = 1; k <= w->BuiltLabelCols; ++k)
        d.ExpLabel(x, w->BuiltLabelSet[k]) = w->grdEntry->TextMatrix(row, k);
}

// Columns follow the present visibility, so the grid's label layout must be current. Experiment 1
// lands in firstRow.
void PutLabelCols(GridForm *w, int firstRow, int count)
{
    DataSet &d = DS();
    int k = 0;
    for (int m = 1; m <= MaxLabels; ++m) {
        if (d.LabelVis(m) != 1) continue;
        ++k;
        for (int x = 1; x <= count; ++x)
            w->grdEntry->setTextMatrix(firstRow + x - 1, k, d.ExpLabel(x, m).trimmed());
    }
    d.NumLabelCols = static_cast<int16_t>(k);
}

void PutRowNumbers(GridForm *w, int offset)
{
    Grid *g = w->grdEntry;
    g->setFixedCols(1);
    g->setColAlignment(0, Grid::CenterCenter);
    g->setColWidth(0, RowNumTwips);
    g->setTextMatrix(0, 0, QString());
    g->setTextMatrix(1, 0, QString());
    // The offset is the row that gets number 1: with 11 rows and offset 2, rows 2 to 10 are
    // numbered 1 to 9.
    for (int i = 1; i <= g->Rows() - offset; ++i)
        g->setTextMatrix(i + offset - 1, 0, QString::number(i));
}

// Overwrites row numbers, so it must run after PutRowNumbers and with the same offset.
void MarkOmitted(GridForm *w, int offset)
{
    const DataSet &d = DS();
    for (int x = 1; x <= d.NumExper; ++x)
        if (d.ExpOmit(x)) w->grdEntry->setTextMatrix(x + offset - 1, 0, QStringLiteral("X"));
}

bool ResultColsStand(const GridForm *w, int nCols)
{
    const Grid *g = w->grdEntry;
    const bool oxide = w->WindowId == IdResults && IsOxideType();
    // BuiltElemCols leaves out the oxide balance column, so only the column total shows that it
    // came or went: 2 labels and 5 elements need 8 columns, or 9 with the balance.
    return LabelLayoutCurrent(w) && w->BuiltElemCols == nCols && g->Rows() == MaxExp + 1 &&
           g->Cols() == ShownLabelCols() + nCols + 1 + (oxide ? 1 : 0);
}

void SetupResultCols(GridForm *w, int nCols, bool inPlace)
{
    DataSet &d = DS();
    Grid *g = w->grdEntry;
    const int16_t kind = w->WindowId == IdIntensity ? 1 : w->WindowId == IdResults ? 3 : 0;
    // The standing layout has to be tested before SetupLabelCols runs, since that rewrites the
    // built record.
    SetupLabelCols(w, inPlace && ResultColsStand(w, nCols));
    SetColLabels(kind);
    g->setRows(MaxExp + 1);
    g->setCols(d.NumLabelCols + nCols + 1);
    w->BuiltElemCols = nCols;
    for (int k = 1; k <= nCols; ++k) {
        const int c = d.NumLabelCols + k;
        g->setFixedAlignment(c, Grid::CenterCenter);
        g->setColAlignment(c, Grid::RightCenter);
        g->setColWidth(c, ElemColTwips);
        g->setTextMatrix(0, c, d.ElemHeader(k));
    }
    if (w->WindowId == IdResults && IsOxideType()) {
        const int c = d.NumLabelCols + nCols + 1;
        g->setCols(c + 1);
        g->setFixedAlignment(c, Grid::LeftBottom);
        g->setColAlignment(c, Grid::RightCenter);
        g->setTextMatrix(0, c, QStringLiteral("O balance"));
        g->setColWidth(c, ElemColTwips);
    }
    PutRowNumbers(w, 1);
    if (w->WindowId == IdResults) MarkOmitted(w, 1);
}

void PutListCol(GridForm *w, const Vec<int16_t, 40> &codes, int count, int col, int rowOffset, int listId)
{
    const QString list = ResStr(listId);
    for (int i = 1; i <= count; ++i)
        w->grdEntry->setTextMatrix(rowOffset + i - 1, col, ListItem(codes(i), list));
}

// Shows depth in place of time, as time multiplied by the sputter rate: 10 at a rate of 2.5 shows
// 25.0. Only the cells change; the label in the data set keeps the time.
void PutDepthCol(GridForm *w)
{
    DataSet &d = DS();
    const Reported<bool> depth = CheckDepthData();
    ShowNotices(depth.notices);
    if (!depth.value || d.LabelVis(3) != 1) return;
    Grid *g = w->grdEntry;
    int k = 0;
    // The column is found by its header text, so headers must be set beforehand; once the header
    // reads Depth, another call finds no column and changes nothing.
    for (int c = 1; c <= d.NumLabelCols; ++c)
        if (g->TextMatrix(0, c).startsWith(QLatin1String("Time"))) {
            k = c;
            break;
        }
    if (k == 0) return;
    g->setTextMatrix(0, k,
                     QStringLiteral("Depth (") + ListItem(d.Settings(Set::LengthUnit) + 1, ResStr(ResLengthUnits)) +
                         QLatin1Char(')'));
    for (int x = 1; x <= d.NumExper; ++x) {
        const float t = ValSng(d.ExpLabel(x, 3).str());
        g->setTextMatrix(
            x, k, FormatNum(static_cast<double>(t * d.SetSingles(Single::SputterRate)), QStringLiteral("####0.0")));
    }
}

int16_t CountIntRows()
{
    const DataSet &d = DS();
    // Searching from the bottom gives the last filled row, not the number of filled ones: data in
    // rows 1 and 5 gives 5.
    for (int x = MaxExp; x >= 1; --x)
        for (int e = 1; e <= d.NumElem; ++e)
            if (d.Intensity(x, e) != -1.0f) return static_cast<int16_t>(x);
    return 0;
}

namespace {
// Whether experiment row x holds any per-experiment data that CountExpRows counts.
bool ExpRowHolds(int x, bool withLabels)
{
    const DataSet &d = DS();
    const int16_t method = GetIMFPMethod(1);
    bool any = false;
    // The method decides what counts: these three look at class, ExpAtW and ExpDens, the others at
    // the ExpIMFP values per element.
    if (method == ImfpSeahDench || method == ImfpJablonski || method == ImfpGries) {
        any = d.ExpClass(x) != 0 || d.ExpAtW(x) != -1.0f || d.ExpDens(x) != -1.0f;
    } else {
        for (int e = 1; e <= d.NumElem && !any; ++e)
            any = d.ExpIMFP(x, e) != -1.0f;
    }
    any = any || d.ContamF(x) != -1.0f;
    if (withLabels)
        for (int m = 2; m <= MaxLabels && !any; ++m)
            any = d.LabelVis(m) == 1 && !d.ExpLabel(x, m).isBlank();
    return any;
}
} // namespace

int16_t CountExpRows(bool withLabels)
{
    const DataSet &d = DS();
    int n = 0;
    for (int x = 1; x <= MaxExp; ++x)
        if (ExpRowHolds(x, withLabels)) n = x;
    if (withLabels) n = std::max<int>(n, d.NumExper);
    return static_cast<int16_t>(n);
}

// Returns the last row within NumExpRows that holds nothing, not a count: with 5 rows of which 2
// and 4 are empty, it gives 4. Zero means no row is empty.
int16_t EmptyExpRowsHeld()
{
    const DataSet &d = DS();
    for (int x = d.NumExpRows; x >= 1; --x) {
        bool any = ExpRowHolds(x, true);
        for (int e = 1; e <= d.NumElem && !any; ++e)
            any = d.Intensity(x, e) != -1.0f;
        if (!any) return static_cast<int16_t>(x);
    }
    return 0;
}

void ToggleExpOmit(int gridRow, GridForm *w)
{
    DataSet &d = DS();
    // In this window experiment 1 stands in row 2, elsewhere in row 1; clicks on header rows give
    // x below 1 and are dropped next.
    const int x = w->WindowId == IdModelRes ? gridRow - 1 : gridRow;
    if (x < 1 || x > MaxExp) return;
    d.ExpOmit(x) = !d.ExpOmit(x);
    w->grdEntry->setTextMatrix(gridRow, 0, d.ExpOmit(x) ? QStringLiteral("X") : QString::number(x));
}
