// The library reader on small libraries written by the generator's own record writer.
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "data/SystemProc.h"
#include "resources/library/LibraryWriter.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <functional>

namespace {

// Builds an element without lines; the caller adds them. In the record -1 means that a value is
// missing, so columns 2 to 4 stay empty here.
LibElement Element(int16_t z, const char *sym, float atWeight, int16_t valence, int16_t oxNum, float density,
                   float valElec)
{
    LibElement e;
    e.rec.z = z;
    e.rec.sym = QString::fromLatin1(sym);
    e.rec.name = QString::fromLatin1(sym) + QStringLiteral("-name");
    e.rec.atWeight = atWeight;
    e.rec.valence = valence;
    e.rec.oxNum = oxNum;
    // Must come before the two assignments below, or it would wipe the density and the valence
    // electrons.
    e.rec.data.fill(-1);
    e.rec.data(1) = density;
    e.rec.data(5) = valElec;
    return e;
}

// A line with Scofield Mg K and Al K values; the other columns empty unless set afterwards.
LibLineRec Line(const char *name, float be, float mg, float al)
{
    LibLineRec l = MakeLibLine(QString::fromLatin1(name), be);
    // Columns 1 and 2 are Scofield for Mg K and Al K. The tests use 3 for Evans, 4 for Wagner and
    // 5 for Nefedov.
    l.data(1) = mg;
    l.data(2) = al;
    return l;
}

// One asymmetry polynomial in Z for a subshell key without its j digit. Coefficients left out of
// the braces are 0, so {1.4f} is a constant.
LibPolyEntry Poly(const char *key, int16_t zMin, int16_t zMax, std::array<float, 7> c)
{
    LibPolyEntry p;
    p.key = QString::fromLatin1(key);
    p.zMin = zMin;
    p.zMax = zMax;
    p.c = c;
    return p;
}

// Builds the library that SetUp writes. Tests rely on its order: elements[2] is Fe and record 1,
// counted from 0, is Si. Changing a value or the order of lines changes expected results further
// down.
LibContent SmallLibrary()
{
    LibContent c;
    LibElement o = Element(8, "O", 15.999f, 0, 0, 1.14f, 6);
    o.lines = {Line("1s", 532, 2.85f, 2.93f)};
    LibElement si = Element(14, "Si", 28.086f, 4, 2, 2.33f, 4);
    // The sum line stands after its components and equals their total: 0.29 + 0.57 = 0.86 for Mg K
    // and 0.276 + 0.5415 = 0.8175 for Al K.
    si.lines = {Line("2s", 149, 0.85f, 0.955f), Line("2p1", 99.5f, 0.29f, 0.276f), Line("2p3", 98.9f, 0.57f, 0.5415f),
                Line("2p", 99.1f, 0.86f, 0.8175f)};
    LibElement fe = Element(26, "Fe", 55.845f, 3, 3, 7.874f, 8);
    fe.lines = {Line("2s", 846, 3.7f, 4.6f),   Line("2p1", 721, 5.4f, 5.6f), Line("2p3", 708, 10.5f, 10.8f),
                Line("2p", 712, 15.9f, 16.4f), Line("3s", 93, 0.63f, 0.75f), Line("3p", 54, 1.57f, 1.67f)};
    fe.lines[5].data(3) = 0.5f;  // Evans 3p
    fe.lines[3].data(4) = 20.0f; // Wagner 2p
    LibElement ag = Element(47, "Ag", 107.87f, 1, 1, 10.5f, 11);
    ag.lines = {Line("3d3", 373, 7.36f, 7.38f), Line("3d5", 367, 10.69f, 10.67f), Line("3d", 369, 18.05f, 18.05f)};
    ag.lines[1].data(5) = 9.9f; // Nefedov 3d5, replaced by the split of the sum
    ag.lines[2].data(5) = 5.0f; // Nefedov 3d
    c.elements = {o, si, fe, ag};
    // Section 0 serves Mg K and section 1 Al K. The shift makes a mix-up visible: 2p gives 1.4 in
    // the first and 1.5 in the second.
    for (int s = 0; s < 2; ++s) {
        const float shift = s * 0.1f; // Al K values differ from Mg K ones
        c.poly[static_cast<size_t>(s)] = {Poly("2p", 10, 33, {1.4f + shift}), Poly("3p", 18, 56, {1.2f + shift}),
                                          Poly("3d", 31, 66, {0.5f + shift, 0.01f}),
                                          // one key in two Z ranges: the first range that misses Z ends the scan
                                          Poly("4f", 72, 80, {1.0f}), Poly("4f", 81, 103, {1.5f})};
    }
    // Each weight tells its set and place: the sets start at 3, 4 and 5, and weight 9 is 0.08
    // above weight 1.
    for (int g = 0; g < 3; ++g) {
        c.geom[static_cast<size_t>(g)].name = QStringLiteral("Set %1").arg(g + 3);
        for (int s = 0; s < 9; ++s)
            c.geom[static_cast<size_t>(g)].weight[static_cast<size_t>(s)] = float(g + 3) + 0.01f * s;
    }
    return c;
}

void PutI16(QByteArray &b, qint64 offset, int16_t v)
{
    // data() gives the array its own copy of the bytes first, so patching a copy leaves the
    // original library intact. Offsets count from 0 and are not checked here.
    qToLittleEndian(v, b.data() + offset);
}
void PutI32(QByteArray &b, qint64 offset, int32_t v)
{
    qToLittleEndian(v, b.data() + offset);
}
int16_t GetI16(const QByteArray &b, qint64 offset)
{
    return qFromLittleEndian<int16_t>(b.constData() + offset);
}
int32_t GetI32(const QByteArray &b, qint64 offset)
{
    return qFromLittleEndian<int32_t>(b.constData() + offset);
}
// Byte offset of element i's directory position (i from 0) and of its record.
qint64 DirPosOffset(const QByteArray &b, int i)
{
    // The header holds 16-bit section positions from byte 13 on, and the eighth one locates the
    // directory. Positions count from 1, hence the -1. An entry takes 6 bytes, a 2-byte symbol and
    // a 4-byte record position, so for i = 1 the result is the directory start + 8.
    return GetI16(b, 13 + 2 * 7) - 1 + 6 * i + 2;
}
qint64 RecordOffset(const QByteArray &b, int i)
{
    // The stored record position counts from 1 as well.
    return GetI32(b, DirPosOffset(b, i)) - 1;
}

// Gives each test its own library file and a data set prepared for Scofield with Al K. Tests
// rewrite the file through Write or WriteBytes and then run lookups against it.
class LibraryTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedServices svc;
    QTemporaryDir dir;
    QString path;

