// SPDX-License-Identifier: MIT

// The target scans arbitrary bytes as one input line, field after field as the input statement
// would: from the start, and again after every comma. Overflow and type mismatch are ordinary
// outcomes; anything the sanitizers see, an unknown error or a broken contract is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/number_scan.hpp"
#include "fuzz_check.hpp"
#include "runtime/run_time_error.hpp"

namespace {

using tevlan::fuzz::Require;

// This scans one field from `position`, and returns whether another field follows after a
// comma.
bool ScanOneField(std::string_view line, std::size_t& position) {
  const std::size_t start = position;
  try {
    const tevlan::ScanResult result = tevlan::ScanField(line, position, tevlan::TypeCode::kSingle);
    Require(std::isfinite(result.value.value()), "a scanned single is finite");
    if (result.terminator == tevlan::kEndOfLine) {
      Require(position == line.size(), "the end of the line leaves the position at the end");
      return false;
    }
    Require(result.terminator >= 0 && result.terminator < 0x100, "a terminator is one byte");
    // A radix prefix with no digit at the end of the line is refused through the terminator
    // '&', which stands for no character of the line.
    if (result.terminator == '&' && position == line.size()) return false;
    Require(result.terminator < 'a' || result.terminator > 'z', "a terminator is upper case");
    Require(position > start && position <= line.size(), "the position moves past the terminator");
    const auto passed = static_cast<unsigned char>(line[position - 1]);
    const int upper = passed >= 'a' && passed <= 'z' ? passed - 'a' + 'A' : passed;
    Require(upper == result.terminator, "the terminator is the character just passed");

    // Scanning the same field again must give the same outcome, because no state may survive
    // a scan.
    std::size_t again = start;
    const tevlan::ScanResult repeated = tevlan::ScanField(line, again, tevlan::TypeCode::kSingle);
    Require(repeated.value.bits() == result.value.bits() &&
                repeated.terminator == result.terminator && again == position,
            "a scan is repeatable");
    return result.terminator == ',';
  } catch (const tevlan::RunTimeError& error) {
    Require(error.code() == tevlan::kErrorOverflow || error.code() == tevlan::kErrorTypeMismatch,
            "a scan raises only overflow or type mismatch");
    Require(position == start, "a failed scan leaves the position alone");
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  std::size_t position = 0;
  while (ScanOneField(line, position)) {
  }
  return 0;
}
