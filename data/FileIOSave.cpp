/*
 * Turns the data set into the bytes of a data or template file and runs the save that writes them.
 * BuildFile strings blocks together, each a header with id, type, dimensions and byte size
 * followed by its values; a number of blocks are left out when they hold only defaults. Given a
 * subset of the change bits, BuildFile returns just the values of those kinds, which gives
 * StoredImageParts one comparable image per kind. SaveDataFile first has the windows hand over
 * their contents, then settles the title and the unstorable texts with the user, and marks the
 * data as saved only after a successful write.
 */
#include "data/BinFile.h"
#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/SaveFile.h"
#include "data/SystemProc.h"
#include "platform/core/Services.h"
#include "platform/core/WindowServices.h"
#include <QFile>
#include <QScopedValueRollback>
#include <algorithm>
#include <type_traits>

namespace {
// Both IMFP methods share one setting; the second argument picks the half, 2 for the structure
// models and 1 for the homogeneous one.
int16_t StructImfpMethod()
{
    return UnpackIMFPMethod(DS().Settings(Set::IMFP), 2);
}
int16_t HomogenImfpMethod()
{
    return UnpackIMFPMethod(DS().Settings(Set::IMFP), 1);
}

// The caller must write exactly size bytes after the header. Counts and size are cut to 16 bits,
// so the data of one block must not exceed 32767 bytes.
void PutBlockHeader(ByteWriter &w, int16_t id, int16_t type, int n1, int n2, int size)
{
    w.raw(kBlockMark, 6);
    w.i16(id);
    w.i16(type);
    w.i16(int16_t(n1));
    w.i16(int16_t(n2));
    w.i16(int16_t(size));
}

// Lo2 = Hi2 = -1 marks a one-dimensional range (N2 = 1); get(i, j) gives the value, j unused then.
// The element is a 16-bit integer or a 32-bit float, as the block type says.
template <typename T, typename Get>
void PutNumBlock(ByteWriter &w, int16_t id, int lo1, int hi1, int lo2, int hi2, Get get)
{
    // Another element type would be labelled BtInt and written as 16 bits while sizeof(T) gave a
    // different size.
    static_assert(std::is_same_v<T, int16_t> || std::is_same_v<T, float>);
    const bool oneDim = lo2 == -1 && hi2 == -1;
    // Both ends count: 0 to 5 gives 6. A range with hi below lo gives 0, and then a header with
    // size 0 is written with no values after it.
    const int n1 = std::max(0, hi1 - lo1 + 1);
    const int n2 = oneDim ? 1 : std::max(0, hi2 - lo2 + 1);
    PutBlockHeader(w, id, std::is_same_v<T, float> ? BtSng : BtInt, n1, n2, n1 * n2 * int(sizeof(T)));
    // The second index runs fastest: a 2 x 3 block holds row 1 complete before row 2.
    for (int i = lo1; i <= hi1; ++i)
        for (int j = oneDim ? -1 : lo2; j <= (oneDim ? -1 : hi2); ++j) {
            if constexpr (std::is_same_v<T, float>)
                w.f32(get(i, j));
            else
                w.i16(int16_t(get(i, j)));
        }
}

template <typename Get> void PutIntBlock(ByteWriter &w, int16_t id, int lo1, int hi1, int lo2, int hi2, Get get)
{
    PutNumBlock<int16_t>(w, id, lo1, hi1, lo2, hi2, get);
}

template <typename Get> void PutSngBlock(ByteWriter &w, int16_t id, int lo1, int hi1, int lo2, int hi2, Get get)
{
    PutNumBlock<float>(w, id, lo1, hi1, lo2, hi2, get);
}

// N1 x 1 texts of one width.
template <typename Get> void PutTextBlock(ByteWriter &w, int16_t id, int width, int lo, int hi, Get get)
{
    // Text blocks have no type code of their own: the type field carries the width, so a block of
    // 3-character names has type 3.
    const int n = std::max(0, hi - lo + 1);
    PutBlockHeader(w, id, int16_t(width), n, 1, n * width);
    for (int i = lo; i <= hi; ++i)
        w.text(get(i), width);
}

// Nothing for an empty text. The size field is 16-bit: the notes window never hands over more than 32767
// characters, so the cut only keeps a file valid that could not be read otherwise.
void PutStrBlock(ByteWriter &w, int16_t id, const QString &text)
{
    if (text.isEmpty()) return;
    // Converted first, because the length in the header counts the bytes in the file and not the
    // characters of the QString.
    QByteArray b = ToWin1252(text);
    if (b.size() > 32767) b.truncate(32767);
    PutBlockHeader(w, id, BtStr, int(b.size()), 1, int(b.size()));
    w.raw(b.constData(), int(b.size()));
}

// True when some element of the range differs from def; an empty range gives false.
template <typename Get, typename T> bool AnyDiff(Get get, T def, int lo1, int hi1, int lo2 = -1, int hi2 = -1)
{
    // Takes ranges by the same convention as PutNumBlock, so one getter and its limits can serve
    // the test and the block.
    const bool oneDim = lo2 == -1 && hi2 == -1;
    for (int i = lo1; i <= hi1; ++i)
        for (int j = oneDim ? -1 : lo2; j <= (oneDim ? -1 : hi2); ++j)
            if (get(i, j) != def) return true;
    return false;
}

// The highest experiment row that a template keeps: IMFP or material data (by the homogeneous IMFP method)
// and contamination factors; labels and intensities are not part of a template.
int16_t TemplateExpRows()
{
    // The result is the last used row and not the number of used rows: with rows 1 and 4 in use it
    // is 4, and rows 2 and 3 are written with their empty values.
    const DataSet &d = DS();
    int rows = 0;
    const int m = HomogenImfpMethod();
    for (int x = 1; x <= MaxExp; ++x) {
        bool used = d.ContamF(x) != -1.0f;
        // Methods 3, 4 and 6 look at the material data of the experiment, the others at its stored
        // IMFPs. The empty marks are those that InitData sets: -1, and 0 for the class.
        if (m == 3 || m == 4 || m == 6) {
            used = used || d.ExpClass(x) != 0 || d.ExpAtW(x) != -1.0f || d.ExpDens(x) != -1.0f;
        } else {
            for (int e = 1; e <= d.NumElem && !used; ++e)
                used = d.ExpIMFP(x, e) != -1.0f;
        }
        if (used) rows = x;
    }
    return int16_t(rows);
}

void PutElementBlocks(ByteWriter &w, int ne)
{
    DataSet &d = DS();
    if (ne <= 0) return;
    PutIntBlock(w, BlkElemZ, 1, ne, -1, -1, [&](int i, int) { return d.ElemZ(i); });
    PutTextBlock(w, BlkElemSym, 2, 1, ne, [&](int i) { return d.ElemSym(i).str(); });
    PutTextBlock(w, BlkLineName, 3, 1, ne, [&](int i) { return d.LineName(i).str(); });
    // The getter yields isBlank, compared with true, so a single line with a chemical state brings
    // the whole block.
    if (AnyDiff([&](int i, int) { return d.ChemState(i).isBlank(); }, true, 1, ne))
        PutTextBlock(w, BlkChemState, 10, 1, ne, [&](int i) { return d.ChemState(i).str(); });
    PutSngBlock(w, BlkBE, 1, ne, -1, -1, [&](int i, int) { return d.BE(i); });
    PutSngBlock(w, BlkCrossSec, 1, ne, -1, -1, [&](int i, int) { return d.CrossSec(i); });
    PutSngBlock(w, BlkAsym, 1, ne, -1, -1, [&](int i, int) { return d.Asym(i); });
    PutSngBlock(w, BlkAtWeight, 1, ne, -1, -1, [&](int i, int) { return d.AtWeight(i); });
    PutSngBlock(w, BlkElemDens, 1, ne, -1, -1, [&](int i, int) { return d.ElemDens(i); });
    PutIntBlock(w, BlkValence, 1, ne, -1, -1, [&](int i, int) { return d.Valence(i); });
    PutIntBlock(w, BlkOxNum, 1, ne, -1, -1, [&](int i, int) { return d.OxNum(i); });
}

// nr counts the rows that carry labels and factors, nx the experiments that have intensities. For
// a template BuildFile passes nx = 0 and the rows found by TemplateExpRows.
void PutExperimentBlocks(ByteWriter &w, int ne, int nx, int nr, Changes part)
{
    DataSet &d = DS();
    if (nr > 0 && (part & ChIMFPs)) {
        auto contam = [&](int i, int) { return d.ContamF(i); };
        auto atw = [&](int i, int) { return d.ExpAtW(i); };
        auto dens = [&](int i, int) { return d.ExpDens(i); };
        auto cls = [&](int i, int) { return d.ExpClass(i); };
        auto imfp = [&](int i, int j) { return d.ExpIMFP(i, j); };
        // Each of these blocks is left out on its own when all its rows hold the empty value, so a
        // file may have densities without atomic weights.
        if (AnyDiff(contam, -1.0f, 1, nr)) PutSngBlock(w, BlkContamF, 1, nr, -1, -1, contam);
        if (AnyDiff(atw, -1.0f, 1, nr)) PutSngBlock(w, BlkExpAtW, 1, nr, -1, -1, atw);
        if (AnyDiff(dens, -1.0f, 1, nr)) PutSngBlock(w, BlkExpDens, 1, nr, -1, -1, dens);
        if (AnyDiff(cls, int16_t(0), 1, nr)) PutIntBlock(w, BlkExpClass, 1, nr, -1, -1, cls);
        if (AnyDiff(imfp, -1.0f, 1, nr, 1, ne)) PutSngBlock(w, BlkExpIMFP, 1, nr, 1, ne, imfp);
    }
    if (d.IsTemplate) return;
    if (nr > 0 && (part & ChLabels)) {
        // The header is written by hand because PutTextBlock handles one column only. Label
        // columns 2 to 8 make 7 texts of 15 bytes per row, so 3 rows take 315 bytes; column 1 is
        // not stored.
        PutBlockHeader(w, BlkExpLabel, 15, nr, 7, nr * 7 * 15);
        for (int x = 1; x <= nr; ++x)
            for (int m = 2; m <= 8; ++m)
                w.text(d.ExpLabel(x, m).str(), 15);
    }
    if (nx > 0 && ne > 0 && (part & ChIntensities))
        PutSngBlock(w, BlkIntensity, 1, nx, 1, ne, [&](int i, int j) { return d.Intensity(i, j); });
}

void PutModelBlocks(ByteWriter &w, int ne, int nx, Changes part)
{
    DataSet &d = DS();
    const int nl = d.NumLayers;
    const bool model = part & ChModel;
    // A homogeneous model without layers has no head block, so MLRepeat, AutoCover and the radii
    // are not stored for it.
    if (model && (d.Settings(Set::Model) != ModHomogen || nl > 0)) {
        // For this type the two dimensions count the integers and the floats: 4 integers of 2
        // bytes and 2 floats of 4 bytes make 16 bytes.
        PutBlockHeader(w, BlkModelHead, BtIntSng, 4, 2, 4 * 2 + 2 * 4);
        w.i16(d.NumLayers);
        w.i16(d.MLRepeat);
        w.i16(d.AutoCover ? -1 : 0);
        w.i16(d.AngleDep ? -1 : 0);
        w.f32(d.ModelRadius);
        w.f32(d.TubeInnerR);
    }
    if (nl > 0) {
        // Bandgap and valence electrons are written together or not at all: one layer with a
        // bandgap other than -1 brings both blocks, whatever the method.
        const bool imfpData = StructImfpMethod() == 5 ||
                              AnyDiff([&](int j, int) { return d.LayerBandgap(j); }, -1.0f, 0, nl) ||
                              AnyDiff([&](int j, int) { return d.LayerValElec(j); }, int16_t(0), 0, nl);
        // Decides on the layer types and the coverages together, so that island data survive even
        // when the setting is off. With nx = 0, as in a template, the last test finds nothing.
        const bool islands = d.Settings(Set::Islands) == 1 ||
                             AnyDiff([&](int j, int) { return d.LayerType(j) == 2; }, false, 1, nl) ||
                             AnyDiff([&](int x, int) { return d.CoverRes(x); }, -1.0f, 1, nx);
        if (model) {
            PutTextBlock(w, BlkLayerName, 12, 0, nl, [&](int j) { return d.LayerName(j).str(); });
            PutSngBlock(w, BlkLayerDens, 0, nl, -1, -1, [&](int j, int) { return d.LayerDens(j); });
            if (imfpData) PutSngBlock(w, BlkLayerBandgap, 0, nl, -1, -1, [&](int j, int) { return d.LayerBandgap(j); });
            PutIntBlock(w, BlkLayerClass, 0, nl, -1, -1, [&](int j, int) { return d.LayerClass(j); });
            if (imfpData) PutIntBlock(w, BlkLayerValElec, 0, nl, -1, -1, [&](int j, int) { return d.LayerValElec(j); });
            PutSngBlock(w, BlkLayerMolW, 0, nl, -1, -1, [&](int j, int) { return d.LayerMolW(j); });
            if (islands) PutIntBlock(w, BlkLayerType, 0, nl, -1, -1, [&](int j, int) { return d.LayerType(j); });
            auto link = [&](int j, int) { return d.LayerLink(j); };
            if (AnyDiff(link, int16_t(0), 0, nl)) PutIntBlock(w, BlkLayerLink, 0, nl, -1, -1, link);
            // Composition has a column 0, the IMFPs below start at column 1. With 5 layers and 20
            // lines this is 6 x 21 floats, 504 bytes.
            PutSngBlock(w, BlkLayerComp, 0, nl, 0, ne, [&](int j, int k) { return d.LayerComp(j, k); });
        }
        if (part & ChModelIMFPs)
            PutSngBlock(w, BlkLayerIMFP, 0, nl, 1, ne, [&](int j, int k) { return d.LayerIMFP(j, k); });
        if (model) PutIntBlock(w, BlkFitOmit, 1, ne, -1, -1, [&](int k, int) { return d.FitOmit(k); });
        if (!d.IsTemplate && nx > 0 && (part & ChThickness)) {
            // Rows are experiments and columns are layers, the opposite nesting to the one in
            // ReadModel.
            PutSngBlock(w, BlkThickRes, 1, nx, 1, nl, [&](int x, int j) { return d.ThickRes(x, j); });
            if (islands) PutSngBlock(w, BlkCoverRes, 1, nx, -1, -1, [&](int x, int) { return d.CoverRes(x); });
        }
    }
    auto poly = [&](int i, int) { return d.PolyFactor(i); };
    // Outside the layer condition, because the factors must be stored for a polyhedron without
    // layers too. Factors left from an earlier choice of that model are kept as long as one of
    // them is not 0.
    if ((part & (ChModel | ChParameters)) && (d.Settings(Set::Model) == ModPolyhedron || AnyDiff(poly, 0.0f, 1, 9)))
        PutSngBlock(w, BlkPolyFactor, 1, 9, -1, -1, poly);
}

// The data file, or of it the blocks that hold the stored values of the kinds in part (a block that belongs to
// several kinds goes with each): the image of one kind differs exactly when a value of that kind differs.
QByteArray BuildFile(Changes part = ChAll)
{
    DataSet &d = DS();
    ByteWriter w;
    const bool whole = part == ChAll;
    // Signature, versions, count block and end mark belong to the whole file only. A partial image
    // serves for comparison and cannot be read back as a file.
    if (whole) {
        w.raw(d.IsTemplate ? "KVLT" : "KVLD", 4);
        w.i16(ProgVersion);
        w.i16(DataFileVersion);
    }

    if (part & ChParameters) {
        PutIntBlock(w, BlkSettings, 1, 15, -1, -1, [&](int i, int) { return d.Settings(i); });
        PutSngBlock(w, BlkSingles, 1, 7, -1, -1, [&](int i, int) { return d.SetSingles(i); });
    }
    if (part & ChTitle) PutStrBlock(w, BlkTitle, d.Titles(1));
    if (part & ChParameters) {
        PutStrBlock(w, BlkTransPath, d.Titles(2));
        PutIntBlock(w, BlkLibOpt, 1, 4, -1, -1, [&](int i, int) { return d.LibOpt(i); });
    }
    // The label columns shown, their units and names: parameters, and the labels' own look.
    if (part & (ChParameters | ChLabels)) {
        PutIntBlock(w, BlkLabelVis, 1, 8, -1, -1, [&](int i, int) { return d.LabelVis(i); });
        PutIntBlock(w, BlkUnitIdx, 1, 3, -1, -1, [&](int i, int) { return d.UnitIdx(i); });
        PutTextBlock(w, BlkLabelNames, 15, 7, 8, [&](int i) { return d.LabelName(i).str(); });
    }

    // The counts are clamped once here and passed on, so that the element and experiment loops
    // stay inside the arrays even when a stored count is out of range.
    const int ne = std::clamp<int>(d.NumElem, 0, MaxElem);
    const int nx = d.IsTemplate ? 0 : std::clamp<int>(d.NumExper, 0, MaxExp);
    const int nr = d.IsTemplate ? TemplateExpRows() : std::clamp<int>(d.NumExpRows, 0, MaxExp);
    if (whole) {
        // Four integers and no floats: 4 x 2 = 8 bytes.
        PutBlockHeader(w, BlkCounts, BtIntSng, 4, 0, 8);
        w.i16(int16_t(ne));
        w.i16(int16_t(nx));
        w.i16(int16_t(nr));
        w.i16(d.ChartAxis);
    } else {
        // The counts one by one: the line count is the elements', the experiment counts the rows', the chart's
        // axis the labels'.
        if (part & ChElements) w.i16(int16_t(ne));
        // Nothing else is written for this kind. Without the counts, adding an experiment row with
        // nothing but empty values would leave its image unchanged.
        if (part & ChExpRows) {
            w.i16(int16_t(nx));
            w.i16(int16_t(nr));
        }
        if (part & ChLabels) w.i16(d.ChartAxis);
    }

    if (part & ChElements) PutElementBlocks(w, ne);
    PutExperimentBlocks(w, ne, nx, nr, part);
    PutModelBlocks(w, ne, nx, part);
    if (part & ChNotes) PutStrBlock(w, BlkNotes, d.Notes);
    if (whole) w.raw(kEndMark, 6);
    return w.bytes();
}

// Names the texts that Windows-1252 cannot hold; they would reach the file as "?".
QString UnstorableTexts()
{
    // An empty result means that all the checked texts fit. The list names groups, not single
    // items: two bad layer names give one line.
    const DataSet &d = DS();
    QString list;
    auto add = [&](bool fits, const char *what) {
        if (!fits) list += QStringLiteral("- ") + QLatin1String(what) + CrLf;
    };
    add(FitsWin1252(d.Titles(1)), "Title");
    add(FitsWin1252(d.Titles(2)), "Transmission file path");
    add(FitsWin1252(d.LabelName(7).str()) && FitsWin1252(d.LabelName(8).str()), "Label names");
    bool elems = true;
    for (int e = 1; e <= std::min<int>(d.NumElem, MaxElem); ++e)
        elems = elems && FitsWin1252(d.ElemSym(e).str()) && FitsWin1252(d.LineName(e).str()) &&
                FitsWin1252(d.ChemState(e).str());
    add(elems, "Elements");
    bool labels = true;
    // A template does not write its labels, so they cannot be damaged by the save and are not
    // reported.
    if (!d.IsTemplate)
        for (int x = 1; x <= std::min<int>(d.NumExpRows, MaxExp); ++x)
            for (int m = 2; m <= 8; ++m)
                labels = labels && FitsWin1252(d.ExpLabel(x, m).str());
    add(labels, "Experiment labels");
    bool layers = true;
    // Starts at 0 because PutModelBlocks stores the name of layer 0 as well.
    for (int j = 0; j <= std::min<int>(d.NumLayers, MaxLayers); ++j)
        layers = layers && FitsWin1252(d.LayerName(j).str());
    add(layers, "Layer names");
    add(FitsWin1252(d.Notes), "Notes");
    return list;
}

// Returns nothing: the caller has to look at the title again. Cancel and a blank answer both leave
// it as it was.
void AskTitle(const QString &prompt)
{
    if (UpperWindows().editTitle(prompt)) return;
    QString answer = DS().Titles(1);
    // The length is tested before trimming. An answer that is too long comes back as the start
    // text of the next question, so the user can shorten it.
    do {
        const auto a = Svc().askText(prompt, ProgramTitle, answer);
        if (!a) return;
        answer = *a;
    } while (answer.size() > 80); // a title never holds more than 80 characters
    if (!answer.trimmed().isEmpty()) {
        DS().Titles(1) = answer.trimmed();
        DataChanged(ChTitle);
    }
}

} // namespace

