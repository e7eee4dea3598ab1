// SPDX-License-Identifier: MIT

// This is the longest dialogue the program has, N = 10, for the tests and the benchmarks, with
// inputs that make a run read and write far more than a pipe holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tevlan::testing {

// The answers of ten equations, in the order they are asked for: 10 on the diagonal and 1
// everywhere else, so that every pivot step is well defined, and the right-hand side of row i
// is i.
inline std::vector<std::string> TenEquationAnswers() {
  std::vector<std::string> answers = {"10"};
  for (int row = 1; row <= 10; ++row) {
    for (int column = 1; column <= 10; ++column)
      answers.emplace_back(row == column ? "10" : "1");
    answers.push_back(std::to_string(row));
  }
  return answers;
}

// The same answers as redirected standard input, each followed by `line_end`.
inline std::string TenEquations(std::string_view line_end = "\r") {
  std::string input;
  for (const std::string& answer : TenEquationAnswers())
    input.append(answer).append(line_end);
  return input;
}

// Refused answers at the first prompt: 3,000 lines of 60 characters, each shown again with
// "Redo from start".
inline std::string Refusals() {
  std::string lines;
  for (int i = 0; i < 3000; ++i)
    lines += std::string(60, 'x') + "\r";
  return lines;
}

}  // namespace tevlan::testing
