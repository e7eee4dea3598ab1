// SPDX-License-Identifier: MIT

#include "line_buffer.hpp"

#include <algorithm>
#include <cstring>

#include "platform/control_codes.hpp"

namespace tevlan::detail {
namespace {

// Words, for the word moves, are runs of ASCII letters and digits; the line's 8-bit characters
// above 127 separate words like punctuation does.
bool IsWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

constexpr std::string_view kTabBlanks = "        ";
static_assert(kTabBlanks.size() == static_cast<std::size_t>(control_code::kTabSpacing));

}  // namespace

bool LineBuffer::PutIn(std::string_view characters) {
  const std::size_t count = characters.size();
  const std::size_t length = insert_mode_ ? size_ + count : std::max(size_, cursor_ + count);
  if (length > kMaxLineLength) return false;
  char* const at = chars_.data() + cursor_;
  // Inserting moves the characters after the cursor on; overwriting leaves them where they are.
  if (insert_mode_ && cursor_ < size_) std::memmove(at + count, at, size_ - cursor_);
  if (count > 0) std::memcpy(at, characters.data(), count);
  size_ = length;
  cursor_ += count;
  return true;
}

bool LineBuffer::Tab() {
  return PutIn(kTabBlanks.substr(cursor_ % kTabBlanks.size()));
}

bool LineBuffer::Right() {
  if (cursor_ < size_) {
    ++cursor_;
    return true;
  }
  // At the end of the text inserting and overwriting both append.
  return PutIn(" ");
}

void LineBuffer::DeleteLeft() {
  if (size_ == 0) return;
  if (cursor_ == 0) {
    Erase(0);
    return;
  }
  --cursor_;
  Erase(cursor_);
}

void LineBuffer::DeleteUnderCursor() {
  if (cursor_ < size_) Erase(cursor_);
}

void LineBuffer::EraseLine() {
  size_ = 0;
  cursor_ = 0;
}

void LineBuffer::Left() {
  if (cursor_ > 0) --cursor_;
}

void LineBuffer::WordRight() {
  while (cursor_ < size_ && IsWordCharacter(chars_[cursor_]))
    ++cursor_;
  while (cursor_ < size_ && !IsWordCharacter(chars_[cursor_]))
    ++cursor_;
}

void LineBuffer::WordLeft() {
  while (cursor_ > 0 && !IsWordCharacter(chars_[cursor_ - 1]))
    --cursor_;
  while (cursor_ > 0 && IsWordCharacter(chars_[cursor_ - 1]))
    --cursor_;
}

void LineBuffer::Erase(std::size_t at) {
  std::copy(chars_.data() + at + 1, chars_.data() + size_, chars_.data() + at);
  --size_;
}

}  // namespace tevlan::detail
