// SPDX-License-Identifier: MIT

// These tests draw the screen on a terminal of any size and any entry. What reaches the terminal is
// read back through an emulated terminal and compared with the same drawing on the in-memory
// screen, and it never holds a sequence that the terminal's entry does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/console_output.hpp"
#include "console/prompted_input.hpp"
#include "emulated_terminal.hpp"
#include "entry_sequences.hpp"
#include "platform/memory_platform.hpp"
#include "row_cut.hpp"
#include "runtime/runtime.hpp"
#include "terminal_internals/terminal_capabilities.hpp"
#include "terminal_internals/terminal_echo_screen.hpp"
#include "terminal_internals/terminal_screen.hpp"
#include "terminal_internals/terminal_window.hpp"
#include "terminal_unit_fixture.hpp"

namespace tevlan {
namespace {

using testing::Cut;
using testing::EmulatedTerminal;
using testing::EntrySequences;
using testing::Visible;
using testing_terminal::PseudoTerminal;

const std::string kEightyColumns =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefgh";

// --- Which part of the screen a terminal shows

struct Step {
  int row;
  int column;
  int top;  // the window afterwards
  int left;
};

struct WindowCase {
  const char* name;
  int rows;
  int columns;
  std::vector<Step> steps;
};

TEST(TerminalWindow, FollowsTheCursor) {
  const WindowCase cases[] = {
      {"a standard terminal shows it all", 25, 80, {{25, 80, 1, 1}, {1, 1, 1, 1}}},
      {"a larger terminal too", 50, 132, {{25, 80, 1, 1}}},
      {"rows move the least that shows the cursor",
       10,
       80,
       {{10, 1, 1, 1},
        {11, 1, 2, 1},
        {24, 5, 15, 1},
        {20, 1, 15, 1},
        {25, 1, 16, 1},
        {3, 1, 3, 1},
        {1, 1, 1, 1}}},
      {"columns move by half a window",
       25,
       40,
       {{1, 40, 1, 1},
        {1, 41, 1, 21},
        {1, 60, 1, 21},
        {1, 61, 1, 41},
        {1, 80, 1, 41},
        {1, 40, 1, 21},
        {1, 1, 1, 1}}},
      {"several half windows at once, never past the screen's edges",
       25,
       30,
       {{1, 80, 1, 51}, {1, 50, 1, 36}, {1, 16, 1, 6}, {1, 1, 1, 1}}},
      {"one cell", 1, 1, {{25, 80, 25, 80}, {1, 1, 1, 1}, {12, 40, 12, 40}}},
      {"no size is one cell", 0, 0, {{2, 3, 2, 3}}},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalWindow window({.rows = 25, .columns = 80});
    window.Resize({.rows = c.rows, .columns = c.columns});
    for (const Step& step : c.steps) {
      SCOPED_TRACE("cursor at " + std::to_string(step.row) + "," + std::to_string(step.column));
      const TerminalWindow before = window;
      const bool moved = window.Follow({.row = step.row, .column = step.column});
      EXPECT_EQ(moved, !(window == before));
      EXPECT_EQ(window.top(), step.top);
      EXPECT_EQ(window.left(), step.left);
      EXPECT_TRUE(window.ShowsRow(step.row));
      EXPECT_GE(window.TerminalColumn(step.column), 1);
      EXPECT_LE(window.TerminalColumn(step.column), window.columns());
    }
  }
}

TEST(TerminalWindow, AResizeKeepsItsPlaceAsFarAsItFits) {
  TerminalWindow window({.rows = 25, .columns = 80});
  EXPECT_FALSE(window.Follow({.row = 12, .column = 5}));
  window.Resize({.rows = 10, .columns = 80});
  EXPECT_EQ(window.rows(), 10);
  EXPECT_EQ(window.top(), 1);
  EXPECT_TRUE(window.Follow({.row = 12, .column = 5}));
  EXPECT_EQ(window.top(), 3);
  EXPECT_EQ(window.TerminalRow(12), 10);
  window.Resize({.rows = 5, .columns = 40});
  EXPECT_EQ(window.top(), 3);
  EXPECT_TRUE(window.Follow({.row = 12, .column = 5}));
  EXPECT_EQ(window.top(), 8);
  EXPECT_EQ(window.columns(), 40);
  EXPECT_TRUE(window.FillsTerminalRows());
  window.Resize({.rows = 30, .columns = 100});
  EXPECT_EQ(window.top(), 1);
  EXPECT_EQ(window.rows(), 25);
  EXPECT_EQ(window.columns(), 80);
  EXPECT_FALSE(window.FillsTerminalRows());
  EXPECT_FALSE(window.Follow({.row = 12, .column = 5}));
}

// --- The screen on a pseudo-terminal

// A terminal here is a pseudo-terminal of the given size (0 for one that does not tell), an
// emulated terminal at its other end, the terminal's entry and the state a terminal session would
// share with the screen.
struct Terminal {
  Terminal(int rows, int columns, TerminalCapabilities terminal_entry = Vt100Subset())
      : pty(rows, columns),
        emulator(rows == 0 ? 25 : rows, columns == 0 ? 80 : columns),
        entry(std::move(terminal_entry)),
        sequences(entry, {.rows = std::max(rows, 25), .columns = std::max(columns, 80)}) {}

