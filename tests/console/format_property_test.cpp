// SPDX-License-Identifier: MIT

// These tests hold the program's free-format text against the exact reference on the values where a
// fault in the scaling, the digit extraction, the rounding or the layout would show: every power of
// two, the singles around each power of ten and around the rounding and layout boundaries, and a
// large seeded sample of bit patterns.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/number_text.hpp"
#include "exact_format.hpp"
#include "runtime/single.hpp"

namespace tevlan {
namespace {

constexpr std::uint32_t kSignBit = 0x8000'0000U;
constexpr std::uint32_t kLargestFinite = 0x7F7F'FFFFU;

bool IsFinite(std::uint32_t bits) {
  return (bits & 0x7F80'0000U) != 0x7F80'0000U;
}

// Compares every value it is given and reports the first few disagreements in full.
class AgainstReference {
 public:
  void Check(std::uint32_t bits) {
    ++checked_;
    const float value = std::bit_cast<float>(bits);
    const std::string expected = reference_.Text(value);
    const NumberText text = FormatSingle(single::FromBits(bits));
    if (text.view() == expected) return;
    if (++disagreements_ <= 10) {
      ADD_FAILURE() << "bits 0x" << std::hex << bits << std::dec << " (" << value << "): \""
                    << text.view() << "\", exact \"" << expected << "\"";
    }
  }

  // Both signs of every finite pattern within `ulps` of the positive pattern `centre`.
  void CheckAround(std::uint32_t centre, std::uint32_t ulps) {
    const std::uint32_t low = centre > ulps ? centre - ulps : 0;
    const std::uint32_t high = centre + ulps < kLargestFinite ? centre + ulps : kLargestFinite;
    for (std::uint32_t bits = low; bits <= high; ++bits) {
      Check(bits);
      Check(bits | kSignBit);
    }
  }

  [[nodiscard]] long checked() const { return checked_; }
  [[nodiscard]] long disagreements() const { return disagreements_; }

 private:
  exact::FreeFormatReference reference_;
  long checked_ = 0;
  long disagreements_ = 0;
};

std::uint32_t NearestSingle(const std::string& decimal) {
  return std::bit_cast<std::uint32_t>(std::strtof(decimal.c_str(), nullptr));
}

TEST(FormatSingleAgainstExact, EveryPowerOfTwo) {
  AgainstReference compare;
  for (int e = -149; e <= 127; ++e) {
    const std::uint32_t bits = e >= -126 ? static_cast<std::uint32_t>(e + 127) << 23U
                                         : std::uint32_t{1} << static_cast<unsigned>(e + 149);
    ASSERT_EQ(std::bit_cast<float>(bits), std::ldexp(1.0F, e));
    compare.Check(bits);
    compare.Check(bits | kSignBit);
  }
  EXPECT_EQ(compare.checked(), 2 * 277);
  EXPECT_EQ(compare.disagreements(), 0);
}

TEST(FormatSingleAgainstExact, AroundEveryPowerOfTen) {
  // Where the estimate of the decimal exponent and its correction change over.
  AgainstReference compare;
  for (int j = -45; j <= 38; ++j)
    compare.CheckAround(NearestSingle("1e" + std::to_string(j)), 64);
  EXPECT_EQ(compare.disagreements(), 0);
}

TEST(FormatSingleAgainstExact, AroundRoundingAndLayoutBoundaries) {
  // 7 or 8 digits before the point and 7 or 8 places after it, for texts of 1 to 7 digits;
  // an eighth digit of 5 and the carry through all seven digits.
  const char* const kMantissas[] = {"1",        "1.2",       "1.25",     "1.234567",
                                    "1.234565", "1.2345665", "9.999999", "9.9999995",
                                    "5",        "1.0000005", "1.5",      "9.9999985"};
  AgainstReference compare;
  for (const char* mantissa : kMantissas) {
    for (int j = -12; j <= 10; ++j) {
      compare.CheckAround(NearestSingle(std::string(mantissa) + "e" + std::to_string(j)), 16);
    }
  }
  EXPECT_EQ(compare.disagreements(), 0);
}

std::vector<std::uint32_t> RandomFinitePatterns(std::size_t count) {
  std::mt19937 random(20240607);
  std::vector<std::uint32_t> patterns;
  patterns.reserve(count);
  while (patterns.size() < count) {
    const auto bits = static_cast<std::uint32_t>(random());
    if (IsFinite(bits)) patterns.push_back(bits);
  }
  return patterns;
}

TEST(FormatSingleAgainstExact, MillionRandomPatterns) {
  AgainstReference compare;
  for (const std::uint32_t bits : RandomFinitePatterns(1'000'000))
    compare.Check(bits);
  EXPECT_EQ(compare.disagreements(), 0);
}

TEST(DecimalDigitsAgainstExact, AllSixteenDigitsWithinOneUnit) {
  // The 80-bit scaling is off by a few units of 2^-64 at most, so the truncated 16th digit
  // may differ by one where the exact remainder lies next to the rounding threshold; the
  // exponent and every digit before it must agree.
  exact::FreeFormatReference reference;
  long equal = 0;
  const std::vector<std::uint32_t> patterns = RandomFinitePatterns(200'000);
  for (const std::uint32_t bits : patterns) {
    const float value = std::bit_cast<float>(bits);
    if (value == 0) continue;
    const exact::SixteenDigits expected = reference.Digits(value);
    const DigitString d = DecimalDigits(static_cast<double>(value));
    std::string digits(d.digits.data(), d.count);
    digits.resize(16, '0');
    const auto produced = std::stoull(digits);
    const auto difference =
        produced > expected.digits ? produced - expected.digits : expected.digits - produced;
    ASSERT_LE(difference, 1U) << std::hex << "bits 0x" << bits;
    ASSERT_EQ(d.exponent, expected.exponent) << std::hex << "bits 0x" << bits;
    ASSERT_EQ(d.sign, std::signbit(value) ? '-' : ' ');
    if (difference == 0) ++equal;
  }
  // Only a remainder within a few 2^-64 of the threshold can differ: a small minority.
  EXPECT_GT(equal, static_cast<long>(patterns.size()) * 99 / 100);
}

}  // namespace
}  // namespace tevlan
