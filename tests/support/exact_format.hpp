// SPDX-License-Identifier: MIT

// This is an exact reference for the free-format text of a single, to check the program's 80-bit
// digit generator against. The digits come from big-integer arithmetic on the exact value, and the
// rounding to seven digits and the layout are written separately from the program's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tevlan::exact {

// For a magnitude v > 0: k is the smallest integer with v / 10^k < 1 - 922 * 2^-64, and
// digits = floor((v / 10^k + 922 * 2^-64) * 10^16), a number of exactly 16 decimal digits.
struct SixteenDigits {
  std::uint64_t digits = 0;
  int exponent = 0;
};

// A finite non-zero single as significand * 2^binary_exponent.
struct ExactSingle {
  std::uint32_t significand;
  int binary_exponent;
};

// Holds its own powers of ten and scratch numbers, so that repeated conversions allocate
// nothing; one per thread.
class FreeFormatReference {
 public:
  FreeFormatReference();
  ~FreeFormatReference();
  FreeFormatReference(const FreeFormatReference&) = delete;
  FreeFormatReference& operator=(const FreeFormatReference&) = delete;

  // The magnitude of a finite, non-zero single.
  [[nodiscard]] SixteenDigits Digits(float value);

  // Text gives the text of a finite single: the sign position, then the body.
  [[nodiscard]] std::string Text(float value);

 private:
  struct Numbers;
  [[nodiscard]] bool BelowDecadeLimit(const ExactSingle& v, int k);
  std::unique_ptr<Numbers> numbers_;
};

// Sixteen digits 0.d1...d16 * 10^exponent rounded half up to seven and laid out.
[[nodiscard]] std::string SevenDigitText(char sign, SixteenDigits digits);

// One-off convenience: builds a reference for each call.
[[nodiscard]] std::string ExactFreeFormat(float value);

}  // namespace tevlan::exact
