/*
 * Collects the methods in force into two parallel columns, prompts and values, in which row i of
 * one belongs to row i of the other. The add lambda appends to both lists together, so a row can't
 * exist on one side only, and the lists are joined just once at the end. Coded settings become
 * text through Item. The transmission row may also consult a transmission file, and the notices
 * from that travel back in the result instead of being shown here.
 */
#include "engine/ParamSummary.h"

#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/Lists.h"
#include "data/SystemProc.h"
#include "data/TransFile.h"
#include "engine/CheckMsg.h"
#include "engine/IMFPcalc.h"
#include "platform/core/NumFormat.h"

namespace {
// Stored codes count from 0 but list positions from 1, so code 0 asks for item 1.
QString Item(int code, int list)
{
    return ListItem(code + 1, ResStr(list));
}

// Sets notices only when the transmission comes from a file; otherwise the caller's object stays
// as passed in.
QString TransmissionValue(const DataSet &d, Notices &notices)
{
    QString text = Item(d.Settings(Set::Transmission), 1107);
    if (d.Settings(Set::Transmission) != TransFromFile) return text;
    int16_t type = 0, order = 0;
    notices = GetTransFileType(d.Titles(2), type, order);
    text += QStringLiteral(": ") + ListItem(type, ResStr(ResTransFunctions));
    // The order as signed number text: a blank stands where a minus sign would.
    if (type == 2) text += (order >= 0 ? QStringLiteral(" ") : QString()) + QString::number(order);
    return text;
}
} // namespace

ParamSummary ParamSummaryText()
{
    const DataSet &d = DS();
    QStringList prompts{QStringLiteral("Model")};
    QStringList values{ModelName(d.Settings(Set::Model), d.IslandMode)};
    auto add = [&](const char *prompt, const QString &value) {
        prompts << QString::fromLatin1(prompt);
        values << value;
    };

    if (d.Settings(Set::Model) == ModHomogen) {
        if (d.Settings(Set::Multiline) > 0 || d.MultiLineMode)
            add("    Multiline",
                Item(d.Settings(Set::Multiline), 1103) + FormatNum(d.NumMultiLine, QStringLiteral("  (#0)")));
    } else {
        if (d.Settings(Set::Model) == ModSphere && d.Settings(Set::SingleRow) == 1)
            add("    Variant", QStringLiteral("Single row"));
        // The nanotube is handled first, so it gets no Multilayers row even with MLRepeat above 1.
        if (d.Settings(Set::Model) == ModNanotube) {
            if (d.Settings(Set::TubeLayer) == 1) add("    Variant", QStringLiteral("Modified layer"));
        } else if (d.Settings(Set::Model) != ModOxide && d.IslandMode == 0 && d.MLRepeat > 1) {
            add("    Multilayers", FormatNum(d.MLRepeat, QStringLiteral("#")));
        }
    }

    const float energy = ExcitationEnergy(d.Settings(Set::Source));
    add("Excitation", Item(d.Settings(Set::Source), 1001) + QStringLiteral("  (") +
                          QString::number(static_cast<double>(energy), 'g', 7).trimmed() + QStringLiteral(" eV)"));
    add("Cross sections", Item(d.Settings(Set::CrossSection), 1101));
    add("IMFP corr.", Item(GetIMFPMethod(0), 1104));
    add("Angular corr.", Item(d.Settings(Set::Angular), 1106));
    Notices notices;
    add("Transmission", TransmissionValue(d, notices));
    // Structure models show N/A whatever contamination setting is stored.
    add("Contamination",
        d.Settings(Set::Model) == ModHomogen ? Item(d.Settings(Set::Contam), 1108) : QStringLiteral("N/A"));
    return {prompts.join(CrLf), values.join(CrLf), notices};
}
