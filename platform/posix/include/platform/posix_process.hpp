// SPDX-License-Identifier: MIT

#pragma once

#include "platform/process.hpp"

namespace tevlan {

// Looks up environment variables through getenv, returning copies.
class PosixProcess final : public Process {
 public:
  // An unset variable gives nullopt, an empty one an empty string.
  [[nodiscard]] std::optional<std::string> Environment(std::string_view name) const override;
};

}  // namespace tevlan
