// SPDX-License-Identifier: MIT

#include "exact_format.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "big_integer.hpp"

namespace tevlan::exact {
namespace {

// The digits are rounded with the half unit 922 * 2^-64, and the decade ends at
// 1 - 922 * 2^-64 = (2^64 - 922) / 2^64.
constexpr unsigned long kHalfUnit = 922;

// This covers every power of ten a single needs, since k lies in -44..39 and so 16 - k and -k
// stay below it.
constexpr int kPowers = 72;

// Drops the sign and gives the value as a whole number times a power of two. A normal single gets
// its hidden bit back: 1.0 has field 127 and fraction 0, which gives 0x800000 * 2^-23. The input
// must be finite, since field 255 is not treated apart.
ExactSingle Decompose(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7FFF'FFFFU;
  const std::uint32_t field = bits >> 23U;
  const std::uint32_t fraction = bits & 0x7F'FFFFU;
  // Subnormals have no hidden bit and share the exponent of field 1, which is 1 - 150 = -149.
  if (field == 0) return {fraction, -149};
  return {fraction | 0x80'0000U, static_cast<int>(field) - 150};
}

std::string TwoDigitsAtLeast(int n) {
  std::string text = std::to_string(n);
  if (text.size() < 2) text.insert(0, 1, '0');
  return text;
}

}  // namespace

struct FreeFormatReference::Numbers {
  std::array<BigInteger, kPowers> ten;          // 10^j
  std::array<BigInteger, kPowers> limit;        // (2^64 - 922) * 10^j
  std::array<BigInteger, kPowers> half_digits;  // 922 * 10^(16 + j)
  BigInteger left;
  BigInteger right;

  Numbers() {
    BigInteger limit_one;
    mpz_set_ui(limit_one.get(), 1);
    mpz_mul_2exp(limit_one.get(), limit_one.get(), 64);
    mpz_sub_ui(limit_one.get(), limit_one.get(), kHalfUnit);
    for (int j = 0; j < kPowers; ++j) {
      mpz_ui_pow_ui(ten[j].get(), 10, static_cast<unsigned long>(j));
      mpz_mul(limit[j].get(), limit_one.get(), ten[j].get());
      mpz_ui_pow_ui(half_digits[j].get(), 10, static_cast<unsigned long>(16 + j));
      mpz_mul_ui(half_digits[j].get(), half_digits[j].get(), kHalfUnit);
    }
  }
};

FreeFormatReference::FreeFormatReference() : numbers_(std::make_unique<Numbers>()) {}
FreeFormatReference::~FreeFormatReference() = default;

// v / 10^k < (2^64 - 922) / 2^64 for v = significand * 2^binary_exponent, compared as
// significand * 2^(binary_exponent + 64) * 10^-k < (2^64 - 922), both sides made integers.
bool FreeFormatReference::BelowDecadeLimit(const ExactSingle& v, int k) {
  Numbers& n = *numbers_;
  const int shift = v.binary_exponent + 64;
  mpz_set_ui(n.left.get(), v.significand);
  // A negative k puts its power of ten on the left side, a positive k on the right, so neither
  // side needs a fraction.
  if (k < 0) mpz_mul(n.left.get(), n.left.get(), n.ten.at(static_cast<std::size_t>(-k)).get());
  mpz_set(n.right.get(), n.limit.at(static_cast<std::size_t>(k > 0 ? k : 0)).get());
  if (shift >= 0) {
    mpz_mul_2exp(n.left.get(), n.left.get(), static_cast<mp_bitcnt_t>(shift));
  } else {
    mpz_mul_2exp(n.right.get(), n.right.get(), static_cast<mp_bitcnt_t>(-shift));
  }
  return mpz_cmp(n.left.get(), n.right.get()) < 0;
}

SixteenDigits FreeFormatReference::Digits(float value) {
  const ExactSingle v = Decompose(value);
  Numbers& n = *numbers_;

  // A first guess from the library logarithm, then the exact conditions decide.
  int k = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(value))))) + 1;
  // The two loops end at the smallest k that passes, even when the guess is off. For 1.0, k = 0
  // fails because 2^64 is not below 2^64 - 922, and k = 1 passes.
  while (!BelowDecadeLimit(v, k))
    ++k;
  while (BelowDecadeLimit(v, k - 1))
    --k;

  // (v / 10^k + 922 / 2^64) * 10^16 = (s * 2^(e + 64) * 10^(16 - k) + 922 * 10^16) / 2^64;
  // numerator and denominator are multiplied by 10^a * 2^b so that both terms are integers.
  const int p = 16 - k;
  const int s = v.binary_exponent + 64;
  // a and b are non-zero only where p or s is negative: k = 20 gives p = -4 and a = 4, so the
  // power p + a is 0.
  const int a = p < 0 ? -p : 0;
  const int b = s < 0 ? -s : 0;
  mpz_mul_ui(n.left.get(), n.ten.at(static_cast<std::size_t>(p + a)).get(), v.significand);
  mpz_mul_2exp(n.left.get(), n.left.get(), static_cast<mp_bitcnt_t>(s + b));
  mpz_mul_2exp(n.right.get(), n.half_digits.at(static_cast<std::size_t>(a)).get(),
               static_cast<mp_bitcnt_t>(b));
  mpz_add(n.left.get(), n.left.get(), n.right.get());
  // Two floor divisions in a row give the same result as one by the product, so nothing is lost by
  // splitting them.
  if (a > 0) mpz_fdiv_q(n.left.get(), n.left.get(), n.ten.at(static_cast<std::size_t>(a)).get());
  mpz_fdiv_q_2exp(n.left.get(), n.left.get(), static_cast<mp_bitcnt_t>(64 + b));

  // The width is checked first, so that the conversion to 64 bits gets a number that fits.
  if (mpz_sizeinbase(n.left.get(), 2) > 64) {
    throw std::logic_error("the exact digits are not sixteen digits long");
  }
  const std::uint64_t digits = exact::GetUnsigned64(n.left.get());
  // The smallest k keeps v / 10^k below 1 - 922 / 2^64 and at no less than a tenth of that, so the
  // rounded sum has sixteen digits.
  if (digits < 1'000'000'000'000'000ULL || digits >= 10'000'000'000'000'000ULL) {
    throw std::logic_error("the exact digits are not sixteen digits long");
  }
  return {digits, k};
}