    void SetUp() override
    {
        // Comes first because it also empties the rows; path must be set before Write, which uses
        // it.
        ResetData();
        path = dir.filePath(QStringLiteral("KVL.lib"));
        Write(SmallLibrary());
        SetLibraryPath(path);
    }
    void ResetData()
    {
        // Empties the rows and loads the defaults, so the options below have to be set after it.
        // Lookup must be 1, or FillFromLibrary only reports that the library is disabled.
        InitData();
        DataSet &d = DS();
        d.Settings(Set::Source) = SrcAlK;
        d.Settings(Set::CrossSection) = CsScofield;
        d.ExcEnergy = 1486.6f;
        d.LibOpt(LibOption::Lookup) = 1;
        d.LibOpt(LibOption::Splitting) = 0;
        d.LibOpt(LibOption::Scaling) = 0;
    }
    // The library path outlives the fixture, while the temporary folder does not, so it is reset
    // here.
    void TearDown() override { SetLibraryPath(QString()); }

    void Write(const LibContent &c) { WriteBytes(LibraryBytes(c)); }
    // A failed assertion here leaves only this helper; the calling test runs on with the failure
    // recorded.
    void WriteBytes(const QByteArray &b) { ASSERT_TRUE(WriteFile(path, b)); }
    void AddRow(const char *sym, const char *line)
    {
        DataSet &d = DS();
        // The count is raised first, so the first row after ResetData is row 1.
        const int e = ++d.NumElem;
        d.ElemSym(e) = QString::fromLatin1(sym);
        d.LineName(e) = QString::fromLatin1(line);
    }
    // Looks sym up with the set and options given; the library is closed again afterwards.
    LibFind Find(const char *sym)
    {
        EXPECT_TRUE(Shown(OpenLibrary()));
        const LibFind r = Shown(LibFindElement(QString::fromLatin1(sym)));
        // The element record and its lines stay in Lib() after closing, and Value reads them from
        // there.
        CloseLibrary();
        return r;
    }
    // Both indexes count from 1: the line in file order and the data column.
    float Value(int line, int col) const { return Lib().LibLines(line).data(col); }
};

} // namespace

