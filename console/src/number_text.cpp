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

constexpr std::uint64_t PowerOfTen(int n) {
  std::uint64_t power = 1;
  for (; n > 0; --n)
    power *= 10;
  return power;
}

// The notation says how the value 0.d1...dc * 10^k is written for a type of `limit` digits. It
// is fixed when that needs at most `limit` digits before the point and `limit` places after it,
// and exponent notation otherwise.
enum class Notation : std::uint8_t {
  kExponent,     // This writes d1.d2...dc, the letter, the sign and the exponent k - 1.
  kPointFirst,   // This writes ".", -k zeros and the digits.
  kPointInside,  // This writes k digits, "." and the rest.
  kWhole,        // This writes the digits and k - c zeros.
};

constexpr Notation NotationOf(int c, int k, int limit) {
  if (k > limit || k - c < -limit) return Notation::kExponent;
  if (k <= 0) return Notation::kPointFirst;
  if (k < c) return Notation::kPointInside;
  return Notation::kWhole;
}

// PutExponent writes the sign of the exponent and at least two digits, and returns the place
// after them.
char* PutExponent(char* out, int n) {
  *out++ = n < 0 ? '-' : '+';
  if (n < 0) n = -n;
  if (n >= 100) {
    *out++ = static_cast<char>('0' + n / 100);
    n %= 100;
  }
  *out++ = static_cast<char>('0' + n / 10);
  *out++ = static_cast<char>('0' + n % 10);
  return out;
}

