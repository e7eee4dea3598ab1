// SPDX-License-Identifier: MIT

// These tests run the real program on terminals smaller than its 80x25 screen, and on terminals
// resized while it runs. At every step the cursor is on the terminal, and the terminal shows the
// part of the screen around it: the rows above and below it and the columns to its left.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pty_terminal.hpp"
#include "row_cut.hpp"
#include "typical_run.hpp"

namespace tevlan {
namespace {

using ::tevlan::testing::CursorPosition;
using ::tevlan::testing::Cut;
using ::tevlan::testing::kTypicalAnswers;
using ::tevlan::testing::kTypicalScreen;
using ::tevlan::testing::PtyOptions;
using ::tevlan::testing::PtyTerminal;

// TypicalRow gives row `row` of the screen the typical run leaves (rows below its last are blank).
std::string TypicalRow(int row) {
  return row <= static_cast<int>(kTypicalScreen.size())
             ? kTypicalScreen[static_cast<std::size_t>(row - 1)]
             : std::string();
}

// A window says which part of the screen the terminal should show, and where the cursor stands on
// the screen.
struct Window {
  int top;
  int left;
  CursorPosition cursor;  // on the screen
};

class TerminalWindowRun : public ::testing::Test {
 protected:
  void Start(int rows, int columns) {
    terminal_ = std::make_unique<PtyTerminal>(
        TEVLAN_BINARY, PtyOptions{.input = {}, .rows = rows, .columns = columns});
    ASSERT_TRUE(t().WaitFor([&] { return t().Row(1) == "uravn?"; }))
        << "no first prompt; row 1: " << t().Row(1);
  }

  PtyTerminal& t() { return *terminal_; }

  // Shows checks the terminal's rows and cursor for `window` of the screen whose rows `screen_row`
  // gives.
  bool Shows(const Window& window, const std::function<std::string(int)>& screen_row) {
    for (int row = 1; row <= t().rows(); ++row) {
      const std::string expected =
          Cut(screen_row(window.top + row - 1), {.left = window.left, .count = t().columns()});
      if (t().Row(row) != expected) return false;
    }
    return t().Cursor() == CursorPosition{window.cursor.row - window.top + 1,
                                          window.cursor.column - window.left + 1};
  }

  // AwaitWindow waits until the terminal shows `window` of the typical run's screen and the program
  // has stopped writing, then says what differs.
  void AwaitWindow(const Window& window,
                   const std::function<std::string(int)>& screen_row = TypicalRow) {
    t().WaitFor([&] { return Shows(window, screen_row); });
    ASSERT_TRUE(t().WaitUntilQuiet());
    for (int row = 1; row <= t().rows(); ++row) {
      EXPECT_EQ(t().Row(row), Cut(screen_row(window.top + row - 1),
                                  {.left = window.left, .count = t().columns()}))
          << "terminal row " << row;
    }
    EXPECT_EQ(t().Cursor(), (CursorPosition{window.cursor.row - window.top + 1,
                                            window.cursor.column - window.left + 1}));
  }

  // Answer types the typical answers from `first` to before `end`, each when the program has shown
  // what the one before brought, and waits for what the last brings.
  void Answer(std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) {
      const std::size_t before = t().bytes_written();
      t().Type(kTypicalAnswers[i] + "\r");
      ASSERT_TRUE(t().WaitFor([&] { return t().bytes_written() > before; }));
      ASSERT_TRUE(t().WaitUntilQuiet());
    }
  }

  // AtPrompt gives the screen after `answered` of the typical answers: their rows, and the next
  // prompt.
  std::function<std::string(int)> AtPrompt(std::size_t answered) {
    return [answered](int row) {
      const auto index = static_cast<std::size_t>(row - 1);
      if (index < answered) return kTypicalScreen[index];
      if (index > answered) return std::string();
      const std::string& line = kTypicalScreen[index];
      return line.substr(0, line.rfind(' '));
    };
  }

  // AfterPrompt says where the cursor waits for the next answer, after the prompt's "? ".
  CursorPosition AfterPrompt(std::size_t answered) {
    const std::string& line = kTypicalScreen[answered];
    return {static_cast<int>(answered) + 1, static_cast<int>(line.rfind(' ')) + 2};
  }

