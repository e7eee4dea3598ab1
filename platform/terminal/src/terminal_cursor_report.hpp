// Where the terminal's cursor stands when the run begins, read back from the terminal.
//
// The question is the private form ESC [ ? 6 n, whose answer ESC [ ? row ; column R (some
// terminals add "; page") cannot be taken for a key: the plain answer ESC [ row ; column R
// is also what several terminals send for a modified F3. Not every terminal knows that
// question, so it is followed by ESC [ c, which every terminal answers (ESC [ ? ... c), and
// after it: once that answer is in, no other will come.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "stream_calls.hpp"

namespace tevlan {

struct CursorPosition {
  int row = 1;
  int column = 1;
  friend bool operator==(CursorPosition, CursorPosition) = default;
};

struct CursorReportSearch {
  // Set when a whole answer was found; a row or column of 0 is no position.
  bool found = false;
  std::optional<CursorPosition> position;
  // The answer to ESC [ c has come: the terminal will send no answer after it.
  bool complete = false;
  // Everything received except the answers, in its order: keys typed meanwhile.
  std::string other_bytes;
};

// Looks for the answers in what the terminal has sent so far.
[[nodiscard]] CursorReportSearch FindCursorReport(std::string_view received);

// Asks on `screen_fd` and reads the answer from `key_fd`, waiting at most `patience` for it,
// and a little longer when an answer has begun and is not complete by then. Bytes that arrive
// and are not the answer are appended to `typed_ahead`; an answer that comes later still is
// dropped by the keyboard's decoder. An interrupted wait or read is made again; any other
// failure ends the wait.
[[nodiscard]] std::optional<CursorPosition> AskCursorPosition(
    int key_fd, int screen_fd, std::chrono::milliseconds patience, std::string& typed_ahead,
    StreamCalls& calls = SystemStreamCalls());

}  // namespace tevlan
