// SPDX-License-Identifier: MIT

#include "console/number_scan.hpp"

#include <cstdint>
#include <optional>

#include "decimal_scan.hpp"
#include "radix_scan.hpp"
#include "runtime/conversion_guard.hpp"
#include "runtime/run_time_error.hpp"
#include "runtime/single_store_check.hpp"
#include "scan_cursor.hpp"

namespace tevlan {
namespace {

using detail::IntegerLiteral;
using detail::ScanCursor;

enum class Suffix : unsigned char { kNone, kAny, kInt16, kInt32 };

// ReadSuffix consumes a type suffix at the cursor. "!" and "#" ask nothing of the number.
Suffix ReadSuffix(ScanCursor& cursor) {
  Suffix suffix = Suffix::kNone;
  switch (cursor.Peek()) {
    case '!':
    case '#':
      suffix = Suffix::kAny;
      break;
    case '%':
      suffix = Suffix::kInt16;
      break;
    case '&':
      suffix = Suffix::kInt32;
      break;
    default:
      return suffix;
  }
  cursor.Advance();
  return suffix;
}

// A "%" or "&" that the number does not fit is a type mismatch. Callers check this before an
// overflow of the number, which it takes precedence over.
template <typename Classify>
void CheckSuffix(Suffix suffix, Classify&& classify) {
  if (suffix != Suffix::kInt16 && suffix != Suffix::kInt32) return;
  const IntegerLiteral literal = classify();
  if (literal == IntegerLiteral::kNone ||
      (suffix == Suffix::kInt16 && literal != IntegerLiteral::kInt16)) {
    RaiseError(kErrorTypeMismatch);
  }
}

int ReadTerminator(ScanCursor& cursor) {
  cursor.SkipFieldBlanks();
  const int c = cursor.Peek();
  if (c != kEndOfLine) cursor.Advance();
  return detail::ToUpper(c);
}

// Storing a binary64 value into a single rounds it once to 24 bits, to nearest with ties to
// even, subnormals included, and faults on overflow from 2^128 on. For a value that is already
// binary64 that is exactly the binary64-to-binary32 conversion, because the SSE rounding mode
// is never changed.
single StoreBinary64(double value) {
  return single::FromFloat(CheckSingleStore(static_cast<float>(value)));
}

ScanResult ScanRadixField(ScanCursor& cursor) {
  ScanResult result;
  const detail::RadixNumber number = detail::ScanRadix(cursor);
  if (!number.has_digit) {
    // A prefix without digits is no number and takes no suffix. Where the field ends there,
    // "&" stands in as the terminator so that the input statement refuses the line rather
    // than reading 0.
    result.terminator = ReadTerminator(cursor);
    if (result.terminator == kEndOfLine) result.terminator = '&';
    return result;
  }
  CheckSuffix(ReadSuffix(cursor), [&] { return number.literal; });
  // Digits beyond 32 bits are an overflow, like a decimal number beyond the range.
  if (number.too_long) RaiseError(kErrorOverflow);
  result.value = StoreBinary64(static_cast<double>(number.value));
  result.terminator = ReadTerminator(cursor);
  return result;
}

// Seven digits spell at most 9999999, below 2^24, so a single holds every such whole number
// exactly, and the general scan rounds it to itself.
constexpr std::size_t kShortWholeDigits = 7;

// A field of a few digits that ends the line is the answer typed most of all. Its value is the
// whole number the digits spell, exact in a single, so it needs neither the working format nor
// the conversion guard.
std::optional<single> ScanShortWhole(const ScanCursor& cursor) {
  const std::string_view rest = cursor.Rest();
  if (rest.empty() || rest.size() > kShortWholeDigits) return std::nullopt;
  std::uint32_t whole = 0;
  for (const char c : rest) {
    const auto digit = static_cast<unsigned char>(c - '0');
    if (digit >= 10) return std::nullopt;
    whole = whole * 10 + digit;
  }
  return single::FromFloat(static_cast<float>(whole));
}

// The general scan of a field whose blanks before it are skipped. It stays inline: a call of
// its own keeps the number in memory between its steps and makes the scan half as slow again.
ScanResult ScanGeneralField(ScanCursor cursor, std::size_t& position) {
  const ConversionGuard guard;
  if (cursor.Peek() == '&') {
    cursor.Advance();
    const ScanResult result = ScanRadixField(cursor);
    position = cursor.Position();
    return result;
  }

  const detail::DecimalNumber number = detail::ScanDecimal(cursor);
  CheckSuffix(ReadSuffix(cursor), [number] { return detail::ClassifyDecimal(number); });
  const detail::Binary64Result binary64 = detail::DecimalToBinary64(number);
  if (binary64.overflow) RaiseError(kErrorOverflow);
  ScanResult result;
  result.value = StoreBinary64(binary64.value);
  result.terminator = ReadTerminator(cursor);
  position = cursor.Position();
  return result;
}

}  // namespace

ScanResult ScanField(std::string_view line, std::size_t& position, TypeCode /*type*/) {
  ScanCursor cursor(line, position);
  cursor.SkipFieldBlanks();
  if (const std::optional<single> whole = ScanShortWhole(cursor)) {
    position = line.size();
    return {.value = *whole, .terminator = kEndOfLine};
  }
  return ScanGeneralField(cursor, position);
}

}  // namespace tevlan
