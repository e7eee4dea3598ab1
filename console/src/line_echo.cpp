// SPDX-License-Identifier: MIT

#include "line_echo.hpp"

#include <algorithm>
#include <string_view>

#include "platform/control_codes.hpp"

namespace tevlan::detail {

LineEcho::LineEcho(Console& console, TextScreen& screen)
    : console_(console),
      screen_(screen),
      enabled_(!(console.state().input_redirected && console.state().output_redirected)),
      screen_path_only_(console.state().output_redirected) {}

void LineEcho::BeginLine() {
  if (!enabled_) return;
  const ConsoleState& state = console_.state();
  if (state.column > state.line_width) Put(control_code::kCarriageReturn);
}

void LineEcho::Show(const LineBuffer& line) {
  if (!enabled_) return;
  const std::string_view text = line.text();
  const std::string_view shown = Shown();
  const std::size_t common = std::min(shown.size(), text.size());
  const std::size_t first_change =
      std::mismatch(shown.begin(), shown.begin() + common, text.begin()).first - shown.begin();
  if (first_change < common || shown.size() != text.size()) {
    if (position_ > first_change) MoveAlongShown(first_change);
    const std::size_t old_size = shown.size();
    std::copy(text.begin() + first_change, text.end(), shown_.begin() + first_change);
    shown_size_ = text.size();
    for (; position_ < text.size(); ++position_)
      Put(static_cast<std::uint8_t>(text[position_]));
    for (; position_ < old_size; ++position_)
      Put(' ');
  }
  MoveAlongShown(line.cursor());
  KeepOffEdge();
}

void LineEcho::ShowCursor(bool insert_mode) {
  if (!enabled_) return;
  PlaceScreenCursor();
  screen_.SetCursorShape(insert_mode ? CursorShape::kHalfBlock : CursorShape::kUnderline);
}

void LineEcho::HideCursor() {
  if (!enabled_) return;
  screen_.SetCursorShape(CursorShape::kHidden);
}

void LineEcho::Put(std::uint8_t c) {
  if (screen_path_only_) {
    console_.WriteCharOnScreen(c);
  } else {
    console_.WriteCharOnPath(c);
  }
}

void LineEcho::StepLeft() {
  Put(control_code::kCursorLeft);
}

void LineEcho::MoveAlongShown(std::size_t target) {
  for (; position_ > target; --position_)
    StepLeft();
  // Moving right reads the copy, so the target must not exceed its length; Show updates the copy
  // before passing the cursor.
  for (; position_ < target; ++position_)
    Put(static_cast<std::uint8_t>(shown_[position_]));
}

void LineEcho::KeepOffEdge() {
  const ConsoleState& state = console_.state();
  if (state.column <= state.line_width) return;
  Put(position_ < shown_size_ ? static_cast<std::uint8_t>(shown_[position_]) : ' ');
  StepLeft();
}

// The cursor is shown where the next character of the line would go, whatever wrote last.
void LineEcho::PlaceScreenCursor() {
  const ConsoleState& state = console_.state();
  screen_.MoveCursor(state.row, state.column);
}

}  // namespace tevlan::detail
