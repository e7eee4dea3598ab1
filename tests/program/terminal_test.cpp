// SPDX-License-Identifier: MIT

// These tests run the real program on a pseudo-terminal and read it back from an emulated 80x25
// terminal. They check the screens of whole dialogues, every editing key as a terminal sends it,
// the ends of a run, and the terminal's settings given back on every way out.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory_platform.hpp"
#include "pty_terminal.hpp"
#include "run_ending.hpp"
#include "solver/run.hpp"
#include "subprocess.hpp"
#include "terminal_run_fixture.hpp"
#include "typical_run.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::CursorLook;
using ::tevlan::testing::CursorPosition;
using ::tevlan::testing::kKeyPrompt;
using ::tevlan::testing::kKeyPromptPause;
using ::tevlan::testing::MaskAddresses;
using ::tevlan::testing::milliseconds;
using ::tevlan::testing::PtyOptions;
using ::tevlan::testing::PtyTerminal;
using ::tevlan::testing::Screen;
using ::tevlan::testing::SettingsText;
using ::tevlan::testing::TerminalRunFixture;

constexpr const char* kLeft = "\x1b[D";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kHome = "\x1b[H";
constexpr const char* kInsert = "\x1b[2~";
using ::tevlan::testing::kTypicalScreen;

std::string Repeat(char c, std::size_t count) {
  return std::string(count, c);
}

class TerminalRun : public TerminalRunFixture {
 protected:
  void Start(PtyOptions options = {}) { StartOn(std::move(options)); }
};

// The screen shows each answer, each key wait and the results, with the cursor where the next key
// goes.
TEST_F(TerminalRun, TypicalRunShowsEveryStepAndEndsAfterTheResults) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(t().CursorVisible());
  EXPECT_EQ(t().CursorShape(), CursorLook::kUnderline) << "overwrite mode";

  const struct {
    const char* answer;
    const char* next_prompt;
  } entries[] = {{"2", "a( 1 , 1 )?"}, {"2", "a( 1 , 2 )?"}, {"1", "b?"},
                 {"3", "a( 2 , 1 )?"}, {"1", "a( 2 , 2 )?"}, {"3", "b?"}};
  int row = 1;
  for (const auto& entry : entries) {
    t().Type(std::string(entry.answer) + "\r");
    ++row;
    AwaitRow(row, entry.next_prompt);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(t().Row(row - 1), kTypicalScreen[static_cast<std::size_t>(row - 2)]);
    EXPECT_EQ(t().Cursor(),
              (CursorPosition{row, static_cast<int>(std::strlen(entry.next_prompt)) + 2}));
  }

  t().Type("5\r");
  AwaitRow(10, " 0  2.5  3.5");
  ASSERT_FALSE(HasFatalFailure());
  ExpectScreen(Screen({kTypicalScreen.begin(), kTypicalScreen.begin() + 11}));
  EXPECT_EQ(t().Cursor(), (CursorPosition{12, 1}));
  EXPECT_FALSE(t().CursorVisible()) << "the cursor shows only while an answer is edited";
  EXPECT_TRUE(t().Running()) << "waits for a key after the first step";

  t().Type("x");
  AwaitRow(14, " 0  1  1.4");
  ASSERT_FALSE(HasFatalFailure());
  ExpectScreen(Screen({kTypicalScreen.begin(), kTypicalScreen.begin() + 15}));
  EXPECT_EQ(t().Cursor(), (CursorPosition{16, 1}));
  EXPECT_TRUE(t().Running()) << "waits for a key after the second step";

  t().Type(" ");
  EXPECT_EQ(t().WaitForExit(), 0);
  ExpectScreen(Screen(kTypicalScreen));
  EXPECT_EQ(t().Cursor(), (CursorPosition{22, 1}));
  EXPECT_TRUE(t().CursorVisible()) << "the terminal gets its cursor back";
  EXPECT_EQ(t().bells(), 0);
  ExpectSettingsRestored();
}

// The end gives back the cursor style the terminal had at the start, asked in the start-up's
// exchange, and the entry's reset (xterm's is a steady block) where the terminal does not tell it.
// The answer is never taken for keys, and no answer at all costs only a short wait.
struct StyleCase {
  const char* name;
  ::tevlan::testing::StyleQuestion question;
  bool answers_questions;
  CursorLook at_end;
};

