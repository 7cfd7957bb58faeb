/*
 * Appends the parameter block, the element table and the two layer tables to the print job behind
 * Prn(), reading their values from the shared DataSet. PrintParams and PrintElements place text at
 * offsets from the left margin, while PrintModel and PrintModelIMFP start with BeginModelTable and
 * hand the columns it measured to ModelRow. Position and font belong to the shared surface, so
 * what one step leaves set is in force for the next. Blocks are tested against PageBottom before
 * they start, and their rows again through EnsureLineRoom. Nothing here opens or ends the job, so
 * a caller needs one open first.
 */
#include "output/ReportSections.h"
#include "data/DataSet.h"
#include "data/Lists.h"
#include "engine/CheckMsg.h"
#include "engine/IMFPcalc.h"
#include "engine/StructMod.h"
#include "output/Report.h"
#include "platform/core/Locale.h"
#include "platform/core/NumFormat.h"
#include <cmath>

namespace {
QString Fmt(double v, const char *pattern)
{
    return FormatNum(v, QString::fromLatin1(pattern));
}

// A parameter line states the value the calculation uses, not the value rounded to the pattern.
QString FmtInUse(double v, const char *pattern)
{
    return FormatNumInUse(v, QString::fromLatin1(pattern));
}

// The name of a code in its option list (the code is the 0-based position).
QString Option(int listId, int code)
{
    // Codes count from 0 and list items from 1, so code 0 takes item 1 and code 3 takes item 4.
    return ListItem(code + 1, ResStr(listId));
}

QString MaterialClass(int cls)
{
    // The class is used as the list position as it stands, without the shift by one that Option
    // makes.
    return ListItem(cls, ResStr(1205));
}

double Round(double v)
{
    // Halves go away from zero, so a measured width of 1100.5 becomes 1101 and column offsets are
    // whole numbers.
    return std::round(v);
}

// The column unit of the model tables, measured in the bold report font.
struct ModelColumns {
    // a is the width kept for the row labels, b the width of one value column.
    double a, b;
    // The right edge of column c, counted from 1. With a margin of 850, a = 1300 and b = 1000,
    // column 1 ends at 3150 and column 2 at 4150.
    double Right(int c) const { return ReportLayout().PrnLeft + a + b * c; }
};

// Leaves the report's font size and bold set on the surface, and BeginModelTable prints its
// heading with them. The font must be set before the widths are taken, or they would fit whatever
// font was used last.
ModelColumns MeasureModelColumns()
{
    Surface &p = Prn();
    p.SetFontSize(DS().PrnFontSize);
    p.SetFontBold(true);
    return {Round(p.TextWidth(QStringLiteral("Mol. weight  "))), Round(p.TextWidth(QStringLiteral("Abcdefghijk")))};
}

// Starts a new page when a group of NumElem + 1 rows would reach the bottom limit.
void RowGroupTest()
{
    const DataSet &d = DS();
    // A row is taken as 20 twips a point: at 10 points with 5 elements the group needs 20 * 10 * 6
    // = 1200 twips below the current position. The extra row leaves room for a subheading above
    // the element rows.
    if (Prn().CurrentY() + 20.0 * d.PrnFontSize * (d.NumElem + 1) >= PageBottom()) PrintNewPage();
}

// A row of the model tables: the label, then one text per column (empty texts print nothing).
void ModelRow(const ModelColumns &c, const QString &label, const QStringList &cells)
{
    // The room is checked before the label is printed, because a page change between two cells
    // would tear the row apart.
    EnsureLineRoom();
    Surface &p = Prn();
    PrintAt(label, ReportLayout().PrnLeft, false);
    // The column follows from the index in the list, so an empty text still holds its place and
    // the cells after it do not move left.
    for (int i = 0; i < cells.size(); ++i)
        if (!cells[i].isEmpty()) PrintRight(cells[i], c.Right(i + 1), false);
    // The label and the cells all stay on the line; this empty print is what ends the row.
    p.Print(QString(), true);
}

// Collects the texts in column order. The bulk has index 0 in the data but the last column in
// print, so two layers with bulk give f(1), f(2), f(0). Without bulk the list is one shorter and
// the Bulk column stays blank.
QStringList LayerValues(int n, bool bulk, const std::function<QString(int j)> &f)
{
    QStringList out;
    for (int j = 1; j <= n; ++j)
        out << f(j);
    if (bulk) out << f(0);
    return out;
}

// Its columns must match the cell order of LayerValues: layers first, then Bulk, then Omit, which
// is filled by a cell added after the bulk value.
void ModelHeader(const ModelColumns &c, bool omit)
{
    const DataSet &d = DS();
    Surface &p = Prn();
    p.SetFontBold(true);
    PrintAt(QString(), ReportLayout().PrnLeft, false);
    for (int j = 1; j <= d.NumLayers; ++j)
        PrintRight(QStringLiteral("Layer ") + QString::number(j), c.Right(j), false);
    PrintRight(QStringLiteral("Bulk"), c.Right(d.NumLayers + 1), false);
    if (omit) PrintRight(QStringLiteral("Omit"), c.Right(d.NumLayers + 2), false);
    p.Print(QString(), true);
    // Bold has been on since the columns were measured; it ends here so that the table rows print
    // in normal weight.
    p.SetFontBold(false);
    PrintRule(ReportLayout().PrnRuleGap);
}
} // namespace

