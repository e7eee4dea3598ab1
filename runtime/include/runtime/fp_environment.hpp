// SPDX-License-Identifier: MIT

// The floating-point environment keeps one control setting for the whole length of a run, and
// the choice of the arithmetic that computes its values.
#pragma once

#include <cstdint>

#ifndef TEVLAN_SOFTWARE_FLOAT
#define TEVLAN_SOFTWARE_FLOAT 0
#endif

namespace tevlan {

// In the run's control word invalid operation, zero divide and overflow are faults, while
// subnormal operands, underflow and inexact results pass silently. The word also sets a 64-bit
// significand, rounding to nearest and affine infinity.
inline constexpr std::uint16_t kRunControlWord = 0x1332;

// The hardware is given the run's fields with every exception masked, because the arithmetic
// detects its faults itself and the hardware must never trap.
[[nodiscard]] constexpr std::uint16_t HardwareControlWord(std::uint16_t word) {
  return static_cast<std::uint16_t>(word | 0x003FU);
}

// Whether the run computes in software or on the hardware's 80-bit format, and, in the build
// that has no such hardware, the control word the conversion guard saves and loads. Start-up
// chooses the arithmetic; the floating-point stop gives the hardware back.
class FpEnvironment {
 public:
  [[nodiscard]] constexpr bool software_arithmetic() const noexcept {
    return TEVLAN_SOFTWARE_FLOAT != 0 || software_arithmetic_;
  }
  constexpr void UseSoftwareArithmetic(bool software) noexcept { software_arithmetic_ = software; }

  [[nodiscard]] constexpr std::uint16_t control_word() const noexcept { return control_word_; }
  constexpr void set_control_word(std::uint16_t word) noexcept { control_word_ = word; }

 private:
  bool software_arithmetic_ = false;
  std::uint16_t control_word_ = kRunControlWord;
};

// The run has one record. Every operation of the working format reads it, so it is reached
// without a call.
[[nodiscard]] inline FpEnvironment& RunFpEnvironment() noexcept {
  static constinit FpEnvironment record;
  return record;
}

// Computes in software from now on (NO87), or on the hardware again.
inline void UseSoftwareArithmetic(bool software) noexcept {
  RunFpEnvironment().UseSoftwareArithmetic(software);
}

// Loads the run's control setting and clears the sticky exception flags.
void FpReset() noexcept;

}  // namespace tevlan
