// SPDX-License-Identifier: MIT

#include "terminal_cursor_look.hpp"

namespace tevlan {
namespace {

// The entry's Ss numbers the shapes so: a steady underline, and a steady block for the half block
// that no terminal has.
constexpr int kUnderlineStyle = 4;
constexpr int kBlockStyle = 2;

}  // namespace

TerminalCursorLook::TerminalCursorLook(const TerminalCapabilities& entry,
                                       std::optional<int> found_style)
    : entry_(entry), found_style_(found_style) {}

std::string TerminalCursorLook::Change(CursorShape shape) {
  // Hiding needs both strings, so a cursor is never hidden that the entry cannot show again.
  const bool can_hide = !entry_.hide_cursor.empty() && !entry_.show_cursor.empty();
  // Likewise, a shape is set only if RestoreBytes can undo it, by the entry's reset or the found
  // style.
  const bool can_shape =
      !entry_.cursor_style.empty() && (!entry_.reset_cursor_style.empty() || found_style_);
  std::string bytes;
  if (shape == CursorShape::kHidden) {
    // An unset visible_ means unknown, which differs from both true and false, so the bytes are
    // sent.
    if (can_hide && visible_ != false) {
      bytes = entry_.hide_cursor;
      visible_ = false;
      visibility_changed_ = true;
    }
    return bytes;
  }
  // Hiding leaves terminal_shape_ alone, so underline, hidden, underline sends only show_cursor
  // the last time.
  if (can_shape && terminal_shape_ != shape) {
    bytes = entry_.CursorStyle(shape == CursorShape::kHalfBlock ? kBlockStyle : kUnderlineStyle);
    terminal_shape_ = shape;
    shape_changed_ = true;
  }
  if (can_hide && visible_ != true) {
    bytes += entry_.show_cursor;
    visible_ = true;
    visibility_changed_ = true;
  }
  return bytes;
}

// The two changed flags stay set, so RestoreBytes still undoes what was sent before.
void TerminalCursorLook::Forget() {
  terminal_shape_.reset();
  visible_.reset();
}

std::string TerminalCursorLook::RestoreBytes() const {
  std::string bytes;
  if (shape_changed_) {
    // The style found at the start wins over the entry's general reset.
    bytes = found_style_ ? entry_.CursorStyle(*found_style_) : entry_.reset_cursor_style;
  }
  if (visibility_changed_) bytes += entry_.show_cursor;
  return bytes;
}

}  // namespace tevlan
