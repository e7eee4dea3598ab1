// SPDX-License-Identifier: MIT

// Nine significant digits identify every single, so scanning them, in exponent or in fixed
// notation, must give back the same bit pattern, subnormals and both signs included.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_scan.hpp"
#include "runtime/run_time_error.hpp"

namespace tevlan {
namespace {

constexpr std::size_t kRandomSample = 1'000'000;

// Random finite patterns, then the first three and the last pattern of every binade.
std::vector<std::uint32_t> SamplePatterns() {
  std::vector<std::uint32_t> patterns;
  std::mt19937 random(0x5CA11ED);
  while (patterns.size() < kRandomSample) {
    const auto bits = static_cast<std::uint32_t>(random());
    if (std::isfinite(std::bit_cast<float>(bits))) patterns.push_back(bits);
  }
  for (std::uint32_t sign : {0U, 0x80000000U}) {
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
      const std::uint32_t boundary = sign | (exponent << 23);
      for (std::uint32_t bits : {boundary, boundary + 1, boundary + 2, boundary | 0x7FFFFFU}) {
        patterns.push_back(bits);
      }
    }
  }
  return patterns;
}

// "%.8e" text: [-]d.dddddddde[+-]xx.
std::string_view ExponentText(float value, std::array<char, 32>& buffer) {
  const int n = std::snprintf(buffer.data(), buffer.size(), "%.8e", static_cast<double>(value));
  return {buffer.data(), static_cast<std::size_t>(n)};
}

// The same nine digits with the point moved by the exponent: leading zeros after the point for
// small values, zeros before the point (beyond the 18 kept digits for large ones).
std::string_view FixedText(std::string_view exponent_text, std::array<char, 64>& buffer) {
  std::size_t at = 0;
  std::size_t i = 0;
  if (exponent_text[0] == '-') buffer[at++] = exponent_text[i++];
  const char* digits_begin = exponent_text.data() + i;
  char digits[9];
  digits[0] = digits_begin[0];
  for (int k = 1; k < 9; ++k)
    digits[k] = digits_begin[k + 1];  // skip the point
  int exponent = 0;
  for (const char c : exponent_text.substr(i + 12))
    exponent = exponent * 10 + (c - '0');
  if (exponent_text[i + 11] == '-') exponent = -exponent;
  if (exponent < 0) {
    buffer[at++] = '.';
    for (int k = -1; k > exponent; --k)
      buffer[at++] = '0';
    for (char d : digits)
      buffer[at++] = d;
  } else {
    for (int k = 0; k < 9 || k <= exponent; ++k) {
      if (k == exponent + 1) buffer[at++] = '.';
      buffer[at++] = k < 9 ? digits[k] : '0';
    }
  }
  return {buffer.data(), at};
}

TEST(ScanRoundTrip, NineDigitTextGivesBackEverySingle) {
  const std::vector<std::uint32_t> patterns = SamplePatterns();
  std::size_t failures = 0;
  std::size_t scanned = 0;
  std::array<char, 32> exponent_buffer{};
  std::array<char, 64> fixed_buffer{};
  for (const std::uint32_t bits : patterns) {
    const std::string_view exponent_text =
        ExponentText(std::bit_cast<float>(bits), exponent_buffer);
    for (const std::string_view text : {exponent_text, FixedText(exponent_text, fixed_buffer)}) {
      std::size_t position = 0;
      std::uint32_t result = 0;
      int terminator = 0;
      try {
        const ScanResult scan = ScanField(text, position, TypeCode::kSingle);
        result = scan.value.bits();
        terminator = scan.terminator;
      } catch (const RunTimeError& error) {
        terminator = -error.code().value();
      }
      ++scanned;
      // A zero of either sign scans as +0, but the sign of a zero is never seen.
      const std::uint32_t expected = (bits & 0x7FFFFFFFU) == 0 ? 0 : bits;
      if (result != expected || terminator != kEndOfLine || position != text.size()) {
        if (++failures <= 10) {
          ADD_FAILURE() << std::string(text) << ": got " << std::hex << result << " terminator "
                        << std::dec << terminator << ", expected " << std::hex << expected;
        }
      }
    }
  }
  EXPECT_EQ(failures, 0U) << "of " << scanned << " texts";
  EXPECT_GE(scanned, 2 * kRandomSample);
}

}  // namespace
}  // namespace tevlan
