// Numeric text scanning: one field of an input line to a number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/single.hpp"

namespace tevlan {

// The type codes of the input descriptor; this system reads only singles.
enum class TypeCode : std::uint8_t { kSingle = 4 };

// The terminator value that stands for the end of the line.
inline constexpr int kEndOfLine = 0x100;

struct ScanResult {
  single value;
  int terminator = kEndOfLine;  // upper-case character after the field, or kEndOfLine
};

// Scans one field of `line` from `position` and leaves `position` just after the terminator.
// Throws RunTimeError 6 ("Overflow") or 13 ("Type mismatch") after the whole field is read.
[[nodiscard]] ScanResult ScanField(std::string_view line, std::size_t& position, TypeCode type);

}  // namespace tevlan
