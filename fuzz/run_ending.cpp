#include "run_ending.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/number_scan.hpp"
#include "runtime/message_table.hpp"
#include "runtime/run_time_error.hpp"

namespace tevlan::fuzz {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kBell = '\a';

bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// A number item: its sign position, at least one character of digits, and the blank after it.
bool ConsumeNumberItem(std::string_view& text) {
  if (text.size() < 3 || (text[0] != ' ' && text[0] != '-')) return false;
  const std::size_t blank = text.find(' ', 1);
  if (blank == std::string_view::npos || blank == 1) return false;
  text.remove_prefix(blank + 1);
  return true;
}

// "U", the unknown's index, "=", its value.
bool IsResultLine(std::string_view line) {
  if (!line.starts_with('U')) return false;
  line.remove_prefix(1);
  if (!ConsumeNumberItem(line) || !line.starts_with('=')) return false;
  line.remove_prefix(1);
  return ConsumeNumberItem(line) && line.empty();
}

// The prompt for N with an answer below 1, after which the run asks nothing more.
bool IsLastAnswerForN(std::string_view line) {
  constexpr std::string_view kPrompt = "uravn? ";
  if (!line.starts_with(kPrompt)) return false;
  const std::string_view answer = line.substr(kPrompt.size());
  std::size_t position = 0;
  try {
    const ScanResult result = ScanField(answer, position, TypeCode::kSingle);
    return result.terminator == kEndOfLine && result.value.value() < 1.0F;
  } catch (const RunTimeError&) {
    return false;
  }
}

bool IsNumberedErrorMessage(std::string_view message) {
  if (message == MessageOrUnprintable(kMessageUnprintable)) return true;
  for (int n = 1; n <= 255; ++n) {
    if (MessageText(static_cast<std::uint16_t>(kNumberedErrorBase + n)) == message) return true;
  }
  return false;
}

// The message, " in module TEVLAN   at address ", and SSSS:OOOO.
bool IsErrorReportLine(std::string_view line) {
  constexpr std::string_view kLocation = " in module TEVLAN   at address ";
  constexpr std::size_t kAddress = 9;
  if (line.size() < kLocation.size() + kAddress) return false;
  const std::string_view address = line.substr(line.size() - kAddress);
  for (std::size_t i = 0; i < kAddress; ++i) {
    if (i == 4 ? address[i] != ':' : !IsUpperHex(address[i])) return false;
  }
  const std::string_view rest = line.substr(0, line.size() - kAddress);
  if (!rest.ends_with(kLocation)) return false;
  return IsNumberedErrorMessage(rest.substr(0, rest.size() - kLocation.size()));
}

bool IsStartUpErrorLine(std::string_view line) {
  for (std::uint16_t number = 0x9800; number <= 0x9804; ++number) {
    if (MessageText(number) == line) return true;
  }
  return false;
}

}  // namespace

bool EndsAsARunMay(std::string_view written) {
  // A key that only sounds the bell writes the byte 7 into the redirected output wherever the
  // editor stands; it never joins the text of a line.
  std::string transcript(written);
  std::erase(transcript, kBell);
  if (transcript.ends_with("*Break*")) return true;
  if (!transcript.ends_with(kLineEnd)) return false;
  const std::string_view body =
      std::string_view(transcript).substr(0, transcript.size() - kLineEnd.size());
  const std::size_t previous = body.rfind(kLineEnd);
  const std::string_view last_line =
      previous == std::string_view::npos ? body : body.substr(previous + kLineEnd.size());

  if (IsLastAnswerForN(last_line) || IsResultLine(last_line)) return true;
  // A report always begins with a line end of its own.
  const bool after_line_end = previous != std::string_view::npos;
  return after_line_end && (IsErrorReportLine(last_line) || IsStartUpErrorLine(last_line));
}

}  // namespace tevlan::fuzz
