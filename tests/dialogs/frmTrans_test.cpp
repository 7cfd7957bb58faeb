/*
 * Checks the chart of a transmission function, both loaded directly and opened from the Parameters
 * dialog. The direct tests hand Form_Load an energy, a choice and two parameter texts, then read
 * the plotted points back from graTrans->data. Curve values are compared as ratios, which leaves
 * their scale open.
 */
#include "data/DataSet.h"
#include "dialogs/frmParam.h"
#include "dialogs/frmTrans.h"
#include "platform/ChartControl.h"
#include "platform/Grid.h"
#include "support/QStringPrint.h"
#include "support/gui/GridWindowsFixture.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace {
struct TransTest : GridWindowsFixture {};

TEST_F(TransTest, PlotsTheTypedEntries)
{
    frmTrans f(main.get());
    f.Form_Load({QStringLiteral("1486.6"), 3, QStringLiteral("-0.5"), QString()});
    const ChartData &c = f.graTrans->data;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Transmission Function"));
    EXPECT_EQ(c.NumSets(), 2);
    // The points are 50 eV apart, so 29 * 50 = 1450 is the last one below 1486.6.
    ASSERT_EQ(c.NumPoints(), 29);
    EXPECT_DOUBLE_EQ(c.XValueAt(1), 50.0);
    EXPECT_NEAR(c.XValueAt(29), 1450.0, 1e-3);
    // Exponent -0.5 between 50 and 200 eV: (200 / 50)^-0.5 = 0.5.
    EXPECT_NEAR(c.Value(1, 4) / c.Value(1, 1), 0.5, 1e-4);
    EXPECT_FALSE(c.HasValue(2, 1)); // the second set holds nothing
    EXPECT_EQ(c.xTitle, QStringLiteral("Kinetic Energy (eV)"));
    EXPECT_EQ(svc.beeps, 0);
    // Too low for a height of 1000 twips: the window keeps it.
    f.show();
    f.resize(f.width(), 5);
    // One pixel of tolerance, since the height is a whole number of pixels.
    EXPECT_GE(f.height() * Grid::twipsPerPixelY(), 1000 - Grid::twipsPerPixelY());
    EXPECT_EQ(f.graTrans->geometry(), f.rect());
    f.reject();
}

TEST_F(TransTest, EnergyThatIsNoPositiveNumberBeeps)
{
    for (const char *text : {"", "abc", "0", "-100", "NaN", "inf"}) {
        svc.beeps = 0;
        frmTrans f(main.get());
        f.Form_Load({QString::fromLatin1(text), 1, QString(), QString()});
        EXPECT_EQ(svc.beeps, 1) << text;
        EXPECT_FALSE(f.graTrans->data.HasValue(1, 1)) << text;
    }
}

// The Parameters dialog's Chart... button plots what is typed there, not what is stored.
TEST_F(TransTest, ParametersDialogChartButton)
{
    DataSet &d = DS();
    d.Settings(Set::Transmission) = 0;
    frmParam dlg(main.get());
    dlg.Form_Load();
    dlg.cboTran->setCurrentIndex(3);
    dlg.txtTran[0]->setText(QStringLiteral("-1"));
    dlg.txtExEn->setText(QStringLiteral("2050"));
    ASSERT_TRUE(dlg.cmdTran[1]->isEnabled());
    int points = 0;
    double ratio = 0;
    // Queued before the click, which blocks while the chart window is open: the timer fires in
    // that window's event loop, copies the values out and closes it.
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<frmTrans *>(Windows::Find(IdTrans));
        if (!f) return;
        points = f->graTrans->data.NumPoints();
        ratio = f->graTrans->data.Value(1, 2) / f->graTrans->data.Value(1, 1);
        f->reject();
    });
    dlg.cmdTran_Click(1);
    EXPECT_EQ(points, 20);
    // Exponent -1: twice the energy at point 2 halves the value.
    EXPECT_NEAR(ratio, 0.5, 1e-4);
    EXPECT_EQ(d.Settings(Set::Transmission), 0);
    EXPECT_FALSE(Windows::IsOpen(IdTrans));
    dlg.cmdParam_Click(1);
}
} // namespace
