// SPDX-License-Identifier: MIT

#include <thread>

#include "platform/control_codes.hpp"
#include "platform/device_error.hpp"
#include "platform/exit_status.hpp"
#include "runtime/message_table.hpp"
#include "runtime/runtime.hpp"

namespace tevlan {

void Runtime::BreakAtPrompt() {
  platform_.keyboard.DiscardTypeAhead();
  WriteMessage(kMessageBreak);
  state_.error_code = kBreakCode;
  Terminate(kExitSuccess);
}

void Runtime::FinishTermination() {
  state_.terminating = true;
  if (state_.error_code && !EitherStreamRedirected()) KeyPrompt();
  // The cursor stays where the output left it; only its shape goes back.
  if (console_ != nullptr && console_->ScreenUsed()) console_->RestoreCursor();
  platform_.streams.Flush();
  platform_.screen.Flush();
}

// Before the console has taken its state, the streams themselves say what is redirected. A
// terminal in line mode takes the paths of redirected streams, but a run on it has not been
// redirected: its user sits at it, and it answers the key prompt.
bool Runtime::EitherStreamRedirected() const {
  if (platform_.streams.LineModeConsole()) return false;
  if (console_ != nullptr) return console_->InputRedirected() || console_->OutputRedirected();
  return !platform_.streams.InputIsConsole() || !platform_.streams.OutputIsConsole();
}

void Runtime::KeyPrompt() {
  WriteStandardOutput(control_code::kLineEnd);
  WriteMessage(kMessageHitAnyKey);
  Keyboard& keyboard = platform_.keyboard;
  if (keyboard.Present()) {
    platform_.streams.Flush();
    platform_.screen.Flush();
    // Keys still arriving from the last answer land in the pause and are thrown away with
    // the rest, so only a key pressed after the prompt ends it.
    std::this_thread::sleep_for(key_prompt_pause_);
    keyboard.DiscardTypeAhead();
    try {
      static_cast<void>(keyboard.ReadKey());
    } catch (const DeviceError&) {
      // A keyboard that fails cannot answer: the run ends all the same.
    }
  }
  WriteStandardOutput(control_code::kLineEnd);
}

}  // namespace tevlan
