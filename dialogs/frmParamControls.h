#pragma once
// What the parts of the Parameters dialog share: check box values as the stored tables keep them (0, 1, 2 for
// grey), list selections set from code, and the unsaved-changes flag that the handlers raise.
#include <QCheckBox>
#include <QComboBox>

#include "data/DataSet.h"

namespace ParamControls {
inline int Value(const QCheckBox *c)
{
    switch (c->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

inline void SetValue(QCheckBox *c, int value)
{
    c->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// A list set from code: an index outside the list leaves it without a selection.
inline void SetIndex(QComboBox *box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

} // namespace ParamControls
