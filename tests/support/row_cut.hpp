// SPDX-License-Identifier: MIT

// This gives what a terminal narrower than the screen, or scrolled sideways, shows of one screen
// row.
#pragma once

#include <cstddef>
#include <string>

namespace tevlan::testing {

// A run of columns of a row: the first, counted from 1, and how many.
struct Columns {
  int left;
  int count;
};

// The cells of `row` in `columns`, with trailing blanks removed, as a terminal's row reads back.
inline std::string Cut(const std::string& row, Columns columns) {
  const auto from = static_cast<std::size_t>(columns.left - 1);
  if (from >= row.size()) return {};
  std::string part = row.substr(from, static_cast<std::size_t>(columns.count));
  part.erase(part.find_last_not_of(' ') + 1);
  return part;
}

}  // namespace tevlan::testing
