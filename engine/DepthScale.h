#pragma once
// Turns the time labels of the experiments into depths (time x sputter rate) in the free numeric label set.
// The value is false when nothing was changed (depth data missing, which the notice says, or the user kept the
// existing labels).
#include "data/Notices.h"
Reported<bool> CreateDepthScale();
