#pragma once
// The text of the parameter summary: a prompt column and a value column of the methods in force, one line of
// each per row, rows joined by CR LF (none after the last).
#include "data/Notices.h"
#include <QString>

struct ParamSummary {
    QString prompts;
    QString values;
    Notices notices; // a transmission file that could not be opened, for the caller to show
};

ParamSummary ParamSummaryText();