void PrintTo(const StyleCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalCursorStyle : public TerminalRun, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(TerminalCursorStyle, IsGivenBackAsFoundAtTheStart) {
  const StyleCase& c = GetParam();
  const auto started = std::chrono::steady_clock::now();
  Start({.input = {},
         .shown_before = "\x1b[6 q",  // a steady bar
         .style_question = c.question,
         .answers_questions = c.answers_questions});
  ASSERT_FALSE(HasFatalFailure()) << "the answers were taken for keys";
  EXPECT_LT(std::chrono::steady_clock::now() - started, milliseconds(1500));
  EXPECT_EQ(t().CursorShape(), CursorLook::kUnderline) << "overwrite mode";
  t().Type("0\r");
  EXPECT_EQ(t().WaitForExit(), 0);
  EXPECT_EQ(t().Row(1), "uravn? 0");
  EXPECT_EQ(t().CursorShape(), c.at_end);
  EXPECT_TRUE(t().CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TerminalCursorStyle,
    ::testing::Values(
        StyleCase{"answered", ::tevlan::testing::StyleQuestion::kAnswered, true, CursorLook::kBar},
        StyleCase{"not_understood", ::tevlan::testing::StyleQuestion::kNotUnderstood, true,
                  CursorLook::kBlock},
        StyleCase{"unanswered", ::tevlan::testing::StyleQuestion::kUnanswered, true,
                  CursorLook::kBlock},
        StyleCase{"no_question_answered", ::tevlan::testing::StyleQuestion::kUnanswered, false,
                  CursorLook::kBlock}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refusal {
  const char* name;
  const char* keys;
  std::vector<std::string> rows;
  CursorPosition cursor;
};

void PrintTo(const Refusal& refusal, std::ostream* os) {
  *os << refusal.name;
}

class TerminalRefusal : public TerminalRun, public ::testing::WithParamInterface<Refusal> {};

TEST_P(TerminalRefusal, AsksAgainBelowTheMessages) {
  const Refusal& refusal = GetParam();
  Start();
  ASSERT_FALSE(HasFatalFailure());
  t().Type(refusal.keys);
  AwaitRow(refusal.cursor.row, refusal.rows.back());
  ASSERT_FALSE(HasFatalFailure());
  ExpectScreen(Screen(refusal.rows));
  EXPECT_EQ(t().Cursor(), refusal.cursor);
  EXPECT_TRUE(t().Running());
}

const Refusal kRefusals[] = {
    {"not_a_number", "abc\r", {"uravn? abc", "", "Redo from start", "uravn?"}, {4, 8}},
    {"overflow", "1E39\r", {"uravn? 1E39", "", "Overflow", "Redo from start", "uravn?"}, {5, 8}},
    {"type_mismatch",
     "1.5%\r",
     {"uravn? 1.5%", "", "Type mismatch", "Redo from start", "uravn?"},
     {5, 8}},
    {"coefficient_asks_with_question_mark_alone",
     "1\rx\r",
     {"uravn? 1", "a( 1 , 1 )? x", "", "Redo from start", "?"},
     {5, 3}},
};

INSTANTIATE_TEST_SUITE_P(Answers, TerminalRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// An editing case types keys at the first prompt, in groups that each reach the program only after
// it has finished with the group before (so that an Esc stands alone).
struct Edit {
  const char* name;
  std::vector<std::string> keys;
  std::string row;  // row 1 afterwards, with the prompt
  CursorPosition cursor;
  int bells = 0;
  bool insert_mode = false;  // shown by the cursor's shape
};

void PrintTo(const Edit& edit, std::ostream* os) {
  *os << edit.name;
}

class TerminalEditing : public TerminalRun, public ::testing::WithParamInterface<Edit> {};

TEST_P(TerminalEditing, LeavesTheLineAndTheCursor) {
  const Edit& edit = GetParam();
  Start();
  ASSERT_FALSE(HasFatalFailure());
  for (const std::string& group : edit.keys) {
    t().Type(group);
    ASSERT_TRUE(t().WaitUntilQuiet());
  }
  t().WaitFor([&] {
    return t().Row(1) == edit.row && t().Cursor() == edit.cursor && t().bells() == edit.bells;
  });
  ASSERT_TRUE(t().WaitUntilQuiet());
  EXPECT_EQ(t().Row(1), edit.row);
  EXPECT_EQ(t().Cursor(), edit.cursor);
  EXPECT_EQ(t().bells(), edit.bells);
  EXPECT_TRUE(t().Running());
  if (edit.cursor.row == 1) {
    EXPECT_TRUE(t().CursorVisible());
    EXPECT_EQ(t().CursorShape(), edit.insert_mode ? CursorLook::kBlock : CursorLook::kUnderline);
  }
}

std::string Keys(std::initializer_list<const char*> parts) {
  std::string keys;
  for (const char* part : parts)
    keys += part;
  return keys;
}

const Edit kKeyCommands[] = {
    {"characters", {"12"}, "uravn? 12", {1, 10}},
    {"backspace_127", {"12\x7f"}, "uravn? 1", {1, 9}},
    {"backspace_8", {"12\b"}, "uravn? 1", {1, 9}},
    {"backspace_at_start_deletes_under_cursor", {Keys({"12", kHome, "\x7f"})}, "uravn? 2", {1, 8}},
    {"backspace_on_empty_line", {"\x7f"}, "uravn?", {1, 8}},
    {"delete", {Keys({"123", kHome, "\x1b[3~"})}, "uravn? 23", {1, 8}},
    {"delete_at_end", {"12\x1b[3~"}, "uravn? 12", {1, 10}},
    {"left", {Keys({"12", kLeft})}, "uravn? 12", {1, 9}},
    {"left_at_start", {Keys({"12", kHome, kLeft})}, "uravn? 12", {1, 8}},
    {"right", {Keys({"12", kHome, kRight})}, "uravn? 12", {1, 9}},
    {"right_at_end_adds_a_blank", {Keys({"12", kRight, "3"})}, "uravn? 12 3", {1, 12}},
    {"home_csi_h", {"123\x1b[H"}, "uravn? 123", {1, 8}},
    {"home_csi_1_tilde", {"123\x1b[1~"}, "uravn? 123", {1, 8}},
    {"end_csi_f", {Keys({"123", kHome, "\x1b[F"})}, "uravn? 123", {1, 11}},
    {"end_csi_4_tilde", {Keys({"123", kHome, "\x1b[4~"})}, "uravn? 123", {1, 11}},
    {"overwrite", {Keys({"123", kHome, "9"})}, "uravn? 923", {1, 9}},
    {"word_left", {"12 34\x1b[1;5D"}, "uravn? 12 34", {1, 11}},
    {"word_left_twice", {"12 34\x1b[1;5D\x1b[1;5D"}, "uravn? 12 34", {1, 8}},
    {"word_right", {Keys({"12 34", kHome, "\x1b[1;5C"})}, "uravn? 12 34", {1, 11}},
    {"word_right_twice", {Keys({"12 34", kHome, "\x1b[1;5C\x1b[1;5C"})}, "uravn? 12 34", {1, 13}},
    {"erase_to_end", {Keys({"1234", kLeft, kLeft, "\x1b[1;5F"})}, "uravn? 12", {1, 10}},
    {"escape_alone", {"123\x1b"}, "uravn?", {1, 8}},
    {"escape_then_typing", {"123\x1b", "4"}, "uravn? 4", {1, 9}},
    {"tab_from_3", {"123\t4"}, "uravn? 123     4", {1, 17}},
    {"tab_from_8", {"12345678\tx"}, "uravn? 12345678        x", {1, 25}},
    {"tab_from_0", {"\t"}, "uravn?", {1, 16}},
    {"insert", {Keys({"123", kHome, kInsert, "9"})}, "uravn? 9123", {1, 9}, 0, true},
    {"insert_twice_is_overwrite",
     {Keys({"123", kHome, kInsert, kInsert, "9"})},
     "uravn? 923",
     {1, 9}},
    {"up_rings", {"12\x1b[A"}, "uravn? 12", {1, 10}, 1},
    {"down_rings", {"12\x1b[B"}, "uravn? 12", {1, 10}, 1},
    {"f1_does_nothing", {"12\x1bOP"}, "uravn? 12", {1, 10}},
    {"f1_tilde_form_does_nothing", {"12\x1b[11~"}, "uravn? 12", {1, 10}},
    {"ctrl_two_rings", {std::string("12\0", 3)}, "uravn? 12", {1, 10}, 1},
    {"text_codes_show_their_glyphs",
     {"\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a"},
     "uravn? \u263A\u2666\u263C\u25BA\u25C4\u203C\u25AC\u21A8\u2191\u2193\u2192",
     {1, 19}},
    {"bell_codes", {"12\x07\x0c\x1e\x1f"}, "uravn? 12", {1, 10}, 4},
    {"line_feed_does_nothing", {"12\n"}, "uravn? 12", {1, 10}},
    {"code_20_does_nothing", {"12\x14"}, "uravn? 12", {1, 10}},
    {"code_2_word_left", {"12 34\x02"}, "uravn? 12 34", {1, 11}},
    {"code_6_word_right", {"12 34\x0b\x06"}, "uravn? 12 34", {1, 11}},
    {"code_11_home_code_14_end", {"123\x0b\x0e"}, "uravn? 123", {1, 11}},
    {"code_29_left_code_5_erase_to_end", {"1234\x1d\x1d\x05"}, "uravn? 12", {1, 10}},
    {"code_28_right",
     {"12\x1c"
      "3"},
     "uravn? 12 3",
     {1, 12}},
    {"code_18_insert",
     {"123\x0b\x12"
      "9"},
     "uravn? 9123",
     {1, 9},
     0,
     true},
    {"code_21_erases_the_line", {"123\x15"}, "uravn?", {1, 8}},
    {"enter_accepts_with_the_cursor_anywhere",
     {Keys({"12", kLeft, kLeft, "\r"})},
     "uravn? 12",
     {2, 13}},
};

INSTANTIATE_TEST_SUITE_P(Keys, TerminalEditing, ::testing::ValuesIn(kKeyCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// InInsertMode types "1234" with the cursor before the 3 and insert mode on, then the command and a
// 9.
std::string InInsertMode(const char* command) {
  return Keys({"1234", kLeft, kLeft, kInsert, command, "9"});
}

const Edit kInsertModeEnds[] = {
    {"left_ends_it", {InInsertMode(kLeft)}, "uravn? 1934", {1, 10}},
    {"right_ends_it", {InInsertMode(kRight)}, "uravn? 1239", {1, 12}},
    {"home_ends_it", {InInsertMode(kHome)}, "uravn? 9234", {1, 9}},
    {"end_ends_it", {InInsertMode("\x1b[F")}, "uravn? 12349", {1, 13}},
    {"word_left_ends_it", {InInsertMode("\x1b[1;5D")}, "uravn? 9234", {1, 9}},
    {"word_right_ends_it", {InInsertMode("\x1b[1;5C")}, "uravn? 12349", {1, 13}},
    {"erase_to_end_ends_it", {InInsertMode("\x1b[1;5F")}, "uravn? 129", {1, 11}},
    {"escape_ends_it", {Keys({"1234", kLeft, kLeft, kInsert, "\x1b"}), "9"}, "uravn? 9", {1, 9}},
    {"insert_again_ends_it", {InInsertMode(kInsert)}, "uravn? 1294", {1, 11}},
    {"backspace_keeps_it", {InInsertMode("\x7f")}, "uravn? 1934", {1, 10}, 0, true},
    {"delete_keeps_it", {InInsertMode("\x1b[3~")}, "uravn? 1294", {1, 11}, 0, true},
    {"tab_keeps_it", {InInsertMode("\t")}, "uravn? 12      934", {1, 17}, 0, true},
    {"up_keeps_it", {InInsertMode("\x1b[A")}, "uravn? 12934", {1, 11}, 1, true},
    {"f1_keeps_it", {InInsertMode("\x1bOP")}, "uravn? 12934", {1, 11}, 0, true},
};

INSTANTIATE_TEST_SUITE_P(InsertMode, TerminalEditing, ::testing::ValuesIn(kInsertModeEnds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalRun, InsertModeIsOffAgainWhenARefusedAnswerIsAskedFor) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  t().Type(Keys({kInsert, "abc\r"}));
  AwaitRow(4, "uravn?");
  ASSERT_FALSE(HasFatalFailure());
  t().Type(Keys({"12", kHome, "9"}));
  AwaitRow(4, "uravn? 92");
  EXPECT_EQ(t().CursorShape(), CursorLook::kUnderline);
}

// The prompt takes 7 columns, so 255 characters fill the rest of row 1 (73), rows 2 and 3,
// and 22 columns of row 4.
TEST_F(TerminalRun, TheLineHoldsAtMost255Characters) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  t().Type(Repeat('1', 255));
  AwaitRow(4, Repeat('1', 22));
  ASSERT_FALSE(HasFatalFailure());
  ExpectScreen(
      Screen({"uravn? " + Repeat('1', 73), Repeat('1', 80), Repeat('1', 80), Repeat('1', 22)}));
  EXPECT_EQ(t().Cursor(), (CursorPosition{4, 23}));
  EXPECT_EQ(t().bells(), 0);

  t().Type("2");
  ASSERT_TRUE(t().WaitFor([&] { return t().bells() == 1; })) << "a 256th character rings";
  ASSERT_TRUE(t().WaitUntilQuiet());
  EXPECT_EQ(t().Row(4), Repeat('1', 22));
  EXPECT_EQ(t().Cursor(), (CursorPosition{4, 23}));

  t().Type(Keys({kInsert, "3"}));
  ASSERT_TRUE(t().WaitFor([&] { return t().bells() == 2; })) << "nor can one be inserted";
  ASSERT_TRUE(t().WaitUntilQuiet());
  EXPECT_EQ(t().Row(4), Repeat('1', 22));

  t().Type(Keys({kHome, "4"}));  // Home ends insert mode; overwriting is still allowed
  AwaitRow(1, "uravn? 4" + Repeat('1', 72));
  EXPECT_EQ(t().Cursor(), (CursorPosition{1, 9}));
  EXPECT_EQ(t().bells(), 2);
}

// The cursor never waits beyond the last column, so a full row puts it on the next row, and going
// left from column 1 reaches column 80 of the row above.
TEST_F(TerminalRun, AnAnswerAtTheRightEdgeContinuesOnTheNextRow) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  t().Type(Repeat('7', 73));
  AwaitRow(1, "uravn? " + Repeat('7', 73));
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(t().Cursor(), (CursorPosition{2, 1}));

  t().Type("\x7f");
  AwaitRow(1, "uravn? " + Repeat('7', 72));
  EXPECT_EQ(t().Cursor(), (CursorPosition{1, 80}));

  t().Type(kLeft);
  ASSERT_TRUE(t().WaitFor([&] { return t().Cursor() == CursorPosition{1, 79}; }));

  t().Type(Keys({"\x1b[F", "88"}));
  AwaitRow(2, "8");
  EXPECT_EQ(t().Row(1), "uravn? " + Repeat('7', 72) + "8");
  EXPECT_EQ(t().Cursor(), (CursorPosition{2, 2}));
}

TEST_F(TerminalRun, AnAcceptedAnswerWiderThanTheRowEndsBelowItsLastPart) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  t().Type(Repeat('0', 90) + "\r");  // N = 0: the run ends at once
  EXPECT_EQ(t().WaitForExit(), 0);
  ExpectScreen(Screen({"uravn? " + Repeat('0', 73), Repeat('0', 17)}));
  EXPECT_EQ(t().Cursor(), (CursorPosition{3, 1}));
}

// Past row 24 the text area scrolls and row 25 stays blank, so the screen then shows the last 24
// lines of what the same answers give with both streams redirected.
TEST_F(TerminalRun, ScrollsLikeTheRedirectedTranscript) {
  const std::vector<std::string> answers = {"3", "4", "1", "0", "5", "1",   "5",
                                            "2", "1", "3", "1", "6", "-2.5"};
  std::string input;
  for (const std::string& answer : answers)
    input += answer + "\r";
  const auto redirected = ::tevlan::testing::RunProcess(TEVLAN_BINARY, input);
  ASSERT_EQ(redirected.exit_code, 0);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = redirected.output.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(redirected.output.substr(start, end - start));
  }
  lines.push_back(redirected.output.substr(start));  // the row the last line end opened
  for (std::string& line : lines)
    line.erase(line.find_last_not_of(' ') + 1);
  ASSERT_GT(lines.size(), 24U) << "the case must scroll";

  Start();
  ASSERT_FALSE(HasFatalFailure());
  t().Type(input);
  for (int wait = 0; wait < 3; ++wait) {
    ASSERT_TRUE(t().WaitUntilQuiet());
    t().Type("k");
  }
  EXPECT_EQ(t().WaitForExit(), 0);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(t().Row(row), lines[lines.size() - 24 + static_cast<std::size_t>(row - 1)])
        << "row " << row;
  }
  EXPECT_EQ(t().Row(25), "");
  EXPECT_EQ(t().Cursor(), (CursorPosition{24, 1}));
}

// In a key wait Ctrl-C is only a key. With no prompt after the wait, the character it leaves
// typed ahead is never read.
TEST_F(TerminalRun, CtrlCInAKeyWaitOnlyEndsTheWait) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  t().Type("1\r2\r4\r");
  AwaitRow(4, " 1  2");
  ASSERT_FALSE(HasFatalFailure());
  t().Type("\x03");
  EXPECT_EQ(t().WaitForExit(), 0);
  ExpectScreen(Screen({"uravn? 1", "a( 1 , 1 )? 2", "b? 4", " 1  2", "", " 1  2", "", "U 1 = 2"}));
  EXPECT_FALSE(t().ScreenContains("*Break*"));
}

// Keys typed before a wait began stay typed ahead and do not end it, nor the next wait.
TEST_F(TerminalRun, KeysTypedBeforeAKeyWaitDoNotEndIt) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  t().Type("2\r2\r1\r3\r1\r3\r5\rx");
  AwaitRow(10, " 0  2.5  3.5");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(t().WaitUntilQuiet({.quiet = milliseconds(150)}));
  EXPECT_EQ(t().Row(12), "") << "the x typed with the answers ended the first wait";

  t().Type("y");
  AwaitRow(14, " 0  1  1.4");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(t().WaitUntilQuiet({.quiet = milliseconds(150)}));
  EXPECT_EQ(t().Row(16), "") << "a key typed before the second wait ended it";
  EXPECT_TRUE(t().Running());

  t().Type("z");
  EXPECT_EQ(t().WaitForExit(), 0);
  ExpectScreen(Screen(kTypicalScreen));
}

