// SPDX-License-Identifier: MIT

#include "platform/terminal_console.hpp"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include <unistd.h>

#include "absent_console.hpp"
#include "line_mode_keyboard.hpp"
#include "line_mode_stream_calls.hpp"
#include "platform/terminal_identity.hpp"
#include "terminal_capabilities.hpp"
#include "terminal_cursor_report.hpp"
#include "terminal_echo_screen.hpp"
#include "terminal_keyboard.hpp"
#include "terminal_screen.hpp"
#include "terminal_session.hpp"

namespace tevlan {
namespace {

// A terminal that answers at all answers at once, and a start that waited longer would be felt.
constexpr std::chrono::milliseconds kCursorAnswerPatience{100};

// The answers can only be told apart from keys on the terminal the keys come from.
StartingCursor AskedCursor(TerminalSession& terminal, int screen_fd, std::string& typed_ahead) {
  if (!terminal.KeysAndScreenShareTerminal()) return {};
  return AskStartingCursor({.screen_fd = screen_fd, .key_fd = *terminal.key_fd()},
                           kCursorAnswerPatience, typed_ahead);
}

TerminalUse UseOf(const TerminalCapabilities& capabilities) {
  return capabilities.addressable ? TerminalUse::kScreen : TerminalUse::kLines;
}

// In line mode nothing is drawn, not even the clear, because the terminal shows what the streams
// write, as a transcript.
std::unique_ptr<TextScreen> MakeScreen(TerminalSession* terminal,
                                       const TerminalCapabilities& capabilities,
                                       std::string& typed_ahead) {
  if (terminal == nullptr || UseOf(capabilities) == TerminalUse::kLines) {
    return std::make_unique<AbsentScreen>();
  }
  if (const std::optional<int> fd = terminal->screen_fd()) {
    const StartingCursor cursor = AskedCursor(*terminal, *fd, typed_ahead);
    // Standard output elsewhere may still be shown on this terminal by another process, so only the
    // echo is drawn, by relative moves.
    if (!IsTerminal(STDOUT_FILENO)) {
      return std::make_unique<TerminalEchoScreen>(*fd, capabilities, terminal->display_state(),
                                                  cursor.position, cursor.style);
    }
    return std::make_unique<TerminalScreen>(*fd, capabilities, terminal->display_state(),
                                            cursor.position, cursor.style);
  }
  if (const std::optional<int> fd = terminal->key_fd()) {
    return std::make_unique<AbsentScreen>(*fd, capabilities.clear_screen);
  }
  return std::make_unique<AbsentScreen>();
}

std::unique_ptr<Keyboard> MakeKeyboard(TerminalSession* terminal,
                                       const TerminalCapabilities& capabilities, TextScreen& screen,
                                       std::string_view typed_ahead) {
  if (terminal != nullptr) {
    if (const std::optional<int> fd = terminal->key_fd()) {
      if (UseOf(capabilities) == TerminalUse::kLines) {
        return std::make_unique<LineModeKeyboard>(*fd, SystemStreamCalls(), terminal);
      }
      return std::make_unique<TerminalKeyboard>(
          *fd, screen, KeyTable(capabilities.keys),
          TypedAhead{typed_ahead, terminal->queued_at_entry(),
                     terminal->typed_ahead_enter_as_line_feed()},
          SystemStreamCalls(), terminal);
    }
  }
  return std::make_unique<AbsentKeyboard>();
}

// Line mode shows the dialogue through the streams themselves, which write again after a stop
// the line the program had begun on the terminal.
std::unique_ptr<LineModeStreamCalls> LineModeCalls(TerminalSession* terminal,
                                                   const TerminalCapabilities& capabilities) {
  if (terminal == nullptr || UseOf(capabilities) != TerminalUse::kLines ||
      !IsTerminal(STDOUT_FILENO)) {
    return nullptr;
  }
  return std::make_unique<LineModeStreamCalls>(STDOUT_FILENO,
                                               terminal->display_state().redraw_needed);
}

}  // namespace

TerminalConsole TerminalConsole::Open() {
  std::optional<ReachedTerminal> reached = ReachedTerminal::Find();
  // The terminal's entry is read only when the run reaches a terminal, because without one what
  // TERM names would change nothing. Without a terminal the capabilities are those of none.
  const TerminalCapabilities capabilities =
      reached ? LoadCapabilities(std::getenv("TERM")) : TerminalCapabilities();
  std::unique_ptr<TerminalSession> terminal =
      reached ? TerminalSession::Open(std::move(*reached), UseOf(capabilities)) : nullptr;
  // Keys that arrived while the screen asked the terminal where its cursor stands are kept for the
  // keyboard to take as typed ahead.
  std::string typed_before_keyboard;
  std::unique_ptr<TextScreen> screen =
      MakeScreen(terminal.get(), capabilities, typed_before_keyboard);
  std::unique_ptr<Keyboard> keyboard =
      MakeKeyboard(terminal.get(), capabilities, *screen, typed_before_keyboard);
  std::unique_ptr<LineModeStreamCalls> line_mode_calls =
      LineModeCalls(terminal.get(), capabilities);
  return {std::move(terminal), std::move(screen), std::move(keyboard), std::move(line_mode_calls),
          UseOf(capabilities) == TerminalUse::kLines};
}

TerminalConsole::TerminalConsole(std::unique_ptr<TerminalSession> terminal,
                                 std::unique_ptr<TextScreen> screen,
                                 std::unique_ptr<Keyboard> keyboard,
                                 std::unique_ptr<LineModeStreamCalls> line_mode_calls,
                                 bool line_mode)
    : terminal_(std::move(terminal)),
      screen_(std::move(screen)),
      keyboard_(std::move(keyboard)),
      line_mode_calls_(std::move(line_mode_calls)),
      line_mode_(line_mode) {}

TerminalConsole::TerminalConsole(TerminalConsole&& other) noexcept = default;

// The members end in reverse order, so the screen sends what it holds before the terminal is
// restored.
TerminalConsole::~TerminalConsole() = default;

StreamCalls* TerminalConsole::line_mode_calls() const {
  return line_mode_calls_.get();
}

void TerminalConsole::Close() {
  screen_->Flush();
  if (terminal_) terminal_->Close();
}

}  // namespace tevlan
