/*
 * Counts the layers and islands of the structure model in force, runs its checks and condenses the
 * outcome into one report. The level 2 check runs only if level 1 leaves the flag word below 2.
 * That word is a reference into the shared model state, so its final value outlives the call.
 */
#include "engine/ModelTest.h"

#include "data/DataSet.h"
#include "data/SystemProc.h"
#include "engine/CheckMsg.h"
#include "engine/ModelCheck.h"
#include "engine/ModelSystem.h"
#include "engine/StructMod.h"

namespace {
// A number as signed text: a leading blank for one that is not negative.
QString Signed(int v)
{
    return v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v);
}
} // namespace

ModelTestReport RunModelTest()
{
    const DataSet &d = DS();
    ModelTestReport r;
    r.modelType = ModelName(d.Settings(Set::Model), d.IslandMode);
    r.elements = Signed(d.NumElem);
    if (d.AngleDep) r.elementsAll = QLatin1Char('(') + QString::number(d.NumExper * d.NumElem) + QLatin1Char(')');
    // The loops use the clamped number to stay within the layer tables, while the report shows the
    // stored one.
    const int layers = std::clamp<int>(d.NumLayers, 0, MaxLayers);
    r.layers = Signed(d.NumLayers);
    if (d.IslandMode == 1) {
        int islands = 0, linked = 0;
        for (int j = 1; j <= layers; ++j)
            if (d.LayerType(j) == 2) {
                ++islands;
                if (d.LayerLink(j) != 0) ++linked;
            }
        r.islands = Signed(islands);
        // A linked island adds no separate one: 3 islands, 1 of them linked, with AutoCover on
        // give 3 - 1 + 1 = 3.
        r.withinIslands = Signed(islands - linked + (d.AutoCover ? 1 : 0));
    } else {
        r.islands = r.withinIslands = QStringLiteral("-");
    }

    int16_t &flags = ModelWorkState().ModelErr;
    flags = 0;
    QString msg;
    CheckModel(flags, msg);
    r.tooltip = QStringLiteral(" Level 1 error(s) ");
    if (flags < 2) {
        CheckModelSystem(msg, flags);
        r.tooltip = QStringLiteral(" Level 2 error ");
    }
    int n = 0;
    for (int j = 1; j <= layers; ++j)
        if (d.LayerLink(j) == 0) ++n;
    if (d.IslandMode == 1 && d.AutoCover) ++n;
    r.equations = Signed(n);
    r.necessary = Signed(n + 1);
    if (n < 1) {
        msg += QStringLiteral("- No independent parameter.\r\n");
        flags = SetBit(flags, BitModelErr);
    }
    r.flags = flags;
    r.messages = msg;
    if (flags == 0) {
        r.messages = QStringLiteral("No errors");
        r.tooltip = QStringLiteral(" No errors ");
        r.verdict = ModelVerdict::NoErrors;
    } else if (flags == 1) {
        r.tooltip = QStringLiteral(" Warning(s) ");
        r.verdict = ModelVerdict::Warnings;
    } else {
        // The verdict hangs on the wording: a check message containing "least" gives Stop, so
        // rewording the messages can change it.
        r.verdict = msg.contains(QLatin1String("least")) ? ModelVerdict::Stop : ModelVerdict::Exclamation;
    }
    return r;
}
