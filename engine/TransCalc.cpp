/*
 * Turns the kinetic energy of each line, photon energy minus binding energy, into an analyser
 * transmission, by a power of that energy or by a function read from a file. CalcTransmission
 * picks the way by method, then reads the status list to build one message, decide whether the
 * values stand and set the data set's error flag. Entry i of that list holds the trouble of line
 * i, but entry 1 also carries codes for the whole function, so the order of writing and testing it
 * matters.
 */
#include "engine/TransCalc.h"
#include "data/DataSet.h"
#include "data/SystemProc.h"
#include "engine/ErrorStatus.h"
#include "engine/FpCheck.h"
#include "platform/core/Services.h"
#include <cmath>

namespace {
// Highest exponent accepted, 12 included. At a kinetic energy of 1500 the 12th power is about
// 1.3e38 and still fits a float; the 13th does not.
constexpr float MaxExponent = 12.0f;

// One line of the box: symbol and notation untrimmed, so the carbon line reads "C  1s ".
QString LineLabel(int e)
{
    if (e >= 1 && e <= MaxElem) return DS().ElemSym(e).str() + DS().LineName(e).str();
    return QString(5, QLatin1Char(' ')); // the transmission plot may pass more lines than the element table
}

// Evaluates the file function for every line; a fault ends the evaluation and is returned.
CalcError EvaluateFileFunction(int n, int16_t ftype, const TransCoefTable &c, int order, int nrows,
                               const TransEnergyTable &energy, std::span<const float> bindEn, float photonE,
                               std::span<float> trans, TransStatusList &status)
{
    FpScope fp;
    for (int i = 1; i <= n; ++i) {
        const float k = photonE - bindEn[i];
        if (!(k > 0.0f)) continue; // not excitable: stays 1
        int r = 0;
        double t = 1.0;
        switch (ftype) {
        case 1: // EXP
            FindTransRow(k, energy, nrows, r, status(i));
            // This break leaves only the switch: t is still 1, so a line outside the range gets
            // transmission 1. An extrapolated line goes on; below the first energy its row is 0,
            // and it takes the coefficients of row 1.
            if (status(i) > 1) break;
            r = std::max(r, 1);
            if (c(2, r) > MaxExponent) {
                // The code goes into entry 1 whichever line is being evaluated, because it
                // concerns the whole function; CalcTransmission stops its message loop there.
                status(1) = TransExpTooLarge;
                return {};
            }
            t = c(0, r) + c(1, r) * std::pow(static_cast<double>(k), static_cast<double>(c(2, r)));
            break;
        case 2: { // POL
            FindTransRow(k, energy, nrows, r, status(i));
            if (status(i) > 1) break;
            r = std::max(r, 1);
            double p = 1.0;
            t = c(0, r);
            for (int j = 1; j <= order; ++j) {
                p *= k;
                t += c(j, r) * p;
            }
            break;
        }
        case 3: { // NPL: rational function of x = (K - 1000) / 1000
            const double x = (static_cast<double>(k) - 1000.0) / 1000.0;
            // Column 1 holds the numerator and column 2 the denominator, whose constant term is
            // fixed at 1. At K = 1000, x is 0 and t is c(0, 1).
            const double num = c(0, 1) + x * (c(1, 1) + x * (c(2, 1) + x * (c(3, 1) + x * c(4, 1))));
            const double den = 1.0 + x * (c(1, 2) + x * (c(2, 2) + x * (c(3, 2) + x * c(4, 2))));
            if (den == 0.0) return TakeFault(ErrDivZero);
            t = num / den;
            break;
        }
        case 4: // TAB
            FindTransRow(k, energy, nrows, r, status(i));
            if (nrows == 1 && status(i) == TransExtrapolated) status(i) = TransOutside; // nothing to extrapolate
            if (status(i) > 1) break;
            if (nrows == 1) {
                t = c(0, 1);
                break;
            }
            r = std::max(r, 1);
            // The last row has no successor, so the final segment is extended: with energies 200
            // and 300 and values 1 and 2, K = 320 steps back to row 1 and gives 1 + 0.01 * 120 =
            // 2.2.
            if (r == nrows) --r;
            if (energy(r + 1) == energy(r)) return TakeFault(ErrDivZero);
            t = c(0, r) + (static_cast<double>(c(0, r + 1)) - c(0, r)) /
                              (static_cast<double>(energy(r + 1)) - energy(r)) * (static_cast<double>(k) - energy(r));
            break;
        case 5: { // UNI
            const double x = (static_cast<double>(k) - 1000.0) / 1000.0;
            t = c(0, 1) + x * (c(1, 1) + x * (c(2, 1) + x * (c(3, 1) + x * c(4, 1))));
            if (c(6, 1) > MaxExponent) {
                status(1) = TransExpTooLarge;
                return {};
            }
            // The power term takes K itself, not x, which is negative below 1000 and would have no
            // real power for a fractional exponent.
            t += c(5, 1) * std::pow(static_cast<double>(k), static_cast<double>(c(6, 1)));
            break;
        }
        default:
            status(1) = TransBadType;
            return {};
        }
        trans[i] = static_cast<float>(t);
        if (CalcError err = fp.check()) return err;
    }
    return {};
}
} // namespace

