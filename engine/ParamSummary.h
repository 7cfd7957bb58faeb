#pragma once
// The text of the parameter summary: a prompt column and a value column of the methods in force, one line of
// each per row, rows joined by CR LF (none after the last).
#include <QString>

struct ParamSummary {
    QString prompts;
    QString values;
};

ParamSummary ParamSummaryText();
