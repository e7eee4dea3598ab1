// SPDX-License-Identifier: MIT

#include "exact_values.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>

#include <mpfr.h>

namespace tevlan::trace {

namespace {

constexpr int kExtendedBias = 16383;
constexpr int kSignificandBits = 64;

// Scaled gives value * 2^exponent exactly.
mpq_class Scaled(const mpz_class& value, long exponent) {
  mpq_class result(value);
  if (exponent > 0) mpq_mul_2exp(result.get_mpq_t(), result.get_mpq_t(), exponent);
  if (exponent < 0) mpq_div_2exp(result.get_mpq_t(), result.get_mpq_t(), -exponent);
  return result;
}

mpz_class FromUnsigned(std::uint64_t value) {
  mpz_class result;
  mpz_import(result.get_mpz_t(), 1, 1, sizeof value, 0, 0, &value);
  return result;
}

// A number held in MPFR with the precision and exponent range of a binary format, so that a
// rounding to it is the format's rounding, subnormals included.
class FormatRounding {
 public:
  struct Format {
    mpfr_prec_t precision;
    mpfr_exp_t emin;
    mpfr_exp_t emax;
  };

  explicit FormatRounding(Format format) : old_emin_(mpfr_get_emin()), old_emax_(mpfr_get_emax()) {
    mpfr_init2(value_, format.precision);
    mpfr_set_emin(format.emin);
    mpfr_set_emax(format.emax);
  }
  FormatRounding(const FormatRounding&) = delete;
  FormatRounding& operator=(const FormatRounding&) = delete;
  ~FormatRounding() {
    mpfr_clear(value_);
    mpfr_set_emin(old_emin_);
    mpfr_set_emax(old_emax_);
  }
  // This is false when the rounded value overflows the format.
  bool Round(const mpq_class& exact) {
    const int ternary = mpfr_set_q(value_, exact.get_mpq_t(), MPFR_RNDN);
    mpfr_subnormalize(value_, ternary, MPFR_RNDN);
    return mpfr_number_p(value_) != 0;
  }
  mpfr_t& value() { return value_; }

 private:
  mpfr_exp_t old_emin_;
  mpfr_exp_t old_emax_;
  mpfr_t value_;
};

}  // namespace

mpq_class ExactValue(single value) {
  return ExactValue(static_cast<Working>(value));
}

mpq_class ExactValue(Working value) {
  const WorkingParts parts = value.Parts();
  // A biased exponent of 0 scales as 1 does: the significand is then below the integer bit.
  const int exponent = parts.biased_exponent == 0 ? 1 : parts.biased_exponent;
  mpq_class result =
      Scaled(FromUnsigned(parts.significand), exponent - kExtendedBias - (kSignificandBits - 1));
  return parts.negative ? mpq_class(-result) : result;
}

std::string RationalText(const mpq_class& value) {
  return value.get_str(10);
}

std::optional<single> NearestSingle(const mpq_class& value) {
  // binary32 has 24 bits, normal exponents 2^-126..2^127 and the least subnormal 2^-149; the
  // range is given in MPFR's convention of significands in [1/2, 1).
  FormatRounding rounding({.precision = 24, .emin = -148, .emax = 128});
  if (!rounding.Round(value)) return std::nullopt;
  return single::FromFloat(mpfr_get_flt(rounding.value(), MPFR_RNDN));
}

std::optional<double> NearestDouble(const mpq_class& value) {
  FormatRounding rounding({.precision = 53, .emin = -1073, .emax = 1024});
  if (!rounding.Round(value)) return std::nullopt;
  return mpfr_get_d(rounding.value(), MPFR_RNDN);
}

std::string SingleHex(single value) {
  std::array<char, 8> digits{};
  std::uint32_t bits = value.bits();
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    *it = "0123456789abcdef"[bits & 0xFU];
    bits >>= 4U;
  }
  return {digits.data(), digits.size()};
}

std::string ExtendedHex(Working value) {
  const WorkingParts parts = value.Parts();
  std::array<char, 20> digits{};
  std::uint64_t low = parts.significand;
  auto high = static_cast<std::uint32_t>((parts.negative ? 0x8000U : 0U) |
                                         (static_cast<unsigned>(parts.biased_exponent) & 0x7FFFU));
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (i >= 4) {
      digits[i] = "0123456789abcdef"[low & 0xFU];
      low >>= 4U;
    } else {
      digits[i] = "0123456789abcdef"[high & 0xFU];
      high >>= 4U;
    }
  }
  return {digits.data(), digits.size()};
}

std::string SingleNumber(single value) {
  std::array<char, 32> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value.value());
  return {text.data(), end};
}

std::string DoubleNumber(double value) {
  std::array<char, 32> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), end};
}

std::int64_t SinglesBetween(single from, single to) {
  // The bit patterns are mapped onto one ordered line of integers, with -0 and +0 both at 0.
  const auto ordered = [](single s) -> std::int64_t {
    const std::uint32_t bits = s.bits();
    const auto magnitude = static_cast<std::int64_t>(bits & 0x7FFFFFFFU);
    return (bits & 0x80000000U) != 0 ? -magnitude : magnitude;
  };
  return ordered(to) - ordered(from);
}

}  // namespace tevlan::trace
