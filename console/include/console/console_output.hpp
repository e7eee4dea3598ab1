// Console output: print items, the output column, the fit rule and the character output to
// the screen or to redirected standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/control_codes.hpp"
#include "platform/platform.hpp"
#include "runtime/runtime.hpp"
#include "runtime/single.hpp"

namespace tevlan {

enum class Separator : std::uint8_t { kNextZone = 0, kStayOnLine = 1, kEndLine = 2 };

// The one output state of a run.
struct ConsoleOutput {
  std::uint8_t row = 1;
  std::uint8_t column = 1;  // line_width + 1: the line is full
  std::uint8_t line_width = 80;
  std::uint8_t screen_rows = 25;
  std::uint8_t area_top = 1;
  std::uint8_t area_bottom = 24;
  bool output_redirected = false;
  bool input_redirected = false;
  // Standard output's terminal has already echoed each typed line and its line end (a terminal
  // in line mode, which is also standard input).
  bool input_echoed = false;
  std::uint8_t redirected_column = 1;
  bool screen_used = false;
  // Noted at start for the first screen output and for termination.
  bool needs_text_mode = false;
  bool started_on_last_row = false;
  CursorShape start_cursor_shape = CursorShape::kUnderline;
};

inline constexpr int kZoneWidth = 14;

class Console final : public TerminationConsole {
 public:
  explicit Console(Runtime& runtime) : runtime_(runtime), platform_(runtime.platform()) {}

  void InitConsoleOutput();
  void ClearScreen();

  void PrintText(std::string_view text, Separator separator);
  void PrintSingle(single value, Separator separator);

  // One character through the rules of the output path in force.
  void WriteChar(std::uint8_t c);
  // The same as WriteChar for each character in turn; redirected, in one piece where no
  // character needs a rule of its own.
  void WriteChars(std::string_view text);
  void WriteLineEnd() { WriteChar(control_code::kCarriageReturn); }
  // The fit rule: whether an item of `length` fits on what is left of the line.
  [[nodiscard]] bool FitsOnLine(std::size_t length) const;
  // An item that does not fit goes on a new line, unless its line is still empty.
  void EndLineUnlessFits(std::size_t length);

  // The screen path alone, also used when output is redirected (the editing echo of typed
  // input goes to the screen whatever standard output is).
  void WriteScreenChar(std::uint8_t c);

  // The accepted line, copied to redirected output, and the line end after it. Where the
  // terminal has echoed them already they are not written again, only counted in the column.
  void WriteTypedLine(std::string_view text);
  void EndTypedLine();

  [[nodiscard]] ConsoleOutput& output() { return output_; }
  [[nodiscard]] const ConsoleOutput& output() const { return output_; }
  [[nodiscard]] Runtime& runtime() { return runtime_; }
  [[nodiscard]] Platform& platform() { return platform_; }

  // What termination asks of the console.
  [[nodiscard]] bool InputRedirected() const override { return output_.input_redirected; }
  [[nodiscard]] bool OutputRedirected() const override { return output_.output_redirected; }
  [[nodiscard]] bool ScreenUsed() const override { return output_.screen_used; }
  void RestoreCursor() override;

 private:
  void FirstScreenOutput();
  void ZoneStep();
  void EndStartedLine();
  // What an item's text may hold: a printable text needs no look for control codes.
  enum class ItemText : bool { kAny, kPrintable };
  void PrintItem(std::string_view text, Separator separator, ItemText kind = ItemText::kAny);
  // p: the characters already on the line of the path in force.
  [[nodiscard]] std::size_t LinePosition() const;
  // The characters of an item through the path in force, in as few platform calls as the
  // rules allow.
  void WriteText(std::string_view text);

  // The screen path. The steps below change `row` and `column` but leave the screen's cursor
  // alone; SyncCursor then shows where they ended, so a run of characters costs one move.
  void WriteScreenText(std::string_view text);
  void PutScreenChar(std::uint8_t c);
  void PutGlyph(std::uint8_t c);
  void NewLine();
  void CursorRight();
  void CursorLeft();
  void SyncCursor();

  // The redirected path.
  void WriteRedirectedChar(std::uint8_t c);
  void WriteRedirectedText(std::string_view text);
  // Characters that all advance the column by one and go out as they are.
  void WriteRedirectedRun(std::string_view printable);
  // The column after `c` on the redirected path, whether or not it was written.
  void StepRedirectedColumn(std::uint8_t c);
  void AdvanceRedirectedColumn(std::size_t count);

  Runtime& runtime_;
  Platform& platform_;
  ConsoleOutput output_;
};

}  // namespace tevlan
