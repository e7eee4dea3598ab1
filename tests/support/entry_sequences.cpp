// SPDX-License-Identifier: MIT

#include "entry_sequences.hpp"

#include <algorithm>
#include <cstdio>

namespace tevlan::testing {
namespace {

// Cuts byte strings into control sequences and tells which of them a terminal entry does not
// account for. The constructor fills known_ by passing the entry's strings through Allow, and
// Foreign cuts the output under test with the same ControlSequences, so both sides are compared
// piece by piece. A call to Allow affects only the Foreign calls after it.
constexpr char kEscape = '\x1b';
constexpr int kMostCursorStyle = 6;

bool IsControl(char c) {
  // A plain char may be signed, and UTF-8 bytes would then be negative and pass for control
  // characters.
  const auto code = static_cast<unsigned char>(c);
  return code < 0x20 || code == 0x7F;
}

}  // namespace

std::vector<std::string> ControlSequences(std::string_view bytes) {
  std::vector<std::string> sequences;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (!IsControl(bytes[at])) {
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    if (bytes[at] == kEscape && end < bytes.size()) {
      if (bytes[end] == '[') {
        // The bracket itself lies in the range of final bytes, so it is stepped over before the
        // search.
        ++end;
        // Parameters and intermediates, then the final byte.
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E))
          ++end;
      }
      // Takes in the last byte: for ESC [2;5H, end stands at 5 on the H and becomes 6. When a
      // sequence is cut short, the minimum keeps end at the size.
      end = std::min(end + 1, bytes.size());
    }
    sequences.emplace_back(bytes.substr(at, end - at));
    at = end;
  }
  return sequences;
}

std::string Visible(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    if (c == kEscape) {
      text += "\\e";
    } else if (IsControl(c)) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned>(c));
      text += code;
    } else {
      text.push_back(c);
    }
  }
  return text;
}

EntrySequences::EntrySequences(const TerminalCapabilities& entry, CellCount size) {
  const auto [rows, columns] = size;
  for (const std::string* plain :
       {&entry.clear_to_line_end, &entry.scroll_forward, &entry.hide_cursor, &entry.show_cursor,
        &entry.reset_cursor_style, &entry.bell, &entry.clear_screen, &entry.save_cursor,
        &entry.restore_cursor, &entry.carriage_return, &entry.cursor_down, &entry.cursor_left,
        &entry.cursor_right, &entry.cursor_up}) {
    Allow(*plain);
  }
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column)
      Allow(entry.CursorAddress(row, column));
    // A region has at least two rows: three rows give 1-2, 1-3 and 2-3.
    for (int bottom = row + 1; bottom <= rows; ++bottom)
      Allow(entry.ScrollRegion(row, bottom));
  }
  for (int style = 0; style <= kMostCursorStyle; ++style)
    Allow(entry.CursorStyle(style));
}

void EntrySequences::Allow(std::string_view bytes) {
  for (std::string& sequence : ControlSequences(bytes))
    known_.insert(std::move(sequence));
}

std::set<std::string> EntrySequences::Foreign(std::string_view bytes) const {
  std::set<std::string> foreign;
  for (std::string& sequence : ControlSequences(bytes)) {
    if (!known_.contains(sequence)) foreign.insert(std::move(sequence));
  }
  return foreign;
}

}  // namespace tevlan::testing
