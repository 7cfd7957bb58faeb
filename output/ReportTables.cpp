/*
 * Prints one table with a row per experiment, split into blocks side by side in meaning but one
 * below the other on paper when the columns are too many for the page width. PrintTable has
 * MakeLayout turn the table kind into a title, headers and a function for the cell texts, then
 * settles one width for all value columns and prints block after block. Label columns come before
 * value columns, and each block runs through all experiments again. Widths and margins come from
 * the shared ReportState, into which the column width is written back.
 */
#include "output/ReportTables.h"
#include "data/ColHeaders.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/Lists.h"
#include "data/SystemProc.h"
#include "engine/HomogenMod.h"
#include "engine/IMFPcalc.h"
#include "output/Report.h"
#include "platform/core/NumFormat.h"
#include <cmath>
#include <memory>
#include <vector>

namespace {
// headers and cell describe the same columns: header index k - 1 belongs to value column k, and
// the number of headers is the number of columns printed.
struct Layout {
    QString title;
    QStringList headers;
    std::function<QString(int x, int k)> cell; // formatted value, k 1..N
    int leftAligned = 0;                       // the value column printed at its left edge (0 none)
};

// The IMFP methods that use material data; for these the IMFP table shows material columns in
// place of one column per element.
bool MaterialMethod(int m)
{
    return m == 3 || m == 4 || m == 6;
}

// The cell functions are called after this returns, so they hold copies of values and of the
// counts, not references to locals. DataSet entries read through DS() inside them are looked up at
// print time.
Layout MakeLayout(const TableValues &values, int16_t kind, int16_t resultType)
{
    const DataSet &d = DS();
    Layout t;
    switch (kind) {
    case TableIntensity:
        t.title = QStringLiteral("Intensity");
        for (int k = 1; k <= d.NumElem; ++k)
            t.headers << d.ElemHeader(k);
        t.cell = [values](int x, int k) { return FormatNum(values(x, k), QStringLiteral("#######0;\\ ")); };
        break;
    case TableIMFP: {
        t.title = QStringLiteral("IMFP & Contamination");
        const QString p = QStringLiteral("####0.00;\\ ");
        // The lambda shares ownership of the matrix, which keeps it alive after this block ends
        // and spares a copy of it with each copy of the function.
        if (MaterialMethod(GetIMFPMethod(0))) {
            // The material columns of this table, taken when it is laid out.
            auto PrnMatPar = std::make_shared<Mat<float, MaxExp, 4>>();
            for (int x = 1; x <= d.NumExper; ++x) {
                (*PrnMatPar)(x, 1) = d.ExpClass(x);
                (*PrnMatPar)(x, 2) = d.ExpAtW(x);
                (*PrnMatPar)(x, 3) = d.ExpDens(x);
                (*PrnMatPar)(x, 4) = d.ContamF(x);
            }
            t.headers = {QStringLiteral("Mat. class"), QStringLiteral("At. w."), QStringLiteral("Dens."),
                         QStringLiteral("Contam.")};
            t.leftAligned = 1;
            t.cell = [p, PrnMatPar](int x, int k) {
                const float v = (*PrnMatPar)(x, k);
                if (k == 1) return QStringLiteral(" ") + ListItem(static_cast<int>(v), ResStr(1205));
                return FormatNum(v, p);
            };
        } else {
            const int m = GetIMFPMethod(0);
            // For methods up to 2 one column follows the elements: with 5 elements, k = 6 is the
            // contamination factor. For other methods k stays within the elements.
            const bool contam = m <= 2;
            for (int k = 1; k <= d.NumElem; ++k)
                t.headers << d.ElemHeader(k);
            if (contam) t.headers << QStringLiteral("Contam.");
            const int n = d.NumElem;
            t.cell = [values, p, n](int x, int k) { return FormatNum(k > n ? DS().ContamF(x) : values(x, k), p); };
        }
        break;
    }
    case TableResults: {
        t.title = ListItem(resultType + 1, ResStr(1202));
        for (int k = 1; k <= d.NumElemCalc; ++k)
            t.headers << d.ElemHeader(k);
        if (IsOxideType()) t.headers << QStringLiteral("O bal.");
        // Even result types print one decimal and odd ones two. The oxygen balance, past the last
        // element, has a pattern of its own.
        const QString p = resultType % 2 == 0 ? QStringLiteral("####0.0;\\ ") : QStringLiteral("####0.00;\\ ");
        const int n = d.NumElemCalc;
        t.cell = [values, p, n](int x, int k) {
            return k > n ? FormatNum(DS().OBalance(x), QStringLiteral("###0.00;\\ ")) : FormatNum(values(x, k), p);
        };
        break;
    }
    default: {
        t.title = QStringLiteral("Layer thickness (") +
                  (d.Settings(Set::LengthUnit) == 0 ? QStringLiteral("nm)") : QStringLiteral("A)"));
        for (int j = 1; j <= d.NumLayers; ++j)
            t.headers << d.LayerName(j).trimmed();
        if (d.IslandMode == 1) t.headers << QStringLiteral("Coverage");
        const int n = d.NumLayers;
        const bool angleDep = d.AngleDep;
        t.cell = [values, n, angleDep](int x, int k) {
            // Angle-dependent data give one result for the whole set, shown in row 1; the later
            // rows stay blank, coverage included.
            if (angleDep && x != 1) return QString();
            // Must come before the layer test, because the coverage column n + 1 is not a layer
            // number.
            if (k > n) return FormatNum(DS().CoverRes(x), QStringLiteral("#0.000;\\ "));
            if (UnnamedLayer(k)) return QString(); // no layer of the model: no thickness
            return FormatNum(values(x, k), QStringLiteral("####0.00;\\ "));
        };
        break;
    }
    }
    return t;
}

// The column width at which a cut header is never the start of another header, which a reader would take it
// for ("Cu Cu" for both "Cu Cu(0)" and "Cu Cu(I)"): each header keeps what it shares with any other and its
// next visible character. Equal headers ask for nothing.
double TellingApartWidth(const QStringList &headers, Surface &p, double blanks)
{
    double need = 0;
    for (const QString &a : headers)
        for (const QString &b : headers) {
            if (a == b) continue;
            // Length of the common start: 6 for "Cu Cu(0)" and "Cu Cu(I)". The step below makes it
            // 7, so "Cu Cu(0" must fit. It goes past blanks, since a header ending in one would
            // look the same as the shorter one.
            qsizetype n = 0;
            while (n < a.size() && n < b.size() && a[n] == b[n])
                ++n;
            do
                ++n;
            while (n < a.size() && a[n - 1] == QLatin1Char(' '));
            // A cut header keeps the characters narrower than the width less two blanks.
            need = std::max(need, p.TextWidth(a.left(n)) + blanks + 1);
        }
    return need;
}

// Labels 3 to 5 carry units 1 to 3. The depth header replaces the finished text, so it is tested
// last and takes unit 4 instead of the time unit.
QString LabelHeader(int m)
{
    const DataSet &d = DS();
    QString h = d.LabelName(m).trimmed();
    if (h == QStringLiteral("Temperature")) h = QStringLiteral("Temp.");
    if (m >= 3 && m <= 5) h += QStringLiteral(" (") + d.UnitLabel(m - 2).trimmed() + QStringLiteral(") ");
    if (d.DepthColOn && h.startsWith(QStringLiteral("Time")))
        h = QStringLiteral("Depth (") + d.UnitLabel(4).trimmed() + QStringLiteral(") ");
    return h;
}

QString LabelCell(int x, int m)
{
    const DataSet &d = DS();
    // With the depth column on, label 3 holds a time and is shown multiplied by the sputter rate:
    // 120 at a rate of 0.5 prints as 60.0.
    if (m == 3 && d.DepthColOn)
        return FormatNum(double(ValSng(d.ExpLabel(x, 3).trimmed())) * d.SetSingles(Single::SputterRate),
                         QStringLiteral("###0.0"));
    return d.ExpLabel(x, m).trimmed();
}
} // namespace

