#pragma once
// Turns the time labels of the experiments into depths (time x sputter rate) in the free numeric label set.
// Returns false when nothing was changed (depth data missing, or the user kept the existing labels).
bool CreateDepthScale();
