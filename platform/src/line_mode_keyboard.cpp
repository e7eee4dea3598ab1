#include "line_mode_keyboard.hpp"

#include <array>
#include <cerrno>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tevlan {
namespace {

constexpr int kForever = -1;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kEndOfFileKey = 4;

// The terminal's echo turned off for as long as it lives, and put back as it was.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    constexpr auto kEchoes = static_cast<tcflag_t>(ECHO | ECHONL);
    if (tcgetattr(fd_, &before_) != 0 || (before_.c_lflag & kEchoes) == 0) return;
    termios quiet = before_;
    quiet.c_lflag &= ~kEchoes;
    changed_ = tcsetattr(fd_, TCSANOW, &quiet) == 0;
  }
  ~EchoOff() {
    if (changed_) tcsetattr(fd_, TCSANOW, &before_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_;
  termios before_{};
  bool changed_ = false;
};

}  // namespace

Key LineModeKeyboard::ReadKey() {
  while (type_ahead_.empty()) {
    if (gone_) return Key::Character(kEnter);
    ReceiveUnechoed();
  }
  const std::uint8_t byte = type_ahead_.front();
  type_ahead_.pop_front();
  return Key::Character(byte == kLineFeed ? kEnter : byte);
}

bool LineModeKeyboard::KeyWaiting() {
  if (type_ahead_.empty()) Receive(0);
  return !type_ahead_.empty();
}

void LineModeKeyboard::DiscardTypeAhead() {
  type_ahead_.clear();
  // A line begun but not yet ended is the terminal's to drop.
  tcflush(fd_, TCIFLUSH);
}

void LineModeKeyboard::WaitForKeyDown() {
  while (Receive(0)) {
  }
  ReceiveUnechoed();
}

bool LineModeKeyboard::ReceiveUnechoed() {
  const EchoOff quiet(fd_);
  return Receive(kForever);
}

bool LineModeKeyboard::Receive(int timeout_ms) {
  if (gone_) return false;
  pollfd readable{fd_, POLLIN, 0};
  int ready = 0;
  do {
    ready = poll(&readable, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) return false;
  std::array<std::uint8_t, 256> bytes{};
  ssize_t got = -1;
  if (ready > 0) {
    do {
      got = read(fd_, bytes.data(), bytes.size());
    } while (got < 0 && errno == EINTR);
  }
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
  // A terminal hung up, or whose other side has closed, answers every read at once with
  // nothing; nothing handed over by a terminal still there is its end-of-file key, typed at
  // the start of a line.
  if (got < 0 || (got == 0 && (readable.revents & POLLHUP) != 0)) {
    gone_ = true;
    return false;
  }
  if (got == 0) {
    type_ahead_.push_back(kEndOfFileKey);
  } else {
    type_ahead_.insert(type_ahead_.end(), bytes.begin(), bytes.begin() + got);
  }
  return true;
}

}  // namespace tevlan
