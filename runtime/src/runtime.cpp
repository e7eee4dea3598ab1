// SPDX-License-Identifier: MIT

#include "runtime/runtime.hpp"

#include <array>

#include "platform/control_codes.hpp"
#include "platform/exit_status.hpp"
#include "platform/standard_output.hpp"
#include "runtime/fp_environment.hpp"
#include "runtime/message_table.hpp"

namespace tevlan {

namespace {

// The name field of the program's module descriptor is eight characters, padded with blanks.
constexpr std::string_view kModuleName = "TEVLAN  ";

std::array<char, 4> Hex4(std::uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::array<char, 4> digits{};
  for (int i = 3; i >= 0; --i) {
    digits[static_cast<std::size_t>(i)] = kDigits[value & 0xFU];
    value = static_cast<std::uint16_t>(value >> 4U);
  }
  return digits;
}

}  // namespace

void Runtime::ReportError(ErrorCode code) {
  // A fatal fault arises only during start-up: no failing point is sought and the run's error
  // stays empty, so that termination asks for no key.
  if (code.IsFatalFault()) {
    WriteMessage(kMessageFatalHeading);
    WriteMessage(code.message());
    Terminate(kExitEnvironmentFailed);
  }
  const std::optional<FailingPoint> failing_point = state_.failing_point;
  state_.error_code = code;
  FpReset();
  state_.terminating = false;

  WriteStandardOutput(control_code::kLineEnd);
  WriteMessage(code.message());
  if (failing_point && code.HasLocation()) WriteLocation(*failing_point);
  WriteStandardOutput(control_code::kLineEnd);
  Terminate(kExitSuccess);
}

void Runtime::WriteLocation(FailingPoint point) {
  WriteMessage(kMessageIn);
  WriteMessage(kMessageModule);
  WriteStandardOutput(kModuleName);
  WriteMessage(kMessageAtAddress);
  const std::array<char, 4> segment = Hex4(point.segment);
  const std::array<char, 4> offset = Hex4(point.offset);
  WriteStandardOutput(std::string_view(segment.data(), segment.size()));
  WriteStandardOutput(":");
  WriteStandardOutput(std::string_view(offset.data(), offset.size()));
}

void Runtime::WriteStandardOutput(std::string_view text) {
  tevlan::WriteStandardOutput(platform_, text);
}

void Runtime::WriteMessage(MessageNumber number) {
  WriteStandardOutput(MessageOrUnprintable(number));
}

}  // namespace tevlan