  std::unique_ptr<PtyTerminal> terminal_;
};

// On a terminal of ten rows, at each prompt, each key wait and the end, the window goes down with
// the cursor, and the run ends with its result lines on the terminal.
TEST_F(TerminalWindowRun, AWholeRunOnTenRowsEndsWithItsResultsInView) {
  Start(10, 80);
  ASSERT_FALSE(HasFatalFailure());
  for (std::size_t answered = 1; answered < kTypicalAnswers.size(); ++answered) {
    Answer(answered - 1, answered);
    AwaitWindow({1, 1, AfterPrompt(answered)}, AtPrompt(answered));
    ASSERT_FALSE(HasFatalFailure()) << "after answer " << answered;
  }
  t().Type(kTypicalAnswers.back() + "\r");
  AwaitWindow({3, 1, {12, 1}}, [](int r) { return r <= 11 ? TypicalRow(r) : ""; });
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(t().CursorVisible()) << "a key wait shows no cursor";
  t().Type("x");
  AwaitWindow({7, 1, {16, 1}}, [](int r) { return r <= 15 ? TypicalRow(r) : ""; });
  ASSERT_FALSE(HasFatalFailure());
  t().Type("y");
  EXPECT_EQ(t().WaitForExit(), 0);
  AwaitWindow({13, 1, {22, 1}});
  EXPECT_EQ(t().Row(8), "U 1 = .8");
  EXPECT_EQ(t().Row(9), "U 2 = 1.4");
}

// The terminal shrinks at the first key wait, a key is pressed while it is short, and it grows at
// the second. Every row the run drew, also those drawn while they were out of view, is on the
// terminal again.
TEST_F(TerminalWindowRun, ShrunkAtAKeyWaitAndGrownBackShowsEverything) {
  Start(25, 80);
  ASSERT_FALSE(HasFatalFailure());
  Answer(0, kTypicalAnswers.size());
  ASSERT_FALSE(HasFatalFailure());
  const auto first_wait = [](int r) { return r <= 11 ? TypicalRow(r) : ""; };
  AwaitWindow({1, 1, {12, 1}}, first_wait);
  ASSERT_FALSE(HasFatalFailure());

  t().Resize(10, 80);
  AwaitWindow({3, 1, {12, 1}}, first_wait);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(t().Running()) << "a resize is no key";

  t().Type("x");
  const auto second_wait = [](int r) { return r <= 15 ? TypicalRow(r) : ""; };
  AwaitWindow({7, 1, {16, 1}}, second_wait);
  ASSERT_FALSE(HasFatalFailure());

  t().Resize(25, 80);
  AwaitWindow({1, 1, {16, 1}}, second_wait);
  ASSERT_FALSE(HasFatalFailure());

  t().Type("y");
  EXPECT_EQ(t().WaitForExit(), 0);
  AwaitWindow({1, 1, {22, 1}});
}

// In the middle of an answer the terminal loses rows and then columns. The cursor and what was
// typed stay in view, typing goes on, and the grown terminal shows the whole screen.
TEST_F(TerminalWindowRun, ResizedWhileTypingKeepsTheAnswerInView) {
  Start(25, 80);
  ASSERT_FALSE(HasFatalFailure());
  Answer(0, 4);
  ASSERT_FALSE(HasFatalFailure());
  const std::string prompt = "a( 2 , 1 )? ";
  std::string typed;
  const auto screen = [&](int r) { return r < 5 ? TypicalRow(r) : r == 5 ? prompt + typed : ""; };
  const auto cursor = [&] {
    return CursorPosition{5, static_cast<int>(prompt.size() + typed.size()) + 1};
  };

  t().Resize(4, 80);
  AwaitWindow({2, 1, cursor()}, screen);
  ASSERT_FALSE(HasFatalFailure());
  typed += "1";
  t().Type("1");
  AwaitWindow({2, 1, cursor()}, screen);
  ASSERT_FALSE(HasFatalFailure());

  // With ten columns half a window is five, so column 14 is shown from column 6 on.
  t().Resize(4, 10);
  AwaitWindow({2, 6, cursor()}, screen);
  ASSERT_FALSE(HasFatalFailure());
  typed += ".0";
  t().Type(".0");
  AwaitWindow({2, 11, cursor()}, screen);
  ASSERT_FALSE(HasFatalFailure());

  t().Resize(25, 80);
  AwaitWindow({1, 1, cursor()}, screen);
  ASSERT_FALSE(HasFatalFailure());

  const std::size_t before_enter = t().bytes_written();
  t().Type("\r");
  ASSERT_TRUE(t().WaitFor([&] { return t().bytes_written() > before_enter; }));
  ASSERT_TRUE(t().WaitUntilQuiet());
  Answer(5, kTypicalAnswers.size());
  ASSERT_FALSE(HasFatalFailure());
  t().Type("x");
  ASSERT_TRUE(t().WaitUntilQuiet());
  t().Type("y");
  EXPECT_EQ(t().WaitForExit(), 0);
  const auto finished = [&](int r) { return r == 5 ? prompt + typed : TypicalRow(r); };
  AwaitWindow({1, 1, {22, 1}}, finished);
}

// When keys are typed one at a time past the right edge of a 40-column terminal, the cursor is
// always on the terminal, with at least the last 19 characters typed just before it, and Esc brings
// the window back to the prompt.
TEST_F(TerminalWindowRun, TypingPastTheRightEdgeKeepsTheLastCharactersInView) {
  Start(25, 40);
  ASSERT_FALSE(HasFatalFailure());
  const std::string prompt = "uravn? ";
  std::string typed;
  for (int key = 0; key < 66; ++key) {
    const char c = static_cast<char>('0' + key % 10);
    typed.push_back(c);
    t().Type(std::string(1, c));
    const std::size_t in_view = std::min<std::size_t>(typed.size(), 19);
    const bool shown = t().WaitFor([&] {
      const CursorPosition at = t().Cursor();
      if (at.row != 1 || at.column < 1 || at.column > 40) return false;
      const std::string row = t().Row(1);
      const auto before = static_cast<std::size_t>(at.column - 1);
      const int left = static_cast<int>(prompt.size() + typed.size()) + 1 - at.column + 1;
      return before >= in_view &&
             row.substr(before - in_view, in_view) == typed.substr(typed.size() - in_view) &&
             row == Cut(prompt + typed, {.left = left, .count = 40});
    });
    ASSERT_TRUE(shown) << "after " << typed.size() << " characters the terminal shows \""
                       << t().Row(1) << "\", cursor at column " << t().Cursor().column;
  }
  ASSERT_TRUE(t().WaitUntilQuiet());
  EXPECT_EQ(t().Cursor(), (CursorPosition{1, 34})) << "column 74 from column 41 on";

  t().Type("\x1b");
  AwaitWindow({1, 1, {1, 8}}, [](int r) { return r == 1 ? std::string("uravn?") : ""; });
  ASSERT_FALSE(HasFatalFailure());
  t().Type("0\r");
  EXPECT_EQ(t().WaitForExit(), 0);
}

// A run started without a controlling terminal (`setsid`) is never signalled when the terminal
// changes its size, so it finds the new size at the next key, and draws its window for it.
TEST_F(TerminalWindowRun, AResizeWithoutASignalIsSeenAtTheNextKey) {
  terminal_ = std::make_unique<PtyTerminal>(
      TEVLAN_BINARY,
      PtyOptions{.input = {},
                 .placement = ::tevlan::testing::Placement::kWithoutControllingTerminal});
  ASSERT_TRUE(t().WaitFor([&] { return t().Row(1) == "uravn?"; }));
  Answer(0, 4);
  ASSERT_FALSE(HasFatalFailure());
  const std::string prompt = "a( 2 , 1 )? ";
  std::string typed;
  const auto screen = [&](int r) { return r < 5 ? TypicalRow(r) : r == 5 ? prompt + typed : ""; };
  const auto cursor = [&] {
    return CursorPosition{5, static_cast<int>(prompt.size() + typed.size()) + 1};
  };

  // With thirty columns, column 21 and on are shown from column 16.
  t().Resize(25, 30);
  typed = "123456789";
  t().Type(typed);
  AwaitWindow({1, 1, cursor()}, screen);
  ASSERT_FALSE(HasFatalFailure());
  typed += "0123456789";
  t().Type("0123456789");
  AwaitWindow({1, 16, cursor()}, screen);
  ASSERT_FALSE(HasFatalFailure());

  // Once the terminal has grown back and a key comes, the whole screen shows again.
  t().Resize(25, 80);
  typed += "5";
  t().Type("5");
  AwaitWindow({1, 1, cursor()}, screen);
  ASSERT_FALSE(HasFatalFailure());
  t().Type("\x03");
  ASSERT_TRUE(t().WaitForText("Hit any key"));
  // The key prompt drops what comes during its first moments.
  ASSERT_TRUE(t().WaitUntilQuiet({.quiet = ::tevlan::testing::milliseconds(400)}));
  t().Type("k");
  EXPECT_EQ(t().WaitForExit(), 0);
}

// The shell's lines stand on every side of where the 80x25 screen goes: to the right of its
// columns, and below its rows.
const std::string kShellLines =
    "\x1b[2;70H$ ls -l /usr/share/doc\x1b[26;1Htotal 42\x1b[33;5Hdrwxr-xr-x 2 root "
    "root\x1b[40;1H$ ";

// Every row below the screen's 25 and every column right of its 80 is blank.
::testing::AssertionResult BlankBeyondTheScreen(const PtyTerminal& terminal) {
  for (int row = 1; row <= terminal.rows(); ++row) {
    const std::string shown = terminal.Row(row);
    if (row > 25 ? !shown.empty() : shown.size() > 80) {
      return ::testing::AssertionFailure() << "row " << row << " shows \"" << shown << "\"";
    }
  }
  return ::testing::AssertionSuccess();
}

// A terminal larger than the screen is cleared whole at the start, and what others write
// beyond the screen is blanked again at every redraw: after a resize, and after a stop when
// the run is continued.
TEST_F(TerminalWindowRun, ATerminalLargerThanTheScreenIsBlankBeyondItForTheWholeRun) {
  terminal_ = std::make_unique<PtyTerminal>(
      TEVLAN_BINARY, PtyOptions{.input = {},
                                .rows = 40,
                                .columns = 100,
                                .placement = ::tevlan::testing::Placement::kForegroundJob,
                                .shown_before = kShellLines});
  ASSERT_TRUE(t().WaitFor([&] { return t().Row(1) == "uravn?"; }));
  ASSERT_TRUE(t().WaitUntilQuiet());
  EXPECT_TRUE(BlankBeyondTheScreen(t()));
  Answer(0, 2);
  ASSERT_FALSE(HasFatalFailure());

  // Another writer writes on the terminal, and after a resize the redraw blanks what it wrote.
  t().ShellWrites(kShellLines);
  t().Resize(39, 90);
  AwaitWindow({1, 1, AfterPrompt(2)}, AtPrompt(2));
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(BlankBeyondTheScreen(t()));

  // While the run is stopped the shell writes its lines, and once it is continued the run draws its
  // screen and nothing else.
  t().Signal(SIGTSTP);
  ASSERT_TRUE(t().WaitFor([&] { return t().Stopped(); })) << "did not stop";
  t().ShellWrites(kShellLines);
  t().Signal(SIGCONT);
  AwaitWindow({1, 1, AfterPrompt(2)}, AtPrompt(2));
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(BlankBeyondTheScreen(t()));

  Answer(2, kTypicalAnswers.size());
  ASSERT_FALSE(HasFatalFailure());
  t().Type("x");
  ASSERT_TRUE(t().WaitUntilQuiet());
  t().Type("y");
  EXPECT_EQ(t().WaitForExit(), 0);
  AwaitWindow({1, 1, {22, 1}});
  EXPECT_TRUE(BlankBeyondTheScreen(t()));
}

// The whole typical run on terminals of a cell or a few neither hangs nor fails, and the cursor is
// on the terminal at every step.
TEST_F(TerminalWindowRun, ATinyTerminalCarriesAWholeRun) {
  for (const auto& [rows, columns] : {std::pair{1, 1}, {2, 3}, {1, 80}}) {
    SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(columns));
    terminal_ = std::make_unique<PtyTerminal>(
        TEVLAN_BINARY, PtyOptions{.input = {}, .rows = rows, .columns = columns});
    ASSERT_TRUE(t().WaitFor([&] { return t().bytes_written() > 0; }));
    ASSERT_TRUE(t().WaitUntilQuiet());
    Answer(0, kTypicalAnswers.size());
    ASSERT_FALSE(HasFatalFailure());
    for (const char* key : {"x", "y"}) {
      EXPECT_LE(t().Cursor().row, rows);
      EXPECT_LE(t().Cursor().column, columns);
      t().Type(key);
      ASSERT_TRUE(t().WaitUntilQuiet());
    }
    EXPECT_EQ(t().WaitForExit(), 0);
    EXPECT_EQ(t().Cursor(), (CursorPosition{rows, 1}));
  }
}

}  // namespace
}  // namespace tevlan
