/*
 * Multiplies the time in label set 3 of each experiment by the sputter rate and writes the product
 * into label set 8, once the depth data have passed their check and the user has agreed to replace
 * existing labels.
 */
#include "engine/DepthScale.h"
#include "data/DataSet.h"
#include "data/SystemProc.h"
#include "engine/HomogenMod.h"
#include "platform/core/NumFormat.h"
#include "platform/core/Services.h"

Reported<bool> CreateDepthScale()
{
    DataSet &d = DS();
    Reported<bool> run = CheckDepthData();
    if (!run.value) return run;
    // The check's true would read as success if the user cancels below; the run itself is kept
    // because it carries the check's notices.
    run.value = false;
    bool labelsUsed = false;
    for (int x = 1; x <= d.NumExper && !labelsUsed; ++x)
        labelsUsed = !d.ExpLabel(x, 8).isBlank();
    // Cancel answers Enter: overwriting the labels is the careless answer.
    if (labelsUsed &&
        Svc().messageDefault(QStringLiteral("Numeric label set is not empty.    \r\nDo you want to overwrite?    "),
                             MsgIcon::Question, MsgButtons::OkCancel, 2) != MsgAnswer::Ok)
        return run;
    for (int x = 1; x <= d.NumExper; ++x) {
        QString time = d.ExpLabel(x, 3).str();
        bool bad = false;
        const float t = ValSng(time, bad); // an empty or invalid time counts as 0
        d.ExpLabel(x, 3) = time;           // the label keeps the locale's decimal separator
        // A time of 12.5 at a rate of 2 gives a depth of 25, written with one decimal.
        d.ExpLabel(x, 8) =
            FormatNum(static_cast<double>(t * d.SetSingles(Single::SputterRate)), QStringLiteral("####0.0"));
    }
    d.LabelName(8) = QStringLiteral("Depth (") + d.UnitLabel(4).trimmed() + QStringLiteral(")");
    d.LabelVis(8) = 1;
    d.DepthColOn = false;
    run.value = true;
    return run;
}
