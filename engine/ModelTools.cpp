#include "engine/ModelTools.h"

#include "data/DataSet.h"
#include "data/SystemProc.h"
#include "engine/CheckMsg.h"
#include "engine/FpCheck.h"
#include "engine/IMFPcalc.h"
#include "platform/core/Services.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
constexpr int BulkColumn = 7; // the Model grid shows the bulk right of the five layer columns
} // namespace

Notices CalcLayerMolWeights()
{
    DataSet &d = DS();
    bool overflow = false;
    for (int j = 0; j <= d.NumLayers; ++j) {
        double sum = 0;
        bool known = true;
        for (int k = 0; k <= d.NumElem; ++k) {
            if (d.LayerComp(j, k) <= 0) continue;
            // An unknown weight (-1) would silently lower the sum.
            if (d.AtWeight(k) <= 0) known = false;
            sum += static_cast<double>(d.LayerComp(j, k)) * d.AtWeight(k);
        }
        const float molW = static_cast<float>(sum);
        // A stoichiometry typed far too large gives no infinity in the table but the overflow message.
        if (!std::isfinite(molW)) overflow = true;
        d.LayerMolW(j) = known && std::isfinite(molW) ? molW : -1.0f;
    }
    Notices notices;
    if (overflow) notices.add(CalcErrorNotice(MakeCalcError(ErrOverflow)));
    return notices;
}

void CalcLayerValElec()
{
    DataSet &d = DS();
    for (int j = 0; j <= d.NumLayers; ++j) {
        double sum = 0;
        for (int k = 0; k <= d.NumElem; ++k) {
            if (d.LayerComp(j, k) <= 0) continue;
            if (d.ValElec(k) == -1.0f) {
                sum = 0;
                break;
            }
            sum += static_cast<double>(d.LayerComp(j, k)) * d.ValElec(k);
        }
        // Rounded once: rounding after every term would make 0.5 x 3 + 0.5 x 3 four. The default rounding
        // mode takes halves to the even number.
        const double n = std::clamp(std::nearbyint(sum), 0.0, static_cast<double>(INT16_MAX));
        d.LayerValElec(j) = static_cast<int16_t>(n);
    }
}

void IMFPLayerRange(int row, int rowSel, int col, int colSel, int rows, int &first, int &last)
{
    if (row == 1 && rowSel == rows - 1 && col == colSel && col >= 2 && col <= BulkColumn) {
        first = last = col == BulkColumn ? 0 : col - 1;
        return;
    }
    first = 0;
    last = DS().NumLayers;
}

Notices CalcModelIMFPs(int first, int last)
{
    const int16_t method = GetIMFPMethod(2);
    const Reported<bool> check = CheckLayerIMFP(method, first, last);
    Notices notices = check.notices;
    if (!check.value) return notices;
    CalcRun (*layerMethod)(int) = nullptr;
    switch (method) {
    case ImfpExplicit: // typed into the Model table: nothing to compute
        Svc().beep();
        return notices;
    case ImfpSeahDench:
        layerMethod = &LayerSeahDenchIMFP;
        break;
    case ImfpTPP2M:
        layerMethod = &LayerTPP2MIMFP;
        break;
    case ImfpGries:
        layerMethod = &LayerGriesIMFP;
        break;
    case ImfpCumpsonSeah:
        layerMethod = &LayerCumpsonSeahIMFP;
        break;
    default:
        notices.add(QStringLiteral("Improper IMFP method selected.    "), MsgIcon::Exclamation);
        return notices;
    }
    // A fault (say, a line whose atomic number is unknown) ends the command with its message; the layers
    // computed before keep their values.
    for (int j = first; j <= last; ++j) {
        const CalcRun run = layerMethod(j);
        notices.append(run.notices);
        if (run.fault) {
            notices.add(CalcErrorNotice(run.fault));
            break;
        }
    }
    return notices;
}