TEST_F(LibraryTest, HeaderFieldsDecideAcceptance)
{
    const QString damaged = QStringLiteral("Illegal or damaged library file header.   ");
    const QString incompatible =
        QStringLiteral("Incompatible library.") + CrLf + QStringLiteral("Library version should be  4.10.   ");
    struct Case {
        const char *magic;
        const char *author;
        int16_t version;
        bool ok;
        QString message;
    };
    // Magic or author must match, and the version must lie from 410 to 419. A wrong version gets
    // its own message, even where both fields match.
    const Case cases[] = {
        {"KVLL", LibAuthor, 410, true, {}},
        {"KVLL", "Someone", 410, true, {}}, // one of the two fields is enough
        {"XXXX", LibAuthor, 410, true, {}},
        {"XXXX", "Someone", 410, false, damaged},
        {"KVLL", LibAuthor, 419, true, {}},
        {"KVLL", LibAuthor, 420, false, incompatible},
        {"KVLL", LibAuthor, 409, false, incompatible},
    };
    for (const Case &c : cases) {
        LibContent lib = SmallLibrary();
        lib.magic = c.magic;
        lib.author = c.author;
        lib.version = c.version;
        Write(lib);
        // Messages add up over the cases, so the count of one below needs a fresh start.
        svc.clear();
        EXPECT_EQ(Shown(OpenLibrary()), c.ok) << c.magic << " " << c.author << " " << c.version;
        CloseLibrary();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(svc.messages.empty());
        } else {
            ASSERT_EQ(svc.messages.size(), 1u);
            EXPECT_EQ(svc.messages[0].text, c.message);
            EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
        }
    }
}

TEST_F(LibraryTest, MissingLibraryNamesTheProgramFolder)
{
    // SetUp has written the file, so it has to be removed to make the library missing.
    QFile::remove(path);
    EXPECT_FALSE(Shown(OpenLibrary()));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Library not found.") + CrLf +
                                  QStringLiteral("File  KVL.lib  must be in folder ") + CrLf + ProgramFolder() +
                                  QStringLiteral(".    "));
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
}

TEST_F(LibraryTest, MissingLibraryIsReportedOncePerCommand)
{
    QFile::remove(path);
    AddRow("Si", "2p");
    AddRow("Fe", "2p3");
    AddRow("O", "1s");
    // Three rows need the library, but the failed open is reported once and not per row.
    Shown(FillFromLibrary(1, 3));
    EXPECT_EQ(svc.messages.size(), 1u);
    for (int e = 1; e <= 3; ++e)
        EXPECT_EQ(DS().ElemZ(e), 0) << "a failed open changes nothing";

    DS().NumElem = 3;
    svc.clear();
    // Refreshing reports a shorter, general text for the same missing file, as does LoadModelCoef
    // below.
    Shown(LibRefreshElements());
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Library access error.    "));

    svc.clear();
    DS().Settings(Set::Model) = ModSphere;
    // The 7 is a marker: it must still be there after the failed load.
    DS().GeomWeight.fill(7);
    Shown(LoadModelCoef());
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Library access error.    "));
    EXPECT_EQ(DS().GeomWeight(1), 7) << "weights unchanged";
}

TEST_F(LibraryTest, DamagedFilesGiveOneMessageNeverACrash)
{
    const QByteArray good = LibraryBytes(SmallLibrary());
    const QString header = QStringLiteral("Illegal or damaged library file header.   ");
    const QString shorter = QStringLiteral("File shorter than expected.    ");
    struct Case {
        const char *what;
        std::function<void(QByteArray &)> damage;
        QString message;
    };
    // Each entry damages one thing. Changes to the header or directory position are caught on
    // opening. A wrong record position, missing line data or a line count of 21 or -3, stored at
    // byte 64 of the record, shows up when an element is read.
    const Case cases[] = {
        {"truncated header", [](QByteArray &b) { b.truncate(30); }, header},
        {"directory past the end", [](QByteArray &b) { PutI16(b, 13 + 14, int16_t(b.size() - 10)); }, header},
        {"section before the file", [](QByteArray &b) { PutI16(b, 13, 0); }, header},
        {"record past the end", [](QByteArray &b) { PutI32(b, DirPosOffset(b, 1), int32_t(b.size() + 100)); }, shorter},
        {"lines past the end", [](QByteArray &b) { b.truncate(b.size() - 10); }, shorter},
        {"too many lines", [](QByteArray &b) { PutI16(b, RecordOffset(b, 1) + 64, 21); },
         QStringLiteral("Error 9") + CrLf + QStringLiteral("Subscript out of range.    ")},
        {"negative line count", [](QByteArray &b) { PutI16(b, RecordOffset(b, 1) + 64, -3); },
         QStringLiteral("Error 9") + CrLf + QStringLiteral("Subscript out of range.    ")},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case, so that damage does not add up.
        QByteArray b = good;
        c.damage(b);
        WriteBytes(b);
        // Drops the three rows of the case before, so that AddRow starts at row 1 again.
        ResetData();
        svc.clear();
        AddRow("O", "1s");
        AddRow("Si", "2p");  // record 1, where the counts and positions are damaged
        AddRow("Ag", "3d5"); // the last record, which truncating the file damages
        Shown(FillFromLibrary(1, 3));
        // One message for the whole command, even where more than one of the three rows is
        // affected.
        ASSERT_EQ(svc.messages.size(), 1u) << c.what;
        EXPECT_EQ(svc.lastText(), c.message) << c.what;
    }
}

