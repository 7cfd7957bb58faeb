#include "data/DataSet.h"
#include "data/SystemProc.h"
#include "dialogs/frmPHedit.h"
#include "dialogs/frmParam.h"
#include "platform/ChartControl.h"
#include "platform/PictureBox.h"
#include "platform/Surface.h"
#include "platform/UpDown.h"
#include "support/QStringPrint.h"
#include "support/gui/GridWindowsFixture.h"
#include "ui/GridFramework.h"
#include "ui/MenuItems.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <numbers>

namespace {
enum Button { Normalize = 0, Cancel = 1, Ok = 2, Clear = 3 };

struct PolyEditTest : GridWindowsFixture {
    std::unique_ptr<frmParam> dlg;
    std::unique_ptr<frmPHedit> ed;

    // The Parameters dialog on the polyhedron model with shares 10, 20, 30 % stored, and the editor over it.
    void Open(std::array<float, 9> stored = {0.1f, 0.2f, 0.3f})
    {
        DataSet &d = DS();
        d.Settings(Set::Model) = ModPolyhedron;
        for (int k = 1; k <= 9; ++k)
            d.PolyFactor(k) = stored[static_cast<size_t>(k - 1)];
        d.Modified = false;
        dlg = std::make_unique<frmParam>(main.get());
        dlg->Form_Load();
        dlg->show();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        ed = std::make_unique<frmPHedit>(dlg.get());
        ed->Form_Load();
        ed->show();
        ed->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get()));
        // The application's active window follows the platform's a moment later.
        for (int i = 0; i < 100 && !ed->isActiveWindow(); ++i)
            QTest::qWait(10);
        ASSERT_TRUE(ed->isActiveWindow());
        svc.beeps = 0;
    }
    void TearDown() override
    {
        ed.reset();
        if (dlg) dlg->cmdParam_Click(1);
        dlg.reset();
    }
    QString Box() const { return ed->txtArea->text(); }
    float Pct(int tiltClass) const { return ed->AreaPct()[static_cast<size_t>(tiltClass - 1)]; }
    std::array<float, 9> Stored() const
    {
        std::array<float, 9> f{};
        for (int k = 1; k <= 9; ++k)
            f[static_cast<size_t>(k - 1)] = DS().PolyFactor(k);
        return f;
    }
};

TEST_F(PolyEditTest, LoadsTheSharesAsPercentagesAndGraphsThem)
{
    Open();
    EXPECT_EQ(ed->windowTitle(), QStringLiteral("Polyhedron Editor"));
    EXPECT_TRUE(Windows::IsOpen(IdPHedit));
    EXPECT_EQ(ed->CurClass(), 1);
    EXPECT_EQ(ed->txtTilt->text(), QStringLiteral("0"));
    EXPECT_EQ(Box(), QStringLiteral("10.0"));
    EXPECT_EQ(ed->txtArea->selectedText(), QStringLiteral("10.0"));
    EXPECT_TRUE(ed->txtArea->hasFocus());
    const ChartData &c = ed->graPoly->data;
    EXPECT_EQ(c.xTitle, QStringLiteral("Tilt angle of facets"));
    ASSERT_EQ(c.NumPoints(), 9);
    EXPECT_NEAR(c.Value(1, 2), 20.0, 1e-5);
    EXPECT_NEAR(c.Value(1, 3), 30.0, 1e-5);
    EXPECT_EQ(c.Value(1, 9), 0.0);
    EXPECT_DOUBLE_EQ(c.XValueAt(1), 0.0);
    EXPECT_DOUBLE_EQ(c.XValueAt(5), 40.0);
    EXPECT_NEAR(c.XValueAt(9), 80 - 0.0001, 1e-9);
    // The graph across the top, the figure and the entry frame side by side under the slider, none clipped.
    EXPECT_EQ(ed->graPoly->geometry().top(), 0);
    EXPECT_EQ(ed->graPoly->width(), ed->width());
    EXPECT_GE(ed->sldTilt->y(), ed->graPoly->height());
    EXPECT_LE(ed->fraHold->geometry().bottom(), ed->height());
    EXPECT_LT(ed->fraFig->geometry().right(), ed->fraHold->x());
    for (QPushButton *b : ed->cmdPolyEdit)
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    // Cancel after typing: nothing changed, not even Modified.
    QTest::keyClicks(ed->txtArea, QStringLiteral("5"));
    ed->cmdPolyEdit_Click(Cancel);
    EXPECT_FALSE(Windows::IsOpen(IdPHedit));
    EXPECT_FALSE(DS().Modified);
    EXPECT_FALSE(dlg->formVars().PolyEdited);
}

