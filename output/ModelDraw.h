#pragma once
// The drawing of the sample model: the frame shared by every model, the figure of each model geometry and the
// legend, painted on any drawing surface (the window's picture or the printer). The proportions come from
// engine/ModelLayout; this module only paints them.
#include "engine/ModelLayout.h"
#include <cstdint>

class Surface;

// Draw targets: 1 the window's picture; anything else the printer (on which no report job may be pending).
enum DrawTarget : int16_t { DrawPicture = 1, DrawPrinter = 2 };

// Draws the model of the data set on the target. The picture is cleared first; the printer page is not. The
// data set is only read. Returns false when the model has nothing to draw (no figure, no legend).
bool MakeDraw(int16_t mode, Surface &target, ModelDrawState &s, const DataSet &d, const DrawModelInput &in);
