// SPDX-License-Identifier: MIT

// A counter keeps a subscript only for the whole numbers within the arrays, and keeps each
// one's own: the elements it selects are reached by what it kept, without converting it again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/single.hpp"
#include "solver/counter.hpp"

namespace tevlan {
namespace {

// The subscript a counter holding these bits must keep: its own value for a whole number from
// 1 to the last subscript, nothing for every other value (zero, too, is converted where used).
std::uint32_t ExpectedKept(std::uint32_t bits) {
  const float value = single::FromBits(bits).value();
  for (std::uint32_t n = 1; n <= kMaxSubscript; ++n) {
    if (value == static_cast<float>(n)) return n;
  }
  return Counter::kConvertWhereUsed;
}

// Each whole number's neighbours in the last bits, the same bits with the sign set, and bits
// that share a whole number's place in the table but differ above or below it.
std::vector<std::uint32_t> BitsNearTheWholeSubscripts() {
  std::vector<std::uint32_t> pool;
  for (std::uint32_t n = 0; n <= kMaxSubscript + 2; ++n) {
    const std::uint32_t whole = single::FromFloat(static_cast<float>(n)).bits();
    for (std::uint32_t delta = 0; delta <= 2048; ++delta) {
      pool.push_back(whole + delta);
      pool.push_back(whole - delta);
      pool.push_back((whole + delta) | 0x80000000U);
    }
    for (unsigned bit = 0; bit < 32; ++bit)
      pool.push_back(whole ^ (1U << bit));
  }
  pool.push_back(0x7F7FFFFFU);  // the largest single
  pool.push_back(0x00000001U);  // the smallest
  return pool;
}

TEST(Counter, KeepsTheSubscriptOfExactlyTheWholeNumbersWithinTheArrays) {
  const std::vector<std::uint32_t> pool = BitsNearTheWholeSubscripts();
  for (const std::uint32_t bits : pool) {
    const single value = single::FromBits(bits);
    if (!std::isfinite(value.value())) continue;
    Counter counter;
    counter = value;
    EXPECT_EQ(counter.kept_subscript(), ExpectedKept(bits)) << std::hex << bits;
    EXPECT_EQ(counter.bits(), bits);
    const Counter copy = counter;
    EXPECT_EQ(copy.kept_subscript(), ExpectedKept(bits)) << std::hex << bits;
  }
}

TEST(Counter, KeepsNothingBeforeItsFirstStore) {
  const Counter counter;
  EXPECT_EQ(counter.kept_subscript(), Counter::kConvertWhereUsed);
  EXPECT_EQ(counter.bits(), 0U);
}

// A loop's step stores a term, which keeps the new value's subscript as a plain store does, up
// and down, past the arrays' end and back, and over values that are no whole numbers.
TEST(Counter, AStepThroughATermKeepsTheNewValuesSubscript) {
  const single one = single::FromFloat(1.0F);
  const single minus_one = single::FromFloat(-1.0F);
  for (const float start : {0.0F, 0.5F, -2.0F, 3.25F}) {
    Counter counter;
    counter = single::FromFloat(start);
    for (int step = 0; step < 14; ++step) {
      counter = counter + one;
      EXPECT_EQ(counter.kept_subscript(), ExpectedKept(counter.bits())) << counter.value();
    }
    for (int step = 0; step < 14; ++step) {
      counter = counter + minus_one;
      EXPECT_EQ(counter.kept_subscript(), ExpectedKept(counter.bits())) << counter.value();
    }
  }
  Counter whole;
  whole = single::FromFloat(0.0F);
  whole = whole + one;
  EXPECT_EQ(whole.kept_subscript(), 1U);
  whole = whole + one + one;
  EXPECT_EQ(whole.kept_subscript(), 3U);
}

// A loop's step of one either way, which a counter that kept a subscript takes from its table
// of whole numbers, must give the bits and the subscript of the sum computed and stored as a
// plain single: up past the arrays' end, down to zero and below, from values that are no whole
// numbers, and through a subtraction of the step as well as an addition.
TEST(Counter, AStepOfOneGivesTheStoredSumAndItsSubscript) {
  static constexpr Step kUp = Step::FromFloat(1.0F);
  static constexpr Step kDown = Step::FromFloat(-1.0F);
  static constexpr Step kHalf = Step::FromFloat(0.5F);
  struct Case {
    const char* name;
    Step step;
    bool subtract;
  };
  const Case cases[] = {
      {"+1", kUp, false}, {"-1", kDown, false},   {"- -1", kDown, true},
      {"- 1", kUp, true}, {"+0.5", kHalf, false},
  };
  for (const Case& c : cases) {
    for (const float start : {0.0F, 1.0F, 5.0F, 10.0F, 11.0F, -1.0F, 0.5F, 9.75F}) {
      Counter counter;
      counter = single::FromFloat(start);
      single plain = single::FromFloat(start);
      for (int step = 0; step < 14; ++step) {
        if (c.subtract) {
          counter = counter - c.step;
          plain = plain - c.step;
        } else {
          counter = counter + c.step;
          plain = plain + c.step;
        }
        ASSERT_EQ(counter.bits(), plain.bits()) << c.name << " from " << start << " step " << step;
        EXPECT_EQ(counter.kept_subscript(), ExpectedKept(plain.bits()))
            << c.name << " from " << start << " step " << step;
      }
    }
  }
}

}  // namespace
}  // namespace tevlan
