// SPDX-License-Identifier: MIT

// The process gives the run its environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tevlan {

class Process {
 public:
  virtual ~Process() = default;
  // Environment gives the value of the variable whose name is exactly `name`, if it is set.
  [[nodiscard]] virtual std::optional<std::string> Environment(std::string_view name) const = 0;
};

}  // namespace tevlan