  // Show flushes the screen, checks that it sent only the entry's sequences, and hands what it sent
  // to the emulated terminal.
  std::string Show(TerminalScreen& screen) {
    screen.Flush();
    std::string sent = pty.SentBeforeMark();
    const std::set<std::string> foreign = sequences.Foreign(sent);
    for (const std::string& sequence : foreign)
      ADD_FAILURE() << "not in the entry: " << Visible(sequence) << " in " << Visible(sent);
    emulator.Feed(sent);
    return sent;
  }
  // Resize works as a terminal window does: it sets the new size, then sends the signal that the
  // handler turns into the flag.
  void Resize(int rows, int columns) {
    pty.Resize(rows, columns);
    emulator.Resize(rows, columns);
    state.size_changed.store(true);
  }

  PseudoTerminal pty;
  EmulatedTerminal emulator;
  TerminalCapabilities entry;
  EntrySequences sequences;
  TerminalDisplayState state;
};

// A drawing is made on the terminal and on an in-memory screen alike, and the in-memory screen says
// what the terminal must show through its window.
class Drawing {
 public:
  explicit Drawing(Terminal& terminal, std::optional<CursorPosition> start = std::nullopt)
      : terminal_(terminal),
        screen_(terminal.pty.device(), terminal.entry, terminal.state, start) {}

  void Put(int row, int column, std::string_view text) {
    screen_.Put(row, column, text);
    mirror_.Put(row, column, text);
  }
  void ScrollUp(int top, int bottom) {
    screen_.ScrollUp(top, bottom);
    mirror_.ScrollUp(top, bottom);
  }
  void Clear(int top, int bottom) {
    screen_.Clear(top, bottom);
    mirror_.Clear(top, bottom);
  }
  void MoveCursor(int row, int column) {
    screen_.MoveCursor(row, column);
    mirror_.MoveCursor(row, column);
  }
  std::string Show() { return terminal_.Show(screen_); }

  // The terminal must show every row of the window as the in-memory screen has it, and the cursor
  // in its place.
  [[nodiscard]] ::testing::AssertionResult ShowsItsWindow() const {
    const TerminalWindow& window = screen_.window();
    const int row = mirror_.CursorRow();
    const int column = mirror_.CursorColumn();
    if (!window.ShowsRow(row) || column < window.left() || column > window.right()) {
      return ::testing::AssertionFailure()
             << "the cursor at " << row << "," << column << " is outside the window";
    }
    for (int shown = 1; shown <= window.rows(); ++shown) {
      const int screen_row = window.top() + shown - 1;
      const std::string expected =
          Cut(mirror_.Row(screen_row), {.left = window.left(), .count = window.columns()});
      if (terminal_.emulator.Row(shown) != expected) {
        return ::testing::AssertionFailure()
               << "terminal row " << shown << " shows \"" << terminal_.emulator.Row(shown)
               << "\", screen row " << screen_row << " is \"" << expected << "\"";
      }
    }
    const EmulatedTerminal::Position cursor{window.TerminalRow(row), window.TerminalColumn(column)};
    if (terminal_.emulator.Cursor() != cursor) {
      return ::testing::AssertionFailure()
             << "the terminal's cursor is at " << terminal_.emulator.Cursor().row << ","
             << terminal_.emulator.Cursor().column << ", not " << cursor.row << ","
             << cursor.column;
    }
    return ::testing::AssertionSuccess();
  }

  TerminalScreen& screen() { return screen_; }

