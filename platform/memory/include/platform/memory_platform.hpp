// SPDX-License-Identifier: MIT

// The in-memory platform has an 80x25 cell screen, a scripted keyboard, byte streams and an
// environment, so that whole runs execute inside a test and can be inspected afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.hpp"

namespace tevlan {

class MemoryScreen final : public TextScreen {
 public:
  explicit MemoryScreen(ScreenGeometry geometry = {});

  [[nodiscard]] ScreenGeometry Geometry() const override { return geometry_; }
  void Put(int row, int column, std::string_view characters) override;
  void ScrollUp(int top, int bottom) override;
  void Clear(int top, int bottom) override;
  void SetTextMode(int columns) override;
  void MoveCursor(int row, int column) override;
  [[nodiscard]] int CursorRow() const override { return cursor_row_; }
  [[nodiscard]] int CursorColumn() const override { return cursor_column_; }
  void SetCursorShape(CursorShape shape) override { cursor_shape_ = shape; }
  void Bell() override { ++bells_; }

  // Row gives row `row` (counted from 1) as text, with its trailing blanks removed.
  [[nodiscard]] std::string Row(int row) const;
  // Text gives every row, each ended by a line feed, with the trailing blank rows removed.
  [[nodiscard]] std::string Text() const;
  [[nodiscard]] char Cell(int row, int column) const;
  [[nodiscard]] CursorShape cursor_shape() const { return cursor_shape_; }
  [[nodiscard]] int bells() const { return bells_; }

 private:
  ScreenGeometry geometry_;
  std::vector<std::string> rows_;
  int cursor_row_;
  int cursor_column_;
  CursorShape cursor_shape_;
  int bells_ = 0;
};

// The script ran out while the program still wanted a key. The test would hang otherwise, so
// it fails with this instead.
struct KeyboardExhausted : std::runtime_error {
  KeyboardExhausted() : std::runtime_error("the scripted keyboard has no more keys") {}
};

// Keys arrive in bursts. Every key of one burst is typed at once (like a paste), and the next
// burst comes only when the program waits for it. A burst with no key stands for a key that
// has no character, such as Shift alone.
class ScriptedKeyboard final : public Keyboard {
 public:
  explicit ScriptedKeyboard(bool present = true) : present_(present) {}

  void Type(std::string_view characters);   // one burst per character
  void Paste(std::string_view characters);  // one burst for all of them
  // Press takes any key with its modifiers, also those a terminal cannot send (Ctrl-Break,
  // Ctrl-PrtSc).
  void Press(Key key);
  void PressWithoutCharacter();
  // TypeAhead puts keys straight into the type-ahead buffer, as if they were typed before the
  // program looked.
  void TypeAhead(std::string_view characters);
  // With this, the terminal is lost once the script is used up. Every read then gives
  // kTerminalLost and every wait ends as lost, as with the keyboard of a terminal that has hung
  // up.
  void LoseTerminalAtEnd() { lost_at_end_ = true; }

  [[nodiscard]] bool Present() const override { return present_; }
  Key ReadKey() override;
  [[nodiscard]] bool KeyWaiting() override { return !type_ahead_.empty(); }
  void DiscardTypeAhead() override { type_ahead_.clear(); }
  WaitEnd WaitForKeyDown() override;

  [[nodiscard]] std::size_t waits() const { return waits_; }
  [[nodiscard]] std::size_t unread() const { return type_ahead_.size(); }
  [[nodiscard]] std::size_t bursts_left() const { return script_.size(); }

 private:
  void NextBurst();

  [[nodiscard]] bool Lost() const { return lost_at_end_ && script_.empty(); }

  bool present_;
  bool lost_at_end_ = false;
  std::deque<std::vector<Key>> script_;
  std::deque<Key> type_ahead_;
  std::size_t waits_ = 0;
};

// The stream route says which of the standard streams are the console; a stream that is not
// is redirected.
enum class StreamRoute : std::uint8_t {
  kConsole,           // input typed at the console, output shown on it
  kInputRedirected,   // input from elsewhere, output on the console
  kOutputRedirected,  // input typed at the console, output elsewhere
  kRedirected,        // neither stream the console
};

// How much of standard input one read takes in: all that is left, unless a test splits the
// input into reads of a few bytes to meet their edges. ReadByte gives the first byte of a read
// and keeps the rest at hand, so reads of one byte leave nothing at hand.
inline constexpr std::size_t kReadAllInput = static_cast<std::size_t>(-1);

class MemoryStreams final : public StandardStreams {
 public:
  explicit MemoryStreams(StreamRoute route, std::string input = {},
                         std::size_t bytes_per_read = kReadAllInput)
      : input_is_console_(route == StreamRoute::kConsole ||
                          route == StreamRoute::kOutputRedirected),
        output_is_console_(route == StreamRoute::kConsole ||
                           route == StreamRoute::kInputRedirected),
        input_(std::move(input)),
        bytes_per_read_(bytes_per_read) {}

