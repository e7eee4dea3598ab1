// SPDX-License-Identifier: MIT

// The number scan turns one field of an input line into a number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/end_of_line.hpp"
#include "runtime/single.hpp"

namespace tevlan {

// These are the type codes of the input descriptor, of which this system reads only singles.
enum class TypeCode : std::uint8_t { kSingle = 4 };

struct ScanResult {
  single value;
  // The terminator is the character after the field in upper case, or kEndOfLine.
  int terminator = kEndOfLine;
};

// ScanField scans one field of `line` from `position`: a decimal number, or a hexadecimal or
// octal integer after "&H", "&O" or "&", with an optional suffix "!", "#", "%" or "&". It leaves
// `position` just after the terminator, or at the end of the line when the terminator is
// kEndOfLine. Text that is no number gives 0 and its first character as the terminator.
//
// It raises error 6 ("Overflow") or 13 ("Type mismatch") after the whole field is read, and
// `position` is then unchanged. This scanner makes two choices of its own. A radix prefix
// without a digit of its base at the end of the field gives 0 with the terminator '&', so that
// the input statement refuses it. Radix digits that do not fit in 32 bits are an overflow.
[[nodiscard]] ScanResult ScanField(std::string_view line, std::size_t& position, TypeCode type);

}  // namespace tevlan