void FindTransRow(float k, const TransEnergyTable &energy, int nrows, int &row, int16_t &status)
{
    if (nrows == 1) {
        row = 1;
        // One row has no spacing to measure by, so the limits are shares of its energy: for 1000,
        // 950 is accepted, 600 counts as extrapolated, and 500 or 1500 is already outside.
        const float lo = 0.9f * energy(1), hi = 1.1f * energy(1);
        if (lo <= k && k <= hi) return;
        if (energy(1) / 2.0f < k && k < 1.5f * energy(1)) {
            status = TransExtrapolated;
        } else {
            status = TransOutside;
            row = 0;
        }
        return;
    }
    // Counts the leading energies not above k, so the rows must be in ascending order.
    row = 0;
    while (row < nrows && !(energy(row + 1) > k))
        ++row;
    if (row == 0) {
        // Extrapolation reaches one row spacing beyond the table: with first energies 200 and 300
        // the limit is 100, so 150 is extrapolated and 50 is outside.
        const float limit = 2.0f * energy(1) - energy(2);
        status = (!(limit > 0.0f) || k < limit) ? TransOutside : TransExtrapolated;
    } else if (row == nrows) {
        const float limit = 2.0f * energy(nrows) - energy(nrows - 1);
        status = (!(limit > 0.0f) || k > limit) ? TransOutside : TransExtrapolated;
    }
}

CalcError PowerLawTransmission(int n, int16_t method, float expo, std::span<const float> bindEn, float photonE,
                               std::span<float> trans, int16_t &status1)
{
    status1 = 0;
    double p = 0;
    switch (method) {
    case 1:
        p = -1;
        break;
    case 2:
        p = 1;
        break;
    case 3:
        if (expo > MaxExponent) {
            status1 = TransExpTooLarge;
            return {};
        }
        p = expo;
        break;
    default:
        // Exponent 0 gives 1 for every positive kinetic energy, so method 0 needs no branch of its
        // own.
        p = 0;
        break;
    }
    if (!(photonE > 0.0f) || n < 1) return {};
    FpScope fp;
    for (int i = 1; i <= n; ++i) {
        const float k = photonE - bindEn[i];
        trans[i] = k > 0.0f ? static_cast<float>(std::pow(static_cast<double>(k), p)) : 1.0f;
    }
    return fp.check();
}

Notices FileTransmission(int n, QString &transFile, std::span<const float> bindEn, float photonE,
                         std::span<float> trans, TransStatusList &status)
{
    for (int i = 1; i <= n; ++i)
        trans[i] = 1.0f;
    TransFunction fn;
    Notices notices = LoadTransFunction(transFile, status(1), DS().TransFileType, fn);
    if (status(1) != TransOK) return notices;
    if (const CalcError err = EvaluateFileFunction(n, DS().TransFileType, fn.coef, fn.order, fn.nrows, fn.energy,
                                                   bindEn, photonE, trans, status)) {
        // A function that cannot be evaluated is a transmission file error, not a fault of the calculation.
        notices.add(FileErrorNotice(err.number, CtxTransFile));
        for (int i = 1; i <= n; ++i)
            trans[i] = 1.0f;
        // This code leads to level 3 in CalcTransmission, which adds no text because the notice
        // above already tells the error.
        status(1) = TransNotOpened;
    }
    return notices;
}

