// SPDX-License-Identifier: MIT

// These tests check the console output: where the fit rule breaks a line, how print items, zones
// and tabs are laid out, the screen and redirected paths, and the console's start and clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/console_output.hpp"
#include "console/redirected_column.hpp"
#include "platform/memory_platform.hpp"
#include "runtime/runtime.hpp"

namespace tevlan {

// What this suite reaches inside the console: the positions a case starts from, and the fit
// rule on its own.
struct ConsoleInternals {
  static ConsoleState& State(Console& console) { return console.state_; }
  static bool FitsOnLine(const Console& console, std::size_t length) {
    return console.FitsOnLine(length);
  }
  static void EndLineUnlessFits(Console& console, std::size_t length) {
    console.EndLineUnlessFits(length);
  }
};

namespace {

// The in-memory screen, with a log of the calls that change more than one cell, so that the
// order of the start-up steps and the count of platform calls can be seen.
class RecordingScreen final : public TextScreen {
 public:
  explicit RecordingScreen(ScreenGeometry geometry)
      : screen_(geometry),
        requested_row_(geometry.cursor_row),
        requested_column_(geometry.cursor_column) {}

  [[nodiscard]] ScreenGeometry Geometry() const override { return screen_.Geometry(); }
  void Put(int row, int column, std::string_view characters) override {
    ++puts_;
    screen_.Put(row, column, characters);
  }
  void ScrollUp(int top, int bottom) override {
    log_.push_back("ScrollUp " + std::to_string(top) + "-" + std::to_string(bottom));
    screen_.ScrollUp(top, bottom);
  }
  void Clear(int top, int bottom) override {
    log_.push_back("Clear " + std::to_string(top) + "-" + std::to_string(bottom));
    screen_.Clear(top, bottom);
  }
  void SetTextMode(int columns) override {
    log_.push_back("SetTextMode " + std::to_string(columns));
    screen_.SetTextMode(columns);
  }
  // The memory screen keeps its cursor on the screen whatever it is asked; the request itself
  // is kept too.
  void MoveCursor(int row, int column) override {
    requested_row_ = row;
    requested_column_ = column;
    screen_.MoveCursor(row, column);
  }
  [[nodiscard]] int CursorRow() const override { return screen_.CursorRow(); }
  [[nodiscard]] int CursorColumn() const override { return screen_.CursorColumn(); }
  void SetCursorShape(CursorShape shape) override { screen_.SetCursorShape(shape); }
  void Bell() override { screen_.Bell(); }

  // Direct access, for setting up a screen without counting it.
  [[nodiscard]] MemoryScreen& memory() { return screen_; }
  [[nodiscard]] const MemoryScreen& memory() const { return screen_; }
  [[nodiscard]] const std::vector<std::string>& log() const { return log_; }
  [[nodiscard]] int puts() const { return puts_; }
  [[nodiscard]] int requested_row() const { return requested_row_; }
  [[nodiscard]] int requested_column() const { return requested_column_; }

 private:
  MemoryScreen screen_;
  std::vector<std::string> log_;
  int puts_ = 0;
  int requested_row_;
  int requested_column_;
};

class CountingStreams final : public StandardStreams {
 public:
  explicit CountingStreams(StreamRoute route) : streams_(route) {}

  [[nodiscard]] bool InputIsConsole() const override { return streams_.InputIsConsole(); }
  [[nodiscard]] bool OutputIsConsole() const override { return streams_.OutputIsConsole(); }
  int ReadByte() override { return streams_.ReadByte(); }
  void Write(std::string_view bytes) override {
    ++writes_;
    streams_.Write(bytes);
  }
  void Flush() override { streams_.Flush(); }

  [[nodiscard]] const std::string& output() const { return streams_.output(); }
  [[nodiscard]] int writes() const { return writes_; }

