// SPDX-License-Identifier: MIT

// A run-time error is raised here, and an exception carries it out of the step that raised it.
//
// Raising never returns: the failing step throws, and whoever traps errors (the input
// statement while it scans an answer, or the top of the run) catches it.
#pragma once

#include <cstdint>
#include <exception>

#include "runtime/error_code.hpp"

namespace tevlan {

// RaiseError raises a numbered error, an error of the environment or a start-up error.
[[noreturn]] void RaiseError(ErrorCode code);
// RaiseFatalFault raises the environment's fatal fault `number`.
[[noreturn]] void RaiseFatalFault(std::uint8_t number);

class RunTimeError : public std::exception {
 public:
  [[nodiscard]] ErrorCode code() const noexcept { return code_; }
  [[nodiscard]] const char* what() const noexcept override { return "tevlan run-time error"; }

 private:
  // Made only where an error is raised, so that every raise goes the same way.
  explicit RunTimeError(ErrorCode code) noexcept : code_(code) {}
  friend void RaiseError(ErrorCode code);
  friend void RaiseFatalFault(std::uint8_t number);

  ErrorCode code_;
};

}  // namespace tevlan