void PrintTable(const TableValues &values, int16_t kind, int16_t resultType)
{
    DataSet &d = DS();
    ReportState &r = ReportLayout();
    Surface &p = Prn();
    const int F = d.PrnFontSize, G = r.PrnRuleGap, left = r.PrnLeft;
    // Set before any TextWidth call below, because all widths are measured in the surface's
    // current font.
    p.SetFontSize(F);
    p.SetFontBold(false);

    std::vector<int> labels;
    for (int m = 2; m <= 8; ++m)
        if (d.LabelVis(m) == 1) labels.push_back(m);
    d.NumLabelCols = static_cast<int16_t>(labels.size());
    SetColLabels(kind);
    Layout t = MakeLayout(values, kind, resultType);
    const int N = static_cast<int>(t.headers.size());

    // Starts from the mean header width, held between the widths of two sample numbers. It is then
    // raised if headers would be cut to the same text, but by that step never beyond A, the room
    // between the margins right of the row numbers.
    double sum = 0;
    for (const QString &h : t.headers)
        sum += p.TextWidth(h);
    double colW = N > 0 ? sum / N : 0;
    colW = std::max(colW, p.TextWidth(QStringLiteral("12345.67")));
    colW = std::min(colW, p.TextWidth(QStringLiteral("1234567890.123")));
    const double blanks = p.TextWidth(QStringLiteral("  "));
    const double A = p.ScaleWidth() - 2.0 * left - r.PrnRowNumW;
    colW = std::max(colW, std::min(TellingApartWidth(t.headers, p, blanks), A));
    r.PrnColW = static_cast<int32_t>(std::lround(colW));
    const double cutAt = r.PrnColW - blanks;
    // Headers lose characters from the end until they are narrower than the column less two
    // blanks, which keeps neighbours apart.
    for (QString &h : t.headers)
        while (!h.isEmpty() && p.TextWidth(h) >= cutAt)
            h.chop(1);

    // Room for the rows and four more lines: 20 experiments at 10 points need 20 * 10 * 24 + 2 *
    // 20 + 200 = 5040 twips with a rule gap of 20.
    if (PageBottom() - p.CurrentY() < 20.0 * F * (d.NumExper + 4) + 2.0 * G + 200) PrintNewPage();
    p.SetCurrentY(p.CurrentY() + 200);
    p.SetFontSize(F);
    p.SetFontBold(true);
    PrintAt(t.title, left, true);
    p.SetFontBold(false);

    double labelTotal = 0;
    for (int m : labels)
        labelTotal += r.LabelPrnWidth[m - 1];
    const bool labelsFit = labelTotal < A;
    size_t nextLabel = 0;
    int nextValue = 0;
    bool first = true;
    // The first pass is unconditional, so a table with no label or value columns still prints its
    // row numbers.
    while (first || nextLabel < labels.size() || nextValue < N) {
        first = false;
        // Label columns: all in the first block when they fit, else as many per block as fit (at least one),
        // before any value column.
        std::vector<int> blockLabels;
        double wL = 0;
        if (labelsFit) {
            if (nextLabel == 0) blockLabels = labels, wL = labelTotal;
            nextLabel = labels.size();
        } else {
            while (nextLabel < labels.size()) {
                const double w = r.LabelPrnWidth[labels[nextLabel] - 1];
                // The first label of a block is taken whatever its width, so the loop moves on
                // even when one label is wider than the page.
                if (!blockLabels.empty() && wL + w > A) break;
                blockLabels.push_back(labels[nextLabel++]);
                wL += w;
            }
        }
        int n = 0;
        // Values wait until the last label is placed. With A = 9000, labels of 2000 and columns of
        // 1500, four values fit in the first block (8000) and six in a block without labels.
        if (wL < A && (labelsFit || nextLabel >= labels.size())) {
            while (nextValue + n < N && wL + (n + 1) * double(r.PrnColW) <= A)
                ++n;
            // A block filled by labels may have no values, as the next one has the full width;
            // without labels one column is forced, or the loop would not end.
            if (n == 0 && blockLabels.empty() && nextValue < N) n = 1; // a column wider than the page still prints
        }

        p.SetCurrentY(p.CurrentY() + G);
        p.SetFontBold(true);
        PrintRule(G);
        EnsureLineRoom();
        double x = left + r.PrnRowNumW;
        p.SetCurrentX(x);
        for (int m : blockLabels) {
            PrintAt(LabelHeader(m), x, false);
            x += r.LabelPrnWidth[m - 1];
        }
        // Left edge of the value area; in a block without labels it directly follows the row
        // numbers.
        const double x0 = left + r.PrnRowNumW + wL;
        for (int k = 0; k < n; ++k)
            PrintRight(t.headers[nextValue + k], x0 + (k + 1) * double(r.PrnColW), false);
        p.Print(QString(), true);
        PrintRule(G);
        p.SetFontBold(false);

        for (int row = 1; row <= d.NumExper; ++row) {
            p.SetCurrentX(left);
            p.PrintNumber(row, false);
            double lx = left + r.PrnRowNumW;
            for (int m : blockLabels) {
                PrintAt(LabelCell(row, m), lx, false);
                lx += r.LabelPrnWidth[m - 1];
            }
            for (int k = 0; k < n; ++k) {
                // The column number in the whole table, not in the block, which is what cell and
                // leftAligned expect.
                const int col = nextValue + k + 1;
                const QString v = t.cell(row, col);
                if (col == t.leftAligned)
                    PrintAt(v, x0 + k * double(r.PrnColW), false);
                else
                    PrintRight(v, x0 + (k + 1) * double(r.PrnColW), false);
            }
            p.Print(QString(), true);
            // Tested after the row is finished, so a page change falls between rows. The rows go
            // on without the column headers being repeated.
            if (PageBottom() - p.CurrentY() < LineTwips()) PrintNewPage();
        }
        nextValue += n;
    }
}