CalcRun CalcTransmission(int n, int16_t method, float expo, QString &transFile, std::span<const float> bindEn,
                         float photonE, std::span<float> trans, bool quiet, bool &warned, QString &errText)
{
    DataSet &d = DS();
    CalcRun run;
    n = std::clamp(n, 0, std::min<int>(MaxTransLines, static_cast<int>(std::min(bindEn.size(), trans.size())) - 1));
    TransStatusList status;
    if (method <= 3) {
        if (CalcError err = PowerLawTransmission(n, method, expo, bindEn, photonE, trans, status(1))) return err;
    } else
        run.notices = FileTransmission(n, transFile, bindEn, photonE, trans, status);

    // A code from 4 up in entry 1 concerns the whole function and must not be overwritten by a
    // line code. The negated test also catches NaN, and only the first bad line is marked.
    if (status(1) < 4) {
        for (int i = 1; i <= n; ++i) {
            if (!(trans[i] > 0.0f)) {
                status(i) = TransNotPositive;
                break;
            }
        }
    }

    QString text;
    int level = 0;
    // Line codes let the loop go on, so one message can name several lines; codes for the whole
    // function end it. With quiet, a line code leaves the switch before level is raised, so it
    // neither warns nor sets TransErrors.
    for (int i = 1; i <= n && level < 3; ++i) {
        bool stop = true;
        switch (status(i)) {
        case TransExtrapolated:
            stop = false;
            if (quiet) break;
            text += CrLf + QStringLiteral("- Transmission data extrapolated for line ") + LineLabel(i) +
                    QStringLiteral(".    ");
            level = std::max(level, 1);
            break;
        case TransOutside:
            stop = false;
            if (quiet) break;
            text += CrLf + QStringLiteral("- No valid transmission coefficients for line ") + LineLabel(i) +
                    QStringLiteral(".    ");
            level = 2;
            break;
        case TransNotPositive:
            stop = false;
            if (quiet) break;
            text +=
                CrLf + QStringLiteral("- Invalid transmission data for line ") + LineLabel(i) + QStringLiteral(".    ");
            level = 2;
            break;
        case TransExpTooLarge:
            text += CrLf + QStringLiteral("- The exponent of transmission function is too large.    ");
            level = 2;
            break;
        case TransBadType:
            text += CrLf + QStringLiteral("- Invalid type of transmission function.    ");
            level = 2;
            break;
        case TransBadOrder:
            text += CrLf + QStringLiteral("- The order of polynomial of transmission function is invalid.    ");
            level = 2;
            break;
        case TransBadFieldCount:
            text += CrLf + QStringLiteral("- Wrong number of coefficients of transmission function.    ");
            level = 2;
            break;
        case TransNotOpened:
            level = 3;
            break;
        case TransExcessLines:
            text += CrLf + QStringLiteral("- Excess lines found in the transmission file.    ");
            level = 2;
            break;
        default:
            stop = false;
            break;
        }
        if (stop) break;
    }

    d.TransErrors = false;
    if (level == 1 && !warned)
        run.notices.add(QStringLiteral("Transmission function warning(s):") + CrLf + text, MsgIcon::Information);
    if (level == 2) {
        if (!warned)
            run.notices.add(QStringLiteral("Transmission function error(s):") + CrLf + text, MsgIcon::Exclamation);
        // One bad line resets all of them, so corrected and uncorrected lines are not mixed. Level
        // 3 needs no reset here: FileTransmission has already left every value at 1.
        if (!quiet)
            for (int i = 1; i <= n; ++i)
                trans[i] = 1.0f;
    }
    if (level >= 2) {
        if (!quiet) errText += QStringLiteral("- Invalid transmission data. No transmission used.    ") + CrLf;
        d.TransErrors = true;
    }
    // Silences the message of the next call that passes the same flag; TransErrors is still worked
    // out anew.
    if (level >= 1) warned = true;
    RefreshErrorStatus();
    return run;
}