// The rollback restores the template flag on leaving, also when BuildFile throws. While it is off,
// the signature is that of a data file as well.
QByteArray StoredImage()
{
    // A template leaves the experiments out of its file; the image holds them, so that their change counts.
    QScopedValueRollback asData(DS().IsTemplate, false);
    return BuildFile();
}

StoredParts StoredImageParts()
{
    QScopedValueRollback asData(DS().IsTemplate, false);
    StoredParts parts;
    // The index is the bit number of the kind: bit 3 goes to parts[3]. Bits outside ChStored keep
    // an empty entry, so positions still match the bits.
    for (size_t b = 0; b < parts.size(); ++b)
        if (ChStored & (1u << b)) parts[b] = BuildFile(1u << b);
    return parts;
}

Reported<int16_t> SaveDataFile(const QString &fileName)
{
    DataSet &d = DS();
    Reported<int16_t> run;
    // Must come first, so that the checks below and BuildFile see what was typed into the grids.
    UpperWindows().storeGrids();
    // The notes window decides about an example's notes: typed into it they are kept, shown only they are not.
    if (!UpperWindows().notesToData()) {
        run.value = SaveNotesRefused;
        return run;
    }
    const QString prompt = QStringLiteral("Title must be entered.\r\n\r\nPress Cancel to abort save.");
    // In effect one question: after AskTitle the title is either filled, which ends the loop, or
    // still blank, which ends the save.
    while (d.Titles(1).trimmed().isEmpty()) {
        AskTitle(prompt);
        if (d.Titles(1).trimmed().isEmpty()) {
            run.value = SaveNoTitle;
            return run;
        }
    }
    // Checked after the title question, since a newly entered title may hold such characters too.
    const QString lost = UnstorableTexts();
    if (!lost.isEmpty()) {
        const QString text = QStringLiteral("These texts hold characters that a data file cannot store:") + CrLf +
                             CrLf + lost + CrLf + QStringLiteral("They will be saved as \"?\".    ") + CrLf + CrLf +
                             QStringLiteral("Press Cancel to abort save.");
        if (Svc().message(text, MsgIcon::Exclamation, MsgButtons::OkCancel) != MsgAnswer::Ok) {
            // Cancelling here gives the same result value as a missing title; a caller cannot tell
            // the two apart.
            run.value = SaveNoTitle;
            return run;
        }
    }

    const QString what = d.IsTemplate ? QStringLiteral("template file") : QStringLiteral("data file");
    // The bytes are complete before SaveFileBytes is called, so an error while building them does
    // not touch the file on disk.
    const SaveOutcome written = SaveFileBytes(fileName, BuildFile());
    if (!written.ok) {
        run.value = SaveFailed;
        run.notices.add(SaveFailedText(what, written), MsgIcon::Critical);
        return run;
    }
    // Reached only after a successful write; a failed one returns above with the data still not
    // marked as saved.
    DataSaved();
    run.value = SaveWritten;
    return run;
}
