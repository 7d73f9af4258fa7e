// The stored field types: every number the design database keeps on disk (file
// headers, block headers, B-tree nodes, record fields) is held in memory in one
// of these, and their bytes ARE the bytes on disk.
//
//   type       size  align  bytes held
//   vbINT32    4     1      b0 b1 b2 b3, least significant first, two's complement
//   vbUINT32   4     1      b0 b1 b2 b3, least significant first
//   vbFLOAT64  8     1      the host's IEEE 754 double, in the host's byte order
//
// So integers are little-endian in every file whatever the host, while doubles
// keep the host's order (files written on a big-endian host hold big-endian
// doubles). Headers and records are plain runs of these fields read or written
// with one file operation, which is why the types must have no padding and no
// alignment of their own: do not add members.
//
// Everything beyond the listed operations (arithmetic, formatting) goes through
// the conversion to the native type.
//
// Division assignment by zero leaves the value unchanged. vbINT32 divides in
// signed 32-bit arithmetic whatever the divisor's type (INT32_MIN / -1 wraps
// to INT32_MIN instead of trapping); vbUINT32 divides unsigned, a signed
// divisor taken as its unsigned 32-bit value. Comparisons decode and compare
// native values: vbINT32 as signed (also against unsigned operands), vbUINT32
// as unsigned (a signed operand converted to unsigned 32 bits), vbFLOAT64
// exactly, without tolerance.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vbdetail {

// The native operand types the field types divide by and compare with.
template <class T>
concept vbIntegralOperand =
    std::is_same_v<T, long> || std::is_same_v<T, unsigned long> || std::is_same_v<T, int> ||
    std::is_same_v<T, unsigned> || std::is_same_v<T, short> ||
    std::is_same_v<T, unsigned short> || std::is_same_v<T, char> ||
    std::is_same_v<T, unsigned char>;

template <class T>
concept vbRealOperand = vbIntegralOperand<T> || std::is_same_v<T, double>;

constexpr void Encode32(unsigned char* b, std::uint32_t v) {
  b[0] = static_cast<unsigned char>(v & 0xFF);
  b[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
  b[2] = static_cast<unsigned char>((v >> 16) & 0xFF);
  b[3] = static_cast<unsigned char>((v >> 24) & 0xFF);
}

constexpr std::uint32_t Decode32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// Comparison result as the store's interface gives it: 1 or 0.
constexpr int Truth(bool b) { return b ? 1 : 0; }

} // namespace vbdetail

class vbINT32 {
public:
  constexpr vbINT32() : m_b{0, 0, 0, 0} {}
  constexpr vbINT32(long v) : m_b{} { UnPackBits(v); }
  constexpr vbINT32(const vbINT32&) = default;
  constexpr vbINT32& operator=(const vbINT32&) = default;
  constexpr vbINT32& operator=(long v) {
    UnPackBits(v);
    return *this;
  }
  constexpr operator long() const { return PackBits(); }

  constexpr long PackBits() const {
    return static_cast<long>(static_cast<std::int32_t>(vbdetail::Decode32(m_b)));
  }
  constexpr void UnPackBits(long v) {
    vbdetail::Encode32(m_b, static_cast<std::uint32_t>(static_cast<unsigned long>(v)));
  }

  constexpr vbINT32 operator++(int) {
    vbINT32 old = *this;
    vbdetail::Encode32(m_b, vbdetail::Decode32(m_b) + 1u);
    return old;
  }
  constexpr vbINT32 operator--(int) {
    vbINT32 old = *this;
    vbdetail::Encode32(m_b, vbdetail::Decode32(m_b) - 1u);
    return old;
  }

  constexpr void operator/=(const vbINT32& d) { DivideBy(static_cast<std::int32_t>(d.PackBits())); }
  template <vbdetail::vbIntegralOperand T> constexpr void operator/=(T d) {
    DivideBy(static_cast<std::int32_t>(d));
  }

private:
  constexpr void DivideBy(std::int32_t d) {
    if (d == 0) return;
    const std::int32_t v = static_cast<std::int32_t>(vbdetail::Decode32(m_b));
    // The one quotient that does not fit wraps, as 32-bit hardware would give it.
    const std::int32_t q = (v == INT32_MIN && d == -1) ? INT32_MIN : v / d;
    vbdetail::Encode32(m_b, static_cast<std::uint32_t>(q));
  }
  unsigned char m_b[4];
};

class vbUINT32 {
public:
  // No default constructor: a vbUINT32 is always built from a value.
  constexpr vbUINT32(unsigned long v) : m_b{} { UnPackBits(v); }
  constexpr vbUINT32(const vbUINT32&) = default;
  constexpr vbUINT32& operator=(const vbUINT32&) = default;
  constexpr vbUINT32& operator=(unsigned long v) {
    UnPackBits(v);
    return *this;
  }
  constexpr operator unsigned long() const { return PackBits(); }

  constexpr unsigned long PackBits() const { return vbdetail::Decode32(m_b); }
  constexpr void UnPackBits(unsigned long v) {
    vbdetail::Encode32(m_b, static_cast<std::uint32_t>(v));
  }

  constexpr vbUINT32 operator++(int) {
    vbUINT32 old = *this;
    vbdetail::Encode32(m_b, vbdetail::Decode32(m_b) + 1u);
    return old;
  }
  constexpr vbUINT32 operator--(int) {
    vbUINT32 old = *this;
    vbdetail::Encode32(m_b, vbdetail::Decode32(m_b) - 1u);
    return old;
  }

