// The real type of the optimizer engine and the two kinds of real constants.
//
// The engine is one source compiled twice: libkep with 4-byte reals and
// libkep2 (compile definition KEP_DOUBLE) with 8-byte reals. Integers are
// 32-bit in both.
//
// Constants: write every real constant with the suffix _r (1.0e-6_r), so that
// it has the build's precision and arithmetic never silently widens to double
// in the single build. A few comparisons of the double build test against the
// 4-byte value of their constant widened to 8 bytes (1.0e-6 then tests as
// 9.99999974752427e-7); write exactly those with the suffix _w. In the single
// build _w and _r are the same value. A value assigned after such a test is
// exact (_r).
#pragma once

namespace kep {

#ifdef KEP_DOUBLE
using real = double;
#else
using real = float;
#endif

constexpr real operator""_r(long double v) { return static_cast<real>(v); }
constexpr real operator""_r(unsigned long long v) { return static_cast<real>(v); }
constexpr real operator""_w(long double v) { return static_cast<real>(static_cast<float>(v)); }

// A 1-based view of a caller's array, as every routine of the engine indexes
// its arguments: A(1) is the first element. Holds no storage.
template <class T>
class Arr1 {
public:
  Arr1() = default;
  explicit Arr1(T* first) : m_p(first) {}
  T& operator()(int i) const { return m_p[i - 1]; }
  // The view that starts at element i (1-based): a block of a work array.
  Arr1 from(int i) const { return Arr1(m_p + (i - 1)); }
  T* ptr(int i = 1) const { return m_p + (i - 1); }

private:
  T* m_p = nullptr;
};

using RVec = Arr1<real>;
using IVec = Arr1<int>;

} // namespace kep
