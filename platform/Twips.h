#pragma once
// Window positions and sizes are twips (1/1440 inch) at the program's interfaces and pixels at the widgets:
// they convert at the widget edge with the primary screen's logical DPI (96 without a screen).

double TwipsPerPixelX();
double TwipsPerPixelY();
// Rounded to the nearest pixel.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
double PixelsToTwipsX(double px);
double PixelsToTwipsY(double px);