 private:
  Terminal& terminal_;
  TerminalScreen screen_;
  MemoryScreen mirror_;
};

int Count(const std::string& text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TerminalCapabilities Without(std::string TerminalCapabilities::*capability) {
  TerminalCapabilities entry = Vt100Subset();
  entry.*capability = {};
  return entry;
}

TEST(TerminalScreen, ANarrowTerminalShowsTheHalfOfTheScreenWithTheCursor) {
  ASSERT_EQ(kEightyColumns.size(), 80u);
  Terminal terminal(25, 40);
  Drawing drawing(terminal);
  EXPECT_EQ(drawing.screen().Geometry().columns, 80);
  drawing.Put(2, 1, kEightyColumns);
  drawing.Put(3, 1, "next");
  drawing.Put(4, 35, "0123456789");
  drawing.Put(5, 41, "beyond");
  drawing.Put(5, 1, "x");
  drawing.MoveCursor(3, 5);
  drawing.Show();
  EXPECT_TRUE(drawing.ShowsItsWindow());
  EXPECT_EQ(terminal.emulator.Row(2), kEightyColumns.substr(0, 40));
  EXPECT_EQ(terminal.emulator.Row(3), "next") << "nothing past the edge wraps";

  drawing.MoveCursor(4, 60);
  drawing.Show();
  EXPECT_TRUE(drawing.ShowsItsWindow());
  EXPECT_EQ(terminal.emulator.Row(2), kEightyColumns.substr(20, 40));
  EXPECT_EQ(terminal.emulator.Row(5), std::string(20, ' ') + "beyond");

  drawing.MoveCursor(5, 2);
  drawing.Show();
  EXPECT_TRUE(drawing.ShowsItsWindow());
  EXPECT_EQ(terminal.emulator.Row(2), kEightyColumns.substr(0, 40));
  EXPECT_EQ(terminal.emulator.Row(5), "x");
}

TEST(TerminalScreen, CharactersOneAfterAnotherOnARowNeedOneCursorMoveAndOneWrite) {
  Terminal terminal(25, 80);
  TerminalScreen screen(terminal.pty.device(), terminal.entry, terminal.state);
  const std::string text = "hello world";
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.Put(7, 3 + static_cast<int>(i), text.substr(i, 1));
  screen.MoveCursor(7, 14);
  EXPECT_EQ(terminal.pty.Sent(20), "") << "nothing goes out before the flush";
  EXPECT_EQ(terminal.Show(screen), "\x1b[7;3Hhello world");
  EXPECT_EQ(terminal.emulator.Row(7), "  hello world");
}

// Where the cursor already stands nothing moves it. A line end that scrolls costs an ind and a
// carriage return, and one that does not costs a carriage return and a line down.
TEST(TerminalScreen, ALineEndCostsTwoBytesOnceTheRegionIsSet) {
  Terminal terminal(25, 80);
  TerminalScreen screen(terminal.pty.device(), terminal.entry, terminal.state);
  screen.Clear(1, 25);
  screen.Put(24, 1, "first");
  screen.MoveCursor(24, 6);
  EXPECT_EQ(terminal.Show(screen), "\x1b[H\x1b[2J\x1b[24;1Hfirst");
  screen.ScrollUp(1, 24);
  screen.Put(24, 1, "second");
  screen.MoveCursor(24, 7);
  EXPECT_EQ(terminal.Show(screen),
            "\x1b[1;24r\x1b[24;1H\x1b"
            "Dsecond");
  screen.ScrollUp(1, 24);
  screen.Put(24, 1, "third");
  screen.MoveCursor(24, 6);
  EXPECT_EQ(terminal.Show(screen),
            "\x1b"
            "D\rthird");
  screen.Put(5, 1, "abc");
  screen.Put(6, 1, "def");
  screen.MoveCursor(6, 4);
  EXPECT_EQ(terminal.Show(screen), "\x1b[5;1Habc\r\ndef");
  EXPECT_EQ(terminal.emulator.Row(22), "first");
  EXPECT_EQ(terminal.emulator.Row(23), "second");
  EXPECT_EQ(terminal.emulator.Row(24), "third");
  EXPECT_EQ(terminal.emulator.Row(6), "def");
  EXPECT_EQ(terminal.emulator.Cursor(), (EmulatedTerminal::Position{6, 4}));
}

// After a character in the last column the terminal waits to wrap, so the next character there
// needs a cursor move, or it would go to the next row.
TEST(TerminalScreen, TheLastColumnIsWrittenAgainWithoutWrapping) {
  for (const int columns : {80, 40}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    Terminal terminal(25, columns);
    Drawing drawing(terminal);
    drawing.Put(3, 1, kEightyColumns.substr(0, static_cast<std::size_t>(columns)));
    drawing.Put(3, columns, "!");
    drawing.Put(3, columns, "?");
    drawing.MoveCursor(3, columns);
    drawing.Show();
    EXPECT_TRUE(drawing.ShowsItsWindow());
    EXPECT_EQ(terminal.emulator.Row(4), "");
  }
}

struct ShapeCase {
  const char* name;
  TerminalCapabilities entry;
  const char* underline;
  const char* half_block;
  const char* hidden;
  const char* restore;
};

// Shapes and visibility go out only when they change, and only with the entry's strings.
TEST(TerminalScreen, TheCursorShapeIsSentOnlyWhenItChangesAndOnlyAsTheEntryHasIt) {
  const ShapeCase cases[] = {
      {"vt100 subset", Vt100Subset(), "\x1b[4 q\x1b[?25h", "\x1b[2 q", "\x1b[?25l",
       "\x1b[0 q\x1b[?25h"},
      {"xterm-256color", LoadCapabilities("xterm-256color"), "\x1b[4 q\x1b[?12l\x1b[?25h",
       "\x1b[2 q", "\x1b[?25l", "\x1b[2 q\x1b[?12l\x1b[?25h"},
      {"vt100: neither shapes nor visibility", LoadCapabilities("vt100"), "", "", "", ""},
      {"hiding without showing again is never done", Without(&TerminalCapabilities::show_cursor),
       "\x1b[4 q", "\x1b[2 q", "", "\x1b[0 q"},
      {"a shape that cannot be reset is never set",
       Without(&TerminalCapabilities::reset_cursor_style), "\x1b[?25h", "", "\x1b[?25l",
       "\x1b[?25h"},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal terminal(25, 80, c.entry);
    TerminalScreen screen(terminal.pty.device(), terminal.entry, terminal.state,
                          CursorPosition{1, 1});
    screen.SetCursorShape(CursorShape::kUnderline);
    EXPECT_EQ(terminal.Show(screen), c.underline);
    // The cursor is hidden for a redraw and shown again before the flush, so the terminal sees no
    // change.
    screen.SetCursorShape(CursorShape::kHidden);
    screen.Put(1, 1, "a");
    screen.SetCursorShape(CursorShape::kUnderline);
    screen.MoveCursor(1, 2);
    EXPECT_EQ(terminal.Show(screen), "a");
    screen.SetCursorShape(CursorShape::kHalfBlock);
    EXPECT_EQ(terminal.Show(screen), c.half_block);
    screen.SetCursorShape(CursorShape::kHidden);
    EXPECT_EQ(terminal.Show(screen), c.hidden);
    EXPECT_EQ(terminal.emulator.cursor_visible(), std::string_view(c.hidden).empty());
    EXPECT_EQ(terminal.state.RestoreBytes(), c.restore);
    // The cursor is shown again after the hide, and hidden once more, and each change goes out
    // once.
    screen.SetCursorShape(CursorShape::kHalfBlock);
    terminal.Show(screen);
    EXPECT_TRUE(terminal.emulator.cursor_visible());
    screen.SetCursorShape(CursorShape::kHidden);
    EXPECT_EQ(terminal.Show(screen), c.hidden);
    EXPECT_EQ(terminal.Show(screen), "");
  }
}

// The restore gives back the style the terminal told at the start, with the entry's own string for
// a style, and that style also lets a shape be set where the entry has no reset.
TEST(TerminalScreen, TheRestoreGivesBackTheCursorStyleTheTerminalHad) {
  const struct {
    const char* name;
    TerminalCapabilities entry;
    std::optional<int> found_style;
    const char* restore;
  } cases[] = {
      {"told", Vt100Subset(), 6, "\x1b[6 q\x1b[?25h"},
      {"not told", Vt100Subset(), std::nullopt, "\x1b[0 q\x1b[?25h"},
      {"told, no reset in the entry", Without(&TerminalCapabilities::reset_cursor_style), 3,
       "\x1b[3 q\x1b[?25h"},
      {"told, no style in the entry", Without(&TerminalCapabilities::cursor_style), 3, "\x1b[?25h"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal terminal(25, 80, c.entry);
    TerminalScreen screen(terminal.pty.device(), terminal.entry, terminal.state,
                          CursorPosition{1, 1}, c.found_style);
    screen.SetCursorShape(CursorShape::kHalfBlock);
    terminal.Show(screen);
    EXPECT_EQ(terminal.state.RestoreBytes(), c.restore);
  }
}

TEST(TerminalScreen, TheRestoreGivesTheScrollingRegionBackToAllTheTerminalsRows) {
  Terminal terminal(25, 80);
  Drawing drawing(terminal);
  drawing.Clear(1, 25);
  drawing.Put(1, 1, "top");
  drawing.Put(25, 1, "outside the text area");
  drawing.Show();
  EXPECT_EQ(terminal.state.RestoreBytes(), "") << "nothing to give back yet";
  drawing.ScrollUp(1, 24);
  drawing.Put(24, 1, "bottom");
  drawing.MoveCursor(12, 3);
  drawing.Show();
  EXPECT_EQ(terminal.state.RestoreBytes(),
            "\x1b"
            "7\x1b[1;25r\x1b"
            "8");

  // The restore leaves the cursor where it stood, and from then on the whole terminal scrolls.
  terminal.emulator.Feed(terminal.state.RestoreBytes());
  EXPECT_EQ(terminal.emulator.Cursor(), (EmulatedTerminal::Position{12, 3}));
  terminal.emulator.Feed("\x1b[25;1H\n");
  EXPECT_EQ(terminal.emulator.Row(24), "outside the text area");

  Terminal short_terminal(25, 80);
  Drawing on_short(short_terminal);
  on_short.ScrollUp(1, 24);
  on_short.Show();
  short_terminal.Resize(10, 80);
  on_short.Show();
  EXPECT_EQ(short_terminal.state.RestoreBytes(),
            "\x1b"
            "7\x1b[1;10r\x1b"
            "8");

  Terminal without_save(25, 80, Without(&TerminalCapabilities::save_cursor));
  Drawing unsaved(without_save);
  unsaved.ScrollUp(1, 24);
  unsaved.Show();
  EXPECT_EQ(without_save.state.RestoreBytes(), "\x1b[1;25r");
}

struct EntryCase {
  const char* name;
  TerminalCapabilities entry;
};

// Lines are written down the screen and past its text area, with a partial clear, the last row, and
// the cursor sent to the far corners, on terminals that lack one capability or another. After every
// flush the terminal shows the window of the screen, and nothing the entry lacks.
TEST(TerminalScreen, EveryEntryShowsTheSameScreenWithWhatItHas) {
  TerminalCapabilities bare;
  bare.addressable = true;
  bare.cursor_address = Vt100Subset().cursor_address;
  const EntryCase entries[] = {
      {"vt100 subset", Vt100Subset()},
      {"xterm-256color", LoadCapabilities("xterm-256color")},
      {"vt100", LoadCapabilities("vt100")},
      {"no csr", Without(&TerminalCapabilities::scroll_region)},
      {"no ind", Without(&TerminalCapabilities::scroll_forward)},
      {"no el", Without(&TerminalCapabilities::clear_to_line_end)},
      {"no cr", Without(&TerminalCapabilities::carriage_return)},
      {"no cud1", Without(&TerminalCapabilities::cursor_down)},
      {"no clear", Without(&TerminalCapabilities::clear_screen)},
      {"cursor addressing alone", bare},
  };
  const std::pair<int, int> sizes[] = {{25, 80}, {10, 40}, {24, 100}};
  for (const EntryCase& c : entries) {
    for (const auto& [rows, columns] : sizes) {
      SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(rows) + "x" +
                   std::to_string(columns));
      Terminal terminal(rows, columns, c.entry);
      Drawing drawing(terminal);
      drawing.Clear(1, 25);
      for (int line = 1; line <= 30; ++line) {
        const int row = std::min(line, 24);
        if (line > 24) drawing.ScrollUp(1, 24);
        const std::string text =
            "line " + std::to_string(line) + std::string(static_cast<std::size_t>(line) * 2, '-');
        drawing.Put(row, 1, text);
        drawing.MoveCursor(row, static_cast<int>(text.size()) + 1);
        drawing.Show();
        ASSERT_TRUE(drawing.ShowsItsWindow()) << "after line " << line;
      }
      // The cursor goes from the region's bottom to the row below it, where a line down would
      // scroll.
      drawing.Put(25, 1, "the last row");
      drawing.Clear(10, 12);
      drawing.MoveCursor(25, 13);
      drawing.Show();
      EXPECT_TRUE(drawing.ShowsItsWindow());
      drawing.MoveCursor(1, 80);
      drawing.Show();
      EXPECT_TRUE(drawing.ShowsItsWindow());
      drawing.MoveCursor(11, 1);
      drawing.Show();
      EXPECT_TRUE(drawing.ShowsItsWindow());
    }
  }
}

TEST(TerminalScreen, AShrunkTerminalShowsTheRowsAroundTheCursorAndAGrownOneShowsThemAll) {
  Terminal terminal(25, 80);
  Drawing drawing(terminal);
  drawing.Clear(1, 25);
  for (int row = 1; row <= 12; ++row)
    drawing.Put(row, 1, "row " + std::to_string(row));
  drawing.MoveCursor(12, 7);
  drawing.Show();

  terminal.Resize(10, 80);
  drawing.Put(11, 1, "row 11 again");
  drawing.Show();
  EXPECT_TRUE(drawing.ShowsItsWindow());
  EXPECT_EQ(terminal.emulator.Row(9), "row 11 again");
  EXPECT_EQ(terminal.emulator.Cursor(), (EmulatedTerminal::Position{10, 7}));

  // The console still scrolls its own 24-row area, and the terminal scrolls what it shows.
  drawing.ScrollUp(1, 24);
  drawing.Put(12, 1, "moved up");
  drawing.Show();
  EXPECT_TRUE(drawing.ShowsItsWindow());

  // Once it has grown back it shows all of the run's rows, the ones drawn while they were hidden
  // too.
  terminal.Resize(25, 80);
  drawing.Put(20, 1, "late");
  drawing.Show();
  EXPECT_TRUE(drawing.ShowsItsWindow());
  EXPECT_EQ(terminal.emulator.Row(1), "row 2");
  EXPECT_EQ(terminal.emulator.Row(20), "late");
}

// Output that goes on down a short terminal moves the window a row at a time, so the terminal
// scrolls and only the row that comes into view is drawn.
TEST(TerminalScreen, AShortTerminalFollowsTheOutputByScrolling) {
  Terminal terminal(10, 80);
  Drawing drawing(terminal);
  drawing.Clear(1, 25);
  for (int row = 1; row <= 10; ++row)
    drawing.Put(row, 1, "row " + std::to_string(row));
  drawing.MoveCursor(10, 7);
  drawing.Show();

  drawing.Put(11, 1, "row 11");
  drawing.MoveCursor(11, 7);
  EXPECT_EQ(drawing.Show(),
            "\x1b[1;10r\x1b[10;1H\x1b"
            "Drow 11");
  drawing.Put(12, 1, "row 12");
  drawing.MoveCursor(12, 7);
  EXPECT_EQ(drawing.Show(),
            "\x1b"
            "D\rrow 12");
  EXPECT_TRUE(drawing.ShowsItsWindow());

  // When the cursor goes back up, the window is drawn anew.
  drawing.MoveCursor(1, 1);
  drawing.Show();
  EXPECT_TRUE(drawing.ShowsItsWindow());
  EXPECT_EQ(terminal.emulator.Row(1), "row 1");
}

// No signal tells of the new size, so a flush sends nothing for it until a key has been read. The
// flush after the key draws the window for the size the terminal has now.
TEST(TerminalScreen, ASizeChangedWithoutASignalIsReadAtTheFlushAfterAKey) {
  Terminal terminal(25, 80);
  Drawing drawing(terminal);
  drawing.Clear(1, 25);
  drawing.Put(3, 1, kEightyColumns);
  drawing.MoveCursor(3, 61);
  drawing.Show();
  terminal.pty.Resize(25, 40);
  terminal.emulator.Resize(25, 40);
  EXPECT_EQ(drawing.Show(), "") << "a flush with no key read the size";

  drawing.screen().KeyRead();
  drawing.Show();
  EXPECT_TRUE(drawing.ShowsItsWindow());
  EXPECT_EQ(terminal.emulator.Row(3), kEightyColumns.substr(40, 40));
}

TEST(TerminalScreen, AWiderTerminalShowsTheCellsANarrowOneCut) {
  Terminal terminal(25, 30);
  TerminalScreen screen(terminal.pty.device(), terminal.entry, terminal.state);
  screen.Clear(1, 25);
  screen.Put(3, 1, kEightyColumns);
  screen.Bell();
  terminal.Resize(25, 80);
  terminal.Show(screen);
  EXPECT_EQ(terminal.emulator.Row(3), kEightyColumns);
  EXPECT_EQ(terminal.emulator.bells(), 1) << "the bell is not lost with the output drawn again";
}

TEST(TerminalScreen, RowsTheRunNeverDrewAreLeftToTheTerminal) {
  Terminal terminal(25, 80);
  TerminalScreen screen(terminal.pty.device(), terminal.entry, terminal.state);
  screen.Put(5, 1, "mine");
  terminal.Resize(24, 80);
  const std::string sent = terminal.Show(screen);
  EXPECT_EQ(Count(sent, "\x1b[K"), 1) << "only row 5 is drawn again";
  EXPECT_EQ(terminal.emulator.Row(5), "mine");

  // Below the screen's 25 rows a taller terminal keeps its own until the run clears the
  // screen.
  Terminal tall(30, 80);
  tall.emulator.Feed("\x1b[28;1Hthe terminal's own");
  TerminalScreen on_tall(tall.pty.device(), tall.entry, tall.state);
  on_tall.Put(25, 1, "last");
  tall.Show(on_tall);
  EXPECT_EQ(tall.emulator.Row(25), "last");
  EXPECT_EQ(tall.emulator.Row(28), "the terminal's own");
}

// Whatever was on the terminal beyond the screen's 80x25 cells, the clear of the whole screen
// blanks it, with the entry's clear or row by row, and every redraw (a resize, the terminal
// taken back after a stop) blanks it again.
TEST(TerminalScreen, AClearOfTheScreenBlanksTheWholeOfALargerTerminalForTheRun) {
  const EntryCase entries[] = {
      {"vt100 subset", Vt100Subset()},
      {"no clear", Without(&TerminalCapabilities::clear_screen)},
      {"neither clear nor el",
       [] {
         TerminalCapabilities entry = Without(&TerminalCapabilities::clear_screen);
         entry.clear_to_line_end = {};
         return entry;
       }()},
  };
  const std::string shell_lines = "\x1b[3;70Hprompt$ far right\x1b[33;1Hbelow the screen";
  const auto blank_beyond_screen = [](const Terminal& terminal) {
    for (int row = 1; row <= terminal.emulator.rows(); ++row) {
      const std::string shown = terminal.emulator.Row(row);
      if (row > 25 ? !shown.empty() : shown.size() > 80) return false;
    }
    return true;
  };
  for (const EntryCase& c : entries) {
    SCOPED_TRACE(c.name);
    Terminal terminal(40, 100, c.entry);
    terminal.emulator.Feed(shell_lines);
    Drawing drawing(terminal);
    drawing.Clear(1, 25);
    drawing.Put(3, 1, kEightyColumns);
    drawing.Put(25, 1, "the last row");
    drawing.MoveCursor(4, 1);
    drawing.Show();
    EXPECT_TRUE(drawing.ShowsItsWindow());
    EXPECT_TRUE(blank_beyond_screen(terminal));
    EXPECT_EQ(terminal.emulator.Row(3), kEightyColumns);

    // At a stop the shell writes anywhere, and when the terminal is taken back the run blanks it
    // all again.
    terminal.emulator.Feed(shell_lines);
    terminal.state.redraw_needed.store(true);
    drawing.Show();
    EXPECT_TRUE(drawing.ShowsItsWindow());
    EXPECT_TRUE(blank_beyond_screen(terminal));

    // A terminal brings lines back when it grows, and the resize's redraw blanks them.
    terminal.emulator.Feed(shell_lines);
    terminal.Resize(39, 90);
    drawing.Show();
    EXPECT_TRUE(drawing.ShowsItsWindow());
    EXPECT_TRUE(blank_beyond_screen(terminal));
  }
}

// When the terminal is given back to the shell and taken again, whatever the shell left (a cleared
// screen, a region, a hidden block cursor), the next flush draws the window, the cursor and its
// shape anew, and a scroll after it sets its region again.
TEST(TerminalScreen, ATerminalTakenBackIsDrawnAnewAssumingNothing) {
  Terminal terminal(25, 80, LoadCapabilities("xterm-256color"));
  Drawing drawing(terminal);
  drawing.Put(1, 1, "first row");
  drawing.Put(2, 1, "second row");
  for (int row = 3; row <= 24; ++row)
    drawing.Put(row, 1, "row " + std::to_string(row));
  drawing.ScrollUp(1, 24);
  drawing.MoveCursor(24, 1);
  drawing.screen().SetCursorShape(CursorShape::kUnderline);
  drawing.Show();
  ASSERT_TRUE(drawing.ShowsItsWindow());

  terminal.emulator.Feed("\x1b[r\x1b[2J\x1b[24;1H$ sleep 1\r\n$ fg\x1b[5;8r\x1b[?25l\x1b[2 q");
  terminal.state.redraw_needed.store(true);
  drawing.Show();
  EXPECT_TRUE(drawing.ShowsItsWindow());
  EXPECT_TRUE(terminal.emulator.cursor_visible());
  EXPECT_EQ(terminal.emulator.cursor_look(), EmulatedTerminal::CursorLook::kUnderline);
  EXPECT_EQ(terminal.emulator.Row(25), "")
      << "a row the run never drew is no longer the terminal's";

  drawing.ScrollUp(1, 24);
  drawing.Put(24, 1, "after");
  drawing.Show();
  EXPECT_TRUE(drawing.ShowsItsWindow());
}

struct SizeCase {
  int rows;
  int columns;
};

TEST(TerminalScreen, DegenerateSizesNeitherLoopNorLoseTheCursor) {
  const SizeCase cases[] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}, {2, 2}, {1, 80}, {3, 3}, {25, 1}};
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
    Terminal terminal(c.rows, c.columns);
    Drawing drawing(terminal);
    EXPECT_EQ(drawing.screen().Geometry().rows, 25);
    drawing.Clear(1, 25);
    drawing.Put(1, 1, "abc");
    drawing.Put(2, 1, "def");
    drawing.ScrollUp(1, 24);
    drawing.ScrollUp(1, 1);
    drawing.Put(1, 1, "abc");
    for (const auto& [row, column] : {std::pair{25, 80}, {1, 1}, {12, 40}, {1, 3}, {24, 1}}) {
      drawing.MoveCursor(row, column);
      drawing.Show();
      EXPECT_TRUE(drawing.ShowsItsWindow()) << "cursor at " << row << "," << column;
    }
  }
}

