// SPDX-License-Identifier: MIT

#include "console/number_text.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "byte_words.hpp"
#include "digit_generator.hpp"
#include "runtime/conversion_guard.hpp"
#include "runtime/working.hpp"
#include "unsigned128.hpp"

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
// whole-word stores, which write the lowest byte first on every machine. The text buffer has
// room for a word stored at any place that a single's text reaches.
static_assert(kSingleDigits <= 8, "a single's digits fill one 64-bit word");
// The farthest store comes after the sign, the point and the most zeros before the digits, and
// writes a whole word.
static_assert(NumberText::kCapacity >= 2 + (kSingleDigits - 1) + sizeof(std::uint64_t));

constexpr std::uint64_t kZeroCharacters = 0x3030'3030'3030'3030ULL;
constexpr std::uint32_t kSmallestOfSingleDigits = PowerOfTen(kSingleDigits - 1);
constexpr std::uint32_t kPastSingleDigits = PowerOfTen(kSingleDigits);

// SingleDigitBytes gives the kSingleDigits digits of n as byte values 0 to 9, d1 in the lowest
// byte. The digits are split in parallel lanes of one word: n as two halves of four digits,
// each half as two pairs, each pair as two digits. The eight digits have a leading 0 above
// d1, which the last shift drops.
constexpr std::uint64_t SingleDigitBytes(std::uint32_t n) {
  static_assert(kSingleDigits == 7, "the lanes hold eight digits, the first of them 0");
  std::uint64_t lanes = n / 10000U | static_cast<std::uint64_t>(n % 10000U) << 32U;
  // x * 10486 >> 20 is x / 100 for x < 10000, and x * 103 >> 10 is x / 10 for x < 100; no
  // product reaches the next lane.
  const std::uint64_t hundreds = (lanes * 10486U >> 20U) & 0x0000'007F'0000'007FULL;
  lanes = hundreds | (lanes - 100U * hundreds) << 16U;
  const std::uint64_t tens = (lanes * 103U >> 10U) & 0x000F'000F'000F'000FULL;
  lanes = tens | (lanes - 10U * tens) << 8U;
  return lanes >> 8U;
}
static_assert(SingleDigitBytes(1'234'567) == 0x07'06'05'04'03'02'01ULL);
static_assert(SingleDigitBytes(9'999'999) == 0x09'09'09'09'09'09'09ULL);
static_assert(SingleDigitBytes(1'000'000) == 0x01ULL);

// A whole number below 10^kSingleDigits is its own digits, with nothing to round: KeptDigits
// gives them for such a magnitude, without scaling it.
struct KeptDigits {
  std::uint32_t kept;  // The digits d1...d7 as a number of exactly kSingleDigits digits.
  int k;
};

constexpr std::array<std::uint32_t, kSingleDigits + 1> kSmallPowersOfTen = [] {
  std::array<std::uint32_t, kSingleDigits + 1> powers{};
  for (int n = 0; n <= kSingleDigits; ++n)
    powers[static_cast<std::size_t>(n)] = static_cast<std::uint32_t>(PowerOfTen(n));
  return powers;
}();

