// SPDX-License-Identifier: MIT

// The emulated terminal lives in memory (libvterm) and has any size. A test feeds it what a screen
// writes and reads back what a user would see: the rows, the cursor, its shape and visibility, and
// the bells. It also gives what the terminal answers to queries, for whoever stands in for its
// wire.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tevlan::testing {

class EmulatedTerminal {
 public:
  enum class CursorLook { kBlock, kUnderline, kBar };
  struct Position {
    int row = 0;  // 1-based
    int column = 0;
    friend bool operator==(const Position&, const Position&) = default;
  };

  EmulatedTerminal(int rows, int columns);
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  void Feed(std::string_view bytes);
  // What the terminal has answered to the queries among the bytes fed, since the last call.
  [[nodiscard]] std::string TakeReplies();
  // Resize keeps what fits and loses the rest, as a terminal window does.
  void Resize(int rows, int columns);

  [[nodiscard]] int rows() const { return rows_; }
  [[nodiscard]] int columns() const { return columns_; }
  // Row `row` (1-based) as UTF-8, trailing blanks removed.
  [[nodiscard]] std::string Row(int row) const;
  [[nodiscard]] Position Cursor() const;
  [[nodiscard]] bool cursor_visible() const;
  [[nodiscard]] CursorLook cursor_look() const;
  [[nodiscard]] int bells() const;

 private:
  struct State;

  std::unique_ptr<State> state_;
  int rows_;
  int columns_;
};

}  // namespace tevlan::testing