// Normalize shows the selected class to one decimal; OK hands the shares, normalised and rounded, to the
// Parameters dialog; only its OK stores them (with Modified, NeedCalc and the model weights).
TEST_F(PolyEditTest, OkHandsTheSharesToTheParametersDialogWhichStoresThem)
{
    Open();
    ed->cmdPolyEdit_Click(Normalize);
    EXPECT_EQ(Box(), QStringLiteral("16.7"));
    EXPECT_FLOAT_EQ(Pct(1), 16.7f);
    EXPECT_NEAR(Pct(2), 100.0 / 3, 1e-4);
    ed->cmdPolyEdit_Click(Ok);
    EXPECT_EQ(ed->result(), QDialog::Accepted);
    const std::array<float, 9> handed{0.167f, 0.333f, 0.5f};
    EXPECT_EQ(dlg->PolyFactorInEdit(), handed);
    // Nothing stored yet.
    EXPECT_EQ(Stored(), (std::array<float, 9>{0.1f, 0.2f, 0.3f}));
    DS().NeedCalc = false;
    dlg->cmdParam_Click(3); // Apply
    EXPECT_EQ(Stored(), handed);
    EXPECT_TRUE(DS().Modified);
    EXPECT_TRUE(DS().NeedCalc);
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(DS().GeomWeight(k), handed[static_cast<size_t>(k - 1)]) << k;
    // A second editor starts from what is now stored.
    ed = std::make_unique<frmPHedit>(dlg.get());
    ed->Form_Load();
    EXPECT_EQ(Box(), QStringLiteral("16.7"));
}

// The editor is a dialog over the Parameters dialog, not a table: typing into it leaves the data window that
// was active in the main window (and the data set) untouched.
TEST_F(PolyEditTest, TypingLeavesTheActiveTableWindowAlone)
{
    ASSERT_NE(open(ViewItem::Elements, IdElements), nullptr);
    ASSERT_EQ(ActiveChildId(), IdElements);
    DS().NeedCalc = false;
    Open();
    QTest::keyClicks(ed->txtArea, QStringLiteral("5"));
    EXPECT_EQ(Box(), QStringLiteral("5"));
    ed->cmdPolyEdit_Click(Cancel);
    EXPECT_FALSE(DS().Modified);
    EXPECT_FALSE(DS().NeedCalc);
}

TEST_F(PolyEditTest, CancelsDropTheShares)
{
    Open();
    // Percentages summing to 50: OK stores them normalised.
    ed->txtArea->setText(QStringLiteral("0"));
    ed->cmdPolyEdit_Click(Ok);
    EXPECT_EQ(dlg->PolyFactorInEdit(), (std::array<float, 9>{0, 0.4f, 0.6f}));
    // The editor reopened shows the shares handed over; its Cancel leaves them.
    ed = std::make_unique<frmPHedit>(dlg.get());
    ed->Form_Load();
    EXPECT_EQ(Box(), QStringLiteral("0.0"));
    ed->txtArea->setText(QStringLiteral("50"));
    ed->cmdPolyEdit_Click(Cancel);
    EXPECT_EQ(dlg->PolyFactorInEdit(), (std::array<float, 9>{0, 0.4f, 0.6f}));
    // The Parameters dialog's Cancel drops them: nothing stored, Modified as it was.
    ed.reset();
    dlg->cmdParam_Click(1);
    dlg.reset();
    EXPECT_EQ(Stored(), (std::array<float, 9>{0.1f, 0.2f, 0.3f}));
    EXPECT_FALSE(DS().Modified);
}

TEST_F(PolyEditTest, ClearThenOkStoresNothingSet)
{
    Open();
    ed->sldTilt->setValue(4);
    ed->cmdPolyEdit_Click(Clear);
    EXPECT_EQ(ed->sldTilt->value(), 0);
    EXPECT_EQ(ed->CurClass(), 1);
    EXPECT_EQ(ed->txtTilt->text(), QStringLiteral("0"));
    EXPECT_EQ(Box(), QStringLiteral("0.0"));
    EXPECT_EQ(ed->graPoly->data.Value(1, 3), 0.0);
    // Normalize on nothing leaves nothing.
    ed->cmdPolyEdit_Click(Normalize);
    ed->cmdPolyEdit_Click(Ok);
    dlg->cmdParam_Click(3);
    EXPECT_EQ(Stored(), (std::array<float, 9>{}));
}

