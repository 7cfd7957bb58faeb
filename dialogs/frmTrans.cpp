/*
 * Plots transmission over kinetic energy from what is typed in the open Parameters dialog.
 * ShowTransPlot copies the entries into a TransPlotInput, Form_Load has TransPlotValues compute
 * the points and hands them to the chart, and the window then runs modally. The chart fills the
 * window and follows its size.
 */
#include "dialogs/frmTrans.h"

#include "data/SystemProc.h"
#include "dialogs/frmParam.h"
#include "engine/TransPlot.h"
#include "platform/ChartControl.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/core/Services.h"
#include "ui/MainIds.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QResizeEvent>
#include <cmath>

namespace {
constexpr int HelpTrans = 4200;
} // namespace

frmTrans::frmTrans(QWidget *parent) : ToolDialog(IdTrans, HelpTrans, parent)
{
    setWindowTitle(QStringLiteral("Transmission Function"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    graTrans = new ChartControl(this);
    graTrans->setWhatsThis(QStringLiteral(
        "The analyser transmission of the type, exponent or file entered in the Parameters dialog, over the "
        "kinetic energy."));
    ChartData &c = graTrans->data;
    c.SetType(static_cast<int>(ChartType::XY));
    c.SetStyleCode(5);
    c.xTitle = QStringLiteral("Kinetic Energy (eV)");
    c.yTitle = QStringLiteral("Transmission");
    setMinimumHeight(TwipsToPixelsY(1000));
    resize(TwipsToPixelsX(4935), TwipsToPixelsY(3360));
}

frmTrans::~frmTrans() = default;

void frmTrans::Form_Load(const TransPlotInput &in)
{
    ChartData &c = graTrans->data;
    const float e = ValSng(in.energy);
    QString file = in.file;
    const TransPlotPoints p = TransPlotValues(e, in.type, ValSng(in.exponent), file);
    // Shown before the validity test, so that notices appear for an invalid grid too. In that case
    // the chart gets no points, and the window still opens, empty.
    ShowNotices(p.notices);
    if (!p.grid.valid) {
        Svc().beep();
        c.SetNumSets(2);
        c.SetNumPoints(0);
        return;
    }
    c.SetNumSets(2);
    c.SetNumPoints(p.grid.n);
    c.SetThisSet(1);
    // Points count from 1, and both setters act on the point selected just before.
    for (int i = 1; i <= p.grid.n; ++i) {
        c.SetThisPoint(i);
        c.SetValue(p.trans[i]);
        c.SetXValue(p.kineticE[i]);
    }
    graTrans->DrawAction(3);
}

void frmTrans::resizeEvent(QResizeEvent *e)
{
    ToolDialog::resizeEvent(e);
    // The chart keeps its last size while the window is minimized.
    if (isMinimized()) return;
    graTrans->setGeometry(0, 0, width(), height());
}

void ShowTransPlot()
{
    // Without an open Parameters dialog there is nothing to plot, and no window appears.
    auto *param = qobject_cast<frmParam *>(Windows::Find(IdParam));
    if (!param) return;
    TransPlotInput in;
    in.energy = param->txtExEn->text();
    in.type = param->cboTran->currentIndex();
    in.exponent = param->txtTran[0]->text();
    in.file = param->txtTran[1]->text();
    frmTrans f(param);
    f.Form_Load(in);
    f.exec();
}
