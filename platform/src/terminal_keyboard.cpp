#include "terminal_keyboard.hpp"

#include <array>
#include <cerrno>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tevlan {
namespace {

// A terminal sends a key's sequence in one piece; an Esc with nothing after it for this long
// is the Esc key.
constexpr int kEscapeWaitMs = 40;
constexpr int kForever = -1;
constexpr std::uint8_t kCtrlC = 3;

}  // namespace

// The screen is flushed only when the keyboard must wait, so keys that have already come,
// a paste above all, are drawn together in one write.
Key TerminalKeyboard::ReadKey() {
  for (;;) {
    if (const std::optional<Key> key = decoder_.Next()) return *key;
    if (gone_) return Key::Character(kCtrlC);
    if (Receive(0)) continue;
    screen_.Flush();
    if (decoder_.Incomplete()) {
      if (Receive(kEscapeWaitMs)) continue;
      if (decoder_.SettleLoneEscape()) continue;
    }
    Receive(kForever);
  }
}

bool TerminalKeyboard::KeyWaiting() {
  if (decoder_.Empty()) Receive(0);
  return !decoder_.Empty();
}

void TerminalKeyboard::DiscardTypeAhead() {
  decoder_.Clear();
  tcflush(fd_, TCIFLUSH);
}

void TerminalKeyboard::WaitForKeyDown() {
  screen_.Flush();
  // What the terminal already holds was typed before the wait: type-ahead, not the key.
  while (Receive(0)) {
  }
  Receive(kForever);
}

bool TerminalKeyboard::Receive(int timeout_ms) {
  if (gone_) return false;
  pollfd readable{fd_, POLLIN, 0};
  std::array<char, 256> bytes{};
  ssize_t got = -1;
  for (;;) {
    const int ready = poll(&readable, 1, timeout_ms);
    if (ready == 0) return false;
    got = ready > 0 ? read(fd_, bytes.data(), bytes.size()) : -1;
    if (got >= 0 || errno != EINTR) break;
    // A signal woke the wait: if the terminal changed its size, or was taken back after a
    // stop (which may have let the shell read the bytes that woke the wait), the screen is
    // drawn anew.
    if (timeout_ms != 0) screen_.Flush();
  }
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
  if (got <= 0) {
    gone_ = true;
    return false;
  }
  decoder_.Feed(std::string_view(bytes.data(), static_cast<std::size_t>(got)));
  return true;
}

}  // namespace tevlan
