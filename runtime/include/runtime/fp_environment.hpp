// The floating-point environment of the run: one control setting for its whole length.
#pragma once

#include <cstdint>

namespace tevlan {

// The run's control word: invalid operation, zero divide and overflow are faults; subnormal
// operands, underflow and inexact results pass silently; 64-bit significand; round to nearest;
// affine infinity.
inline constexpr std::uint16_t kRunControlWord = 0x1332;

// The word the hardware is given: the run's fields with every exception masked, since the
// arithmetic detects its faults itself and the hardware must never trap.
[[nodiscard]] constexpr std::uint16_t HardwareControlWord(std::uint16_t word) {
  return static_cast<std::uint16_t>(word | 0x003FU);
}

// Loads the run's control setting and clears the sticky exception flags.
void FpReset() noexcept;

}  // namespace tevlan
