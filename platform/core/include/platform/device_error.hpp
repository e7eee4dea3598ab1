// SPDX-License-Identifier: MIT

// A device error reports a standard stream or a terminal that failed in a way that was neither
// an interruption, nor a wait for a non-blocking descriptor, nor the end of its input. The
// layers above turn it into the run's device error.
#pragma once

#include <exception>

namespace tevlan {

class DeviceError : public std::exception {
 public:
  // `error_number` is the errno of the failed call.
  explicit DeviceError(int error_number) noexcept : error_number_(error_number) {}
  [[nodiscard]] int error_number() const noexcept { return error_number_; }
  [[nodiscard]] const char* what() const noexcept override { return "device I/O error"; }

 private:
  int error_number_;
};

}  // namespace tevlan
