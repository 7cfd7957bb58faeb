#pragma once
// These tests run without the element library file: refreshing the element data from it changes nothing.
// Weak, so that the library's own definition wins wherever it is linked in.
#include "data/Library.h"

__attribute__((weak)) void LibRefreshElements() {}
