// SPDX-License-Identifier: MIT

#include "run_ending.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_scan.hpp"
#include "runtime/run_time_error.hpp"

namespace tevlan::testing {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kLocation = " in module TEVLAN   at address ";
constexpr std::string_view kBreak = "*Break*";
constexpr std::string_view kFirstPrompt = "uravn? ";

// The texts of the numbered errors, any of which may end a run.
constexpr std::array<std::string_view, 44> kErrorMessages = {
    "Syntax error",
    "RETURN without GOSUB",
    "Out of DATA",
    "Illegal function call",
    "Overflow",
    "Out of memory",
    "Subscript out of range",
    "Duplicate definition",
    "Division by zero",
    "Type mismatch",
    "Out of string space",
    "String formula too complex",
    "No RESUME",
    "RESUME without error",
    "Device timeout",
    "Device fault",
    "Out of paper",
    "CASE ELSE expected",
    "Variable required",
    "FIELD overflow",
    "Internal error",
    "Bad file name or number",
    "File not found",
    "Bad file mode",
    "File already open",
    "FIELD statement active",
    "Device I/O error",
    "File already exists",
    "Bad record length",
    "Disk full",
    "Input past end of file",
    "Bad record number",
    "Bad file name",
    "Too many files",
    "Device unavailable",
    "Communication-buffer overflow",
    "Permission denied",
    "Disk not ready",
    "Disk-media error",
    "Advanced feature unavailable",
    "Rename across disks",
    "Path/File access error",
    "Path not found",
    "Unprintable error",
};

// The line that ends at `end`, without its line end.
std::string_view LineBefore(std::string_view text, std::size_t end) {
  const std::string_view head = text.substr(0, end);
  const std::size_t start = head.rfind(kLineEnd);
  return start == std::string_view::npos ? head : head.substr(start + kLineEnd.size());
}

bool StartsWithPrompt(std::string_view line) {
  return line.starts_with(kFirstPrompt) || line.starts_with("a( ") || line.starts_with("b? ") ||
         line.starts_with("? ");
}

// A number item: its sign position, at least one character of digits, and the blank after it.
bool ConsumeNumberItem(std::string_view& text) {
  if (text.size() < 3 || (text[0] != ' ' && text[0] != '-')) return false;
  const std::size_t blank = text.find(' ', 1);
  if (blank == std::string_view::npos || blank == 1) return false;
  text.remove_prefix(blank + 1);
  return true;
}

// "U", the unknown's index `k`, "=" and its value, each number an item of its own.
bool IsResultLine(std::string_view line, std::size_t k) {
  const std::string lead = "U " + std::to_string(k) + " =";
  if (!line.starts_with(lead)) return false;
  line.remove_prefix(1);
  if (!ConsumeNumberItem(line) || !line.starts_with('=')) return false;
  line.remove_prefix(1);
  return ConsumeNumberItem(line) && line.empty();
}

// The result lines U 1 .. U k close the run, after the empty line that ends the final display.
bool EndsWithResults(std::string_view body) {
  std::vector<std::string_view> lines;
  std::size_t end = body.size() - kLineEnd.size();
  while (true) {
    const std::string_view line = LineBefore(body, end);
    if (!line.starts_with("U ")) {
      if (!line.empty()) return false;
      break;
    }
    lines.push_back(line);
    if (line.size() == end) return false;  // nothing before the results
    end -= line.size() + kLineEnd.size();
  }
  for (std::size_t k = 1; k <= lines.size(); ++k) {
    if (!IsResultLine(lines[lines.size() - k], k)) return false;
  }
  return !lines.empty();
}

// The answer to the first prompt is a number below 1: the run asks nothing more.
bool IsAnswerBelowOne(std::string_view answer) {
  std::size_t position = 0;
  try {
    const ScanResult result = ScanField(answer, position, TypeCode::kSingle);
    return result.terminator == kEndOfLine && result.value.value() < 1.0F;
  } catch (const RunTimeError&) {
    return false;
  }
}

// The address at `at` ends a report's line: the end of the text or a line end follows it, CR LF
// in a transcript or LF between the rows of a screen's text.
bool IsLineEndingAddress(std::string_view output, std::size_t at) {
  const std::string_view rest = output.substr(at);
  if (rest.size() < kMaskedAddress.size() || !IsAddress(rest.substr(0, kMaskedAddress.size()))) {
    return false;
  }
  const std::string_view after = rest.substr(kMaskedAddress.size());
  return after.empty() || after.starts_with(kLineEnd) || after.starts_with('\n');
}

}  // namespace

