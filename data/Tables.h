#pragma once
// Fixed-size tables that keep the 1-based indices of the data set: index 0 exists and stays unused unless a
// table gives it a meaning (hydrogen row 0, bulk layer 0). Out-of-range indices are programming errors.
#include <array>
#include <cassert>
#include <cstddef>

template <typename T, int Hi> class Vec {
  public:
    T &operator()(int i)
    {
        assert(i >= 0 && i <= Hi);
        return a_[static_cast<size_t>(i)];
    }
    const T &operator()(int i) const
    {
        assert(i >= 0 && i <= Hi);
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
        assert(r >= 0 && r <= R1 && c >= 0 && c <= C1);
        return a_[static_cast<size_t>(r) * (C1 + 1) + static_cast<size_t>(c)];
    }
    const T &operator()(int r, int c) const
    {
        assert(r >= 0 && r <= R1 && c >= 0 && c <= C1);
        return a_[static_cast<size_t>(r) * (C1 + 1) + static_cast<size_t>(c)];
    }
    void fill(const T &v) { a_.fill(v); }
    static constexpr int rows = R1;
    static constexpr int cols = C1;

  private:
    std::array<T, static_cast<size_t>(R1 + 1) * (C1 + 1)> a_{};
};
