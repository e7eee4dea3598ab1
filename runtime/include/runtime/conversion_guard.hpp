// The conversion guard: the number conversions do their arithmetic at 64-bit precision with
// rounding to nearest whatever control setting their caller holds, and give it back after.
#pragma once

#include <cstdint>

namespace tevlan {

class ConversionGuard {
 public:
  ConversionGuard() noexcept;
  ~ConversionGuard();
  ConversionGuard(const ConversionGuard&) = delete;
  ConversionGuard& operator=(const ConversionGuard&) = delete;

 private:
  std::uint16_t saved_;
};

// The x87 control word: precision, rounding and infinity fields in the upper byte, the
// exception masks in the lower. Exposed for the floating-point reset and for tests.
[[nodiscard]] std::uint16_t ReadControlWord() noexcept;
void LoadControlWord(std::uint16_t word) noexcept;

// 64-bit significand, round to nearest, affine infinity: the upper byte of the run's word.
inline constexpr std::uint16_t kConversionControl = 0x1300;
inline constexpr std::uint16_t kControlFieldsMask = 0x1F00;

}  // namespace tevlan
