// SPDX-License-Identifier: MIT

// The number conversions must do their arithmetic at 64-bit precision with rounding to
// nearest, whatever control setting their caller holds. The guard sets that up for the
// length of a conversion and gives the caller's setting back after it.
//
// Every number typed or printed takes a guard, so all of it is inline: a call for each end of
// it cost more than the control word's own instructions.
#pragma once

#include <cstdint>

#include "runtime/fp_environment.hpp"

namespace tevlan {

// The x87 control word keeps the precision, rounding and infinity fields in its upper byte and
// the exception masks in its lower. These are public because the floating-point reset and the
// tests use them too. Without the 80-bit hardware the control word is only the environment's
// record, because the software arithmetic always rounds as the conversions need.
[[nodiscard]] inline std::uint16_t ReadControlWord() noexcept {
#if TEVLAN_SOFTWARE_FLOAT
  return RunFpEnvironment().control_word();
#else
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
#endif
}

inline void LoadControlWord(std::uint16_t word) noexcept {
#if TEVLAN_SOFTWARE_FLOAT
  RunFpEnvironment().set_control_word(word);
#else
  asm volatile("fldcw %0" : : "m"(word));
#endif
}

// The conversions want a 64-bit significand, rounding to nearest and affine infinity, which is
// the upper byte of the run's own word.
inline constexpr std::uint16_t kConversionControl = 0x1300;
inline constexpr std::uint16_t kControlFieldsMask = 0x1F00;

// The guard loads a control word only when the caller's setting differs, which has the same
// effect as always loading it. Nothing inside a conversion loads one, so the caller's setting
// is given back only where the guard changed it, without reading the word again.
class ConversionGuard {
 public:
  ConversionGuard() noexcept : saved_(ReadControlWord()) {
    const auto wanted =
        static_cast<std::uint16_t>((saved_ & ~kControlFieldsMask) | kConversionControl);
    changed_ = wanted != saved_;
    if (changed_) LoadControlWord(wanted);
  }
  ~ConversionGuard() {
    if (changed_) LoadControlWord(saved_);
  }
  ConversionGuard(const ConversionGuard&) = delete;
  ConversionGuard& operator=(const ConversionGuard&) = delete;

 private:
  std::uint16_t saved_;
  bool changed_ = false;
};

}  // namespace tevlan
