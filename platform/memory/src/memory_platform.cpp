// SPDX-License-Identifier: MIT

#include "platform/memory_platform.hpp"

#include <algorithm>

namespace tevlan {

// Plays the screen, keyboard, input and environment of a run out of plain containers. The screen
// is one string per row, each as long as the geometry's column count, so a position counted from 1
// maps to the index one below it. Keys move burst by burst from the script into the type-ahead
// buffer, when a read finds that buffer empty or a wait needs a key to go down. Input is handed
// out by position, with a second mark where the current read ends.
MemoryScreen::MemoryScreen(ScreenGeometry geometry)
    : geometry_(geometry),
      rows_(static_cast<std::size_t>(geometry.rows),
            std::string(static_cast<std::size_t>(geometry.columns), ' ')),
      cursor_row_(geometry.cursor_row),
      cursor_column_(geometry.cursor_column),
      cursor_shape_(geometry.cursor_shape) {}

// An override keeps the screen interface's parameters, which every screen takes in this order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void MemoryScreen::Put(int row, int column, std::string_view characters) {
  if (row < 1 || row > geometry_.rows) return;
  std::string& line = rows_[static_cast<std::size_t>(row - 1)];
  for (char c : characters) {
    // A character outside the row is dropped but still advances the column, so text put at column
    // 0 loses just its first character.
    if (column >= 1 && column <= geometry_.columns) line[static_cast<std::size_t>(column - 1)] = c;
    ++column;
  }
}

void MemoryScreen::ScrollUp(int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min(bottom, geometry_.rows);
  if (top > bottom) return;
  const auto first = rows_.begin() + (top - 1);
  const auto last = rows_.begin() + bottom;
  // The rotation carries the top row to the bottom, where blanks then replace it: rows A, B, C
  // become B, C, blank.
  std::rotate(first, first + 1, last);
  *(last - 1) = std::string(static_cast<std::size_t>(geometry_.columns), ' ');
}

// Clear keeps the interface's parameters, as Put does.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void MemoryScreen::Clear(int top, int bottom) {
  for (int row = std::max(top, 1); row <= std::min(bottom, geometry_.rows); ++row) {
    rows_[static_cast<std::size_t>(row - 1)].assign(static_cast<std::size_t>(geometry_.columns),
                                                    ' ');
  }
}

void MemoryScreen::SetTextMode(int columns) {
  geometry_.columns = columns;
  geometry_.rows = 25;
  geometry_.text_mode = true;
  rows_.assign(25, std::string(static_cast<std::size_t>(columns), ' '));
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void MemoryScreen::MoveCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, geometry_.rows);
  cursor_column_ = std::clamp(column, 1, geometry_.columns);
}

std::string MemoryScreen::Row(int row) const {
  std::string line = rows_.at(static_cast<std::size_t>(row - 1));
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string MemoryScreen::Text() const {
  std::string text;
  int last_used = 0;
  for (int row = 1; row <= geometry_.rows; ++row) {
    // Blank rows above the last used one stay in the text.
    if (!Row(row).empty()) last_used = row;
  }
  for (int row = 1; row <= last_used; ++row)
    text += Row(row) + "\n";
  return text;
}

char MemoryScreen::Cell(int row, int column) const {
  return rows_.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

void ScriptedKeyboard::Type(std::string_view characters) {
  for (char c : characters)
    script_.push_back({Key::Character(static_cast<std::uint8_t>(c))});
}

void ScriptedKeyboard::Paste(std::string_view characters) {
  std::vector<Key> burst;
  for (char c : characters)
    burst.push_back(Key::Character(static_cast<std::uint8_t>(c)));
  script_.push_back(std::move(burst));
}

void ScriptedKeyboard::Press(Key key) {
  script_.push_back({key});
}

void ScriptedKeyboard::PressWithoutCharacter() {
  script_.emplace_back();
}

void ScriptedKeyboard::TypeAhead(std::string_view characters) {
  for (char c : characters)
    type_ahead_.push_back(Key::Character(static_cast<std::uint8_t>(c)));
}

void ScriptedKeyboard::NextBurst() {
  if (script_.empty()) throw KeyboardExhausted();
  for (const Key& key : script_.front())
    type_ahead_.push_back(key);
  script_.pop_front();
}

Key ScriptedKeyboard::ReadKey() {
  // This loops because a burst without keys leaves the buffer empty, and the next burst is then
  // needed.
  while (type_ahead_.empty()) {
    if (Lost()) return Key::Named(KeyName::kTerminalLost);
    NextBurst();
  }
  const Key key = type_ahead_.front();
  type_ahead_.pop_front();
  return key;
}

WaitEnd ScriptedKeyboard::WaitForKeyDown() {
  ++waits_;
  // This comes before NextBurst, which throws on an empty script. Keys already typed ahead do not
  // end the wait.
  if (Lost()) return WaitEnd::kTerminalLost;
  NextBurst();
  return WaitEnd::kKeyDown;
}

int MemoryStreams::ReadByte() {
  if (read_ == input_.size()) return -1;
  if (read_ >= read_end_) {
    // With 5 bytes of input and 2 per read, the mark goes to 2, 4 and then 5. Taking the minimum
    // with what is left also keeps kReadAllInput from overflowing the sum.
    read_end_ = read_ + std::min(bytes_per_read_, input_.size() - read_);
  }
  return static_cast<unsigned char>(input_[read_++]);
}

std::optional<std::string> MemoryProcess::Environment(std::string_view name) const {
  const auto found = environment_.find(name);
  if (found == environment_.end()) return std::nullopt;
  return found->second;
}

}  // namespace tevlan
