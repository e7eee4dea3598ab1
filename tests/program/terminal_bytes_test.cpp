// SPDX-License-Identifier: MIT

// These tests measure what drawing on a terminal costs: the bytes the program writes against the
// characters it shows. Both cases print their figures, so that the numbers can be read off a test
// run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "long_dialogue.hpp"
#include "pty_terminal.hpp"
#include "subprocess.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::CursorPosition;
using ::tevlan::testing::PtyTerminal;
using ::tevlan::testing::TenEquations;

// PrintedCharacters counts the characters of a transcript, leaving its line ends out.
std::size_t PrintedCharacters(const std::string& transcript) {
  std::size_t characters = 0;
  for (const char c : transcript) {
    if (c != '\r' && c != '\n') ++characters;
  }
  return characters;
}

std::size_t LineEnds(const std::string& transcript) {
  std::size_t count = 0;
  for (std::size_t at = transcript.find("\r\n"); at != std::string::npos;
       at = transcript.find("\r\n", at + 2))
    ++count;
  return count;
}

void Report(const std::string& name, std::size_t bytes, std::size_t shown, std::size_t redraws) {
  std::cout << name << ": " << bytes << " bytes written for " << shown << " characters shown ("
            << static_cast<double>(bytes) / static_cast<double>(shown) << " per character), "
            << redraws << " redraws\n";
  ::testing::Test::RecordProperty(name + "_bytes", static_cast<int>(bytes));
  ::testing::Test::RecordProperty(name + "_shown", static_cast<int>(shown));
}

// The cost allowed is a fifth more than the characters shown, and a few cursor moves for each time
// the program brings the screen up to date.
constexpr double kBytesPerCharacter = 1.2;
constexpr std::size_t kBytesPerRedraw = 16;

TEST(TerminalBytes, PasteOf255CharactersIsDrawnOnce) {
  PtyTerminal terminal(TEVLAN_BINARY);
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Row(1) == "uravn?"; }));
  ASSERT_TRUE(terminal.WaitUntilQuiet());
  const std::size_t before = terminal.bytes_written();

  terminal.Type(std::string(255, '5'));
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Cursor() == CursorPosition{4, 23}; }));
  ASSERT_TRUE(terminal.WaitUntilQuiet());
  EXPECT_EQ(terminal.Row(4), std::string(22, '5'));

  const std::size_t bytes = terminal.bytes_written() - before;
  // 255 characters gathered 16 at a time take 16 redraws at most.
  const std::size_t redraws = (255 + 15) / 16;
  Report("paste_255", bytes, 255, redraws);
  EXPECT_LE(static_cast<double>(bytes), kBytesPerCharacter * 255 + kBytesPerRedraw * redraws);
}

// The whole dialogue of ten equations costs at most this much more than its characters. A line end
// costs a carriage return and an ind (or a line down), and a key typed where the cursor stands
// costs nothing beyond its character.
constexpr double kDialogueBytesPerCharacter = 1.15;

struct DialogueCase {
  const char* name;
  int rows;
  int last_result_row;  // where the terminal shows the last result line
};

class TerminalBytesOfDialogue : public ::testing::TestWithParam<DialogueCase> {};

// The dialogue is typed one key at a time, each after the program has shown the one before, so that
// no key is gathered with another and every key is a redraw of its own. On a terminal of ten rows
// the window follows the output down, by scrolling the terminal.
TEST_P(TerminalBytesOfDialogue, TypedDialogueOfTenEquations) {
  const DialogueCase& c = GetParam();
  const std::string input = TenEquations();
  const auto redirected = ::tevlan::testing::RunProcess(TEVLAN_BINARY, input);
  ASSERT_EQ(redirected.exit_code, 0);

  PtyTerminal terminal(TEVLAN_BINARY, {.input = {}, .rows = c.rows});
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Row(1) == "uravn?"; }));
  std::size_t keys = 0;
  const auto type_key = [&](char key) {
    const std::size_t before = terminal.bytes_written();
    terminal.Type(std::string(1, key));
    ++keys;
    return terminal.WaitFor([&] { return terminal.bytes_written() > before; });
  };
  for (const char key : input)
    ASSERT_TRUE(type_key(key)) << "no echo after key " << keys;
  for (int wait = 0; wait < 10; ++wait) {
    // A key that arrived before the wait began would be typed ahead, not the end of it.
    ASSERT_TRUE(terminal.WaitUntilQuiet());
    ASSERT_TRUE(type_key('k')) << "wait " << wait;
  }
  ASSERT_EQ(terminal.WaitForExit(), 0);
  // The screen ends with the last result line the redirected run wrote.
  const std::string& transcript = redirected.output;
  const std::size_t last_line = transcript.rfind("\r\n", transcript.size() - 3) + 2;
  std::string last_result = transcript.substr(last_line, transcript.size() - 2 - last_line);
  last_result.erase(last_result.find_last_not_of(' ') + 1);
  EXPECT_EQ(terminal.Row(c.last_result_row), last_result);

  const std::size_t shown = PrintedCharacters(redirected.output);
  const std::size_t line_ends = LineEnds(redirected.output);
  const std::string name = std::string("typed_n10") + c.name;
  Report(name, terminal.bytes_written(), shown, keys);
  std::cout << name << ": " << line_ends << " line ends, " << keys << " keys\n";
  if (const char* dump = std::getenv("TEVLAN_DUMP_TERMINAL_BYTES")) {
    std::ofstream(std::string(dump) + c.name, std::ios::binary) << terminal.written();
  }
  EXPECT_LE(static_cast<double>(terminal.bytes_written()),
            kDialogueBytesPerCharacter * static_cast<double>(shown));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalBytesOfDialogue,
                         ::testing::Values(DialogueCase{"", 25, 23},
                                           DialogueCase{"_on_10_rows", 10, 9}),
                         [](const auto& info) {
                           return info.param.rows == 25 ? std::string("Standard")
                                                        : std::string("TenRows");
                         });

}  // namespace
}  // namespace tevlan
