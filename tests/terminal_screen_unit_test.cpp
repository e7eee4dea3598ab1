// The screen on a terminal of any size: what reaches the terminal, read back through a model
// terminal that wraps and scrolls as real ones do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/console_output.hpp"
#include "console/prompted_input.hpp"
#include "platform/memory_platform.hpp"
#include "runtime/runtime.hpp"
#include "terminal_screen.hpp"
#include "terminal_unit_fixture.hpp"

namespace tevlan {
namespace {

using testing_terminal::ModelTerminal;
using testing_terminal::PseudoTerminal;

const std::string kEightyColumns =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefgh";

// A pseudo-terminal of the given size, the model terminal at its other end, and the state a
// terminal session would share with the screen.
struct Terminal {
  Terminal(int rows, int columns) : pty(rows, columns), model(rows, columns) {}

  // Flushes the screen and hands what it sent to the model.
  std::string Show(TerminalScreen& screen) {
    screen.Flush();
    const std::string sent = pty.Sent();
    model.Feed(sent);
    return sent;
  }
  // As the terminal does it: new size, then the signal the handler turns into the flag.
  void Resize(int rows, int columns) {
    pty.Resize(rows, columns);
    model = ModelTerminal(rows, columns);
    state.size_changed.store(true);
  }

  PseudoTerminal pty;
  ModelTerminal model;
  TerminalDisplayState state;
};

int Count(const std::string& text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(TerminalScreen, NarrowTerminalShowsWhatFitsAndRowsNeverRunTogether) {
  ASSERT_EQ(kEightyColumns.size(), 80u);
  Terminal terminal(25, 40);
  TerminalScreen screen(terminal.pty.device(), terminal.state);
  EXPECT_EQ(screen.Geometry().columns, 80);
  screen.Put(2, 1, kEightyColumns);
  screen.Put(3, 1, "next");
  screen.Put(4, 35, "0123456789");
  screen.Put(5, 41, "beyond");
  screen.Put(5, 1, "x");
  screen.MoveCursor(4, 60);
  terminal.Show(screen);

  EXPECT_EQ(terminal.model.Row(2), kEightyColumns.substr(0, 40));
  EXPECT_EQ(terminal.model.Row(3), "next");
  EXPECT_EQ(terminal.model.Row(4), std::string(34, ' ') + "012345");
  EXPECT_EQ(terminal.model.Row(5), "x");
  // A cursor beyond the edge waits at the edge.
  EXPECT_EQ(terminal.model.cursor_row(), 4);
  EXPECT_EQ(terminal.model.cursor_column(), 40);
}

TEST(TerminalScreen, CharactersOneAfterAnotherOnARowNeedOneCursorMoveAndOneWrite) {
  Terminal terminal(25, 80);
  TerminalScreen screen(terminal.pty.device(), terminal.state);
  const std::string text = "hello world";
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.Put(7, 3 + static_cast<int>(i), text.substr(i, 1));
  screen.MoveCursor(7, 14);
  EXPECT_EQ(terminal.pty.Sent(20), "") << "nothing goes out before the flush";
  EXPECT_EQ(terminal.Show(screen), "\x1b[7;3Hhello world");
  EXPECT_EQ(terminal.model.Row(7), "  hello world");
}

TEST(TerminalScreen, TheCursorShapeIsSentOnlyWhenItChanges) {
  Terminal terminal(25, 80);
  TerminalScreen screen(terminal.pty.device(), terminal.state);
  screen.SetCursorShape(CursorShape::kUnderline);
  EXPECT_EQ(terminal.Show(screen), "\x1b[1;1H\x1b[4 q\x1b[?25h");
  EXPECT_TRUE(terminal.state.cursor_shape_changed.load());
  // Hidden for a redraw and shown again before the flush: the terminal sees no change.
  screen.SetCursorShape(CursorShape::kHidden);
  screen.Put(1, 1, "a");
  screen.SetCursorShape(CursorShape::kUnderline);
  screen.MoveCursor(1, 2);
  EXPECT_EQ(terminal.Show(screen), "a");
  screen.SetCursorShape(CursorShape::kHalfBlock);
  EXPECT_EQ(terminal.Show(screen), "\x1b[2 q");
  screen.SetCursorShape(CursorShape::kHidden);
  EXPECT_EQ(terminal.Show(screen), "\x1b[?25l");
  EXPECT_FALSE(terminal.model.cursor_visible());
}

TEST(TerminalScreen, AfterTheTerminalShrinksRowsBelowItAreNotDrawnAndTheRegionFits) {
  Terminal terminal(25, 80);
  TerminalScreen screen(terminal.pty.device(), terminal.state);
  screen.Clear(1, 25);
  for (int row = 1; row <= 12; ++row)
    screen.Put(row, 1, "row " + std::to_string(row));
  terminal.Show(screen);

  terminal.Resize(10, 80);
  screen.Put(11, 1, "row 11 again");
  terminal.Show(screen);
  // The rows the run drew are drawn again on the new terminal, as far as they fit.
  for (int row = 1; row <= 10; ++row)
    EXPECT_EQ(terminal.model.Row(row), "row " + std::to_string(row));

  // The console still scrolls its own 24-row area: the terminal scrolls what it shows, and
  // the row that comes up from below its edge is drawn.
  screen.ScrollUp(1, 24);
  terminal.Show(screen);
  for (int row = 1; row <= 9; ++row)
    EXPECT_EQ(terminal.model.Row(row), "row " + std::to_string(row + 1));
  EXPECT_EQ(terminal.model.Row(10), "row 11 again");

  // Grown back, it shows all of the run's rows, the ones drawn while they were hidden too.
  terminal.Resize(25, 80);
  screen.Put(20, 1, "late");
  terminal.Show(screen);
  EXPECT_EQ(terminal.model.Row(11), "row 12");
  EXPECT_EQ(terminal.model.Row(12), "");
  EXPECT_EQ(terminal.model.Row(20), "late");
}

TEST(TerminalScreen, AWiderTerminalShowsTheCellsANarrowOneCut) {
  Terminal terminal(25, 30);
  TerminalScreen screen(terminal.pty.device(), terminal.state);
  screen.Clear(1, 25);
  screen.Put(3, 1, kEightyColumns);
  screen.Bell();
  terminal.Resize(25, 80);
  terminal.Show(screen);
  EXPECT_EQ(terminal.model.Row(3), kEightyColumns);
  EXPECT_EQ(terminal.model.bells(), 1) << "the bell is not lost with the output drawn again";
}

TEST(TerminalScreen, RowsTheRunNeverDrewAreLeftToTheTerminal) {
  Terminal terminal(25, 80);
  TerminalScreen screen(terminal.pty.device(), terminal.state);
  screen.Put(5, 1, "mine");
  terminal.Resize(24, 80);
  const std::string sent = terminal.Show(screen);
  EXPECT_EQ(Count(sent, "\x1b[2K"), 1) << "only row 5 is drawn again";
  EXPECT_EQ(terminal.model.Row(5), "mine");
}

struct SizeCase {
  int rows;
  int columns;
  int screen_rows;      // what the console is told
  const char* row_one;  // what the terminal shows of "abc" at row 1
};

TEST(TerminalScreen, DegenerateSizesNeitherLoopNorFail) {
  const SizeCase cases[] = {
      {0, 0, 25, "abc"}, {1, 1, 2, "a"},  {0, 1, 25, "a"},
      {1, 0, 2, "abc"},  {2, 2, 2, "ab"}, {1, 80, 2, "abc"},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
    // A size of 0 is one the terminal does not tell: the model is then a standard screen.
    Terminal terminal(c.rows, c.columns);
    terminal.model = ModelTerminal(c.rows == 0 ? 25 : c.rows, c.columns == 0 ? 80 : c.columns);
    TerminalScreen screen(terminal.pty.device(), terminal.state);
    EXPECT_EQ(screen.Geometry().rows, c.screen_rows);
    screen.Clear(1, c.screen_rows);
    screen.Put(1, 1, "abc");
    screen.Put(2, 1, "def");
    screen.ScrollUp(1, c.screen_rows);
    screen.ScrollUp(1, 1);
    screen.Put(1, 1, "abc");
    screen.MoveCursor(c.screen_rows, 80);
    terminal.Show(screen);
    EXPECT_EQ(terminal.model.Row(1), c.row_one);
  }
}

TEST(TerminalScreen, TheStartingCursorIsWhereTheRunBegins) {
  Terminal terminal(25, 80);
  TerminalScreen screen(terminal.pty.device(), terminal.state, CursorPosition{17, 9});
  const ScreenGeometry geometry = screen.Geometry();
  EXPECT_EQ(geometry.cursor_row, 17);
  EXPECT_EQ(geometry.cursor_column, 9);
  EXPECT_EQ(screen.CursorRow(), 17);
  // The terminal's cursor is already there: drawing at it needs no move.
  screen.Put(17, 9, "x");
  screen.MoveCursor(17, 10);
  EXPECT_EQ(terminal.Show(screen), "x");

  Terminal tall(50, 100);
  TerminalScreen on_tall(tall.pty.device(), tall.state, CursorPosition{40, 90});
  EXPECT_EQ(on_tall.Geometry().cursor_row, 25);
  EXPECT_EQ(on_tall.Geometry().cursor_column, 80);
}

// A paste at a prompt is drawn as it arrives: about a byte per character, plus a little for
// each row it reaches.
TEST(TerminalScreen, APasteOfAFullAnswerCostsAboutAByteACharacter) {
  Terminal terminal(25, 80);
  TerminalScreen screen(terminal.pty.device(), terminal.state);
  ScriptedKeyboard keyboard;
  MemoryStreams streams(true, true);
  MemoryProcess process;
  Platform platform{screen, keyboard, streams, process};
  Runtime runtime(platform);
  Console console(runtime);
  PromptedInput input(console);
  runtime.AttachConsole(console);
  console.InitConsoleOutput();
  console.ClearScreen();
  console.PrintText("uravn", Separator::kStayOnLine);
  terminal.Show(screen);

  const std::string answer(255, '0');
  keyboard.Paste(answer);
  keyboard.Type("\r");
  input.InputStart("", InputDescriptor{kOneSingleDescriptor});
  single value;
  input.InputStore(value);
  input.InputEnd();
  const std::string sent = terminal.Show(screen);

  EXPECT_EQ(terminal.model.Row(1), "uravn? " + answer.substr(0, 73));
  EXPECT_EQ(terminal.model.Row(4), answer.substr(233));
  EXPECT_LE(sent.size(), answer.size() * 12 / 10 + 40) << sent;
  EXPECT_EQ(terminal.model.Row(5), "");
}

}  // namespace
}  // namespace tevlan