QString ShortestNumber(double value)
{
    // Seven significant digits at float precision drop the noise of the double and the trailing
    // zeros: 1486.6 gives "1486.6". A value such as 0.00005 comes out with an exponent and is
    // written again in fixed form, as "0.000050".
    QString s = QString::number(static_cast<float>(value), 'g', 7);
    // 'g' already gives the shortest round-trip text of the float for ordinary photon energies.
    if (s.contains(QLatin1Char('e'))) s = QString::number(value, 'f', 6);
    // QString::number writes a point whatever the locale, so the separator is exchanged after
    // either conversion.
    s.replace(QLatin1Char('.'), DecSep);
    return s.trimmed();
}

// Prints labels at the left margin and values at c2, or for settings with details a second label
// at c2 and the value at c3. Lines that do not apply to the current settings are left out, so the
// height of the block varies.
void PrintParams()
{
    const DataSet &d = DS();
    Surface &p = Prn();
    const int F = d.PrnFontSize, G = ReportLayout().PrnRuleGap, left = ReportLayout().PrnLeft;
    // A block taller than a page (large fonts) runs on line by line instead of off the bottom.
    if (p.CurrentY() + 260.0 * F + 2.0 * G + 200 >= PageBottom()) PrintNewPage();
    // Size and weight are set before c2 and c3 are measured, since both come from the width of the
    // longest labels in this font.
    p.SetFontSize(F);
    p.SetFontBold(false);
    const double c2 = left + Round(p.TextWidth(QStringLiteral("Contamination correction:    ")));
    const double c3 = c2 + Round(p.TextWidth(QStringLiteral("analyser-excitation:    ")));
    p.SetFontBold(true);
    p.SetCurrentY(p.CurrentY() + 200);
    PrintAt(QStringLiteral("Parameters"), left, true);
    p.SetFontBold(false);
    PrintRule(G);

    auto line = [&](const QString &label, const QString &value) {
        EnsureLineRoom();
        PrintAt(label, left, false);
        PrintAt(value, c2, true);
    };
    // An empty first label marks a further detail of the setting above it: the left column stays
    // blank and the second label still starts at c2.
    auto line3 = [&](const QString &label, const QString &label2, const QString &value) {
        EnsureLineRoom();
        if (!label.isEmpty()) PrintAt(label, left, false);
        PrintAt(label2, c2, false);
        PrintAt(value, c3, true);
    };

    const int model = d.Settings(Set::Model);
    const bool homogeneous = model == 0;
    line(QStringLiteral("Model:"), ModelName(d.Settings(Set::Model), d.IslandMode));
    // A repeat count below 2 means no repetition and gets no line.
    if (!homogeneous && d.IslandMode == 0 && d.MLRepeat >= 2)
        line(QStringLiteral("Multilayers:"), FmtInUse(d.MLRepeat, "##"));
    if (!homogeneous && d.ModelRadius != 0 && IsCurvedModel())
        line(QStringLiteral("Sample radius:"),
             FmtInUse(d.ModelRadius, "###") +
                 (d.Settings(Set::LengthUnit) == 0 ? QStringLiteral(" nm") : QStringLiteral(" \u00C5")));
    if (homogeneous) line(QStringLiteral("Multiline approach:"), Option(1103, d.Settings(Set::Multiline)));
    line(QStringLiteral("Excitation:"), Option(1001, d.Settings(Set::Source)) + QStringLiteral("   (") +
                                            ShortestNumber(d.ExcEnergy) + QStringLiteral(" eV)"));
    line(QStringLiteral("Cross sections:"), Option(1101, d.Settings(Set::CrossSection)));

    const int imfp = GetIMFPMethod(0);
    line3(QStringLiteral("IMFP correction:"), QStringLiteral("method:"), Option(1104, imfp));
    const bool perExp = d.Settings(Set::IMFPPerExp) != 0;
    if (homogeneous) {
        if (imfp == 2)
            line3(QString(), QStringLiteral("exponent:"), FmtInUse(d.SetSingles(Single::IMFPExponent), "#0.0"));
        // Methods 3, 4 and 6 work with a material class. Its values are printed from experiment 1,
        // which can stand for all of them only while the settings are not kept per experiment.
        if ((imfp == 3 || imfp == 4 || imfp == 6) && !perExp) {
            line3(QString(), QStringLiteral("material class:"), MaterialClass(d.ExpClass(1)));
            if (imfp == 3 || imfp == 6)
                line3(QString(), QStringLiteral("density:"),
                      FmtInUse(d.ExpDens(1), "##0.00") + QStringLiteral(" g/cm\u00B3"));
            if (imfp == 3)
                line3(QString(), QStringLiteral("mean atomic w.:"),
                      d.Settings(Set::MeanAtWCalc) == 1 ? QStringLiteral("Auto") : FmtInUse(d.ExpAtW(1), "##0.000"));
        }
        // With settings per experiment the block above is skipped, so the automatic mean atomic
        // weight is stated here instead.
        if (imfp == 3 && perExp && d.Settings(Set::MeanAtWCalc) == 1)
            line3(QString(), QStringLiteral("mean atomic w.:"), QStringLiteral("Auto"));
    }
    line3(QStringLiteral("Angular correction:"), QStringLiteral("method:"), Option(1106, d.Settings(Set::Angular)));
    if (d.Settings(Set::Angular) != 0)
        line3(QString(), QStringLiteral("analyser-excitation:"),
              FmtInUse(d.SetSingles(Single::SourceAngle), "##0.0") + QStringLiteral(" \u00B0"));
    line3(QStringLiteral("Transmission:"), QStringLiteral("type:"), Option(1107, d.Settings(Set::Transmission)));
    if (d.Settings(Set::Transmission) == 3)
        line3(QString(), QStringLiteral("exponent:"), FmtInUse(d.SetSingles(Single::TransExponent), "##0.0"));
    if (d.Settings(Set::Transmission) == 4) {
        const QString path = d.Titles(2);
        // Keeps what follows the last separator of either kind. For "C:\a\b.txt" the last one is
        // at index 4, so the text from index 5 is printed; with no separator both searches give -1
        // and the whole text remains.
        line3(QString(), QStringLiteral("filename:"),
              path.mid(std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))) + 1));
    }
    line3(QStringLiteral("Contamination correction:"), QStringLiteral("method:"),
          Option(1108, d.Settings(Set::Contam)));
    // The factor is stated here only when it is not kept per experiment. A negative one prints the
    // label with no value.
    if (d.Settings(Set::Contam) == 3 && d.Settings(Set::ContamPerExp) == 0)
        line3(QString(), QStringLiteral("contam. factor:"),
              d.ContamF(1) >= 0 ? FmtInUse(d.ContamF(1), "##0.0") : QString());
}

