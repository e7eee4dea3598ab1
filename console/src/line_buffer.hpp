// SPDX-License-Identifier: MIT

// The line buffer holds the text of one answer line being edited, with its cursor and insert
// mode, and carries out what every editing command does to them. Nothing here touches a
// screen.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tevlan::detail {

inline constexpr std::size_t kMaxLineLength = 255;

class LineBuffer {
 public:
  // The text is held in place, a line being at most kMaxLineLength long, so that editing never
  // allocates. The view stays valid while the buffer lives, and shows the changes made to it.
  [[nodiscard]] std::string_view text() const { return {chars_.data(), size_}; }
  [[nodiscard]] std::size_t cursor() const { return cursor_; }
  [[nodiscard]] bool insert_mode() const { return insert_mode_; }

  // PutIn puts the characters in at the cursor, inserted or over the old ones by the mode, and
  // leaves the cursor after them. It returns false and changes nothing when the text would pass
  // the limit.
  [[nodiscard]] bool PutIn(std::string_view characters);
  // Tab puts in blanks up to the next multiple of 8, as if they were typed.
  [[nodiscard]] bool Tab();
  // At the end of the text the cursor cannot move on, so a blank is added instead.
  [[nodiscard]] bool Right();

  void DeleteLeft();
  void DeleteUnderCursor();
  void EraseLine();
  void EraseToEnd() { size_ = cursor_; }
  void Home() { cursor_ = 0; }
  void End() { cursor_ = size_; }
  void Left();
  void WordRight();
  void WordLeft();

  void ToggleInsertMode() { insert_mode_ = !insert_mode_; }
  void EndInsertMode() { insert_mode_ = false; }

 private:
  void Erase(std::size_t at);

  // Only the first size_ characters are ever read, so the rest is left as it is.
  std::array<char, kMaxLineLength> chars_;
  std::size_t size_ = 0;
  std::size_t cursor_ = 0;
  bool insert_mode_ = false;
};

}  // namespace tevlan::detail
