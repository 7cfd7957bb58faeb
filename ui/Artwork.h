#pragma once
// The program's pictures, drawn rather than shipped: the program icon, the 14 logo frames of the About box,
// the splash picture and the status icons of the error and print-job panel.
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRect>

QIcon ProgramIcon();
constexpr int LogoFrames = 14;
QPixmap LogoFrame(int frame); // 1..14, 32 x 32 pixels
QPixmap SplashPicture(const QSize &size);
// The splash picture as drawn at an earlier start, when it is kept; else drawn (and kept).
QPixmap CachedSplashPicture(const QSize &size);
// Where the splash picture draws its parts, and the fonts that make the texts fit their places.
struct SplashParts {
    QRect atom, title, subtitle;
    QFont titleFont, subtitleFont;
};
SplashParts SplashLayout(const QSize &size);
// Status panel icons: 108 print job open, 109 errors, 110 errors and print job open.
QIcon StatusIcon(int id);
