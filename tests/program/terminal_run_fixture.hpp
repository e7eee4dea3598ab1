// SPDX-License-Identifier: MIT

// This fixture runs the real program on a pseudo-terminal and holds the checks that the tests of
// the two kinds of terminal share: the screen row by row, and the terminal's settings given back.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pty_terminal.hpp"

namespace tevlan::testing {

inline constexpr const char* kKeyPrompt = "Hit any key to return to system";
// The key prompt throws away what is typed during its short pause (keys still arriving from
// the last answer); a key meant to answer it comes well after.
inline constexpr milliseconds kKeyPromptPause{400};

// Screen gives the screen as the program should leave it: `rows` from the top, blank below.
inline std::vector<std::string> Screen(std::vector<std::string> rows) {
  rows.resize(PtyTerminal::kRows);
  return rows;
}

class TerminalRunFixture : public ::testing::Test {
 protected:
  // StartOn starts the program and, when it both reads its answers from the terminal and writes
  // there, waits for the first prompt with the cursor after it. With a stream redirected the
  // prompt is elsewhere or is answered at once.
  void StartOn(PtyOptions options) {
    const bool waits_at_the_first_prompt = !options.redirect_input && !options.redirect_output;
    terminal_ = std::make_unique<PtyTerminal>(TEVLAN_BINARY, std::move(options));
    if (!waits_at_the_first_prompt) return;
    ASSERT_TRUE(t().WaitFor([&] { return t().Row(1) == "uravn?"; }))
        << "no first prompt; row 1: " << t().Row(1);
    ASSERT_TRUE(t().WaitUntilQuiet());
    ASSERT_EQ(t().Cursor(), (CursorPosition{1, 8}));
  }

  PtyTerminal& t() { return *terminal_; }

  // AwaitRow waits until row `row` reads `text` and the program has stopped writing.
  void AwaitRow(int row, const std::string& text) {
    ASSERT_TRUE(t().WaitFor([&] { return t().Row(row) == text; }))
        << "row " << row << " is \"" << t().Row(row) << "\", not \"" << text << "\"";
    ASSERT_TRUE(t().WaitUntilQuiet());
  }

  void ExpectScreen(const std::vector<std::string>& rows) {
    for (int row = 1; row <= PtyTerminal::kRows; ++row) {
      EXPECT_EQ(t().Row(row), rows[static_cast<std::size_t>(row - 1)]) << "row " << row;
    }
  }

  // A terminal that cannot place its cursor gets no control sequence at all.
  void ExpectNoEscapeWritten() {
    EXPECT_EQ(t().written().find('\x1b'), std::string::npos) << t().written();
  }

  void ExpectSettingsRestored() {
    ASSERT_TRUE(t().settings_at_exit().has_value());
    EXPECT_EQ(SettingsText(*t().settings_at_exit()), SettingsText(t().settings_at_start()));
  }

  std::unique_ptr<PtyTerminal> terminal_;
};

}  // namespace tevlan::testing
