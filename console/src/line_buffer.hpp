// The line buffer holds the text of one answer line being edited, with its cursor and insert
// mode, and carries out what every editing command does to them. Nothing here touches a
// screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tevlan::detail {

inline constexpr std::size_t kMaxLineLength = 255;

class LineBuffer {
 public:
  [[nodiscard]] const std::string& text() const { return text_; }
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
  void EraseToEnd();
  void Home() { cursor_ = 0; }
  void End() { cursor_ = text_.size(); }
  void Left();
  void WordRight();
  void WordLeft();

  void ToggleInsertMode() { insert_mode_ = !insert_mode_; }
  void EndInsertMode() { insert_mode_ = false; }

 private:
  std::string text_;
  std::size_t cursor_ = 0;
  bool insert_mode_ = false;
};

}  // namespace tevlan::detail
