// SPDX-License-Identifier: MIT

// The cursor look follows a terminal's cursor, its shape and whether it shows, as a screen
// drawn there changes it. Each change is sent only when it changes something, and only with
// the strings of the terminal's entry; the look also gives the bytes that give the terminal
// back the look it had.
//
// A shape needs Ss, and a way back: Se, or the style the terminal said it had at the start.
// Hiding needs civis and cnorm. What cannot be given back is never changed.
#pragma once

#include <optional>
#include <string>

#include "platform/text_screen.hpp"
#include "terminal_capabilities.hpp"

namespace tevlan {

class TerminalCursorLook {
 public:
  // `found_style` is the cursor style (a DECSCUSR number) the terminal had at the start, if it
  // told it. `entry` must outlive the look.
  TerminalCursorLook(const TerminalCapabilities& entry, std::optional<int> found_style);

  // Change gives the bytes that give the terminal's cursor `shape`, and nothing when it has it
  // already.
  [[nodiscard]] std::string Change(CursorShape shape);
  // Forget says that the terminal was given back meanwhile, so its cursor may look like
  // anything.
  void Forget();

  // These say what the restore must give back, and give the bytes that do it: the style found
  // (the entry's reset where the terminal did not tell it), and the cursor shown.
  [[nodiscard]] bool shape_changed() const { return shape_changed_; }
  [[nodiscard]] bool visibility_changed() const { return visibility_changed_; }
  [[nodiscard]] std::string RestoreBytes() const;

 private:
  const TerminalCapabilities& entry_;
  std::optional<int> found_style_;
  std::optional<CursorShape> terminal_shape_;  // the last visible shape sent
  std::optional<bool> visible_;
  bool shape_changed_ = false;
  bool visibility_changed_ = false;
};

}  // namespace tevlan