  constexpr void operator/=(const vbUINT32& d) { DivideBy(vbdetail::Decode32(d.m_b)); }
  template <vbdetail::vbIntegralOperand T> constexpr void operator/=(T d) {
    DivideBy(static_cast<std::uint32_t>(d));
  }

private:
  constexpr void DivideBy(std::uint32_t d) {
    if (d == 0) return;
    vbdetail::Encode32(m_b, vbdetail::Decode32(m_b) / d);
  }
  unsigned char m_b[4];
};

class vbFLOAT64 {
public:
  vbFLOAT64() { UnPackBits(0.0); }
  vbFLOAT64(double v) { UnPackBits(v); }
  vbFLOAT64(const vbFLOAT64&) = default;
  vbFLOAT64& operator=(const vbFLOAT64&) = default;
  vbFLOAT64& operator=(double v) {
    UnPackBits(v);
    return *this;
  }
  operator double() const { return PackBits(); }

  double PackBits() const {
    double v;
    std::memcpy(&v, m_b, sizeof v);
    return v;
  }
  void UnPackBits(double v) { std::memcpy(m_b, &v, sizeof v); }

  vbFLOAT64 operator++(int) {
    vbFLOAT64 old = *this;
    UnPackBits(PackBits() + 1.0);
    return old;
  }
  vbFLOAT64 operator--(int) {
    vbFLOAT64 old = *this;
    UnPackBits(PackBits() - 1.0);
    return old;
  }

  void operator/=(const vbFLOAT64& d) { DivideBy(d.PackBits()); }
  template <vbdetail::vbRealOperand T> void operator/=(T d) { DivideBy(static_cast<double>(d)); }

private:
  void DivideBy(double d) {
    if (d == 0.0) return; // negative zero included
    UnPackBits(PackBits() / d);
  }
  unsigned char m_b[8];
};

static_assert(sizeof(vbINT32) == 4 && alignof(vbINT32) == 1, "vbINT32 is its 4 bytes");
static_assert(sizeof(vbUINT32) == 4 && alignof(vbUINT32) == 1, "vbUINT32 is its 4 bytes");
static_assert(sizeof(vbFLOAT64) == 8 && alignof(vbFLOAT64) == 1, "vbFLOAT64 is its 8 bytes");
static_assert(std::is_trivially_copyable_v<vbINT32> && std::is_trivially_copyable_v<vbUINT32> &&
                  std::is_trivially_copyable_v<vbFLOAT64>,
              "field types are copied as bytes");

// Free comparisons, int results. Each type compares with itself and, in both
// orders, with every native operand type of its division; the native value
// of the field type decides (signed for vbINT32, unsigned 32-bit for vbUINT32,
// double for vbFLOAT64).
namespace vbdetail {

// The value a comparison of field type F works on, for a field or an operand.
constexpr long long CompareValue(const vbINT32& v) { return v.PackBits(); }
template <vbIntegralOperand T> constexpr long long CompareValueAs(const vbINT32*, T v) {
  return static_cast<long long>(v);
}
constexpr std::uint32_t CompareValue(const vbUINT32& v) {
  return static_cast<std::uint32_t>(v.PackBits());
}
template <vbIntegralOperand T> constexpr std::uint32_t CompareValueAs(const vbUINT32*, T v) {
  return static_cast<std::uint32_t>(v);
}
inline double CompareValue(const vbFLOAT64& v) { return v.PackBits(); }
template <vbRealOperand T> constexpr double CompareValueAs(const vbFLOAT64*, T v) {
  return static_cast<double>(v);
}

template <class F, class T>
concept vbComparable = requires(T v) { CompareValueAs(static_cast<const F*>(nullptr), v); };

} // namespace vbdetail

#define VB_FIELD_COMPARISON(OP)                                                                    \
  constexpr int operator OP(const vbINT32& a, const vbINT32& b) {                                  \
    return vbdetail::Truth(vbdetail::CompareValue(a) OP vbdetail::CompareValue(b));                \
  }                                                                                                \
  constexpr int operator OP(const vbUINT32& a, const vbUINT32& b) {                                \
    return vbdetail::Truth(vbdetail::CompareValue(a) OP vbdetail::CompareValue(b));                \
  }                                                                                                \
  inline int operator OP(const vbFLOAT64& a, const vbFLOAT64& b) {                                 \
    return vbdetail::Truth(vbdetail::CompareValue(a) OP vbdetail::CompareValue(b));                \
  }                                                                                                \
  template <class F, class T>                                                                      \
    requires(std::is_same_v<F, vbINT32> || std::is_same_v<F, vbUINT32> ||                          \
             std::is_same_v<F, vbFLOAT64>) &&                                                      \
            vbdetail::vbComparable<F, T>                                                           \
  constexpr int operator OP(const F& a, T b) {                                                     \
    return vbdetail::Truth(vbdetail::CompareValue(a) OP vbdetail::CompareValueAs(&a, b));          \
  }                                                                                                \
  template <class F, class T>                                                                      \
    requires(std::is_same_v<F, vbINT32> || std::is_same_v<F, vbUINT32> ||                          \
             std::is_same_v<F, vbFLOAT64>) &&                                                      \
            vbdetail::vbComparable<F, T>                                                           \
  constexpr int operator OP(T a, const F& b) {                                                     \
    return vbdetail::Truth(vbdetail::CompareValueAs(&b, a) OP vbdetail::CompareValue(b));          \
  }

VB_FIELD_COMPARISON(==)
VB_FIELD_COMPARISON(!=)
VB_FIELD_COMPARISON(<)
VB_FIELD_COMPARISON(>)
VB_FIELD_COMPARISON(<=)
VB_FIELD_COMPARISON(>=)

#undef VB_FIELD_COMPARISON
