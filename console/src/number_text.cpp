#include "console/number_text.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "digit_generator.hpp"
#include "runtime/conversion_guard.hpp"
#include "runtime/working.hpp"

namespace tevlan {
namespace {

constexpr std::uint64_t kTenToThe8 = 100'000'000;
constexpr std::uint64_t kTenToThe16 = 10'000'000'000'000'000;

// The value digits * 10^dx, c digits without trailing zeros: fixed notation when that needs
// at most `limit` digits before the point and `limit` places after it, else exponent notation.
// Writes at `out` and returns the length.
std::size_t LayOut(char* out, char sign, const char* digits, int c, int dx, int limit,
                   char exponent_letter) {
  char* const start = out;
  const auto copy = [&](const char* from, int n) {
    for (; n > 0; --n)
      *out++ = *from++;
  };
  const auto zeros = [&](int n) {
    for (; n > 0; --n)
      *out++ = '0';
  };
  const int q = dx + c;  // digits before the point, when positive
  *out++ = sign;
  if (q > limit || dx < -limit) {
    *out++ = digits[0];
    if (c > 1) {
      *out++ = '.';
      copy(digits + 1, c - 1);
    }
    *out++ = exponent_letter;
    int n = q - 1;
    *out++ = n < 0 ? '-' : '+';
    if (n < 0) n = -n;
    if (n >= 100) {
      *out++ = static_cast<char>('0' + n / 100);
      n %= 100;
    }
    *out++ = static_cast<char>('0' + n / 10);
    *out++ = static_cast<char>('0' + n % 10);
  } else if (q <= 0) {
    *out++ = '.';
    zeros(-q);
    copy(digits, c);
  } else if (q < c) {
    copy(digits, q);
    *out++ = '.';
    copy(digits + q, c - q);
  } else {
    copy(digits, c);
    zeros(q - c);
  }
  return static_cast<std::size_t>(out - start);
}

NumberText ZeroText() {
  return NumberText([](char* out) -> std::size_t {
    out[0] = ' ';
    out[1] = '0';
    return 2;
  });
}

// The text of a single is on the path of every print, so its seven digits are held as the
// bytes of one 64-bit word, d1 in the lowest, and placed with whole-word stores: the text
// buffer has room for a word stored at any place that a single's text reaches.
static_assert(std::endian::native == std::endian::little);
static_assert(NumberText::kCapacity >= 16);

constexpr std::uint64_t kZeroCharacters = 0x3030'3030'3030'3030ULL;

// Two digits of n < 100 as two bytes, tens first.
constexpr std::uint64_t DigitPair(std::uint32_t n) {
  const std::uint32_t tens = (n * 103U) >> 10U;  // n / 10 for n < 100
  return tens | static_cast<std::uint64_t>(n - 10 * tens) << 8U;
}

// The digits of 1000000 <= n <= 9999999 as byte values 0 to 9, d1 in the lowest byte.
constexpr std::uint64_t SevenDigits(std::uint32_t n) {
  const std::uint32_t high = n / 10'000;  // d1 d2 d3
  const std::uint32_t low = n % 10'000;   // d4 d5 d6 d7
  return (high / 100) | DigitPair(high % 100) << 8U | DigitPair(low / 100) << 24U |
         DigitPair(low % 100) << 40U;
}

void StoreWord(char* out, std::uint64_t word) {
  std::memcpy(out, &word, sizeof word);
}

// LayOut for a single: c digits, as characters in the bytes of `digits`, worth
// 0.d1...dc * 10^k. Bytes past the c digits may be written but lie past the length.
std::size_t LayOutSeven(char* out, char sign, std::uint64_t digits, int c, int k) {
  const int dx = k - c;
  out[0] = sign;
  if (k > 7 || dx < -7) {
    out[1] = static_cast<char>(digits);
    int at = 2;
    if (c > 1) {
      out[2] = '.';
      StoreWord(out + 3, digits >> 8U);
      at = 2 + c;
    }
    int n = k - 1;  // never three digits for a single
    out[at] = 'E';
    out[at + 1] = n < 0 ? '-' : '+';
    if (n < 0) n = -n;
    out[at + 2] = static_cast<char>('0' + n / 10);
    out[at + 3] = static_cast<char>('0' + n % 10);
    return static_cast<std::size_t>(at + 4);
  }
  if (k <= 0) {  // "." and -k zeros, at most six
    out[1] = '.';
    StoreWord(out + 2, kZeroCharacters);
    StoreWord(out + 2 - k, digits);
    return static_cast<std::size_t>(2 - k + c);
  }
  StoreWord(out + 1, digits);
  if (k < c) {
    out[1 + k] = '.';
    StoreWord(out + 2 + k, digits >> (8U * static_cast<unsigned>(k)));
    return static_cast<std::size_t>(2 + c);
  }
  // The word holds "0" in every byte past the c digits and k <= 7: the k - c zeros are there.
  return static_cast<std::size_t>(1 + k);
}

}  // namespace

DigitString DecimalDigits(double value) {
  DigitString result;
  result.digits[0] = '0';
  if (value == 0) return result;  // the blank sign position whatever the sign bit says
  result.sign = value < 0 ? '-' : ' ';
  const detail::ScaledMagnitude scaled = [&] {
    const ConversionGuard guard;
    const Working magnitude = Working::FromDouble(value < 0 ? -value : value);
    const WorkingParts parts = magnitude.Parts();
    return detail::ScaleMagnitude(
        magnitude, detail::EstimateDecimalExponent(
                       parts.biased_exponent, static_cast<unsigned>(parts.significand >> 56U)));
  }();

  std::uint64_t d = detail::LeadingDigits(scaled.fraction, kTenToThe16);
  for (auto i = result.digits.size(); i-- > 0;) {
    result.digits[i] = static_cast<char>('0' + d % 10);
    d /= 10;
  }
  // The first digit is never 0, so the loop stops there at the latest.
  std::size_t count = result.digits.size();
  while (result.digits[count - 1] == '0')
    --count;
  result.count = static_cast<std::uint8_t>(count);
  result.exponent = static_cast<std::int16_t>(scaled.exponent);
  return result;
}

NumberText FormatSingle(single value) {
  const std::uint32_t magnitude_bits = value.bits() & 0x7FFF'FFFFU;
  if (magnitude_bits == 0) return ZeroText();
  const detail::WidenedFields fields = detail::FieldsOfSingle(magnitude_bits);
  const detail::ScaledMagnitude scaled = [&] {
    const ConversionGuard guard;
    return detail::ScaleMagnitude(
        Working::FromFloat(std::bit_cast<float>(magnitude_bits)),
        detail::EstimateDecimalExponent(fields.biased_exponent, fields.top_bits));
  }();

  // Only the first eight of the sixteen digits matter: seven are kept and the eighth rounds
  // them half up, whatever follows it. The digits of the magnitude are 0.d1...d8 * 10^k.
  const auto first_eight =
      static_cast<std::uint32_t>(detail::LeadingDigits(scaled.fraction, kTenToThe8));
  std::uint32_t seven = (first_eight + 5) / 10;
  int k = scaled.exponent;
  if (seven == 10'000'000) {  // 9999999 carried all the way: the digit 1, a decade up
    seven = 1'000'000;
    ++k;
  }
  const std::uint64_t digits = SevenDigits(seven);
  // Trailing zero digits are the zero bytes at the top; d1 is not 0.
  const int c = 7 - std::countl_zero(digits << 8U) / 8;
  const char sign = (value.bits() >> 31U) != 0 ? '-' : ' ';
  return NumberText(
      [&](char* out) { return LayOutSeven(out, sign, digits + kZeroCharacters, c, k); });
}

NumberText FormatDouble(double value) {
  if (value == 0) return ZeroText();
  // Sixteen digits at most, so the rounding to sixteen drops none.
  const DigitString d = DecimalDigits(value);
  return NumberText([&](char* out) {
    return LayOut(out, d.sign, d.digits.data(), d.count, d.exponent - d.count, 16, 'D');
  });
}

}  // namespace tevlan
