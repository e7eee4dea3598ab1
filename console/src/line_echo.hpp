// SPDX-License-Identifier: MIT

// The line echo is the screen's copy of the line being edited. It knows only what it last drew
// and where the cursor stands within it, and it moves only through the console's character
// output, where 28 and 29 move the cursor and every other character is its glyph. So it follows
// the line across rows and through scrolling without ever computing a screen position.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console_output.hpp"
#include "line_buffer.hpp"
#include "platform/text_screen.hpp"

namespace tevlan::detail {

class LineEcho {
 public:
  // The echo's characters go through `console`, and the cursor's place and shape go to
  // `screen`.
  LineEcho(Console& console, TextScreen& screen);

  // The echo is disabled when neither input nor output is the console, and then it draws
  // nothing at all.
  [[nodiscard]] bool enabled() const { return enabled_; }

  // The line starts on a fresh row when the last one is full.
  void BeginLine();
  // Show redraws from the first character that differs from what is shown, blanks what is left
  // of a longer old text, and brings the cursor to the line's cursor.
  void Show(const LineBuffer& line);
  // The cursor is visible only while a key is awaited.
  void ShowCursor(bool insert_mode);
  void HideCursor();

 private:
  void Put(std::uint8_t c);
  void StepLeft();
  // MoveAlongShown steps left one character at a time, and moves right by drawing the
  // characters it passes over.
  void MoveAlongShown(std::size_t target);
  // A cursor past the last column would wait beyond the edge, so the character at the start of
  // the next row is drawn again and the cursor stepped back onto it.
  void KeepOffEdge();
  void PlaceScreenCursor();

  Console& console_;
  TextScreen& screen_;
  bool enabled_;
  // When standard output is redirected, the echo still goes to the screen by the screen path.
  bool screen_path_only_;
  [[nodiscard]] std::string_view Shown() const { return {shown_.data(), shown_size_}; }

  // What the echo last drew is a line's text, so it is held in place like the line; only the
  // first shown_size_ characters are read.
  std::array<char, kMaxLineLength> shown_;
  std::size_t shown_size_ = 0;
  std::size_t position_ = 0;
};

}  // namespace tevlan::detail
