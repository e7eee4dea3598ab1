// The radix form of a numeric field: a hexadecimal or octal integer after "&H", "&O" or "&".
#pragma once

#include <cstdint>

#include "scan_cursor.hpp"

namespace tevlan::detail {

struct RadixNumber {
  std::int32_t value = 0;
  bool has_digit = false;
  bool too_long = false;  // the digits do not fit in 32 bits; `value` is meaningless
  IntegerLiteral literal = IntegerLiteral::kNone;
};

// Reads from just after the "&" to the end of the digits and leaves the cursor on the
// character right after them; nothing is skipped.
[[nodiscard]] RadixNumber ScanRadix(ScanCursor& cursor);

}  // namespace tevlan::detail