TEST_F(LibraryTest, FillFromLibraryFillsEveryColumn)
{
    AddRow("Si", "2p");
    AddRow("Fe", "2p3");
    AddRow("O", "1s");
    Shown(FillFromLibrary(1, 3));
    EXPECT_TRUE(svc.messages.empty());
    // Refers to the live data, so it also shows the changes made by the later fills.
    const DataSet &d = DS();
    EXPECT_EQ(d.ElemZ(1), 14);
    EXPECT_FLOAT_EQ(d.AtWeight(1), 28.086f);
    EXPECT_EQ(d.Valence(1), 4);
    EXPECT_EQ(d.OxNum(1), 2);
    EXPECT_FLOAT_EQ(d.ElemDens(1), 2.33f);
    EXPECT_FLOAT_EQ(d.ValElec(1), 4);
    EXPECT_FLOAT_EQ(d.BE(1), 99.1f);
    EXPECT_FLOAT_EQ(d.CrossSec(1), 0.8175f); // Scofield Al K
    EXPECT_NEAR(d.Asym(1), 1.5f, 1e-6);      // the Al K polynomial of 2p
    EXPECT_FLOAT_EQ(d.BE(2), 708);
    EXPECT_FLOAT_EQ(d.CrossSec(2), 10.8f);
    EXPECT_EQ(d.Valence(2), 3);
    EXPECT_FLOAT_EQ(d.CrossSec(3), 2.93f);
    // An s line gets 2 without any polynomial; the library holds none for 1s.
    EXPECT_FLOAT_EQ(d.Asym(3), 2);

    DS().Settings(Set::Source) = SrcMgK; // Mg K: the other Scofield column and polynomial section
    // Only row 1 is filled again; the range includes both ends.
    Shown(FillFromLibrary(1, 1));
    EXPECT_FLOAT_EQ(d.CrossSec(1), 0.86f);
    EXPECT_NEAR(d.Asym(1), 1.4f, 1e-6);

    DS().Settings(Set::CrossSection) = DS().CSExplicit; // Explicit keeps the typed cross section
    // Typed in after the set is chosen. The fill must keep it but still look up the binding
    // energy.
    DS().CrossSec(1) = 3.5f;
    Shown(FillFromLibrary(1, 1));
    EXPECT_FLOAT_EQ(d.CrossSec(1), 3.5f);
    EXPECT_FLOAT_EQ(d.BE(1), 99.1f);
}

