// SPDX-License-Identifier: MIT

// A counter of the program's loops: a single that also keeps, from its last store, the
// subscript it selects in the arrays.
//
// Every element a statement reaches converts its counters to subscripts, and the elimination's
// statements reach three elements by the same counters, once every iteration. A counter
// changes far less often than it is used, so its store makes the conversion's common case once:
// a whole number within the arrays is its own subscript. Any other value keeps no subscript and
// is converted where it is used, with the rounding and the errors of the conversion there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/single.hpp"
#include "runtime/working.hpp"

namespace tevlan {

// The arrays' last subscript.
inline constexpr std::size_t kMaxSubscript = 10;

namespace whole_subscripts {

// The whole numbers from 1 to the last subscript differ in the five bits from bit 20 up, so
// those five bits give each of them a place of its own in this table: a value is one of them
// when its bits are those at its place. Every other place holds 0, the bits of zero, whose
// own place is taken by a whole number.
inline constexpr std::uint32_t kNone = 0xFFFFFFFFU;
inline constexpr unsigned kPlaceShift = 20;
inline constexpr std::uint32_t kPlaceCount = 32;

constexpr std::uint32_t PlaceOf(std::uint32_t bits) {
  return (bits >> kPlaceShift) % kPlaceCount;
}

constexpr std::uint32_t WholeBits(std::size_t n) {
  return single::FromFloat(static_cast<float>(n)).bits();
}

constexpr bool EveryWholeSubscriptHasAPlaceOfItsOwn() {
  bool zeros_place_taken = false;
  for (std::size_t n = 1; n <= kMaxSubscript; ++n) {
    if (PlaceOf(WholeBits(n)) == PlaceOf(0)) zeros_place_taken = true;
    for (std::size_t m = 1; m < n; ++m) {
      if (PlaceOf(WholeBits(m)) == PlaceOf(WholeBits(n))) return false;
    }
  }
  return zeros_place_taken;
}
static_assert(EveryWholeSubscriptHasAPlaceOfItsOwn());

struct Place {
  std::uint32_t bits = 0;
  std::uint32_t subscript = kNone;
};

inline constexpr std::array<Place, kPlaceCount> kPlaces = [] {
  std::array<Place, kPlaceCount> table{};
  for (std::size_t n = 1; n <= kMaxSubscript; ++n)
    table[PlaceOf(WholeBits(n))] = {WholeBits(n), static_cast<std::uint32_t>(n)};
  return table;
}();

}  // namespace whole_subscripts

class Counter : public single {
 public:
  // What a counter holds in place of a subscript when its value is no whole number within
  // the arrays (zero takes this way too: its bits have no place of their own).
  static constexpr std::uint32_t kConvertWhereUsed = whole_subscripts::kNone;

  constexpr Counter() = default;
  Counter& operator=(single value) {
    single::operator=(value);
    Keep();
    return *this;
  }
  template <WorkingOperation kOperation, typename Left, typename Right>
  Counter& operator=(const WorkingTerm<kOperation, Left, Right>& term) {
    single::operator=(term);
    Keep();
    return *this;
  }

  // The subscript of a whole number within the arrays, or kConvertWhereUsed.
  [[nodiscard]] std::uint32_t kept_subscript() const { return subscript_; }

 private:
  void Keep() {
    const whole_subscripts::Place& place =
        whole_subscripts::kPlaces[whole_subscripts::PlaceOf(bits())];
    subscript_ = place.bits == bits() ? place.subscript : kConvertWhereUsed;
  }

  std::uint32_t subscript_ = kConvertWhereUsed;
};

// A counter's bound is a single's.
template <>
inline constexpr int kMagnitudeLog2<Counter> = kMagnitudeLog2<single>;

}  // namespace tevlan
