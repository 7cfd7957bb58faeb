#pragma once
// Moved to the GUI test support library.
#include "support/gui/MainWindowFixture.h"