TEST_F(LibraryTest, FillFromLibraryReportsMissingElementsAndLines)
{
    AddRow("Xe", "3d5");
    AddRow("Si", "2p5");
    AddRow("O", "2s");
    AddRow("Fe", "2p3");
    // Must be replaced by -1, because Xe is not in the library.
    DS().CrossSec(1) = 9;
    DS().Settings(Set::CrossSection) = CsEvans; // Evans: Fe has only 3p; no splitting or scaling
    Shown(FillFromLibrary(1, 4));
    // Each row fails for a reason of its own, so there are four messages, in row order.
    ASSERT_EQ(svc.messages.size(), 4u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("Element Xe not found.    "));
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(svc.messages[1].text, QStringLiteral("Line Si2p5 not found.    ")); // no Evans values at all
    EXPECT_EQ(svc.messages[2].text, QStringLiteral("Line O2s not found.    "));
    // The list offers only lines with a value in the chosen set. For Evans that is 3p alone, so
    // the text uses the singular.
    EXPECT_EQ(svc.messages[3].text,
              QStringLiteral("Line Fe2p3 not found.") + CrLf + QStringLiteral("Available line:  3p.    "));
    const DataSet &d = DS();
    EXPECT_EQ(d.ElemZ(1), -1);
    EXPECT_EQ(d.AtWeight(1), -1);
    EXPECT_EQ(d.Valence(1), -1);
    EXPECT_EQ(d.BE(1), -1);
    EXPECT_EQ(d.CrossSec(1), -1);
    // The unknown asymmetry is -2, where the other columns use -1.
    EXPECT_EQ(d.Asym(1), -2);
    EXPECT_EQ(d.ElemZ(4), 26) << "a missing line still fills the element columns";
    EXPECT_EQ(d.BE(4), -1);

    svc.clear();
    DS().Settings(Set::CrossSection) = CsScofield;
    // With Scofield the four Si lines have values, so the same missing line now comes with a full
    // list.
    Shown(FillFromLibrary(2, 2));
    EXPECT_EQ(svc.lastText(), QStringLiteral("Line Si2p5 not found.") + CrLf +
                                  QStringLiteral("Available lines:  2s, 2p1, 2p3, 2p.    "));

    svc.clear();
    DS().LibOpt(LibOption::Lookup) = 0;
    // A marker: with lookup off, the row must stay as typed.
    DS().BE(2) = 55;
    Shown(FillFromLibrary(1, 4));
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Library disabled.    "));
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(DS().BE(2), 55);
}

// With the sets None and Explicit the lines come from the selected source's column: Mg 1s (1303 eV) exists
// under Al K only.
TEST_F(LibraryTest, NoneAndExplicitSetsListTheLinesOfTheSource)
{
    // Mg goes in after O, which keeps the elements in Z order: 8, 12, 14.
    LibContent c = SmallLibrary();
    LibElement mg = Element(12, "Mg", 24.305f, 2, 1, 1.74f, 2);
    // The -1 leaves 1s without a value for Mg K, whose 1253.6 eV photons cannot reach a level at
    // 1303 eV.
    mg.lines = {Line("1s", 1303, -1, 5.2f), Line("2p", 49.8f, 0.12f, 0.11f)};
    c.elements.insert(c.elements.begin() + 1, mg);
    Write(c);
    // Set 0 is None and set 1 Scofield. Source 2, with a photon energy of its own, still finds 1s
    // under Explicit, and only source 0 misses it.
    struct Case {
        int16_t set, source;
        bool found;
    } cases[] = {{0, 1, true}, {DS().CSExplicit, 1, true},  {DS().CSExplicit, 2, true},
                 {1, 1, true}, {DS().CSExplicit, 0, false}, {1, 0, false}};
    for (const Case &k : cases) {
        // Puts set and source into failure messages as one number: set 1 with source 0 shows as
        // 10.
        SCOPED_TRACE(k.set * 10 + k.source);
        ResetData();
        svc.clear();
        DS().Settings(Set::CrossSection) = k.set;
        DS().Settings(Set::Source) = k.source;
        AddRow("Mg", "1s");
        // Stands for a typed value: it must survive None and Explicit and be replaced under
        // Scofield.
        DS().CrossSec(1) = 4.0f;
        Shown(FillFromLibrary(1, 1));
        EXPECT_EQ(svc.messages.empty(), k.found);
        EXPECT_EQ(DS().BE(1), k.found ? 1303.0f : -1.0f);
        // None and Explicit take no cross section from the library.
        EXPECT_EQ(DS().CrossSec(1), k.set == 1 ? (k.found ? 5.2f : -1.0f) : 4.0f);
    }
}

