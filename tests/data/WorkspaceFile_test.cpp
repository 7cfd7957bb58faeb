/*
 * Checks the workspace text in both directions. WriteWorkspace turns window places, dialog places
 * and data set values into lines, ParseWorkspace turns the lines into entries, and
 * TakeWindowValues puts the values of one window entry into the data set. Errors come back as
 * text: the parser gives the reason in stop and keeps the entries before it, and TakeWindowValues
 * returns an empty string when everything was taken. The numbers of elements and experiments must
 * be set before the taking, because they decide how many flags a window needs.
 */
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/WorkspaceFile.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"

namespace {
class WorkspaceFileTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedServices svc;
    void SetUp() override
    {
        InitData();
        DataSet &d = DS();
        d.NumElem = 3;
        d.NumExper = d.NumExpRows = 2;
    }
    static WorkspaceRead Parse(const QString &lines)
    {
        return ParseWorkspace((QStringLiteral("XPS Kavrel Workspace\r\nC:/d/a.kvd\r\n") + lines).toLatin1(),
                              QStringLiteral("KVL.kvw"));
    }
};

// What the program writes reads back as the same windows and values, whatever the check numbers drawn.
TEST_F(WorkspaceFileTest, WrittenWorkspaceReadsBack)
{
    DataSet &d = DS();
    d.ResType = 4;
    d.BaseElem = 2;
    d.ResScale = 0.1f;
    d.ExpOmit(2) = true;
    d.OmitElem(3) = true;
    d.ChartShow(1) = true;
    d.ChartShow(3) = false;
    d.ChartAxis = 3;
    d.SelExp = 2;
    WorkspaceOut out;
    out.dataFile = QStringLiteral("C:/d/a.kvd");
    // Each pair is top and left, and -1, -1 stands for a dialog without a place. Such a pair is
    // written as empty fields and does not come back, so the five slots give two dialogs, and the
    // second one still knows its slot 4.
    out.dialogs = {{100, 200}, {-1, -1}, {-1, -1}, {-1, -1}, {300, 400}};
    out.windows = {{WsMain, 0, 0, {10, 20, 9000, 7000}},
                   {WsResults, 1, 1, {30, 40, 5000, 3000}},
                   {WsChart, 0, 2, {1, 2, 3, 4}, 1},
                   {WsModelDraw, 2, 3, {5, 6, 7, 8}, 0, true, false}};
    const QByteArray bytes = WriteWorkspace(out, d);
    EXPECT_TRUE(bytes.startsWith("XPS Kavrel Workspace\r\nC:/d/a.kvd\r\nPos 100,200,,,,,,,300,400,"));

    // The reset wipes the values set above, so those checked below can only come from the bytes.
    // It also makes it necessary to set the counts again before the windows are taken.
    InitData();
    d.NumElem = 3;
    d.NumExper = d.NumExpRows = 2;
    const WorkspaceRead ws = ParseWorkspace(bytes, QStringLiteral("KVL.kvw"));
    ASSERT_TRUE(ws.complete) << ws.stop.toStdString();
    EXPECT_EQ(ws.dataFile, QStringLiteral("C:/d/a.kvd"));
    // One Pos entry, one Top entry for the main window and one entry for each of the three other
    // windows.
    ASSERT_EQ(ws.entries.size(), 5u);
    ASSERT_EQ(ws.entries[0].kind, WsEntry::Kind::Pos);
    ASSERT_EQ(ws.entries[0].dialogs.size(), 2u);
    EXPECT_EQ(ws.entries[0].dialogs[1].slot, 4);
    EXPECT_EQ(ws.entries[0].dialogs[1].left, 400);
    ASSERT_EQ(ws.entries[1].kind, WsEntry::Kind::Top);
    EXPECT_EQ(ws.entries[1].main.width, 9000);
    WsTaken taken;
    // Starts at 2 because the Pos and Top entries carry no window values.
    for (size_t i = 2; i < ws.entries.size(); ++i)
        EXPECT_EQ(TakeWindowValues(ws.entries[i].window, d, taken), QString());
    EXPECT_EQ(ws.entries[2].window.state, 1);
    EXPECT_EQ(ws.entries[2].window.position, 1);
    EXPECT_EQ(d.ResType, 4);
    EXPECT_EQ(d.BaseElem, 2);
    EXPECT_EQ(d.ResScale, 0.1f);
    EXPECT_TRUE(d.ExpOmit(2));
    EXPECT_FALSE(d.ExpOmit(1));
    EXPECT_TRUE(d.OmitElem(3));
    EXPECT_TRUE(d.ChartShow(1));
    EXPECT_FALSE(d.ChartShow(3));
    EXPECT_EQ(d.ChartAxis, 3);
    EXPECT_EQ(d.SelExp, 2);
    EXPECT_EQ(taken.place.left, 5); // the last window's
    EXPECT_TRUE(taken.drawColours);
    EXPECT_FALSE(taken.drawLegend);

    out.dataFile.clear(); // an untitled data set: the header alone, nothing to restore
    EXPECT_EQ(WriteWorkspace(out, d), QByteArray("XPS Kavrel Workspace\r\n"));
    EXPECT_TRUE(ParseWorkspace("XPS Kavrel Workspace\r\n", QString()).dataFile.isEmpty());
}