 private:
  MemoryStreams streams_;
  int writes_ = 0;
};

enum class Path { kScreen, kRedirected };

const char* Name(Path path) {
  return path == Path::kScreen ? "screen" : "redirected";
}

// One console on the in-memory platform, after InitConsoleOutput only.
struct Rig {
  explicit Rig(Path path, ScreenGeometry geometry = {})
      : screen(geometry),
        streams(path == Path::kScreen ? StreamRoute::kConsole : StreamRoute::kOutputRedirected) {
    console.InitConsoleOutput();
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  [[nodiscard]] ConsoleState& out() { return ConsoleInternals::State(console); }
  [[nodiscard]] std::string Screen() const { return screen.memory().Text(); }
  [[nodiscard]] std::string Row(int row) { return screen.memory().Row(row); }
  [[nodiscard]] const std::string& Bytes() const { return streams.output(); }

  RecordingScreen screen;
  ScriptedKeyboard keyboard;
  CountingStreams streams;
  MemoryProcess process;
  Platform platform{screen, keyboard, streams, process};
  Console console{platform};
};

// This rig stands as the dialogue starts: the console is initialised, then the screen cleared.
struct Started : Rig {
  explicit Started(Path path, ScreenGeometry geometry = {}) : Rig(path, geometry) {
    console.ClearScreen();
  }
};

constexpr Path kBothPaths[] = {Path::kScreen, Path::kRedirected};

// The whole screen as MemoryScreen::Text shows it: rows without trailing blanks, each ended
// by a line feed, trailing empty rows left out.
std::string ScreenOf(std::initializer_list<std::string> rows) {
  std::string text;
  for (const std::string& row : rows)
    text += row + "\n";
  return text;
}

std::string Xs(std::size_t count) {
  return std::string(count, 'x');
}
std::string Blanks(std::size_t count) {
  return std::string(count, ' ');
}

void ExpectCursor(Rig& rig, int row, int column) {
  EXPECT_EQ(rig.out().row, row);
  EXPECT_EQ(rig.out().column, column);
  // The visible cursor stands in the last column while the line is full.
  EXPECT_EQ(rig.screen.requested_row(), row);
  EXPECT_EQ(rig.screen.requested_column(),
            std::min(column, static_cast<int>(rig.out().line_width)));
}

// ---------------------------------------------------------------------------------------------
// The fit rule

TEST(FitRule, DecidesFromThePositionOfThePathInForce) {
  struct Case {
    int column;  // 1 + the characters already on the line
    std::size_t length;
    bool fits;
    bool line_end;
  };
  const Case cases[] = {
      {67, 14, true, false},  {68, 14, false, true}, {1, 80, true, false}, {1, 81, false, false},
      {1, 256, false, false}, {1, 0, true, false},   {80, 1, true, false}, {80, 2, false, true},
      {81, 0, true, false},   {81, 1, false, true},  {82, 0, false, true},
  };
  for (const Path path : kBothPaths) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(path)) + " column " + std::to_string(c.column) + " length " +
                   std::to_string(c.length));
      Started rig(path);
      // The other path's column is set far off, so that reading the wrong one shows.
      if (path == Path::kScreen) {
        rig.out().column = static_cast<std::uint8_t>(c.column);
        rig.out().redirected_column = RedirectedColumn(81);
      } else {
        rig.out().redirected_column = RedirectedColumn(static_cast<std::uint8_t>(c.column));
        rig.out().column = 81;
      }
      EXPECT_EQ(ConsoleInternals::FitsOnLine(rig.console, c.length), c.fits);
      ConsoleInternals::EndLineUnlessFits(rig.console, c.length);
      if (path == Path::kScreen) {
        EXPECT_EQ(rig.out().row, c.line_end ? 2 : 1);
        EXPECT_EQ(rig.out().column, c.line_end ? 1 : c.column);
        EXPECT_EQ(rig.Bytes(), "");
      } else {
        EXPECT_EQ(rig.Bytes(), c.line_end ? "\r\n" : "");
        EXPECT_EQ(rig.out().redirected_column.value(), c.line_end ? 1 : c.column);
      }
    }
  }
}

TEST(FitRule, LongestNumberAtColumns67And68) {
  for (const Path path : kBothPaths) {
    SCOPED_TRACE(Name(path));
    {
      Started rig(path);
      rig.console.PrintText(Xs(66), Separator::kStayOnLine);
      rig.console.PrintSingle(single::FromFloat(12345678.0F), Separator::kStayOnLine);
      if (path == Path::kScreen) {
        EXPECT_EQ(rig.Screen(), ScreenOf({Xs(66) + " 1.234568E+07"}));
        ExpectCursor(rig, 1, 81);
      } else {
        EXPECT_EQ(rig.Bytes(), Xs(66) + " 1.234568E+07 ");
      }
    }
    {
      Started rig(path);
      rig.console.PrintText(Xs(67), Separator::kStayOnLine);
      rig.console.PrintSingle(single::FromFloat(12345678.0F), Separator::kStayOnLine);
      if (path == Path::kScreen) {
        EXPECT_EQ(rig.Screen(), ScreenOf({Xs(67), " 1.234568E+07"}));
        ExpectCursor(rig, 2, 15);
      } else {
        EXPECT_EQ(rig.Bytes(), Xs(67) + "\r\n 1.234568E+07 ");
      }
    }
  }
}

TEST(FitRule, LineEndingInColumn80GivesNoEmptyLine) {
  for (const Path path : kBothPaths) {
    SCOPED_TRACE(Name(path));
    {  // followed by an item
      Started rig(path);
      rig.console.PrintText(Xs(80), Separator::kStayOnLine);
      if (path == Path::kScreen) ExpectCursor(rig, 1, 81);
      rig.console.PrintText("A", Separator::kStayOnLine);
      if (path == Path::kScreen) {
        EXPECT_EQ(rig.Screen(), ScreenOf({Xs(80), "A"}));
        ExpectCursor(rig, 2, 2);
      } else {
        EXPECT_EQ(rig.Bytes(), Xs(80) + "\r\nA");
      }
    }
    {  // followed by a line end, then an item
      Started rig(path);
      rig.console.PrintText(Xs(80), Separator::kEndLine);
      rig.console.PrintText("B", Separator::kStayOnLine);
      if (path == Path::kScreen) {
        EXPECT_EQ(rig.Screen(), ScreenOf({Xs(80), "B"}));
        ExpectCursor(rig, 2, 2);
      } else {
        EXPECT_EQ(rig.Bytes(), Xs(80) + "\r\nB");
      }
    }
  }
}