// Enter typed before the program has set its mode reaches it as the line feed that the
// terminal's own settings make of it, and is still Enter, so "2 Enter 1" gives N = 2, and 1 for the
// first coefficient. A line feed typed later is the line-feed command, which does nothing.
TEST_F(TerminalRun, EnterTypedBeforeTheRunIsEnter) {
  terminal_ =
      std::make_unique<PtyTerminal>(TEVLAN_BINARY, PtyOptions{.input = {}, .typed_ahead = "2\r1"});
  AwaitRow(2, "a( 1 , 1 )? 1");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(t().Row(1), "uravn? 2");
  t().Type("\n");
  ASSERT_TRUE(t().WaitUntilQuiet());
  t().Type("\r");
  AwaitRow(3, "a( 1 , 2 )?");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(t().Row(2), "a( 1 , 1 )? 1");
  EXPECT_EQ(t().Row(4), "");
  EXPECT_EQ(t().Cursor(), (CursorPosition{3, 13}));
}

// When the beginning of a sequence, as Alt with a key sends it, is followed by a pause, it is
// settled and every key typed after it counts.
struct Pause {
  const char* name;
  const char* beginning;
  std::string row;  // row 1 after the pause and a typed 2
  int bells;
  CursorPosition prompt;  // where the next prompt stands after Enter
  std::string prompt_row;
};