TEST(TerminalScreen, TheStartingCursorIsWhereTheRunBegins) {
  Terminal terminal(25, 80);
  TerminalScreen screen(terminal.pty.device(), terminal.entry, terminal.state,
                        CursorPosition{17, 9});
  const ScreenGeometry geometry = screen.Geometry();
  EXPECT_EQ(geometry.cursor_row, 17);
  EXPECT_EQ(geometry.cursor_column, 9);
  EXPECT_EQ(screen.CursorRow(), 17);
  // The terminal's cursor is already there, so drawing at it needs no move.
  screen.Put(17, 9, "x");
  screen.MoveCursor(17, 10);
  EXPECT_EQ(terminal.Show(screen), "x");

  Terminal tall(50, 100);
  TerminalScreen on_tall(tall.pty.device(), tall.entry, tall.state, CursorPosition{40, 90});
  EXPECT_EQ(on_tall.Geometry().rows, 25);
  EXPECT_EQ(on_tall.Geometry().cursor_row, 25);
  EXPECT_EQ(on_tall.Geometry().cursor_column, 80);
}

// A paste at a prompt is drawn as it arrives, at about a byte per character plus a little for each
// row it reaches.
TEST(TerminalScreen, APasteOfAFullAnswerCostsAboutAByteACharacter) {
  Terminal terminal(25, 80);
  TerminalScreen screen(terminal.pty.device(), terminal.entry, terminal.state);
  ScriptedKeyboard keyboard;
  MemoryStreams streams(StreamRoute::kConsole);
  MemoryProcess process;
  Platform platform{screen, keyboard, streams, process};
  Runtime runtime(platform);
  Console console(platform);
  PromptedInput input(console, runtime);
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

  EXPECT_EQ(terminal.emulator.Row(1), "uravn? " + answer.substr(0, 73));
  EXPECT_EQ(terminal.emulator.Row(4), answer.substr(233));
  EXPECT_LE(sent.size(), answer.size() * 12 / 10 + 40) << Visible(sent);
  EXPECT_EQ(terminal.emulator.Row(5), "");
}