TEST_F(LibraryTest, SpinOrbitCompletion)
{
    // Nominal values: a d sum of 5.0 shares 2 : 3; the library's own 3d5 value is replaced.
    DS().Settings(Set::CrossSection) = CsNefedov;
    // 2 selects the nominal shares and 1, used further down, the shares of the main column. 0
    // turns splitting off.
    DS().LibOpt(LibOption::Splitting) = 2;
    ASSERT_EQ(Find("Ag"), LibFind::Found);
    // 5.0 * 2/5 = 2 and 5.0 * 3/5 = 3. The 9.9 stored for 3d5 is dropped, so that the components
    // add up to the sum.
    EXPECT_FLOAT_EQ(Value(1, 5), 2.0f);
    EXPECT_FLOAT_EQ(Value(2, 5), 3.0f);
    // LineAvail tells where a value came from: 1 is the library itself, 2 a split sum and 3 an
    // estimate. 0 means there is none.
    EXPECT_EQ(Lib().LineAvail(5, 1), 2);
    EXPECT_EQ(Lib().LineAvail(5, 2), 2);
    EXPECT_EQ(Lib().LineAvail(5, 3), 1);

    // Theoretical data: the sum shared as the main (Scofield) column shares it; Wagner with Mg K.
    DS().Settings(Set::CrossSection) = CsWagner;
    DS().Settings(Set::Source) = SrcMgK;
    DS().LibOpt(LibOption::Splitting) = 1;
    ASSERT_EQ(Find("Fe"), LibFind::Found);
    // The Scofield Mg K components share 15.9 as 5.4 + 10.5, so the Wagner sum of 20 becomes about
    // 6.79 and 13.21.
    EXPECT_FLOAT_EQ(Value(2, 4), 20.0f / 15.9f * 5.4f);
    EXPECT_FLOAT_EQ(Value(3, 4), 20.0f / 15.9f * 10.5f);

    // The split line is offered by FillFromLibrary only while splitting is on.
    AddRow("Fe", "2p1");
    Shown(FillFromLibrary(1, 1));
    EXPECT_FLOAT_EQ(DS().CrossSec(1), 20.0f / 15.9f * 5.4f);
    DS().LibOpt(LibOption::Splitting) = 0;
    Shown(FillFromLibrary(1, 1));
    // With splitting off, Wagner has only the 2p sum, so the row loses the value filled in just
    // before.
    EXPECT_EQ(DS().CrossSec(1), -1);
    EXPECT_EQ(svc.lastText(),
              QStringLiteral("Line Fe2p1 not found.") + CrLf + QStringLiteral("Available line:  2p.    "));

    // A main-column sum of 0 cannot be divided by: the components stay missing.
    LibContent lib = SmallLibrary();
    // Sets the Scofield Mg K value of Fe 2p to 0, which is the divisor for the shares.
    lib.elements[2].lines[3].data(1) = 0;
    Write(lib);
    DS().LibOpt(LibOption::Splitting) = 1;
    ASSERT_EQ(Find("Fe"), LibFind::Found);
    EXPECT_EQ(Value(2, 4), -1);
    EXPECT_EQ(Lib().LineAvail(4, 2), 0);
}

TEST_F(LibraryTest, EstimationOfMissingValues)
{
    DS().Settings(Set::CrossSection) = CsEvans; // Evans; the main column is Scofield Al K
    // Closest line: every Fe line is scaled from 3p (the only Evans value) and corrected by (1 + beta / 4),
    // beta from the Mg K polynomials: 2p 1.4, 3p 1.2, s lines 2.
    DS().LibOpt(LibOption::Scaling) = 1;
    ASSERT_EQ(Find("Fe"), LibFind::Found);
    // Ratio of Evans to Scofield at 3p, the only line that has both: about 0.299.
    const float perMain = 0.5f / 1.67f;
    // The correction of the source line is divided out and that of the target line put in: 0.299 *
    // 10.8 / 1.3 * 1.35 is about 3.36.
    EXPECT_NEAR_REL(Value(3, 3), perMain * 10.8f / (1 + 1.2f / 4) * (1 + 1.4f / 4), 1e-6);
    EXPECT_NEAR_REL(Value(5, 3), perMain * 0.75f / (1 + 1.2f / 4) * (1 + 2.0f / 4), 1e-6);
    // Estimated values are marked 3, while the 3p value they come from keeps its 1.
    EXPECT_EQ(Lib().LineAvail(3, 3), 3);
    EXPECT_EQ(Lib().LineAvail(3, 6), 1);

    // Beyond 1.5 x the photon energy there is no closest line.
    DS().ExcEnergy = 400;
    ASSERT_EQ(Find("Fe"), LibFind::Found);
    EXPECT_EQ(Value(1, 3), -1) << "2s is 792 eV from 3p";
    EXPECT_GT(Value(5, 3), 0) << "3s is 39 eV from 3p";
    // Restored because the lookups below share this data set.
    DS().ExcEnergy = 1486.6f;

    // Average factor: main value / LibFactor(1) x (1 + beta / 4).
    LibContent lib = SmallLibrary();
    // The first factor belongs to Evans; the three set to -1 count as missing.
    lib.factor = {2.0f, -1, -1, -1};
    Write(lib);
    DS().LibOpt(LibOption::Scaling) = 2;
    ASSERT_EQ(Find("Si"), LibFind::Found);
    // 0.8175 / 2 * 1.35 is about 0.552. The division fits the factor's meaning, main value over
    // Evans value.
    EXPECT_NEAR_REL(Value(4, 3), 0.8175f / 2.0f * (1 + 1.4f / 4), 1e-6);
    EXPECT_NEAR_REL(Value(1, 3), 0.955f / 2.0f * 1.5f, 1e-6);

    // Without a factor above 0 nothing is estimated.
    lib.factor = {-1, -1, -1, -1};
    Write(lib);
    ASSERT_EQ(Find("Si"), LibFind::Found);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(Value(k, 3), -1);
    EXPECT_EQ(Lib().LineAvail(3, 4), 0);

    // Scofield needs no completion: estimates never appear in its columns.
    DS().Settings(Set::CrossSection) = CsScofield;
    // Removes the Al K value of Fe 2s. Scaling is still on, so only the choice of Scofield keeps
    // the gap at -1.
    lib.elements[2].lines[0].data(2) = -1;
    Write(lib);
    ASSERT_EQ(Find("Fe"), LibFind::Found);
    EXPECT_EQ(Value(1, 2), -1);
}