void PrintTo(const Pause& pause, std::ostream* os) {
  *os << pause.name;
}

class TerminalPause : public TerminalRun, public ::testing::WithParamInterface<Pause> {};

TEST_P(TerminalPause, SwallowsNoKeyTypedAfterIt) {
  const Pause& pause = GetParam();
  Start();
  ASSERT_FALSE(HasFatalFailure());
  t().Type(pause.beginning);
  ASSERT_TRUE(t().WaitUntilQuiet({.quiet = milliseconds(150)}));
  t().Type("2");
  AwaitRow(1, pause.row);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(t().bells(), pause.bells);
  t().Type("\r");
  AwaitRow(pause.prompt.row, pause.prompt_row);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(t().Cursor(), pause.prompt);
}

const Pause kPauses[] = {
    {"alt_bracket", "\x1b[", "uravn? 2", 0, {2, 13}, "a( 1 , 1 )?"},
    {"alt_shift_o", "\x1bO", "uravn? 2", 1, {2, 13}, "a( 1 , 1 )?"},
    {"answer_start", "\x1b[?", "uravn? 2", 0, {2, 13}, "a( 1 , 1 )?"},
    {"parameters", "\x1b[1;", "uravn? 1;2", 0, {4, 8}, "uravn?"},
};

INSTANTIATE_TEST_SUITE_P(Beginnings, TerminalPause, ::testing::ValuesIn(kPauses),
                         [](const auto& info) { return std::string(info.param.name); });

