#pragma once
// Fixed-size tables that keep the 1-based indices of the data set: index 0 exists and stays unused unless a
// table gives it a meaning (hydrogen row 0, bulk layer 0).
//
// An index out of range is a programming error, checked in every build: the access goes to a spare cell
// (read as a default value) instead of past the table, and the fault is kept until the command that caused it
// has run, when the main loop shows it (ReportTableFault). Nothing aborts, so unsaved work can still be saved.
#include <array>
#include <cstddef>
#include <cstdlib>
#include <optional>

struct TableFault {
    int index;  // the first index out of range since the last report
    int hi;     // the highest index of that table dimension (the lowest is 0)
    int faults; // how many accesses went out of range since the last report
};

// Set by any out-of-range access; cheap to test after every event.
bool TableFaultPending();
// The fault kept since the last call, cleared.
std::optional<TableFault> TakeTableFault();
// Shows a kept fault as a service message ("table index ... out of range ...") and clears it; nothing when
// none is kept.
void ReportTableFault();

namespace table_detail {
inline TableFault kept{0, 0, 0};

// Inline and without a call out: the check must not make the compiler assume that the data set changed behind
// every table access, or the hot loops lose their registers.
template <typename T> T &Spare(int index, int hi)
{
#ifdef KVL_TABLE_FAULT_ABORT
    std::abort(); // fuzzing: stop where the fault happens
#endif
    if (kept.faults++ == 0) {
        kept.index = index;
        kept.hi = hi;
    }
    static T spare;
    spare = T{};
    return spare;
}

inline bool Outside(int i, int hi)
{
    return static_cast<unsigned>(i) > static_cast<unsigned>(hi);
}
} // namespace table_detail

template <typename T, int Hi> class Vec {
  public:
    T &operator()(int i)
    {
        if (table_detail::Outside(i, Hi)) [[unlikely]]
            return table_detail::Spare<T>(i, Hi);
        return a_[static_cast<size_t>(i)];
    }
    const T &operator()(int i) const
    {
        if (table_detail::Outside(i, Hi)) [[unlikely]]
            return table_detail::Spare<T>(i, Hi);
        return a_[static_cast<size_t>(i)];
    }
    T &operator[](int i) { return (*this)(i); }
    const T &operator[](int i) const { return (*this)(i); }
    void fill(const T &v) { a_.fill(v); }
    static constexpr int hi = Hi;

  private:
    std::array<T, static_cast<size_t>(Hi) + 1> a_{};
};

// Rows 0..R1 by columns 0..C1; index 0 of either stays unused unless a table gives it a meaning.
template <typename T, int R1, int C1> class Mat {
  public:
    T &operator()(int r, int c)
    {
        if (table_detail::Outside(r, R1) || table_detail::Outside(c, C1)) [[unlikely]]
            return OutOfRange(r, c);
        return a_[static_cast<size_t>(r) * (C1 + 1) + static_cast<size_t>(c)];
    }
    const T &operator()(int r, int c) const
    {
        if (table_detail::Outside(r, R1) || table_detail::Outside(c, C1)) [[unlikely]]
            return OutOfRange(r, c);
        return a_[static_cast<size_t>(r) * (C1 + 1) + static_cast<size_t>(c)];
    }
    void fill(const T &v) { a_.fill(v); }
    static constexpr int rows = R1;
    static constexpr int cols = C1;

  private:
    static T &OutOfRange(int r, int c)
    {
        return table_detail::Outside(r, R1) ? table_detail::Spare<T>(r, R1) : table_detail::Spare<T>(c, C1);
    }
    std::array<T, static_cast<size_t>(R1 + 1) * (C1 + 1)> a_{};
};
