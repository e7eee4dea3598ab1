// SPDX-License-Identifier: MIT

// The redirected column counts where the next byte of redirected output would stand on a line
// of a terminal or printer that shows the bytes as they are. The screen never sees it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/control_codes.hpp"

namespace tevlan {

class RedirectedColumn {
 public:
  // The count is a byte; it stops at its top so that a line longer than 254 still counts as
  // past the line's end for the next item.
  static constexpr int kLastCountable = 255;

  constexpr RedirectedColumn() = default;
  explicit constexpr RedirectedColumn(std::uint8_t column) : column_(column) {}

  // The first column is 1.
  [[nodiscard]] constexpr std::uint8_t value() const { return column_; }

  // Step moves to the column after `c`, whether or not the byte is written. A null byte moves
  // nothing, the codes that end a line or go to the top of the screen start a new line, a tab
  // goes to the next stop and every other byte takes one column.
  constexpr void Step(std::uint8_t c) {
    switch (c) {
      case control_code::kNull:
        break;
      case control_code::kLineFeed:
      case control_code::kCursorHome:
      case control_code::kClearScreen:
      case control_code::kCarriageReturn:
        column_ = 1;
        break;
      case control_code::kTab:
        column_ = static_cast<std::uint8_t>(std::min(NextTabStop(column_), kLastCountable));
        break;
      default:
        Advance(1);
        break;
    }
  }

  // Advance counts `count` characters that each take one column.
  constexpr void Advance(std::size_t count) {
    const std::size_t column = column_ + count;
    column_ = static_cast<std::uint8_t>(std::min(column, static_cast<std::size_t>(kLastCountable)));
  }

  // AdvanceWithinLine counts characters that fit on the line, which the count holds without
  // stopping at its top.
  constexpr void AdvanceWithinLine(std::size_t count) {
    column_ = static_cast<std::uint8_t>(column_ + count);
  }

  friend constexpr bool operator==(RedirectedColumn, RedirectedColumn) = default;

 private:
  // Columns count from 1, so the stops stand at 1, 1 + the spacing, and so on.
  static constexpr int NextTabStop(int column) {
    return ((column - 1) / control_code::kTabSpacing + 1) * control_code::kTabSpacing + 1;
  }

  std::uint8_t column_ = 1;
};

}  // namespace tevlan