TEST(FitRule, ItemLongerThanTheLine) {
  const std::string hundred = Xs(75) + "abcdefghijklmnopqrstuvwxy";
  {  // at column 1 on the screen: no line end first, the 81st character in column 1 below
    Started rig(Path::kScreen);
    rig.console.PrintText(hundred, Separator::kStayOnLine);
    EXPECT_EQ(rig.Screen(), ScreenOf({hundred.substr(0, 80), "fghijklmnopqrstuvwxy"}));
    ExpectCursor(rig, 2, 21);
    rig.console.PrintText("Z", Separator::kStayOnLine);
    EXPECT_EQ(rig.Row(2), "fghijklmnopqrstuvwxyZ");
  }
  {  // after other text on the screen the fit rule ends the line first
    Started rig(Path::kScreen);
    rig.console.PrintText("abcd", Separator::kStayOnLine);
    rig.console.PrintText(hundred, Separator::kStayOnLine);
    EXPECT_EQ(rig.Screen(), ScreenOf({"abcd", hundred.substr(0, 80), "fghijklmnopqrstuvwxy"}));
  }
  // Redirected, the text goes out unbroken, and the next item, even the empty text, starts a
  // new line: also when the count has passed what its byte can hold.
  for (const std::size_t length : {std::size_t{100}, std::size_t{300}}) {
    SCOPED_TRACE(length);
    Started rig(Path::kRedirected);
    rig.console.PrintText(Xs(length), Separator::kStayOnLine);
    EXPECT_EQ(rig.Bytes(), Xs(length));
    rig.console.PrintText("", Separator::kStayOnLine);
    EXPECT_EQ(rig.Bytes(), Xs(length) + "\r\n");
    rig.console.PrintText("abcd", Separator::kStayOnLine);
    EXPECT_EQ(rig.Bytes(), Xs(length) + "\r\nabcd");
  }
  {
    Started rig(Path::kRedirected);
    rig.console.PrintText("abcd", Separator::kStayOnLine);
    rig.console.PrintText(hundred, Separator::kStayOnLine);
    EXPECT_EQ(rig.Bytes(), "abcd\r\n" + hundred);
  }
}

// A number that ends its line takes its line end with it, on its own line when it does not fit;
// either way the next item starts a line.
TEST(FitRule, NumberWithLineEndRedirected) {
  struct Case {
    std::size_t before;
    float value;
    std::string bytes;
  };
  const Case cases[] = {
      {0, 1.0F, " 1 \r\nA"},
      {0, -0.5F, "-.5 \r\nA"},
      {66, 12345678.0F, Xs(66) + " 1.234568E+07 \r\nA"},
      {67, 12345678.0F, Xs(67) + "\r\n 1.234568E+07 \r\nA"},
      {67, -12345678.0F, Xs(67) + "\r\n-1.234568E+07 \r\nA"},
      {77, 2.0F, Xs(77) + " 2 \r\nA"},
      {78, 2.0F, Xs(78) + "\r\n 2 \r\nA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " before " + std::to_string(c.value));
    Started rig(Path::kRedirected);
    if (c.before > 0) rig.console.PrintText(Xs(c.before), Separator::kStayOnLine);
    rig.console.PrintSingle(single::FromFloat(c.value), Separator::kEndLine);
    EXPECT_EQ(rig.out().redirected_column.value(), 1);
    rig.console.PrintText("A", Separator::kStayOnLine);
    EXPECT_EQ(rig.Bytes(), c.bytes);
  }
}

TEST(FitRule, EmptyTextWithLineEnd) {
  struct Case {
    std::string before;
    std::string screen;
    std::string bytes;
  };
  const Case cases[] = {
      {"", ScreenOf({"", "A"}), "\r\nA"},              // an empty line
      {"abcd", ScreenOf({"abcd", "A"}), "abcd\r\nA"},  // only the end of the line
  };
  for (const Path path : kBothPaths) {
    for (const bool literal : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(path)) + (literal ? " literal" : " text") + " after '" +
                     c.before + "'");
        Started rig(path);
        rig.console.PrintText(c.before, Separator::kStayOnLine);
        if (literal) {
          rig.console.PrintLiteral("", Separator::kEndLine);
        } else {
          rig.console.PrintText("", Separator::kEndLine);
        }
        rig.console.PrintText("A", Separator::kStayOnLine);
        if (path == Path::kScreen) {
          EXPECT_EQ(rig.Screen(), c.screen);
        } else {
          EXPECT_EQ(rig.Bytes(), c.bytes);
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Items

// The program's own texts are printed as literals, and other texts as any text: both ways
// give the same line.
TEST(PrintItems, TextsAndNumbersAreWrittenExactly) {
  using Item = std::variant<PrintableText, float>;
  struct Case {
    std::vector<Item> items;
    std::string line;
  };
  const Case cases[] = {
      {{PrintableText("a("), 1.0F, PrintableText(",")}, "a( 1 ,"},
      {{1.0F, 2.0F}, " 1  2 "},
      {{1.0F, -2.0F}, " 1 -2 "},
      {{1.0F, 0.5F, 1.5F}, " 1  .5  1.5 "},
      {{PrintableText("U"), 2.0F, PrintableText("="), 1.4F}, "U 2 = 1.4 "},
  };
  for (const Path path : kBothPaths) {
    for (const bool literal : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(path)) + (literal ? " literal" : " text") + " '" + c.line +
                     "'");
        Started rig(path);
        for (const Item& item : c.items) {
          if (const auto* text = std::get_if<PrintableText>(&item)) {
            if (literal) {
              rig.console.PrintLiteral(*text, Separator::kStayOnLine);
            } else {
              rig.console.PrintText(text->view(), Separator::kStayOnLine);
            }
          } else {
            rig.console.PrintSingle(single::FromFloat(std::get<float>(item)),
                                    Separator::kStayOnLine);
          }
        }
        if (path == Path::kScreen) {
          EXPECT_EQ(rig.Row(1), c.line.substr(0, c.line.find_last_not_of(' ') + 1));
          ExpectCursor(rig, 1, static_cast<int>(c.line.size()) + 1);  // the trailing blank too
        } else {
          EXPECT_EQ(rig.Bytes(), c.line);
          EXPECT_EQ(static_cast<std::size_t>(rig.out().redirected_column.value()),
                    c.line.size() + 1);
        }
      }
    }
  }
}

