// The redirected path of the character output: bytes to standard output, with a column count
// of their own that the screen never sees.
#include <algorithm>
#include <string_view>

#include "console/console_output.hpp"
#include "platform/control_codes.hpp"

namespace tevlan {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kLastCountableColumn = 255;

// The bytes that the path does not pass through as they are, or that reset the column.
bool IsSpecial(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Most bytes are above the carriage return, and leave at the first test.
  return byte <= control_code::kCarriageReturn &&
         (byte == control_code::kNull || byte >= control_code::kTab);
}

// Columns count from 1, so the stops stand at 1, 1 + the spacing, and so on.
int NextTabStop(int column) {
  return ((column - 1) / control_code::kTabSpacing + 1) * control_code::kTabSpacing + 1;
}

}  // namespace

void Console::WriteRedirectedChar(std::uint8_t c) {
  StandardStreams& streams = platform_.streams;
  const char byte = static_cast<char>(c);
  if (c == control_code::kLineFeed || c == control_code::kCarriageReturn) {
    streams.Write(kLineEnd);
  } else if (c != control_code::kNull) {
    streams.Write(std::string_view(&byte, 1));
  }
  StepRedirectedColumn(c);
}

void Console::StepRedirectedColumn(std::uint8_t c) {
  ConsoleOutput& out = output_;
  switch (c) {
    case control_code::kNull:
      break;
    case control_code::kLineFeed:
    case control_code::kCursorHome:
    case control_code::kClearScreen:
    case control_code::kCarriageReturn:
      out.redirected_column = 1;
      break;
    case control_code::kTab:
      out.redirected_column = static_cast<std::uint8_t>(
          std::min(NextTabStop(out.redirected_column), kLastCountableColumn));
      break;
    default:
      AdvanceRedirectedColumn(1);
      break;
  }
}

void Console::WriteTypedLine(std::string_view text) {
  if (!output_.input_echoed) {
    WriteChars(text);
    return;
  }
  for (const char c : text)
    StepRedirectedColumn(static_cast<std::uint8_t>(c));
}

void Console::EndTypedLine() {
  if (output_.input_echoed) {
    StepRedirectedColumn(control_code::kCarriageReturn);
  } else {
    WriteLineEnd();
  }
}

void Console::WriteRedirectedText(std::string_view text) {
  while (!text.empty()) {
    std::size_t run = 0;
    while (run < text.size() && !IsSpecial(text[run]))
      ++run;
    if (run > 0) WriteRedirectedRun(text.substr(0, run));
    if (run == text.size()) break;
    WriteRedirectedChar(static_cast<std::uint8_t>(text[run]));
    text.remove_prefix(run + 1);
  }
}

void Console::WriteRedirectedRun(std::string_view printable) {
  platform_.streams.Write(printable);
  AdvanceRedirectedColumn(printable.size());
}

// The count is a byte; it stops at its top so that a line longer than 254 still counts as
// past the line's end for the next item.
void Console::AdvanceRedirectedColumn(std::size_t count) {
  const std::size_t column = output_.redirected_column + count;
  output_.redirected_column =
      static_cast<std::uint8_t>(std::min(column, static_cast<std::size_t>(kLastCountableColumn)));
}

}  // namespace tevlan