std::string FreeFormatReference::Text(float value) {
  // Digits needs a non-zero value, because its guess takes a logarithm. Negative zero also
  // compares equal to 0 and loses its sign here.
  if (value == 0) return " 0";
  return SevenDigitText(std::signbit(value) ? '-' : ' ', Digits(value));
}

std::string SevenDigitText(char sign, SixteenDigits sixteen) {
  std::string digits = std::to_string(sixteen.digits);
  // value = digits * 10^dx throughout
  int dx = sixteen.exponent - static_cast<int>(digits.size());
  const auto strip_zeros = [&] {
    while (digits.size() > 1 && digits.back() == '0') {
      digits.pop_back();
      ++dx;
    }
  };
  strip_zeros();

  if (digits.size() > 7) {
    const bool round_up = digits[7] >= '5';
    // Each dropped digit raises the exponent by one: 16777216 keeps 1677721 with dx = 1, and the
    // dropped 6 then rounds it to 1677722.
    dx += static_cast<int>(digits.size()) - 7;
    digits.resize(7);
    if (round_up) {
      // Adding one at the last place turns trailing nines into zeros and carries.
      std::size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
      if (i == 0) {
        // Seven nines become 10000000 with dx unchanged; strip_zeros then cuts this to 1 and adds
        // 7 to dx.
        digits.insert(0, 1, '1');
      } else {
        ++digits[i - 1];
      }
    }
    strip_zeros();
  }

  const int c = static_cast<int>(digits.size());
  const int q = dx + c;
  std::string text(1, sign);
  // q counts the digits before the point, and a negative dx the places after it. 16777216 rounds
  // to q = 8 and becomes 1.677722E+07, while .01 has dx = -2 and stays plain.
  if (q > 7 || dx < -7) {
    const int n = dx + c - 1;
    text += digits.front();
    if (c > 1) text.append(".").append(digits, 1);
    text += n < 0 ? "E-" : "E+";
    text += TwoDigitsAtLeast(std::abs(n));
  } else if (q <= 0) {
    text.append(".").append(static_cast<std::size_t>(-q), '0').append(digits);
  } else if (q < c) {
    const auto point = static_cast<std::size_t>(q);
    text.append(digits, 0, point).append(".").append(digits, point);
  } else {
    // Puts back the zeros that were stripped: 100 is held as 1 with q = 3 and gets two.
    text.append(digits).append(static_cast<std::size_t>(q - c), '0');
  }
  return text;
}

std::string ExactFreeFormat(float value) {
  FreeFormatReference reference;
  return reference.Text(value);
}

}  // namespace tevlan::exact
