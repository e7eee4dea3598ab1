// SPDX-License-Identifier: MIT

// The one list of what a confined run may still ask of the kernel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tevlan::confinement {

// An argument of a call, masked, must equal the value.
struct ArgumentRule {
  unsigned index;
  std::uint64_t mask;
  std::uint64_t value;
};

// A call is named as the kernel names it, so that the same list serves every architecture: a
// name the architecture has no call for is left out there. A call listed with rules is allowed
// where any one of its rules holds; without one it is allowed whatever its arguments.
struct AllowedCall {
  std::string_view name;
  std::optional<ArgumentRule> rule;
  std::string_view why;
};

[[nodiscard]] std::span<const AllowedCall> AllowedCalls();

}  // namespace tevlan::confinement
