// SPDX-License-Identifier: MIT

// The console writes print items and characters to the screen or to redirected standard
// output, and keeps the output column that the fit rule reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "console/recent_number_texts.hpp"
#include "console/redirected_column.hpp"
#include "platform/control_codes.hpp"
#include "platform/platform.hpp"
#include "runtime/runtime.hpp"
#include "runtime/single.hpp"

namespace tevlan {

enum class Separator : std::uint8_t { kNextZone = 0, kStayOnLine = 1, kEndLine = 2 };

// The console state is what the console knows of the run's screen and streams: where the
// screen path stands, the redirected path's column, and which paths are in force.
struct ConsoleState {
  std::uint8_t row = 1;
  std::uint8_t column = 1;  // A column of line_width + 1 means that the line is full.
  std::uint8_t line_width = 80;
  std::uint8_t screen_rows = 25;
  std::uint8_t area_top = 1;
  std::uint8_t area_bottom = 24;
  bool output_redirected = false;
  bool input_redirected = false;
  // Standard output's terminal has already echoed each typed line and its line end (a terminal
  // in line mode, which is also standard input).
  bool input_echoed = false;
  RedirectedColumn redirected_column;
  bool screen_used = false;
  // These are noted at the start because the first screen output and termination need them.
  bool needs_text_mode = false;
  bool started_on_last_row = false;
  CursorShape start_cursor_shape = CursorShape::kUnderline;
};

inline constexpr int kZoneWidth = 14;

// A printable text is a text of the program itself, checked when the program is compiled to
// hold only characters from the blank to the tilde: each takes one column and goes out as it
// is, so printing it needs no search for control codes.
class PrintableText {
 public:
  template <std::size_t kSize>
  consteval PrintableText(const char (&text)[kSize])  // NOLINT(google-explicit-constructor)
      : text_(text, kSize - 1) {
    for (const char c : text_) {
      if (c < ' ' || c > '~') throw std::invalid_argument("not a printable text");
    }
  }
  [[nodiscard]] constexpr std::string_view view() const { return text_; }

 private:
  std::string_view text_;
};

// This is the tests' way in: they place the positions where a case starts and ask the fit rule
// directly. Only the tests define it.
struct ConsoleInternals;

class Console final : public TerminationConsole {
 public:
  // The console draws on the platform's screen and writes to its standard output.
  explicit Console(Platform& platform) : screen_(platform.screen), streams_(platform.streams) {}

  void InitConsoleOutput();
  void ClearScreen();

  void PrintText(std::string_view text, Separator separator);
  // PrintLiteral prints a text of the program's own as PrintText would, without searching it.
  void PrintLiteral(PrintableText text, Separator separator) {
    PrintItem(text.view(), separator, ItemText::kPrintable);
  }
  void PrintSingle(single value, Separator separator);

  // WriteCharOnPath writes one character by the rules of the output path in force and shows the
  // screen's cursor where it ends.
  void WriteCharOnPath(std::uint8_t c);
  // WriteEachCharOnPath does the same for each character in turn. When output is redirected it
  // writes the text in one piece where no character needs a rule of its own.
  void WriteEachCharOnPath(std::string_view text);
  void WriteLineEnd() {
    if (state_.output_redirected) {
      WriteRedirectedLineEnd();
    } else {
      WriteCharOnScreen(control_code::kCarriageReturn);
    }
  }
  // WriteCharOnScreen takes the screen path alone, also when output is redirected, because the
  // editing echo of typed input goes to the screen whatever standard output is.
  void WriteCharOnScreen(std::uint8_t c);

  // WriteTypedLine copies the accepted line to redirected output, and EndTypedLine writes the
  // line end after it. Where the terminal has echoed them already, they are only counted in the
  // column, so that they do not show twice.
  void WriteTypedLine(std::string_view text);
  void EndTypedLine();

  [[nodiscard]] const ConsoleState& state() const { return state_; }

  // Termination asks these of the console.
  [[nodiscard]] bool InputRedirected() const override { return state_.input_redirected; }
  [[nodiscard]] bool OutputRedirected() const override { return state_.output_redirected; }
  [[nodiscard]] bool ScreenUsed() const override { return state_.screen_used; }
  void RestoreCursor() override;

 private:
  friend struct ConsoleInternals;

  void FirstScreenOutput();
  void ZoneStep();
  void EndStartedLine();
  // The fit rule says whether an item of `length` fits on what is left of the line.
  [[nodiscard]] bool FitsOnLine(std::size_t length) const;
  // An item that does not fit goes on a new line, unless its line is still empty.
  void EndLineUnlessFits(std::size_t length);
  // The kind of an item's text says what it may hold, so that a printable text is not searched
  // for control codes.
  enum class ItemText : bool { kAny, kPrintable };
  void PrintItem(std::string_view text, Separator separator, ItemText kind = ItemText::kAny);
  // PrintShortItem prints a printable item that leaves room in its piece for a line end. On
  // the redirected line that it fits, it goes out as one piece with the line end that may
  // follow it.
  void PrintShortItem(const ShortPiece& item, Separator separator);
  // The common item, a printable text that fits on the redirected line, is written by PrintItem
  // itself without a frame to save; every other item takes the general way.
  [[gnu::noinline]] void PrintItemInGeneral(std::string_view text, Separator separator,
                                            ItemText kind);
  // LinePosition gives p, the number of characters already on the line of the path in force.
  [[nodiscard]] std::size_t LinePosition() const;
  // WriteItemOnPath writes an item's characters by the path in force in as few platform calls
  // as the rules allow. On the screen a printable run that fits takes one put and one cursor
  // move.
  void WriteItemOnPath(std::string_view text);

  // The functions below make up the screen path. They change `row` and `column` but leave the
  // screen's cursor alone; SyncCursor then shows where they ended, so that a run of characters
  // moves the cursor once.
  void WriteScreenText(std::string_view text);
  // ApplyOnScreen carries out a control code, or draws the character's glyph.
  void ApplyOnScreen(std::uint8_t c);
  // DrawGlyph draws the glyph alone, whatever the code, at the next column. It starts a new line
  // first when this one is full.
  void DrawGlyph(std::uint8_t c);
  void NewLine();
  void CursorRight();
  void CursorLeft();
  void SyncCursor();

  // The functions below make up the redirected path.
  void WriteRedirectedChar(std::uint8_t c);
  // WriteRedirectedLineEnd writes the line end that a carriage return or a line feed stands for.
  void WriteRedirectedLineEnd();
  void WriteRedirectedText(std::string_view text);
  // Apart, so that the redirected path, the common one, saves and restores nothing for the
  // screen's loop.
  [[gnu::noinline]] void WriteEachCharOnScreen(std::string_view text);
  // WriteRedirectedSpecials writes a text whose first special byte stands after `run` bytes.
  // Apart, so that a text without one, the common kind, saves and restores nothing.
  [[gnu::noinline]] void WriteRedirectedSpecials(std::string_view text, std::size_t run);
  // WriteRedirectedRun writes characters that all advance the column by one and go out as they
  // are.
  void WriteRedirectedRun(std::string_view printable);

  TextScreen& screen_;
  StandardStreams& streams_;
  ConsoleState state_;
  RecentNumberTexts recent_number_texts_;
};

}  // namespace tevlan
