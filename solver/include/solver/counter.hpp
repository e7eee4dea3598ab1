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
#include <type_traits>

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
    if constexpr (kIsCountingStep<kOperation, Left, Right>) {
      if (!StepWithinTheArrays(kOperation, term.left, term.right)) [[unlikely]]
        StepInGeneral<kOperation>(term.left, term.right);
    } else {
      single::operator=(term);
      Keep();
    }
    return *this;
  }

  // The subscript of a whole number within the arrays, or kConvertWhereUsed.
  [[nodiscard]] std::uint32_t kept_subscript() const { return subscript_; }

 private:
  template <WorkingOperation kOperation, typename Left, typename Right>
  static constexpr bool kIsCountingStep =
      (kOperation == WorkingOperation::kAdd || kOperation == WorkingOperation::kSubtract) &&
      std::is_same_v<Left, Counter>&& std::is_same_v<Right, Step>;

  constexpr Counter(single value, std::uint32_t subscript) : single(value), subscript_(subscript) {}

  // A counter that kept a subscript, stepped by one either way, is a whole number from 0 to
  // one past the last subscript. The sum is exact under either arithmetic and raises no
  // fault, so the counter is taken from this table, with the subscript it keeps, instead of
  // computing it.
  static const std::array<Counter, kMaxSubscript + 2> kWholeCounters;

  // Whether the step was made from the table: the counter kept a subscript, and the step is
  // one up or one down.
  bool StepWithinTheArrays(WorkingOperation operation, const Counter& counter, Step step) {
    const std::uint32_t kept = counter.kept_subscript();
    if (kept > kMaxSubscript) return false;
    const float signed_step = operation == WorkingOperation::kAdd ? step.value() : -step.value();
    if (signed_step == 1.0F) {
      *this = kWholeCounters[kept + 1];
    } else if (signed_step == -1.0F) {
      *this = kWholeCounters[kept - 1];
    } else {
      return false;
    }
    return true;
  }

  // Every other step is computed and stored as any term is. It takes its operands by value
  // and makes its own term, so that the common step above never lays one out in memory.
  template <WorkingOperation kOperation>
  void StepInGeneral(Counter counter, Step step) {
    single::operator=(WorkingTerm<kOperation, Counter, Step>{counter, step});
    Keep();
  }

  void Keep() {
    const whole_subscripts::Place& place =
        whole_subscripts::kPlaces[whole_subscripts::PlaceOf(bits())];
    subscript_ = place.bits == bits() ? place.subscript : kConvertWhereUsed;
  }

  std::uint32_t subscript_ = kConvertWhereUsed;
};

inline constexpr std::array<Counter, kMaxSubscript + 2> Counter::kWholeCounters = [] {
  std::array<Counter, kMaxSubscript + 2> table{};
  for (std::size_t n = 0; n < table.size(); ++n) {
    const bool within = n >= 1 && n <= kMaxSubscript;
    table[n] = Counter(single::FromFloat(static_cast<float>(n)),
                       within ? static_cast<std::uint32_t>(n) : kConvertWhereUsed);
  }
  return table;
}();

// A counter's bound is a single's.
template <>
inline constexpr int kMagnitudeLog2<Counter> = kMagnitudeLog2<single>;

}  // namespace tevlan