  [[nodiscard]] bool InputIsConsole() const override { return input_is_console_; }
  [[nodiscard]] bool OutputIsConsole() const override { return output_is_console_; }
  int ReadByte() override;
  [[nodiscard]] std::string_view BufferedInput() const override {
    if (read_ >= read_end_) return {};
    return std::string_view(input_).substr(read_, read_end_ - read_);
  }
  void ConsumeBufferedInput(std::size_t count) override { read_ += count; }
  void Write(std::string_view bytes) override { output_.append(bytes); }
  void Flush() override { ++flushes_; }

  [[nodiscard]] const std::string& output() const { return output_; }
  [[nodiscard]] std::size_t input_left() const { return input_.size() - read_; }

 private:
  bool input_is_console_;
  bool output_is_console_;
  std::string input_;
  std::size_t bytes_per_read_;
  std::size_t read_ = 0;
  // The end of the bytes the last read took in.
  std::size_t read_end_ = 0;
  std::string output_;
  int flushes_ = 0;
};

class MemoryProcess final : public Process {
 public:
  MemoryProcess() = default;
  explicit MemoryProcess(std::map<std::string, std::string, std::less<>> environment)
      : environment_(std::move(environment)) {}
  [[nodiscard]] std::optional<std::string> Environment(std::string_view name) const override;

 private:
  std::map<std::string, std::string, std::less<>> environment_;
};

// The setup says how a run on the in-memory platform finds its world. The default is a run at
// the console: both streams are the console, there is a keyboard and an 80x25 screen, and no
// environment variable is set. Each setter changes one thing and gives the setup back for the
// next.
class MemorySetup {
 public:
  MemorySetup& Streams(StreamRoute route) {
    route_ = route;
    return *this;
  }
  // Input sets what standard input holds.
  MemorySetup& Input(std::string bytes) {
    input_ = std::move(bytes);
    return *this;
  }
  // How many bytes each read of standard input takes in (kReadAllInput unless set).
  MemorySetup& InputReads(std::size_t bytes_per_read) {
    bytes_per_read_ = bytes_per_read;
    return *this;
  }
  MemorySetup& KeyboardPresent(bool present) {
    keyboard_present_ = present;
    return *this;
  }
  MemorySetup& Geometry(ScreenGeometry geometry) {
    geometry_ = geometry;
    return *this;
  }
  MemorySetup& Environment(std::map<std::string, std::string, std::less<>> variables) {
    environment_ = std::move(variables);
    return *this;
  }

 private:
  friend struct MemoryPlatform;

  StreamRoute route_ = StreamRoute::kConsole;
  std::string input_;
  std::size_t bytes_per_read_ = kReadAllInput;
  bool keyboard_present_ = true;
  ScreenGeometry geometry_;
  std::map<std::string, std::string, std::less<>> environment_;
};

// The memory platform assembles the screen, keyboard, streams and process of one in-memory run
// into the platform the run is given.
struct MemoryPlatform {
  explicit MemoryPlatform(MemorySetup setup = {})
      : screen(setup.geometry_),
        keyboard(setup.keyboard_present_),
        streams(setup.route_, std::move(setup.input_), setup.bytes_per_read_),
        process(std::move(setup.environment_)) {}
  // Redirected sets up a run with both streams redirected, standard input holding `input`, and
  // no keyboard.
  static MemorySetup Redirected(std::string input) {
    return MemorySetup()
        .Streams(StreamRoute::kRedirected)
        .Input(std::move(input))
        .KeyboardPresent(false);
  }
  // The platform refers to the members, so the whole is neither copied nor moved.
  MemoryPlatform(const MemoryPlatform&) = delete;
  MemoryPlatform& operator=(const MemoryPlatform&) = delete;
  ~MemoryPlatform() = default;

  MemoryScreen screen;
  ScriptedKeyboard keyboard;
  MemoryStreams streams;
  MemoryProcess process;
  Platform platform{screen, keyboard, streams, process};
};

}  // namespace tevlan