void PrintElements()
{
    const DataSet &d = DS();
    Surface &p = Prn();
    const int F = d.PrnFontSize, G = ReportLayout().PrnRuleGap, left = ReportLayout().PrnLeft;
    // The column unit grows with the font: at 10 points it is 1100 twips, so "B. E." ends 3300
    // twips right of the margin and "Ox." 7700.
    const double w = 110.0 * F;
    const double height = 20.0 * F * d.NumElem + 2.0 * G + 200;
    if (PageBottom() <= p.CurrentY() + height) PrintNewPage();
    p.SetFontSize(F);
    p.SetFontBold(true);
    p.SetCurrentY(p.CurrentY() + 200);
    PrintAt(QStringLiteral("Elements"), left, true);
    PrintRule(G);
    PrintAt(QStringLiteral("Line"), left, false);
    PrintAt(QStringLiteral("State"), left + w, false);
    // Right edges in units of w. The number columns of the rows below repeat these factors, so a
    // change here has to be made there too.
    const std::pair<const char *, double> heads[] = {{"B. E.", 3},  {"Cross s.", 4}, {"Asymm.", 5},
                                                     {"At. w.", 6}, {"Val.", 6.5},   {"Ox.", 7}};
    for (const auto &[t, k] : heads)
        PrintRight(QString::fromLatin1(t), left + k * w, false);
    p.Print(QString(), true);
    PrintRule(G);
    p.SetFontBold(false);
    for (int e = 1; e <= d.NumElem; ++e) {
        // The estimate above keeps the table on one page; a table taller than a page (large fonts) runs on.
        EnsureLineRoom();
        PrintAt(d.ElemSym(e).str(), left, false);
        // Symbol and line name share the "Line" column; the name starts a third of a unit in, 367
        // twips at 10 points.
        PrintAt(d.LineName(e).str(), left + w / 3, false);
        PrintAt(d.ChemState(e).str(), left + w, false);
        PrintRight(Fmt(d.BE(e), "####0.0;\\ "), left + 3 * w, false);
        PrintRight(Fmt(d.CrossSec(e), "##0.0000;\\ "), left + 4 * w, false);
        PrintRight(Fmt(d.Asym(e), "##0.0000;\\ "), left + 5 * w, false);
        PrintRight(Fmt(d.AtWeight(e), "###0.000;\\ "), left + 6 * w, false);
        PrintRight(Fmt(d.Valence(e), "##0;\\ "), left + 6.5 * w, false);
        PrintRight(Fmt(d.OxNum(e), "##0;\\ "), left + 7 * w, true);
    }
}