// Every way a run ends gives the terminal back the settings it had before the run.
struct Ending {
  const char* name;
  void (*end)(PtyTerminal&);
};

void PrintTo(const Ending& ending, std::ostream* os) {
  *os << ending.name;
}

class TerminalSettings : public TerminalRun, public ::testing::WithParamInterface<Ending> {};

TEST_P(TerminalSettings, AreGivenBack) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  const termios during = t().CurrentSettings();
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0U) << "the run's own mode was not set";
  EXPECT_NE(SettingsText(during), SettingsText(t().settings_at_start()));

  GetParam().end(t());
  ASSERT_TRUE(t().WaitForExit().has_value()) << "the run did not end";
  ExpectSettingsRestored();
}

// These keys lead to a key wait, and the text shows that the wait has come.
struct ToKeyWait {
  const char* keys;
  const char* awaited;
};

void KeyAfter(PtyTerminal& terminal, ToKeyWait wait) {
  terminal.Type(wait.keys);
  terminal.WaitForText(wait.awaited);
  terminal.WaitUntilQuiet({.quiet = kKeyPromptPause});
  terminal.Type("k");
}

void SignalAtPrompt(PtyTerminal& terminal, int signal_number) {
  terminal.Type("12");
  terminal.WaitFor([&] { return terminal.Row(1) == "uravn? 12"; });
  terminal.Signal(signal_number);
}

