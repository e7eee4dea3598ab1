// The exception that carries a numbered run-time error out of the step that raised it.
//
// Raising never returns: the failing step throws, and whoever traps errors (the input
// statement while it scans an answer, or the top of the run) catches it.
#pragma once

#include <cstdint>
#include <exception>

namespace tevlan {

class RunTimeError : public std::exception {
 public:
  explicit RunTimeError(std::uint16_t code) noexcept : code_(code) {}
  [[nodiscard]] std::uint16_t code() const noexcept { return code_; }
  [[nodiscard]] const char* what() const noexcept override { return "tevlan run-time error"; }

 private:
  std::uint16_t code_;
};

// The numbered errors this system raises.
inline constexpr std::uint16_t kErrorIllegalFunctionCall = 5;
inline constexpr std::uint16_t kErrorOverflow = 6;
inline constexpr std::uint16_t kErrorSubscriptOutOfRange = 9;
inline constexpr std::uint16_t kErrorDivisionByZero = 11;
inline constexpr std::uint16_t kErrorTypeMismatch = 13;
inline constexpr std::uint16_t kErrorDeviceIoError = 57;
inline constexpr std::uint16_t kErrorInputPastEndOfFile = 62;

}  // namespace tevlan
