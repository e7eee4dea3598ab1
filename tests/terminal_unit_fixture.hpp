// A pseudo-terminal to draw on and a model of the terminal at its other end, which knows only
// the control sequences the screen may send and fails the test on any other.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tevlan::testing_terminal {

class PseudoTerminal {
 public:
  PseudoTerminal(int rows, int columns) {
    controller_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller_ < 0 || grantpt(controller_) != 0 || unlockpt(controller_) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return;
    }
    device_ = open(ptsname(controller_), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(device_, &raw);
    cfmakeraw(&raw);
    tcsetattr(device_, TCSANOW, &raw);
    Resize(rows, columns);
  }
  ~PseudoTerminal() {
    if (device_ >= 0) close(device_);
    if (controller_ >= 0) close(controller_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The end the program draws on.
  [[nodiscard]] int device() const { return device_; }
  // The end the terminal sits at: what the program wrote is read here, keys are written here.
  [[nodiscard]] int controller() const { return controller_; }

  void Resize(int rows, int columns) const {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(device_, TIOCSWINSZ, &size);
  }

  // Everything written so far; waits `settle_ms` for the bytes to come through.
  [[nodiscard]] std::string Sent(int settle_ms = 50) const {
    std::string bytes;
    std::array<char, 4096> chunk{};
    pollfd readable{controller_, POLLIN, 0};
    while (poll(&readable, 1, settle_ms) > 0) {
      const ssize_t got = read(controller_, chunk.data(), chunk.size());
      if (got <= 0) break;
      bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return bytes;
  }

 private:
  int controller_ = -1;
  int device_ = -1;
};

// What `fd` holds to be read, taken within a short wait.
inline std::string Pending(int fd) {
  std::string bytes;
  std::array<char, 256> chunk{};
  pollfd readable{fd, POLLIN, 0};
  while (poll(&readable, 1, 50) > 0) {
    const ssize_t got = read(fd, chunk.data(), chunk.size());
    if (got <= 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return bytes;
}

// A terminal that wraps at its right edge and scrolls its region, as real ones do, so that a
// screen relying on either shows it in the cells.
class ModelTerminal {
 public:
  ModelTerminal(int rows, int columns)
      : rows_(rows), columns_(columns), bottom_(rows), cells_(Blank()) {}

  void Feed(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const char c = bytes[at];
      if (c == '\x1b') {
        at = Escape(bytes, at + 1);
      } else if (c == '\a') {
        ++bells_;
        ++at;
      } else {
        // A whole UTF-8 character takes one cell.
        std::size_t end = at + 1;
        while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0u) == 0x80u)
          ++end;
        Print(bytes.substr(at, end - at));
        at = end;
      }
    }
  }

  // The row's text, blanks at its end left off.
  [[nodiscard]] std::string Row(int row) const {
    std::string text;
    for (const std::string& cell : cells_[static_cast<std::size_t>(row - 1)])
      text += cell;
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  [[nodiscard]] int cursor_row() const { return row_; }
  [[nodiscard]] int cursor_column() const { return column_; }
  [[nodiscard]] int bells() const { return bells_; }
  [[nodiscard]] bool cursor_visible() const { return cursor_visible_; }

 private:
  using Cells = std::vector<std::vector<std::string>>;

  [[nodiscard]] Cells Blank() const {
    return Cells(static_cast<std::size_t>(rows_),
                 std::vector<std::string>(static_cast<std::size_t>(columns_), " "));
  }

  void Print(std::string_view glyph) {
    if (wrap_pending_) {
      column_ = 1;
      Index();
    }
    cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] =
        std::string(glyph);
    if (column_ == columns_) {
      wrap_pending_ = true;
    } else {
      ++column_;
    }
  }

  void Index() {
    wrap_pending_ = false;
    if (row_ != bottom_) {
      row_ = std::min(row_ + 1, rows_);
      return;
    }
    for (int row = top_; row < bottom_; ++row)
      cells_[static_cast<std::size_t>(row - 1)] = cells_[static_cast<std::size_t>(row)];
    cells_[static_cast<std::size_t>(bottom_ - 1)].assign(static_cast<std::size_t>(columns_), " ");
  }

  // `at` is just after the ESC; returns where the next byte begins.
  std::size_t Escape(std::string_view bytes, std::size_t at) {
    if (at == bytes.size()) {
      ADD_FAILURE() << "output ends inside an escape sequence";
      return at;
    }
    const char kind = bytes[at];
    if (kind == 'D') {
      Index();
      return at + 1;
    }
    if (kind == '7') {
      saved_ = {row_, column_};
      return at + 1;
    }
    if (kind == '8') {
      row_ = saved_[0];
      column_ = saved_[1];
      return at + 1;
    }
    if (kind != '[') {
      ADD_FAILURE() << "unexpected ESC " << kind;
      return at + 1;
    }
    std::size_t end = at + 1;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E))
      ++end;
    if (end == bytes.size()) {
      ADD_FAILURE() << "output ends inside a control sequence";
      return end;
    }
    Control(bytes.substr(at + 1, end - at - 1), bytes[end]);
    return end + 1;
  }

  static std::vector<int> Numbers(std::string_view text) {
    std::vector<int> numbers;
    std::string item;
    for (const char c : std::string(text) + ";") {
      if (c == ';') {
        numbers.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
        item.clear();
      } else {
        item += c;
      }
    }
    return numbers;
  }

  void Control(std::string_view parameters, char final_byte) {
    wrap_pending_ = false;
    const std::vector<int> numbers = Numbers(parameters);
    if (final_byte == 'H') {
      const int row = numbers.empty() ? 1 : numbers[0];
      const int column = numbers.size() < 2 ? 1 : numbers[1];
      row_ = std::clamp(row, 1, rows_);
      column_ = std::clamp(column, 1, columns_);
    } else if (final_byte == 'K' && parameters == "2") {
      cells_[static_cast<std::size_t>(row_ - 1)].assign(static_cast<std::size_t>(columns_), " ");
    } else if (final_byte == 'r') {
      top_ = parameters.empty() ? 1 : numbers[0];
      bottom_ = parameters.empty() ? rows_ : numbers[1];
      EXPECT_TRUE(parameters.empty() || (top_ >= 1 && top_ < bottom_ && bottom_ <= rows_))
          << "scrolling region " << top_ << ".." << bottom_ << " on " << rows_ << " rows";
      top_ = std::clamp(top_, 1, rows_);
      bottom_ = std::clamp(bottom_, top_, rows_);
      row_ = 1;
      column_ = 1;
    } else if (final_byte == 'q' && (parameters == "4 " || parameters == "2 ")) {
      // cursor shape: nothing to model
    } else if (final_byte == 'h' && parameters == "?25") {
      cursor_visible_ = true;
    } else if (final_byte == 'l' && parameters == "?25") {
      cursor_visible_ = false;
    } else {
      ADD_FAILURE() << "unexpected control sequence ESC [ " << parameters << " " << final_byte;
    }
  }

  int rows_;
  int columns_;
  int top_ = 1;
  int bottom_;
  int row_ = 1;
  int column_ = 1;
  bool wrap_pending_ = false;
  std::array<int, 2> saved_{1, 1};
  int bells_ = 0;
  bool cursor_visible_ = true;
  Cells cells_;
};

}  // namespace tevlan::testing_terminal