TEST_F(LibraryTest, AsymmetryParameter)
{
    ASSERT_TRUE(Shown(OpenLibrary()));
    struct Case {
        int16_t z;
        const char *line;
        int16_t source;
        float beta;
    };
    // The j digit is ignored, so 2p3 uses the key 2p. A range reaches three beyond each end: 10 to
    // 33 accepts 7 and 36, but not 6 and 37. For 4f, Z = 79 fits both widened ranges and gets 1.5,
    // while Z = 90 misses the first and gets -2.
    const Case cases[] = {
        {26, "2s", 2, 2.0f},   {26, "3s", 0, 2.0f}, // s lines always 2
        {26, "2p3", 2, -2.0f},                      // source Other: unknown, never the valid -1
        {26, "2p3", 0, 1.4f},  {26, "2p", 1, 1.5f},  {47, "3d5", 0, 0.5f + 0.01f * 47}, // c1 + c2 Z
        {7, "2p", 0, 1.4f},    {6, "2p", 0, -2.0f}, // three below Zmin still counts, four does not
        {36, "2p", 0, 1.4f},   {37, "2p", 0, -2.0f}, {26, "4d5", 0, -2.0f}, // no polynomial for the key
        {79, "4f7", 0, 1.5f},                                               // both ranges hold Z: the later one wins
        {90, "4f7", 0, -2.0f}, // the first range misses Z and ends the scan
    };
    for (const Case &c : cases)
        EXPECT_NEAR(LibAsymBeta(c.z, QString::fromLatin1(c.line), c.source), c.beta, 1e-6) << c.z << " " << c.line;
    CloseLibrary();
}

TEST_F(LibraryTest, GeometryWeights)
{
    DataSet &d = DS();
    struct Case {
        int16_t model;
        int16_t singleRow;
        float first; // weight 1 of the set the model reads
    };
    // The first weight shows which set was read. A single row matters for the sphere, which
    // changes from 3 to 5, but not for the cylinder, which stays at 4.
    const Case cases[] = {{ModSphere, 0, 3}, {ModSphere, 1, 5}, {ModCylinder, 0, 4}, {ModCylinder, 1, 4}};
    for (const Case &c : cases) {
        d.Settings(Set::Model) = c.model;
        d.Settings(Set::SingleRow) = c.singleRow;
        d.GeomWeight.fill(0);
        Shown(LoadModelCoef());
        EXPECT_FLOAT_EQ(d.GeomWeight(1), c.first);
        // Weight 9 comes from the same set, 8 steps of 0.01 above the first, so the whole run was
        // read in order.
        EXPECT_FLOAT_EQ(d.GeomWeight(9), c.first + 0.08f);
    }
    d.Settings(Set::Model) = ModPolyhedron;
    for (int s = 1; s <= 9; ++s)
        d.PolyFactor(s) = 0.1f * s;
    // The polyhedron takes its weights from PolyFactor and not from the stored sets.
    Shown(LoadModelCoef());
    for (int s = 1; s <= 9; ++s)
        EXPECT_FLOAT_EQ(d.GeomWeight(s), 0.1f * s);
    d.Settings(Set::Model) = ModPlane;
    d.GeomWeight.fill(-5);
    // With the file gone, any attempt to read it would leave a message, so the empty list below
    // shows that none was made.
    QFile::remove(path);
    Shown(LoadModelCoef());
    EXPECT_EQ(d.GeomWeight(1), -5);
    EXPECT_TRUE(svc.messages.empty()) << "the plane reads nothing";
}