// Typing: digits and decimal marks replace the selection; other keys beep; out of range keeps the value.
TEST_F(PolyEditTest, AreaBoxKeys)
{
    Open();
    QTest::keyClicks(ed->txtArea, QStringLiteral("12,5"));
    EXPECT_FLOAT_EQ(Pct(1), 12.5f);
    EXPECT_EQ(svc.beeps, 0);
    QTest::keyClick(ed->txtArea, Qt::Key_X);
    EXPECT_EQ(svc.beeps, 1);
    EXPECT_FLOAT_EQ(Pct(1), 12.5f);
    QTest::keyClick(ed->txtArea, Qt::Key_Backspace);
    EXPECT_FLOAT_EQ(Pct(1), 12.0f);
    ed->txtArea->selectAll();
    QTest::keyClicks(ed->txtArea, QStringLiteral("150"));
    EXPECT_EQ(Box(), QStringLiteral("150"));
    EXPECT_FLOAT_EQ(Pct(1), 15.0f); // "150" refused: the class keeps "15"
    EXPECT_EQ(svc.beeps, 2);
    EXPECT_NEAR(ed->graPoly->data.Value(1, 1), 15.0, 1e-6);

    // Delete empties the box and the class.
    QTest::keyClick(ed->txtArea, Qt::Key_Delete);
    EXPECT_EQ(Box(), QString());
    EXPECT_EQ(Pct(1), 0.0f);

    // Enter moves to the next class, shows its tilt and selects its share; on the last class it stays.
    QTest::keyClick(ed->txtArea, Qt::Key_Return);
    EXPECT_EQ(ed->CurClass(), 2);
    EXPECT_EQ(ed->txtTilt->text(), QStringLiteral("10"));
    EXPECT_EQ(ed->sldTilt->toolTip(), QStringLiteral("10"));
    EXPECT_EQ(ed->txtArea->selectedText(), QStringLiteral("20.0"));
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(ed->txtArea, Qt::Key_Return);
    EXPECT_EQ(ed->CurClass(), 9);
    EXPECT_EQ(ed->txtTilt->text(), QStringLiteral("80"));
    EXPECT_EQ(ed->txtArea->selectedText(), QStringLiteral("0.0"));
    EXPECT_EQ(svc.beeps, 2);
    EXPECT_TRUE(ed->isVisible());
}

TEST_F(PolyEditTest, UpDownStopsAtTheEnds)
{
    Open();
    struct Case {
        const char *start;
        bool up;
        const char *shown;
        bool beep;
    };
    const Case cases[] = {
        {"12.5", true, "13.0", false}, {"12.5", false, "11.0", false}, {"99.5", true, "100.0", false},
        {"100", true, "100.0", true},  {"0.4", false, "0.0", true},
    };
    for (const Case &c : cases) {
        ed->txtArea->setText(QString::fromLatin1(c.start));
        svc.beeps = 0;
        (c.up ? ed->updArea->upButton() : ed->updArea->downButton())->click();
        EXPECT_EQ(Box(), QString::fromLatin1(c.shown)) << c.start;
        EXPECT_FLOAT_EQ(Pct(1), ValSng(QString::fromLatin1(c.shown))) << c.start;
        EXPECT_EQ(ed->txtArea->selectedText(), Box()) << c.start;
        EXPECT_EQ(svc.beeps, c.beep ? 1 : 0) << c.start;
    }
}

// The user moves the slider: the tilt, its text and the figure follow, and the class with its share.
TEST_F(PolyEditTest, SliderMovedByTheUser)
{
    Open();
    const QImage before = ed->picFigure->surface().Image().copy();
    ed->sldTilt->setFocus();
    QTest::keyClick(ed->sldTilt, Qt::Key_Right);
    QTest::keyClick(ed->sldTilt, Qt::Key_Right);
    EXPECT_EQ(ed->sldTilt->value(), 2);
    EXPECT_EQ(ed->CurClass(), 3);
    EXPECT_EQ(ed->txtTilt->text(), QStringLiteral("20"));
    EXPECT_EQ(ed->sldTilt->toolTip(), QStringLiteral("20"));
    EXPECT_EQ(Box(), QStringLiteral("30.0"));
    EXPECT_TRUE(ed->txtArea->hasFocus());
    EXPECT_NE(ed->picFigure->surface().Image(), before);
}