// The start of both model tables: a new page when the heading and a few rows would not fit, the heading, its
// rule, the column header and the row of layer names.
static ModelColumns BeginModelTable(const QString &title, bool withOmit)
{
    const DataSet &d = DS();
    Surface &p = Prn();
    const int F = d.PrnFontSize, G = ReportLayout().PrnRuleGap;
    // Measured first because this also sets the font for the heading. The test that follows asks
    // for five lines at 20 twips a point, plus the gaps.
    const ModelColumns c = MeasureModelColumns();
    if (p.CurrentY() + 100.0 * F + 4.0 * G + 200 >= PageBottom()) PrintNewPage();
    p.SetCurrentY(p.CurrentY() + 200);
    PrintAt(title, ReportLayout().PrnLeft, true);
    PrintRule(G);
    ModelHeader(c, withOmit);
    ModelRow(c, QStringLiteral("Name"),
             LayerValues(d.NumLayers, true, [&](int j) { return d.LayerName(j).trimmed(); }));
    return c;
}

void PrintModel()
{
    const DataSet &d = DS();
    // Returns before anything is printed, so a data set without layers leaves no heading behind.
    if (d.NumLayers < 1) return;
    Surface &p = Prn();
    const int left = ReportLayout().PrnLeft;
    const int n = d.NumLayers;
    const ModelColumns c = BeginModelTable(QStringLiteral("Model data"), true);
    // The row appears only in island mode 1, and has no bulk cell because the type belongs to
    // layers.
    if (d.IslandMode == 1)
        ModelRow(c, QStringLiteral("Type"), LayerValues(n, false, [&](int j) {
                     const int t = d.LayerType(j);
                     return t == 1 ? QStringLiteral("Layer") : t == 2 ? QStringLiteral("Island") : QString();
                 }));
    ModelRow(c, QStringLiteral("Link to"), LayerValues(n, false, [&](int j) {
                 // A link of -1 is a fixed layer and 1 to n names the layer it is linked to;
                 // anything else leaves the cell blank.
                 const int l = d.LayerLink(j);
                 if (l == -1) return QStringLiteral("Fixed");
                 if (l >= 1 && l <= n) return QStringLiteral("Layer ") + QString::number(l);
                 return QString();
             }));
    ModelRow(c, QStringLiteral("Mol. weight"),
             LayerValues(n, true, [&](int j) { return Fmt(d.LayerMolW(j), "##0.00;\\ ;\\ "); }));
    ModelRow(c, QStringLiteral("Density"), LayerValues(n, true, [&](int j) {
                 return Fmt(d.LayerDens(j), j == 0 ? "#0.000;\\ ;\\ " : "##0.000;\\ ;\\ ");
             }));

    // Tested before the subheading, so that it is not left alone at the foot of a page with its
    // rows on the next.
    RowGroupTest();
    p.SetFontItalic(true);
    PrintAt(QStringLiteral("Atom locations"), left, true);
    p.SetFontItalic(false);
    // Component 0 is hydrogen, which is not among the elements counted from 1. Its amounts are
    // summed over bulk and layers, and a sum of zero drops the row.
    double h = 0;
    for (int j = 0; j <= n; ++j)
        h += d.LayerComp(j, 0);
    if (h != 0)
        ModelRow(c, QStringLiteral("H "),
                 LayerValues(n, true, [&](int j) { return Fmt(d.LayerComp(j, 0), "##0.00;\\ ;\\ "); }));
    for (int e = 1; e <= d.NumElem; ++e) {
        QStringList cells = LayerValues(n, true, [&](int j) { return Fmt(d.LayerComp(j, e), "##0.00;\\ ;\\ "); });
        // Added after the bulk value, this is cell n + 2 and lands under "Omit".
        cells << (d.FitOmit(e) == 1 ? QStringLiteral("X") : QString());
        ModelRow(c, d.ElemSym(e).str() + QLatin1Char(' ') + d.ChemState(e).str(), cells);
    }
    // The second group has its own test, as the rows printed since the first one have used up
    // room.
    RowGroupTest();
    p.SetFontItalic(true);
    PrintAt(QStringLiteral("IMFP values"), left, true);
    p.SetFontItalic(false);
    for (int e = 1; e <= d.NumElem; ++e)
        ModelRow(c, d.ElemSym(e).str() + QLatin1Char(' ') + d.ChemState(e).str(),
                 LayerValues(n, true, [&](int j) { return Fmt(d.LayerIMFP(j, e), "###0.00;\\ ;\\ "); }));
    p.SetFontBold(false);
}