// LayOutDouble writes the text of a double, c digits worth 0.d1...dc * 10^k, at `out` and
// returns its length.
std::size_t LayOutDouble(char* out, char sign, const char* digits, int c, int k) {
  char* const start = out;
  const auto copy = [&](const char* from, int n) {
    for (; n > 0; --n)
      *out++ = *from++;
  };
  const auto zeros = [&](int n) {
    for (; n > 0; --n)
      *out++ = '0';
  };
  *out++ = sign;
  switch (NotationOf(c, k, kDoubleDigits)) {
    case Notation::kExponent:
      *out++ = digits[0];
      if (c > 1) {
        *out++ = '.';
        copy(digits + 1, c - 1);
      }
      *out++ = 'D';
      out = PutExponent(out, k - 1);
      break;
    case Notation::kPointFirst:
      *out++ = '.';
      zeros(-k);
      copy(digits, c);
      break;
    case Notation::kPointInside:
      copy(digits, k);
      *out++ = '.';
      copy(digits + k, c - k);
      break;
    case Notation::kWhole:
      copy(digits, c);
      zeros(k - c);
      break;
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

// A single's digits are held as the bytes of one 64-bit word, d1 in the lowest, and placed with
// whole-word stores. The text buffer has room for a word stored at any place that a single's
// text reaches.
static_assert(std::endian::native == std::endian::little);
static_assert(kSingleDigits <= 8, "a single's digits fill one 64-bit word");
// The farthest store comes after the sign, the point and the most zeros before the digits, and
// writes a whole word.
static_assert(NumberText::kCapacity >= 2 + (kSingleDigits - 1) + sizeof(std::uint64_t));

constexpr std::uint64_t kZeroCharacters = 0x3030'3030'3030'3030ULL;
constexpr std::uint32_t kSmallestOfSingleDigits = PowerOfTen(kSingleDigits - 1);
constexpr std::uint32_t kPastSingleDigits = PowerOfTen(kSingleDigits);

// DigitPair gives the two digits of n < 100 as two bytes, tens first.
constexpr std::uint64_t DigitPair(std::uint32_t n) {
  const std::uint32_t tens = (n * 103U) >> 10U;  // This is n / 10 for n < 100.
  return tens | static_cast<std::uint64_t>(n - 10 * tens) << 8U;
}

// SingleDigitBytes gives the kSingleDigits digits of n as byte values 0 to 9, d1 in the lowest
// byte. The pairs are taken from the right, so an odd count leaves d1 alone.
constexpr std::uint64_t SingleDigitBytes(std::uint32_t n) {
  std::uint64_t bytes = 0;
  int at = kSingleDigits;
  for (; at >= 2; at -= 2) {
    bytes |= DigitPair(n % 100) << (8U * static_cast<unsigned>(at - 2));
    n /= 100;
  }
  return at == 1 ? bytes | n : bytes;
}
static_assert(SingleDigitBytes(1'234'567) == 0x07'06'05'04'03'02'01ULL);

void StoreWord(char* out, std::uint64_t word) {
  std::memcpy(out, &word, sizeof word);
}

// PackedDigits holds the c digits of a single as characters in the bytes of `characters`, d1 in
// the lowest, worth 0.d1...dc * 10^k.
struct PackedDigits {
  std::uint64_t characters;
  int c;
  int k;
};

// LayOutSingle writes the text of a single: its sign position, then its digits laid out. Bytes
// past the c digits may be written, but they lie past the length.
std::size_t LayOutSingle(char* out, char sign, PackedDigits packed) {
  const auto [digits, c, k] = packed;
  out[0] = sign;
  switch (NotationOf(c, k, kSingleDigits)) {
    case Notation::kExponent: {
      out[1] = static_cast<char>(digits);
      int at = 2;
      if (c > 1) {
        out[2] = '.';
        StoreWord(out + 3, digits >> 8U);
        at = 2 + c;
      }
      out[at] = 'E';
      return static_cast<std::size_t>(PutExponent(out + at + 1, k - 1) - out);
    }
    case Notation::kPointFirst:  // The -k zeros after "." are fewer than kSingleDigits.
      out[1] = '.';
      StoreWord(out + 2, kZeroCharacters);
      StoreWord(out + 2 - k, digits);
      return static_cast<std::size_t>(2 - k + c);
    case Notation::kPointInside:
      StoreWord(out + 1, digits);
      out[1 + k] = '.';
      StoreWord(out + 2 + k, digits >> (8U * static_cast<unsigned>(k)));
      return static_cast<std::size_t>(2 + c);
    case Notation::kWhole:
      // The word holds "0" in every byte past the c digits, so the k - c zeros are there.
      StoreWord(out + 1, digits);
      return static_cast<std::size_t>(1 + k);
  }
  return 0;
}

}  // namespace

DigitString DecimalDigits(double value) {
  DigitString result;
  result.digits[0] = '0';
  if (value == 0) return result;  // Zero gets the blank sign whatever the sign bit says.
  result.sign = value < 0 ? '-' : ' ';
  const detail::ScaledMagnitude scaled = [&] {
    const ConversionGuard guard;
    const Working magnitude = Working::FromDouble(value < 0 ? -value : value);
    const WorkingParts parts = magnitude.Parts();
    return detail::ScaleMagnitude(
        magnitude, detail::EstimateDecimalExponent(
                       {.biased_exponent = parts.biased_exponent,
                        .top_bits = static_cast<unsigned>(parts.significand >> 56U)}));
  }();

  std::uint64_t d = detail::LeadingDigits(scaled.fraction, PowerOfTen(kDoubleDigits));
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
    return detail::ScaleMagnitude(Working::FromFloat(std::bit_cast<float>(magnitude_bits)),
                                  detail::EstimateDecimalExponent(fields));
  }();

  // Only one digit past the kept ones matters: it rounds them half up, whatever follows it.
  // The digits of the magnitude are 0.d1d2... * 10^k.
  const auto with_rounding_digit = static_cast<std::uint32_t>(
      detail::LeadingDigits(scaled.fraction, PowerOfTen(kSingleDigits + 1)));
  std::uint32_t kept = (with_rounding_digit + 5) / 10;
  int k = scaled.exponent;
  // All nines carried all the way give the digit 1, a decade up.
  if (kept == kPastSingleDigits) {
    kept = kSmallestOfSingleDigits;
    ++k;
  }
  const std::uint64_t digits = SingleDigitBytes(kept);
  // Trailing zero digits are the zero bytes at the top of the digits; d1 is not 0.
  constexpr unsigned kBitsAboveDigits = 8U * (8U - kSingleDigits);
  const int c = kSingleDigits - std::countl_zero(digits << kBitsAboveDigits) / 8;
  const char sign = (value.bits() >> 31U) != 0 ? '-' : ' ';
  return NumberText([&](char* out) {
    return LayOutSingle(out, sign, {.characters = digits + kZeroCharacters, .c = c, .k = k});
  });
}

NumberText FormatDouble(double value) {
  if (value == 0) return ZeroText();
  // DecimalDigits gives as many digits as the text carries, so the text needs no rounding of its
  // own.
  const DigitString d = DecimalDigits(value);
  return NumberText(
      [&](char* out) { return LayOutDouble(out, d.sign, d.digits.data(), d.count, d.exponent); });
}

}  // namespace tevlan
