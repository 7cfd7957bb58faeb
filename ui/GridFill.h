#pragma once
// Filling the experiment tables into their grids (label columns, row numbers and omit marks, element
// columns, formatted blocks of numbers), reading cells back, and the two experiment row counts.
#include "data/Tables.h"
#include <QString>
#include <QStringList>
#include <cstdint>

class GridForm;
class Grid;

// The width a column needs for the longest of its texts as they are shown (the cells it holds and those given,
// bold where the cell is bold), never below minTwips and never wider than the screen: a name cut short may read
// as another.
int TextColTwips(const Grid *g, int col, int minTwips, const QStringList &more = {});

// The label columns laid out anew. In place: the grid keeps its rows and columns, which the caller has found to
// be those the layout gives it, and its cells are emptied rather than dropped, so that only what a reload changes
// is painted again.
void SetupLabelCols(GridForm *w, bool inPlace = false);
// The number of label columns the data set shows.
int ShownLabelCols();
void PutLabelCols(GridForm *w, int firstRow, int count);
// True when the label columns the grid was built with are the ones the data set now shows.
bool LabelLayoutCurrent(const GridForm *w);
// The label cells of a grid row back into experiment x, by the label sets the grid was built with.
void ReadLabelCols(const GridForm *w, int row, int x);
void PutRowNumbers(GridForm *w, int offset);
void MarkOmitted(GridForm *w, int offset);
// The label columns, nCols value columns and the row numbers of an experiment table; in place where the grid's
// rows and columns stand as this layout gives them.
void SetupResultCols(GridForm *w, int nCols, bool inPlace = false);
bool ResultColsStand(const GridForm *w, int nCols);
template <int R, int C>
void PutMatrix(GridForm *w, const Mat<float, R, C> &values, int nCols, int nRows, int colOffset, int rowOffset,
               const QString &pattern);
template <int N>
void PutVector(GridForm *w, const Vec<float, N> &values, int count, int col, int rowOffset, const QString &pattern);
void PutListCol(GridForm *w, const Vec<int16_t, 40> &codes, int count, int col, int rowOffset, int listId);
void PutDepthCol(GridForm *w);
int16_t CountIntRows();
int16_t CountExpRows(bool withLabels);
// The last empty experiment row the data set holds (one Insert Row or a drag left), 0 when none: a table read
// back keeps it, and every row above it, as rows of the table.
int16_t EmptyExpRowsHeld();

// One number into a cell: the formatted text, with the number kept behind it for the read-back.
void PutNumber(Grid *g, int row, int col, double value, const QString &pattern);
// A numeric cell read back: the stored number while the cell shows what was written with it, the empty
// marker for a blank cell, else the typed text as a number (text that is no number gives 0).
float ReadSng(const Grid *g, int row, int col, float emptyMarker);
int16_t ReadInt(const Grid *g, int row, int col, int16_t emptyMarker);

// Toggles the omit mark of the experiment shown in a grid row of a result window.
void ToggleExpOmit(int gridRow, GridForm *w);

// ---- template definitions
void PutMatrixCell(GridForm *w, int row, int col, float value, const QString &pattern);

template <int R, int C>
void PutMatrix(GridForm *w, const Mat<float, R, C> &values, int nCols, int nRows, int colOffset, int rowOffset,
               const QString &pattern)
{
    for (int x = 1; x <= nRows; ++x)
        for (int e = 1; e <= nCols; ++e)
            PutMatrixCell(w, rowOffset + x - 1, colOffset + e - 1, values(x, e), pattern);
}

template <int N>
void PutVector(GridForm *w, const Vec<float, N> &values, int count, int col, int rowOffset, const QString &pattern)
{
    for (int i = 1; i <= count; ++i)
        PutMatrixCell(w, rowOffset + i - 1, col, values(i), pattern);
}