bool IsAddress(std::string_view text) {
  if (text.size() != kMaskedAddress.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i == 4 ? c != ':' : !hex) return false;
  }
  return true;
}

std::optional<std::string> ErrorReportMessage(std::string_view line) {
  const std::size_t at = line.find(kLocation);
  if (at == std::string_view::npos || !IsAddress(line.substr(at + kLocation.size()))) {
    return std::nullopt;
  }
  const std::string_view message = line.substr(0, at);
  if (std::find(kErrorMessages.begin(), kErrorMessages.end(), message) == kErrorMessages.end()) {
    return std::nullopt;
  }
  return std::string(message);
}

std::string LastAddress(std::string_view output) {
  const std::size_t lead = output.rfind(kLocation);
  if (lead == std::string_view::npos) return {};
  const std::size_t at = lead + kLocation.size();
  return IsLineEndingAddress(output, at) ? std::string(output.substr(at, kMaskedAddress.size()))
                                         : std::string();
}

std::string MaskAddresses(std::string output) {
  for (std::size_t lead = output.find(kLocation); lead != std::string::npos;
       lead = output.find(kLocation, lead + 1)) {
    const std::size_t at = lead + kLocation.size();
    if (IsLineEndingAddress(output, at)) output.replace(at, kMaskedAddress.size(), kMaskedAddress);
  }
  return output;
}

std::string No87Text(const std::optional<std::string>& no87) {
  if (!no87) return {};
  const std::size_t first = no87->find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return no87->substr(first) + std::string(kLineEnd);
}

RunEnding JudgeRunEnding(std::string_view output, const std::optional<std::string>& no87) {
  const std::string lead = No87Text(no87);
  if (!output.starts_with(lead + std::string(kFirstPrompt))) {
    return {std::nullopt, "does not begin as it should"};
  }
  std::string text(output.substr(lead.size()));
  std::erase(text, '\a');
  const std::string_view body = text;
  if (body.ends_with(kBreak)) {
    if (!StartsWithPrompt(LineBefore(body, body.size()))) return {std::nullopt, "break off prompt"};
    return {Ending::kBreak, {}};
  }
  if (!body.ends_with(kLineEnd)) return {std::nullopt, "no line end at the end"};
  const std::string_view last = LineBefore(body, body.size() - kLineEnd.size());
  if (const auto message = ErrorReportMessage(last)) return {Ending::kErrorReport, *message};
  if (last.starts_with("U ")) {
    if (!EndsWithResults(body)) return {std::nullopt, "broken result lines"};
    return {Ending::kResults, {}};
  }
  // A report or a break glued to the answer's line would look like an answer here.
  const bool plain_answer = last.find(" in module ") == std::string_view::npos &&
                            last.find(kBreak) == std::string_view::npos;
  if (last.starts_with(kFirstPrompt) && plain_answer &&
      body.find("\r\na( ") == std::string_view::npos &&
      body.find("\r\nU ") == std::string_view::npos) {
    if (!IsAnswerBelowOne(last.substr(kFirstPrompt.size()))) {
      return {std::nullopt, "nothing asked after a first answer of 1 or more"};
    }
    return {Ending::kAfterFirstAnswer, {}};
  }
  return {std::nullopt, "ends in no allowed way"};
}

}  // namespace tevlan::testing
