/*
 * Words check flags and calculation errors as messages with an icon. CheckNotice, CalcErrorNotice
 * and CalcErrorNotices only build the text; the showing functions send the same text to the user
 * at once, while CheckNotices and CalcErrorNotices hand it back for a caller that collects
 * messages. Errors outside the structure models and errors inside them have separate wordings, the
 * latter naming the position.
 */
#include "engine/CheckMsg.h"
#include "data/SystemProc.h"
#include <optional>

namespace {
// The check message for flags (BitParamList picks the heading); nothing when no other flag is set.
std::optional<Notice> CheckNotice(int16_t flags, const QString &text)
{
    QString heading = QStringLiteral("Model error(s):") + CrLf;
    if (TestBit(flags, BitParamList)) {
        heading = QStringLiteral("Parameter error(s):") + CrLf;
        // The bit only picks the heading, so it goes before the tests below: flags that held
        // nothing else give no message, even with a non-empty text.
        flags = ClearBit(flags, BitParamList);
    }
    if (flags == 0) return std::nullopt;
    // Only a remaining value of exactly 1 counts as a mere warning; with a further bit set the
    // text goes out under the error heading.
    if (flags == 1) return Notice{QStringLiteral("Nanotube warning(s):") + CrLf + CrLf + text, MsgIcon::Information};
    // The icon hangs on the wording: a text containing "least" in upper or lower case becomes
    // Critical, so rewording a check message can change its icon.
    const MsgIcon icon =
        text.contains(QLatin1String("least"), Qt::CaseInsensitive) ? MsgIcon::Critical : MsgIcon::Exclamation;
    return Notice{heading + CrLf + text, icon};
}
} // namespace

MsgAnswer ShowCheckMessages(int16_t flags, const QString &text, MsgButtons buttons)
{
    const std::optional<Notice> n = CheckNotice(flags, text);
    // None tells the caller that no box appeared, as distinct from a button the user pressed.
    if (!n) return MsgAnswer::None;
    // A nanotube warning is told, never asked.
    return Svc().message(n->text, n->icon, n->icon == MsgIcon::Information ? MsgButtons::Ok : buttons);
}

Notices CheckNotices(int16_t flags, const QString &text)
{
    Notices out;
    if (const std::optional<Notice> n = CheckNotice(flags, text)) out.add(*n);
    return out;
}

Notice CalcErrorNotice(const CalcError &err)
{
    // An overflow ignores the stored description; other errors use it and fall back on the
    // number's standard text when it is empty.
    const QString text =
        err.number == ErrOverflow
            ? QStringLiteral("Overflow during calculation.") + CrLf + QStringLiteral("Check input data")
            : QStringLiteral("Error ") + QString::number(err.number) + CrLf +
                  (err.description.isEmpty() ? ErrorDescription(err.number) : err.description);
    return {text + QStringLiteral(".    "), MsgIcon::Critical};
}

void CalcErrorMsg(const CalcError &err)
{
    ShowNotices({{CalcErrorNotice(err)}});
}

CalcError ReportCalc(const CalcRun &run)
{
    ShowNotices(run.notices);
    if (run.fault) CalcErrorMsg(run.fault);
    return run.fault;
}

void ShowCalcError(const CalcError &err, int16_t Kind)
{
    ShowNotices(CalcErrorNotices(err, Kind));
}

Notices CalcErrorNotices(const CalcError &err, int16_t Kind)
{
    // This early return comes before ClearFpFaults, so without an error number pending flags stay
    // as they are.
    if (err.number == 0) return {};
    QString text;
    switch (err.number) {
    case ErrInvalidCall:
        text = QStringLiteral("Invalid procedure call (e.g., square root of negative number)");
        break;
    case ErrOverflow:
        text = QStringLiteral("Overflow");
        break;
    case ErrSubscript:
        text = QStringLiteral("Subscript out of range");
        break;
    case ErrDivZero:
        text = QStringLiteral("Division by zero");
        break;
    default:
        text = QStringLiteral("Error ") + QString::number(err.number);
    }
    text += QStringLiteral(" occurred at ");
    // Kind values other than 1 are all worded as a model calculation.
    if (Kind == 1)
        text += QStringLiteral("fitting of parameters (") + QString::number(err.where) + QStringLiteral(").    ") +
                CrLf + QStringLiteral("Check model and refine initial data.");
    else
        text += QStringLiteral("model calculation (") + QString::number(err.where) + QStringLiteral(").    ");
    // Building the notice already clears the sticky flags, even if the caller shows it later, so a
    // following FpFaultNumber does not find the same fault again.
    ClearFpFaults();
    Notices out;
    out.add(text, MsgIcon::Critical);
    return out;
}

QString ModelName(int16_t model, int16_t kind)
{
    // Models 0 and 1 ignore kind; model 3 gives "Islands-on-Sphere" for kind 1 and
    // "Layers-on-Sphere" otherwise.
    const QString prefix = kind == 1 ? QStringLiteral("Islands-on-") : QStringLiteral("Layers-on-");
    switch (model) {
    case 0:
        return QStringLiteral("Homogeneous");
    case 1:
        return QStringLiteral("Oxide-Layer");
    case 2:
        return prefix + QStringLiteral("Plane");
    case 3:
        return prefix + QStringLiteral("Sphere");
    case 4:
        return prefix + QStringLiteral("Cylinder");
    case 5:
        return prefix + QStringLiteral("Polyhedron");
    case 6:
        return prefix + QStringLiteral("Nanotube");
    default:
        return QStringLiteral("Unknown");
    }
}