// Uses the same columns and start as PrintModel but without "Omit", so its rows end with the bulk
// value.
void PrintModelIMFP()
{
    const DataSet &d = DS();
    if (d.NumLayers < 1) return;
    const int n = d.NumLayers;
    const ModelColumns c = BeginModelTable(QStringLiteral("IMFP & Contamination"), false);
    ModelRow(c, QStringLiteral("Material class"),
             LayerValues(n, true, [&](int j) { return MaterialClass(d.LayerClass(j)); }));
    RowGroupTest();
    ModelRow(c, QStringLiteral("Mol. weight"),
             LayerValues(n, true, [&](int j) { return Fmt(d.LayerMolW(j), "##0.00;\\ "); }));
    ModelRow(c, QStringLiteral("Density"),
             LayerValues(n, true, [&](int j) { return Fmt(d.LayerDens(j), j == 0 ? "#0.000;\\ " : "##0.000;\\ "); }));
    RowGroupTest();
    // The bulk value, index 0, has a pattern of its own, one digit place shorter before the point,
    // as in the density row.
    ModelRow(c, QStringLiteral("Bandgap energy"), LayerValues(n, true, [&](int j) {
                 return Fmt(d.LayerBandgap(j), j == 0 ? "#0.000;\\ " : "##0.000;\\ ");
             }));
    RowGroupTest();
    ModelRow(c, QStringLiteral("Valence electrons"),
             LayerValues(n, true, [&](int j) { return Fmt(d.LayerValElec(j), "####0;\\ ;\\ "); }));
    RowGroupTest();
}
