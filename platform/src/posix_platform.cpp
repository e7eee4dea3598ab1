#include "platform/posix_platform.hpp"

#include <chrono>
#include <cstdlib>

#include "absent_console.hpp"
#include "posix_process.hpp"
#include "posix_streams.hpp"
#include "terminal_capabilities.hpp"
#include "terminal_cursor_report.hpp"
#include "terminal_keyboard.hpp"
#include "terminal_screen.hpp"
#include "terminal_session.hpp"

namespace tevlan {
namespace {

// A terminal that answers at all answers at once; a start that waits longer would be felt.
constexpr std::chrono::milliseconds kCursorAnswerPatience{100};

// The answer can only be told apart from keys on the terminal the keys come from.
std::optional<CursorPosition> StartingCursor(TerminalSession& terminal, int screen_fd,
                                             std::string& typed_ahead) {
  if (!terminal.KeysAndScreenShareTerminal()) return std::nullopt;
  return AskCursorPosition(*terminal.key_fd(), screen_fd, kCursorAnswerPatience, typed_ahead);
}

std::unique_ptr<TextScreen> MakeScreen(TerminalSession* terminal, std::string& typed_ahead) {
  if (terminal != nullptr) {
    if (const std::optional<int> fd = terminal->screen_fd()) {
      return std::make_unique<TerminalScreen>(*fd, terminal->display_state(),
                                              StartingCursor(*terminal, *fd, typed_ahead));
    }
  }
  return std::make_unique<AbsentScreen>();
}

std::unique_ptr<Keyboard> MakeKeyboard(TerminalSession* terminal, TextScreen& screen,
                                       std::string_view typed_ahead) {
  if (terminal != nullptr) {
    if (const std::optional<int> fd = terminal->key_fd()) {
      return std::make_unique<TerminalKeyboard>(*fd, screen, typed_ahead);
    }
  }
  return std::make_unique<AbsentKeyboard>();
}

}  // namespace

PosixPlatform::PosixPlatform()
    : capabilities_(
          std::make_unique<const TerminalCapabilities>(LoadCapabilities(std::getenv("TERM")))),
      terminal_(TerminalSession::Open()),
      screen_(MakeScreen(terminal_.get(), typed_before_keyboard_)),
      keyboard_(MakeKeyboard(terminal_.get(), *screen_, typed_before_keyboard_)),
      streams_(std::make_unique<PosixStreams>()),
      process_(std::make_unique<PosixProcess>()),
      platform_{*screen_, *keyboard_, *streams_, *process_} {}

void PosixPlatform::Close() {
  screen_->Flush();
  if (terminal_) terminal_->Close();
}

// The members go in reverse order: the screen sends what it holds before the terminal is
// restored.
PosixPlatform::~PosixPlatform() = default;

}  // namespace tevlan
