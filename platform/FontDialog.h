#pragma once
// The font dialog behind a seam, beside the file dialogs, so that tests can script the user's choice. The
// program uses QFontDialog; a test installs its own implementation.
#include <QColor>
#include <QString>
#include <optional>

struct FontChoice {
    QString family;
    int size = 10; // points
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
};

class FontDialogs {
  public:
    virtual ~FontDialogs() = default;
    // Nothing when the user cancelled.
    virtual std::optional<FontChoice> choose(const FontChoice &initial) = 0;
};

FontDialogs &FontDlg();
// nullptr returns to the QFontDialog implementation.
void InstallFontDialogs(FontDialogs *dialogs);
