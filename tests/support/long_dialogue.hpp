// Inputs that make a run read and write far more than a pipe holds.
#pragma once

#include <string>

namespace tevlan::testing {

// Refused answers at the first prompt: 3,000 lines of 60 characters, each shown again with
// "Redo from start".
inline std::string Refusals() {
  std::string lines;
  for (int i = 0; i < 3000; ++i)
    lines += std::string(60, 'x') + "\r";
  return lines;
}

// Ten equations 2 x(i) = i.
inline std::string TenEquations() {
  std::string answers = "10\r";
  for (int row = 1; row <= 10; ++row) {
    for (int column = 1; column <= 10; ++column)
      answers += row == column ? "2\r" : "0\r";
    answers += std::to_string(row) + "\r";
  }
  return answers;
}

}  // namespace tevlan::testing