// The reading stops at the first line it cannot take, keeps what came before and says why.
TEST_F(WorkspaceFileTest, ReadingStopsAtTheFirstBadLine)
{
    struct Case {
        const char *lines;
        size_t entries;
        const char *stop;
    };
    const Case cases[] = {
        {"Top 0,0,100,100,317\r\nBogus 1\r\n", 1, "line 4 is not a workspace line"},
        {"Top 0,0,100,100,318\r\n", 0, "line 3 was changed outside the program (its check number fails)"},
        {"Top 0,x,100,100,317\r\n", 0, "line 3 holds a value that cannot be read"},
        {"Win 4,0,10,0,0,1,1,317\r\n", 0, "line 3 holds a value that cannot be read"}, // position beyond 9
        {"\r\n", 0, "line 3 is empty"},
        {"Win 7,0,1,0,0,10,10,317\r\nPar 9,1,0\r\n", 1,
         "the lines of the window of line 3 are incomplete or hold a value that cannot be read"},
        {"Pos 1,2,3,x,,,,,,,317\r\n", 1, "line 3 holds a value that cannot be read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        const WorkspaceRead ws = Parse(QLatin1String(c.lines));
        EXPECT_FALSE(ws.complete);
        EXPECT_EQ(ws.entries.size(), c.entries);
        EXPECT_EQ(ws.stop, QLatin1String(c.stop));
    }
    // A pair broken off after its top keeps the top alone.
    const WorkspaceRead pos = Parse(QStringLiteral("Pos 1,2,3,x,,,,,,,317\r\n"));
    ASSERT_EQ(pos.entries[0].dialogs.size(), 2u);
    EXPECT_EQ(pos.entries[0].dialogs[1].top, 3);
    EXPECT_FALSE(pos.entries[0].dialogs[1].leftRead);

    // The length is tested before the content, so this is reported as too long and not as an
    // unreadable value.
    const QString longLine = QStringLiteral("Top ") + QString(9000, QLatin1Char('1')) + QStringLiteral("\r\n");
    EXPECT_EQ(Parse(longLine).stop, QStringLiteral("line 3 is longer than any workspace line"));
    EXPECT_EQ(ParseWorkspace("XPS Kavrel\r\n", QStringLiteral("KVL.kvw")).stop,
              QStringLiteral("the file KVL.kvw is no workspace file"));
}

// A hand-edited window group: values kept in their range; a line with too few values for the data set stops
// the taking after the values before it were taken.
TEST_F(WorkspaceFileTest, WindowValuesStayInRange)
{
    DataSet &d = DS();
    // The Par values lie beyond their ranges: 99 becomes result type 7, 50 becomes base element 3,
    // the number of elements, and 1E+30 becomes scale 1. The Exp line has one flag for two
    // experiments.
    const WorkspaceRead ws = Parse(QStringLiteral("Win 5,0,1,-900000,900000,300000,300000,634\r\n"
                                                  "Par 5,99,50,1E+30,0,1,0\r\nExp 5,1\r\nElm 5,1,1,1\r\n"));
    // The parser accepts the short Exp line; only TakeWindowValues compares the number of flags
    // with the data set.
    ASSERT_TRUE(ws.complete);
    WsTaken taken;
    EXPECT_EQ(TakeWindowValues(ws.entries[0].window, d, taken),
              QStringLiteral("the lines of the window of line 3 are incomplete or hold a value that cannot be read"));
    EXPECT_EQ(d.ResType, 7);
    EXPECT_EQ(d.BaseElem, 3);
    EXPECT_EQ(d.ResScale, 1.0f);
    EXPECT_TRUE(d.DepthColOn);
    EXPECT_TRUE(d.ExpOmit(1));            // taken before the second experiment's flag was missed
    EXPECT_EQ(taken.place.left, -900000); // the windows module keeps the place on the screen

    // A chart group of Win and Par lines alone is complete; it needs no Exp or Elm line.
    const WorkspaceRead chart = Parse(QStringLiteral("Win 7,0,1,0,0,10,10,317\r\nPar 7,0,1\r\n"));
    ASSERT_TRUE(chart.complete);
    EXPECT_EQ(TakeWindowValues(chart.entries[0].window, d, taken), QString());
    EXPECT_EQ(d.ChartAxis, 1); // no label set 0
    EXPECT_EQ(taken.chartMode, 1);
}
} // namespace
