#pragma once
// What the main-window tests share: scripted file dialogs and a fixture with an empty settings store, scripted
// services and a temporary folder.
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "platform/FileDialogs.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/ScriptedServices.h"
#include "support/TestUtil.h"
#include "support/gui/GuiTestEnv.h"
#include "support/gui/ScriptedFileDialogs.h"
#include "support/gui/TestMain.h"
#include "ui/mdiMain.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <vector>

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        GuiApp();
        // The workspace file goes to a test folder, never the user's own.
        QStandardPaths::setTestModeEnabled(true);
        InitData();
    }
    // A main window after its load sequence, shown.
    TestMain MakeMain(const QStringList &args = {})
    {
        auto m = MakeTestMain(args);
        m->Load();
        m->show();
        return m;
    }
    QString Path(const QString &name) const { return dir.filePath(name); }
    // A small homogeneous data set: two lines, one experiment.
    static void MakeData(const QString &title)
    {
        DataSet &d = DS();
        d.Titles(1) = title;
        SetElements({{"Al", "2p "}, {"O ", "1s "}});
        SetIntensities(1, {1200.5f, 3400.25f});
        d.NumExper = d.NumExpRows = 1;
        d.Modified = true;
    }

    TempSettings settings;
    ScriptedServices svc;
    ScriptedFileDialogs dialogs;
    QTemporaryDir dir;
};
