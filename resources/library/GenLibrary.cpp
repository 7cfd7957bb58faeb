// Builds KVL.lib from the tables beside this file: elements.tsv, chemistry.tsv, lines.tsv, beta_poly.tsv.
// Usage: kvl_genlib <table folder> <output file>. Prints the largest error of every asymmetry fit and fails
// on any table that breaks the library's limits, so a bad table stops the build instead of shipping.
#include "resources/library/LibraryWriter.h"
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

constexpr double MaxFitError = 0.05; // largest |beta fit - table| a polynomial may have

// One table as text cells. Columns are found by header name, so their order in the file does not
// matter. A name missing from the header gives an empty cell, which number() then refuses.
struct Table {
    QStringList header;
    std::vector<QStringList> rows;
    QString name;
    QString cell(const QStringList &row, const QString &col) const { return row.value(header.indexOf(col)); }
};

// Ends the program with exit code 1, so the code after a failed check may rely on the condition it
// tested.
[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "kvl_genlib: %s\n", qPrintable(why));
    std::exit(1);
}

// The first line that is neither blank nor a # comment is the header, and the ones after it are
// rows. A row may have more cells than the header but not fewer, so each header column has a cell
// in each row kept. The required names are checked at the end, which also catches a file without a
// header.
Table readTable(const QString &folder, const QString &name, const QStringList &required)
{
    QFile f(folder + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) fail(name + QStringLiteral(": ") + f.errorString());
    Table t;
    t.name = name;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty()) continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (t.header.isEmpty())
            t.header = cells;
        else if (cells.size() < t.header.size())
            fail(name + QStringLiteral(": short row: ") + line);
        else
            t.rows.push_back(cells);
    }
    for (const QString &c : required)
        if (!t.header.contains(c)) fail(name + QStringLiteral(": no column ") + c);
    return t;
}

double number(const Table &t, const QStringList &row, const QString &col)
{
    bool ok = false;
    const double v = t.cell(row, col).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        fail(t.name + QStringLiteral(": bad number in column ") + col + QStringLiteral(": ") +
             row.join(QLatin1Char(' ')));
    return v;
}

int16_t integer(const Table &t, const QStringList &row, const QString &col)
{
    const double v = number(t, row, col);
    // The limit is the same on both sides, so -32768 is refused although an int16_t could hold it.
    // Within the limit the cast below loses nothing.
    if (v != std::floor(v) || std::fabs(v) > 32767) fail(t.name + QStringLiteral(": not a whole number in ") + col);
    return static_cast<int16_t>(v);
}

// Share of the projected area of a sphere (or of a cylinder seen across its axis) whose surface normal makes an
// angle between a and b with the viewing direction: sin^2 b - sin^2 a (sphere), sin b - sin a (cylinder).
LibGeomSet bandWeights(const QString &name, bool sphere)
{
    LibGeomSet g;
    g.name = name;
    const double deg = M_PI / 180.0;
    // Nine bands of 10 degrees run from 0 to 90. The differences cancel along the row, so the
    // weights add up to 1 apart from rounding. The first band is sin^2 10 = 0.030 for a sphere and
    // sin 10 = 0.174 for a cylinder.
    for (int s = 0; s < 9; ++s) {
        const double a = std::sin(10.0 * s * deg), b = std::sin(10.0 * (s + 1) * deg);
        g.weight[static_cast<size_t>(s)] = static_cast<float>(sphere ? b * b - a * a : b - a);
    }
    return g;
}

} // namespace

