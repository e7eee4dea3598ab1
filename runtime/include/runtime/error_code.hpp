// SPDX-License-Identifier: MIT

// An error code says what failed in a run. It is a numbered error (1 to 255), an error of the
// environment (group 0x90), a start-up error (group 0x98), a fatal fault (group 0x9A) or the
// break at a prompt.
#pragma once

#include <cstdint>

#include "runtime/message_number.hpp"

namespace tevlan {

class ErrorCode {
 public:
  constexpr explicit ErrorCode(std::uint16_t value) noexcept : value_(value) {}
  // A fatal fault has a report of its own and ends the process as a failure.
  [[nodiscard]] static constexpr ErrorCode FatalFault(std::uint8_t number) noexcept {
    return ErrorCode(static_cast<std::uint16_t>(kFatalFaultGroup | number));
  }

  [[nodiscard]] constexpr std::uint16_t value() const noexcept { return value_; }
  [[nodiscard]] constexpr bool IsFatalFault() const noexcept {
    return (value_ & 0xFF00U) == kFatalFaultGroup;
  }
  // Numbered errors and the environment's fatal errors name where they happened; start-up
  // errors and the rest have nowhere in the program to name.
  [[nodiscard]] constexpr bool HasLocation() const noexcept {
    return (value_ >= 1 && value_ <= 255) || (value_ >> 8U) == 0x90;
  }
  // A numbered error keeps its text in a group of its own; every other code is the number of
  // its own text.
  [[nodiscard]] constexpr MessageNumber message() const noexcept {
    return MessageNumber((value_ >> 8U) == 0 ? static_cast<std::uint16_t>(kNumberedGroup + value_)
                                             : value_);
  }

  friend constexpr bool operator==(ErrorCode, ErrorCode) = default;

 private:
  static constexpr std::uint16_t kNumberedGroup = 0x1000;
  static constexpr std::uint16_t kFatalFaultGroup = 0x9A00;
  std::uint16_t value_;
};

// The numbered errors this system raises.
inline constexpr ErrorCode kErrorIllegalFunctionCall{5};
inline constexpr ErrorCode kErrorOverflow{6};
inline constexpr ErrorCode kErrorSubscriptOutOfRange{9};
inline constexpr ErrorCode kErrorDivisionByZero{11};
inline constexpr ErrorCode kErrorTypeMismatch{13};
inline constexpr ErrorCode kErrorDeviceIoError{57};
inline constexpr ErrorCode kErrorInputPastEndOfFile{62};

// What a break at a prompt leaves as the run's error, so that termination asks for a key.
inline constexpr ErrorCode kBreakCode{0x800D};

}  // namespace tevlan
