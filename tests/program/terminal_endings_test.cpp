// SPDX-License-Identifier: MIT

// These tests check how a run ends on the two kinds of terminal, the one whose cursor the program
// places and the one in line mode (TERM=dumb). A break, the end of the input and a run-time error
// each leave their report and the key prompt, and the key that answers the prompt ends the run with
// the terminal as it was found. In line mode only Enter answers the prompt.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pty_terminal.hpp"
#include "run_ending.hpp"
#include "terminal_run_fixture.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::CursorPosition;
using ::tevlan::testing::kKeyPrompt;
using ::tevlan::testing::kKeyPromptPause;
using ::tevlan::testing::MaskAddresses;
using ::tevlan::testing::milliseconds;
using ::tevlan::testing::PtyOptions;
using ::tevlan::testing::Screen;
using ::tevlan::testing::TerminalRunFixture;

enum class TerminalKind {
  kScreen,    // TERM=xterm: the program draws the screen and edits the line itself
  kLineMode,  // TERM=dumb: the terminal edits the line and echoes it
};

struct RunEndingCase {
  const char* name;
  TerminalKind kind;
  // The keys are typed in groups, each once the program has finished with the one before.
  std::vector<std::string> typed;
  // These are the rows of the screen at the key prompt, which is its last row. An error report's
  // address is written as SSSS:OOOO, since it depends on the failing statement.
  std::vector<std::string> rows;
};

void PrintTo(const RunEndingCase& c, std::ostream* os) {
  *os << c.name;
}

const char* const kOverflowReport = "Overflow in module TEVLAN   at address SSSS:OOOO";

// The cases stand side by side where both kinds of terminal have them. On the screen the program
// shows Ctrl-C as nothing and writes the break after the text; in line mode the terminal shows it
// as ^C, and the line that it ends in is the break, as byte 3 is in redirected input.
const RunEndingCase kRunEndings[] = {
    {"break_at_the_end_of_the_text",
     TerminalKind::kScreen,
     {"12\x03"},
     {"uravn? 12*Break*", kKeyPrompt}},
    {"break_at_the_end_of_the_text",
     TerminalKind::kLineMode,
     {"12\x03\r"},
     {"uravn? 12^C", "*Break*", kKeyPrompt}},
    {"break_with_the_cursor_inside_the_text",
     TerminalKind::kScreen,
     {"12\x1b[D\x1b[D\x03"},
     {"uravn? 12*Break*", kKeyPrompt}},
    {"break_at_a_coefficient",
     TerminalKind::kScreen,
     {"1\r5\x03"},
     {"uravn? 1", "a( 1 , 1 )? 5*Break*", kKeyPrompt}},
    {"break_at_a_coefficient",
     TerminalKind::kLineMode,
     {"1\r", "5\x03\r"},
     {"uravn? 1", "a( 1 , 1 )? 5^C", "*Break*", kKeyPrompt}},
    // Ctrl-D at the start of a line hands over nothing, which is the end of the input.
    {"ctrl_d_is_the_end_of_input",
     TerminalKind::kLineMode,
     {"\x04"},
     {"uravn?", "Input past end of file in module TEVLAN   at address SSSS:OOOO", "", kKeyPrompt}},
    // On the screen the k typed with the answers is typed ahead and must not answer the
    // prompt.
    {"a_zero_pivot",
     TerminalKind::kScreen,
     {"1\r0\r1\rk"},
     {"uravn? 1", "a( 1 , 1 )? 0", "b? 1", "", kOverflowReport, "", kKeyPrompt}},
    {"a_zero_pivot",
     TerminalKind::kLineMode,
     {"1\r", "0\r", "1\r"},
     {"uravn? 1", "a( 1 , 1 )? 0", "b? 1", "", kOverflowReport, "", kKeyPrompt}},
};

class TerminalRunEnding : public TerminalRunFixture,
                          public ::testing::WithParamInterface<RunEndingCase> {
 protected:
  void Start(TerminalKind kind) {
    PtyOptions options;
    if (kind == TerminalKind::kLineMode) options.term = "dumb";
    StartOn(std::move(options));
  }

  // This expects the screen `rows`, taking as shown the addresses of the rows that differ from them
  // only there.
  void ExpectScreenWithAnyAddress(std::vector<std::string> rows) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const std::string shown = t().Row(static_cast<int>(row) + 1);
      if (MaskAddresses(shown) == rows[row]) rows[row] = shown;
    }
    ExpectScreen(Screen(rows));
  }
};

TEST_P(TerminalRunEnding, ShowsTheEndThenTheKeyPromptAndAKeyEndsTheRun) {
  const RunEndingCase& c = GetParam();
  Start(c.kind);
  ASSERT_FALSE(HasFatalFailure());
  for (const std::string& group : c.typed) {
    t().Type(group);
    ASSERT_TRUE(t().WaitUntilQuiet());
  }
  const int prompt_row = static_cast<int>(c.rows.size());
  AwaitRow(prompt_row, kKeyPrompt);
  ASSERT_FALSE(HasFatalFailure());
  ExpectScreenWithAnyAddress(c.rows);
  ASSERT_TRUE(t().WaitUntilQuiet({.quiet = kKeyPromptPause}));
  EXPECT_TRUE(t().Running()) << "a key typed before the prompt answered it";

  if (c.kind == TerminalKind::kLineMode) {
    t().Type("k");
    ASSERT_TRUE(t().WaitUntilQuiet({.quiet = milliseconds(150)}));
    EXPECT_TRUE(t().Running()) << "a character without Enter answered the key prompt";
    t().Type("\r");
  } else {
    t().Type("z");
  }
  EXPECT_EQ(t().WaitForExit(), 0);
  EXPECT_FALSE(t().signalled());
  EXPECT_EQ(t().Row(prompt_row), kKeyPrompt) << "the key that answers it is not shown";
  EXPECT_EQ(t().Row(prompt_row + 1), "");
  EXPECT_EQ(t().Cursor(), (CursorPosition{prompt_row + 1, 1}));
  if (c.kind == TerminalKind::kLineMode) ExpectNoEscapeWritten();
  ExpectSettingsRestored();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TerminalRunEnding, ::testing::ValuesIn(kRunEndings), [](const auto& info) {
      return std::string(info.param.kind == TerminalKind::kLineMode ? "line_mode_" : "screen_") +
             info.param.name;
    });

}  // namespace
}  // namespace tevlan