TEST_F(LibraryTest, LineListOfTheChosenSet)
{
    // Each name is followed by a bar, the last one too. The order is that of the file.
    EXPECT_EQ(Shown(LibLineList(QStringLiteral("Fe"))), QStringLiteral("2s|2p1|2p3|2p|3s|3p|"));
    // Case and trailing blanks in the symbol do not matter.
    EXPECT_EQ(Shown(LibLineList(QStringLiteral("fe "))), QStringLiteral("2s|2p1|2p3|2p|3s|3p|"));
    DS().Settings(Set::CrossSection) = CsWagner;
    EXPECT_EQ(Shown(LibLineList(QStringLiteral("Fe"))), QStringLiteral("2p|"));
    DS().Settings(Set::CrossSection) = CsNone;
    // None gives an empty list, although FillFromLibrary can still find lines under that set.
    EXPECT_EQ(Shown(LibLineList(QStringLiteral("Fe"))), QString());
    DS().Settings(Set::CrossSection) = DS().CSExplicit;
    EXPECT_EQ(Shown(LibLineList(QStringLiteral("Fe"))), QString());
    DS().Settings(Set::CrossSection) = CsScofield;
    // An unknown element gives an empty list without a message, where FillFromLibrary would report
    // it.
    EXPECT_EQ(Shown(LibLineList(QStringLiteral("Xx"))), QString());
    EXPECT_TRUE(svc.messages.empty());
}

TEST_F(LibraryTest, RefreshElementsRereadsLibraryData)
{
    AddRow("Fe", "2p3");
    AddRow("Zz", "1s");
    DataSet &d = DS();
    // Zz is not in the library. The two markers must survive, as a refresh keeps the row of an
    // unknown element and says nothing.
    d.ElemZ(2) = 77;
    d.ElemDens(2) = 1.5f;
    Shown(LibRefreshElements());
    EXPECT_EQ(d.ElemZ(1), 26);
    EXPECT_FLOAT_EQ(d.ElemDens(1), 7.874f);
    EXPECT_FLOAT_EQ(d.ValElec(1), 8);
    EXPECT_EQ(d.AtWeight(1), 0) << "only Z, density and valence electrons are refreshed";
    EXPECT_EQ(d.ElemZ(2), 77);
    EXPECT_FLOAT_EQ(d.ElemDens(2), 1.5f);
    EXPECT_TRUE(svc.messages.empty());
}

TEST_F(LibraryTest, AverageFactorsUseLinesWithBothValues)
{
    std::vector<LibElement> els = SmallLibrary().elements;
    // Makes the ratio of the Scofield Al K value to Evans 4.6 / 2.3 = 2. With the 4 of 3p below,
    // the average is 3.
    els[2].lines[0].data(3) = 4.6f / 2;  // Evans 2s: Scofield Al / Evans = 2
    els[2].lines[5].data(3) = 1.67f / 4; // Evans 3p: 4
    const std::array<float, 4> f = AverageLibFactors(els);
    EXPECT_NEAR_REL(f[0], 3.0f, 1e-6);
    // Wagner has two factors, one for each Scofield column: 15.9 / 20 = 0.795 and 16.4 / 20 =
    // 0.82.
    EXPECT_NEAR_REL(f[1], 15.9f / 20.0f, 1e-6);                       // Wagner against Mg K
    EXPECT_NEAR_REL(f[2], 16.4f / 20.0f, 1e-6);                       // and against Al K
    // The mean of the ratios, not the ratio of the sums: (1.078 + 3.61) / 2 is about 2.34.
    EXPECT_NEAR_REL(f[3], (10.67f / 9.9f + 18.05f / 5.0f) / 2, 1e-6); // the two Ag lines
    // Without a line to compare, each factor is -1, which the reader takes as no factor, so
    // nothing is estimated from it.
    const std::array<float, 4> none = AverageLibFactors({});
    for (float v : none)
        EXPECT_EQ(v, -1);
}
