#include "line_buffer.hpp"

#include <algorithm>

#include "platform/control_codes.hpp"

namespace tevlan::detail {
namespace {

// Words, for the word moves, are runs of ASCII letters and digits; the line's 8-bit characters
// above 127 separate words like punctuation does.
bool IsWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

bool LineBuffer::PutIn(std::string_view characters) {
  const std::size_t length = insert_mode_ ? text_.size() + characters.size()
                                          : std::max(text_.size(), cursor_ + characters.size());
  if (length > kMaxLineLength) return false;
  if (insert_mode_) {
    text_.insert(cursor_, characters);
  } else {
    text_.replace(cursor_, std::min(characters.size(), text_.size() - cursor_), characters);
  }
  cursor_ += characters.size();
  return true;
}

bool LineBuffer::Tab() {
  constexpr auto kSpacing = static_cast<std::size_t>(control_code::kTabSpacing);
  const std::string blanks(kSpacing - cursor_ % kSpacing, ' ');
  return PutIn(blanks);
}

bool LineBuffer::Right() {
  if (cursor_ < text_.size()) {
    ++cursor_;
    return true;
  }
  // At the end of the text inserting and overwriting both append.
  return PutIn(" ");
}

void LineBuffer::DeleteLeft() {
  if (text_.empty()) return;
  if (cursor_ == 0) {
    text_.erase(0, 1);
    return;
  }
  --cursor_;
  text_.erase(cursor_, 1);
}

void LineBuffer::DeleteUnderCursor() {
  if (cursor_ < text_.size()) text_.erase(cursor_, 1);
}

void LineBuffer::EraseLine() {
  text_.clear();
  cursor_ = 0;
}

void LineBuffer::EraseToEnd() {
  text_.erase(cursor_);
}

void LineBuffer::Left() {
  if (cursor_ > 0) --cursor_;
}

void LineBuffer::WordRight() {
  while (cursor_ < text_.size() && IsWordCharacter(text_[cursor_]))
    ++cursor_;
  while (cursor_ < text_.size() && !IsWordCharacter(text_[cursor_]))
    ++cursor_;
}

void LineBuffer::WordLeft() {
  while (cursor_ > 0 && !IsWordCharacter(text_[cursor_ - 1]))
    --cursor_;
  while (cursor_ > 0 && IsWordCharacter(text_[cursor_ - 1]))
    --cursor_;
}

}  // namespace tevlan::detail