TEST(PrintItems, ZoneStep) {
  struct Case {
    int column;  // The comma is applied at this column.
    int column_after;
    bool line_end;
  };
  const Case cases[] = {
      {1, 15, false},  {2, 15, false}, {14, 15, false}, {15, 29, false}, {30, 43, false},
      {56, 57, false}, {57, 1, true},  {66, 1, true},   {81, 1, true},
  };
  for (const Path path : kBothPaths) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(path)) + " column " + std::to_string(c.column));
      Started rig(path);
      const std::string before = Xs(static_cast<std::size_t>(c.column - 1));
      rig.console.PrintText(before, Separator::kNextZone);
      const std::string moved =
          c.line_end ? "\r\n" : Blanks(static_cast<std::size_t>(c.column_after - c.column));
      if (path == Path::kScreen) {
        EXPECT_EQ(rig.out().row, c.line_end ? 2 : 1);
        EXPECT_EQ(rig.out().column, c.column_after);
      } else {
        EXPECT_EQ(rig.Bytes(), before + moved);
        EXPECT_EQ(rig.out().redirected_column.value(), c.column_after);
      }
    }
  }
}

TEST(PrintItems, CommasFillTheZonesOfOneLine) {
  const std::string gap = Blanks(13);
  for (const Path path : kBothPaths) {
    SCOPED_TRACE(Name(path));
    Started rig(path);
    for (const char* item : {"1", "2", "3", "4", "5"})
      rig.console.PrintText(item, Separator::kNextZone);
    rig.console.PrintText("6", Separator::kStayOnLine);
    std::string line = "1";
    for (const char* item : {"2", "3", "4", "5"})
      line.append(gap).append(item);
    if (path == Path::kScreen) {
      EXPECT_EQ(rig.Screen(), ScreenOf({line, "6"}));
    } else {
      EXPECT_EQ(rig.Bytes(), line + "\r\n6");
    }
  }
}

TEST(PrintItems, FortyColumnScreenUsesItsOwnWidth) {
  Started rig(Path::kScreen, {.columns = 40});
  rig.console.PrintText(Xs(40), Separator::kStayOnLine);
  ExpectCursor(rig, 1, 41);
  rig.console.PrintText("a", Separator::kNextZone);  // from column 2, a zone at 15 still fits
  rig.console.PrintText("b", Separator::kNextZone);  // from column 16, 29 would leave no full zone
  rig.console.PrintText(Xs(41), Separator::kStayOnLine);
  const std::string zones = std::string("a").append(13, ' ').append("b");
  EXPECT_EQ(rig.Screen(), ScreenOf({Xs(40), zones, Xs(40), "x"}));
}

// A fitting text on the screen is one Put; an item on the redirected path is one Write.
TEST(PrintItems, CommonItemsCostOnePlatformCall) {
  {
    Started rig(Path::kScreen);
    const int puts_before = rig.screen.puts();
    rig.console.PrintText("uravn? ", Separator::kStayOnLine);
    rig.console.PrintSingle(single::FromFloat(-2.0F), Separator::kStayOnLine);
    EXPECT_EQ(rig.screen.puts() - puts_before, 2);
    EXPECT_EQ(rig.Row(1), "uravn? -2");
  }
  {
    Started rig(Path::kRedirected);
    rig.console.PrintText("uravn? ", Separator::kStayOnLine);
    rig.console.PrintSingle(single::FromFloat(-2.0F), Separator::kStayOnLine);
    rig.console.PrintText("ab\tcd", Separator::kStayOnLine);  // split at the tab
    EXPECT_EQ(rig.streams.writes(), 5);
    EXPECT_EQ(rig.Bytes(), "uravn? -2 ab\tcd");
  }
}

