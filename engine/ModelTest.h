#pragma once
// The model test: a census of the structure model, its level-1 and level-2 check messages and a verdict.
// The checks update the model status (ModelErr and what the level-2 check sets) as they always do.
#include <QString>
#include <cstdint>

enum class ModelVerdict { NoErrors, Warnings, Stop, Exclamation };

struct ModelTestReport {
    QString modelType, elements, elementsAll, layers, islands, equations, necessary, withinIslands;
    QString messages; // the text box: the check messages, or "No errors"
    QString tooltip;  // the verdict words of the icon
    ModelVerdict verdict = ModelVerdict::NoErrors;
    int16_t flags = 0;
};

// Runs the checks on the layer tables as they are stored (the caller commits the Model grid first).
ModelTestReport RunModelTest();
