/*
 * Converts between twips and pixels, asking the primary screen for its DPI on each call, so a
 * changed resolution takes effect without a reset.
 */
#include "platform/Twips.h"
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
double TwipsPerPixel(bool horizontal)
{
    const QScreen *s = QGuiApplication::primaryScreen();
    const double dpi = s ? (horizontal ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY()) : 96.0;
    // 96 dpi gives 15 twips per pixel; the fallback keeps the divisor positive.
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}
} // namespace

double TwipsPerPixelX()
{
    return TwipsPerPixel(true);
}

double TwipsPerPixelY()
{
    return TwipsPerPixel(false);
}

int TwipsToPixelsX(double twips)
{
    // Halves round away from zero: at 15, -22.5 twips give -2.
    return static_cast<int>(std::lround(twips / TwipsPerPixelX()));
}

int TwipsToPixelsY(double twips)
{
    return static_cast<int>(std::lround(twips / TwipsPerPixelY()));
}

double PixelsToTwipsX(double px)
{
    return px * TwipsPerPixelX();
}

double PixelsToTwipsY(double px)
{
    return px * TwipsPerPixelY();
}
