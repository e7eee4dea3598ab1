// SPDX-License-Identifier: MIT

// The redirected path of the character output writes bytes to standard output and keeps a
// column count of its own that the screen never sees.
#include <cstdint>
#include <string_view>

#include "byte_words.hpp"
#include "console/console_output.hpp"
#include "platform/control_codes.hpp"

namespace tevlan {

namespace {

// Special bytes are those that the path does not pass through as they are, or that reset the
// column.
bool IsSpecial(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= control_code::kCarriageReturn &&
         (byte == control_code::kNull || byte >= control_code::kTab);
}

// Every special byte lies below the first code that is none of them.
constexpr std::uint8_t kFirstAboveSpecial = control_code::kCarriageReturn + 1;
static_assert(kFirstAboveSpecial == 14);

// The length of the run before the first special byte. Most texts hold none, so they are
// looked at eight bytes at a time, and byte by byte only where a word holds a low code; a
// text of eight or more ends with a word that overlaps the one before.
std::size_t RunBeforeSpecial(std::string_view text) {
  using detail::AnyByteBelow;
  using detail::LoadWord;
  constexpr std::size_t kWord = detail::kWordBytes;
  std::size_t from = 0;
  if (text.size() >= kWord) {
    while (from + kWord <= text.size() &&
           !AnyByteBelow<kFirstAboveSpecial>(LoadWord(text.data() + from)))
      from += kWord;
    if (from + kWord > text.size() &&
        !AnyByteBelow<kFirstAboveSpecial>(LoadWord(text.data() + text.size() - kWord))) {
      return text.size();
    }
  }
  while (from < text.size() && !IsSpecial(text[from]))
    ++from;
  return from;
}

}  // namespace

void Console::WriteRedirectedChar(std::uint8_t c) {
  const char byte = static_cast<char>(c);
  if (c == control_code::kLineFeed || c == control_code::kCarriageReturn) {
    WriteRedirectedLineEnd();
    return;
  }
  if (c != control_code::kNull) streams_.Write(std::string_view(&byte, 1));
  state_.redirected_column.Step(c);
}

void Console::WriteRedirectedLineEnd() {
  static constexpr ShortPiece kLineEndPiece(control_code::kLineEnd);
  streams_.WriteShort(kLineEndPiece);
  state_.redirected_column.Step(control_code::kCarriageReturn);
}

void Console::WriteTypedLine(std::string_view text) {
  if (!state_.input_echoed) {
    WriteEachCharOnPath(text);
    return;
  }
  for (const char c : text)
    state_.redirected_column.Step(static_cast<std::uint8_t>(c));
}

void Console::EndTypedLine() {
  if (state_.input_echoed) {
    state_.redirected_column.Step(control_code::kCarriageReturn);
  } else {
    WriteLineEnd();
  }
}

void Console::WriteRedirectedText(std::string_view text) {
  const std::size_t run = RunBeforeSpecial(text);
  if (run == text.size()) {
    WriteRedirectedRun(text);
  } else {
    WriteRedirectedSpecials(text, run);
  }
}

void Console::WriteRedirectedSpecials(std::string_view text, std::size_t run) {
  while (true) {
    if (run > 0) WriteRedirectedRun(text.substr(0, run));
    if (run == text.size()) break;
    WriteRedirectedChar(static_cast<std::uint8_t>(text[run]));
    text.remove_prefix(run + 1);
    run = RunBeforeSpecial(text);
  }
}

void Console::WriteRedirectedRun(std::string_view printable) {
  streams_.Write(printable);
  state_.redirected_column.Advance(printable.size());
}

}  // namespace tevlan