// The room on the row counts the last column: a text that ends there is still one Put.
TEST(PrintItems, ATextThatEndsInTheLastColumnCostsOnePut) {
  for (const auto& [before, length] : {std::pair{0, 80}, {78, 2}, {79, 1}}) {
    SCOPED_TRACE(std::to_string(before) + " then " + std::to_string(length));
    Started rig(Path::kScreen);
    if (before > 0) rig.console.PrintText(Xs(before), Separator::kStayOnLine);
    const int puts_before = rig.screen.puts();
    rig.console.PrintText(std::string(length, 'y'), Separator::kStayOnLine);
    EXPECT_EQ(rig.screen.puts() - puts_before, 1);
    EXPECT_EQ(rig.Row(1), Xs(before) + std::string(length, 'y'));
    ExpectCursor(rig, 1, 81);
  }
}

// ---------------------------------------------------------------------------------------------
// The screen path

TEST(ScreenOutput, TabsAdvanceToTheNextStop) {
  struct Case {
    std::string text;  // The text is written from column 1 as one item.
    std::string screen;
    int row_after;
    int column_after;
    int redirected_column_after;
  };
  const Case cases[] = {
      {"ab\tc", ScreenOf({"ab      c"}), 1, 10, 10},
      {"abcdefgh\tc", ScreenOf({"abcdefgh" + Blanks(8) + "c"}), 1, 18, 18},  // at a stop: 8
      {Xs(79) + "\tc", ScreenOf({Xs(79), "c"}), 2, 2, 82},                   // column 80: one
      {Xs(80) + "\tc", ScreenOf({Xs(80), Blanks(8) + "c"}), 2, 10, 90},      // full line
  };
  for (const Path path : kBothPaths) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(path)) + " " + std::to_string(c.text.size()));
      Started rig(path);
      rig.console.PrintText(c.text, Separator::kStayOnLine);
      if (path == Path::kScreen) {
        EXPECT_EQ(rig.Screen(), c.screen);
        ExpectCursor(rig, c.row_after, c.column_after);
      } else {
        EXPECT_EQ(rig.Bytes(), c.text);
        EXPECT_EQ(rig.out().redirected_column.value(), c.redirected_column_after);
      }
    }
  }
}

TEST(ScreenOutput, ScrollingKeepsTheLastRow) {
  Started rig(Path::kScreen);
  rig.screen.memory().Put(25, 1, "status");
  for (int line = 1; line <= 25; ++line) {
    rig.console.PrintText("line " + std::to_string(line), Separator::kEndLine);
  }
  std::string expected;
  for (int line = 3; line <= 25; ++line)
    expected += "line " + std::to_string(line) + "\n";
  expected += "\nstatus\n";
  EXPECT_EQ(rig.Screen(), expected);
  ExpectCursor(rig, 24, 1);

  // A line wrapped at the bottom row scrolls too.
  rig.console.PrintText(Xs(80) + "yz", Separator::kStayOnLine);
  EXPECT_EQ(rig.Row(22), "line 25");
  EXPECT_EQ(rig.Row(23), Xs(80));
  EXPECT_EQ(rig.Row(24), "yz");
  EXPECT_EQ(rig.Row(25), "status");
  EXPECT_EQ(rig.Row(1), "line 4");

  // From the last screen row, the new line is the bottom row of the area, scrolled.
  rig.out().row = 25;
  rig.console.WriteLineEnd();
  ExpectCursor(rig, 24, 1);
  EXPECT_EQ(rig.Row(23), "yz");
  EXPECT_EQ(rig.Row(24), "");
  EXPECT_EQ(rig.Row(25), "status");
}

TEST(ScreenOutput, ControlCodes) {
  struct Case {
    std::uint8_t code;
    int row;
    int column;
    int row_after;
    int column_after;
    bool glyph;  // The glyph shows at (row, column), or at column 1 below when the line was full.
    bool cleared;
    int bells;
  };
  const Case cases[] = {
      {7, 3, 5, 3, 5, false, false, 1},      {10, 3, 5, 4, 1, false, false, 0},
      {13, 3, 5, 4, 1, false, false, 0},     {11, 3, 5, 1, 1, false, false, 0},
      {12, 3, 5, 1, 1, false, true, 0},      {28, 3, 5, 3, 6, false, false, 0},
      {28, 3, 80, 4, 1, false, false, 0},    {28, 3, 81, 4, 1, false, false, 0},
      {28, 24, 80, 24, 80, false, false, 0}, {29, 3, 5, 3, 4, false, false, 0},
      {29, 3, 2, 3, 1, false, false, 0},     {28, 3, 79, 3, 80, false, false, 0},
      {29, 3, 1, 2, 80, false, false, 0},    {29, 1, 1, 1, 1, false, false, 0},
      {29, 3, 81, 3, 80, false, false, 0},   {30, 3, 5, 2, 5, false, false, 0},
      {30, 1, 5, 1, 5, false, false, 0},     {31, 3, 5, 4, 5, false, false, 0},
      {31, 24, 5, 24, 5, false, false, 0},   {0, 3, 5, 3, 6, true, false, 0},
      {1, 3, 5, 3, 6, true, false, 0},       {6, 3, 5, 3, 6, true, false, 0},
      {8, 3, 5, 3, 6, true, false, 0},       {14, 3, 5, 3, 6, true, false, 0},
      {27, 3, 5, 3, 6, true, false, 0},      {8, 3, 81, 4, 2, true, false, 0},
      {'A', 3, 80, 3, 81, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " at " + std::to_string(c.row) + "," +
                 std::to_string(c.column));
    Started rig(Path::kScreen);
    std::vector<std::string> expected(25, std::string(80, '.'));
    for (int row = 1; row <= 25; ++row)
      rig.screen.memory().Put(row, 1, expected[row - 1]);
    if (c.cleared) expected.assign(25, "");
    if (c.glyph) {
      const bool wrapped = c.column > 80;
      expected[static_cast<std::size_t>((wrapped ? c.row + 1 : c.row) - 1)]
              [static_cast<std::size_t>((wrapped ? 1 : c.column) - 1)] = static_cast<char>(c.code);
    }
    rig.out().row = static_cast<std::uint8_t>(c.row);
    rig.out().column = static_cast<std::uint8_t>(c.column);

    rig.console.WriteCharOnPath(c.code);

    ExpectCursor(rig, c.row_after, c.column_after);
    EXPECT_EQ(rig.screen.memory().bells(), c.bells);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(rig.Row(row), expected[static_cast<std::size_t>(row - 1)]) << "row " << row;
    }
    EXPECT_EQ(rig.Bytes(), "");
  }
}

