#pragma once
#include <QString>
#include <cstdint>
// Validates the element table. mode 0 show only when ElemErrors was clear, 1 always, other never.
// btn: -1 on entry for an OK-only box; on return 1 when the user chose Cancel, else 0.
void CheckElements(bool &ok, int16_t mode, int16_t &btn);
float MaxCrossSection(int16_t set, int16_t source);
int16_t CharNotIn(const QString &ch, const QString &set);
