#pragma once
// The tables behind the applied-corrections viewer: per element line the cross sections or the transmission,
// per experiment and line the angular, IMFP or contamination correction, as the texts the viewer shows.
#include "data/Notices.h"
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

// What the viewer shows (the Show... buttons of the Parameters dialog): 0 none.
enum CorrectionKind : int { CorrNone = 0, CorrCross = 1, CorrTrans = 2, CorrAngular = 3, CorrIMFP = 4, CorrContam = 5 };

// A fixed-point number pattern with about `digits` significant digits for the typical decade of the positive
// values, or a scientific one when they are very small or very large; the negative section is blank.
QString AutoNumFormat(int digits, std::span<const float> values);

// The viewer's grid: its size and every cell text (row 0 headers, column 0 the row numbers).
struct ApplCorrTable {
    QString caption; // "Applied " and the kind's word; "Applied " alone for an unknown kind
    int rows = 0;
    int cols = 0;
    std::vector<QStringList> cells; // [row][col]
    bool valid = false;             // false for a kind outside 1..5
    QString cell(int r, int c) const { return r < rows && c < cols ? cells[r][c] : QString(); }
};
ApplCorrTable BuildApplCorrTable(int kind);

// The corrections as the stored parameters give them, when a change since the last calculation left them
// due (NeedCalc): the homogeneous calculation is redone whole; for a structure model the line corrections are
// recomputed and NeedCalc stays set for the model's own preparation. Returns the messages and faults of the
// calculation, for the caller to show.
Notices UpdateAppliedCorrections();
