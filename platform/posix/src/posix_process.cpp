// SPDX-License-Identifier: MIT

#include "platform/posix_process.hpp"

#include <cstdlib>

namespace tevlan {

std::optional<std::string> PosixProcess::Environment(std::string_view name) const {
  // getenv compares names exactly, case included.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace tevlan
