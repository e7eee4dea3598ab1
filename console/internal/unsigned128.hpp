// SPDX-License-Identifier: MIT

// A 128-bit unsigned integer as two 64-bit halves: the number text's digit generator multiplies
// 64-bit significands by powers of ten and reads the digits from the top of the product, and
// 32-bit targets have no integer type that wide.
#pragma once

#include <compare>
#include <cstdint>

namespace tevlan::detail {

// The compilers provide 128-bit integers on 64-bit targets, whose product is one instruction
// where the processor has it and whose shifts need no branch; elsewhere the product is put
// together from four 32-bit ones and a shift picks its halves. The number text of a whole run
// costs about 1% more instructions without the compiler's. Either way the results are the same,
// and the tests check the portable route on every target.

class Unsigned128 {
 public:
  constexpr Unsigned128() = default;
  constexpr explicit Unsigned128(std::uint64_t low) : low_(low) {}
  // The high half comes first, as it is written.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  constexpr Unsigned128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

  [[nodiscard]] constexpr std::uint64_t High() const { return high_; }
  [[nodiscard]] constexpr std::uint64_t Low() const { return low_; }

  // The full product of two 64-bit numbers.
  static constexpr Unsigned128 Product(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    return FromNative(Native{a} * b);
#else
    return PortableProduct(a, b);
#endif
  }

  // The product from 32-bit halves, which every target has: the middle sum cannot carry out,
  // since (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the product is the same either way
  static constexpr Unsigned128 PortableProduct(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kHalf = 0xFFFF'FFFFU;
    const std::uint64_t a_low = a & kHalf;
    const std::uint64_t a_high = a >> 32U;
    const std::uint64_t b_low = b & kHalf;
    const std::uint64_t b_high = b >> 32U;
    const std::uint64_t low_low = a_low * b_low;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t middle = (low_low >> 32U) + (high_low & kHalf) + low_high;
    return {a_high * b_high + (high_low >> 32U) + (middle >> 32U),
            (middle << 32U) | (low_low & kHalf)};
  }

  // The low 128 bits of the product with a 64-bit number.
  friend constexpr Unsigned128 operator*(Unsigned128 x, std::uint64_t factor) {
    const Unsigned128 low = Product(x.low_, factor);
    return {low.high_ + x.high_ * factor, low.low_};
  }

  friend constexpr Unsigned128 operator+(Unsigned128 x, Unsigned128 y) {
    const std::uint64_t low = x.low_ + y.low_;
    return {x.high_ + y.high_ + (low < x.low_ ? 1U : 0U), low};
  }

  // A shift takes a count below 128.
  friend constexpr Unsigned128 operator<<(Unsigned128 x, unsigned count) {
#if defined(__SIZEOF_INT128__)
    return FromNative(ToNative(x) << count);
#else
    return PortableShiftLeft(x, count);
#endif
  }

  friend constexpr Unsigned128 operator>>(Unsigned128 x, unsigned count) {
#if defined(__SIZEOF_INT128__)
    return FromNative(ToNative(x) >> count);
#else
    return PortableShiftRight(x, count);
#endif
  }

  // Within a half, the bits that cross into the other half move in two steps, so that a count
  // of 0 never shifts a half by its whole width.
  static constexpr Unsigned128 PortableShiftLeft(Unsigned128 x, unsigned count) {
    if (count >= 64) return {x.low_ << (count - 64U), 0};
    return {(x.high_ << count) | ((x.low_ >> 1U) >> (63U - count)), x.low_ << count};
  }

  static constexpr Unsigned128 PortableShiftRight(Unsigned128 x, unsigned count) {
    if (count >= 64) return Unsigned128(x.high_ >> (count - 64U));
    return {x.high_ >> count, (x.low_ >> count) | ((x.high_ << 1U) << (63U - count))};
  }

  // The high halves decide first.
  friend constexpr std::strong_ordering operator<=>(const Unsigned128& x, const Unsigned128& y) {
    return x.high_ != y.high_ ? x.high_ <=> y.high_ : x.low_ <=> y.low_;
  }
  friend constexpr bool operator==(const Unsigned128&, const Unsigned128&) = default;

 private:
#if defined(__SIZEOF_INT128__)
  __extension__ using Native = unsigned __int128;
  static constexpr Native ToNative(Unsigned128 x) {
    return Native{x.high_} << 64U | x.low_;
  }
  static constexpr Unsigned128 FromNative(Native x) {
    return {static_cast<std::uint64_t>(x >> 64U), static_cast<std::uint64_t>(x)};
  }
#endif

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

}  // namespace tevlan::detail
