// SPDX-License-Identifier: MIT

// Free-format number text has a sign position and at most kSingleDigits significant digits
// (kDoubleDigits for a double). It is in fixed notation when that needs no more digits than
// that before the point and no more places after it, and in exponent notation otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "runtime/single.hpp"

namespace tevlan {

// How many significant digits the text of each type carries at most.
inline constexpr int kSingleDigits = 7;
inline constexpr int kDoubleDigits = 16;
// The longest text of a single, a sign, seven digits, a point and a three-character exponent
// after its letter: -1.234568E+07.
inline constexpr std::size_t kSingleTextLength = 13;

// A digit string holds up to kDoubleDigits significant decimal digits of a magnitude, which is
// 0.d1d2...d{count} * 10^exponent.
struct DigitString {
  std::uint8_t count = 1;
  std::array<char, kDoubleDigits> digits{};
  std::int16_t exponent = 0;
  // The sign is '-' when the sign bit is set and ' ' otherwise; zero always gets ' '.
  char sign = ' ';
};

// A number text holds the text of one number in a fixed buffer, which is enough because a
// single needs at most 13 characters and a double at most 23.
class NumberText {
 public:
  static constexpr std::size_t kCapacity = 24;
  NumberText() = default;
  // The text is filled in place by `write`, which gets the storage and returns the length it
  // wrote.
  template <typename Writer>
  requires std::is_invocable_r_v<std::size_t, Writer, char*>
  explicit NumberText(Writer&& write) {  // NOLINT(bugprone-forwarding-reference-overload)
    length_ = write(chars_.data());
  }
  [[nodiscard]] std::string_view view() const { return {chars_.data(), length_}; }
  // The whole storage, the text first, for a copy of a fixed size that needs no look at the
  // length.
  [[nodiscard]] const std::array<char, kCapacity>& storage() const { return chars_; }
  void Append(char c) { chars_[length_++] = c; }

 private:
  std::array<char, kCapacity> chars_{};
  std::size_t length_ = 0;
};

// The value must be finite: the floating-point environment never lets an infinity or a NaN
// become a value.
[[nodiscard]] DigitString DecimalDigits(double value);
[[nodiscard]] NumberText FormatSingle(single value);
[[nodiscard]] NumberText FormatDouble(double value);

}  // namespace tevlan
