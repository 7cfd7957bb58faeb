#pragma once
// Analyser transmission of every line at its kinetic energy: none, the two power laws of the analyser modes,
// a power law with the user exponent, or the function of a transmission file.
#include "data/TransFile.h"
#include "engine/FpCheck.h"
#include <QString>
#include <cstdint>
#include <span>

constexpr int MaxTransLines = 40;
// Per-line status list 1..40 (file-level codes go into line 1); see TransStatus for 5..9.
using TransStatusList = Vec<int16_t, MaxTransLines>;
enum TransLineStatus : int16_t { TransExtrapolated = 1, TransOutside = 2, TransNotPositive = 3, TransExpTooLarge = 4 };

// trans(1..n) = transmission at the kinetic energy photonE - bindEn(k); both lists are 1-based (index 0 is
// not used) and hold at least n + 1 entries, n up to 40. method: 0 None, 1 "FAT, CAE", 2 "FRR, CRR",
// 3 Exponential (exponent expo), 4 File (transFile, which the opening may replace). Problems are collected
// into one warning or error message, returned unless warned is set; without quiet an error sets every
// transmission to 1 and appends a line to errText. Sets or clears TransErrors and refreshes the status. A line
// whose kinetic energy is not above 0 gets transmission 1. Returns the fault of the power laws, after the
// messages of the file.
CalcRun CalcTransmission(int n, int16_t method, float expo, QString &transFile, std::span<const float> bindEn,
                         float photonE, std::span<float> trans, bool quiet, bool &warned, QString &errText);

// The data set's own lists for the calculations: CalcTransmission(..., DSSpan(DS().BE), ..., DSSpan(DS().Transm)).
template <typename T, int Hi> std::span<T> DSSpan(Vec<T, Hi> &v)
{
    return std::span<T>(&v(0), Hi + 1);
}
template <typename T, int Hi> std::span<const T> DSSpan(const Vec<T, Hi> &v)
{
    return std::span<const T>(&v(0), Hi + 1);
}

CalcError PowerLawTransmission(int n, int16_t method, float expo, std::span<const float> bindEn, float photonE,
                               std::span<float> trans, int16_t &status1);
Notices FileTransmission(int n, QString &transFile, std::span<const float> bindEn, float photonE,
                         std::span<float> trans, TransStatusList &status);
// Row of the function for kinetic energy k (0..nrows) and the line's status (1 extrapolated, 2 outside).
void FindTransRow(float k, const TransEnergyTable &energy, int nrows, int &row, int16_t &status);
