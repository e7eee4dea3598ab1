// SPDX-License-Identifier: MIT

// The cursor report reads back from the terminal where its cursor stands when the run begins,
// and the style it has.
//
// The position's question is the private form ESC [ ? 6 n, whose answer ESC [ ? row ; column R
// (some terminals add "; page") cannot be taken for a key: the plain answer ESC [ row ; column
// R is also what several terminals send for a modified F3. The style's question is DECRQSS for
// the cursor style (ESC P $ q SP q ESC \), answered ESC P 1 $ r style SP q ESC \, or ESC P 0 $
// r ESC \ by a terminal that does not know it. Not every terminal knows either question, so
// they are followed by ESC [ c, which every terminal answers (ESC [ ? ... c) after them, so
// once that answer is in no other will come.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/stream_calls.hpp"

namespace tevlan {

struct CursorPosition {
  int row = 1;
  int column = 1;
  friend bool operator==(CursorPosition, CursorPosition) = default;
};

struct CursorReportSearch {
  // This is set when a whole answer was found; a row or column of 0 is no position.
  bool found = false;
  std::optional<CursorPosition> position;
  // This holds the cursor style (a DECSCUSR number) when the terminal told it.
  std::optional<int> style;
  // This is set when the answer to ESC [ c has come, after which the terminal sends no answer.
  bool complete = false;
  // This holds everything received except the answers, in its order: the keys typed meanwhile.
  std::string other_bytes;
};

// FindCursorReport looks for the answers in what the terminal has sent so far.
[[nodiscard]] CursorReportSearch FindCursorReport(std::string_view received);

// The starting cursor is what the terminal told of its cursor at the start.
struct StartingCursor {
  std::optional<CursorPosition> position;
  std::optional<int> style;
};

// The query names the descriptors of the terminal that the question goes to and the answers
// come from.
struct CursorQuery {
  int screen_fd;
  int key_fd;
};

// AskStartingCursor asks on the query's screen descriptor and reads the answers from its key
// descriptor. It waits at most `patience` for them, and a little longer when an answer has begun
// and is not complete by then. Bytes that arrive and are not an answer are appended to
// `typed_ahead`; an answer that comes later still is dropped by the keyboard's decoder. An
// interrupted wait or read is made again; any other failure ends the wait.
[[nodiscard]] StartingCursor AskStartingCursor(CursorQuery query,
                                               std::chrono::milliseconds patience,
                                               std::string& typed_ahead,
                                               StreamCalls& calls = SystemStreamCalls());

}  // namespace tevlan