TEST(ScreenOutput, FirstCharacterOnTheScreenMakesTheStartStep) {
  {  // cursor on the last row: the area scrolls once, so the character starts a cleared line
    Rig rig(Path::kScreen, {.cursor_row = 25, .cursor_column = 1});
    rig.screen.memory().Put(24, 1, "old 24");
    rig.screen.memory().Put(25, 1, "old 25");
    rig.console.WriteCharOnPath('x');
    rig.console.WriteCharOnPath('y');
    EXPECT_EQ(rig.screen.log(), std::vector<std::string>{"ScrollUp 1-24"});
    EXPECT_EQ(rig.Row(23), "old 24");
    EXPECT_EQ(rig.Row(24), "xy");
    EXPECT_EQ(rig.Row(25), "old 25");
    ExpectCursor(rig, 24, 3);
    EXPECT_TRUE(rig.out().screen_used);
  }
  {  // a taller screen: the switch to 25 rows homes the cursor
    Rig rig(Path::kScreen, {.rows = 43, .cursor_row = 43, .cursor_column = 9});
    rig.console.WriteCharOnPath('x');
    EXPECT_EQ(rig.screen.log(), std::vector<std::string>{"SetTextMode 80"});
    EXPECT_EQ(rig.Screen(), ScreenOf({"x"}));
    ExpectCursor(rig, 1, 2);
  }
}

// ---------------------------------------------------------------------------------------------
// The redirected path

// The column count alone, without a console: each step from a column, and its top at 255.
TEST(RedirectedColumn, StepsFromEachKindOfByte) {
  struct Case {
    int column;
    std::uint8_t code;
    int after;
  };
  const Case cases[] = {
      {5, 0, 5},     {255, 0, 255},  // a null byte takes no column
      {5, 10, 1},    {5, 11, 1},    {5, 12, 1},    {5, 13, 1},      {255, 13, 1},
      {1, 9, 9},     {8, 9, 9},     {9, 9, 17},    {16, 9, 17},     {17, 9, 25},
      {249, 9, 255}, {250, 9, 255}, {255, 9, 255},  // the next stop would be past the top
      {5, 7, 6},     {5, 8, 6},     {5, 28, 6},    {5, 29, 6},      {5, 31, 6},
      {5, 'A', 6},   {5, 127, 6},   {5, 255, 6},   {254, 'A', 255}, {255, 'A', 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " at " + std::to_string(c.column));
    RedirectedColumn column(static_cast<std::uint8_t>(c.column));
    column.Step(c.code);
    EXPECT_EQ(column.value(), c.after);
  }
}

TEST(RedirectedColumn, AdvancesByACountUpToItsTop) {
  struct Case {
    int column;
    std::size_t count;
    int after;
  };
  const Case cases[] = {
      {1, 0, 1}, {1, 3, 4}, {200, 54, 254}, {200, 55, 255}, {200, 56, 255}, {1, 100000, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " from " + std::to_string(c.column));
    RedirectedColumn column(static_cast<std::uint8_t>(c.column));
    column.Advance(c.count);
    EXPECT_EQ(column.value(), c.after);
  }
  EXPECT_EQ(RedirectedColumn().value(), 1) << "a line starts at column 1";
}

TEST(RedirectedOutput, BytesAndColumn) {
  struct Case {
    std::uint8_t code;
    int column;
    std::string bytes;
    int column_after;
  };
  const Case cases[] = {
      {13, 5, "\r\n", 1}, {10, 5, "\r\n", 1},  {11, 5, "\x0b", 1}, {12, 5, "\x0c", 1},
      {9, 1, "\t", 9},    {9, 8, "\t", 9},     {9, 9, "\t", 17},   {9, 84, "\t", 89},
      {0, 5, "", 5},      {7, 5, "\x07", 6},   {8, 5, "\x08", 6},  {28, 5, "\x1c", 6},
      {'A', 81, "A", 82}, {200, 5, "\xc8", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " at " + std::to_string(c.column));
    Started rig(Path::kRedirected);
    rig.out().redirected_column = RedirectedColumn(static_cast<std::uint8_t>(c.column));
    rig.console.WriteCharOnPath(c.code);
    EXPECT_EQ(rig.Bytes(), c.bytes);
    EXPECT_EQ(rig.out().redirected_column.value(), c.column_after);
    // Nothing shown, and the screen's own position stays.
    EXPECT_EQ(rig.Screen(), "");
    EXPECT_EQ(rig.screen.memory().bells(), 0);
    ExpectCursor(rig, 1, 1);
  }
}

