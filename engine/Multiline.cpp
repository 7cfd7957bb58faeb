#include "engine/Multiline.h"
#include "data/DataSet.h"
#include "engine/FpCheck.h"
#include "platform/core/Services.h"
#include <cmath>
#include <cstring>

namespace {
// Working state of the Ebel search, read by the objective function.
Vec<float, 20> EbelLnN;
Vec<float, 20> EbelWgt;
bool EbelUnrealistic = false;
Vec<int16_t, 20> RowColumn; // the column each row went into at the last averaging

// The last Ebel combination with its inputs. A change of the result type repeats the multiline step on the
// same corrected intensities; the search then need not run again.
struct EbelMemo {
    bool valid = false;
    int16_t numElem = 0, numExper = 0;
    ExpElemMatrix corrIn, intensity, out;
    Vec<FixedText<2>, 20> sym; // symbol and state of each row
    Vec<FixedText<10>, 20> state;
    bool unrealistic = false;
};
EbelMemo Memo;

CalcError EbelSearch(int count, ExpElemMatrix &w);

bool MemoMatches()
{
    const DataSet &d = DS();
    if (!Memo.valid || Memo.numElem != d.NumElem || Memo.numExper != d.NumExper) return false;
    if (std::memcmp(&Memo.corrIn, &d.CorrInten, sizeof Memo.corrIn) != 0) return false;
    if (std::memcmp(&Memo.intensity, &d.Intensity, sizeof Memo.intensity) != 0) return false;
    for (int e = 1; e <= d.NumElem; ++e)
        if (!(Memo.sym(e) == d.ElemSym(e)) || !(Memo.state(e) == d.ChemState(e))) return false;
    return true;
}

void CopyColumnAttributes(int k, int e)
{
    DataSet &d = DS();
    d.CalcSym(k) = d.ElemSym(e);
    d.CalcChemState(k) = d.ChemState(e);
    d.CalcValence(k) = d.Valence(e);
    d.CalcOxNum(k) = d.OxNum(e);
    d.CalcAtWeight(k) = d.AtWeight(e);
    d.CalcRow(k) = static_cast<int16_t>(e);
}

bool SameGroup(int e, int f)
{
    const DataSet &d = DS();
    return d.ElemSym(e) == d.ElemSym(f) && d.ChemState(e) == d.ChemState(f);
}
} // namespace

void SetIdentityColumns()
{
    for (int e = 1; e <= DS().NumElem; ++e)
        CopyColumnAttributes(e, e);
}

CalcError MultilineAverage(int16_t &count, ExpElemMatrix &values)
{
    DataSet &d = DS();
    Mat<int16_t, 40, 20> n{};
    int next = 1; // the next free column
    FpScope fp;
    for (int e = 1; e <= d.NumElem; ++e) {
        int k = 0;
        for (int j = 1; j < next; ++j)
            if (d.CalcSym(j) == d.ElemSym(e) && d.CalcChemState(j) == d.ChemState(e)) k = j;
        if (k > 0) {
            RowColumn(e) = static_cast<int16_t>(k);
            for (int x = 1; x <= d.NumExper; ++x) {
                const float v = d.CorrInten(x, e);
                if (!(v > 0)) continue; // empty or not positive values take no part
                if (n(x, k) == 0) {
                    values(x, k) = v;
                    n(x, k) = 1;
                } else {
                    values(x, k) += v;
                    ++n(x, k);
                }
            }
        } else {
            CopyColumnAttributes(next, e);
            RowColumn(e) = static_cast<int16_t>(next);
            for (int x = 1; x <= d.NumExper; ++x) {
                values(x, next) = d.CorrInten(x, e);
                n(x, next) = values(x, next) > 0 ? 1 : 0;
            }
            ++next;
        }
    }
    count = static_cast<int16_t>(next - 1);
    d.NumMultiLine = 0;
    for (int x = 1; x <= d.NumExper; ++x) {
        int16_t multi = 0;
        for (int k = 1; k <= count; ++k) {
            if (values(x, k) > 0) values(x, k) /= n(x, k);
            if (n(x, k) > 1) ++multi;
        }
        d.NumMultiLine = std::max(d.NumMultiLine, multi);
    }
    return fp.check();
}

namespace {
// The objective of the search over local copies of the group's logarithms and weights: the same operations
// in the same order as EbelObjective, without reaching through the module tables at every step.
struct EbelTerms {
    int n = 0;
    float ln[20] = {};
    float w[20] = {};
    bool unrealistic = false;
    float operator()(float v)
    {
        float lnv = 0.0f;
        if (v > 0.0f)
            lnv = std::log(v);
        else
            unrealistic = true;
        if (n == 2) { // the common pair of lines, unrolled; the same operations in the same order
            const float t0 = (ln[0] - lnv) * w[0];
            const float t1 = (ln[1] - lnv) * w[1];
            return (0.0f + t0 * t0) + t1 * t1;
        }
        float sum = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float t = (ln[i] - lnv) * w[i];
            sum += t * t;
        }
        return sum;
    }
};
} // namespace

