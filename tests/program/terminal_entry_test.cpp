// SPDX-License-Identifier: MIT

// These tests run the real program under several kinds of TERM. The whole typical run draws the
// same screen everywhere, and every control sequence it writes is one of its terminal's entry,
// apart from the start-up's questions for the cursor's place.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "entry_sequences.hpp"
#include "pty_terminal.hpp"
#include "terminal_internals/terminal_capabilities.hpp"
#include "typical_run.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::CursorLook;
using ::tevlan::testing::CursorPosition;
using ::tevlan::testing::EntrySequences;
using ::tevlan::testing::kTypicalAnswers;
using ::tevlan::testing::kTypicalScreen;
using ::tevlan::testing::PtyOptions;
using ::tevlan::testing::PtyTerminal;
using ::tevlan::testing::Visible;

// The start-up asks where the cursor stands, in a way that every terminal answers at once.
constexpr std::string_view kStartUpQuestions = "\x1b[?6n\x1bP$q q\x1b\\\x1b[c";

struct EntryRun {
  const char* name;
  const char* term;
  // This gives the entry the program should find for it.
  TerminalCapabilities (*entry)();
  bool shapes_and_hides_the_cursor;
};

void PrintTo(const EntryRun& run, std::ostream* os) {
  *os << run.name;
}

class TerminalEntryRun : public ::testing::TestWithParam<EntryRun> {};

TEST_P(TerminalEntryRun, DrawsTheTypicalRunWithTheEntrysSequencesOnly) {
  const EntryRun& run = GetParam();
  PtyTerminal terminal(TEVLAN_BINARY, PtyOptions{.input = {}, .term = std::string(run.term)});
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Row(1) == "uravn?"; }));
  ASSERT_TRUE(terminal.WaitUntilQuiet());
  EXPECT_EQ(terminal.Cursor(), (CursorPosition{1, 8}));
  EXPECT_EQ(terminal.CursorShape(),
            run.shapes_and_hides_the_cursor ? CursorLook::kUnderline : CursorLook::kBlock);

  for (const std::string& answer : kTypicalAnswers) {
    const std::size_t before = terminal.bytes_written();
    terminal.Type(answer + "\r");
    ASSERT_TRUE(terminal.WaitFor([&] { return terminal.bytes_written() > before; }));
    ASSERT_TRUE(terminal.WaitUntilQuiet());
  }
  EXPECT_EQ(terminal.Row(10), kTypicalScreen[9]);
  EXPECT_EQ(terminal.CursorVisible(), !run.shapes_and_hides_the_cursor)
      << "a key wait hides the cursor where the entry can show it again";
  terminal.Type("x");
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Row(14) == kTypicalScreen[13]; }));
  ASSERT_TRUE(terminal.WaitUntilQuiet());
  terminal.Type("y");
  ASSERT_EQ(terminal.WaitForExit(), 0);
  for (int row = 1; row <= PtyTerminal::kRows; ++row) {
    const auto index = static_cast<std::size_t>(row - 1);
    EXPECT_EQ(terminal.Row(row), index < kTypicalScreen.size() ? kTypicalScreen[index] : "")
        << "row " << row;
  }
  EXPECT_EQ(terminal.Cursor(), (CursorPosition{22, 1}));
  EXPECT_TRUE(terminal.CursorVisible());

  EntrySequences sequences(run.entry(),
                           {.rows = PtyTerminal::kRows, .columns = PtyTerminal::kColumns});
  sequences.Allow(kStartUpQuestions);
  for (const std::string& sequence : sequences.Foreign(terminal.written()))
    ADD_FAILURE() << "not in the entry of " << run.term << ": " << Visible(sequence);
  if (!run.shapes_and_hides_the_cursor) {
    // The start-up's question for the style holds " q" too.
    ASSERT_TRUE(terminal.written().starts_with(kStartUpQuestions));
    EXPECT_EQ(terminal.written().find(" q", kStartUpQuestions.size()), std::string::npos)
        << "a cursor shape was sent";
    EXPECT_EQ(terminal.written().find("\x1b[?25"), std::string::npos) << "the cursor was hidden";
  }
}

TerminalCapabilities Vt100() {
  return LoadCapabilities("vt100");
}
TerminalCapabilities Xterm256() {
  return LoadCapabilities("xterm-256color");
}

const EntryRun kEntryRuns[] = {
    {"vt100", "vt100", Vt100, false},
    {"xterm_256color", "xterm-256color", Xterm256, true},
    {"unknown_term_gets_the_vt100_subset", "no-such-terminal-kind", Vt100Subset, true},
};

INSTANTIATE_TEST_SUITE_P(Terms, TerminalEntryRun, ::testing::ValuesIn(kEntryRuns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tevlan
