// Numeric text scanning: one field of an input line to a number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/end_of_line.hpp"
#include "runtime/single.hpp"

namespace tevlan {

// The type codes of the input descriptor; this system reads only singles.
enum class TypeCode : std::uint8_t { kSingle = 4 };

struct ScanResult {
  single value;
  int terminator = kEndOfLine;  // upper-case character after the field, or kEndOfLine
};

// Scans one field of `line` from `position`: a decimal number, or a hexadecimal or octal
// integer after "&H", "&O" or "&", with an optional suffix "!", "#", "%" or "&". Leaves
// `position` just after the terminator, or at the end of the line when the terminator is
// kEndOfLine. Text that is no number gives 0 and its first character as the terminator.
//
// Raises error 6 ("Overflow") or 13 ("Type mismatch") after the whole field is read;
// `position` is then unchanged. Two choices of this scanner: a radix prefix without a digit
// of its base at the end of the field gives 0 with the terminator '&', so that the input
// statement refuses it; radix digits that do not fit in 32 bits are an overflow.
[[nodiscard]] ScanResult ScanField(std::string_view line, std::size_t& position, TypeCode type);

}  // namespace tevlan
