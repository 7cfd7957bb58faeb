#include "engine/Excitation.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/Lists.h"
#include "data/SystemProc.h"
#include "engine/FpCheck.h"
#include "platform/core/Locale.h"
#include "platform/core/Services.h"

float KineticEnergy(int e)
{
    return DS().ExcEnergy - DS().BE(e);
}

bool LineExcitable(int e)
{
    return KineticEnergy(e) > 0.0f;
}

namespace {
// The lines last reported as not excitable (with their file, photon and binding energies), so that every
// recalculation does not repeat the same box.
QString LastReported;
} // namespace

Reported<bool> CheckExcitation()
{
    DataSet &d = DS();
    Reported<bool> run;
    if (!(d.ExcEnergy > 0)) {
        LastReported.clear();
        run.notices.add(QStringLiteral("Parameter error(s):") + CrLf + CrLf +
                            QStringLiteral("- The excitation energy is invalid.    "),
                        MsgIcon::Critical);
        return run;
    }
    run.value = true;
    // The user's binding energies stay as typed: a line the source cannot excite is left out of the
    // corrections (no cross section, no result), never moved to another energy.
    QStringList lines;
    QString key = d.DataFileName + QLatin1Char('|') + QString::number(d.ExcEnergy);
    for (int e = 1; e <= d.NumElem; ++e)
        if (!LineExcitable(e)) {
            lines << d.ElemSym(e).trimmed() + d.LineName(e).trimmed();
            key += QLatin1Char('|') + lines.constLast() + QLatin1Char(' ') + QString::number(d.BE(e));
        }
    if (lines.isEmpty() || key == LastReported) {
        if (lines.isEmpty()) LastReported.clear();
        return run;
    }
    LastReported = key;
    const bool one = lines.size() == 1;
    const QString list = ReplaceLastSep(lines.join(ListSep + QLatin1Char(' ')), QStringLiteral(" and"));
    run.notices.add(QStringLiteral("The  ") + list +
                        (one ? QStringLiteral("  line cannot") : QStringLiteral("  lines cannot")) +
                        QStringLiteral(" be excited") + CrLf + QStringLiteral("by the selected source.") + CrLf + CrLf +
                        (one ? QStringLiteral("It is left out of the calculation.    ")
                             : QStringLiteral("They are left out of the calculation.    ")),
                    MsgIcon::Critical);
    return run;
}

void ForgetExcitationReport()
{
    LastReported.clear();
}

namespace {
// Wagner's sensitivity factors of these subshells differ between the Mg and Al sources.
bool WagnerScaledLine(int e)
{
    const QStringView shell = QStringView(DS().LineName(e).str()).left(2);
    if (shell == u"5d" || shell == u"4p" || shell == u"3p" || shell == u"2s") return true;
    const int z = DS().ElemZ(e);
    return shell == u"4d" && (z < 66 || z > 71);
}
} // namespace

CalcError CalcSigma()
{
    DataSet &d = DS();
    FpScope fp;
    const int16_t set = d.Settings(Set::CrossSection);
    float sourceFactor = 1.0f;
    if (d.Settings(Set::Source) == SrcMgK)
        sourceFactor = 0.9f;
    else if (d.Settings(Set::Source) == SrcAlK)
        sourceFactor = 1.1f;
    for (int e = 1; e <= d.NumElem; ++e) {
        if (set == 0)
            d.SigmaEff(e) = 1.0f;
        else if (set == 1 || set == 4 || set == d.CSExplicit)
            d.SigmaEff(e) = d.CrossSec(e);
        else if (set == 2) // Evans: the tabulated values include the asymmetry at the magic angle
            d.SigmaEff(e) = d.Asym(e) > -2.0f ? d.CrossSec(e) / (d.Asym(e) / 4.0f + 1.0f) : -1.0f;
        else if (set == 3)
            d.SigmaEff(e) = WagnerScaledLine(e) ? sourceFactor * d.CrossSec(e) : d.CrossSec(e);
    }
    if (CalcError err = fp.check()) return err;
    for (int e = 1; e <= d.NumElem; ++e) {
        if (d.SigmaEff(e) == 0.0f) d.SigmaEff(e) = -1.0f;
        if (!LineExcitable(e)) d.SigmaEff(e) = -1.0f;
    }
    return {};
}