float EbelObjective(int lines, float v)
{
    float lnv = 0.0f;
    if (v > 0.0f)
        lnv = std::log(v);
    else
        EbelUnrealistic = true; // reported once by the caller, not from inside the search
    float sum = 0.0f;
    for (int i = 1; i <= lines; ++i) {
        const float t = (EbelLnN(i) - lnv) * EbelWgt(i);
        sum += t * t;
    }
    return sum;
}

void EbelMinimize(int lines, float &result, float x0, float h, float ft, float st)
{
    EbelTerms objective;
    objective.n = std::clamp(lines, 0, 20);
    for (int i = 0; i < objective.n; ++i) {
        objective.ln[i] = EbelLnN(i + 1);
        objective.w[i] = EbelWgt(i + 1);
    }
    float x = x0;
    float f = objective(x);
    float a = 0.0f, b = ft; // objective values at the last two reversals
    result = x0;
    // The step shrinks by 3 at every reversal, so the search ends within a few hundred steps; the bound
    // only guards against a value that never settles.
    for (int guard = 0; guard < 100000; ++guard) {
        if (std::fabs(h) < st && std::fabs(a - b) < ft) break;
        x -= h;
        const float fn = objective(x);
        if (!(fn < f)) {
            h = -h / 3.0f;
            b = a;
            a = f;
            result = x - h;
        }
        f = fn;
    }
    if (objective.unrealistic) EbelUnrealistic = true;
}

CalcRun MultilineEbel(int16_t &count)
{
    DataSet &d = DS();
    ExpElemMatrix w;
    CalcRun run;
    if (CalcError err = MultilineAverage(count, w)) return err;
    if (MemoMatches()) {
        for (int x = 1; x <= d.NumExper; ++x)
            for (int k = 1; k <= count; ++k)
                d.CorrInten(x, k) = Memo.out(x, k);
        EbelUnrealistic = Memo.unrealistic;
    } else {
        Memo.valid = false;
        Memo.corrIn = d.CorrInten;
        Memo.intensity = d.Intensity;
        if (CalcError err = EbelSearch(count, w)) return err;
        for (int x = 1; x <= d.NumExper; ++x)
            for (int k = 1; k <= count; ++k)
                d.CorrInten(x, k) = w(x, k);
        Memo.out = w;
        Memo.numElem = d.NumElem;
        Memo.numExper = d.NumExper;
        for (int e = 1; e <= d.NumElem; ++e)
            Memo.sym(e) = d.ElemSym(e), Memo.state(e) = d.ChemState(e);
        Memo.unrealistic = EbelUnrealistic;
        Memo.valid = true;
    }
    if (EbelUnrealistic)
        run.notices.add(QStringLiteral("The intensity values of some related multiline elements are unrealistic.    "),
                        MsgIcon::Exclamation);
    return run;
}

namespace {
// The search of every experiment and every column formed from more than one line, on the averages w.
CalcError EbelSearch(int count, ExpElemMatrix &w)
{
    DataSet &d = DS();
    EbelUnrealistic = false;
    FpScope fp;
    Vec<int16_t, 20> rows;
    for (int k = 1; k <= count; ++k) {
        int lines = 0;
        for (int e = 1; e <= d.NumElem; ++e)
            if (RowColumn(e) == k) rows(++lines) = static_cast<int16_t>(e);
        if (lines < 2) continue;
        for (int x = 1; x <= d.NumExper; ++x) {
            const float avg = w(x, k);
            if (!(avg > 0) || !std::isfinite(avg)) continue; // a faulty row is emptied by the caller
            for (int i = 1; i <= lines; ++i) {
                const float v = d.CorrInten(x, rows(i));
                if (!(v > 0)) {
                    EbelLnN(i) = 0;
                    EbelWgt(i) = 0;
                } else {
                    // weighted by the measured intensity: the counting statistics of the line
                    EbelLnN(i) = std::log(v);
                    const double wgt = CheckedSqrt(d.Intensity(x, rows(i)));
                    if (DomainFault()) return fp.check();
                    EbelWgt(i) = static_cast<float>(wgt);
                }
            }
            const float ft = std::max(avg / 1e6f, 0.0001f);
            const float st = std::max(avg / 1e8f, 0.00001f);
            EbelMinimize(lines, w(x, k), avg, avg / 10.0f, ft, st);
        }
    }
    return fp.check();
}
} // namespace

void MultilineMain(int16_t &count, ExpElemMatrix &values)
{
    DataSet &d = DS();
    Vec<int16_t, 20> mark; // 1 keep, 2 drop, 0 undecided
    for (int e = 1; e <= d.NumElem; ++e) {
        mark(e) = 0;
        for (int f = 1; f <= d.NumElem; ++f) {
            if (!SameGroup(e, f) || mark(f) == 2) continue;
            if (d.SigmaEff(e) >= d.SigmaEff(f)) {
                mark(e) = 1;
                if (f != e) mark(f) = 2;
            } else {
                mark(e) = 2;
                mark(f) = 1;
            }
        }
    }
    int n = 0;
    for (int e = 1; e <= d.NumElem; ++e) {
        if (mark(e) != 1) continue;
        ++n;
        CopyColumnAttributes(n, e);
        for (int x = 1; x <= d.NumExper; ++x)
            values(x, n) = d.CorrInten(x, e);
    }
    count = static_cast<int16_t>(n);
}