const Ending kEndings[] = {
    {"normal_end",
     [](PtyTerminal& terminal) { KeyAfter(terminal, {.keys = "1\r2\r4\r", .awaited = " 1  2"}); }},
    {"error",
     [](PtyTerminal& terminal) {
       KeyAfter(terminal, {.keys = "1\r0\r1\r", .awaited = kKeyPrompt});
     }},
    {"break",
     [](PtyTerminal& terminal) { KeyAfter(terminal, {.keys = "12\x03", .awaited = kKeyPrompt}); }},
    {"sigterm_at_a_prompt", [](PtyTerminal& terminal) { SignalAtPrompt(terminal, SIGTERM); }},
    {"sighup_at_a_prompt", [](PtyTerminal& terminal) { SignalAtPrompt(terminal, SIGHUP); }},
    {"sigquit_at_a_prompt", [](PtyTerminal& terminal) { SignalAtPrompt(terminal, SIGQUIT); }},
};

INSTANTIATE_TEST_SUITE_P(Endings, TerminalSettings, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

const std::string kTypicalTranscript =
    "uravn? 2\r\na( 1 , 1 )? 2\r\na( 1 , 2 )? 1\r\nb? 3\r\na( 2 , 1 )? 1\r\na( 2 , 2 )? 3\r\n"
    "b? 5\r\n 1  .5  1.5 \r\n\r\n 0  2.5  3.5 \r\n\r\n 1  .5  1.5 \r\n\r\n 0  1  1.4 \r\n\r\n"
    " 1  0  .8 \r\n\r\n 0  1  1.4 \r\n\r\nU 1 = .8 \r\nU 2 = 1.4 \r\n";

// When the keys come from the terminal and the dialogue goes into a pipe, the pipe gets the whole
// transcript and the key waits still wait at the terminal.
TEST_F(TerminalRun, OutputRedirectedGetsTheTranscriptWhileKeysComeFromTheTerminal) {
  Start({.input = {}, .redirect_output = true});
  const auto piped = [&](const std::string& text) {
    return t().WaitFor([&] { return t().redirected_output().find(text) != std::string::npos; });
  };
  ASSERT_TRUE(piped("uravn? "));
  for (const char* answer : {"2", "2", "1", "3", "1", "3", "5"}) {
    const std::size_t before = t().redirected_output().size();
    t().Type(std::string(answer) + "\r");
    ASSERT_TRUE(t().WaitFor([&] { return t().redirected_output().size() > before; }));
  }
  ASSERT_TRUE(piped(" 0  2.5  3.5 \r\n\r\n"));
  ASSERT_TRUE(t().WaitUntilQuiet());
  EXPECT_TRUE(t().Running()) << "the first key wait ended by itself";
  t().Type("x");
  ASSERT_TRUE(piped(" 0  1  1.4 \r\n\r\n"));
  ASSERT_TRUE(t().WaitUntilQuiet());
  EXPECT_TRUE(t().Running()) << "the second key wait ended by itself";
  t().Type("y");
  EXPECT_EQ(t().WaitForExit(), 0);
  EXPECT_EQ(t().redirected_output(), kTypicalTranscript);
  ExpectSettingsRestored();
}

TEST_F(TerminalRun, OutputRedirectedErrorAsksForNoKey) {
  Start({.input = {}, .redirect_output = true});
  // Keys typed before the program has set up the terminal would meet the terminal's own
  // line editing.
  ASSERT_TRUE(t().WaitFor([&] { return t().redirected_output() == "uravn? "; }));
  t().Type("1\r0\r1\r");
  EXPECT_EQ(t().WaitForExit(), 0) << "waited for a key with the output redirected";
  const std::string& output = t().redirected_output();
  EXPECT_EQ(MaskAddresses(output),
            "uravn? 1\r\na( 1 , 1 )? 0\r\nb? 1\r\n\r\nOverflow in module TEVLAN   at address "
            "SSSS:OOOO\r\n");
  ExpectSettingsRestored();
}

// The keys are typed on the terminal, and standard output goes into a pipe whose reader writes it
// on the same terminal (`tevlan | tee log`). The echo of each answer stands after the prompt that
// the reader wrote, and the reader's copy of the answer on the row below is not overwritten,
// because the echo moves only relative to where it stands.
TEST_F(TerminalRun, TheEchoLeavesWhatAnotherWriterShowsOfTheOutputAlone) {
  // The run starts below the shell's command line, which the clear takes away.
  Start({.input = {},
         .shown_before = "$ ls\r\nlog\r\n$ tevlan | tee log\r\n",
         .output_copied_to_terminal = true});
  ASSERT_FALSE(HasFatalFailure());
  const std::size_t after_start = t().bytes_written();
  t().Type("2\r");
  AwaitRow(3, "a( 1 , 1 )?");
  ASSERT_FALSE(HasFatalFailure());
  // The answer is edited: typed, a step left, the character before it taken out, End and one more.
  for (const std::string& keys :
       std::vector<std::string>{"13", kLeft, "\x7f", Keys({"\x1b[F", "4"})}) {
    t().Type(keys);
    ASSERT_TRUE(t().WaitUntilQuiet());
  }
  EXPECT_EQ(t().Row(3), "a( 1 , 1 )? 34");
  EXPECT_EQ(t().Cursor(), (CursorPosition{3, 15}));
  t().Type("\r");
  AwaitRow(5, "a( 1 , 2 )?");
  ASSERT_FALSE(HasFatalFailure());
  t().Type("1\r");
  AwaitRow(7, "b?");
  ASSERT_FALSE(HasFatalFailure());
  ExpectScreen(Screen({"uravn? 2", "2", "a( 1 , 1 )? 34", "34", "a( 1 , 2 )? 1", "1", "b?"}));
  // Neither a cursor address nor a scrolling region is sent, so there is no ESC [ parameters H or
  // r.
  const std::string drawn = t().written().substr(after_start);
  for (std::size_t at = drawn.find("\x1b["); at != std::string::npos;
       at = drawn.find("\x1b[", at + 1)) {
    const std::size_t final_byte = drawn.find_first_not_of("0123456789;?", at + 2);
    ASSERT_NE(final_byte, std::string::npos);
    EXPECT_NE(drawn[final_byte], 'H') << "at byte " << at;
    EXPECT_NE(drawn[final_byte], 'r') << "at byte " << at;
  }
  t().Type("7\x03");
  EXPECT_EQ(t().WaitForExit(), 0);
  ExpectSettingsRestored();
}

// When the answers come from a pipe and the screen is on the terminal, the screen is the same as
// typed answers give, and the key waits are answered at the terminal.
TEST_F(TerminalRun, InputRedirectedShowsTheTypicalScreen) {
  Start({.redirect_input = true, .input = "2\r2\r1\r3\r1\r3\r5\r"});
  ASSERT_FALSE(HasFatalFailure());
  AwaitRow(10, " 0  2.5  3.5");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(t().Running());
  t().Type("x");
  AwaitRow(14, " 0  1  1.4");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(t().Running());
  t().Type("y");
  EXPECT_EQ(t().WaitForExit(), 0);
  ExpectScreen(Screen(kTypicalScreen));
  EXPECT_EQ(t().Cursor(), (CursorPosition{22, 1}));
  ExpectSettingsRestored();
}

// The same keys on the in-memory console and on the terminal leave the same screen, with editing by
// control codes, a refused answer, the key waits, and a last line that scrolls.
TEST_F(TerminalRun, MatchesTheInMemoryConsoleRowByRow) {
  const std::vector<std::string> answers = {"2", "2", "1\b1", "x3\x1d\x1d\x12-",
                                            "3", "1", "3",    "5"};
  const std::string wait_keys = "kk";

  MemoryPlatform in_memory;
  for (const std::string& answer : answers)
    in_memory.keyboard.Type(answer + "\r");
  in_memory.keyboard.Type(wait_keys);
  ASSERT_EQ(RunTevlan(in_memory.platform), 0);
  ASSERT_NE(in_memory.screen.Row(1), "uravn? 2") << "the case must scroll";

  Start();
  ASSERT_FALSE(HasFatalFailure());
  for (const std::string& answer : answers) {
    t().Type(answer + "\r");
    ASSERT_TRUE(t().WaitUntilQuiet());
  }
  for (const char key : wait_keys) {
    t().Type(std::string(1, key));
    ASSERT_TRUE(t().WaitUntilQuiet());
  }
  EXPECT_EQ(t().WaitForExit(), 0);
  for (int row = 1; row <= PtyTerminal::kRows; ++row) {
    EXPECT_EQ(t().Row(row), in_memory.screen.Row(row)) << "row " << row;
  }
  EXPECT_EQ(t().Cursor(),
            (CursorPosition{in_memory.screen.CursorRow(), in_memory.screen.CursorColumn()}));
}

}  // namespace
}  // namespace tevlan
