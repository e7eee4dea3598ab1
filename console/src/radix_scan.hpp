// SPDX-License-Identifier: MIT

// The radix form of a numeric field is a hexadecimal or octal integer after "&H", "&O" or "&".
#pragma once

#include <cstdint>

#include "scan_cursor.hpp"

namespace tevlan::detail {

struct RadixNumber {
  std::int32_t value = 0;
  bool has_digit = false;
  // This is set when the digits do not fit in 32 bits, and `value` is then meaningless.
  bool too_long = false;
  IntegerLiteral literal = IntegerLiteral::kNone;
};

// ScanRadix reads from just after the "&" to the end of the digits and leaves the cursor on the
// character right after them, skipping nothing.
[[nodiscard]] RadixNumber ScanRadix(ScanCursor& cursor);

}  // namespace tevlan::detail
