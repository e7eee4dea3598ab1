// What a terminal narrower than the screen, or scrolled sideways, shows of one screen row.
#pragma once

#include <cstddef>
#include <string>

namespace tevlan::testing {

// The `columns` cells of `row` from column `left` (counted from 1) on, with trailing blanks
// removed, as a terminal's row reads back.
inline std::string Cut(const std::string& row, int left, int columns) {
  const auto from = static_cast<std::size_t>(left - 1);
  if (from >= row.size()) return {};
  std::string part = row.substr(from, static_cast<std::size_t>(columns));
  part.erase(part.find_last_not_of(' ') + 1);
  return part;
}

}  // namespace tevlan::testing
