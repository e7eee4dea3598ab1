// SPDX-License-Identifier: MIT

#include "terminal_cursor_report.hpp"

#include <algorithm>
#include <array>
#include <cerrno>

#include <poll.h>

#include "platform/control_codes.hpp"
#include "platform/descriptor_io.hpp"

namespace tevlan {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kQuestions =
    "\x1b[?6n"
    "\x1bP$q q\x1b\\"
    "\x1b[c";
constexpr std::string_view kAnswerStart = "\x1b[?";
constexpr std::string_view kStatusAnswerStart = "\x1bP";
constexpr std::string_view kStringTerminator = "\x1b\\";
// An answer to the style's question holds only these between its start and its terminator.
constexpr std::string_view kStatusAnswerBytes = "0123456789$r q";
constexpr std::string_view kStyleAnswerEnd = " q";
// DECSCUSR styles go to 6, and a few terminals have a few more.
constexpr int kLargestStyle = 99;
// This is far beyond any screen, so a longer number is not an answer.
constexpr int kLargestNumber = 99999;
constexpr std::size_t kMostNumbers = 16;
// The rest of an answer whose beginning has come is waited for this much beyond the patience.
constexpr std::chrono::milliseconds kAnswerRestPatience{250};

struct Answer {
  std::size_t end = 0;  // just after the final byte
  char final_byte = 0;
  std::array<int, kMostNumbers> numbers{};
  std::size_t count = 0;
};

// NumberAt reads "digits" at `at`, and gives nothing when there is no digit there or the number is
// too large.
std::optional<int> NumberAt(std::string_view text, std::size_t& at) {
  const std::size_t begin = at;
  int value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at] - '0');
    if (value > kLargestNumber) return std::nullopt;
    ++at;
  }
  if (at == begin) return std::nullopt;
  return value;
}

// AnswerAt reads ESC [ ? numbers final beginning at `begin`, if the bytes from there are one.
std::optional<Answer> AnswerAt(std::string_view text, std::size_t begin) {
  if (!text.substr(begin).starts_with(kAnswerStart)) return std::nullopt;
  std::size_t at = begin + kAnswerStart.size();
  Answer answer;
  for (;;) {
    const std::optional<int> number = NumberAt(text, at);
    if (!number || at == text.size()) return std::nullopt;
    answer.numbers[answer.count++] = *number;
    if (text[at] != ';') break;
    if (answer.count == kMostNumbers) return std::nullopt;
    ++at;
  }
  answer.final_byte = text[at];
  answer.end = at + 1;
  return answer;
}

struct StatusAnswer {
  std::size_t end = 0;  // just after the terminator
  std::optional<int> style;
};

// StatusAnswerAt reads the terminal's status answer, ESC P 0|1 $ r text ESC \, beginning at
// `begin`. The style is the text's number before " q", and "not understood" has no text. Early
// versions of one terminal swapped the 0 and the 1, so the text decides, not the digit.
std::optional<StatusAnswer> StatusAnswerAt(std::string_view text, std::size_t begin) {
  std::size_t at = begin + kStatusAnswerStart.size();
  if (!text.substr(begin).starts_with(kStatusAnswerStart) || at >= text.size() ||
      (text[at] != '0' && text[at] != '1') || text.substr(at + 1, 2) != "$r") {
    return std::nullopt;
  }
  at += 3;
  const std::size_t terminator = text.find(kStringTerminator, at);
  if (terminator == std::string_view::npos) return std::nullopt;
  StatusAnswer answer;
  answer.end = terminator + kStringTerminator.size();
  std::string_view body = text.substr(at, terminator - at);
  if (!body.ends_with(kStyleAnswerEnd)) return answer;
  body.remove_suffix(kStyleAnswerEnd.size());
  std::size_t digits = 0;
  const std::optional<int> style = NumberAt(body, digits);
  if (style && digits == body.size() && *style <= kLargestStyle) answer.style = style;
  return answer;
}

bool IsCursorAnswer(const Answer& answer) {
  return answer.final_byte == 'R' && (answer.count == 2 || answer.count == 3);
}
bool IsAttributesAnswer(const Answer& answer) {
  return answer.final_byte == 'c';
}

// EndsInAnswerBeginning says whether the bytes end in the beginning of an answer: ESC, ESC [, or
// ESC [ ? with digits and semicolons after it, or ESC P with the bytes of a status answer after it.
bool EndsInAnswerBeginning(std::string_view received) {
  const std::size_t escape = received.rfind(static_cast<char>(control_code::kEscape));
  if (escape == std::string_view::npos) return false;
  const std::string_view tail = received.substr(escape);
  if (tail.starts_with(kStatusAnswerStart)) {
    return tail.find_first_not_of(kStatusAnswerBytes, kStatusAnswerStart.size()) ==
           std::string_view::npos;
  }
  if (tail.size() <= kAnswerStart.size()) return kAnswerStart.starts_with(tail);
  return tail.starts_with(kAnswerStart) &&
         tail.find_first_not_of("0123456789;", kAnswerStart.size()) == std::string_view::npos;
}

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

CursorReportSearch FindCursorReport(std::string_view received) {
  CursorReportSearch search;
  std::size_t kept_from = 0;
  bool style_found = false;
  const auto escape = static_cast<char>(control_code::kEscape);
  for (std::size_t at = received.find(escape); at != std::string_view::npos;
       at = received.find(escape, at)) {
    if (const std::optional<StatusAnswer> status = StatusAnswerAt(received, at);
        status && !style_found && !search.complete) {
      style_found = true;
      search.style = status->style;
      search.other_bytes.append(received.substr(kept_from, at - kept_from));
      kept_from = status->end;
      at = status->end;
      continue;
    }
    const std::optional<Answer> answer = AnswerAt(received, at);
    const bool cursor = answer && !search.found && IsCursorAnswer(*answer);
    const bool attributes = answer && !search.complete && IsAttributesAnswer(*answer);
    if (!cursor && !attributes) {
      ++at;
      continue;
    }
    if (cursor) {
      search.found = true;
      if (answer->numbers[0] > 0 && answer->numbers[1] > 0) {
        search.position = CursorPosition{answer->numbers[0], answer->numbers[1]};
      }
    } else {
      search.complete = true;
    }
    search.other_bytes.append(received.substr(kept_from, at - kept_from));
    kept_from = answer->end;
    at = answer->end;
  }
  search.other_bytes.append(received.substr(kept_from));
  return search;
}

StartingCursor AskStartingCursor(CursorQuery query, std::chrono::milliseconds patience,
                                 std::string& typed_ahead, StreamCalls& calls) {
  const auto [screen_fd, key_fd] = query;
  const Clock::time_point deadline = Clock::now() + patience;
  const Clock::time_point last_chance = deadline + kAnswerRestPatience;
  WriteAll(calls, screen_fd, kQuestions);
  std::string received;
  for (;;) {
    // An answer that has begun is waited for a little longer, because its rest would otherwise
    // reach the keyboard on its own.
    const Clock::time_point until = EndsInAnswerBeginning(received) ? last_chance : deadline;
    pollfd readable{key_fd, POLLIN, 0};
    const int ready = calls.Poll(&readable, 1, MillisecondsUntil(until));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    std::array<char, 256> bytes{};
    const ssize_t got = calls.Read(key_fd, bytes.data(), bytes.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    received.append(bytes.data(), static_cast<std::size_t>(got));
    if (FindCursorReport(received).complete) break;
  }
  CursorReportSearch search = FindCursorReport(received);
  typed_ahead.append(search.other_bytes);
  return {search.position, search.style};
}

}  // namespace tevlan