// The figure reads the source-analyser angle as typed in the Parameters dialog: at 90 degrees the
// excitation label stands left of the pivot, level with it; at 0 above it.
TEST_F(PolyEditTest, FigureFollowsTheUnstoredAngle)
{
    DS().SetSingles(Single::SourceAngle) = 0;
    Open();
    auto hvCentre = [this] { return QRectF(ed->lblFig[0]->geometry()).center(); };
    ScreenSurface &s = ed->picFigure->surface();
    const double tx = s.TwipsPerPixelX(), ty = s.TwipsPerPixelY();
    const QPointF pivot(0.625 * s.ScaleWidth() / tx, 0.625 * s.ScaleHeight() / ty);
    EXPECT_LT(hvCentre().y(), pivot.y() - 20);
    ed.reset();
    dlg->txtAng->setText(QStringLiteral("90"));
    ed = std::make_unique<frmPHedit>(dlg.get());
    ed->Form_Load();
    ed->show();
    EXPECT_NEAR(hvCentre().y(), pivot.y(), 2);
    EXPECT_LT(hvCentre().x(), pivot.x() - 40);
    EXPECT_EQ(DS().SetSingles(Single::SourceAngle), 0.0f);
    // The labels stay inside the picture.
    for (QLabel *l : ed->lblFig)
        EXPECT_TRUE(ed->picFigure->rect().contains(l->geometry())) << l->text().toStdString();
}

TEST(PolyEditFigure, FacetAndDirectionsOnARecordingSurface)
{
    RecordingSurface s(QSize(220, 160), 15);
    s.SetScaleMode(ScaleTwips);
    const double sw = s.ScaleWidth(), sh = s.ScaleHeight(), len = sw / 2.2;
    frmPHedit::DrawFacet(s, 80, Qt::black, Qt::gray);
    const auto lines = s.OpsNamed(QStringLiteral("Line"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].drawWidth, 4);
    EXPECT_NEAR(lines[0].args[2] - lines[0].args[0], len * std::cos(80 * std::numbers::pi / 180), 1e-2);
    EXPECT_EQ(lines[1].drawStyle, DrawDotted);
    EXPECT_DOUBLE_EQ(lines[1].args[3], sh - 150);
    EXPECT_EQ(lines[3].drawWidth, 2);
    EXPECT_NEAR(lines[3].args[2] - lines[3].args[0], len * std::cos(80 * std::numbers::pi / 180), 1e-2);
    EXPECT_EQ(lines[3].colour, QColor(Qt::gray));

    RecordingSurface d(QSize(220, 160), 15);
    d.SetScaleMode(ScaleTwips);
    frmPHedit::DrawDirection(d, 90, Qt::black);
    const auto dir = d.OpsNamed(QStringLiteral("Line"));
    ASSERT_EQ(dir.size(), 2u);
    EXPECT_EQ(dir[0].drawStyle, DrawDotted);
    EXPECT_NEAR(dir[0].args[2], dir[0].args[0] - len, 1e-2); // horizontal, to the left
    EXPECT_NEAR(dir[0].args[3], dir[0].args[1], 1e-2);
    EXPECT_EQ(dir[1].drawStyle, DrawSolid);
    EXPECT_DOUBLE_EQ(dir[1].args[2], dir[1].args[0]); // straight up
    EXPECT_NEAR(dir[1].args[1] - dir[1].args[3], sh / 2.2, 1e-6);
}

// The Parameters dialog's Edit... is there for the polyhedron model only and opens the editor, on an empty
// data set too.
TEST_F(PolyEditTest, ParametersEditButtonOpensTheEditor)
{
    InitData();
    dlg = std::make_unique<frmParam>(main.get());
    dlg->Form_Load();
    dlg->cboModelType->setCurrentIndex(ModPlane);
    EXPECT_FALSE(dlg->cmdPHedit->isEnabled());
    dlg->cboModelType->setCurrentIndex(ModPolyhedron);
    ASSERT_TRUE(dlg->cmdPHedit->isEnabled());
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<frmPHedit *>(Windows::Find(IdPHedit));
        if (!f) return;
        shown = f->txtArea->text();
        QTest::keyClicks(f->txtArea, QStringLiteral("40"));
        f->cmdPolyEdit_Click(Ok);
    });
    dlg->cmdPHedit->click();
    EXPECT_EQ(shown, QStringLiteral("0.0"));
    EXPECT_FALSE(Windows::IsOpen(IdPHedit));
    EXPECT_EQ(dlg->PolyFactorInEdit()[0], 1.0f);
}
} // namespace
