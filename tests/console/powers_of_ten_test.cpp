// SPDX-License-Identifier: MIT

// These tests check the constants of the digit generator. Each power-of-ten table entry is the
// working value nearest to the exact power, 0.1 and the decade limit are what their names promise,
// the fields read from a single's bits are those of its 80-bit widening, and the decimal exponent
// estimate is never too high and at most one too low.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "big_integer.hpp"
#include "digit_generator.hpp"
#include "powers_of_ten.hpp"
#include "unsigned128.hpp"

namespace tevlan {
namespace {

using detail::PowerOfTen;
using exact::BigInteger;

// numerator / denominator rounded to nearest, ties to even.
void RoundedQuotient(mpz_ptr quotient, mpz_srcptr numerator, mpz_srcptr denominator) {
  BigInteger remainder;
  mpz_fdiv_qr(quotient, remainder.get(), numerator, denominator);
  mpz_mul_2exp(remainder.get(), remainder.get(), 1);
  const int half = mpz_cmp(remainder.get(), denominator);
  if (half > 0 || (half == 0 && mpz_odd_p(quotient))) mpz_add_ui(quotient, quotient, 1);
}

// The working value nearest to 10^power, as significand * 2^(exponent - 63) with the top
// bit of the significand set.
PowerOfTen NearestWorking(int power) {
  BigInteger ten;
  mpz_ui_pow_ui(ten.get(), 10, static_cast<unsigned long>(std::abs(power)));
  const auto bits = static_cast<int>(mpz_sizeinbase(ten.get(), 2));  // 2^(bits-1) <= 10^|p|
  BigInteger numerator(1);
  BigInteger denominator(1);
  int exponent = 0;
  if (power >= 0) {
    // 10^p * 2^(64 - bits) lies in [2^63, 2^64).
    exponent = bits - 1;
    mpz_set(numerator.get(), ten.get());
    if (bits <= 64) {
      mpz_mul_2exp(numerator.get(), numerator.get(), static_cast<mp_bitcnt_t>(64 - bits));
    } else {
      mpz_mul_2exp(denominator.get(), denominator.get(), static_cast<mp_bitcnt_t>(bits - 64));
    }
  } else {
    // 2^(63 + bits) / 10^|p| lies in (2^63, 2^64].
    exponent = -bits;
    mpz_mul_2exp(numerator.get(), numerator.get(), static_cast<mp_bitcnt_t>(63 + bits));
    mpz_set(denominator.get(), ten.get());
  }
  BigInteger significand;
  RoundedQuotient(significand.get(), numerator.get(), denominator.get());
  if (mpz_sizeinbase(significand.get(), 2) > 64) {  // rounded up to 2^64: the next binade
    mpz_fdiv_q_2exp(significand.get(), significand.get(), 1);
    ++exponent;
  }
  return {exact::GetUnsigned64(significand.get()), exponent};
}

TEST(PowersOfTen, EveryEntryIsTheNearestWorkingValue) {
  constexpr int kDigitsInGroup[] = {7, 7, 5};
  int scale = 1;
  for (std::size_t g = 0; g < 3; ++g, scale *= 8) {
    for (int d = 1; d <= kDigitsInGroup[g]; ++d) {
      const auto i = static_cast<std::size_t>(d - 1);
      for (const int power : {d * scale, -d * scale}) {
        const PowerOfTen& entry =
            power > 0 ? detail::kPositivePowers[g][i] : detail::kNegativePowers[g][i];
        const PowerOfTen nearest = NearestWorking(power);
        EXPECT_EQ(entry.significand, nearest.significand) << "10^" << power;
        EXPECT_EQ(entry.exponent, nearest.exponent) << "10^" << power;
        // and the working value built from it is that value
        const Working value = power > 0 ? detail::kScaleUp[g][i] : detail::kScaleDown[g][i];
        EXPECT_EQ(value.Parts().significand, nearest.significand) << "10^" << power;
        EXPECT_EQ(value.Parts().biased_exponent, nearest.exponent + detail::kExponentBias)
            << "10^" << power;
      }
    }
  }
}

TEST(DigitGeneratorConstants, DecadeLimitOneTenthAndHalfUnit) {
  const WorkingParts limit = detail::kDecadeLimit.Parts();
  EXPECT_EQ(limit.significand, 0xFFFFFFFFFFFFFC66ULL);
  EXPECT_EQ(limit.biased_exponent, detail::kExponentBias - 1);
  EXPECT_FALSE(limit.negative);
  // The difference of two nearby working values is exact.
  EXPECT_EQ(Working(Working::FromInteger(std::uint64_t{1}) - detail::kDecadeLimit).Parts(),
            Working::FromParts({.significand = 922, .exponent = -1}).Parts());

  const PowerOfTen tenth = NearestWorking(-1);
  const WorkingParts one_tenth = detail::kOneTenth.Parts();
  EXPECT_EQ(one_tenth.significand, 0xCCCCCCCCCCCCCCCDULL);
  EXPECT_EQ(one_tenth.significand, tenth.significand);
  EXPECT_EQ(one_tenth.biased_exponent, detail::kExponentBias - 4);
  EXPECT_EQ(one_tenth.biased_exponent, tenth.exponent + detail::kExponentBias);

  // 922 * 2^-64 is the largest multiple of 2^-64 not above half a unit of 10^-16.
  using detail::Unsigned128;
  constexpr std::uint64_t kTenToThe16 = 10'000'000'000'000'000ULL;
  EXPECT_LE(Unsigned128::Product(detail::kHalfUnit, kTenToThe16), Unsigned128(1) << 63U);
  EXPECT_GT(Unsigned128::Product(detail::kHalfUnit + 1, kTenToThe16), Unsigned128(1) << 63U);
  EXPECT_EQ(detail::kHalfUnitFraction, Unsigned128(922) << 8U);
}

TEST(DigitGeneratorConstants, FieldsOfASingleAreThoseOfItsWidening) {
  const auto expect_fields = [](std::uint32_t bits) {
    const detail::WidenedFields fields = detail::FieldsOfSingle(bits);
    const WorkingParts parts = Working::FromFloat(std::bit_cast<float>(bits)).Parts();
    ASSERT_EQ(fields.biased_exponent, parts.biased_exponent) << std::hex << "bits 0x" << bits;
    ASSERT_EQ(fields.top_bits, parts.significand >> 56U) << std::hex << "bits 0x" << bits;
  };
  // Every subnormal, then every normal exponent with fractions that fill the top byte in
  // different ways.
  for (std::uint32_t bits = 1; bits < 0x80'0000U; ++bits)
    expect_fields(bits);
  for (std::uint32_t field = 1; field <= 254; ++field) {
    for (const std::uint32_t fraction :
         {0x00'0000U, 0x00'FFFFU, 0x01'0000U, 0x40'0000U, 0x55'5555U, 0x7F'0000U, 0x7F'FFFFU}) {
      expect_fields(field << 23U | fraction);
    }
  }
}

// The smallest k with x / 10^k < 1 - 922 * 2^-64 is at most k exactly when this holds.
class DecadeTest {
 public:
  explicit DecadeTest(int max_power) : powers_(static_cast<std::size_t>(max_power) + 1) {
    for (std::size_t j = 0; j < powers_.size(); ++j) {
      mpz_ui_pow_ui(powers_[j].get(), 10, static_cast<unsigned long>(j));
    }
  }

  // x = significand * 2^binary_exponent.
  struct Binary {
    std::uint64_t significand;
    int binary_exponent;
  };

  // x * 2^64 < (2^64 - 922) * 10^k, made integers.
  bool Below(Binary x, int k) {
    const auto [significand, binary_exponent] = x;
    exact::SetUnsigned64(left_.get(), significand);
    mpz_set_ui(right_.get(), 1);
    mpz_mul_2exp(right_.get(), right_.get(), 64);
    mpz_sub_ui(right_.get(), right_.get(), detail::kHalfUnit);
    if (k < 0) mpz_mul(left_.get(), left_.get(), powers_.at(static_cast<std::size_t>(-k)).get());
    if (k > 0) mpz_mul(right_.get(), right_.get(), powers_.at(static_cast<std::size_t>(k)).get());
    const int shift = binary_exponent + 64;
    if (shift >= 0) {
      mpz_mul_2exp(left_.get(), left_.get(), static_cast<mp_bitcnt_t>(shift));
    } else {
      mpz_mul_2exp(right_.get(), right_.get(), static_cast<mp_bitcnt_t>(-shift));
    }
    return mpz_cmp(left_.get(), right_.get()) < 0;
  }

 private:
  std::vector<BigInteger> powers_;
  BigInteger left_;
  BigInteger right_;
};

// For every biased exponent and top byte that a widened single or double can have: the
// estimate k' satisfies k - 1 <= k' <= k for the true k of the smallest and of the largest
// value of that format in the bucket, hence for every value in it.
// A binary format: its precision in bits and the range of its unbiased exponents.
struct BinaryFormat {
  int precision;
  int lowest_exponent;
  int highest_exponent;
};

void ExpectEstimateWithinOne(BinaryFormat format) {
  const auto [precision, lowest_exponent, highest_exponent] = format;
  DecadeTest decade(400);
  int failures = 0;
  for (int e = lowest_exponent; e <= highest_exponent; ++e) {
    for (unsigned m = 128; m <= 255; ++m) {
      const int estimate = detail::EstimateDecimalExponent(
          {.biased_exponent = e + detail::kExponentBias, .top_bits = m});
      // smallest: m * 2^(e - 7); largest: ((m + 1) * 2^(p - 8) - 1) * 2^(e - p + 1)
      const bool not_too_high =
          !decade.Below({.significand = m, .binary_exponent = e - 7}, estimate - 1);
      const std::uint64_t top =
          ((std::uint64_t{m} + 1) << static_cast<unsigned>(precision - 8)) - 1;
      const bool at_most_one_low =
          decade.Below({.significand = top, .binary_exponent = e - precision + 1}, estimate + 1);
      if ((!not_too_high || !at_most_one_low) && ++failures <= 10) {
        ADD_FAILURE() << "binary exponent " << e << ", top byte " << m << ": estimate " << estimate
                      << (not_too_high ? " is two too low" : " is too high");
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(DecimalExponentEstimate, NeverTooHighAtMostOneLowForSingles) {
  ExpectEstimateWithinOne({.precision = 24, .lowest_exponent = -149, .highest_exponent = 127});
}

TEST(DecimalExponentEstimate, NeverTooHighAtMostOneLowForDoubles) {
  ExpectEstimateWithinOne({.precision = 53, .lowest_exponent = -1074, .highest_exponent = 1023});
}

}  // namespace
}  // namespace tevlan
