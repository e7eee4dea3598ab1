// SPDX-License-Identifier: MIT

// These tests run whole dialogues in-process on the in-memory console and check the typed answers,
// the key waits and the screen afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_platform.hpp"
#include "run_ending.hpp"
#include "solver/run.hpp"
#include "typical_run.hpp"

namespace tevlan {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  for (std::string& line : lines)
    line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

TEST(ScreenDialogue, TypicalRunLeavesTheDialogueOnTheScreen) {
  MemoryPlatform run;
  for (const std::string& answer : testing::kTypicalAnswers)
    run.keyboard.Type(answer + "\r");
  run.keyboard.PressWithoutCharacter();  // ends the wait after pivot step 1
  run.keyboard.Type("x");                // ends the wait after pivot step 2, stays unread
  EXPECT_EQ(RunTevlan(run.platform), 0);

  const std::vector<std::string>& expected = testing::kTypicalScreen;
  for (int row = 1; row <= 25; ++row) {
    const std::size_t index = static_cast<std::size_t>(row - 1);
    EXPECT_EQ(run.screen.Row(row), index < expected.size() ? expected[index] : "") << row;
  }
  EXPECT_EQ(run.screen.CursorRow(), 22);
  EXPECT_EQ(run.screen.CursorColumn(), 1);
  EXPECT_EQ(run.keyboard.waits(), 2U);
  EXPECT_EQ(run.keyboard.unread(), 1U) << "the key that ended a wait stays typed ahead";
  EXPECT_EQ(run.streams.output(), "") << "nothing goes to standard output on the console";
  EXPECT_EQ(run.screen.bells(), 0);
}

// The screen shows the last rows of what the redirected run writes, once output has scrolled past
// row 24, and row 25 stays outside the text area.
TEST(ScreenDialogue, ScreenMatchesTheRedirectedTranscriptAfterScrolling) {
  const std::vector<std::string> answers = {"3", "4", "1", "0", "5", "1",   "5",
                                            "2", "1", "3", "1", "6", "-2.5"};
  std::string bytes;
  MemoryPlatform console;
  for (const std::string& answer : answers) {
    bytes += answer + "\r";
    console.keyboard.Type(answer + "\r");
  }
  for (int wait = 0; wait < 3; ++wait)
    console.keyboard.PressWithoutCharacter();

  MemoryPlatform redirected(MemoryPlatform::Redirected(bytes));

  ASSERT_EQ(RunTevlan(redirected.platform), 0);
  ASSERT_EQ(RunTevlan(console.platform), 0);

  const std::vector<std::string> lines = SplitLines(redirected.streams.output());
  ASSERT_GT(lines.size(), 24U) << "the case must scroll";
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(console.screen.Row(row), lines[lines.size() - 24 + static_cast<std::size_t>(row - 1)])
        << row;
  }
  EXPECT_EQ(console.screen.Row(25), "");
  EXPECT_EQ(console.screen.CursorRow(), 24);
}

TEST(ScreenDialogue, ErrorOnTheConsoleEndsWithTheKeyPrompt) {
  MemoryPlatform run;
  for (const char* answer : {"1\r", "0\r", "1\r"})
    run.keyboard.Type(answer);
  run.keyboard.Type("k");  // answers the key prompt
  EXPECT_EQ(RunTevlan(run.platform), 0);
  EXPECT_EQ(run.screen.Row(1), "uravn? 1");
  EXPECT_EQ(run.screen.Row(2), "a( 1 , 1 )? 0");
  EXPECT_EQ(run.screen.Row(3), "b? 1");
  EXPECT_EQ(run.screen.Row(4), "");
  EXPECT_EQ(testing::MaskAddresses(run.screen.Row(5)),
            "Overflow in module TEVLAN   at address SSSS:OOOO");
  EXPECT_EQ(run.screen.Row(6), "");
  EXPECT_EQ(run.screen.Row(7), "Hit any key to return to system");
  EXPECT_EQ(run.screen.CursorRow(), 8);
  EXPECT_EQ(run.keyboard.bursts_left(), 0U);
}

}  // namespace
}  // namespace tevlan