// Reads the four tables, fills the elements, hangs the lines on them, sorts the polynomials by
// source, adds the computed geometry sets and factors, and writes the library last. Every check
// ends in fail, so a bad table stops the run before the output file is touched.
int main(int argc, char **argv)
{
    if (argc != 3) fail(QStringLiteral("usage: kvl_genlib <table folder> <output file>"));
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const Table elements =
        readTable(folder, QStringLiteral("elements.tsv"), {"Z", "sym", "name", "atomic_weight", "density"});
    const Table chemistry =
        readTable(folder, QStringLiteral("chemistry.tsv"), {"Z", "sym", "valence", "oxygens", "valence_electrons"});
    const Table lines =
        readTable(folder, QStringLiteral("lines.tsv"),
                  {"Z", "sym", "line", "be_eV", "scofield_mg", "scofield_al", "evans", "wagner", "nefedov"});
    const Table beta =
        readTable(folder, QStringLiteral("beta_poly.tsv"),
                  {"source", "key", "z_min", "z_max", "points", "max_err", "c1", "c2", "c3", "c4", "c5", "c6", "c7"});

    LibContent lib;
    // The loop below reads both tables with one index, so their row counts must agree before it
    // starts.
    if (elements.rows.size() != LibDirEntries || chemistry.rows.size() != LibDirEntries)
        fail(QStringLiteral("elements.tsv and chemistry.tsv need one row for each of the %1 elements")
                 .arg(LibDirEntries));
    std::map<int, size_t> byZ;
    for (size_t i = 0; i < elements.rows.size(); ++i) {
        const QStringList &row = elements.rows[i], &chem = chemistry.rows[i];
        const int z = integer(elements, row, QStringLiteral("Z"));
        const QString sym = elements.cell(row, QStringLiteral("sym")),
                      name = elements.cell(row, QStringLiteral("name"));
        // Row i must hold Z = i + 1 in both tables, with the same symbol. This pairs each element
        // with its own chemistry and also rules out gaps and duplicates.
        if (z != int(i) + 1 || integer(chemistry, chem, QStringLiteral("Z")) != z ||
            chemistry.cell(chem, QStringLiteral("sym")) != sym)
            fail(QStringLiteral("elements.tsv and chemistry.tsv must list Z = 1..103 in order; row ") + sym);
        if (sym.isEmpty() || sym.size() > 2 || name.size() > 12)
            fail(QStringLiteral("symbol or name too long: ") + name);
        LibElement e;
        e.rec.z = static_cast<int16_t>(z);
        e.rec.sym = sym;
        e.rec.name = name;
        e.rec.atWeight = static_cast<float>(number(elements, row, QStringLiteral("atomic_weight")));
        e.rec.valence = integer(chemistry, chem, QStringLiteral("valence"));
        e.rec.oxNum = integer(chemistry, chem, QStringLiteral("oxygens"));
        // Slots without a value from the tables stay at -1; only 1 and 5 are filled here.
        e.rec.data.fill(-1.0f);
        e.rec.data(1) = static_cast<float>(number(elements, row, QStringLiteral("density")));
        e.rec.data(5) = static_cast<float>(number(chemistry, chem, QStringLiteral("valence_electrons")));
        // The size before push_back is the index the element is about to get, so this line has to
        // come first.
        byZ[z] = lib.elements.size();
        lib.elements.push_back(e);
    }

    for (const QStringList &row : lines.rows) {
        const int z = integer(lines, row, QStringLiteral("Z"));
        const auto it = byZ.find(z);
        // Z finds the element and the symbol has to confirm it, so a line row with a mistyped Z is
        // not hung on the wrong element.
        if (it == byZ.end() || lib.elements[it->second].rec.sym.trimmed() != lines.cell(row, QStringLiteral("sym")))
            fail(QStringLiteral("lines.tsv: unknown element ") + row.join(QLatin1Char(' ')));
        // The reference holds because lib.elements no longer grows; only the element's own list of
        // lines does.
        LibElement &e = lib.elements[it->second];
        const QString name = lines.cell(row, QStringLiteral("line"));
        if (name.size() < 2 || name.size() > 3) fail(QStringLiteral("lines.tsv: bad notation ") + name);
        LibLineRec l = MakeLibLine(name, static_cast<float>(number(lines, row, QStringLiteral("be_eV"))));
        const char *cols[] = {"scofield_mg", "scofield_al", "evans", "wagner", "nefedov"};
        // data counts from 1 and cols from 0: data(1) takes scofield_mg and data(5) takes nefedov.
        for (int c = 1; c <= 5; ++c)
            l.data(c) = static_cast<float>(number(lines, row, QString::fromLatin1(cols[c - 1])));
        e.lines.push_back(l);
        // The test follows the insertion, so an element may hold exactly LibMaxLines lines and the
        // next one stops the build.
        if (e.lines.size() > LibMaxLines) fail(QStringLiteral("more than 20 lines for ") + e.rec.sym.trimmed());
    }

    for (const QStringList &row : beta.rows) {
        const int source = integer(beta, row, QStringLiteral("source"));
        // source is used below as an index into lib.poly, so the range is checked first. 0 is
        // printed as Mg K and 1 as Al K.
        if (source < 0 || source > 1) fail(QStringLiteral("beta_poly.tsv: source must be 0 or 1"));
        LibPolyEntry p;
        p.key = beta.cell(row, QStringLiteral("key"));
        p.zMin = integer(beta, row, QStringLiteral("z_min"));
        p.zMax = integer(beta, row, QStringLiteral("z_max"));
        // The columns count from 1 and the array from 0, so c1 lands in p.c[0] and c7 in p.c[6].
        for (int k = 0; k < 7; ++k)
            p.c[static_cast<size_t>(k)] = static_cast<float>(number(beta, row, QStringLiteral("c%1").arg(k + 1)));
        const double err = number(beta, row, QStringLiteral("max_err"));
        // The error is printed before it is judged, so the output also shows the fit that stopped
        // the build.
        std::printf("beta fit %s %s, Z %d-%d, %d points: largest error %.4f\n", source == 0 ? "Mg K" : "Al K",
                    qPrintable(p.key), p.zMin, p.zMax, integer(beta, row, QStringLiteral("points")), err);
        // max_err is taken from the table and not worked out again here. 0.0499 passes, and 0.05
        // itself is refused.
        if (!(err < MaxFitError)) fail(QStringLiteral("beta fit error too large for ") + p.key);
        std::vector<LibPolyEntry> &section = lib.poly[static_cast<size_t>(source)];
        // The test comes before the insertion, so the entry that would exceed LibPolyEntries is
        // refused and not stored. Each source has its own count.
        if (section.size() == LibPolyEntries) fail(QStringLiteral("more than 9 beta polynomials for one source"));
        section.push_back(p);
    }

    lib.geom[0] = bandWeights(QStringLiteral("Sphere"), true);
    lib.geom[1] = bandWeights(QStringLiteral("Cylinder"), false);
    // One layer of touching spheres seen along the surface normal: their projections do not overlap and each
    // shows its upper hemisphere, so the area shares are those of a single sphere.
    lib.geom[2] = bandWeights(QStringLiteral("Sphere row"), true);
    // The factors are taken from the elements' data, so this has to wait until the lines are in
    // place.
    lib.factor = AverageLibFactors(lib.elements);

    QString error;
    // WriteLibrary gives its reason through error, and fail turns it into exit code 1.
    if (!WriteLibrary(QString::fromLocal8Bit(argv[2]), lib, &error)) fail(error);
    std::printf("KVL.lib: %zu elements, factors %g %g %g %g\n", lib.elements.size(), lib.factor[0], lib.factor[1],
                lib.factor[2], lib.factor[3]);
    return 0;
}
