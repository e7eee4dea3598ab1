// SPDX-License-Identifier: MIT

// A message number is the key of one text of the environment's message table. It holds the
// text's group in its high byte and its item in its low byte.
#pragma once

#include <cstdint>

namespace tevlan {

class MessageNumber {
 public:
  constexpr explicit MessageNumber(std::uint16_t value) noexcept : value_(value) {}
  [[nodiscard]] constexpr std::uint16_t value() const noexcept { return value_; }
  friend constexpr bool operator==(MessageNumber, MessageNumber) = default;

 private:
  std::uint16_t value_;
};

}  // namespace tevlan
