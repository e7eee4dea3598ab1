// The number conversions must do their arithmetic at 64-bit precision with rounding to
// nearest, whatever control setting their caller holds. The guard sets that up for the
// length of a conversion and gives the caller's setting back after it.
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

// The x87 control word keeps the precision, rounding and infinity fields in its upper byte and
// the exception masks in its lower. These are public because the floating-point reset and the
// tests use them too.
[[nodiscard]] std::uint16_t ReadControlWord() noexcept;
void LoadControlWord(std::uint16_t word) noexcept;

// The conversions want a 64-bit significand, rounding to nearest and affine infinity, which is
// the upper byte of the run's own word.
inline constexpr std::uint16_t kConversionControl = 0x1300;
inline constexpr std::uint16_t kControlFieldsMask = 0x1F00;

}  // namespace tevlan
