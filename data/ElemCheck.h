#pragma once
#include "data/Notices.h"
#include <QString>
#include <cstdint>
// Validates the element table and sets ElemOK; the value is that verdict. The notices hold the "Element
// error(s):" message when it is to be shown: mode 0 only when ElemErrors was clear, 1 always, other never.
Reported<bool> CheckElements(int16_t mode);
float MaxCrossSection(int16_t set, int16_t source);
int16_t CharNotIn(const QString &ch, const QString &set);