// An item's text goes out in runs, but every byte in it has the effect it has alone.
TEST(RedirectedOutput, TextAgreesWithItsCharactersOneByOne) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const std::string text = std::string("ab") + static_cast<char>(code) + "cd";
    Started by_text(Path::kRedirected);
    by_text.console.PrintText(text, Separator::kStayOnLine);
    Started by_character(Path::kRedirected);
    for (const char c : text)
      by_character.console.WriteCharOnPath(static_cast<std::uint8_t>(c));
    EXPECT_EQ(by_text.Bytes(), by_character.Bytes());
    EXPECT_EQ(by_text.out().redirected_column.value(),
              by_character.out().redirected_column.value());
  }
}

// Texts are looked at a word at a time: a code has the same effect wherever it stands, in a
// text shorter than a word, in the first word, in a later one or in the last that overlaps the
// one before, and a code below the special ones does not hide one after it in the same word.
TEST(RedirectedOutput, TextAgreesWithItsCharactersWhereverTheCodeStands) {
  for (const std::size_t length : {1U, 2U, 3U, 4U, 5U, 7U, 8U, 9U, 16U, 17U, 23U}) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int code = 0; code < 256; ++code) {
        std::string text(length, static_cast<char>('a' + at % 26));
        text[at] = static_cast<char>(code);
        // A low code that is no special one, and a line feed after it further on.
        if (code == 1 && at + 2 < length) text[at + 2] = '\n';
        Started by_text(Path::kRedirected);
        by_text.console.PrintText(text, Separator::kStayOnLine);
        Started by_character(Path::kRedirected);
        for (const char c : text)
          by_character.console.WriteCharOnPath(static_cast<std::uint8_t>(c));
        if (by_text.Bytes() != by_character.Bytes() ||
            by_text.out().redirected_column != by_character.out().redirected_column) {
          ADD_FAILURE() << "length " << length << ", code " << code << " at " << at;
        }
      }
    }
  }
}

// A line is at most 254 wide, however wide the terminal, and the column counts up to 255,
// one past the widest line, so that a full line of that width still leaves no room.
TEST(RedirectedOutput, ALineOfTheWidestWidthIsFull) {
  for (const int columns : {254, 255, 1000}) {
    SCOPED_TRACE(columns);
    // The screen is not cleared, because its own mode switch would make the line 80 wide.
    Rig rig(Path::kRedirected, {.columns = columns});
    rig.console.PrintText(Xs(254), Separator::kStayOnLine);
    EXPECT_EQ(rig.out().redirected_column.value(), 255);
    rig.console.PrintText("a", Separator::kStayOnLine);
    EXPECT_EQ(rig.Bytes(), Xs(254) + "\r\na");
    rig.console.PrintText(Xs(300), Separator::kStayOnLine);
    EXPECT_EQ(rig.out().redirected_column.value(), 255);
  }
}

TEST(RedirectedOutput, ScreenCharactersStayOnTheScreen) {
  Started rig(Path::kRedirected);
  rig.console.PrintText("ab", Separator::kStayOnLine);
  rig.console.WriteCharOnScreen('x');
  rig.console.WriteCharOnScreen(13);
  rig.console.WriteCharOnScreen('y');
  EXPECT_EQ(rig.Bytes(), "ab");
  EXPECT_EQ(rig.out().redirected_column.value(), 3);
  EXPECT_EQ(rig.Screen(), ScreenOf({"x", "y"}));
  ExpectCursor(rig, 2, 2);
}

// ---------------------------------------------------------------------------------------------
// Start-up and clearing

