#include "data/DataSet.h"
#include "data/FileIO.h"
#include "data/KVLproc.h"
#include "data/Tables.h"
#include "support/ScriptedServices.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

// An index out of range in any build: the neighbours of the table stay as they were, a read gives the default
// value, and the first fault is kept until it is reported once.
TEST(Tables, AnIndexOutOfRangeTouchesNothingAndIsReportedOnce)
{
    ScriptedServices svc;
    TakeTableFault();
    struct Guarded {
        int before = 11;
        Vec<float, 3> v;
        Mat<int16_t, 2, 4> m;
        int after = 22;
    } t;
    t.v.fill(1);
    t.m.fill(7);

    t.v(4) = 99;
    t.v(-1) = 99;
    t.m(3, 0) = 5;
    t.m(0, 5) = 5;
    t.m(-1, -1) = 5;
    EXPECT_EQ(t.v(1000), 0) << "a read beyond the table gives the default value";
    EXPECT_EQ(t.before, 11);
    EXPECT_EQ(t.after, 22);
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(t.v(i), 1) << i;
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c <= 4; ++c)
            EXPECT_EQ(t.m(r, c), 7) << r << "," << c;

    ASSERT_TRUE(TableFaultPending());
    const std::optional<TableFault> f = TakeTableFault();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->index, 4);
    EXPECT_EQ(f->hi, 3);
    EXPECT_EQ(f->faults, 6);
    EXPECT_FALSE(TableFaultPending());

    const Mat<int16_t, 2, 4> &cm = t.m;
    EXPECT_EQ(cm(1, 9), 0);
    ReportTableFault();
    ReportTableFault();
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].text, QStringLiteral("Service message:\r\nTable index 9 out of range 0 to 4.\r\n\r\n"
                                                   "Please report this error to the author.    "));
    EXPECT_EQ(svc.messages[0].icon, MsgIcon::Critical);
}

// A fault stops nothing: the data set is saved and read back whole afterwards.
TEST(Tables, TheDataSetStaysSaveableAfterAFault)
{
    ScriptedServices svc;
    InitData();
    DataSet &d = DS();
    d.Titles(1) = QStringLiteral("kept");
    d.Intensity(MaxExp + 1, 1) = 5;
    d.Intensity(1, MaxElem + 1) = 5;
    ASSERT_TRUE(TableFaultPending());

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("after-fault.kvd"));
    EXPECT_EQ(SaveDataFile(path).value, SaveWritten);
    InitData();
    EXPECT_TRUE(LoadDataFile(path).ok);
    EXPECT_EQ(DS().Titles(1), QStringLiteral("kept"));
    ReportTableFault();
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_TRUE(svc.messages[0].text.contains(QStringLiteral("Table index 41 out of range 0 to 40")))
        << svc.messages[0].text.toStdString();
}
