#include "runtime/runtime.hpp"

#include <array>

#include "platform/standard_output.hpp"
#include "runtime/fp_environment.hpp"
#include "runtime/message_table.hpp"
#include "runtime/run_time_error.hpp"

namespace tevlan {

namespace {

// The name field of the program's module descriptor: eight characters, blank-padded.
constexpr std::string_view kModuleName = "TEVLAN  ";

constexpr std::string_view kLineEnd = "\r\n";

constexpr std::uint16_t kFatalFaultGroup = 0x9A00;

// Numbered errors and the environment's fatal errors name where they happened; start-up
// errors and the rest have nowhere in the program to name.
constexpr bool HasLocation(std::uint16_t code) {
  return (code >= 1 && code <= 255) || (code >> 8U) == 0x90;
}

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

void Runtime::RaiseError(std::uint16_t code) {
  throw RunTimeError(code);
}

void Runtime::ReportError(std::uint16_t code) {
  // A fatal fault arises only during start-up: no failing point is sought and the error code
  // stays 0, so that termination asks for no key.
  if ((code & 0xFF00U) == kFatalFaultGroup) {
    WriteMessage(kMessageFatalHeading);
    WriteMessage(code);
    Terminate(255);
  }
  const std::optional<FailingPoint> failing_point = state_.failing_point;
  state_.error_code = code;
  FpReset();
  state_.terminating = false;

  WriteStandardOutput(kLineEnd);
  WriteMessage(code);
  if (failing_point && HasLocation(code)) WriteLocation(*failing_point);
  WriteStandardOutput(kLineEnd);
  Terminate(0);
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

void Runtime::WriteMessage(std::uint16_t number) {
  WriteStandardOutput(MessageOrUnprintable(number));
}

}  // namespace tevlan