// --- The echo on a terminal that another writer shares

struct EchoStep {
  const char* what;
  std::function<void(TerminalEchoScreen&, TerminalDisplayState&)> draw;
  std::string sent;
};

// The clear goes out at once, and then each step sends only carriage returns, lines down and steps,
// whatever the rows and columns the console names. After a stop the echo goes on from where the
// cursor is.
TEST(TerminalEchoScreen, MovesOnlyRelativeToWhereItStands) {
  using Screen = TerminalEchoScreen;
  using State = TerminalDisplayState;
  Terminal terminal(25, 80);
  TerminalEchoScreen screen(terminal.pty.device(), terminal.entry, terminal.state,
                            CursorPosition{7, 3});
  EXPECT_EQ(screen.Geometry().cursor_row, 7);
  screen.SetTextMode(80);
  EXPECT_EQ(terminal.pty.SentBeforeMark(), "\x1b[H\x1b[2J")
      << "the clear goes out before any flush";
  const EchoStep steps[] = {
      {"typed",
       [](Screen& s, State&) {
         s.Put(1, 1, "12");
         s.MoveCursor(1, 3);
       },
       "12"},
      {"back to the line's start by steps", [](Screen& s, State&) { s.MoveCursor(1, 1); }, "\b\b"},
      {"right by steps", [](Screen& s, State&) { s.MoveCursor(1, 3); }, "\x1b[C\x1b[C"},
      {"the line end", [](Screen& s, State&) { s.MoveCursor(2, 1); },
       "\r\x1b"
       "D"},
      {"a full row: the cursor waits to wrap, a step left and right end that",
       [](Screen& s, State&) {
         s.Put(2, 1, kEightyColumns);
         s.MoveCursor(2, 80);
       },
       kEightyColumns + "\b\x1b[C"},
      {"the next row, and back up",
       [](Screen& s, State&) {
         s.Put(3, 1, "x");
         s.MoveCursor(2, 3);
       },
       "\r\x1b"
       "Dx\x1b[A\x1b[C"},
      {"the screen scrolled: the line is a row higher",
       [](Screen& s, State&) {
         s.ScrollUp(1, 24);
         s.Put(2, 1, "y");
         s.MoveCursor(2, 2);
       },
       "\r\x1b"
       "Dy"},
      {"the cursor's look", [](Screen& s, State&) { s.SetCursorShape(CursorShape::kUnderline); },
       "\x1b[4 q\x1b[?25h"},
      {"stopped: nothing",
       [](Screen& s, State& state) {
         state.lent.store(true);
         s.Put(2, 2, "z");
         s.MoveCursor(2, 3);
       },
       ""},
      {"taken back: on from where the cursor is, its look sent again",
       [](Screen& s, State& state) {
         state.lent.store(false);
         state.redraw_needed.store(true);
         s.MoveCursor(2, 5);
       },
       "\x1b[4 q\x1b[?25h"},
      {"and the echo goes on",
       [](Screen& s, State&) {
         s.Put(2, 5, "w");
         s.MoveCursor(2, 6);
       },
       "w"},
  };
  for (const EchoStep& step : steps) {
    SCOPED_TRACE(step.what);
    step.draw(screen, terminal.state);
    screen.Flush();
    EXPECT_EQ(Visible(terminal.pty.SentBeforeMark()), Visible(step.sent));
  }
  EXPECT_EQ(terminal.state.RestoreBytes(), "\x1b[0 q\x1b[?25h");
}

}  // namespace
}  // namespace tevlan