TEST(ClearScreen, StartStates) {
  struct Case {
    const char* name;
    ScreenGeometry geometry;
    std::vector<std::string> log;  // This is the log of two clears in a row.
    int line_width;
  };
  const Case cases[] = {
      {"normal", {.cursor_row = 10, .cursor_column = 5}, {"Clear 1-25", "Clear 1-25"}, 80},
      {"last row", {.cursor_row = 25}, {"ScrollUp 1-24", "Clear 1-25", "Clear 1-25"}, 80},
      {"40 columns",
       {.columns = 40, .cursor_row = 25},
       {"ScrollUp 1-24", "Clear 1-25", "Clear 1-25"},
       40},
      {"graphics", {.text_mode = false}, {"SetTextMode 80", "Clear 1-25", "Clear 1-25"}, 80},
      {"graphics 40",
       {.columns = 40, .text_mode = false},
       {"SetTextMode 40", "Clear 1-25", "Clear 1-25"},
       40},
      {"43 rows",
       {.rows = 43, .cursor_row = 43},
       {"SetTextMode 80", "Clear 1-25", "Clear 1-25"},
       80},
      {"132 columns",
       {.columns = 132, .cursor_row = 20, .cursor_column = 100},
       {"SetTextMode 80", "Clear 1-25", "Clear 1-25"},
       80},
  };
  for (const Path path : kBothPaths) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(path)) + " " + c.name);
      Rig rig(path, c.geometry);
      rig.screen.memory().Put(1, 1, "before");
      rig.screen.memory().Put(c.geometry.rows, 1, "last");
      EXPECT_FALSE(rig.out().screen_used);
      rig.console.ClearScreen();
      EXPECT_TRUE(rig.out().screen_used);
      rig.console.ClearScreen();
      EXPECT_EQ(rig.screen.log(), c.log);
      EXPECT_EQ(rig.Screen(), "");
      EXPECT_EQ(rig.Bytes(), "");
      EXPECT_EQ(rig.out().line_width, c.line_width);
      EXPECT_EQ(rig.out().screen_rows, 25);
      EXPECT_EQ(rig.out().area_bottom, 24);
      ExpectCursor(rig, 1, 1);

      // Output then runs on the cleared screen of that width.
      rig.console.PrintText(Xs(static_cast<std::size_t>(c.line_width) + 1), Separator::kEndLine);
      if (path == Path::kScreen) {
        EXPECT_EQ(rig.Screen(), ScreenOf({Xs(static_cast<std::size_t>(c.line_width)), "x"}));
        ExpectCursor(rig, 3, 1);
      }
    }
  }
}

TEST(ClearScreen, RedirectedKeepsTheByteColumn) {
  Started rig(Path::kRedirected);
  rig.console.PrintText("abcd", Separator::kStayOnLine);
  rig.out().row = 7;
  rig.out().column = 9;
  rig.console.ClearScreen();
  EXPECT_EQ(rig.Bytes(), "abcd");
  EXPECT_EQ(rig.out().redirected_column.value(), 5);
  ExpectCursor(rig, 1, 1);
}

TEST(InitConsoleOutput, RedirectionFlags) {
  struct Case {
    const char* name;
    StreamRoute streams;
    bool input_redirected;
    bool output_redirected;
  };
  for (const Case c : {Case{"console", StreamRoute::kConsole, false, false},
                       Case{"input redirected", StreamRoute::kInputRedirected, true, false},
                       Case{"output redirected", StreamRoute::kOutputRedirected, false, true},
                       Case{"both redirected", StreamRoute::kRedirected, true, true}}) {
    SCOPED_TRACE(c.name);
    MemoryPlatform memory(MemorySetup().Streams(c.streams));
    Console console(memory.platform);
    console.InitConsoleOutput();
    EXPECT_EQ(console.state().input_redirected, c.input_redirected);
    EXPECT_EQ(console.state().output_redirected, c.output_redirected);
    const TerminationConsole& termination = console;
    EXPECT_EQ(termination.InputRedirected(), c.input_redirected);
    EXPECT_EQ(termination.OutputRedirected(), c.output_redirected);
    EXPECT_FALSE(termination.ScreenUsed());
    EXPECT_EQ(console.state().redirected_column.value(), 1);
  }
}

TEST(InitConsoleOutput, TakesTheScreenAsFound) {
  struct Case {
    ScreenGeometry geometry;
    int row;
    int column;
    int line_width;
    int screen_rows;
  };
  const Case cases[] = {
      {{.cursor_row = 10, .cursor_column = 33}, 10, 33, 80, 25},
      {{.cursor_row = 25, .cursor_column = 7}, 24, 7, 80, 25},
      {{.columns = 40, .cursor_row = 3, .cursor_column = 40}, 3, 40, 40, 25},
      {{.text_mode = false, .cursor_row = 10, .cursor_column = 33}, 1, 1, 80, 25},
      {{.rows = 43, .cursor_row = 43, .cursor_column = 2}, 42, 2, 80, 43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.geometry.rows) + " rows, cursor at " +
                 std::to_string(c.geometry.cursor_row));
    Rig rig(Path::kScreen, c.geometry);
    EXPECT_EQ(rig.out().row, c.row);
    EXPECT_EQ(rig.out().column, c.column);
    EXPECT_EQ(rig.out().line_width, c.line_width);
    EXPECT_EQ(rig.out().screen_rows, c.screen_rows);
    EXPECT_EQ(rig.out().area_top, 1);
    EXPECT_EQ(rig.out().area_bottom, c.screen_rows - 1);
    EXPECT_TRUE(rig.screen.log().empty());  // Nothing is drawn at the start.
    EXPECT_EQ(rig.screen.puts(), 0);
  }
}

TEST(InitConsoleOutput, RestoreCursorGivesBackTheStartShape) {
  Started rig(Path::kScreen, {.cursor_shape = CursorShape::kHalfBlock});
  rig.screen.SetCursorShape(CursorShape::kHidden);
  rig.console.RestoreCursor();
  EXPECT_EQ(rig.screen.memory().cursor_shape(), CursorShape::kHalfBlock);
}

}  // namespace
}  // namespace tevlan
