#pragma once
// Intensity split: moving measured intensity of one experiment between two element lines (normally two
// chemical states of one line) in steps, and the Q sum that compares the split experiment's results with a
// reference experiment.
#include <QString>
#include <cstdint>

// Where a transfer stopped.
enum class SplitRefusal { None, Pair, Amount };

// Marker of "no previous Q sum".
constexpr float NoPrevQSum = 1e-16f;

// The step proposed for the data: 10^(decade of the largest intensity - 2), 1 when that is not positive,
// 0 when no intensity is positive.
float SplitDefaultStep();
// A remembered experiment outside 1..NumExper becomes 1; a remembered pair with a line outside 1..NumElem
// becomes lines 1 and 2.
void SplitValidateChoice(int16_t &exp, int16_t &first, int16_t &second);

// Two states of one line are a pair; with the restrictions off (free) any two rows that are not the same
// symbol, line and state.
bool SplitPairAccepted(int a, int b, bool free);
// The amount of a button: 0 one step to the second line, 1 ten steps, 2 one step back, 3 ten steps back.
float SplitAmount(int button, float step);
// The giving line must hold at least the amount; an empty line never gives, and a zero amount moves nothing.
bool SplitAmountAccepted(int x, int a, int b, float amount);
// Checks pair and amount in this order; None when the transfer may go ahead.
SplitRefusal SplitCheck(int x, int a, int b, bool free, float amount);
// Moves the amount from line a to line b of experiment x (an empty line counts as 0) and marks the data set
// changed and its corrections stale.
void SplitApply(int x, int a, int b, float amount);

// Sum over the result columns not omitted of the squared differences between the reference and the split
// experiment; an empty result counts as 0.
float SplitQSum(int ref, int x);
// The value as the window keeps it for the trend: rounded to 4 decimals.
float SplitRoundQ(float q);
// Trend of the Q sum against the previous rounded value: -1 nothing to show, 0 larger (arrow up), 1 smaller.
int SplitQTrend(float prevRounded, float q);

// The up-down control: down divides by 100 (at least 1); up multiplies by 100 (at least 1) unless that goes
// beyond 100 times the default step, when the step stays.
float SplitStepDown(float step);
float SplitStepUp(float step, float defaultStep);

// Texts of the window: an intensity ("" for the empty marker), the Q sum, the step.
QString SplitIntensityText(float v);
QString SplitQSumText(float q);
QString SplitStepText(float step);