// WholeDigits gives the kept digits when the magnitude is a whole number below
// 10^kSingleDigits, and a k of 0 otherwise.
constexpr KeptDigits WholeDigits(std::uint32_t magnitude_bits) {
  constexpr int kBias = 127;
  constexpr int kFractionWidth = 23;
  const int power = static_cast<int>(magnitude_bits >> 23U) - kBias;
  // Below 1 a value is not whole; from 2^23 on every single is whole, but 10^7 lies below
  // 2^24, so those need the test of the value.
  if (power < 0 || power > kFractionWidth) return {0, 0};
  const std::uint32_t significand = (magnitude_bits & 0x7F'FFFFU) | 0x80'0000U;
  const auto below_point = static_cast<unsigned>(kFractionWidth - power);
  if ((significand & ((1U << below_point) - 1U)) != 0) return {0, 0};
  const std::uint32_t whole = significand >> below_point;
  if (whole >= kSmallPowersOfTen[kSingleDigits]) return {0, 0};
  int k = 1;
  while (whole >= kSmallPowersOfTen[static_cast<std::size_t>(k)])
    ++k;
  return {whole * kSmallPowersOfTen[static_cast<std::size_t>(kSingleDigits - k)], k};
}
static_assert(WholeDigits(single::FromFloat(1.0F).bits()).kept == 1'000'000);
static_assert(WholeDigits(single::FromFloat(10.0F).bits()).k == 2);
static_assert(WholeDigits(single::FromFloat(9'999'999.0F).bits()).kept == 9'999'999);
static_assert(WholeDigits(single::FromFloat(10'000'000.0F).bits()).k == 0);
static_assert(WholeDigits(single::FromFloat(2.5F).bits()).k == 0);
static_assert(WholeDigits(single::FromFloat(0.5F).bits()).k == 0);

using detail::StoreWord;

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

// The eight leading digits of a magnitude, 0.d1...d8 * 10^k, the last of them only for
// rounding.
struct RoundingDigits {
  std::uint32_t digits;
  int k;
};

// KeptOf rounds the eighth digit half up into the seven kept, whatever follows it.
KeptDigits KeptOf(RoundingDigits eight) {
  std::uint32_t kept = (eight.digits + 5) / 10;
  int k = eight.k;
  // All nines carried all the way give the digit 1, a decade up.
  if (kept == kPastSingleDigits) {
    kept = kSmallestOfSingleDigits;
    ++k;
  }
  return {kept, k};
}

// EstimateOfSingle estimates the decimal exponent of a magnitude that is not zero.
int EstimateOfSingle(std::uint32_t magnitude_bits) {
  return detail::EstimateDecimalExponent(detail::FieldsOfSingle(magnitude_bits));
}

// WorkingScaledDigits scales the magnitude into [0.1, 1) in the working format, which every
// single allows. Only magnitudes far from 1 need it, so it stays apart from the common path,
// which then keeps its values in registers.
[[gnu::noinline]] RoundingDigits WorkingScaledDigits(std::uint32_t magnitude_bits) {
  const detail::ScaledMagnitude scaled = [&] {
    const ConversionGuard guard;
    return detail::ScaleMagnitude(Working::FromFloat(std::bit_cast<float>(magnitude_bits)),
                                  EstimateOfSingle(magnitude_bits));
  }();
  return {static_cast<std::uint32_t>(
              detail::LeadingDigits(scaled.fraction, PowerOfTen(kSingleDigits + 1))),
          scaled.exponent};
}

// Near 1 a single's digits come from integers alone: for an estimate within kExactEstimates
// of 0, magnitude * 10^(8 - k) is the significand times a power of ten and a power of two,
// which one 128-bit product holds exactly. These are the exact digits with the same half unit
// added, and so the digits that the working format's scaling gives too: the tests compare the
// two for every single.
constexpr int kExactEstimates = 7;
constexpr int kRoundingDigits = kSingleDigits + 1;

constexpr std::array<std::uint64_t, kRoundingDigits + kExactEstimates + 1> kScaleFactors = [] {
  std::array<std::uint64_t, kRoundingDigits + kExactEstimates + 1> factors{};
  for (std::size_t n = 0; n < factors.size(); ++n)
    factors[n] = PowerOfTen(static_cast<int>(n));
  return factors;
}();

// A normal single's magnitude as significand * 2^-point.
struct BinaryMagnitude {
  std::uint32_t significand;
  int point;
};

// DigitsAtScale gives floor(magnitude * 10^(8 - k) + 922 * 2^-64 * 10^8), computed in units of
// 2^-64: the eight leading digits when 10^(k - 1) <= magnitude < 10^k.
std::uint64_t DigitsAtScale(BinaryMagnitude magnitude, int k) {
  using detail::Unsigned128;
  const Unsigned128 scaled = Unsigned128::Product(
      magnitude.significand, kScaleFactors[static_cast<std::size_t>(kRoundingDigits - k)]);
  const Unsigned128 half_unit =
      Unsigned128::Product(detail::kHalfUnit, kScaleFactors[kRoundingDigits]);
  const auto shift = static_cast<unsigned>(64 - magnitude.point);
  return ((scaled << shift) + half_unit).High();
}

std::optional<RoundingDigits> ExactlyScaledDigits(std::uint32_t magnitude_bits) {
  const int estimate = EstimateOfSingle(magnitude_bits);
  if (estimate < -kExactEstimates || estimate > kExactEstimates) return std::nullopt;
  // From 10^-9 to 10^8 a single is normal and its significand's point lies from 3 places to
  // its right to 53 to its left, so the shift to units of 2^-64 is 11 to 67 places and the
  // product, below 10^9 * 2^64, stays within the 128 bits.
  const BinaryMagnitude magnitude{.significand = (magnitude_bits & 0x7F'FFFFU) | 0x80'0000U,
                                  .point = 150 - static_cast<int>(magnitude_bits >> 23U)};
  int k = estimate;
  std::uint64_t digits = DigitsAtScale(magnitude, k);
  // The estimate is at most one too low: then the magnitude is a decade up.
  if (digits >= kScaleFactors[kRoundingDigits]) digits = DigitsAtScale(magnitude, ++k);
  return RoundingDigits{static_cast<std::uint32_t>(digits), k};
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
  KeptDigits whole = WholeDigits(magnitude_bits);
  if (whole.k == 0) {
    const std::optional<RoundingDigits> exact = ExactlyScaledDigits(magnitude_bits);
    whole = KeptOf(exact ? *exact : WorkingScaledDigits(magnitude_bits));
  }
  const std::uint32_t kept = whole.kept;
  const int k = whole.k;
  const std::uint64_t digits = SingleDigitBytes(kept);
  // Trailing zero digits are the zero bytes at the top of the digits; d1 is not 0.
  constexpr unsigned kBitsAboveDigits = 8U * (8U - kSingleDigits);
  const int c =
      kSingleDigits -
      static_cast<int>(static_cast<unsigned>(std::countl_zero(digits << kBitsAboveDigits)) / 8U);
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
