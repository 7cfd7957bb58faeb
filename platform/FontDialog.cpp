/*
 * Asks for a font through Qt's modal dialog, starting from the given choice, and returns the
 * picked family, size and style, or nothing on cancel. An installed replacement takes precedence
 * over this dialog.
 */
#include "platform/FontDialog.h"

#include <QApplication>
#include <QFontDialog>

namespace {
class QtFontDialogs final : public FontDialogs {
  public:
    std::optional<FontChoice> choose(const FontChoice &initial) override
    {
        QFont font(initial.family, initial.size);
        font.setBold(initial.bold);
        font.setItalic(initial.italic);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, QApplication::activeWindow(), QStringLiteral("Font"));
        if (!ok) return std::nullopt;
        FontChoice c;
        c.family = chosen.family();
        c.size = chosen.pointSize() > 0 ? chosen.pointSize() : static_cast<int>(chosen.pointSizeF() + 0.5);
        c.bold = chosen.bold();
        c.italic = chosen.italic();
        c.color = initial.color; // the toolkit's font dialog offers no colour: the text keeps its own
        return c;
    }
};

FontDialogs *installed = nullptr;
} // namespace

FontDialogs &FontDlg()
{
    static QtFontDialogs qt;
    // The Qt implementation is created on the first call and kept; an installed one is not owned
    // and must outlive its use.
    return installed ? *installed : qt;
}

void InstallFontDialogs(FontDialogs *dialogs)
{
    installed = dialogs;
}
