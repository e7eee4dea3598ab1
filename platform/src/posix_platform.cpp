#include "platform/posix_platform.hpp"

#include "absent_console.hpp"
#include "posix_process.hpp"
#include "posix_streams.hpp"
#include "terminal_keyboard.hpp"
#include "terminal_screen.hpp"
#include "terminal_session.hpp"

namespace tevlan {
namespace {

std::unique_ptr<TextScreen> MakeScreen(TerminalSession* terminal) {
  if (terminal != nullptr) {
    if (const std::optional<int> fd = terminal->screen_fd()) {
      return std::make_unique<TerminalScreen>(*fd, terminal->display_state());
    }
  }
  return std::make_unique<AbsentScreen>();
}

std::unique_ptr<Keyboard> MakeKeyboard(TerminalSession* terminal, TextScreen& screen) {
  if (terminal != nullptr) {
    if (const std::optional<int> fd = terminal->key_fd()) {
      return std::make_unique<TerminalKeyboard>(*fd, screen);
    }
  }
  return std::make_unique<AbsentKeyboard>();
}

}  // namespace

PosixPlatform::PosixPlatform()
    : terminal_(TerminalSession::Open()),
      screen_(MakeScreen(terminal_.get())),
      keyboard_(MakeKeyboard(terminal_.get(), *screen_)),
      streams_(std::make_unique<PosixStreams>()),
      process_(std::make_unique<PosixProcess>()),
      platform_{*screen_, *keyboard_, *streams_, *process_} {}

// The members go in reverse order: the screen sends what it holds before the terminal is
// restored.
PosixPlatform::~PosixPlatform() = default;

}  // namespace tevlan
